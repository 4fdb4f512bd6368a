/*
 * Keeps the two print hooks in the service container and hands them out by reference, so
 * installing one is an assignment. Each starts as an empty std::function, which must be tested
 * before it is called.
 */
#include "print/GanciStampa.h"

#include "shell/Chiusura.h"
#include "shell/StatoShell.h"
#include "suite/core/Servizi.h"

namespace Stampa {

namespace {
struct ServizioSceltaUscita {
    using Tipo = SceltaUscita;
    static Tipo predefinito() { return {}; }
};
struct ServizioRichiestaEmail {
    using Tipo = RichiestaEmail;
    static Tipo predefinito() { return {}; }
};
}  // namespace

SceltaUscita &sceltaUscita() { return servizi().di<ServizioSceltaUscita>(); }

RichiestaEmail &richiestaEmail() { return servizi().di<ServizioRichiestaEmail>(); }

void finestraChiusa()
{
    if (shell().gfrmPrincipale)
        Chiusura::ChiusaFinestraDiServizio();
}

}  // namespace Stampa
