#pragma once
// A file of the planted tree of the layer test: the lowest layer reaching a window folder by a
// path relative to itself.
#include "../../detail/Riga.h"
