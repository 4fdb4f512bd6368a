#include "BenchDb.h"

#include "suite/core/Connessione.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <stdexcept>

namespace bench {

QString nuovaSorgente(Motore motore, const QString &prefisso)
{
    static QTemporaryDir cartella;
    static int n = 0;
    ++n;
    if (motore == Motore::SQLite) {
        const QString file = QDir(cartella.path()).filePath(QStringLiteral("%1%2.db").arg(prefisso).arg(n));
        const QString nome = QStringLiteral("bench_crea_%1").arg(n);
        Connessione::apri(nome, file, true).close();
        QSqlDatabase::removeDatabase(nome);
        return file;
    }
    const QString base = qEnvironmentVariable("FATTURE_TEST_PG");
    const QString nomeDb =
        QStringLiteral("bench_%1_%2_%3").arg(prefisso).arg(QCoreApplication::applicationPid()).arg(n).toLower();
    {
        QSqlDatabase admin = Connessione::apri(QStringLiteral("bench_admin"), base);
        QSqlQuery q(admin);
        if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template1").arg(nomeDb)))
            throw std::runtime_error("CREATE DATABASE fallito");
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_admin"));
    QString s = base;
    s.replace(QRegularExpression(QStringLiteral("dbname\\s*=\\s*\\S+")), QString());
    return s.trimmed() + QStringLiteral(" dbname=") + nomeDb;
}

bool conPostgreSQL() { return !qEnvironmentVariableIsEmpty("FATTURE_TEST_PG"); }

}  // namespace bench
