/*
 * Keeps a single replaceable maker for both level windows, the kind being passed at each call.
 */
#include "detail/FinestraLivelli.h"

#include "suite/core/Servizi.h"

namespace Dettaglio {

namespace {
struct ServizioFabbricaLivelli {
    using Tipo = std::function<std::unique_ptr<FinestraLivelli>(TipoFinestraLivelli)>;
    static Tipo predefinito() { return {}; }
};
}  // namespace

std::function<std::unique_ptr<FinestraLivelli>(TipoFinestraLivelli)> &fabbricaLivelli()
{
    // Returned by reference, so assigning to the result installs the maker.
    return servizi().di<ServizioFabbricaLivelli>();
}

}  // namespace Dettaglio
