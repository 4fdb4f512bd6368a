#include "common/FatturaPresente.h"

#include "common/Ambiente.h"
#include "suite/core/GestDb.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace Comune {

namespace {

Q_LOGGING_CATEGORY(logFatture, "fatture.fattura")

// The header's columns that tell one invoice from another given the same year and number later:
// its creation stamp first and, for a header without one (another program wrote it), what it says
// of itself from its creation.
const QString ColonneImpronta =
    QString(ColonnaIdCreazione) + QStringLiteral(", FattAccomp, DataRif, GruppoCli, MastroCli, ContoCli");
constexpr int NumColonneImpronta = 6;

}  // namespace

QString NuovoIdCreazione() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

QString TestoFatturaCancellata(int anno, qint32 numero)
{
    return QStringLiteral("La Fattura (anno: %1 - Num.: %2) non esiste più: è stata cancellata da un altro utente")
        .arg(anno)
        .arg(numero);
}

namespace {

// What tells the stored header of (anno, numero) apart; nothing when there is none. `blocca`
// locks its row on PostgreSQL to the end of the caller's transaction (SQLite has no row locks
// and needs none: the caller's transaction already holds the database for writing).
std::optional<QString> leggiImpronta(const DbDitta &ditta, int anno, qint32 numero, bool blocca)
{
    const QString perAggiornare = blocca && ditta.db.Motore(ditta.chiave) == Motore::PostgreSQL
                                      ? QStringLiteral(" FOR UPDATE")
                                      : QString();
    QSqlQuery q = ditta.db.EseguiParametri(
        ditta.chiave,
        QStringLiteral("SELECT %1 FROM FatTest WHERE Anno = ? AND NumRif = ?").arg(ColonneImpronta) + perAggiornare,
        {anno, numero});
    if (!q.next())
        return std::nullopt;
    QStringList valori;
    for (int i = 0; i < NumColonneImpronta; ++i)
        valori << (q.value(i).isNull() ? QString() : q.value(i).toString().trimmed().toUpper());
    q.finish();
    // An invoice with a stamp is its stamp alone: the clerk may change its customer, date or any
    // other column, and it stays the same invoice for every check after. A header without one is
    // told apart by the rest (never equal to a stamp's text: the leading mark differs).
    if (!valori.front().isEmpty())
        return u'#' + valori.front();
    // A unit separator between the values, so that no two headers give the same text.
    return u'|' + valori.mid(1).join(QChar(0x1f));
}

}  // namespace

void VerificaFattura(const DbDitta &ditta, int anno, qint32 numero, QString *impronta)
{
    const std::optional<QString> questa = leggiImpronta(ditta, anno, numero, true);
    if (!questa)
        throw FatturaCancellata(anno, numero);
    if (!impronta)
        return;
    if (impronta->isEmpty())
        *impronta = *questa;
    else if (*impronta != *questa)
        throw FatturaCancellata(anno, numero);
}

QString ImprontaFattura(const DbDitta &ditta, int anno, qint32 numero)
{
    return leggiImpronta(ditta, anno, numero, false).value_or(QString());
}

QString StatoArchiviato(const DbDitta &ditta, int anno, qint32 numero)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    // Every value of a row, a null told from an empty text, each value and row closed by a mark
    // no value holds.
    const auto aggiungi = [&digest](QSqlQuery &q) {
        qint64 righe = 0;
        const int colonne = q.record().count();
        while (q.next()) {
            for (int i = 0; i < colonne; ++i) {
                const QVariant v = q.value(i);
                const QByteArray valore = v.isNull() ? QByteArray("\x1e") : v.toString().toUtf8();
                digest.addData(valore);
                digest.addData(QByteArrayView("\x1f"));
            }
            digest.addData(QByteArrayView("\x1d"));
            ++righe;
        }
        q.finish();
        return righe;
    };
    QSqlQuery testata = ditta.db.EseguiParametri(ditta.chiave, QStringLiteral("SELECT * FROM FatTest WHERE Anno = ? AND NumRif = ?"),
                                                 {anno, numero});
    if (aggiungi(testata) == 0)
        return QString();
    for (const TabellaDellaFattura &t : tabelleDellaFattura()) {
        // The lines whole; the other tables (serials may run to tens of thousands) by their count.
        const bool righe = t.nome == u"FatDett";
        QSqlQuery q = ditta.db.EseguiParametri(
            ditta.chiave,
            (righe ? QStringLiteral("SELECT * FROM %1 WHERE %2 = ? AND %3 = ? ORDER BY RigLiv")
                   : QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ?"))
                .arg(t.nome, t.colonnaAnno, t.colonnaNumero),
            {anno, numero});
        digest.addData(t.nome.toUtf8());
        aggiungi(q);
    }
    return QString::fromLatin1(digest.result().toHex());
}

const std::vector<TabellaDellaFattura> &tabelleDellaFattura()
{
    const QString anno = QStringLiteral("Anno"), numRif = QStringLiteral("NumRif");
    static const std::vector<TabellaDellaFattura> tabelle{
        {QStringLiteral("FatDett"), anno, numRif},
        {QStringLiteral("FatLiv"), anno, numRif},
        {QStringLiteral("FatMatr"), anno, numRif},
        {QStringLiteral("FattRintraccia"), anno, QStringLiteral("NumReg")},
        {QStringLiteral("FatDetFe"), anno, numRif},
        {QStringLiteral("FatTestFe"), anno, numRif},
        {QStringLiteral("FatSpese"), anno, numRif},
        {QStringLiteral("FatScadenze"), anno, numRif},
        {QStringLiteral("FatAccum"), QStringLiteral("FatAnno"), QStringLiteral("FatNumRif")},
        {QStringLiteral("FatFileLetti"), anno, numRif},
    };
    return tabelle;
}

std::vector<RigheRimosse> RimuoviRigheEstranee(const DbDitta &ditta, int anno, qint32 numero)
{
    std::vector<RigheRimosse> rimosse;
    QStringList voci;
    for (const TabellaDellaFattura &t : tabelleDellaFattura()) {
        ditta.db.EseguiParametri(ditta.chiave,
                                 QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 = ?")
                                     .arg(t.nome, t.colonnaAnno, t.colonnaNumero),
                                 {anno, numero});
        const qint64 righe = ditta.db.RigheToccate(ditta.chiave);
        if (righe > 0) {
            rimosse.push_back({t.nome, righe});
            voci << QStringLiteral("%1 %2").arg(t.nome).arg(righe);
        }
    }
    if (!voci.isEmpty())
        qCWarning(logFatture).noquote()
            << QStringLiteral("Nuova fattura (anno: %1 - Num.: %2): rimosse righe rimaste da una fattura precedente: %3")
                   .arg(anno)
                   .arg(numero)
                   .arg(voci.join(QStringLiteral(", ")));
    return rimosse;
}

}  // namespace Comune
