#pragma once
// The windows of a detail line in one table: levels, serials, lots, reader files, e-invoice
// data, language note and accrual dates. Each row names the command that opens its window (a key
// of the detail's toolbar), the key that gives that command with Alt, the command's toolbar text,
// the window, how the clerk reaches it, and whether its factory is installed in servizi().
// The detail window builds its toolbar and its Alt keys from this table, and opens every one of
// these windows through the one path of FattDettInterno (apriFinestraRiga).
//
// A new window of a line: its interface and factory (Finestra….h/.cpp here), its window among the
// document add-ons, the detail's routine that fills its data and calls apriFinestraRiga, and one
// row below.
#include "detail/FinestraCompetenza.h"
#include "detail/FinestraFeAltroRiga.h"
#include "detail/FinestraLivelli.h"
#include "detail/FinestraMatricole.h"
#include "detail/FinestraNotaLingua.h"
#include "detail/FinestraSceltaLettura.h"
#include "detail/FinestraTracciabilita.h"

#include <Qt>
#include <array>

namespace Dettaglio {

enum class FinestraDiRiga { Livelli, SceltaLettura, Matricole, Lotti, FeAltro, NotaLingua, Competenza };

// How the clerk opens the window of a row.
enum class AperturaRiga {
    Comando,     // the command: its toolbar button or its Alt key
    ClicDestro,  // a right click on the command's button (the command itself does something else)
    Tasto,       // a key of the line (F11)
    Pulsante,    // a button beside a field of the line
};

struct FinestraRiga {
    const char *comando;      // the toolbar key; nullptr: no command
    int tastoAlt;             // Qt key that, with Alt, gives the command; 0: none
    const char *testo;        // the button's text (UTF-8); nullptr: no button
    FinestraDiRiga finestra;  // the window opened
    AperturaRiga apertura;
    bool (*disponibile)();    // its factory is installed
};

namespace finestreriga {
inline bool livelli() { return static_cast<bool>(fabbricaLivelli()); }
inline bool sceltaLettura() { return static_cast<bool>(fabbricaSceltaLettura()); }
inline bool matricole() { return static_cast<bool>(fabbricaMatricole()); }
inline bool lotti() { return static_cast<bool>(fabbricaTracciabilita()); }
inline bool feAltro() { return static_cast<bool>(fabbricaFeAltroRiga()); }
inline bool notaLingua() { return static_cast<bool>(fabbricaNotaLingua()); }
inline bool competenza() { return static_cast<bool>(fabbricaCompetenza()); }
}  // namespace finestreriga

// In the order of the toolbar, after the engine's buttons and the detail's own editing ones.
inline constexpr std::array<FinestraRiga, 9> kFinestreRiga{{
    {"Livelli", Qt::Key_L, "(L) Gestione livelli", FinestraDiRiga::Livelli, AperturaRiga::Comando, &finestreriga::livelli},
    {"LivelliCrea", Qt::Key_K, "(K) Gest. livelli con Creazione", FinestraDiRiga::Livelli, AperturaRiga::Comando,
     &finestreriga::livelli},
    {"LetturaDaFile", Qt::Key_B, "(B) Lettura da File Ascii", FinestraDiRiga::SceltaLettura, AperturaRiga::ClicDestro,
     &finestreriga::sceltaLettura},
    {"MatrGest", Qt::Key_J, "(J) Gestione matricole", FinestraDiRiga::Matricole, AperturaRiga::Comando,
     &finestreriga::matricole},
    {"LettMatr", Qt::Key_Q, "(Q) Lettura matricole da file", FinestraDiRiga::SceltaLettura, AperturaRiga::ClicDestro,
     &finestreriga::sceltaLettura},
    {"Tracc", Qt::Key_Z, "(Z) Gestione lotti", FinestraDiRiga::Lotti, AperturaRiga::Comando, &finestreriga::lotti},
    {"FeAltro", Qt::Key_U, "(U) Altri dati per fattura elettronica", FinestraDiRiga::FeAltro, AperturaRiga::Comando,
     &finestreriga::feAltro},
    {nullptr, 0, nullptr, FinestraDiRiga::NotaLingua, AperturaRiga::Tasto, &finestreriga::notaLingua},
    {nullptr, 0, nullptr, FinestraDiRiga::Competenza, AperturaRiga::Pulsante, &finestreriga::competenza},
}};

}  // namespace Dettaglio
