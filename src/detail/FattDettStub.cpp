#include "detail/FattDett.h"

#include "detail/FattDettInterno.h"
#include "suite/core/GestRec.h"

#include <QKeyEvent>
#include <QStackedWidget>
#include <QTabBar>

using namespace Qt::Literals::StringLiterals;
using namespace FattDettInterno;

// Minimal bodies of the window's routines that are not written yet: each keeps the window usable
// (commands go to the engine, the hooks let every operation go on, the rest does nothing). A
// routine written in its own file leaves this one.

void frmFattDett::CercaPrezzo() {}

