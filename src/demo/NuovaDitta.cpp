/*
 * Creates a demo company either in a database the caller has open or in a folder with its own
 * files. creaInCartella is the widest path: it settles the connect string, refuses conflicting
 * requests, has the company built on the server or in a new SQLite file, then adds the common
 * database and the INI file. Both routes pass through creaDitta, which tells complete, partial and
 * empty databases apart and hands only the empty one to riempi, where tables and rows share one
 * transaction. crea enters riempi directly and so needs tables that exist already. connectDaIni
 * reads back the string fileIni wrote, so a later run on the folder finds the same server.
 */
#include "demo/NuovaDitta.h"

#include "demo/DittaDemo.h"
#include "demo/Generatore.h"

#include "common/AperturaDb.h"
#include "common/Schema.h"
#include "suite/core/Connessione.h"
#include "suite/core/Errori.h"
#include "suite/core/FileIni.h"
#include "suite/core/GestDb.h"
#include "suite/core/Motore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace DittaDemo {

using interno::Generatore;
using interno::NomeDitta;

namespace {

// True when any of the tables the demo fills first already has a row.
bool haDati(QSqlDatabase &db)
{
    const Motore motore = Connessione::motoreDi(db);
    for (const QString &t : {u"Monete"_s, u"TabIva"_s, u"PianoConti"_s, u"Articoli"_s, u"FatTest"_s}) {
        QSqlQuery q(db);
        // COUNT(*) gives a row even for an empty table, so a missing row is an error like a failed
        // statement. A table that does not exist throws here and is not taken for an empty one.
        if (!q.exec(u"SELECT COUNT(*) FROM "_s + t) || !q.next())
            throw erroreDaSql(q.lastError(), motore, t);
        if (q.value(0).toLongLong() > 0)
            return true;
    }
    return false;
}

// Runs one statement; a failure is the engine's error.
QSqlQuery esegui(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw erroreDaSql(q.lastError(), Connessione::motoreDi(db), sql);
    return q;
}

// First column of the first row as text. No row and a NULL both come back as an empty string, so
// callers cannot tell them apart; a failed statement throws through esegui.
QString primo(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q = esegui(db, sql);
    return q.next() ? q.value(0).toString() : QString();
}

// The server's refusal of CREATE EXTENSION, in words that say who must do what.
ErroreDb erroreCitext(const QSqlError &e, const InfoServer &info)
{
    // For PostgreSQL the native code is the SQLSTATE, which does not change with the language of
    // the server's messages as the text does.
    const QString codice = e.nativeErrorCode();
    if (codice == u"42501"_s)
        return ErroreDb(NumErr::ErroreMotore,
                        u"L'estensione citext, che la ditta richiede, non è installata nel database %1 e l'utente %2 "
                        "non ha i diritti per installarla: un amministratore del server esegua \"CREATE EXTENSION "
                        "citext;\" nel database %1, poi si ripeta la creazione."_s.arg(info.database, info.utente));
    // Works on a copy with citextDisponibile cleared, so that problemaServer answers with its text
    // about the absent extension. That branch is the one reached because creaDitta has already
    // passed the version test and riempi tries the installation only when citextInstallata is
    // false.
    InfoServer senza = info;
    senza.citextDisponibile = false;
    if (codice == u"58P01"_s || codice == u"0A000"_s)
        return ErroreDb(NumErr::ErroreMotore, problemaServer(senza));
    return ErroreDb(NumErr::ErroreMotore,
                    u"Installazione dell'estensione citext non riuscita: "_s + e.databaseText().trimmed());
}

// How many of the company tables the database holds.
qsizetype tabelleDellaDitta(QSqlDatabase &db)
{
    const bool pg = Connessione::motoreDi(db) == Motore::PostgreSQL;
    // On PostgreSQL only the current schema counts, the one new tables would go to; company tables
    // in another schema are not seen.
    QSqlQuery q = esegui(db, pg ? u"SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema()"_s
                                : u"SELECT name FROM sqlite_master WHERE type = 'table'"_s);
    QSet<QString> presenti;
    while (q.next())
        presenti.insert(q.value(0).toString().toLower());
    // Names are compared in lower case because PostgreSQL folds unquoted names. Tables outside
    // Schema::tabelle() add nothing, so a database that holds only those gives 0 and creaDitta
    // goes on as with an empty one.
    qsizetype n = 0;
    for (const QString &t : Schema::tabelle())
        n += presenti.contains(t.toLower()) ? 1 : 0;
    return n;
}

// Fills the company inside one transaction; with the server's facts (`server`) the tables are
// created in it first, and on PostgreSQL citext when the database lacks it.
void riempi(QSqlDatabase &db, const QDate &dataLavoro, const InfoServer *server)
{
    // Comes before the transaction opens, so there is nothing to roll back. crea relies on this
    // test; creaDitta has already made its own.
    if (!dataLavoro.isValid())
        throw std::invalid_argument("data di lavoro non valida");
    const Motore motore = Connessione::motoreDi(db);
    if (!db.transaction())
        throw erroreDaSql(db.lastError(), motore, u"Inizio transazione"_s);
    // The prepared statements live until after the rollback: PostgreSQL refuses to release them
    // inside a transaction that a failed statement has spoilt.
    std::unique_ptr<Generatore> g;
    try {
        if (server) {
            // On SQLite creaDitta passes an InfoServer still at its defaults, with
            // citextInstallata false, so the flag alone would send CREATE EXTENSION to the wrong
            // engine.
            if (motore == Motore::PostgreSQL && !server->citextInstallata) {
                // Runs inside the transaction: if the tables or the data fail later, the rollback
                // removes the extension as well.
                QSqlQuery q(db);
                if (!q.exec(u"CREATE EXTENSION IF NOT EXISTS citext"_s))
                    throw erroreCitext(q.lastError(), *server);
            }
            Schema::creaInTransazione(db);
        }
        // For crea this is the guard against filling a company twice. The throw passes through the
        // catch below, which also closes the transaction.
        if (haDati(db))
            throw ErroreDb(NumErr::ChiaveDuplicata,
                           u"La ditta contiene già dei dati: la ditta dimostrativa si crea solo in una ditta vuota"_s);
        g = std::make_unique<Generatore>(db, dataLavoro);
        g->esegui();
        // Releases the generator's statements while the transaction is still healthy, so that none
        // of them is open at the commit.
        g.reset();
        if (!db.commit())
            throw erroreDaSql(db.lastError(), motore, u"Conferma transazione"_s);
    } catch (...) {
        // The rollback has to come before the reset. A failed commit lands here too, with g
        // already empty, and then the reset does nothing.
        db.rollback();
        g.reset();
        throw;
    }
}

// Turns server_version_num into the usual notation. Before version 10 the first two numbers name
// the release: 90603 gives 90603 / 10000 = 9 and 906 % 100 = 6, so "9.6". From 100000 on the first
// alone does: 150004 gives "15".
QString versioneLeggibile(int v)
{
    return v >= 100000 ? QString::number(v / 10000) : u"%1.%2"_s.arg(v / 10000).arg(v / 100 % 100);
}

}  // namespace

