#pragma once
// What the benchmarks share: a new empty database of an engine (SQLite: a file in a temporary
// folder; PostgreSQL: a database created on the server FATTURE_TEST_PG names) and whether the
// PostgreSQL benchmarks run at all.
#include "suite/core/Motore.h"

#include "suite/core/GestDb.h"
#include "suite/core/MenuClientFinto.h"
#include "suite/ui/ZedOvoroServizio.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>


namespace bench {

// The connection text of a new empty database; `prefisso` names it.
QString nuovaSorgente(Motore motore, const QString &prefisso);
// Opens a new empty database of the engine in `db` and gives its key; throws when it does not open.
QString apri(GestDb &db, Motore motore, const QString &prefisso);
// A SELECT of `colonne` (which read the counter i) for i from 1 to `righe`, on either engine.
QString serie(Motore motore, int righe, const QString &colonne);
// The columns of `tabella` but those in `escluse` and the auto-numbered ones, as the generators
// write them.
QStringList colonne(GestDb &db, const QString &chiave, const QString &tabella, const QStringList &escluse);
// The demo company of `oggi` created in the open database, its company variables into `menu`.
void dittaDemo(GestDb &db, const QString &chiave, const QDate &oggi, MenuClientFinto &menu);
// The program's state on that company, as the start-up leaves it: engine, database, menu, working
// date, the names of the working tables and the decoding of codes through `zed`.
void statoSuDitta(Motore motore, GestDb &db, const QString &chiave, MenuClientFinto &menu, const QDate &oggi,
                  ZedOvoroDb &zed);
// The archive of a benchmark: the demo company of `oggi` on an engine, with what the benchmark
// adds to it, and the program's state pieces that go with it.
struct Archivio {
    GestDb db;
    QString chiave;
    MenuClientFinto menu;
    ZedOvoroDb zed;  // the decoding of codes, which the windows' loads use
};
// The archive named `nome` of the engine, made once per program (kept to its end): a new
// database with the demo company, then `prepara` adds the benchmark's data and the statistics
// are gathered, but for the tables `maiAnalizzate` (PostgreSQL: never analysed, autovacuum kept
// off them, as a company's tables are before its first autovacuum; with `autovacuum`, left to the
// server's autovacuum, which analyses them when it sees fit, as on a server as installed).
Archivio &archivioDemo(Motore motore, const QString &nome, const QDate &oggi, const std::function<void(Archivio &)> &prepara,
                       const QStringList &maiAnalizzate = {}, bool autovacuum = false);
// A copy of the demo invoice (anno, numRif)'s header as invoice `numero` of the same year.
void copiaTestata(Archivio &a, int anno, int numRif, int numero);
// The number of the first demo invoice of `anno`; throws when the year has none.
int primaFattura(Archivio &a, int anno);
// The program's state on the archive (statoSuDitta), every question answered "yes"; both undone
// when it goes.
struct StatoArchivio {
    StatoArchivio(Archivio &a, Motore motore, const QDate &oggi);
    ~StatoArchivio();
    StatoArchivio(const StatoArchivio &) = delete;
    StatoArchivio &operator=(const StatoArchivio &) = delete;
};

// A PostgreSQL test server is named.
bool conPostgreSQL();
// Drops every PostgreSQL database the run made (at its end: a run leaves the test server as it
// found it).
void rimuoviBasiDati();
// The engines a benchmark runs on, with the name its results carry: SQLite, and PostgreSQL when a
// test server is named.
std::vector<std::pair<Motore, const char *>> motori();

}  // namespace bench
