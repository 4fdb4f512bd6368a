#include "print/GanciStampa.h"

#include "shell/Chiusura.h"
#include "shell/StatoShell.h"

namespace Stampa {

SceltaUscita &sceltaUscita()
{
    static SceltaUscita f;
    return f;
}

RichiestaEmail &richiestaEmail()
{
    static RichiestaEmail f;
    return f;
}

void finestraChiusa()
{
    if (shell().gfrmPrincipale)
        Chiusura::RichiediChiusura(0);
}

}  // namespace Stampa
