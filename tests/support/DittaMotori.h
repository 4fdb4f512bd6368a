#pragma once
// The demo company on each engine, for tests that need its data in a database of their own: built
// once per test program and working date (a file on SQLite, a template database on PostgreSQL),
// then copied for each test.
#include "suite/core/Esito.h"
#include "suite/core/Motore.h"
#include "support/DbProva.h"

#include <QDate>
#include <QString>

class GestDb;
class MenuClientFinto;

namespace prova {

// A fresh copy of the demo company built for `oggi`: what GestDb::ApriDb takes. It is removed
// when its `durata` ends.
QString copiaDittaDemo(Motore m, const QDate &oggi, Durata durata = Durata::Prova);

// Opens a fresh copy of the demo company on `db` as the program's company: the engine, the
// connection, the menu (holding the company's variables) and the working date `oggi` go into the
// program's state. The connection's key, or why it could not be opened (nothing set then but the
// engine). `sorgente`, when given, receives what the copy is opened from (for a second connection).
Esito<QString> apriDittaDemo(GestDb &db, MenuClientFinto &menu, Motore m, const QDate &oggi,
                              QString *sorgente = nullptr);

}  // namespace prova
