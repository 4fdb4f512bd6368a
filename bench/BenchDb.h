#pragma once
// What the benchmarks share: a new empty database of an engine (SQLite: a file in a temporary
// folder; PostgreSQL: a database created on the server FATTURE_TEST_PG names) and whether the
// PostgreSQL benchmarks run at all.
#include "suite/core/Motore.h"

#include <QString>

namespace bench {

// The connection text of a new empty database; `prefisso` names it.
QString nuovaSorgente(Motore motore, const QString &prefisso);
// A PostgreSQL test server is named.
bool conPostgreSQL();

}  // namespace bench
