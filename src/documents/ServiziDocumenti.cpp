/*
 * Gathers the installers of the document parts in one call, to be made before their windows are
 * opened.
 */
#include "documents/ServiziDocumenti.h"

namespace Documenti {

void installa()
{
    installaSpeseAutomatiche();
    installaFinestraSpese();
    installaScadenze();
    installaCompetenza();
    installaNotaLingua();
    installaFeAltro();
    installaLotti();
    installaLivelli();
    installaMatricole();
    installaSceltaLettura();
}

}  // namespace Documenti
