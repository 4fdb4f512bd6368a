#pragma once
// An invoice's working copy left behind by an edit that never ended (the program stopped, the
// connection dropped before the detail window was closed). While it stays, its working rows
// count in place of the stored ones: its lot rows, for one, keep holding stock that nobody is
// invoicing. The header finds it when it takes the invoice's lock to prepare a new working copy
// (the lock is free, so no clerk is editing it) and replaces it with the stored rows; the parts
// of the program whose states followed those rows set them right in the same transaction.
#include <cstdint>
#include <functional>

namespace Testata {

// Called inside the preparation's transaction, before the leftover rows are emptied: reads what
// it needs of them (and takes its locks), and answers what to run once the fresh copy is in
// place, still inside the transaction (empty: nothing). Failures are thrown and roll the whole
// preparation back.
using RipresaAvanzo = std::function<std::function<void()>(int16_t anno, int32_t numRif)>;

// Empty until a part installs it.
RipresaAvanzo &ripresaAvanzo();

}  // namespace Testata
