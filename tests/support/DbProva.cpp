/*
 * Makes the databases tests run on, SQLite files or PostgreSQL databases, and removes them
 * afterwards. nuovaSorgente creates a source and queues it for removal; the fixtures open
 * connections on it under fresh names and drop them in TearDown. The listener empties the queues
 * later, after each test or at program end, when those connections are already closed.
 */
#include "support/DbProva.h"

#include "common/Schema.h"
#include "suite/core/Connessione.h"
#include "support/AllaFine.h"

#include <QAtomicInt>
#include <QFile>
#include <QMutex>
#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <utility>

namespace prova {

namespace {

QString pgBase() { return qEnvironmentVariable("FATTURE_TEST_PG"); }

// Besides extracting the name, a match tells the two kinds of source apart: a connection string
// has a dbname, a SQLite path is expected to have none.
const QRegularExpression &nomeDatabase()
{
    static const QRegularExpression re(QStringLiteral("\\bdbname\\s*=\\s*(\\S+)"));
    return re;
}

// The databases to remove when the running test ends, and when the program ends. Every
// PostgreSQL database a test leaves behind would stay in the cluster until the run ends, and a
// run makes thousands of them.
struct Rimozioni {
    QMutex mutex;
    QStringList prova;
    QStringList programma;

    // Empties the list under the lock and hands back its contents, so the slow removal runs with
    // the mutex free and no source is taken twice.
    QStringList prendi(QStringList &lista)
    {
        QMutexLocker l(&mutex);
        return std::exchange(lista, {});
    }
};

Rimozioni &rimozioni()
{
    static Rimozioni r;
    return r;
}

void rimuovi(const QStringList &sorgenti)
{
    QStringList databasi;
    for (const QString &s : sorgenti) {
        const QRegularExpressionMatch m = nomeDatabase().match(s);
        if (m.hasMatch()) {
            databasi << m.captured(1);
        } else {
            // The empty suffix is the database file itself; the others are the companions SQLite
            // may leave beside it.
            for (const char *suffisso : {"", "-wal", "-shm", "-journal"})
                QFile::remove(s + QLatin1String(suffisso));
        }
    }
    if (databasi.isEmpty() || pgBase().isEmpty())
        return;
    // An SQL identifier cannot be a bound parameter, so the name goes into the statement as text
    // and must match this pattern first.
    static const QRegularExpression valido(QStringLiteral("^[a-z0-9_]+$"));
    const QString conn = nuovoNomeConnessione();
    {
        QSqlDatabase admin = Connessione::apri(conn, pgBase());
        QSqlQuery q(admin);
        for (const QString &d : std::as_const(databasi)) {
            // A connection the test left open (or a program it started) must not keep the
            // database: FORCE ends those sessions first.
            if (!valido.match(d).hasMatch() ||
                !q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(d)))
                qWarning("database di prova %s non eliminato: %s", qPrintable(d), qPrintable(q.lastError().text()));
        }
        q.finish();
        admin.close();
    }
    // Qt wants every QSqlDatabase and QSqlQuery on a connection gone before its removal, hence the
    // block above.
    QSqlDatabase::removeDatabase(conn);
}

class AscoltatoreRimozioni : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo &) override { rimuovi(rimozioni().prendi(rimozioni().prova)); }
    void OnTestProgramEnd(const ::testing::UnitTest &) override
    {
        rimuovi(rimozioni().prendi(rimozioni().prova) + rimozioni().prendi(rimozioni().programma));
    }
};

// The pid separates programs running together, the counter separates calls within one, and the
// random number helps when a pid comes round again. With pid 4321, a first call for "ditta" may
// give ditta_4321_0_87.
QString unico(const QString &prefisso)
{
    static QAtomicInt contatore;
    return QStringLiteral("%1_%2_%3_%4")
        .arg(prefisso)
        .arg(QCoreApplication::applicationPid())
        .arg(contatore.fetchAndAddOrdered(1))
        .arg(QRandomGenerator::global()->bounded(1000000));
}

}  // namespace

std::vector<Motore> motoriDisponibili()
{
    std::vector<Motore> m{Motore::SQLite};
    if (!pgBase().isEmpty())
        m.push_back(Motore::PostgreSQL);
    return m;
}

QString nuovoNomeConnessione() { return unico(QStringLiteral("prova")); }

