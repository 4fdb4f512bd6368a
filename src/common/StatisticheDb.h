#pragma once
// The planner's statistics of a company kept near the truth, checked when the company opens.
//
// SQLite plans from sqlite_stat1 however old it is: a company analysed while young claims a
// handful of rows in tables that now hold hundreds of thousands, and an index analysed while its
// first column was empty claims that one value fills it; either makes a plan pass over a whole
// table where its key would find a few rows (src/suite/core/Piani.h). The program never analyses
// on its own, so statistics it finds were written by an ANALYZE run by hand or by another tool:
// where they are off by more than ten times, the tables concerned are analysed again, on a
// bounded sample. A company without statistics is left so.
//
// The check reads little whatever the archive's size: each table's rows are counted only up to
// a bound (ten times the rows claimed for a small claim, a tenth of them for a large one), and an
// index that claims a single value reads its first column's least and greatest value through the
// index. PostgreSQL keeps its own statistics (autovacuum): there a table of the company never
// analysed that holds rows is analysed.
#include <QString>
#include <QStringList>

class GestDb;

namespace Comune::Statistiche {

// How far the rows claimed may be from the rows held before a table is analysed again.
constexpr qint64 Scarto = 10;
// The rows an ANALYZE reads of each index (SQLite's analysis_limit): enough for the planner.
constexpr int RigheAnalisi = 1000;

// The tables of the open company whose statistics are off (see above).
QStringList TabelleDaAnalizzare(GestDb &db, const QString &chiave);

// Analyses those tables again. Never throws: a database busy with another program, or a
// statement that fails, leaves the statistics as they were (checked again at the next opening).
// Returns the tables analysed.
QStringList Verifica(GestDb &db, const QString &chiave);

}  // namespace Comune::Statistiche
