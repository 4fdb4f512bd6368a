#pragma once
// Opening a Qt Sql connection on either engine from the one text the program keeps for it:
// a SQLite file path, or a PostgreSQL connect string ("host=… port=… dbname=… user=… password=…").
#include "suite/core/Motore.h"

#include <QSqlDatabase>
#include <QString>

namespace Connessione {

// The engine a source names: a text with "key=value" pairs naming host or dbname, or one that
// begins "postgresql:", is PostgreSQL; anything else is a SQLite file path.
Motore motoreDi(const QString &sorgente);

// Opens a new connection under `nome` (replacing one of that name). SQLite gets the WAL journal,
// a busy timeout and foreign keys off (the engine never enforced them for this program);
// PostgreSQL gets READ COMMITTED and UTF-8. Throws ErroreDb (3146) with the engine's text when
// the database cannot be opened; a SQLite file that does not exist is refused unless `crea`.
QSqlDatabase apri(const QString &nome, const QString &sorgente, bool crea = false);

// The source with any password replaced by "***", for messages and logs.
QString senzaPassword(const QString &sorgente);

// Engine of an open connection.
Motore motoreDi(const QSqlDatabase &db);

}  // namespace Connessione
