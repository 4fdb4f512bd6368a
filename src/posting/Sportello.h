#pragma once
// How the posting runs reach the clerk.
//
// A run (posting and un-posting of movements, restore of invoices and of their source documents,
// de-accounting, revaluation of delivery notes) asks questions, shows notices and the errors of
// what it rolled back, opens the posting-error window and keeps a progress display. It owns none
// of those windows: the window layer installs one Impiegato that shows them (the program's
// message box, the posting-error window, the progress display; src/postingui), and a test may
// install one that answers and records.
//
// With none installed nothing is shown and nothing recorded: every question answers as its last
// button ("&No", "Esci"), never as the first, so a run without a clerk gives up what it would
// have asked about.
//
// Messages travel as the calculations hand theirs to the windows (Comune::Messaggi::Messaggio):
// a notice, or an error already worded "Errore(n): description".
#include "common/Messaggi.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>

namespace Sportello {

using Comune::Messaggi::Messaggio;

// What the posting-error window shows of the movement whose line failed, as the run read it.
struct DatiErrAggMov {
    QString titolo;  // "Errore durante l'Aggiornamento" or "... il Disaggiornamento"
    QString errore;  // "Errore (n) description"
    // The movement's header.
    QString numReg, dataReg, causale, magazzinoProv, magazzinoDest, listino, moneta, cambio;
    // The line.
    QString articolo, qta, valUnitario, valTotale, qtaAggMag, valLire, valEuro;
};

// Where a progress display opens.
enum class SedeAvanzamento {
    Elaborazione,  // the program's own progress window, whatever was chosen before
    Scelta,        // the window chosen with ospitaAvanzamento (the progress window when none)
};

class Impiegato {
public:
    virtual ~Impiegato() = default;

    // A question: the text, one to three buttons (captions with "&" access keys, the first taking
    // Enter), the title (blank: the program's). Returns the 1-based button chosen; 0 for no
    // answer, which every caller takes as the negative or cancelling choice.
    virtual int chiedi(const QString &testo, const QStringList &pulsanti, const QString &titolo) = 0;
    // A notice, or the error box of a failure the run has rolled back, with the single "&Ok".
    virtual void mostra(const Messaggio &messaggio) = 0;
    // The system's warning box, for a failure outside the lines of a run.
    virtual void avvisaSistema(const Messaggio &messaggio) = 0;
    // The posting-error window, until the clerk closes it.
    virtual void mostraErrAggMov(const DatiErrAggMov &dati) = 0;

    // The progress display. `finestraAttiva`: the window the clerk is working in hosts the
    // displays opened in the chosen place from now on; false: the progress window does.
    virtual void ospitaAvanzamento(bool finestraAttiva) = 0;
    // Opens with `totale` items (0: not known yet), no item done.
    virtual void apriAvanzamento(SedeAvanzamento sede, int64_t totale, const QString &messaggio,
                                 const QString &titolo) = 0;
    // A new total and the items done, without closing.
    virtual void totaleAvanzamento(int64_t totale, int64_t fatti) = 0;
    // The items done; a blank message keeps the one shown.
    virtual void avanza(int64_t fatti, const QString &messaggio) = 0;
    virtual void messaggioAvanzamento(const QString &messaggio) = 0;
    // Closing when nothing is open does nothing.
    virtual void chiudiAvanzamento() = 0;
    // The busy pointer on or off while a run works (calls do not nest: the first "off" ends it).
    virtual void clessidra(bool attiva) = 0;
    // Between two blocks of a long write, inside its transaction: the program answers the window
    // manager and paints, nothing the clerk does meanwhile reaching it. Nothing without windows.
    virtual void respira() {}
};

// The clerk the runs talk to (not owned; nullptr removes it). Returns the previous one, nullptr
// when none was installed.
Impiegato *imposta(Impiegato *impiegato);
// The one installed, or the silent one.
Impiegato &attuale();

// A question to the installed clerk; without one, the last button.
int chiedi(const QString &testo, const QStringList &pulsanti, const QString &titolo = QString());
// A notice with "&Ok".
void avvisa(const QString &testo);
// A caught failure as its error box words it: pri + "Errore(n): description" + dop.
Messaggio errore(const std::exception &errore, const QString &pri = QString(), const QString &dop = QString());
// Its error box, with "&Ok".
void mostraErrore(const std::exception &errore, const QString &pri = QString(), const QString &dop = QString());
// The same text in the system's warning box.
void avvisaErroreSistema(const std::exception &errore);

// The busy pointer for as long as a run's step lasts, whatever way it ends.
class ClessidraAccesa {
public:
    ClessidraAccesa() { attuale().clessidra(true); }
    ~ClessidraAccesa() { attuale().clessidra(false); }
    ClessidraAccesa(const ClessidraAccesa &) = delete;
    ClessidraAccesa &operator=(const ClessidraAccesa &) = delete;
};

}  // namespace Sportello
