/*
 * Keeps one replaceable maker of the e-invoice line window, reached by reference for both
 * installing and calling.
 */
#include "detail/FinestraFeAltroRiga.h"
#include "suite/core/Servizi.h"

namespace Dettaglio {

namespace {
struct ServizioFabbricaFeAltroRiga {
    using Tipo = std::function<std::unique_ptr<FinestraFeAltroRiga>()>;
    // Starts without a target, so callers must test the function before invoking it.
    static Tipo predefinito() { return {}; }
};
}  // namespace

std::function<std::unique_ptr<FinestraFeAltroRiga>()> &fabbricaFeAltroRiga() { return servizi().di<ServizioFabbricaFeAltroRiga>(); }

}  // namespace Dettaglio
