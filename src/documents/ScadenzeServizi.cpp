#include "documents/ServiziDocumenti.h"

namespace Documenti {

void installaScadenze() {}

}  // namespace Documenti
