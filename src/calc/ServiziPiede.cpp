#include "calc/ServiziPiede.h"

#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/MenuClient.h"

namespace ServiziPiede {

int numeroErrore(const std::exception &errore)
{
    if (const auto *c = dynamic_cast<const ErroreCalcolo *>(&errore))
        return c->numero();
    if (const auto *m = dynamic_cast<const ErroreMenu *>(&errore))
        return m->numero();
    return Funzioni::NumErrore(errore);
}

QString testoErrore(const std::exception &errore)
{
    if (const auto *c = dynamic_cast<const ErroreCalcolo *>(&errore))
        return c->testo();
    if (const auto *d = dynamic_cast<const ErroreDb *>(&errore))
        return d->testo();
    if (const auto *m = dynamic_cast<const ErroreMenu *>(&errore))
        return m->testo();
    return QString::fromUtf8(errore.what());
}

}  // namespace ServiziPiede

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
