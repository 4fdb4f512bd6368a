#include "documents/ServiziDocumenti.h"

namespace Documenti {

void installaLotti() {}

}  // namespace Documenti
