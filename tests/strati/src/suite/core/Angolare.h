#pragma once
// A file of the planted tree of the layer test: the lowest layer reaching a window folder through
// the include path, in angle brackets.
#include <detail/Riga.h>
