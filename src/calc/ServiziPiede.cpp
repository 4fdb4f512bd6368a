#include "calc/ServiziPiede.h"

#include "suite/core/Funzioni.h"

int ConfrValArrot(double primo, double secondo, int posizione)
{
    const double a = Funzioni::Arrotonda(primo, QStringLiteral("A"), 1, posizione);
    const double b = Funzioni::Arrotonda(secondo, QStringLiteral("A"), 1, posizione);
    return a < b ? -1 : (a > b ? 1 : 0);
}

int ConfrValArrot(Valuta primo, Valuta secondo, int posizione)
{
    // Amounts hold four decimals: at four or more decimals the comparison is exact.
    if (posizione <= -4)
        return primo < secondo ? -1 : (primo > secondo ? 1 : 0);
    return ConfrValArrot(primo.aDouble(), secondo.aDouble(), posizione);
}
