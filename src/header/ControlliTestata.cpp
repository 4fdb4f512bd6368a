#include "header/ControlliTestata.h"

#include "common/Messaggi.h"
#include "header/NumeroDoc.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClient.h"
#include "suite/core/Piani.h"

#include <QDate>
#include <QSqlQuery>
#include <optional>

using Comune::DbDitta;

namespace ControlliTestata {

namespace {

const QString FineRiga = QStringLiteral("\r\n");

// The last number and date a counter handed out.
struct Contatore {
    qint32 numero = 0;
    QString testoNumero;
    QDate data;  // invalid when the counter has none
};

std::optional<Contatore> leggiContatore(const DbDitta &d, const QString &sql, const QVariantList &valori)
{
    QSqlQuery q = d.db.EseguiParametri(d.chiave, sql, valori);
    std::optional<Contatore> c;
    if (q.next())
        c = Contatore{Funzioni::ValLong(q.value(0)), q.value(0).toString().trimmed(), Funzioni::ValData(q.value(1))};
    q.finish();
    return c;
}

// True (after its message) when the typed number or date is beyond what the counter handed out.
bool oltreContatore(const Contatore &c, qint32 numero, const QDate &data)
{
    if (numero <= c.numero && !(c.data.isValid() && data.isValid() && data > c.data))
        return false;
    QString testo = QStringLiteral("Attenzione: Dati successivi a quelli contenuti nel numeratore:") + FineRiga +
                    QStringLiteral("Numero: ") + c.testoNumero;
    if (c.data.isValid())
        testo += FineRiga + QStringLiteral("Data: ") + c.data.toString(QStringLiteral("dd/MM/yyyy"));
    Comune::Messaggi::avvisa(testo);
    return true;
}

// True when the user refuses a number another invoice of the year already carries.
bool rifiutaDoppio(const DbDitta &d, const QString &sql, const QVariantList &valori)
{
    QSqlQuery q = d.db.EseguiParametri(d.chiave, sql, valori);
    const qint64 uguali = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    if (uguali <= 0)
        return false;
    return Comune::Messaggi::chiedi(
               QStringLiteral("Attenzione: Esiste un altro documento con stesso prefisso, numero e anno documento"),
               {QStringLiteral("Conferma"), QStringLiteral("Annulla")}, 1) != 1;
}

bool verifica(const DbDitta &d, const NumeroStampato &n)
{
    const QDate data = Funzioni::ValData(n.dataDoc);
    const int anno = data.isValid() ? data.year() : 0;
    const qint32 numero = Funzioni::ValLong(n.numDoc);
    // The document year as a range of dates, which the date index serves on both engines.
    const QVariantList annoDoc{QDate(anno, 1, 1), QDate(anno + 1, 1, 1)};
    const QVariantList questa{Funzioni::ValInt(n.anno), Funzioni::ValLong(n.numRif)};
    const QString nonQuesta = QStringLiteral(" AND DataDoc >= ? AND DataDoc < ? AND (FatTest.Anno <> ? OR FatTest.NumRif <> ?)");

    if (!Funzioni::UgualeTesto(n.regIva.trimmed(), u"§")) {
        const QString sep = d.menu ? d.menu->LeggiVar(QStringLiteral("Ditta.NumNCSepar"), QString()).toString() : QString();
        const bool ncApart = n.segnoDoc.trimmed() == u"-" && Funzioni::UgualeTesto(sep.trimmed(), u"S");
        const std::optional<Contatore> c = leggiContatore(
            d,
            ncApart ? QStringLiteral("SELECT NumDocNC, DataUltDocNC FROM LibriIva WHERE Anno = ? AND TipoReg = ? AND Pref = ?")
                    : QStringLiteral("SELECT NumDoc, DataUltDoc FROM LibriIva WHERE Anno = ? AND TipoReg = ? AND Pref = ?"),
            {anno, QStringLiteral("V"), NumeroDoc::PrefissoDb(n.preDoc)});
        if (!c) {
            Comune::Messaggi::avvisa(QStringLiteral("Attenzione: Numeratore non ancora creato per questo prefisso e "
                                                    "nell'anno di stampa richiesto"));
            return true;
        }
        if (oltreContatore(*c, numero, data))
            return true;
        // The invoices of that number through the index on the document's number, whatever the
        // statistics claim, each with its document type by the type's key.
        const Motore motore = d.db.Motore(d.chiave);
        QString sql = QStringLiteral("SELECT COUNT(*) FROM ") +
                      Piani::PerIndice(motore, QStringLiteral("FatTest"), QStringLiteral("FatTest_NumDoc"));
        QVariantList valori{NumeroDoc::PrefissoDb(n.preDoc), numero};
        valori << annoDoc << questa;
        if (ncApart)
            sql += QStringLiteral(" CROSS JOIN ") + Piani::PerChiave(motore, QStringLiteral("FattDocumenti"));
        sql += QStringLiteral(" WHERE PreDoc = ? AND NumDoc = ?") + nonQuesta;
        if (ncApart) {
            sql += QStringLiteral(" AND FatTest.FattDocumento = FattDocumenti.FattDocumento");
            sql += QStringLiteral(" AND FattDocumenti.Segno = ?");
            valori << n.segnoDoc;
        }
        return rifiutaDoppio(d, sql, valori);
    }

    // Self-invoices: a counter of their own per account.
    QString gruppo, mastro, conto;
    Funzioni::DividiConto(n.codiceCliente, gruppo, mastro, conto);
    const std::optional<Contatore> c =
        leggiContatore(d, QStringLiteral("SELECT Numero, Data FROM Numeratori WHERE Anno = ? AND Codice = ?"),
                       {anno, QStringLiteral("AFC") + conto});
    if (!c) {
        // A counter never used allows only the number 1.
        if (numero != 1) {
            Comune::Messaggi::avvisa(
                QStringLiteral("Attenzione: numeratore mai usato impossibile mettere numeri maggiori di 1"));
            return true;
        }
    } else if (oltreContatore(*c, numero, data)) {
        return true;
    }
    QVariantList valori{conto, numero};
    valori << annoDoc << questa;
    // Through the index on the account and the number: no scan of the invoices, whatever the
    // statistics claim (or with none at all).
    return rifiutaDoppio(d,
                         QStringLiteral("SELECT COUNT(*) FROM ") +
                             Piani::PerIndice(d.db.Motore(d.chiave), QStringLiteral("FatTest"), QStringLiteral("FatTest_ContoNumDoc")) +
                             QStringLiteral(" WHERE ContoCli = ? AND NumDoc = ?") + nonQuesta,
                         valori);
}

}  // namespace

bool NonValeNumDoc(const DbDitta &ditta, const NumeroStampato &numero)
{
    if (Funzioni::Vuoto(numero.numDoc) && Funzioni::Vuoto(numero.dataDoc))
        return false;
    try {
        return verifica(ditta, numero);
    } catch (const std::exception &e) {
        Comune::Messaggi::MsgErrfrm(e);
        return true;
    }
}

bool VerifCambioLotti(const DbDitta &ditta, const CambioMagazzino &cambio)
{
    if (cambio.tipOpeLotto.trimmed().isEmpty())
        return true;
    if (Funzioni::UgualeTesto(cambio.magCausale, cambio.magCausaleBase) &&
        Funzioni::UgualeTesto(cambio.magazzino, cambio.magazzinoBase))
        return true;
    try {
        QSqlQuery q = ditta.db.EseguiParametri(
            ditta.chiave, QStringLiteral("SELECT COUNT(*) FROM FattRintraccia WHERE Anno = ? AND NumReg = ?"),
            {Funzioni::ValInt(cambio.anno), Funzioni::ValLong(cambio.numRif)});
        const qint64 righe = q.next() ? q.value(0).toLongLong() : 0;
        q.finish();
        if (righe == 0)
            return true;
        Comune::Messaggi::avvisa(QStringLiteral("Impossibile cambiare magazzino o causale movimento di magazzino in "
                                                "un ddt con registrazioni di tracciabilità"));
    } catch (const std::exception &e) {
        Comune::Messaggi::MsgErrfrm(e);
    }
    return false;
}

bool EsisteRegPartita(const DbDitta &ditta, const DocumentoPartita &doc)
{
    const QDate data = Funzioni::ValData(doc.dataDoc);
    if (!data.isValid() || Funzioni::Vuoto(doc.numDoc))
        return false;
    // A blank prefix may be stored as Null or as blank text.
    const QString prefisso = NumeroDoc::PrefissoDb(doc.preDoc.trimmed());
    // Each form of the prefix on its own, so that the whole document key is looked up in the
    // index on the document whatever the statistics claim.
    const QString da = QStringLiteral("SELECT 1 FROM ") +
                       Piani::PerIndice(ditta.db.Motore(ditta.chiave), QStringLiteral("MovPnDett"), QStringLiteral("MovPnDett_Documento"));
    const QString resto = QStringLiteral(" AND NumDoc = ? AND DataDoc = ? AND GruppoPartita = ? AND MastroPartita = ? "
                                         "AND ContoPartita = ? AND RigReg = 1");
    const QVariantList valoriResto{Funzioni::ValLong(doc.numDoc), data, doc.gruppo, doc.mastro, doc.conto};
    const bool senzaPrefisso = prefisso.isEmpty();
    const QString sql = senzaPrefisso ? da + QStringLiteral(" WHERE PreDoc = ''") + resto + QStringLiteral(" UNION ALL ") + da +
                                            QStringLiteral(" WHERE PreDoc IS NULL") + resto
                                      : da + QStringLiteral(" WHERE PreDoc = ?") + resto;
    QSqlQuery q = ditta.db.EseguiParametri(ditta.chiave, sql,
                                           senzaPrefisso ? valoriResto + valoriResto : QVariantList{prefisso} + valoriResto);
    const bool trovata = q.next();
    q.finish();
    return trovata;
}

}  // namespace ControlliTestata
