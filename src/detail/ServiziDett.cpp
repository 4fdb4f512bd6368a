/*
 * Hands the invoice header a factory that builds a new frmFattDett per call.
 */
#include "detail/ServiziDett.h"

#include "detail/FattDett.h"
#include "header/SottoFinestre.h"

#include <memory>

namespace Dettaglio {

void installa()
{
    Testata::fabbricaDettaglio() = [] { return std::make_unique<frmFattDett>(); };
}

}  // namespace Dettaglio
