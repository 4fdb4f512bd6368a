#pragma once
// The count of the statements the database managers and their readers run (GestDb::
// IstruzioniEseguite), and a step run before each of them, in every thread. The step may throw
// ErroreDb in the statement's place, so a test can make any chosen statement fail as the engine
// would. The program sets none; empty removes it. Set it only while no statement runs.
#include <QtGlobal>

#include <functional>

namespace SondaIstruzioni {

void imposta(std::function<void()> passo);

// One more statement run: counted, then the step (which may throw).
void conta();
// How many statements conta has counted in this process.
qint64 eseguite();

}  // namespace SondaIstruzioni
