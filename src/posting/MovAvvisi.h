#pragma once
// Notices of the posting's own failures that must not wait on the clerk inside a transaction.
#include <QString>
#include <exception>

namespace Movimenti {

// The error box "Errore(n): description" (with `pri` before and `dop` after) shown at once when
// no transaction is open on the company connection, otherwise as soon as the last one is over:
// a box on screen inside a posting would hold its locks (on SQLite every other writer) for as
// long as the clerk leaves it there.
void avvisaErroreFuoriTransazione(const std::exception &errore, const QString &pri = QString(),
                                  const QString &dop = QString());

}  // namespace Movimenti
