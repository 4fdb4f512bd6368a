#include "print/ServiziStampa.h"

namespace Stampa {

void installaEmail() {}

}  // namespace Stampa
