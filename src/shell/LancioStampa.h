#pragma once
// The launch of the suite's print program.
//
// Invoices are printed by another program of the suite. LanciaStampaDoc writes the request row
// into DocDaElab (user, program identity, year, registration number, now, "S"), hands the print
// program its parameters as shared values of the menu and sends "SelezioneDaFile" to all programs
// through the menu, which starts the print program; meanwhile the menu asks this program the
// launch keys ("keyprgprim", "keyprgsec"), answered from gsKeyPrgPrim and gsKeyPrgSec.
// PostLancioStampaDoc then waits, up to INI "Base"/"TempoMaxCarStampa" seconds (at least 1), for
// the menu to report that the print program has started.
//
// Questions and waits always leave the user a way out: while the print program is still running
// the user may give up ("Annulla"); the wait for the start holds nothing up: the menu is asked
// again on a timer, against a monotonic clock, and the result comes to a callback.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <functional>

namespace LancioStampa {

// 0 = launched, -1 = not launched (the user was told why).
//  - chiavePrim, chiaveSec: the print program's launch keys (into gsKeyPrgPrim, gsKeyPrgSec);
//  - opzP, opzPResto: the program identity written in DocDaElab.Programma (joined);
//  - nomi, valori: the shared parameters for the print program (same length);
//  - accoda -1: write the DocDaElab row; anno, numReg: its year and registration number;
//  - parolaProgramma: the word of the running check ("TuttiSec");
//  - attendi 0: refuse when the print program is running; otherwise ask the user to close it.
int LanciaStampaDoc(const QString &chiavePrim, const QString &chiaveSec, const QString &opzP, const QString &opzPResto,
                    const QStringList &nomi, const QVariantList &valori, int accoda, int16_t anno, int32_t numReg,
                    const QString &parolaProgramma, int attendi);

// Starts the wait for the print program and returns at once; the menu is asked at once and then
// every PausaAttesaMs until it answers or the time is up. `esito` is called once, from the event
// loop, after the user has been told what went wrong: -1 the launch failed, 0 otherwise.
void PostLancioStampaDoc(const QString &chiavePrim, std::function<void(int esito)> esito);

// The pause between two questions to the menu while waiting (ms).
inline constexpr int PausaAttesaMs = 100;

}  // namespace LancioStampa
