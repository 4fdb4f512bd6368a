#pragma once
// The delivery-note movements of a summary invoice carry the invoice's prices once it is
// printed; restoring the invoice puts them back to the values of their delivery notes: each
// movement is copied to the working tables, un-posted, its lines revalued, and posted again.
#include <QHash>
#include <QString>
#include <cstdint>

class GestRec;

namespace Ripristino {

// Results of ElencoMovDdt.
namespace EsitoElencoMov {
constexpr int16_t Bloccati = 0;  // every listed movement is locked
constexpr int16_t Continua = 1;  // the user chose "Continua con le altre fatture"
constexpr int16_t Esci = 2;      // "Esci dalla stampa", a failed lock or release
}  // namespace EsitoElencoMov

// One revaluation: its log and the lock handles of the movements it listed. The restore that runs
// it holds the object; nothing of a revaluation outlives it or reaches another one.
class Rivalutazione {
public:
    // Lists and locks the movements of the delivery notes billed by the invoice. `chiaveLista`
    // (out) stays open for the caller; `codErr`/`testoErr` as the lock and release passes leave them.
    int16_t ElencoMovDdt(GestRec &rec, int16_t anno, int32_t numRif, bool accumulo, const QString &gestione,
                         QString &chiaveLista, int16_t &codErr, QString &testoErr);

    // Revalues every listed movement. `numErrori`/`errori` (out): the log of the revaluation.
    void DisAggFattura(GestRec &rec, const QString &chiaveLockFat, const QString &chiaveLista, bool accumulo,
                       const QString &chiaveTes, const QString &chiaveRighe, int16_t &numErrori, QString &errori);

    // Releases every lock of the list that ElencoMovDdt took and this program still holds (rows
    // of other users, or gone, are left alone). A caller that rolled back a failed revaluation
    // calls it so that no movement stays locked behind it.
    void RilasciaMovDdt(GestRec &rec, const QString &chiaveLista);

    // ---- the revaluation's own steps ----
    // Treats the listed movements one by one (copy, amounts, un-posting, exchange rate, posting again).
    void AggMovBolle(GestRec &rec, const QString &chiaveLockFat, const QString &chiaveLista, bool accumulo);
    // Puts the saved delivery-note amounts back into the working lines (`chiaveRighe`,
    // MovMagDettApp of the movement on which `chiaveLista` stands) that pair with invoice lines:
    // one invoice line per delivery-note line (SenzaAcc), or equal articles accumulated through
    // FatAccum (ConAcc). The lire and euro values are converted at the movement's own currency and
    // saved rate, which the saved totals are in; `chiaveTes` (the invoice header) is not read for
    // them. Failures go to the revaluation log only.
    void AggImpMovSenzaAcc(const QString &chiaveRighe, const QString &chiaveLiv, GestRec &rec,
                           const QString &chiaveLista, const QString &chiaveTes);
    void AggImpMovConAcc(const QString &chiaveRighe, const QString &chiaveLiv, GestRec &rec,
                         const QString &chiaveLista, const QString &chiaveTes);

    // The revaluation log: one line per error, at most 30, then a marker; the count goes on.
    void LogErrAggFat(int32_t numero, const QString &testo);
    // The step named in the log lines from now on.
    void ImpostaPassoAgg(const QString &passo);
    int16_t NumErroriAgg() const { return m_numErrori; }
    const QString &ErroriAgg() const { return m_errori; }
    // Empties the log (DisAggFattura does it at its start).
    void AzzeraErroriAgg();
    // The invoice header DisAggFattura was given.
    const QString &chiaveTes() const { return m_chiaveTes; }

private:
    QString m_errori;
    int16_t m_numErrori = 0;
    QString m_passo;
    QString m_chiaveTes;
    // The lock handles ElencoMovDdt took, per list and row position: the later steps update and
    // release each movement's lock through the handle that took it.
    QHash<QString, QHash<qint64, QString>> m_chiaviLock;
};

}  // namespace Ripristino
