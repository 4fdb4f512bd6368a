#pragma once
// The list-print dialog and the print-progress window of the program, as every window with a grid
// hands them to its engine (Comlin::ofrmComlinSTampa, Comlin::ofrmStampaInCorso) so that the
// toolbar's "Stampa" prints its list. The print layer installs the maker at start; with none
// installed there are no such windows and the grids have no "Stampa".
#include <QWidget>
#include <functional>

class DialogoStampaLista;

namespace FinestreStampa {

struct Finestre {
    DialogoStampaLista *dialogo = nullptr;
    QWidget *inCorso = nullptr;  // the progress window
};

using Fabbrica = std::function<Finestre()>;
Fabbrica &fabbrica();

// The windows the installed maker gives (none when nothing is installed).
Finestre finestre();

}  // namespace FinestreStampa
