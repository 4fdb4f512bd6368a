#include "suite/core/Connessione.h"

#include "suite/core/Errori.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace Connessione {

namespace {

// Splits "k1=v1 k2='v 2'" (libpq's keyword form) into pairs.
QList<QPair<QString, QString>> coppie(const QString &s)
{
    QList<QPair<QString, QString>> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        while (i < n && (s[i].isSpace() || s[i] == u';'))
            ++i;
        qsizetype k = i;
        while (k < n && s[k] != u'=' && !s[k].isSpace())
            ++k;
        const QString chiave = s.mid(i, k - i).trimmed().toLower();
        i = k;
        while (i < n && s[i].isSpace())
            ++i;
        if (i >= n || s[i] != u'=')
            break;
        ++i;
        while (i < n && s[i].isSpace())
            ++i;
        QString valore;
        if (i < n && s[i] == u'\'') {
            ++i;
            while (i < n && s[i] != u'\'') {
                if (s[i] == u'\\' && i + 1 < n)
                    ++i;
                valore += s[i++];
            }
            ++i;
        } else {
            while (i < n && !s[i].isSpace() && s[i] != u';')
                valore += s[i++];
        }
        if (!chiave.isEmpty())
            out.append({chiave, valore});
    }
    return out;
}

}  // namespace

Motore motoreDi(const QString &sorgente)
{
    const QString s = sorgente.trimmed();
    if (s.startsWith(QStringLiteral("postgresql:"), Qt::CaseInsensitive))
        return Motore::PostgreSQL;
    static const QRegularExpression kv(QStringLiteral("(^|[\\s;])(host|dbname|hostaddr|port)\\s*="),
                                       QRegularExpression::CaseInsensitiveOption);
    return kv.match(s).hasMatch() ? Motore::PostgreSQL : Motore::SQLite;
}

Motore motoreDi(const QSqlDatabase &db)
{
    return db.driverName() == QStringLiteral("QPSQL") ? Motore::PostgreSQL : Motore::SQLite;
}

QString senzaPassword(const QString &sorgente)
{
    QString s = sorgente;
    static const QRegularExpression pwd(QStringLiteral("(password\\s*=\\s*)('[^']*'|[^\\s;]*)"),
                                        QRegularExpression::CaseInsensitiveOption);
    s.replace(pwd, QStringLiteral("\\1***"));
    static const QRegularExpression url(QStringLiteral("(postgresql://[^:/@]*:)[^@]*@"),
                                        QRegularExpression::CaseInsensitiveOption);
    s.replace(url, QStringLiteral("\\1***@"));
    return s;
}

QSqlDatabase apri(const QString &nome, const QString &sorgente, bool crea)
{
    if (QSqlDatabase::contains(nome))
        QSqlDatabase::removeDatabase(nome);
    const Motore m = motoreDi(sorgente);
    QSqlDatabase db;
    if (m == Motore::SQLite) {
        const QString percorso = sorgente.trimmed();
        if (percorso.isEmpty() || (!crea && !QFileInfo::exists(percorso)))
            throw ErroreDb(NumErr::ErroreMotore,
                           QStringLiteral("Database non trovato: %1").arg(percorso));
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(percorso);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
        QString s = sorgente.trimmed();
        if (s.startsWith(QStringLiteral("postgresql:"), Qt::CaseInsensitive) && !s.contains(u'=')) {
            const QUrl u(s);
            db.setHostName(u.host());
            if (u.port() > 0)
                db.setPort(u.port());
            db.setUserName(u.userName());
            db.setPassword(u.password());
            db.setDatabaseName(u.path().mid(1));
        } else {
            if (s.startsWith(QStringLiteral("postgresql:"), Qt::CaseInsensitive))
                s = s.mid(11);
            QStringList altre;
            for (const auto &[k, v] : coppie(s)) {
                if (k == u"host" || k == u"hostaddr")
                    db.setHostName(v);
                else if (k == u"port")
                    db.setPort(v.toInt());
                else if (k == u"dbname" || k == u"database")
                    db.setDatabaseName(v);
                else if (k == u"user")
                    db.setUserName(v);
                else if (k == u"password")
                    db.setPassword(v);
                else
                    altre << k + u'=' + v;
            }
            if (!altre.isEmpty())
                db.setConnectOptions(altre.join(u';'));
        }
    }
    if (!db.open()) {
        const QString testo = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(nome);
        throw ErroreDb(NumErr::ErroreMotore,
                       QStringLiteral("Impossibile aprire il database %1: %2")
                           .arg(senzaPassword(sorgente), testo));
    }
    QSqlQuery q(db);
    if (m == Motore::SQLite) {
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
        q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        // Deleted content is still overwritten where that costs no extra write, but a page freed
        // whole (a table emptied) is not written out again full of zeros, as some builds of the
        // engine do by default.
        q.exec(QStringLiteral("PRAGMA secure_delete=FAST"));
        // A statement that fires a trigger (the mirror of the stock serials follows every serial
        // written) keeps a journal of its own so that it can be undone alone; in a file, that is
        // a file opened and removed for every such statement, which made posting serials several
        // times slower. Temporary tables live in memory too: the program's are scratch lists of
        // keys, never large.
        q.exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
    } else {
        q.exec(QStringLiteral("SET client_encoding TO 'UTF8'"));
        // Literals built by Funzioni::ValSql keep backslashes as plain characters.
        q.exec(QStringLiteral("SET standard_conforming_strings = on"));
        q.exec(QStringLiteral(
            "SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    }
    return db;
}

}  // namespace Connessione
