/*
 * Installs the factory for the levels window: a Matrice request yields a new frmGestLivelli, other
 * types a new frmFattDeLiv, each owned by whoever receives the unique_ptr.
 */
#include "detail/FinestraLivelli.h"
#include "documents/FattDeLiv.h"
#include "documents/GestLivelli.h"
#include "documents/ServiziDocumenti.h"

#include <memory>

namespace Documenti {

void installaLivelli()
{
    Dettaglio::fabbricaLivelli() = [](Dettaglio::TipoFinestraLivelli tipo) -> std::unique_ptr<Dettaglio::FinestraLivelli> {
        if (tipo == Dettaglio::TipoFinestraLivelli::Matrice)
            return std::make_unique<frmGestLivelli>();
        return std::make_unique<frmFattDeLiv>();
    };
}

}  // namespace Documenti
