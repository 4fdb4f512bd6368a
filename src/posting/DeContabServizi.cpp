#include "posting/ServiziRipristino.h"

namespace Ripristino {

void installaDeContab() {}

}  // namespace Ripristino
