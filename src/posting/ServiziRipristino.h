#pragma once
// The reverse paths of an invoice, as the program offers them to the header window: the restore
// of the source documents when an invoice is deleted, and the undoing of its accounting posting.

namespace Ripristino {

// Installs all of them.
void installa();

// Each part installs its own factory.
void installaProvenienza();
void installaDeContab();

}  // namespace Ripristino
