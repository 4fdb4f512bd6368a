#pragma once
// The delivery-note movements of a summary invoice carry the invoice's prices once it is
// printed; restoring the invoice puts them back to the values of their delivery notes: each
// movement is copied to the working tables, un-posted, its lines revalued, and posted again.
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

// Lists and locks the movements of the delivery notes billed by the invoice. `chiaveLista` (out)
// stays open for the caller; `codErr`/`testoErr` as the lock and release passes leave them.
int16_t ElencoMovDdt(GestRec &rec, int16_t anno, int32_t numRif, bool accumulo, const QString &gestione,
                     QString &chiaveLista, int16_t &codErr, QString &testoErr);

// Revalues every listed movement. `numErrori`/`errori` (out): the log of the revaluation.
void DisAggFattura(GestRec &rec, const QString &chiaveLockFat, const QString &chiaveLista, bool accumulo,
                   const QString &chiaveTes, const QString &chiaveRighe, int16_t &numErrori, QString &errori);

}  // namespace Ripristino
