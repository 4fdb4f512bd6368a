/*
 * Registers how the detail window obtains the serials window and the article question, by filling
 * two factory slots.
 */
#include "detail/FinestraMatricole.h"
#include "documents/FattMatr.h"
#include "documents/MatrArt.h"
#include "documents/ServiziDocumenti.h"

#include <memory>

namespace Documenti {

void installaMatricole()
{
    Dettaglio::fabbricaMatricole() = [] { return std::make_unique<frmFattMatr>(); };
    Dettaglio::fabbricaDomandaArticolo() = ChiediArticoloMatricola;
}

}  // namespace Documenti
