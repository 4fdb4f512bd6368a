/*
 * Keeps two independent replaceable functions, one making the serials window and one asking the
 * article question, each under its own service type.
 */
#include "detail/FinestraMatricole.h"
#include "suite/core/Servizi.h"

namespace Dettaglio {

namespace {
struct ServizioFabbricaMatricole {
    using Tipo = std::function<std::unique_ptr<FinestraMatricole>()>;
    static Tipo predefinito() { return {}; }
};
struct ServizioDomandaArticolo {
    using Tipo = ChiediArticolo;
    // Empty means not installed, which differs from an installed question returning nullopt.
    static Tipo predefinito() { return {}; }
};
}  // namespace

std::function<std::unique_ptr<FinestraMatricole>()> &fabbricaMatricole() { return servizi().di<ServizioFabbricaMatricole>(); }

ChiediArticolo &fabbricaDomandaArticolo() { return servizi().di<ServizioDomandaArticolo>(); }

}  // namespace Dettaglio
