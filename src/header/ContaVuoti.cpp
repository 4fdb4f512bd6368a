/*
 * Splits an invoice's article lines into deposit lines to be replaced and containers to be
 * charged: PianoVuoti walks the lines once, lets DaSostituire pick out the former and sums
 * ContenitoriRiga of the rest by container code.
 */
#include "header/ContaVuoti.h"

#include "calc/ServiziPiede.h"
#include "suite/core/Funzioni.h"

namespace Vuoti {

bool DaSostituire(const RigaArticolo &riga) { return riga.cauzione && riga.qta > 0; }

double ContenitoriRiga(const RigaArticolo &riga)
{
    const double pezzi = Funzioni::ValDbl(riga.pezziPerConf);
    // The test also keeps the division away from zero; 25 pieces at 12 to a container give 2.08,
    // hence 3 containers.
    if (ConfrValArrot(pezzi, 0.0, -8) != 0)
        return Funzioni::Arrotonda(riga.qta / pezzi, QStringLiteral("S"), 1);
    return Funzioni::Arrotonda(riga.qta, QStringLiteral("S"), 1);
}

Piano PianoVuoti(const std::vector<RigaArticolo> &righe)
{
    Piano p;
    for (const RigaArticolo &r : righe) {
        if (DaSostituire(r)) {
            ++p.daSostituire;
            continue;
        }
        const QString codice = r.artImballo.trimmed();
        if (codice.isEmpty())
            continue;
        const double n = ContenitoriRiga(r);
        auto it = std::find_if(p.vuoti.begin(), p.vuoti.end(), [&codice](const Vuoto &v) {
            return Funzioni::UgualeTesto(v.articolo, codice);
        });
        if (it == p.vuoti.end())
            p.vuoti.push_back({codice, n});
        else
            it->qta += n;
    }
    return p;
}

}  // namespace Vuoti
