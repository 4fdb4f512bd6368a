/*
 * Registers frmFEAltro with the factories of both its openers, header and line; every call builds
 * a new window, owned by its caller.
 */
#include "detail/FinestraFeAltroRiga.h"
#include "documents/FeAltro.h"
#include "documents/ServiziDocumenti.h"
#include "header/SottoFinestre.h"

#include <memory>

namespace Documenti {

void installaFeAltro()
{
    Testata::fabbricaFeAltro() = [] { return std::make_unique<frmFEAltro>(); };
    Dettaglio::fabbricaFeAltroRiga() = [] { return std::make_unique<frmFEAltro>(); };
}

}  // namespace Documenti
