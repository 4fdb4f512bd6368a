/*
 * One call runs both installers, so callers need no other.
 */
#include "posting/ServiziRipristino.h"

namespace Ripristino {

void installa()
{
    installaProvenienza();
    installaDeContab();
}

}  // namespace Ripristino
