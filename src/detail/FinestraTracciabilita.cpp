/*
 * Keeps the two slots in servizi() that link the detail window to the lot add-ons. Both start
 * empty and are returned by reference, so assigning installs a provider and callers must test
 * before use.
 */
#include "detail/FinestraTracciabilita.h"

#include "suite/core/Servizi.h"

namespace Dettaglio {

namespace {
struct ServizioFabbricaTracciabilita {
    using Tipo = std::function<std::unique_ptr<FinestraTracciabilita>()>;
    static Tipo predefinito() { return {}; }
};
struct ServizioRegoleLottiRiga {
    using Tipo = std::shared_ptr<RegoleLottiRiga>;
    static Tipo predefinito() { return {}; }
};
}  // namespace

std::function<std::unique_ptr<FinestraTracciabilita>()> &fabbricaTracciabilita()
{
    return servizi().di<ServizioFabbricaTracciabilita>();
}

std::shared_ptr<RegoleLottiRiga> &regoleLottiRiga() { return servizi().di<ServizioRegoleLottiRiga>(); }

}  // namespace Dettaglio
