// Movement rows, scratch copies and queries.
#include "posting/Movimenti.h"

#include "suite/core/GestRec.h"

namespace Movimenti {

int LeggiTestMov(int16_t, int32_t, GestRec &, QString &) { return 0; }
QString SqlRigheMov(int16_t, int32_t, const QString &, const QString &, const QString &, const QString *) { return {}; }
QString SqlRsVuoto(const QString &, const QString &, const QString &) { return {}; }
bool CopiaMovInApp(int16_t, int32_t, const QString &, const QString &, const QString &, const QString &,
                   const QString &, const QString &, const QString &, const QString &, int16_t, bool, QString &)
{
    return false;
}
int CopiaRigheMov(int16_t, int32_t, const QString &, const QString &) { return 1; }
void CancMovApp(int16_t, int32_t, const QString &, const QString &, const int32_t *, const QString &,
                const QString &, bool)
{
}

}  // namespace Movimenti
