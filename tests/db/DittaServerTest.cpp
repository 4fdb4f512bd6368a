// The demo company created in one go: tables and data in one transaction on both engines, a
// database that already holds the company left as it is, a partial one refused; on a PostgreSQL
// server the checks that come before any change (version, citext, the right to create tables),
// the messages of a failed connection, and a folder bound to the server's company through its INI
// file.
#include "common/Schema.h"
#include "demo/NuovaDitta.h"
#include "suite/core/Connessione.h"
#include "suite/core/Errori.h"
#include "suite/core/FileIni.h"
#include "support/DbProva.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <functional>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

// Passed to every creation here, so the date given does not depend on the day the tests run.
const QDate Oggi(2025, 6, 30);

qint64 conta(QSqlDatabase &db, const QString &sql) { return prova::primoValore(db, sql).toLongLong(); }

// How many of the company's tables the database holds, read from the catalogue.
qint64 tabelleDitta(QSqlDatabase &db)
{
    // The two engines keep their catalogue in different places. On PostgreSQL the query looks at
    // the public schema alone, and information_schema.tables lists views too, while the SQLite
    // query takes real tables only.
    const bool pg = Connessione::motoreDi(db) == Motore::PostgreSQL;
    QSqlQuery q(db);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // qint64 cannot do.
    EXPECT_TRUE(q.exec(pg ? u"SELECT table_name FROM information_schema.tables WHERE table_schema = 'public'"_s
                          : u"SELECT name FROM sqlite_master WHERE type = 'table'"_s));
    // Both sides are compared in lower case, because PostgreSQL folds unquoted names (FatTest
    // becomes fattest) while SQLite keeps them as written.
    QStringList presenti;
    while (q.next())
        presenti << q.value(0).toString().toLower();
    qint64 n = 0;
    // Goes through the schema's names and not the catalogue's rows, so a table foreign to the
    // company never counts. The result runs from 0 to the size of Schema::tabelle().
    for (const QString &t : Schema::tabelle())
        n += presenti.contains(t.toLower()) ? 1 : 0;
    return n;
}

// A message of a failure, whatever its type.
template <class F>
QString messaggioDi(F &&f)
{
    // ErroreDb comes first so that its text is read through testo(); other standard exceptions
    // give what(). Anything else thrown passes through and fails the test.
    try {
        f();
    } catch (const ErroreDb &e) {
        return e.testo();
    } catch (const std::exception &e) {
        return QString::fromStdString(e.what());
    }
    // Returned when nothing was thrown. It contains none of the pieces the tests look for, so a
    // refusal that did not happen fails their check and shows this text.
    return u"(nessun errore)"_s;
}

class CreaDittaTest : public prova::SuMotori {};

TEST_P(CreaDittaTest, TabelleEDatiInsiemePoiLasciataComEra)
{
    QSqlDatabase db = apriDb();
    EXPECT_EQ(DittaDemo::creaDitta(db, Oggi), DittaDemo::Esito::Creata);
    EXPECT_EQ(tabelleDitta(db), Schema::tabelle().size());
    // Must be above zero for the rest to prove anything: on an empty table MIN gives NULL and the
    // deletion below would remove no row.
    const qint64 fatture = conta(db, u"SELECT COUNT(*) FROM FatTest"_s);
    EXPECT_GT(fatture, 0);

    // A second run finds the company and changes nothing, even after a clerk's change.
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(u"DELETE FROM FatTest WHERE NumRif = (SELECT MIN(NumRif) FROM FatTest)"_s));
    EXPECT_EQ(DittaDemo::creaDitta(db, Oggi), DittaDemo::Esito::GiaPresente);
    // With 40 invoices at first, the deletion leaves 39 and 39 must remain. A second run that
    // wrote the data again would show another count.
    EXPECT_EQ(conta(db, u"SELECT COUNT(*) FROM FatTest"_s), fatture - 1);
}

TEST_P(CreaDittaTest, UnaDittaIncompletaSiRifiutaSenzaToccarla)
{
    QSqlDatabase db = apriDb();
    QSqlQuery q(db);
    // One table with a name from the schema makes the company partial; its single column need not
    // match the real layout.
    ASSERT_TRUE(q.exec(u"CREATE TABLE Monete (Moneta TEXT)"_s));
    const QString testo = messaggioDi([&] { DittaDemo::creaDitta(db, Oggi); });
    EXPECT_TRUE(testo.contains(u"solo 1 delle"_s)) << testo.toStdString();
    // Still exactly one: nothing was added beside the table, and the table itself was not dropped.
    EXPECT_EQ(tabelleDitta(db), 1);
}

