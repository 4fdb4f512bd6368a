/*
 * Sets the factory of the Competenza window to build a new FrmCompetenza per call.
 */
#include "detail/FinestraCompetenza.h"
#include "documents/FrmCompetenza.h"
#include "documents/ServiziDocumenti.h"

#include <memory>

namespace Documenti {

void installaCompetenza()
{
    Dettaglio::fabbricaCompetenza() = [] { return std::make_unique<FrmCompetenza>(); };
}

}  // namespace Documenti
