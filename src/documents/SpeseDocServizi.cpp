#include "documents/ServiziDocumenti.h"

namespace Documenti {

void installaFinestraSpese() {}

}  // namespace Documenti
