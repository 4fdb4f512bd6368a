#include "print/ServiziStampa.h"

namespace Stampa {

void installaDialogo() {}

}  // namespace Stampa
