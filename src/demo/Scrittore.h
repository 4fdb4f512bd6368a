#pragma once
// Writing the demo's rows: one INSERT with bound values per row, each statement prepared once, and
// the values in the shape every engine stores alike.
#include "demo/Aritmetica.h"
#include "suite/core/Motore.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTime>
#include <QVariant>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace DittaDemo::interno {

// The columns of one row and their values, in the order they are written.
using Campi = std::vector<std::pair<QString, QVariant>>;

inline const QVariant NullTesto{QMetaType::fromType<QString>()};
inline const QVariant NullIntero{QMetaType::fromType<int>()};
inline const QVariant NullDoppio{QMetaType::fromType<double>()};
inline const QVariant NullData{QMetaType::fromType<QDate>()};

inline QVariant soldi(Valuta v) { return v.aTestoSql(); }
inline QVariant soldiCent(int64_t cent) { return daCent(cent).aTestoSql(); }
inline QVariant qta(int64_t centesimi) { return static_cast<double>(centesimi) / 100.0; }
inline QVariant testo(const QString &t) { return t.isEmpty() ? NullTesto : QVariant(t); }
inline QVariant data(const QDate &d) { return d.isValid() ? QVariant(d) : NullData; }
// A time of day kept in a date column, on the day such values have always carried.
inline QVariant ora(int h, int m) { return QDateTime(QDate(1899, 12, 30), QTime(h, m)); }

class Scrittore {
public:
    explicit Scrittore(QSqlDatabase &db);

    // Inserts one row into `tabella`. Throws the engine's error as an ErroreDb.
    void riga(const QString &tabella, const Campi &campi);

private:
    QSqlDatabase &m_db;
    Motore m_motore;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_query;
};

}  // namespace DittaDemo::interno
