#include "suite/ui/InvioEmail.h"

namespace InvioEmail {

Inviatore &inviatore()
{
    static Inviatore f;
    return f;
}

}  // namespace InvioEmail
