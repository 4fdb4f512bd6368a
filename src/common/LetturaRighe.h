#pragma once
// The rows of a statement read straight from the engine where the connection allows it (each
// value converted only when it is used), through the Qt driver otherwise: for the reads of
// thousands of rows, where the Qt driver's conversion of every value costs more than the engine's
// search.
#include "common/Ambiente.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/LettorePg.h"
#include "suite/core/LettoreSqlite.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <optional>

namespace Comune {

class LetturaRighe {
public:
    LetturaRighe(const Comune::DbDitta &d, const QString &sql, const QVariantList &valori)
    {
        const QSqlDatabase db = d.db.Database(d.chiave);
        const ::Motore motore = d.db.Motore(d.chiave);
        if (motore == ::Motore::SQLite && LettoreSqlite::disponibile(db))
            m_sqlite.emplace(db, d.db.Preparata(d.chiave, sql), valori);
        else if (motore == ::Motore::PostgreSQL && LettorePg::disponibile(db))
            m_pg.emplace(db, sql, valori);
        else
            m_qt.emplace(d.db.EseguiParametri(d.chiave, sql, valori));
    }
    explicit LetturaRighe(LettorePg &&risposta) { m_pg.emplace(std::move(risposta)); }
    // Whether the whole answer is held in memory, so that it can be read again (PostgreSQL);
    // then lasciaRisposta hands it over, rewound.
    bool tieneRisposta() const { return m_pg && m_pg->righe() >= 0; }
    std::optional<LettorePg> lasciaRisposta()
    {
        if (!tieneRisposta() || !m_pg->riavvolgi())
            return std::nullopt;
        std::optional<LettorePg> r = std::move(m_pg);
        m_pg.reset();
        return r;
    }
    bool prossima() { return m_sqlite ? m_sqlite->prossima() : m_pg ? m_pg->prossima() : m_qt->next(); }
    bool nullo(int i) const { return m_sqlite ? m_sqlite->nullo(i) : m_pg ? m_pg->nullo(i) : m_qt->isNull(i); }
    QString testo(int i) const
    {
        return m_sqlite ? m_sqlite->testo(i) : m_pg ? m_pg->testo(i) : m_qt->value(i).toString();
    }
    QDate data(int i) const
    {
        return m_sqlite ? m_sqlite->data(i) : m_pg ? m_pg->data(i) : Funzioni::ValData(m_qt->value(i));
    }
    double numero(int i) const
    {
        return m_sqlite ? m_sqlite->numero(i) : m_pg ? m_pg->numero(i) : Funzioni::ValDbl(m_qt->value(i));
    }
    // The bytes of a value the engine holds as text (on PostgreSQL every value; in SQLite a
    // text), valid until the next row; nothing for Null, for a value held otherwise, or through
    // the Qt driver.
    std::optional<QByteArrayView> grezzo(int i) const
    {
        if (m_pg)
            return m_pg->nullo(i) ? std::nullopt : std::optional<QByteArrayView>(m_pg->grezzo(i));
        if (m_sqlite && m_sqlite->eTesto(i))
            return m_sqlite->grezzo(i);
        return std::nullopt;
    }

private:
    std::optional<LettoreSqlite> m_sqlite;
    std::optional<LettorePg> m_pg;
    std::optional<QSqlQuery> m_qt;
};

}  // namespace Comune
