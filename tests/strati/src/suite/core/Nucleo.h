#pragma once
// A file of the planted tree of the layer test: the lowest layer reaching the one above it.
#include "suite/ui/Finestra.h"