TEST_P(CreaDittaTest, UnaTabellaCheNonSiCreaNonLasciaLeAltre)
{
    // A late table's name taken by an object of another kind: its creation fails after dozens
    // of tables were made, and the one transaction takes them all back.
    QSqlDatabase db = apriDb();
    QSqlQuery q(db);
    // The object must block the table's name without being counted by tabelleDitta. A view does so
    // on SQLite, but on PostgreSQL information_schema.tables would list it and spoil the final
    // zero, so a sequence is used there: it shares the tables' namespace and is not listed.
    ASSERT_TRUE(q.exec(motore() == Motore::SQLite ? u"CREATE VIEW ordvenliv AS SELECT 1 AS x"_s
                                                  : u"CREATE SEQUENCE ordvenliv"_s));
    const QString testo = messaggioDi([&] { DittaDemo::creaDitta(db, Oggi); });
    // The comparison is case-sensitive: the message must give the name in the schema's spelling,
    // not as the object above was written.
    EXPECT_TRUE(testo.contains(u"OrdVenLiv"_s)) << testo.toStdString();
    EXPECT_EQ(tabelleDitta(db), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, CreaDittaTest, prova::motori(), prova::nomeMotore);

// ---- What the server must offer, before anything changes.

struct CasoServer {
    // A label with spaces, which GoogleTest does not accept in a test name; the name shown comes
    // from prova::nomeCaso, given at the instantiation.
    const char *nome;
    DittaDemo::InfoServer info;
    const char16_t *atteso;  // a piece of the message; empty: no problem
};

// The version has the form of PostgreSQL's server_version_num: 150004 is 15.4, while before
// version 10 each part has two digits, so 90624 is 9.6.24. Mind the order of the three flags:
// citext installed, citext available, right to create tables. The user and database are fixed
// because the expected messages name them.
DittaDemo::InfoServer server(int versione, bool installata, bool disponibile, bool diritti, const QString &schema = u"public"_s)
{
    DittaDemo::InfoServer i;
    i.versione = versione;
    i.citextInstallata = installata;
    i.citextDisponibile = disponibile;
    i.puoCreareTabelle = diritti;
    i.utente = u"mario"_s;
    i.database = u"fatture"_s;
    i.schema = schema;
    return i;
}

class ProblemaServer : public ::testing::TestWithParam<CasoServer> {};

TEST_P(ProblemaServer, DiceCosaFare)
{
    // The facts arrive in a plain structure, so these cases run without any PostgreSQL server.
    const QString testo = DittaDemo::problemaServer(GetParam().info);
    const QString atteso = QString::fromUtf16(GetParam().atteso);
    // The empty case needs its own branch: every text contains the empty string, so contains()
    // would pass even when a problem was reported.
    if (atteso.isEmpty())
        EXPECT_TRUE(testo.isEmpty()) << testo.toStdString();
    else
        EXPECT_TRUE(testo.contains(atteso)) << testo.toStdString();
}

// Some cases fix which problem is told first. Version 9.6 also lacks citext, yet the message must
// speak of the version. Without a schema there is nothing to name in a GRANT, so the missing right
// must lead to search_path instead.
INSTANTIATE_TEST_SUITE_P(
    Server, ProblemaServer,
    ::testing::Values(
        CasoServer{"adatto con citext da creare", server(150004, false, true, true), u""},
        CasoServer{"adatto con citext gia installata", server(100023, true, true, true), u""},
        CasoServer{"versione vecchia senza citext", server(90624, false, false, true),
                   u"della versione 9.6: la ditta richiede la versione 10"},
        CasoServer{"senza i moduli aggiuntivi", server(130010, false, false, true), u"pacchetto postgresql-contrib"},
        CasoServer{"senza diritti sullo schema", server(150004, true, true, false),
                   u"\"GRANT CREATE ON SCHEMA public TO mario;\""},
        CasoServer{"senza schema nel percorso", server(150004, true, true, false, QString()), u"search_path"}),
    prova::nomeCaso);

// ---- A failed connection in words a user can act on.

struct CasoConnessione {
    const char *nome;
    const char16_t *testoMotore;
    const char16_t *atteso;
};

class MessaggioConnessione : public ::testing::TestWithParam<CasoConnessione> {};

TEST_P(MessaggioConnessione, SpiegaEnonMostraLaPassword)
{
    // Port 5433 is not PostgreSQL's default, so finding it in the message shows it was taken from
    // this string. The password is here so that the check for its absence has something to find.
    const QString connect = u"host=db.ditta.it port=5433 dbname=fatture user=mario password=segreta"_s;
    const QString testo = DittaDemo::messaggioConnessione(QString::fromUtf16(GetParam().testoMotore), connect);
    EXPECT_TRUE(testo.contains(QString::fromUtf16(GetParam().atteso))) << testo.toStdString();
    EXPECT_FALSE(testo.contains(u"segreta"_s)) << testo.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Connessione, MessaggioConnessione,
    ::testing::Values(
        CasoConnessione{"host sconosciuto",
                        u"could not translate host name \"db.ditta.it\" to address: Name or service not known",
                        u"Impossibile raggiungere il server PostgreSQL db.ditta.it sulla porta 5433"},
        CasoConnessione{"porta chiusa",
                        u"connection to server at \"10.0.0.5\", port 5433 failed: Connection refused",
                        u"Impossibile raggiungere il server PostgreSQL db.ditta.it sulla porta 5433"},
        CasoConnessione{"password rifiutata",
                        u"FATAL:  password authentication failed for user \"mario\" password=segreta",
                        u"ha rifiutato l'accesso dell'utente mario: password errata o mancante"},
        CasoConnessione{"password mancante", u"fe_sendauth: no password supplied", u"~/.pgpass"},
        CasoConnessione{"database assente", u"FATAL:  database \"fatture\" does not exist",
                        u"non esiste il database fatture"},
        CasoConnessione{"utente assente", u"FATAL:  role \"mario\" does not exist", u"non esiste l'utente mario"}),
    prova::nomeCaso);

// ---- On the test cluster.

// The test cluster's connect string, or empty when there is none.
QString basePg() { return qEnvironmentVariable("FATTURE_TEST_PG"); }

// The test cluster's connect string with another database or user.
QString conParametro(QString connect, const QString &chiave, const QString &valore)
{
    // Takes out the old pair before the new one is appended: "host=a dbname=x user=u" with dbname
    // and y becomes "host=a user=u dbname=y". The word boundary keeps the key from matching the
    // end of a longer one. A value ends at the first space, so the base string must not hold
    // quoted values with spaces.
    connect.replace(QRegularExpression(u"\\s*\\b%1\\s*=\\s*\\S+"_s.arg(chiave)), QString());
    return connect.trimmed() + u' ' + chiave + u'=' + valore;
}

// A statement run as the cluster's administrator (in its own database, or the one named).
void comeAmministratore(const QString &sql, const QString &connect = basePg())
{
    const QString nome = prova::nuovoNomeConnessione();
    {
        // The connection and its query live in this inner block so that both are gone before
        // removeDatabase, which Qt wants called with no connection object or query still in use.
        QSqlDatabase admin = Connessione::apri(nome, connect);
        QSqlQuery q(admin);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    QSqlDatabase::removeDatabase(nome);
}

// A new empty database, made from the given template: its connect string.
QString nuovoDatabase(const QString &modello)
{
    static int n = 0;
    // The process id keeps apart test programs running at once on the same cluster, the counter
    // the databases of one process: ditta_server_4711_1, then ditta_server_4711_2.
    const QString nome = u"ditta_server_%1_%2"_s.arg(QCoreApplication::applicationPid()).arg(++n);
    comeAmministratore(u"CREATE DATABASE %1 TEMPLATE %2"_s.arg(nome, modello));
    const QString connect = conParametro(basePg(), u"dbname"_s, nome);
    prova::rimuoviAllaFine(connect);
    return connect;
}

class SulServer : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so the tests of this fixture and of those
    // derived from it can take a server for granted.
    void SetUp() override
    {
        if (basePg().isEmpty())
            GTEST_SKIP() << "nessun server PostgreSQL di prova";
    }
    void TearDown() override
    {
        // Runs after the test body, when its local database and query objects have already been
        // destroyed, so the connections can be removed.
        for (const QString &n : std::as_const(m_connessioni))
            QSqlDatabase::removeDatabase(n);
    }
    QSqlDatabase apri(const QString &connect)
    {
        // The name is recorded before opening, so TearDown also removes a connection whose opening
        // threw.
        m_connessioni << prova::nuovoNomeConnessione();
        return Connessione::apri(m_connessioni.last(), connect);
    }
    QStringList m_connessioni;
};

TEST_F(SulServer, CitextMancanteSiCreaConLaDitta)
{
    // template0 has no extension at all.
    QSqlDatabase db = apri(nuovoDatabase(u"template0"_s));
    // Fatal on purpose: if citext were already there, finding it after the creation would prove
    // nothing.
    ASSERT_EQ(conta(db, u"SELECT COUNT(*) FROM pg_extension WHERE extname = 'citext'"_s), 0);
    EXPECT_EQ(DittaDemo::creaDitta(db, Oggi), DittaDemo::Esito::Creata);
    EXPECT_EQ(conta(db, u"SELECT COUNT(*) FROM pg_extension WHERE extname = 'citext'"_s), 1);
    EXPECT_GT(conta(db, u"SELECT COUNT(*) FROM FatTest"_s), 0);
}

TEST_F(SulServer, UnUtenteSenzaDirittiSuTabelleNonCambiaNulla)
{
    const QString connect = nuovoDatabase(u"template0"_s);
    const QString utente = u"senza_diritti_%1"_s.arg(QCoreApplication::applicationPid());
    // Roles belong to the whole cluster, not to one database, so a role left by an earlier run
    // with the same process id would make CREATE ROLE fail.
    comeAmministratore(u"DROP ROLE IF EXISTS %1"_s.arg(utente));
    comeAmministratore(u"CREATE ROLE %1 LOGIN"_s.arg(utente));
    // Run in the new database, since rights on a schema belong to the database that holds it.
    // Before PostgreSQL 15 everyone may create in public by default, and the new role would have
    // the very right this test needs it to lack.
    comeAmministratore(u"REVOKE CREATE ON SCHEMA public FROM PUBLIC"_s, connect);
    QSqlDatabase db = apri(conParametro(connect, u"user"_s, utente));
    const QString testo = messaggioDi([&] { DittaDemo::creaDitta(db, Oggi); });
    EXPECT_TRUE(testo.contains(u"L'utente %1 non ha i diritti per creare tabelle"_s.arg(utente))) << testo.toStdString();
    // Counted as the administrator: information_schema.tables shows a user only the tables he has
    // some right on, so a zero seen by the restricted role would not prove that none exist.
    QSqlDatabase admin = apri(connect);
    EXPECT_EQ(tabelleDitta(admin), 0);
    EXPECT_EQ(conta(admin, u"SELECT COUNT(*) FROM pg_extension WHERE extname = 'citext'"_s), 0);
}

// ---- A folder bound to the server's company.

class CartellaSulServer : public SulServer {
protected:
    QTemporaryDir dir;
    // Only composes a path: the folder does not exist until something creates it.
    QString cartella(const char *nome) const { return QDir(dir.path()).filePath(QString::fromLatin1(nome)); }
};

TEST_F(CartellaSulServer, LaSecondaCartellaSiCollegaAllaStessaDitta)
{
    const QString connect = nuovoDatabase(u"template1"_s);
    const DittaDemo::EsitoCartella prima = DittaDemo::creaInCartella(cartella("a"), connect, Oggi);
    EXPECT_TRUE(prima.dittaCreata);
    // The company lives on the server, so no company file may appear in the folder, while
    // comune.db is still a local file.
    EXPECT_FALSE(QFileInfo::exists(QDir(cartella("a")).filePath(u"ditta.db"_s)));
    EXPECT_TRUE(QFileInfo::exists(QDir(cartella("a")).filePath(u"comune.db"_s)));
    const FileIni ini(QDir(cartella("a")).filePath(u"ditta.ini"_s));
    // The string must come back from the INI file exactly as given, equals signs and spaces
    // included.
    EXPECT_EQ(ini.leggi(u"Connessioni", u"Connect", QString()), connect);
    EXPECT_EQ(ini.leggi(u"Connessioni", u"NomeDB", QString()), DittaDemo::parametroConnessione(connect, u"dbname"_s));
    EXPECT_EQ(DittaDemo::connectDaIni(ini.percorso()), connect);

    QSqlDatabase db = apri(connect);
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(u"DELETE FROM FatTest WHERE NumRif = (SELECT MIN(NumRif) FROM FatTest)"_s));
    // Counted after the deletion, so the last check asks for the same number: binding the second
    // folder must not bring back the deleted invoice.
    const qint64 fatture = conta(db, u"SELECT COUNT(*) FROM FatTest"_s);

    const DittaDemo::EsitoCartella seconda = DittaDemo::creaInCartella(cartella("b"), connect, Oggi);
    EXPECT_FALSE(seconda.dittaCreata);
    EXPECT_TRUE(seconda.righe.join(u'\n').contains(u"lasciato com'era"_s)) << seconda.righe.join(u'\n').toStdString();
    EXPECT_EQ(DittaDemo::connectDaIni(QDir(cartella("b")).filePath(u"ditta.ini"_s)), connect);
    EXPECT_EQ(conta(db, u"SELECT COUNT(*) FROM FatTest"_s), fatture);
}

