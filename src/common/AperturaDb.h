#pragma once
// Opening the company database.
//
// The company database is a SQLite file or a PostgreSQL database named by a connect string
// ("host=… port=… dbname=…"). Start-up finds the INI file, lets the user choose the base INI
// file from the list the INI file keeps, optionally reads the section "Connessioni" (NomeDB,
// DriveDB, Connect; "Base"/DirDB), shows the parameters for confirmation when "VisParam" asks,
// and opens the connection through ApriDbLogin.
//
// PostgreSQL login: a source that names a PostgreSQL server is opened with the login the menu
// holds ("SqlLogin"/"SqlPwd"); when none is known, reading "ChiediPwdSql" makes the menu ask the
// user. A refused login offers "&Riprovare" (the menu asks again) or "&Annulla". A connect
// string shown to the user never shows its password.
//
// A damaged SQLite file (its integrity check fails) is offered for repair; when the repair
// succeeds the opening runs again.
#include "suite/core/Esito.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class GestDb;

namespace Comune {

// Name tests of the suite: a "ODBC;…" text, a ".dsn" file or a name without a dot is an ODBC
// source; a name with a dot that does not begin "ODBC;" is a file.
bool NomeDbOdbc(const QString &nome);
bool NomeDbFile(const QString &nome);
// Whether the source (name or connect string) names a PostgreSQL server, whose login applies.
bool SorgenteConLogin(const QString &nome, const QString &connect);

// A login refused by the server that the user chose not to try again.
constexpr int LoginRifiutato = 3059;

// Opens one connection in the manager with the right credentials: the key, or the failure with
// its number: LoginRifiutato (and the server's refusal) when the user gave up the login,
// 3146 and the reason after any other failure, which it has already shown.
Esito<QString> ApriDbLogin(GestDb &db, const QString &nome, const QString &password, const QString &connect);

// The integrity check of a SQLite file, with what can be repaired in place (indexes rebuilt, the
// file rewritten): 0 when the file is sound afterwards.
int RiparaDb(const QString &percorso);

// The arguments of ApriDatabase after the INI file name, the manager and the key.
struct OpzioniApertura {
    QString sezione;                    // connection section; empty: "Connessioni"
    bool giaImpostati = true;           // name and connect string already set (the section is not read)
    bool completaPercorso = true;       // a file name is completed with drive and folder
    bool apri = true;                   // open the connection
    bool chiudiSplash = false;          // close the connection splash afterwards
    int logo = 0, titolo = 0;
    QString testoTitolo, versione, dataVersione;
    QString cartella1, cartella2;       // first and second folder where to look for the INI file
    QString fileSetup;                  // setup INI file naming the main INI file ("Setup"/"IniPrincipale")
};

// The key of the open connection (empty when `opz.apri` asked for none), or nothing when the
// database was not opened: every failure has been shown to the user or the login given up;
// after a failure of the settings or the file the program's connections are also released.
std::optional<QString> ApriDatabase(const QString &nomeIni, GestDb &db, const OpzioniApertura &opz = OpzioniApertura());

// How a connection is opened (GestDb::ApriDb by default); tests replace it to play a server.
std::function<Esito<QString>(GestDb &, const QString &nome, const QString &connect)> &apertura();

}  // namespace Comune
