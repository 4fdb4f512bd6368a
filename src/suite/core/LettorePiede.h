#pragma once
// The footer's rows read from a company database (see RighePiede.h). Reading is set-based, a
// fixed number of statements whatever the number of lines: the header with the stamp-duty table
// in one answer, the level rows, the VAT codes, the lines (in their own order), the expense rows.
// Each statement is prepared once on the connection and run with bound values. Table names come
// from the caller: only tables of the schema reach the statements' text ("Tabella non trovata"
// otherwise).
//
// Three readers, one per way of talking to the engine:
//  - LettorePiedeQt: through the Qt driver;
//  - LettorePiedePg: PostgreSQL through LettorePg, the run's statements sent together at the
//    header (one round trip instead of one each), each answer read when its step takes it and
//    the lines row by row as the server sends them;
//  - LettorePiedeSqlite: SQLite through LettoreSqlite, only the columns asked for.
// A direct reader takes the Qt path for a statement whenever its connection cannot be used
// directly at that moment (the reader turned off, or the driver still busy on it).
#include "suite/core/RighePiede.h"

#include <QString>
#include <memory>

class GestDb;

namespace Piede {

// The reader fit for the engine of the connection `chiave` of `db`.
std::unique_ptr<Lettore> lettoreDb(GestDb &db, const QString &chiave);

}  // namespace Piede
