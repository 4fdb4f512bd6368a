#include "posting/ServiziRipristino.h"

namespace Ripristino {

void installaProvenienza() {}

}  // namespace Ripristino
