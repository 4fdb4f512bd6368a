// Supplier article data.
#include "posting/Movimenti.h"

#include "suite/core/GestRec.h"

namespace Movimenti {

int16_t AggArtFor(GestRec &, const QString &, const QString &, const QString &, const QString &, double,
                  const QString &)
{
    return 0;
}

}  // namespace Movimenti
