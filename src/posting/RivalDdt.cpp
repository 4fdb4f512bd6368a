// Revaluation of billed delivery-note movements.
#include "posting/RivalDdt.h"

#include "suite/core/GestRec.h"

namespace Ripristino {

int16_t ElencoMovDdt(GestRec &, int16_t, int32_t, bool, const QString &, QString &chiaveLista, int16_t &codErr,
                     QString &)
{
    chiaveLista.clear();
    codErr = 0;
    return EsitoElencoMov::Bloccati;
}

void DisAggFattura(GestRec &, const QString &, const QString &, bool, const QString &, const QString &,
                   int16_t &numErrori, QString &errori)
{
    numErrori = 0;
    errori.clear();
}

}  // namespace Ripristino
