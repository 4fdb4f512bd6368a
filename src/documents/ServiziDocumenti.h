#pragma once
// The parts of an invoice that live beside its lines, as the program offers them to the header
// and detail windows: the automatic expense rows, the expenses and due-dates windows, the accrual
// window of a line, the e-invoice extra data, the lots an invoice moved.

namespace Documenti {

// Installs all of them (the factories the header and the detail window open them through).
void installa();

// Each part installs its own factory.
void installaSpeseAutomatiche();
void installaFinestraSpese();
void installaScadenze();
void installaCompetenza();
// The language-notes picker of a line.
void installaNotaLingua();
// The e-invoice extra data window, for the header and for a line.
void installaFeAltro();
// The lots an invoice's deletion checks and re-evaluates, and the traceability window of a line.
void installaLotti();
// The level windows of a line.
void installaLivelli();
// The serials window of a line and the article question of a read serial.
void installaMatricole();
// The chooser of a reader-file profile.
void installaSceltaLettura();

}  // namespace Documenti
