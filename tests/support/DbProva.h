#pragma once
// Throw-away company databases for tests, on SQLite always and on PostgreSQL when the test
// script has started a local cluster (it exports FATTURE_TEST_PG as a connect string).
//
//   class MioTest : public prova::SuMotori {};
//   TEST_P(MioTest, Qualcosa) { QSqlDatabase db = apriDb(); ... }
//   INSTANTIATE_TEST_SUITE_P(Motori, MioTest, prova::motori(), prova::nomeMotore);
#include "suite/core/Motore.h"
#include "support/StatoProva.h"
#include "support/NomiCasi.h"
#include "support/Stampa.h"

#include <QSqlDatabase>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

inline const char *nomeDelCaso(Motore m) { return m == Motore::SQLite ? "SQLite" : "PostgreSQL"; }
inline void PrintTo(Motore m, std::ostream *os) { *os << nomeDelCaso(m); }

namespace prova {

// SQLite, plus PostgreSQL when a test cluster is there.
std::vector<Motore> motoriDisponibili();
inline auto motori() { return ::testing::ValuesIn(motoriDisponibili()); }
// The names of the engine suites' cases: SQLite, PostgreSQL.
inline constexpr NomeCaso nomeMotore{};

// A new empty database: a SQLite file path in a fresh temporary folder, or a PostgreSQL connect
// string naming a new database (with citext available). It is what GestDb::ApriDb takes.
QString nuovaSorgente(Motore m);

// A new connection name, unique in this process.
QString nuovoNomeConnessione();

// The first value of the first row of `sql`, amounts exact; a failure of the test when the
// statement fails or returns no row.
QVariant primoValore(QSqlDatabase &db, const QString &sql);

// Base fixture for tests that run on every engine.
class SuMotori : public ::testing::TestWithParam<Motore> {
protected:
    Motore motore() const { return GetParam(); }
    // A fresh empty database of this test's engine, opened under a new connection name.
    QSqlDatabase apriDb();
    // The source of the database opened by apriDb (to open a second connection to it).
    const QString &sorgente() const { return m_sorgente; }
    void TearDown() override;

    // Every test on an engine runs on a program state of its own.
    StatoProprio statoProprio;

private:
    QString m_sorgente;
    QStringList m_connessioni;
};

}  // namespace prova
