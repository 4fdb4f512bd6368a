/*
 * Holds the maker of the print windows as a program service and runs it afresh on every finestre()
 * call.
 */
#include "suite/ui/FinestreStampa.h"
#include "suite/core/Servizi.h"

namespace FinestreStampa {

namespace {
struct ServizioFabbrica {
    using Tipo = Fabbrica;
    static Tipo predefinito() { return {}; }
};
}  // namespace

Fabbrica &fabbrica() { return servizi().di<ServizioFabbrica>(); }

Finestre finestre()
{
    const Fabbrica &f = fabbrica();
    return f ? f() : Finestre{};
}

}  // namespace FinestreStampa
