#pragma once
// What the calculation routines take from the rest of the program.
//
// * Impostazioni: the company's currency and rounding settings, read once at start (by the
//   program's start-up, with the rest of the company settings) and held for the whole run in the
//   program's state (stato().calcoli).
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


}  // namespace Calcoli
