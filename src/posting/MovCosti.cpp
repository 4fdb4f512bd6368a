// Article cost update.
#include "posting/Movimenti.h"

#include "suite/core/GestRec.h"

namespace Movimenti {

void AggArtCosti(const QString &, GestRec &, const QString &, const QString &, const QString &, const QString &,
                 const QString &, double, int16_t, double &, QString &)
{
}
double CalcSpeseRiga(const QString &, double, double, const QString &, double, double, double) { return 0; }

}  // namespace Movimenti
