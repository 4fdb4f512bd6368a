#include "detail/FinestraLivelli.h"

namespace Dettaglio {

std::function<std::unique_ptr<FinestraLivelli>(TipoFinestraLivelli)> &fabbricaLivelli()
{
    static std::function<std::unique_ptr<FinestraLivelli>(TipoFinestraLivelli)> f;
    return f;
}

}  // namespace Dettaglio
