#include "support/DittaMotori.h"

#include "common/Schema.h"
#include "demo/DittaDemo.h"
#include "suite/core/Connessione.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClientFinto.h"
#include "suite/core/StatoProgramma.h"
#include "support/DbProva.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace prova {

// The demo company is built once for every test program built (the tests run one process each,
// so the copy is shared between processes) and each test gets a copy of its own: a copied file
// on SQLite, a database made from it as template on PostgreSQL. The model is named after the
// test program's build, so a rebuilt program (a changed schema or demo) never meets an old one.
namespace {

QString chiaveDiBuild(const QDate &oggi)
{
    const QFileInfo programma(QCoreApplication::applicationFilePath());
    const QByteArray impronta = (programma.absoluteFilePath() + QString::number(programma.lastModified().toMSecsSinceEpoch())
                                 + QString::number(programma.size()))
                                    .toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(impronta, QCryptographicHash::Sha1).toHex().left(12)) +
           oggi.toString(u"yyyyMMdd"_s);
}

void riempi(const QString &sorgente, const QDate &oggi)
{
    const QString nome = nuovoNomeConnessione();
    {
        QSqlDatabase d = Connessione::apri(nome, sorgente, true);
        Schema::crea(d);
        DittaDemo::crea(d, oggi);
        d.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

QString copiaSqlite(const QDate &oggi, Durata durata)
{
    const QDir cartella(QCoreApplication::applicationDirPath());
    // Each test program keeps its own models (several programs share the folder).
    const QString programma = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
    const QString chiave = chiaveDiBuild(oggi);
    const QString modello = cartella.filePath(QStringLiteral("ditta_modello_%1_%2.db").arg(programma, chiave));
    // One lock for all the models of the program: a process that builds the model of one date
    // clears the models of older builds, never the other dates' models this build still copies.
    // The copy is made under the lock too, so no model goes while it is being copied.
    QLockFile blocco(cartella.filePath(QStringLiteral("ditta_modello_%1.lock").arg(programma)));
    if (!blocco.lock())
        throw std::runtime_error("blocco del modello della ditta non riuscito");
    if (!QFile::exists(modello)) {
        const QString questaBuild = QStringLiteral("ditta_modello_%1_%2").arg(programma, chiave.left(12));
        for (const QString &vecchio : cartella.entryList({QStringLiteral("ditta_modello_%1_*.db").arg(programma)}, QDir::Files))
            if (!vecchio.startsWith(questaBuild))
                QFile::remove(cartella.filePath(vecchio));
        const QString provvisorio = modello + QStringLiteral(".nuovo");
        QFile::remove(provvisorio);
        riempi(provvisorio, oggi);
        if (!QFile::rename(provvisorio, modello))
            throw std::runtime_error("modello della ditta non salvato");
    }
    const QString copia = nuovaSorgente(Motore::SQLite, durata);
    if (!QFile::copy(modello, copia))
        throw std::runtime_error("copia della ditta non riuscita");
    return copia;
}

QString copiaPostgres(const QDate &oggi, Durata durata)
{
    const QString base = qEnvironmentVariable("FATTURE_TEST_PG");
    static const QRegularExpression dbname(QStringLiteral("dbname\\s*=\\s*\\S+"));
    const auto sorgenteDi = [&](const QString &db) {
        QString s = base;
        s.replace(dbname, QString());
        return s.trimmed() + QStringLiteral(" dbname=") + db;
    };
    const QString modello = QStringLiteral("ditta_modello_%1").arg(chiaveDiBuild(oggi));
    const QString copia = QStringLiteral("ditta_%1_%2_%3")
                              .arg(chiaveDiBuild(oggi))
                              .arg(QCoreApplication::applicationPid())
                              .arg(nuovoNomeConnessione().section(u'_', 2, 2));
    const QString nome = nuovoNomeConnessione();
    {
        QSqlDatabase admin = Connessione::apri(nome, base);
        QSqlQuery q(admin);
        const auto esegui = [&q](const QString &sql) {
            if (!q.exec(sql))
                throw std::runtime_error(("istruzione non riuscita: " + sql).toStdString());
        };
        // One process builds the model; the others wait for it.
        esegui(QStringLiteral("SELECT pg_advisory_lock(7305)"));
        esegui(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(modello));
        if (!q.next()) {
            try {
                esegui(QStringLiteral("CREATE DATABASE %1 TEMPLATE template1").arg(modello));
                riempi(sorgenteDi(modello), oggi);
            } catch (...) {
                // No half-built model is left for the others, and they are not left waiting.
                q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(modello));
                q.exec(QStringLiteral("SELECT pg_advisory_unlock(7305)"));
                throw;
            }
        }
        esegui(QStringLiteral("SELECT pg_advisory_unlock(7305)"));
        // Copying the files is many times faster than the default WAL-logged copy (servers
        // before 15 know only the latter, and refuse the clause).
        if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY = FILE_COPY").arg(copia, modello)))
            esegui(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(copia, modello));
        rimuoviAllaFine(sorgenteDi(copia), durata);
        q.finish();
        admin.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return sorgenteDi(copia);
}

}  // namespace

QString copiaDittaDemo(Motore m, const QDate &oggi, Durata durata)
{
    return m == Motore::SQLite ? copiaSqlite(oggi, durata) : copiaPostgres(oggi, durata);
}

Esito<QString> apriDittaDemo(GestDb &db, MenuClientFinto &menu, Motore m, const QDate &oggi, QString *sorgente)
{
    stato().motore = m;
    const QString copia = copiaDittaDemo(m, oggi);
    if (sorgente)
        *sorgente = copia;
    Esito<QString> aperta = db.ApriDb(copia);
    if (!aperta)
        return aperta;
    const auto variabili = DittaDemo::variabiliDitta(oggi);
    for (auto it = variabili.cbegin(); it != variabili.cend(); ++it)
        menu.impostaVar(it.key(), it.value());
    StatoProgramma &s = stato();
    s.gestDb = &db;
    s.gsKeyDb = *aperta;
    s.menu = &menu;
    s.gtDataLavoro = QDateTime(oggi, QTime(0, 0));
    return aperta;
}

}  // namespace prova
