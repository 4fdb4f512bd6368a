#include "documents/ServiziDocumenti.h"

namespace Documenti {

void installa()
{
    installaSpeseAutomatiche();
    installaFinestraSpese();
    installaScadenze();
    installaCompetenza();
    installaFeAltro();
    installaLotti();
    installaLivelli();
    installaMatricole();
    installaSceltaLettura();
}

}  // namespace Documenti
