#include "detail/FinestraFeAltroRiga.h"

namespace Dettaglio {

std::function<std::unique_ptr<FinestraFeAltroRiga>()> &fabbricaFeAltroRiga()
{
    static std::function<std::unique_ptr<FinestraFeAltroRiga>()> f;
    return f;
}

}  // namespace Dettaglio
