#pragma once
// The utility object's transaction calls. They take the manager and the connection key and
// begin, commit or roll back one level of that connection's nesting transaction (GestDb): the
// first level is the real transaction, inner levels are savepoints. Isolation is READ COMMITTED
// on PostgreSQL and serialised writers on SQLite; no call lowers it. Failures are ErroreDb;
// TransAnnulla with nothing open does nothing.
#include "suite/core/GestDb.h"

#include <QString>

namespace Funzioni {

void TransInizio(GestDb &db, const QString &chiave);
void TransConferma(GestDb &db, const QString &chiave);
void TransAnnulla(GestDb &db, const QString &chiave);

}  // namespace Funzioni
