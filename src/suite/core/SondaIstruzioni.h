#pragma once
// A step run before each statement the database managers count (GestDb::IstruzioniEseguite), in
// every thread. It may throw ErroreDb in the statement's place, so a test can make any chosen
// statement fail as the engine would. The program sets none; empty removes it. Set it only while
// no statement runs.
#include <functional>

namespace SondaIstruzioni {

void imposta(std::function<void()> passo);

}  // namespace SondaIstruzioni
