#include "suite/ui/FinestreStampa.h"

namespace FinestreStampa {

Fabbrica &fabbrica()
{
    static Fabbrica f;
    return f;
}

Finestre finestre()
{
    const Fabbrica &f = fabbrica();
    return f ? f() : Finestre{};
}

}  // namespace FinestreStampa
