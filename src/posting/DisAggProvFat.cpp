#include "posting/DisAggProvFat.h"

#include "common/Ambiente.h"
#include "posting/OrdEvaUt.h"
#include "posting/Sportello.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClient.h"
#include "suite/core/Valuta.h"

#include <QSqlQuery>
#include <QVariantList>

namespace Ripristino {
namespace {

bool uguale(const QString &a, const char16_t *b)
{
    return Funzioni::UgualeTesto(a.trimmed(), QStringView(b));
}

Comune::DbDitta dittaDi(Comune::GestoreBlocchi &blocchi)
{
    return Comune::DbDitta{blocchi.db(), blocchi.chiaveDb(), blocchi.menu()};
}

// How the lock of each kind of source names its document.
struct TipoOrigine {
    QString tipoLock;     // LockGest.Tipo
    QString descrizione;  // the document as the lock service names it
    QString nome;         // the start of the messages: name + " N." + year + " " + number
    QString spazio;       // between the number and "in uso da "
    QString errore;       // after the number, when the lock fails otherwise
};

TipoOrigine tipoOrigine(const QString &tipoProv)
{
    if (tipoProv == u"O")
        return {QStringLiteral("O"), QStringLiteral("Ordini clienti"), QStringLiteral("Ordine"), QString(),
                QStringLiteral(" errore nel loccaggio della testata fattura: ")};
    return {QStringLiteral("D"), QStringLiteral("Documenti di trasporto"), QStringLiteral("Documento di trasporto"),
            QStringLiteral(" "), QStringLiteral(" errore nel loccaggio del documento: ")};
}

// The source documents named by the invoice's lines of its kind, one row each. The grouped
// invoice reaches its delivery notes through FatAccum; the others through the line's reference.
std::vector<DocOrigine> elencoOrigini(const Comune::DbDitta &ditta, const Testata::DocCancellato &doc,
                                      const QString &tabella)
{
    QString sql;
    if ((uguale(doc.ragDdt, u"E") || uguale(doc.ragDdt, u"A")) && uguale(doc.tipoDoc, u"F")) {
        sql = QStringLiteral(
            "SELECT DdtTest.Anno, DdtTest.NumRif, DdtTest.Anno, DdtTest.NumDoc FROM FatDett "
            "LEFT JOIN FatAccum ON FatDett.Anno = FatAccum.FatAnno AND FatDett.NumRif = FatAccum.FatNumRif "
            "AND FatDett.RigLiv = FatAccum.FatRigDet "
            "LEFT JOIN DdtTest ON FatAccum.DdtAnno = DdtTest.Anno AND FatAccum.DdtNumRif = DdtTest.NumRif "
            "WHERE FatDett.TipoProv = ? AND FatDett.Anno = ? AND FatDett.NumRif = ? "
            "GROUP BY DdtTest.Anno, DdtTest.NumRif, DdtTest.PreDoc, DdtTest.NumDoc, DdtTest.DataDoc "
            "ORDER BY DdtTest.Anno, DdtTest.NumRif");
    } else {
        // The table name comes from a fixed list, never from the user.
        // Each origin document looked up by its key, as the first in the key's order, which only
        // the key's index gives (suite/core/Piani.h): a join left to the planner passed over the
        // documents for each line where statistics claim two rows.
        sql = QStringLiteral(
                  "SELECT FatDett.AnnoRifProv, FatDett.NumRifProv, "
                  "(SELECT o.Anno FROM %1 o WHERE o.Anno = FatDett.AnnoRifProv AND o.NumRif = FatDett.NumRifProv "
                  "ORDER BY o.Anno, o.NumRif LIMIT 1), "
                  "(SELECT o.NumDoc FROM %1 o WHERE o.Anno = FatDett.AnnoRifProv AND o.NumRif = FatDett.NumRifProv "
                  "ORDER BY o.Anno, o.NumRif LIMIT 1) FROM FatDett "
                  "WHERE FatDett.TipoProv = ? AND FatDett.Anno = ? AND FatDett.NumRif = ? "
                  "GROUP BY FatDett.AnnoRifProv, FatDett.NumRifProv, FatDett.TipoProv "
                  "ORDER BY FatDett.AnnoRifProv, FatDett.NumRifProv")
                  .arg(tabella);
    }
    std::vector<DocOrigine> out;
    QSqlQuery q = ditta.db.EseguiParametri(ditta.chiave, sql, {doc.provenienza, doc.anno, doc.numRif});
    while (q.next()) {
        DocOrigine d;
        d.anno = static_cast<int16_t>(Funzioni::ValInt(q.value(0)));
        d.numRif = Funzioni::ValLong(q.value(1));
        d.esiste = Funzioni::ValInt(q.value(2)) != 0;
        d.numDoc = Funzioni::ValLong(q.value(3));
        out.push_back(d);
    }
    return out;
}

// One row of an order's billed lines: an invoice line with the order line it billed and, where
// they exist, a level row of each.
struct RigaOrdine {
    int32_t rigFattura = 0;
    Valuta qtaProvRiga, qtaProvLiv;
    int32_t rigOrdine = 0;
    QString tipoRiga, articolo;
    Valuta qta;
    Valuta valEuro, valLire;
    QString livello1, livello2;  // of the order level row (empty: none)
    Valuta qtaLiv, valEuroLiv, valLireLiv;
    QString artMag, tipoIva;
    double aliquota = 0;
};

std::vector<RigaOrdine> righeOrdine(const Comune::DbDitta &ditta, const Testata::DocCancellato &doc,
                                    const DocOrigine &ordine)
{
    // A line billed without level rows pairs with every level row of its order line.
    static const QString sql = QStringLiteral(
        "SELECT FatDett.RigLiv, FatDett.QtaProv, FatLiv.QtaProv, OrdVenDett.RigLiv, OrdVenDett.TipoRiga, "
        "OrdVenDett.Articolo, OrdVenDett.Qta, OrdVenDett.ValEuro, OrdVenDett.ValLire, OrdVenLiv.Livello1, "
        "OrdVenLiv.Livello2, OrdVenLiv.Qta, OrdVenLiv.ValEuro, OrdVenLiv.ValLire, Articoli.ArtMag, "
        "TabIva.TipoIva, TabIva.Aliquota "
        "FROM FatDett "
        "INNER JOIN OrdVenDett ON FatDett.AnnoRifProv = OrdVenDett.Anno AND FatDett.NumRifProv = OrdVenDett.NumRif "
        "AND FatDett.RigaRifProv = OrdVenDett.RigLiv "
        "LEFT JOIN FatLiv ON FatDett.Anno = FatLiv.Anno AND FatDett.NumRif = FatLiv.NumRif "
        "AND FatDett.RigLiv = FatLiv.RigLiv "
        "LEFT JOIN OrdVenLiv ON OrdVenDett.Anno = OrdVenLiv.Anno AND OrdVenDett.NumRif = OrdVenLiv.NumRif "
        "AND OrdVenDett.RigLiv = OrdVenLiv.RigLiv "
        "LEFT JOIN Articoli ON OrdVenDett.Articolo = Articoli.Articolo "
        "LEFT JOIN TabIva ON OrdVenDett.Iva = TabIva.Iva "
        "WHERE (FatLiv.Livello1 = OrdVenLiv.Livello1 OR FatLiv.Livello2 IS NULL) "
        "AND (FatLiv.Livello2 = OrdVenLiv.Livello2 OR FatLiv.Livello2 IS NULL) "
        "AND FatDett.TipoProv = 'O' AND OrdVenDett.Anno = ? AND OrdVenDett.NumRif = ? "
        "AND FatDett.Anno = ? AND FatDett.NumRif = ? "
        // The keys of the tables joined close the order: the indexes alone give it, so no
        // statistics make a pass over one of them look cheaper (suite/core/Piani.h).
        "ORDER BY FatDett.RigLiv, OrdVenLiv.Livello1, OrdVenLiv.Livello2, OrdVenDett.RigLiv, FatLiv.Livello1, "
        "FatLiv.Livello2, Articoli.Articolo");
    std::vector<RigaOrdine> out;
    QSqlQuery q = ditta.db.EseguiParametri(ditta.chiave, sql, {ordine.anno, ordine.numRif, doc.anno, doc.numRif});
    while (q.next()) {
        RigaOrdine r;
        r.rigFattura = Funzioni::ValLong(q.value(0));
        r.qtaProvRiga = Valuta::daVariant(q.value(1));
        r.qtaProvLiv = Valuta::daVariant(q.value(2));
        r.rigOrdine = Funzioni::ValLong(q.value(3));
        r.tipoRiga = q.value(4).toString();
        r.articolo = q.value(5).toString();
        r.qta = Valuta::daVariant(q.value(6));
        r.valEuro = Valuta::daVariant(q.value(7));
        r.valLire = Valuta::daVariant(q.value(8));
        r.livello1 = q.value(9).toString();
        r.livello2 = q.value(10).toString();
        r.qtaLiv = Valuta::daVariant(q.value(11));
        r.valEuroLiv = Valuta::daVariant(q.value(12));
        r.valLireLiv = Valuta::daVariant(q.value(13));
        r.artMag = q.value(14).toString();
        r.tipoIva = q.value(15).toString();
        r.aliquota = q.value(16).toDouble();
        out.push_back(r);
    }
    return out;
}

// The fulfilled quantity and state of an order line or level row as stored now.
struct Evasione {
    Valuta qtaEvasa;
    bool evasa = false;
};

Evasione leggiEvasione(const Comune::DbDitta &ditta, const QString &sql, const QVariantList &chiave)
{
    Evasione e;
    QSqlQuery q = ditta.db.EseguiParametri(ditta.chiave, sql, chiave);
    if (q.next()) {
        e.qtaEvasa = Valuta::daVariant(q.value(0));
        e.evasa = uguale(q.value(1).toString(), u"E");
    }
    q.finish();
    return e;
}

}  // namespace

RipriDocProv::RipriDocProv(Comune::GestoreBlocchi &blocchi) : m_blocchi(blocchi) {}

RipriDocProv::~RipriDocProv()
{
    rilascia();
}

int RipriDocProv::prepara(const Testata::DocCancellato &doc, QString &chiaveLock, QString &messaggio)
{
    m_documenti.clear();
    m_da.clear();
    m_ripristina = false;
    m_tipoProv = doc.provenienza.trimmed().toUpper();
    QString tabella;
    if (m_tipoProv == u"D")
        tabella = QStringLiteral("DdtTest");
    else if (m_tipoProv == u"O")
        tabella = QStringLiteral("OrdVenTest");
    else if (m_tipoProv == u"P")
        tabella = QStringLiteral("PrevTest");
    else
        return EsitoProvenienza::Pronto;  // a direct invoice: nothing taken, nothing to restore

    const Comune::DbDitta ditta = dittaDi(m_blocchi);
    m_gesTaglie = ditta.menu ? ditta.menu->LeggiVar(QStringLiteral("Mag.GesTaglie"), QString()).toString() : QString();

    // The invoice's lock, unless the caller holds it already (then the delete works under that).
    if (chiaveLock.isEmpty()) {
        int modo = -1;
        QString utente, gestione = doc.tipoDoc.trimmed(), varie;
        if (m_blocchi.BloccaDoc(QStringLiteral("D"), QStringLiteral("F"), doc.anno, doc.numRif, modo, true, chiaveLock,
                                QStringLiteral("Il movimento"), utente, gestione, varie) > 0) {
            messaggio = QStringLiteral("Documento in uso da altro utente: Non è possibile proseguire con la cancellazione ");
            Sportello::avvisa(messaggio);
            return EsitoProvenienza::InUso;
        }
    }

    m_documenti = elencoOrigini(ditta, doc, tabella);
    bool mancanti = false;
    if (m_documenti.empty()) {
        messaggio = QStringLiteral("Attenzione tutti i documenti di provenienza sono stati cancellati");
        mancanti = true;
    } else {
        for (const DocOrigine &d : m_documenti)
            if (!d.esiste) {
                messaggio = QStringLiteral("Attenzione, alcuni documenti di provenienza sono stati cancellati");
                mancanti = true;
                break;
            }
    }
    if (mancanti) {
        // Going on restores nothing, not even the sources that still exist.
        const int risposta = Sportello::chiedi(messaggio + QStringLiteral("\r\n") + QStringLiteral("Continuo con la cancellazione?"),
                                               {QStringLiteral("SI"), QStringLiteral("NO")}, QStringLiteral("Attenzione!"));
        return risposta == 2 ? EsitoProvenienza::Rinuncia : EsitoProvenienza::Mancanti;
    }

    // Quotes stay as they are; delivery notes without a printed number were never billed.
    for (std::size_t i = 0; i < m_documenti.size(); ++i)
        if (m_tipoProv == u"O" || (m_tipoProv == u"D" && m_documenti[i].numDoc != 0))
            m_da.push_back(i);
    const int esito = bloccaOrigini(doc);
    if (esito != EsitoProvenienza::Pronto)
        return esito;
    m_ripristina = true;
    return EsitoProvenienza::Pronto;
}

int RipriDocProv::bloccaOrigini(const Testata::DocCancellato &doc)
{
    const TipoOrigine tipo = tipoOrigine(m_tipoProv);
    for (const std::size_t i : m_da) {
        const DocOrigine &d = m_documenti[i];
        const QString nome =
            tipo.nome + QStringLiteral(" N.") + QString::number(d.anno) + QStringLiteral(" ") + QString::number(d.numRif);
        QString chiave;
        int esito = EsitoProvenienza::Pronto;
        for (;;) {
            int modo = -1;
            QString utente, gestione = doc.tipoDoc.trimmed(), varie;
            Comune::ErroreBlocco errore;
            const int r = m_blocchi.BloccaDoc(QStringLiteral("D"), tipo.tipoLock, d.anno, d.numRif, modo, false, chiave,
                                              tipo.descrizione, utente, gestione, varie, false, doc.tipoDoc.trimmed(),
                                              doc.anno, doc.numRif, 0, nullptr, &errore);
            if (r == Comune::EsitoBlocco::Preso)
                break;
            if (r == Comune::EsitoBlocco::InUso || r == Comune::EsitoBlocco::Rifiutato) {
                // Only "Riprova" tries again; "Esci", or no answer, gives the delete up.
                if (Sportello::chiedi(nome + tipo.spazio + QStringLiteral("in uso da ") + utente,
                                      {QStringLiteral("Riprova"), QStringLiteral("Esci")}) == 1)
                    continue;
                esito = EsitoProvenienza::Rinuncia;
            } else {
                Sportello::avvisa(nome + tipo.errore + errore.testo);
                esito = EsitoProvenienza::InUso;
            }
            break;
        }
        if (esito != EsitoProvenienza::Pronto) {
            m_blocchi.SbloccaDoc(&chiave, true);  // a handle that holds nothing: only forgotten
            rilascia();
            return esito;
        }
        m_chiavi.push_back(chiave);
    }
    return EsitoProvenienza::Pronto;
}

void RipriDocProv::applica(const Testata::DocCancellato &doc)
{
    if (!m_ripristina)
        return;
    const Comune::DbDitta ditta = dittaDi(m_blocchi);
    if (m_tipoProv == u"D") {
        for (const std::size_t i : m_da)
            ditta.db.EseguiParametri(ditta.chiave, QStringLiteral("UPDATE DdtTest SET Stato = ? WHERE Anno = ? AND NumRif = ?"),
                                     {QStringLiteral("S"), m_documenti[i].anno, m_documenti[i].numRif});
    } else if (m_tipoProv == u"O") {
        for (std::size_t k = 0; k < m_da.size(); ++k)
            ripristinaOrdine(doc, k);
    }
}

void RipriDocProv::ripristinaOrdine(const Testata::DocCancellato &doc, std::size_t k)
{
    const Comune::DbDitta ditta = dittaDi(m_blocchi);
    const DocOrigine &ordine = m_documenti[m_da[k]];
    QString magazzino, prezziIvati, fattDocumento;
    {
        QSqlQuery q = ditta.db.EseguiParametri(
            ditta.chiave,
            QStringLiteral("SELECT OrdAperto, FattDocumento, MagazzProv, PrezziIvati FROM OrdVenTest "
                           "WHERE Anno = ? AND NumRif = ?"),
            {ordine.anno, ordine.numRif});
        if (!q.next())
            return;
        // An open order keeps everything.
        if (uguale(q.value(0).toString(), u"S"))
            return;
        fattDocumento = q.value(1).toString();
        magazzino = q.value(2).toString();
        prezziIvati = q.value(3).toString();
        q.finish();
    }
    // The stock causal of the order's document type, and that of its kit components.
    QString carScar, diBa, scaricoComp;
    {
        QSqlQuery q = ditta.db.EseguiParametri(
            ditta.chiave,
            QStringLiteral("SELECT c.CarScar, c.MagCausaleDiBa, k.MagScaricoComp FROM FattDocumenti f "
                           "INNER JOIN MagCausali c ON c.MagCausale = f.MagCausale "
                           "LEFT JOIN MagCausali k ON k.MagCausale = c.MagCausaleDiBa "
                           "WHERE f.FattDocumento = ?"),
            {fattDocumento});
        if (q.next()) {
            carScar = q.value(0).toString();
            diBa = q.value(1).toString();
            scaricoComp = q.value(2).toString();
        }
        q.finish();
    }

    const auto statoBlocco = [&](const char16_t *stato) {
        int modo = 0;
        QString utente, gestione, varie;
        m_blocchi.BloccaDoc(QString::fromUtf16(stato), tipoOrigine(m_tipoProv).tipoLock, ordine.anno, ordine.numRif,
                            modo, false, m_chiavi[k], tipoOrigine(m_tipoProv).descrizione, utente, gestione, varie);
    };
    const std::vector<RigaOrdine> righe = righeOrdine(ditta, doc, ordine);
    statoBlocco(u"L");

    static const QString sqlRiga = QStringLiteral(
        "SELECT QtaEvasa, StatoRiga FROM OrdVenDett WHERE Anno = ? AND NumRif = ? AND RigLiv = ?");
    static const QString sqlLiv = QStringLiteral(
        "SELECT QtaEvasa, StatoRiga FROM OrdVenLiv WHERE Anno = ? AND NumRif = ? AND RigLiv = ? "
        "AND Livello1 = ? AND Livello2 = ? ORDER BY Anno, NumRif, RigLiv, Livello1, Livello2");
    const bool gesTaglie = uguale(m_gesTaglie, u"S");
    const auto impegno = [&](const RigaOrdine &r) {
        RigaImpegno i;
        i.anno = ordine.anno;
        i.magazzino = magazzino;
        i.articolo = r.articolo;
        i.tipoIva = r.tipoIva;
        i.aliquota = r.aliquota;
        i.prezziIvati = prezziIvati;
        i.artMag = r.artMag;
        i.carScar = carScar;
        return i;
    };

    for (std::size_t n = 0; n < righe.size();) {
        const RigaOrdine &primo = righe[n];
        const QVariantList chiaveRiga{ordine.anno, ordine.numRif, primo.rigOrdine};
        if (primo.livello1.trimmed().isEmpty() || !gesTaglie) {
            const Evasione prima = leggiEvasione(ditta, sqlRiga, chiaveRiga);
            const Valuta dopo = uguale(primo.tipoRiga, u"D") ? Valuta() : prima.qtaEvasa - primo.qtaProvRiga;
            ditta.db.EseguiParametri(ditta.chiave,
                                     QStringLiteral("UPDATE OrdVenDett SET QtaEvasa = ?, StatoRiga = ? "
                                                    "WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"),
                                     {dopo.aDouble(), dopo.isZero() ? QStringLiteral("") : QStringLiteral("P"),
                                      ordine.anno, ordine.numRif, primo.rigOrdine});
            RigaImpegno i = impegno(primo);
            i.qta = primo.qta;
            i.qtaEvasaDopo = dopo;
            i.qtaEvasaPrima = prima.qtaEvasa;
            i.qtaDocumento = primo.qtaProvRiga;
            i.valEuro = primo.valEuro;
            i.valLire = primo.valLire;
            i.evasaPrima = prima.evasa;
            i.magCausaleDiBa = diBa;
            i.magScaricoComp = scaricoComp;
            AggImpegni(ditta, i);
            ++n;
            continue;
        }
        // The level rows billed by one invoice line, then their order line.
        Valuta somma;
        for (; n < righe.size() && righe[n].rigFattura == primo.rigFattura; ++n) {
            const RigaOrdine &r = righe[n];
            somma += r.qtaProvLiv;
            const Evasione prima = leggiEvasione(
                ditta, sqlLiv, {ordine.anno, ordine.numRif, r.rigOrdine, r.livello1, r.livello2});
            const Valuta dopo = prima.qtaEvasa - r.qtaProvLiv;
            ditta.db.EseguiParametri(ditta.chiave,
                                     QStringLiteral("UPDATE OrdVenLiv SET QtaEvasa = ?, StatoRiga = ? WHERE Anno = ? "
                                                    "AND NumRif = ? AND RigLiv = ? AND Livello1 = ? AND Livello2 = ?"),
                                     {dopo.aDouble(), dopo <= Valuta() ? QStringLiteral("") : QStringLiteral("P"),
                                      ordine.anno, ordine.numRif, r.rigOrdine, r.livello1, r.livello2});
            RigaImpegno i = impegno(r);
            i.livello1 = r.livello1;
            i.livello2 = r.livello2;
            i.qta = r.qtaLiv;
            // What is left of the row after the restore is what becomes committed again.
            i.qtaEvasaDopo = dopo;
            i.qtaEvasaPrima = prima.qtaEvasa;
            i.qtaDocumento = r.qtaProvLiv;
            i.valEuro = r.valEuroLiv;
            i.valLire = r.valLireLiv;
            i.evasaPrima = prima.evasa;
            AggImpegni(ditta, i);
        }
        // The order line follows its level rows: partly fulfilled while one of them still is.
        const Evasione riga = leggiEvasione(ditta, sqlRiga, chiaveRiga);
        ditta.db.EseguiParametri(
            ditta.chiave,
            // The level row looked for as the first in the order of the key, which only the key's
            // index gives (an EXISTS drops its order: statistics claiming two rows would pass over
            // the table there).
            QStringLiteral("UPDATE OrdVenDett SET QtaEvasa = ?, StatoRiga = CASE WHEN (SELECT 1 FROM OrdVenLiv "
                           "WHERE OrdVenLiv.Anno = ? AND OrdVenLiv.NumRif = ? AND OrdVenLiv.RigLiv = ? "
                           "AND OrdVenLiv.StatoRiga IN ('E', 'P') ORDER BY OrdVenLiv.Livello1 LIMIT 1) IS NOT NULL "
                           "THEN 'P' ELSE '' END "
                           "WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"),
            {(riga.qtaEvasa - somma).aDouble(), ordine.anno, ordine.numRif, primo.rigOrdine, ordine.anno,
             ordine.numRif, primo.rigOrdine});
    }

    // The header: partly fulfilled while an article or goods line still is.
    ditta.db.EseguiParametri(
        ditta.chiave,
        // (The first such line in the order of the key, as above.)
        QStringLiteral("UPDATE OrdVenTest SET Stato = CASE WHEN (SELECT 1 FROM OrdVenDett "
                       "WHERE OrdVenDett.Anno = ? AND OrdVenDett.NumRif = ? AND OrdVenDett.TipoRiga IN ('A', 'M') "
                       "AND OrdVenDett.StatoRiga IN ('E', 'P') ORDER BY OrdVenDett.RigLiv LIMIT 1) IS NOT NULL "
                       "THEN 'P' ELSE '' END WHERE Anno = ? AND NumRif = ?"),
        {ordine.anno, ordine.numRif, ordine.anno, ordine.numRif});
    statoBlocco(u"M");
}

void RipriDocProv::rilascia()
{
    while (!m_chiavi.empty()) {
        QString chiave = m_chiavi.back();
        m_chiavi.pop_back();
        m_blocchi.SbloccaDoc(&chiave, true);
    }
}

}  // namespace Ripristino
