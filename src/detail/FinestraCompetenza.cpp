/*
 * Hands out, by reference, the shared slot through which the accrual window's maker is installed
 * and later called.
 */
#include "detail/FinestraCompetenza.h"
#include "suite/core/Servizi.h"

namespace Dettaglio {

namespace {
struct ServizioFabbricaCompetenza {
    using Tipo = std::function<std::unique_ptr<FinestraCompetenza>()>;
    // An empty std::function: calling it throws std::bad_function_call, so test it first.
    static Tipo predefinito() { return {}; }
};
}  // namespace

std::function<std::unique_ptr<FinestraCompetenza>()> &fabbricaCompetenza() { return servizi().di<ServizioFabbricaCompetenza>(); }

}  // namespace Dettaglio
