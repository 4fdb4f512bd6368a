#pragma once
// The rule every statement on a table that grows with the firm's history follows (movements,
// lines, serials, lots, levels, articles, price lists, invoices): it reads through its key
// whatever the planner's statistics say. SQLite plans from sqlite_stat1 however old it is (a
// company analysed while young claims a handful of rows; an index analysed while its column was
// empty looks useless), and PostgreSQL plans a table never analysed from its size alone. So the
// statement's own form leaves no wrong choice:
//  - the join order is fixed where it matters: `a CROSS JOIN b` (SQLite keeps the written order
//    of a CROSS JOIN; PostgreSQL reads it as an inner join, with the same result);
//  - a column whose index must not drive the plan is written through NonGuida: unary `+` on
//    SQLite, which keeps the value and the column's collation but takes the column off every
//    index. It also drops the column's affinity: compare it only with a value bound in the
//    column's own type (as GestDb binds a QVariant), never with a number written as text;
//  - on PostgreSQL a statement that could join this document's rows to every other document's
//    by a nested loop without an index runs with the planner setting that forbids it, local to
//    its transaction, or after an ANALYZE of the scratch table it just filled.
// A scan is kept only where the result is most of the table. The plan test of the database
// layer reads the plan of every statement the clerk's paths run under such statistics, so a new
// statement that leaves its key fails there.
#include "suite/core/Motore.h"

#include <QString>

namespace Piani {

// The column as an operand that no index of it may drive: `+col` on SQLite, the column
// itself on PostgreSQL (whose unary plus exists for numbers only, and whose planner is held by
// other means).
inline QString NonGuida(::Motore motore, const QString &colonna)
{
    return motore == ::Motore::SQLite ? QStringLiteral("+") + colonna : colonna;
}

// The table (with its alias, if any) read through the index named, on SQLite, whose planner
// scans a table its statistics call small, or whose index was analysed while the column was
// empty, rather than look a value up, whatever the statement's form: alone, as the inner table
// of a CROSS JOIN, in a correlated subquery. Only where no form holds, and only in SQLite's text:
// PostgreSQL's planner is held by the statement's form, the table stands as it is.
inline QString PerIndice(::Motore motore, const QString &tabella, const QString &indice)
{
    return motore == ::Motore::SQLite ? tabella + QStringLiteral(" INDEXED BY ") + indice : tabella;
}

// The index SQLite makes for the primary key a table declares in its CREATE TABLE, as every
// table of the schema does (with no other unique constraint before it).
inline QString IndiceChiave(const QString &tabella) { return QStringLiteral("sqlite_autoindex_") + tabella + QStringLiteral("_1"); }

}  // namespace Piani
