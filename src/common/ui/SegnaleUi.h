#pragma once
// The system player of the signal sound (Comune::Segnale): the program installs it as the
// riproduttore at start.
#include "common/IniSegnale.h"

namespace Comune {

// Plays the sound through aplay/paplay/pw-play when one is installed; the system beep (the
// window system's) for BeepSistema, and for a tone when there is no player; a file without a
// player stays silent.
void RiproduciConSistema(const Suono &s);

}  // namespace Comune
