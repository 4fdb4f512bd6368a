#include "detail/FinestraTracciabilita.h"

namespace Dettaglio {

std::function<std::unique_ptr<FinestraTracciabilita>()> &fabbricaTracciabilita()
{
    static std::function<std::unique_ptr<FinestraTracciabilita>()> f;
    return f;
}

std::unique_ptr<RegoleLottiRiga> &regoleLottiRiga()
{
    static std::unique_ptr<RegoleLottiRiga> r;
    return r;
}

}  // namespace Dettaglio
