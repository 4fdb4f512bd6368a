#include "detail/FinestraSceltaLettura.h"
#include "suite/core/Servizi.h"

namespace Dettaglio {

namespace {
struct ServizioFabbricaSceltaLettura {
    using Tipo = std::function<std::unique_ptr<FinestraSceltaLettura>()>;
    static Tipo predefinito() { return {}; }
};
}  // namespace

std::function<std::unique_ptr<FinestraSceltaLettura>()> &fabbricaSceltaLettura()
{
    return servizi().di<ServizioFabbricaSceltaLettura>();
}

}  // namespace Dettaglio
