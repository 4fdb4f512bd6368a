// Warehouse progressive totals.
#include "posting/Movimenti.h"

#include "suite/core/GestRec.h"

namespace Movimenti {

int AggArtProg(const QString &, bool, const QString &, GestRec &, const QString &, const QString &, const QString &,
               const QString &, QString &, const QString &, double &varGiac, int16_t &segnoMedio, bool, int16_t,
               double &, double &)
{
    varGiac = 0;
    segnoMedio = 0;
    return 0;
}

}  // namespace Movimenti
