// The posting runs.
#include "posting/Movimenti.h"

#include "suite/core/GestRec.h"

namespace Movimenti {

int AggMov(int16_t, int32_t, GestRec &, const QString &, bool, QString &, QString &, bool, const QString &,
           int16_t &, bool)
{
    return 0;
}
int DisAggMov(int16_t, int32_t, GestRec &, QString &, const QString &, bool, QString &, bool, const QString &,
              int16_t &)
{
    return 0;
}
void RiaggMov(int16_t, int32_t, bool, bool, QString &, bool) {}
void MostraErrAggMov(const QString &, const QString &, GestRec &, const QString &, const QString &, const QString &) {}

}  // namespace Movimenti
