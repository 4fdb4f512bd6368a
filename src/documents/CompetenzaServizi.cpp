#include "documents/ServiziDocumenti.h"

namespace Documenti {

void installaCompetenza() {}

}  // namespace Documenti