// With no server facts riempi skips both citext and the tables: the company must already have its
// tables, and a row in one of those haDati looks at makes it throw.
void crea(QSqlDatabase &db, const QDate &dataLavoro)
{
    riempi(db, dataLavoro, nullptr);
}

Esito creaDitta(QSqlDatabase &db, const QDate &dataLavoro)
{
    // Tested ahead of the database, so a bad date throws even when the company is already there
    // and the date would not be used.
    if (!dataLavoro.isValid())
        throw std::invalid_argument("data di lavoro non valida");
    const qsizetype presenti = tabelleDellaDitta(db);
    const qsizetype tutte = Schema::tabelle().size();
    // A complete company returns before the server is examined, so a user without the right to
    // create tables can still be told that it exists.
    if (presenti == tutte)
        return Esito::GiaPresente;
    // A company made before tables were added to the schema gets them, and is the company still.
    if (presenti > 0 && Schema::completa(db))
        return Esito::GiaPresente;
    // Some tables are there and Schema::completa has said no. Creating the rest could mix the demo
    // with somebody's data, so nothing is written.
    if (presenti > 0)
        throw ErroreDb(NumErr::ErroreMotore,
                       u"Il database contiene solo %1 delle %2 tabelle della ditta: non è una ditta completa né un "
                       "database vuoto, e si lascia com'è. Indicare un database vuoto o quello di una ditta."_s
                           .arg(presenti)
                           .arg(tutte));
    // Stays at its defaults on SQLite. Its address still goes to riempi, where a non-null pointer
    // is what asks for the tables to be created.
    InfoServer info;
    if (Connessione::motoreDi(db) == Motore::PostgreSQL) {
        // The server is judged with queries alone, before riempi opens its transaction, so a
        // refusal here has nothing to undo.
        info = leggiServer(db);
        const QString problema = problemaServer(info);
        if (!problema.isEmpty())
            throw ErroreDb(NumErr::ErroreMotore, problema);
    }
    riempi(db, dataLavoro, &info);
    return Esito::Creata;
}

