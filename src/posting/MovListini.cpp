// Price-list update from a new cost.
#include "posting/Movimenti.h"

#include <QDate>

namespace Movimenti {

void AggArtListini(const QString &, const QString &, const QString &, const QString &, const QDate &, double, double,
                   const QString &, const QString &, const QString &, const QString &, const QString &,
                   const QString &)
{
}

}  // namespace Movimenti
