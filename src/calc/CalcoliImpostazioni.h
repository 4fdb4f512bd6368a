#pragma once
// What the calculation routines take from the rest of the program.
//
// * Impostazioni: the company's currency and rounding settings, read once at start and held for
//   the whole run in the program's state (stato().calcoli).
// * The routines that read the company database or a setting that may change during the run take
//   the company connection and the menu as a Comune::DbDitta.
#include "common/Ambiente.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/StatoProgramma.h"

#include <QString>

namespace Calcoli {

// The empty-level marker: rows that do not depend on a level hold it in Livello1 and Livello2,
// discount rows in every key column they do not use.
inline const QString MarcatoreVuoto = QStringLiteral("~ç~");

// The company's currency and rounding settings: the program's state holds them
// (stato().calcoli); every routine reads them there.
using Impostazioni = ImpostazioniCalcoli;

// The settings as the company variables and program parameters of the menu say, with the
// decimals of lire, euro and the company currency from Monete (LeggiMoneta: a currency missing
// from the table counts as 2 decimals).
Impostazioni LeggiImpostazioni(const Comune::DbDitta &ditta);


}  // namespace Calcoli
