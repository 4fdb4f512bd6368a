#pragma once
// The demo company on each engine, for tests that need its data in a database of their own: built
// once per test program and working date (a file on SQLite, a template database on PostgreSQL),
// then copied for each test.
#include "suite/core/Motore.h"

#include <QDate>
#include <QString>

namespace prova {

// A fresh copy of the demo company built for `oggi`: what GestDb::ApriDb takes.
QString copiaDittaDemo(Motore m, const QDate &oggi);

}  // namespace prova
