#include "print/SceltaStampa.h"
#include "print/ServiziStampa.h"

namespace Stampa {

FinestraScelta &finestraScelta()
{
    static FinestraScelta f;
    return f;
}

bool SceltaStampa(OpzStampa &opzioni, QWidget *padre)
{
    const FinestraScelta &f = finestraScelta();
    return f && f(opzioni, padre);
}

void installaScelta() {}

}  // namespace Stampa