InfoServer leggiServer(QSqlDatabase &db)
{
    InfoServer i;
    // An answer that is not a number becomes 0, which problemaServer refuses as too old a version.
    i.versione = primo(db, u"SHOW server_version_num"_s).toInt();
    // current_schema() is NULL when no schema in the search path can be used; COALESCE turns that
    // into the empty string that problemaServer tests for.
    QSqlQuery q = esegui(db, u"SELECT current_user, current_database(), COALESCE(current_schema(), ''), "
                             "EXISTS (SELECT 1 FROM pg_extension WHERE extname = 'citext')"_s);
    if (q.next()) {
        i.utente = q.value(0).toString();
        i.database = q.value(1).toString();
        i.schema = q.value(2).toString();
        i.citextInstallata = q.value(3).toBool();
    }
    // The catalogue of the extensions a server can install came with 9.1; an older one cannot.
    i.citextDisponibile = i.citextInstallata ||
                          (i.versione >= 90100 &&
                           primo(db, u"SELECT COUNT(*) FROM pg_available_extensions WHERE name = 'citext'"_s).toInt() > 0);
    // Without a schema the privilege is not asked for, since the function would get a NULL name.
    // The driver returns a boolean, whose text in a QVariant is "true".
    i.puoCreareTabelle = !i.schema.isEmpty() &&
                         primo(db, u"SELECT has_schema_privilege(current_schema(), 'CREATE')"_s) == u"true"_s;
    return i;
}

// The first reason found is the one returned, from the server as a whole down to the user's
// rights, so the user deals with one obstacle at a time. An InfoServer left at its defaults is
// refused for its version, so it must be filled by leggiServer first.
QString problemaServer(const InfoServer &info)
{
    // Row numbers given by the engine (identity columns) came with version 10.
    if (info.versione < 100000)
        return u"Il server PostgreSQL è della versione %1: la ditta richiede la versione 10 o successiva. "
               "Aggiornare il server o indicarne un altro."_s.arg(versioneLeggibile(info.versione));
    if (!info.citextInstallata && !info.citextDisponibile)
        return u"Il server PostgreSQL non ha l'estensione citext, che la ditta richiede: installare sul server i "
               "moduli aggiuntivi di PostgreSQL (il pacchetto postgresql-contrib), poi ripetere la creazione."_s;
    if (info.schema.isEmpty())
        return u"Nel database %1 l'utente %2 non ha uno schema in cui creare le tabelle (search_path): indicare "
               "un altro utente o chiedere all'amministratore del server uno schema."_s.arg(info.database, info.utente);
    // The empty schema has been dealt with above, so %2 is a real name in the command suggested.
    // The arguments go in with one call, which keeps a "%1" inside a name from being replaced in
    // turn.
    if (!info.puoCreareTabelle)
        return u"L'utente %1 non ha i diritti per creare tabelle nello schema %2 del database %3: un amministratore "
               "del server esegua \"GRANT CREATE ON SCHEMA %2 TO %1;\" oppure si indichi il proprietario del "
               "database."_s.arg(info.utente, info.schema, info.database);
    return QString();
}

