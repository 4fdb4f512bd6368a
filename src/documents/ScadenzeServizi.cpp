/*
 * Registers the factory that creates the due-dates window for the invoice header.
 */
#include "documents/FattScadenze.h"
#include "documents/ServiziDocumenti.h"

#include <memory>

namespace Documenti {

void installaScadenze()
{
    Testata::fabbricaScadenze() = [] { return std::make_unique<frmFattScadenze>(); };
}

}  // namespace Documenti
