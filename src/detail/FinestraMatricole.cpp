#include "detail/FinestraMatricole.h"

namespace Dettaglio {

std::function<std::unique_ptr<FinestraMatricole>()> &fabbricaMatricole()
{
    static std::function<std::unique_ptr<FinestraMatricole>()> f;
    return f;
}

ChiediArticolo &fabbricaDomandaArticolo()
{
    static ChiediArticolo f;
    return f;
}

}  // namespace Dettaglio
