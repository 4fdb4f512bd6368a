#pragma once
// A file of the planted tree of the layer test: the layer above, which includes nothing below.
class Finestra {};
