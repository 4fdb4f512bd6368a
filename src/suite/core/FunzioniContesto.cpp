/*
 * Holds the program's one Contesto, built at the first contesto() call.
 */
#include "suite/core/FunzioniContesto.h"

namespace Funzioni {

Contesto &contesto()
{
    static Contesto c;
    return c;
}

}  // namespace Funzioni
