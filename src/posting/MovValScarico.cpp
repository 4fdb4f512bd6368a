// Discharge values and movement totals.
#include "posting/Movimenti.h"

namespace Movimenti {

double CalcTotMov(const QString &, int16_t, int32_t, const QString &) { return 0; }
void AggValScarico(Avanzamento *, int16_t, int32_t, const QString &, const QString &) {}

}  // namespace Movimenti
