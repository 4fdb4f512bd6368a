#include "support/DbProva.h"

#include "common/Schema.h"
#include "suite/core/Connessione.h"
#include "support/AllaFine.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace prova {

namespace {

QString pgBase() { return qEnvironmentVariable("FATTURE_TEST_PG"); }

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

QString nuovaSorgente(Motore m)
{
    if (m == Motore::SQLite) {
        return QDir(prova::cartellaDelProgramma()).filePath(unico(QStringLiteral("ditta")) + ".db");
    }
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
    static const QRegularExpression db(QStringLiteral("dbname\\s*=\\s*\\S+"));
    base.replace(db, QString());
    return base.trimmed() + QStringLiteral(" dbname=") + nome;
}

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
    db.ChiudiDb(k);
    SuMotori::TearDown();
}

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
