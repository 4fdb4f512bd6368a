/*
 * Sets up list printing by running its three installers together.
 */
#include "print/ServiziStampa.h"

namespace Stampa {

void installa()
{
    installaDialogo();
    installaScelta();
    installaEmail();
}

}  // namespace Stampa
