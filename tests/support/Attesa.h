#pragma once
// Waiting, in a test, for something the event loop brings about (a reply on a socket, a window
// that closes), running the events meanwhile, objects deleted later included.
#include <functional>

class QWidget;

namespace prova {

// True when `condizione` held before `ms` passed.
bool attendi(const std::function<bool()> &condizione, int ms);

// True when `w`'s window became the one the clerk types in before `ms` passed. A window tied to
// its opener counts as active for Qt while its opener still is, before its own activation
// arrives: this waits for the activation itself.
bool finestraAttiva(QWidget *w, int ms = 5000);

}  // namespace prova
