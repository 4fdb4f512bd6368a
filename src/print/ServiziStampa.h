#pragma once
// List printing as the program offers it to its windows: the list-print dialog and progress
// window every grid's "Stampa" opens, the output choice, preview and printer windows, and the
// e-mail of printed PDFs.

namespace Stampa {

// Installs all of it.
void installa();

// Each part installs its own factory or hook.
void installaDialogo();
void installaScelta();
void installaEmail();

}  // namespace Stampa
