// Posting of one movement line.
#include "posting/Movimenti.h"

#include "suite/core/GestRec.h"

namespace Movimenti {

ValoriRigaMov &valoriRiga()
{
    thread_local ValoriRigaMov valori;
    return valori;
}

int AggRigaMov(const QString &, bool, GestRec &, const QString &, const QString &, const QString &, bool, int16_t,
               double &, double &, bool, bool, double &, QString &)
{
    return 0;
}

}  // namespace Movimenti