void rimuoviAllaFine(const QString &sorgente, Durata durata)
{
    Rimozioni &r = rimozioni();
    // Outside a running test, as in a suite's set-up, there is no current test: the source then
    // waits for the program's end even with Durata::Prova, or the next test to finish would remove
    // it.
    const bool inUnaProva = ::testing::UnitTest::GetInstance()->current_test_info() != nullptr;
    QMutexLocker l(&r.mutex);
    (durata == Durata::Prova && inUnaProva ? r.prova : r.programma) << sorgente;
}

::testing::TestEventListener *ascoltatoreRimozioni() { return new AscoltatoreRimozioni; }

namespace {

QString nuovaSorgenteSenzaRimozione(Motore m)
{
    if (m == Motore::SQLite) {
        return QDir(prova::cartellaDelProgramma()).filePath(unico(QStringLiteral("ditta")) + ".db");
    }
    // PostgreSQL folds unquoted names to lower case in CREATE DATABASE but not in a connection
    // string, so the name must be lower case from the start.
    const QString nome = unico(QStringLiteral("ditta")).toLower();
    {
        const QString conn = nuovoNomeConnessione();
        {
            QSqlDatabase admin = Connessione::apri(conn, pgBase());
            QSqlQuery q(admin);
            if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template1 STRATEGY = FILE_COPY").arg(nome)))
                throw std::runtime_error("CREATE DATABASE fallito");
            admin.close();
        }
        QSqlDatabase::removeDatabase(conn);
    }
    QString base = pgBase();
    // The base's own dbname gives way to the new one: "host=h dbname=a" becomes "host=h
    // dbname=ditta_4321_0_87".
    base.replace(nomeDatabase(), QString());
    return base.trimmed() + QStringLiteral(" dbname=") + nome;
}

}  // namespace

QString nuovaSorgente(Motore m, Durata durata)
{
    const QString sorgente = nuovaSorgenteSenzaRimozione(m);
    rimuoviAllaFine(sorgente, durata);
    return sorgente;
}

// A failed query and an empty result both fail the test and give a null value. High precision
// keeps decimals from being rounded through a double.
QVariant primoValore(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.exec(sql) || !q.next()) {
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return {};
    }
    return q.value(0);
}

// The first call creates the source; later ones open further connections on that same database,
// each with its own name.
QSqlDatabase SuMotori::apriDb()
{
    if (m_sorgente.isEmpty())
        m_sorgente = nuovaSorgente(motore());
    const QString nome = nuovoNomeConnessione();
    m_connessioni << nome;
    return Connessione::apri(nome, m_sorgente, true);
}

QSqlDatabase SuMotori::apriDbDitta()
{
    QSqlDatabase db = apriDb();
    Schema::crea(db);
    return db;
}

QString SuMotori::apriCon(GestDb &gestDb)
{
    // apriDb is called here for the source it creates; its connection stays open until TearDown.
    if (m_sorgente.isEmpty())
        apriDb();
    const Esito<QString> aperta = gestDb.ApriDb(m_sorgente);
    if (!aperta) {
        ADD_FAILURE() << aperta.testo().toStdString();
        return {};
    }
    return *aperta;
}

QString SuMotori::testoSenzaCaso() const
{
    return motore() == Motore::SQLite ? QStringLiteral("TEXT COLLATE NOCASE") : QStringLiteral("citext");
}

void SuMotori::TearDown()
{
    for (const QString &c : std::as_const(m_connessioni)) {
        {
            // The false stops Qt from reopening a closed connection just to look it up.
            QSqlDatabase db = QSqlDatabase::database(c, false);
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(c);
    }
    m_connessioni.clear();
}

void SuGestDb::SetUp()
{
    k = apriCon(db);
    ASSERT_FALSE(k.isEmpty());
}

void SuGestDb::TearDown()
{
    // The GestDb connection closes first, then the base class drops those made by apriDb.
    db.ChiudiDb(k);
    SuMotori::TearDown();
}

// No row gives a null value without failing the test, unlike primoValore. The value is copied out
// before finish releases the result set.
QVariant valore(GestDb &db, const QString &chiave, const QString &sql, const QVariantList &par)
{
    QSqlQuery q = db.EseguiParametri(chiave, sql, par);
    const QVariant v = q.next() ? q.value(0) : QVariant();
    q.finish();
    return v;
}

void esegui(GestDb &db, const QString &chiave, const QString &sql, const QVariantList &par)
{
    db.EseguiParametri(chiave, sql, par).finish();
}

}  // namespace prova
