/*
 * Inserts rows with bound values. The SQL text, made of the table and its columns, is also the key
 * under which riga keeps the prepared statement, so rows with the same columns in the same order
 * share one.
 */
#include "demo/Scrittore.h"

#include "suite/core/Connessione.h"
#include "suite/core/GestDb.h"

#include <QSqlError>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace DittaDemo::interno {

Scrittore::Scrittore(QSqlDatabase &db) : m_db(db), m_motore(Connessione::motoreDi(db)) {}

void Scrittore::riga(const QString &tabella, const Campi &campi)
{
    QStringList nomi;
    QStringList segni;
    for (const auto &c : campi) {
        nomi << c.first;
        segni << u"?"_s;
    }
    // SQL does not accept an unquoted name that begins with a digit. front() needs a name that is
    // not empty.
    const QString nomeSql = tabella.front().isDigit() ? u'"' + tabella + u'"' : tabella;
    const QString sql = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(nomeSql, nomi.join(u", "_s),
                                                                segni.join(u", "_s));
    auto it = m_query.find(sql);
    if (it == m_query.end()) {
        auto q = std::make_unique<QSqlQuery>(m_db);
        if (!q->prepare(sql))
            throw erroreDaSql(q->lastError(), m_motore, tabella);
        it = m_query.emplace(sql, std::move(q)).first;
    }
    QSqlQuery &q = *it->second;
    // Values go by position, matching the order in which the names were listed.
    for (int i = 0; i < static_cast<int>(campi.size()); ++i)
        q.bindValue(i, campi[static_cast<size_t>(i)].second);
    if (!q.exec())
        throw erroreDaSql(q.lastError(), m_motore, tabella);
}

}  // namespace DittaDemo::interno
