/*
 * Gives access to the installable e-mail sender, whose default is an empty function that sends
 * nothing.
 */
#include "suite/ui/InvioEmail.h"

#include "suite/core/Servizi.h"

namespace InvioEmail {

namespace {
struct ServizioInviatore {
    using Tipo = Inviatore;
    static Tipo predefinito() { return {}; }
};
}  // namespace

Inviatore &inviatore() { return servizi().di<ServizioInviatore>(); }

}  // namespace InvioEmail
