/*
 * Holds the run's one library object, built on first call.
 */
#include "suite/core/AmbienteLib.h"

AmbienteLib &ambienteLib()
{
    static AmbienteLib a;
    return a;
}
