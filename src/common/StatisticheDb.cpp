#include "common/StatisticheDb.h"

#include "suite/core/Errori.h"
#include "suite/core/GestDb.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <map>
#include <vector>

namespace Comune::Statistiche {

namespace {

QString cita(const QString &nome)
{
    QString s = nome;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

QVariant primo(GestDb &db, const QString &chiave, const QString &sql, const QVariantList &valori = {})
{
    QSqlQuery q = db.EseguiParametri(chiave, sql, valori);
    const QVariant v = q.next() ? q.value(0) : QVariant();
    q.finish();
    return v;
}

// The rows of `tabella`, counted up to `fino` at most.
qint64 righeFino(GestDb &db, const QString &chiave, const QString &tabella, qint64 fino)
{
    return primo(db, chiave,
                 QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 LIMIT %2) righe_contate").arg(cita(tabella)).arg(fino))
        .toLongLong();
}

// What sqlite_stat1 claims of a table.
struct Dichiarato {
    qint64 righe = 0;
    std::vector<QString> indiciUnValore;  // indexes whose first column holds one value, they say
};

// An index's first column claimed to hold a single value now holds more than one (or a value
// and Null): its least and greatest value are read through the index itself.
bool piuValori(GestDb &db, const QString &chiave, const QString &tabella, const QString &indice)
{
    const QString colonna = primo(db, chiave, QStringLiteral("SELECT name FROM pragma_index_info(?) WHERE seqno = 0"),
                                  {indice})
                                .toString();
    if (colonna.isEmpty())
        return false;  // an expression: nothing to read cheaply
    const QString t = cita(tabella), c = cita(colonna);
    const QVariant minimo = primo(db, chiave, QStringLiteral("SELECT MIN(%1) FROM %2").arg(c, t));
    if (minimo.isNull())
        return false;  // still empty
    const QVariant massimo = primo(db, chiave, QStringLiteral("SELECT MAX(%1) FROM %2").arg(c, t));
    const bool uguali = minimo.typeId() == QMetaType::QString
                            ? minimo.toString().compare(massimo.toString(), Qt::CaseInsensitive) == 0
                            : minimo == massimo;
    return !uguali
           || primo(db, chiave, QStringLiteral("SELECT 1 FROM %1 WHERE %2 IS NULL LIMIT 1").arg(t, c)).isValid();
}

QStringList daAnalizzareSqlite(GestDb &db, const QString &chiave)
{
    if (!primo(db, chiave, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_stat1'"))
             .isValid())
        return {};
    std::map<QString, Dichiarato> tabelle;  // as the catalogue spells them
    {
        QSqlQuery q = db.EseguiParametri(
            chiave,
            QStringLiteral("SELECT m.name, s.idx, s.stat FROM sqlite_stat1 s "
                           "JOIN sqlite_master m ON m.type = 'table' AND m.name = s.tbl COLLATE NOCASE"),
            {});
        while (q.next()) {
            const QStringList numeri = q.value(2).toString().split(u' ', Qt::SkipEmptyParts);
            Dichiarato &d = tabelle[q.value(0).toString()];
            const qint64 righe = numeri.value(0).toLongLong();
            d.righe = std::max(d.righe, righe);
            if (!q.value(1).isNull() && numeri.size() > 1 && righe > 1 && numeri.at(1).toLongLong() >= righe)
                d.indiciUnValore.push_back(q.value(1).toString());
        }
        q.finish();
    }
    // A claim this large plans every look-up through its index whatever the truth above it.
    constexpr qint64 GrandeAbbastanza = 100000;
    QStringList out;
    for (const auto &[tabella, d] : tabelle) {
        bool fuori = false;
        if (d.righe < GrandeAbbastanza)
            fuori = righeFino(db, chiave, tabella, d.righe * Scarto + 1) > d.righe * Scarto;
        if (!fuori && d.righe / Scarto > 0)
            fuori = righeFino(db, chiave, tabella, d.righe / Scarto) < d.righe / Scarto;
        for (size_t i = 0; !fuori && i < d.indiciUnValore.size(); ++i)
            fuori = piuValori(db, chiave, tabella, d.indiciUnValore[i]);
        if (fuori)
            out << tabella;
    }
    return out;
}

QStringList daAnalizzarePg(GestDb &db, const QString &chiave)
{
    // Never analysed (reltuples -1 since PostgreSQL 14); only those that hold a row.
    QStringList candidate;
    {
        QSqlQuery q = db.EseguiParametri(
            chiave,
            QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                           "WHERE n.nspname = current_schema() AND c.relkind = 'r' AND c.reltuples < 0 "
                           "ORDER BY c.relname"),
            {});
        while (q.next())
            candidate << q.value(0).toString();
        q.finish();
    }
    QStringList out;
    for (const QString &t : std::as_const(candidate))
        if (primo(db, chiave, QStringLiteral("SELECT 1 AS presente FROM %1 LIMIT 1").arg(cita(t))).isValid())
            out << t;
    return out;
}

}  // namespace

QStringList TabelleDaAnalizzare(GestDb &db, const QString &chiave)
{
    return db.Motore(chiave) == Motore::SQLite ? daAnalizzareSqlite(db, chiave) : daAnalizzarePg(db, chiave);
}

QStringList Verifica(GestDb &db, const QString &chiave)
{
    QStringList analizzate;
    try {
        const QStringList tabelle = TabelleDaAnalizzare(db, chiave);
        if (tabelle.isEmpty())
            return {};
        const bool lite = db.Motore(chiave) == Motore::SQLite;
        if (lite)
            db.Esegui(chiave, QStringLiteral("PRAGMA analysis_limit = %1").arg(RigheAnalisi));
        for (const QString &t : tabelle) {
            db.Esegui(chiave, QStringLiteral("ANALYZE ") + cita(t));
            analizzate << t;
        }
        if (lite)
            db.Esegui(chiave, QStringLiteral("PRAGMA analysis_limit = 0"));
    } catch (const ErroreDb &) {
        // Busy with another program, or refused: the statistics stay as they were.
    }
    return analizzate;
}

}  // namespace Comune::Statistiche
