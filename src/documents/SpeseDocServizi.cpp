/*
 * Hands Testata a factory that builds a new, caller-owned frmSpeseDoc at each call.
 */
#include "documents/ServiziDocumenti.h"
#include "documents/SpeseDoc.h"
#include "header/SottoFinestre.h"

#include <memory>

namespace Documenti {

void installaFinestraSpese()
{
    Testata::fabbricaFinestraSpese() = [] { return std::make_unique<frmSpeseDoc>(); };
}

}  // namespace Documenti
