#pragma once
// What the list-print windows ask of the other parts of the print layer, each installed by the
// part that provides it (the output-choice window, the e-mail of printed PDFs). With one of them not installed the windows do without it, as each hook says.
#include <functional>

class OpzStampa;
class QWidget;

namespace Stampa {

// Shows the output-choice window on the options of a print, modally over `padre`, when it agrees
// to be shown; every choice is written into `opzioni`. Not installed: the options stay as they are.
using SceltaUscita = std::function<void(OpzStampa &opzioni, QWidget *padre)>;
SceltaUscita &sceltaUscita();

// Asks the e-mail login of a printed PDF and prepares its e-mail in `opzioni`; true to send it.
// Not installed: false (nothing is sent).
using RichiestaEmail = std::function<bool(OpzStampa &opzioni)>;
RichiestaEmail &richiestaEmail();

// A print window has gone: the program shell closes the program when no invoice header is left
// (nothing to check when the program's main window is not there).
void finestraChiusa();

}  // namespace Stampa
