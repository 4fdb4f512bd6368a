#pragma once
// The windows of a detail line in one table: levels, serials, lots, reader files, e-invoice
// data, language note and accrual dates. Each row names the command that opens its window (a key
// of the detail's toolbar), the key that gives that command with Alt, the command's toolbar text,
// the window, how the clerk reaches it, whether its factory is installed in servizi(), and the
// detail's routine that runs the command.
// The detail window builds its toolbar and its Alt keys from this table, runs each command through
// its row (ButtonComando), and opens every one of these windows through the one path of
// FattDettInterno (apriFinestraRiga).
//
// A new window of a line: its interface and factory (Finestra….h/.cpp here), its window among the
// document add-ons, the detail's routines that fill its data, call apriFinestraRiga and take its
// results back (a FattDett….cpp of its own, declared in FattDett.h beside its window's slot), and
// one row below.
#include "detail/FattDett.h"
#include "suite/core/FunzioniTesto.h"

#include <QString>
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
    // The detail's routine that runs the command (see frmFattDett::ComandoLivelli); nullptr: no
    // command.
    bool (frmFattDett::*esegui)(QString &psKey);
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
    {"Livelli", Qt::Key_L, "(L) Gestione livelli", FinestraDiRiga::Livelli, AperturaRiga::Comando, &finestreriga::livelli,
     &frmFattDett::ComandoLivelli},
    {"LivelliCrea", Qt::Key_K, "(K) Gest. livelli con Creazione", FinestraDiRiga::Livelli, AperturaRiga::Comando,
     &finestreriga::livelli, &frmFattDett::ComandoLivelli},
    {"LetturaDaFile", Qt::Key_B, "(B) Lettura da File Ascii", FinestraDiRiga::SceltaLettura, AperturaRiga::ClicDestro,
     &finestreriga::sceltaLettura, &frmFattDett::ComandoLettura},
    {"MatrGest", Qt::Key_J, "(J) Gestione matricole", FinestraDiRiga::Matricole, AperturaRiga::Comando,
     &finestreriga::matricole, &frmFattDett::ComandoMatricole},
    {"LettMatr", Qt::Key_Q, "(Q) Lettura matricole da file", FinestraDiRiga::SceltaLettura, AperturaRiga::ClicDestro,
     &finestreriga::sceltaLettura, &frmFattDett::ComandoLettura},
    {"Tracc", Qt::Key_Z, "(Z) Gestione lotti", FinestraDiRiga::Lotti, AperturaRiga::Comando, &finestreriga::lotti,
     &frmFattDett::ComandoTracc},
    {"FeAltro", Qt::Key_U, "(U) Altri dati per fattura elettronica", FinestraDiRiga::FeAltro, AperturaRiga::Comando,
     &finestreriga::feAltro, &frmFattDett::ComandoFeAltro},
    {nullptr, 0, nullptr, FinestraDiRiga::NotaLingua, AperturaRiga::Tasto, &finestreriga::notaLingua, nullptr},
    {nullptr, 0, nullptr, FinestraDiRiga::Competenza, AperturaRiga::Pulsante, &finestreriga::competenza, nullptr},
}};

// The row of the command `psKey` (a toolbar key, compared as the detail compares its keys: blanks
// around it and the case aside); nullptr when no line window has that command.
inline const FinestraRiga *finestraDelComando(const QString &psKey)
{
    const QString chiave = psKey.trimmed();
    for (const FinestraRiga &r : kFinestreRiga)
        if (r.comando && Funzioni::UgualeTesto(chiave, QString::fromUtf8(r.comando)))
            return &r;
    return nullptr;
}

}  // namespace Dettaglio
