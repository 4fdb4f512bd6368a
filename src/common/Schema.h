#pragma once
// Creation of the company database and of the common database from the schema sources in db/
// (resources ":/db/schema.sql" and ":/db/comune.sql"), on SQLite or on PostgreSQL.
//
// The sources are written once, with engine-neutral column types (TESTO, TESTO(n), FLAG, MEMO,
// INT16, INT32, INT64, DOPPIO, VALUTA, DATA, DATAORA, IDRIGA) that the loader expands for the
// connected engine: texts compare without regard to case (COLLATE NOCASE / citext), amounts are
// NUMERIC(19,4), dates keep the declared names DATE and TIMESTAMP. A line "-- @copia New FROM Old"
// creates New from Old's definition (columns, types, defaults, key and the indexes defined on
// Old above it), which is how the working copies are made. The head of db/schema.sql describes
// the format.
//
// Text sizes: a column typed TESTO(n), MEMO(n) or FLAG (size 1) gets a row in the table
// SchemaCampi (Tabella, Campo, Dimensione); dimensioneCampo reads it. A text without a size has
// no limit of its own (the catalogue of neither engine carries one: the types are TEXT/citext).
//
// Every failure throws ErroreDb (NumErr::ErroreMotore, 3146).
#include "suite/core/Motore.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace Schema {

// Creates every table and index of the company database in one transaction: all or nothing on
// both engines. On PostgreSQL it first makes sure the citext extension is there. A database
// that already holds any of the tables is refused before anything changes ("Il database contiene
// già le tabelle della ditta"). A statement that fails rolls everything back; the error names
// the statement's table and carries the engine's text. Not to be called inside an open
// transaction.
void crea(QSqlDatabase &db);

// The same inside the transaction the caller has open on `db`, which the caller confirms or
// rolls back (so that the tables and what fills them appear together).
void creaInTransazione(QSqlDatabase &db);

// The same from a source text in the format of db/schema.sql. A source that does not follow the
// format is refused, naming its line, before the database is touched.
void crea(QSqlDatabase &db, const QString &sorgente);

// Gives a company made before tables were added to the schema (marked "-- @aggiunta" in the
// source) the ones it lacks, with their indexes and sizes, and the columns and indexes added since
// to the tables it has, in one transaction. True when the database then holds every company table;
// false, with nothing changed, when it lacks a table of the schema it was made with (an empty
// database, or no whole company). Not to be called inside an open transaction; a failure throws
// and changes nothing.
bool completa(QSqlDatabase &db);

// Creates the tables of the common database (shared by every company). A common database that
// already holds all of them is left as it is; one that holds only some is refused.
void creaComune(QSqlDatabase &db);

// The company tables, in creation order, spelled as the source spells them (working copies and
// SchemaCampi included).
QStringList tabelle();

// The size of a text column as the schema gives it; 0 when it gives none (or the column is no
// text). Table and column names are matched without regard to case.
int dimensioneCampo(const QSqlDatabase &db, const QString &tabella, const QString &campo);

// The engine's type of a text column that compares without regard to case, as the company's
// texts do: for a scratch table whose texts are matched against a company column.
QString tipoTesto(Motore m);

}  // namespace Schema
