#include "print/ServiziStampa.h"

namespace Stampa {

void installaScelta() {}

}  // namespace Stampa
