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
//  - a read ends with an ORDER BY on its key's columns (past those it compares with a value, and
//    on the keys of the tables it joins): the order only the indexes give makes every pass over
//    a table cost a sort on top, so SQLite keeps to the indexes even where sqlite_stat1 claims
//    two rows (then it would pass over a table rather than look a key up, the whole key
//    included). A sum reads such an ordered subquery; a write beside its key a check of other
//    columns names its row by the rowid such a read finds (GestRec's checked write);
//  - a table that SQLite would still read whole because its statistics call it tiny (a full scan
//    then costs less than any search: a LEFT JOIN's right table, or a table read alone by part
//    of its key) is named through PerIndice or PerChiave, which give SQLite the index to read it
//    by (INDEXED BY); only where no form above holds;
//  - on PostgreSQL a statement that could join this document's rows to every other document's
//    by a nested loop without an index runs with the planner setting that forbids it, local to
//    its transaction, or after an ANALYZE of the scratch table it just filled.
// A scan is kept only where the result is most of the table. The plan test of the database
// layer (tests/db/PianiTest.cpp) reads the plan of every statement the clerk's paths run under
// such statistics, so a new statement that leaves its key fails there; the scans kept on purpose
// are listed there, each with its reason. Statistics off by more than ten times are taken again
// when a company opens (common/StatisticheDb.h), which narrows the harm but is no licence: the
// statement's form holds on any statistics.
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

// The table (with its alias when one is given) as a FROM item read through the index `indice`,
// for SQLite, whose planner scans a table its statistics call small, or whose index was analysed
// while the column was empty, rather than look a value up, whatever the statement's form: alone,
// as the inner table of a join, in a correlated subquery. Only where no form above holds, and only
// in SQLite's text: `tabella AS alias INDEXED BY indice` (the table's own name as the alias when
// none is given, so whoever reads the statement's tables finds no stray alias); `tabella alias` on
// PostgreSQL, whose planner is held by the statement's form. SQLite refuses the statement when the
// index is missing, so name only an index of the schema.
inline QString PerIndice(::Motore motore, const QString &tabella, const QString &indice, const QString &alias = {})
{
    if (motore != ::Motore::SQLite)
        return alias.isEmpty() ? tabella : tabella + QLatin1Char(' ') + alias;
    return tabella + QStringLiteral(" AS ") + (alias.isEmpty() ? tabella : alias) + QStringLiteral(" INDEXED BY ") + indice;
}

// The index SQLite makes for the primary key a table declares in its CREATE TABLE, as every
// table of the schema does (with no other unique constraint before it). The table's name may be
// written in double quotes.
inline QString IndiceChiave(QString tabella)
{
    tabella.remove(QLatin1Char('"'));
    return QStringLiteral("sqlite_autoindex_") + tabella + QStringLiteral("_1");
}

// PerIndice through the table's primary key.
inline QString PerChiave(::Motore motore, const QString &tabella, const QString &alias = {})
{
    return PerIndice(motore, tabella, IndiceChiave(tabella), alias);
}

}  // namespace Piani
