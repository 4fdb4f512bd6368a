#pragma once
// The output-choice window as the list-print dialog opens it: shown modal on the options of the
// coming print, which it edits in place (there is nothing to read back from the window).
#include <functional>

class OpzStampa;
class QWidget;

namespace Stampa {

// Shows the output-choice window modal on `opzioni`. False when it refused to open (a list print
// is running: the user was told, the options are untouched); true once the user closed it, with
// the options holding the choice. The caller has run opzioni.Inizializza before.
using FinestraScelta = std::function<bool(OpzStampa &opzioni, QWidget *padre)>;

// The window installed by installaScelta (tests may replace it); empty until then.
FinestraScelta &finestraScelta();

// Opens the installed window; false when none is installed.
bool SceltaStampa(OpzStampa &opzioni, QWidget *padre = nullptr);

}  // namespace Stampa
