#pragma once
// Waiting, in a test, for something the event loop brings about (a reply on a socket, a window
// that closes), running the events meanwhile, objects deleted later included.
#include <functional>

namespace prova {

// True when `condizione` held before `ms` passed.
bool attendi(const std::function<bool()> &condizione, int ms);

}  // namespace prova
