/*
 * Gives access by reference to the shared maker of the language-notes window, which can be
 * replaced at run time.
 */
#include "detail/FinestraNotaLingua.h"
#include "suite/core/Servizi.h"

namespace Dettaglio {

namespace {
struct ServizioFabbricaNotaLingua {
    using Tipo = std::function<std::unique_ptr<FinestraNotaLingua>()>;
    // No target yet; invoking it in this state throws.
    static Tipo predefinito() { return {}; }
};
}  // namespace

std::function<std::unique_ptr<FinestraNotaLingua>()> &fabbricaNotaLingua() { return servizi().di<ServizioFabbricaNotaLingua>(); }

}  // namespace Dettaglio
