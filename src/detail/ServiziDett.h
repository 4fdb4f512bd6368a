#pragma once
// The detail lines window as the program offers it to the invoice header.

namespace Dettaglio {

// Installs the factory of the detail lines window: the header's "Dettaglio" command opens it.
void installa();

}  // namespace Dettaglio
