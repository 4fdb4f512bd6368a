#pragma once
// A file of the planted tree of the layer test: a window folder, above the two suite layers.
class Riga {};