QString parametroConnessione(const QString &connect, const QString &chiave, const QString &predefinito)
{
    // Group 2 is the inside of a quoted value, group 3 an unquoted one up to the next blank. In
    // "host=db dbname='a b'" the key dbname gives "a b" through group 2 and host gives "db"
    // through group 3. The key must follow a blank or the start, so it is not found at the end of
    // a longer word. It enters the pattern as it is, so it must hold no special characters.
    const QRegularExpression re(u"(?:^|\\s)%1\\s*=\\s*('((?:[^'\\\\]|\\\\.)*)'|(\\S*))"_s.arg(chiave),
                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(connect);
    if (!m.hasMatch())
        return predefinito;
    QString v = m.captured(2).isNull() ? m.captured(3) : m.captured(2);
    static const QRegularExpression fuga(u"\\\\(.)"_s);
    // Drops the backslash of each escape and keeps the character after it: it\'s becomes it's, and
    // a doubled backslash becomes one.
    v.replace(fuga, u"\\1"_s);
    // A parameter named with an empty value counts as not given.
    return v.isEmpty() ? predefinito : v;
}

QString fileIni() { return fileIni(QString()); }

QString fileIni(const QString &cartella, const QString &connect)
{
    QString drive = cartella;
    // File names are joined to the drive with no separator, as for OrdIniDBase below: "/dati/demo"
    // must become "/dati/demo/" to give "/dati/demo/comune.ini". An empty drive stays empty, since
    // a lone "/" would point at the root.
    if (!drive.isEmpty() && !drive.endsWith(u'/') && !drive.endsWith(u'\\'))
        drive += u'/';
    QStringList righe = {
        u"; Impostazioni della ditta dimostrativa "_s + NomeDitta,
        u""_s,
        u"[Base]"_s,
        u"DriveDB="_s + drive,
        u"DirImmagini=immagini"_s,
        u"TempoMaxCarStampa=10"_s,
        u""_s,
        u"[Menu]"_s,
        u"DriveDB="_s + drive,
        u"NomeDB=comune.db"_s,
        u""_s,
        u"[Configurazioni]"_s,
        u"FormatData=dd/mm/yyyy"_s,
        u"FatDettLarg=0"_s,
        u"FatDettAlt=0"_s,
        u""_s,
        u"[Config]"_s,
        u"LisSpostaCurs=N"_s,
        u"LisClickNoSel=N"_s,
        u""_s,
        u"[Parametri Generali]"_s,
        // The settings shared by every terminal of the firm live in the base INI file.
        u"OrdIniDBase="_s + drive + u"comune.ini"_s,
        u"BeepCome="_s,
        u""_s,
        u"[Risoluzione Video]"_s,
        // The windows are laid out for the screen they open on: no extra scaling unless the firm
        // sets a factor (0 would scale by the screen's size against 800 x 600).
        u"Generale=-1"_s,
        u""_s,
        u"[NomiParagLettFile]"_s,
        u"Fatture=LettArtDafile"_s,
        u""_s,
        u"[NomiParagLettFileMatr]"_s,
        u"Fatture=LettMatrDafile"_s,
    };
    const QString cs = connect.trimmed();
    if (!cs.isEmpty()) {
        // senzaPassword serves as the test: a string it changes held a password. creaInCartella
        // refuses such a string earlier with a text for the user; this covers direct callers.
        if (cs != Connessione::senzaPassword(cs))
            throw std::invalid_argument("la password non si scrive nel file INI");
        // Connect is the entry connectDaIni reads back, and creaInCartella compares it as text, so
        // the string is stored as given apart from the blanks at its ends.
        righe << u""_s << u"[Connessioni]"_s << u"NomeDB="_s + parametroConnessione(cs, u"dbname"_s)
              << u"Connect="_s + cs;
    }
    return righe.join(u"\r\n"_s) + u"\r\n"_s;
}

QString connectDaIni(const QString &percorso)
{
    if (!QFileInfo::exists(percorso))
        return QString();
    const QString cs = FileIni(percorso).leggi(u"Connessioni", u"Connect", QString()).trimmed();
    // A Connect entry for another engine counts as none, so creaInCartella treats such a folder
    // like one without a server.
    return !cs.isEmpty() && Connessione::motoreDi(cs) == Motore::PostgreSQL ? cs : QString();
}

namespace {

// The cases messaggioConnessione has a text for. Login matters beyond the text, because
// dittaSulServer gives it an error number of its own.
enum class Causa { Login, UtenteAssente, DatabaseAssente, AccessoNegato, ServerIrraggiungibile, Altra };

// Why libpq (or the server) refused the connection, from its text.
Causa causaDi(const QString &testo)
{
    // True when at least one of the phrases occurs, whatever the case of the letters. Where two
    // phrases must both occur, two calls are joined with &&.
    const auto contiene = [&testo](std::initializer_list<const char *> parole) {
        for (const char *p : parole)
            if (testo.contains(QLatin1StringView(p), Qt::CaseInsensitive))
                return true;
        return false;
    };
    // The order of the tests counts. A refusal by the server can itself begin with "connection to
    // server at ... failed:" and give the real reason after it, so the precise reasons are tried
    // first and the unreachable server last.
    if (contiene({"password authentication failed", "no password supplied", "authentication failed"}))
        return Causa::Login;
    // The name stands between the two phrases, as in role "anna" does not exist, so they are
    // looked for separately. The words "does not exist" alone would also fit a missing database.
    if (contiene({"role \""}) && contiene({"does not exist"}))
        return Causa::UtenteAssente;
    if (contiene({"database \""}) && contiene({"does not exist"}))
        return Causa::DatabaseAssente;
    if (contiene({"permission denied for database", "not permitted to log in", "no pg_hba.conf entry"}))
        return Causa::AccessoNegato;
    if (contiene({"could not translate host name", "could not connect", "connection refused", "timeout expired",
                  "no route to host", "name or service not known", "network is unreachable", "connection to server"}))
        return Causa::ServerIrraggiungibile;
    return Causa::Altra;
}

}  // namespace

QString messaggioConnessione(const QString &testoMotore, const QString &connect)
{
    const QString host = parametroConnessione(connect, u"host"_s, u"localhost"_s);
    const QString porta = parametroConnessione(connect, u"port"_s, u"5432"_s);
    const QString utente = parametroConnessione(connect, u"user"_s, qEnvironmentVariable("USER", u"(utente del sistema)"_s));
    // Without dbname libpq uses the user's name as the database: "host=db user=anna" is reported
    // as database anna, which is the one that was tried.
    const QString database = parametroConnessione(connect, u"dbname"_s, utente);
    QString cosa;
    switch (causaDi(testoMotore)) {
    case Causa::Login:
        cosa = u"Il server PostgreSQL %1 ha rifiutato l'accesso dell'utente %2: password errata o mancante. Scrivere la "
               "password nel file delle password di PostgreSQL (~/.pgpass, o quello indicato da PGPASSFILE) o "
               "inserirla quando il programma la chiede."_s.arg(host, utente);
        break;
    case Causa::UtenteAssente:
        cosa = u"Sul server PostgreSQL %1 non esiste l'utente %2: indicarne un altro nella stringa di connessione."_s
                   .arg(host, utente);
        break;
    case Causa::DatabaseAssente:
        cosa = u"Sul server PostgreSQL %1 non esiste il database %2: crearlo (ad esempio con \"createdb %2\") o "
               "indicarne un altro nella stringa di connessione."_s.arg(host, database);
        break;
    case Causa::AccessoNegato:
        cosa = u"Il server PostgreSQL %1 non consente all'utente %2 di collegarsi al database %3: chiedere "
               "all'amministratore del server l'accesso."_s.arg(host, utente, database);
        break;
    case Causa::ServerIrraggiungibile:
        cosa = u"Impossibile raggiungere il server PostgreSQL %1 sulla porta %2: controllare host e porta nella stringa "
               "di connessione e che il server sia avviato e accetti connessioni."_s.arg(host, porta);
        break;
    case Causa::Altra:
        cosa = u"Impossibile aprire il database PostgreSQL %1."_s.arg(Connessione::senzaPassword(connect.trimmed()));
        break;
    }
    // The engine's own words follow in every case, so the cause can be checked when the phrases
    // matched misleadingly. They too go through senzaPassword before they are shown.
    return cosa + u"\n(Dettaglio: "_s + Connessione::senzaPassword(testoMotore.trimmed()) + u")"_s;
}

namespace {

// Builds a SQLite database at `destinazione` through a temporary file beside it.
void creaFileSqlite(const QString &destinazione, const std::function<void(QSqlDatabase &)> &riempi)
{
    // Being in the same folder, the file can be renamed without a copy across file systems. The
    // process number keeps two programs at work on one folder apart.
    const QString provvisorio = destinazione + u".tmp-"_s + QString::number(QCoreApplication::applicationPid());
    auto pulisci = [&provvisorio] {
        for (const QString &coda : {QString(), u"-wal"_s, u"-shm"_s, u"-journal"_s})
            QFile::remove(provvisorio + coda);
    };
    // Remains of an interrupted run with the same process number would otherwise be opened as the
    // new database, tables included.
    pulisci();
    const QString nome = u"DittaDemo.file"_s;
    try {
        {
            // The inner block ends the life of db and q before removeDatabase, which needs a
            // connection that no object still uses.
            QSqlDatabase db = Connessione::apri(nome, provvisorio, true);
            riempi(db);
            // Leave a single self-contained file: fold the write-ahead log back in.
            QSqlQuery q(db);
            q.exec(u"PRAGMA journal_mode=DELETE"_s);
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(nome);
        // QFile::rename does not overwrite: if the destination has appeared in the meantime the
        // call fails, and the file already there is kept.
        if (!QFile::rename(provvisorio, destinazione))
            throw std::runtime_error(u"impossibile rinominare %1 in %2"_s.arg(provvisorio, destinazione).toStdString());
    } catch (...) {
        // The connection is still registered when the filling failed, but already gone when the
        // rename did, hence the test.
        if (QSqlDatabase::contains(nome))
            QSqlDatabase::removeDatabase(nome);
        pulisci();
        throw;
    }
}

// The INI file in Windows-1252 with CR LF line ends, written whole or not at all.
void scriviIni(const QString &percorso, const QString &testo)
{
    // Until commit the text goes to a temporary file; a throw before it discards that file and
    // leaves any earlier INI as it was.
    QSaveFile f(percorso);
    if (!f.open(QIODevice::WriteOnly) || f.write(Cp1252::inByte(testo)) < 0 || !f.commit())
        throw std::runtime_error(u"impossibile scrivere %1: %2"_s.arg(percorso, f.errorString()).toStdString());
}

// The company on the server: created, or found already there. Throws with a message for the user.
bool dittaSulServer(const QString &connect, const QDate &dataLavoro)
{
    const QString nome = u"DittaDemo.server"_s;
    bool creata = false;
    try {
        // Declared inside the outer try so that it is destroyed before removeDatabase, on success
        // as on failure.
        QSqlDatabase db;
        try {
            db = Connessione::apri(nome, connect);
        } catch (const ErroreDb &e) {
            // Only the opening is translated here; errors from creaDitta already carry their own
            // text. A refused login gets its own number so that a caller can tell it from the
            // others, which keep theirs.
            throw ErroreDb(causaDi(e.testo()) == Causa::Login ? Comune::LoginRifiutato : e.numero(),
                           messaggioConnessione(e.testo(), connect));
        }
        creata = creaDitta(db, dataLavoro) == Esito::Creata;
        db.close();
    } catch (...) {
        if (QSqlDatabase::contains(nome))
            QSqlDatabase::removeDatabase(nome);
        throw;
    }
    QSqlDatabase::removeDatabase(nome);
    return creata;
}

}  // namespace

EsitoCartella creaInCartella(const QString &percorso, const QString &connect, const QDate &dataLavoro)
{
    // Made absolute at once, so the drives written to the INI file do not depend on the folder the
    // program is later started from.
    const QDir cartella(QFileInfo(percorso).absoluteFilePath());
    const QString ditta = cartella.filePath(u"ditta.db"_s);
    const QString comune = cartella.filePath(u"comune.db"_s);
    const QString ini = cartella.filePath(u"ditta.ini"_s);
    const QString nellIni = connectDaIni(ini);
    // A string given by the caller wins; a blank one falls back to the INI file, so repeating the
    // command without it stays with the server's company and does not start a SQLite one.
    const QString cs = connect.trimmed().isEmpty() ? nellIni : connect.trimmed();
    const auto rifiuta = [](const QString &testo) { throw std::runtime_error(testo.toStdString()); };
    // The refusals come before the first write, on the server or on disk.
    if (!cs.isEmpty()) {
        if (Connessione::motoreDi(cs) != Motore::PostgreSQL)
            rifiuta(u"\"%1\" non è una stringa di connessione PostgreSQL: si scrive ad esempio \"host=server "
                    "port=5432 dbname=fatture user=mario\"."_s.arg(cs));
        if (cs != Connessione::senzaPassword(cs))
            rifiuta(u"La stringa di connessione contiene la password, che non si scrive né sulla riga di comando né "
                    "nei file della ditta: toglierla e scriverla nel file delle password di PostgreSQL (~/.pgpass, o "
                    "quello indicato da PGPASSFILE) o inserirla quando il programma la chiede."_s);
        if (QFileInfo::exists(ditta))
            rifiuta(u"La cartella %1 contiene già una ditta su file (ditta.db): per la ditta sul server PostgreSQL "
                    "indicare un'altra cartella."_s.arg(QDir::toNativeSeparators(cartella.path())));
        // The strings are compared as text: the same parameters in another order count as another
        // company.
        if (!nellIni.isEmpty() && nellIni != cs)
            rifiuta(u"La cartella %1 è già collegata alla ditta del database \"%2\": per un'altra ditta indicare "
                    "un'altra cartella."_s.arg(QDir::toNativeSeparators(cartella.path()), nellIni));
    }
    // The server first: a refused connection leaves the folder as it was.
    EsitoCartella esito;
    if (!cs.isEmpty())
        esito.dittaCreata = dittaSulServer(cs, dataLavoro);
    if (!cartella.exists() && !QDir().mkpath(cartella.path()))
        rifiuta(u"Impossibile creare la cartella %1"_s.arg(QDir::toNativeSeparators(cartella.path())));
    if (cs.isEmpty() && !QFileInfo::exists(ditta)) {
        // The file is new, so creaDitta finds no tables and creates them. Its result is not
        // needed, and a failure arrives as an exception, after which the temporary file is
        // removed.
        creaFileSqlite(ditta, [&dataLavoro](QSqlDatabase &db) { creaDitta(db, dataLavoro); });
        esito.dittaCreata = true;
    }
    if (!QFileInfo::exists(comune))
        creaFileSqlite(comune, [](QSqlDatabase &db) { Schema::creaComune(db); });
    // An existing INI file is kept with whatever the firm has changed in it; it is not brought up
    // to date with the text of fileIni.
    if (!QFileInfo::exists(ini))
        scriviIni(ini, fileIni(cartella.path(), cs));

    const QString dove = QDir::toNativeSeparators(cartella.path());
    const QString database = cs.isEmpty() ? QDir::toNativeSeparators(ditta)
                                          : u"%1 sul server PostgreSQL %2"_s.arg(parametroConnessione(cs, u"dbname"_s),
                                                                                parametroConnessione(cs, u"host"_s, u"localhost"_s));
    esito.righe << (esito.dittaCreata ? u"Ditta dimostrativa creata in "_s : u"Ditta dimostrativa già presente in "_s) + dove;
    if (!cs.isEmpty() && !esito.dittaCreata)
        esito.righe << u"  il database del server conteneva già la ditta: è stato lasciato com'era"_s;
    esito.righe << u"  database della ditta: "_s + database << u"  database comune:      "_s + QDir::toNativeSeparators(comune)
                << u"  file INI:             "_s + QDir::toNativeSeparators(ini);
    return esito;
}

}  // namespace DittaDemo
