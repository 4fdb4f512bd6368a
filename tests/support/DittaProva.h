#pragma once
// The demo company for tests that run a whole program against it: built once per process on
// SQLite, then copied into each test's own folder.
#include <QDate>
#include <QString>

namespace prova {

// The date the demo company is built for, and the working date of the tests that use it.
QDate dataDittaDemo();

// Fills `cartella` (created when missing) with a fresh copy of the demo company: the database
// "ditta.db" and its INI file "ditta.ini". Returns the database's path.
QString preparaDittaDemo(const QString &cartella);

}  // namespace prova
