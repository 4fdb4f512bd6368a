#include "documents/ServiziDocumenti.h"

namespace Documenti {

void installaSpeseAutomatiche() {}

}  // namespace Documenti
