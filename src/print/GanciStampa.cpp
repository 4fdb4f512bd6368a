#include "print/GanciStampa.h"

#include "shell/Chiusura.h"
#include "shell/StatoShell.h"
#include "suite/ui/OpzStampa.h"

#include <QPrinterInfo>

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

ImpostaStampante &impostaStampante()
{
    static ImpostaStampante f;
    return f;
}

bool ImpostaStampanteStampa(OpzStampa &opzioni)
{
    if (const ImpostaStampante &f = impostaStampante())
        return f(opzioni);
    const QString nome = opzioni.osNomeStampante.trimmed();
    return nome.isEmpty() || QPrinterInfo::availablePrinterNames().contains(nome);
}

void finestraChiusa()
{
    if (shell().gfrmPrincipale)
        Chiusura::RichiediChiusura(0);
}

}  // namespace Stampa