// The preparation is a function so that the server's string is read and the files are written when
// the test runs, not when the cases are listed. Without a server the fixture skips first and
// nothing is prepared.
struct CasoRifiuto {
    const char *nome;
    // Prepares the folder (may leave it missing) and gives the connect string to use.
    std::function<QString(const QString &cartella)> prepara;
    const char16_t *atteso;
};

// The parameter comes through WithParamInterface because SulServer already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class CartellaRifiutata : public SulServer, public ::testing::WithParamInterface<CasoRifiuto> {};

// Every listed entry of the folder with its size: what a refusal must leave as it was.
QStringList contenuto(const QString &cartella)
{
    // Entries look like "ditta.db:15". QDir sorts by name by default, so two lists of an unchanged
    // folder compare equal, and a missing folder gives an empty list.
    QStringList voci;
    for (const QFileInfo &f : QDir(cartella).entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
        voci << f.fileName() + u':' + QString::number(f.size());
    return voci;
}

TEST_P(CartellaRifiutata, UnMessaggioChiaroELaCartellaComEra)
{
    QTemporaryDir dir;
    const QString cartella = QDir(dir.path()).filePath(u"ditta"_s);
    const QString connect = GetParam().prepara(cartella);
    // Taken after the preparation and before the call. Cases that write no file leave the folder
    // missing, and there the refusal must not create it; the list of files alone could not tell a
    // missing folder from an empty one.
    const bool esisteva = QFileInfo::exists(cartella);
    const QStringList prima = contenuto(cartella);
    const QString testo = messaggioDi([&] { DittaDemo::creaInCartella(cartella, connect, Oggi); });
    EXPECT_TRUE(testo.contains(QString::fromUtf16(GetParam().atteso))) << testo.toStdString();
    EXPECT_FALSE(testo.contains(u"segreta"_s)) << testo.toStdString();
    EXPECT_EQ(QFileInfo::exists(cartella), esisteva);
    EXPECT_EQ(contenuto(cartella), prima);
}

QString scriviFile(const QString &cartella, const QString &nome, const QByteArray &testo)
{
    QDir().mkpath(cartella);
    // The file closes when f goes out of scope, so its full size is on disk before contenuto reads
    // it. Without the Text flag the bytes are written as given, line endings included.
    QFile f(QDir(cartella).filePath(nome));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(testo);
    return f.fileName();
}

// Names under .invalid are reserved and never resolve, so the wrong host fails on any network. The
// colon in "sulla porta 1:" keeps a port that merely begins with 1, such as 15432, from matching.
INSTANTIATE_TEST_SUITE_P(
    Rifiuti, CartellaRifiutata,
    ::testing::Values(
        CasoRifiuto{"host sbagliato",
                    [](const QString &) { return conParametro(basePg(), u"host"_s, u"nessuno.invalid"_s); },
                    u"Impossibile raggiungere il server PostgreSQL nessuno.invalid"},
        CasoRifiuto{"porta senza server", [](const QString &) { return conParametro(basePg(), u"port"_s, u"1"_s); },
                    u"sulla porta 1:"},
        CasoRifiuto{"database inesistente",
                    [](const QString &) { return conParametro(basePg(), u"dbname"_s, u"non_ce_questo_db"_s); },
                    u"non esiste il database non_ce_questo_db"},
        CasoRifiuto{"password nella stringa",
                    [](const QString &) { return basePg() + u" password=segreta"_s; },
                    u"contiene la password"},
        CasoRifiuto{"cartella con una ditta su file",
                    [](const QString &c) {
                        // These bytes are not a usable database: the folder must be refused
                        // although the file holds no company that could be opened.
                        scriviFile(c, u"ditta.db"_s, "SQLite format 3");
                        return basePg();
                    },
                    u"contiene già una ditta su file"},
        CasoRifiuto{"cartella collegata a un altro database",
                    [](const QString &c) {
                        // The value itself holds equals signs, so only the first one on the line
                        // separates key from value; the message must quote all the rest.
                        scriviFile(c, u"ditta.ini"_s, "[Connessioni]\r\nConnect=host=altro dbname=altra\r\n");
                        return basePg();
                    },
                    u"è già collegata alla ditta del database \"host=altro dbname=altra\""}),
    prova::nomeCaso);

}  // namespace
