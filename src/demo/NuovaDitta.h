#pragma once
// A new company: its tables (Schema) filled with the demo data in one transaction, on SQLite or on
// a PostgreSQL server checked first, and the folder the program and the menu start from (the
// company database or its connection, the common database "comune.db", the INI file "ditta.ini").
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace DittaDemo {

// What creaDitta found.
enum class Esito {
    Creata,      // tables and data created
    GiaPresente  // the database already held every company table: left as it was
};

// Creates the company tables (Schema) and fills them with the demo in ONE transaction: on any
// failure nothing is left. A database that already holds every company table is left untouched
// (GiaPresente), one that lacks only tables added to the schema since it was made gets them
// (GiaPresente); one holding only some of the others is refused. On PostgreSQL the server is checked
// first (version, the citext extension, the right to create tables) and citext is created when
// missing; every refusal is an ErroreDb (3146) whose text says what to do. Must not be called
// inside an open transaction.
Esito creaDitta(QSqlDatabase &db, const QDate &dataLavoro);

// What creaDitta needs to know of a PostgreSQL server before it changes anything.
struct InfoServer {
    int versione = 0;                  // server_version_num (150004 = 15.4)
    bool citextInstallata = false;     // the extension is in the database
    bool citextDisponibile = false;    // the server has its files (it can be created)
    bool puoCreareTabelle = false;     // CREATE on the current schema
    QString utente, database, schema;  // schema empty: none usable in the search path
};
// The reason the company cannot be created on that server, or empty when it can.
QString problemaServer(const InfoServer &info);
// The server's facts, read from an open PostgreSQL connection. Throws ErroreDb.
InfoServer leggiServer(QSqlDatabase &db);

// The message for a failed opening of a PostgreSQL database: what went wrong in words a user
// can act on (server not reached, login refused, database or user missing), from the engine's
// text. Never shows a password.
QString messaggioConnessione(const QString &testoMotore, const QString &connect);

// What creaInCartella did.
struct EsitoCartella {
    bool dittaCreata = false;  // false: the company was already there (file or server)
    QStringList righe;         // what it reports: where the company, the common database and the INI are
};

// Prepares the demo company of a folder, once: the common database "comune.db" (SQLite) and the
// INI file "ditta.ini" in the folder, and the company database either as the SQLite file
// "ditta.db" in the folder (`connect` empty) or in the PostgreSQL database the connect string
// names. Each SQLite file is built in a temporary file and renamed into place when complete; the
// PostgreSQL company is built by creaDitta. What is already there is left as it is, so a second
// folder on the same server's company only receives its INI file and common database. A connect
// string holding a password is refused (the password comes from the login prompt or the
// PostgreSQL password file), as is a folder whose company lives elsewhere. Throws ErroreDb or
// std::runtime_error with a message for the user (a login the server refused is the ErroreDb
// Comune::LoginRifiutato); on a refusal the folder is not changed.
EsitoCartella creaInCartella(const QString &cartella, const QString &connect, const QDate &dataLavoro);

// The text of the company's INI file: the sections and keys the program reads at start. The
// common database is "comune.db"; with a folder, the drives of "Base" and "Menu" name that folder
// (ending in "/"), otherwise they are empty and names are relative to the working folder.
// With a PostgreSQL connect string the section "Connessioni" names the company database:
// NomeDB (its dbname) and Connect (the string, never a password).
QString fileIni();
QString fileIni(const QString &cartella, const QString &connect = QString());

// One parameter of a libpq connect string ("host=db dbname='a b'"), unquoted, or the default
// when the string does not name it.
QString parametroConnessione(const QString &connect, const QString &chiave, const QString &predefinito = QString());

// The PostgreSQL connect string of the company in the INI file at `percorso` ("Connessioni",
// "Connect"), or empty when it names none (a SQLite company, or no file).
QString connectDaIni(const QString &percorso);

}  // namespace DittaDemo
