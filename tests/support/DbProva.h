#pragma once
// Throw-away company databases for tests, on SQLite always and on PostgreSQL when the test
// script has started a local cluster (it exports FATTURE_TEST_PG as a connect string).
//
//   class MioTest : public prova::SuMotori {};
//   TEST_P(MioTest, Qualcosa) { QSqlDatabase db = apriDb(); ... }
//   INSTANTIATE_TEST_SUITE_P(Motori, MioTest, prova::motori(), prova::nomeMotore);
//
// Tests that work through the database manager derive from SuGestDb instead: `db` and `k` are
// open on a fresh database when the test starts.
#include "suite/core/GestDb.h"
#include "suite/core/Motore.h"
#include "support/StatoProva.h"
#include "support/NomiCasi.h"
#include "support/Stampa.h"

#include <QSqlDatabase>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>
#include <tuple>
#include <vector>

inline const char *nomeDelCaso(Motore m) { return m == Motore::SQLite ? "SQLite" : "PostgreSQL"; }
inline void PrintTo(Motore m, std::ostream *os) { *os << nomeDelCaso(m); }

namespace prova {

// SQLite, plus PostgreSQL when a test cluster is there.
std::vector<Motore> motoriDisponibili();
inline auto motori() { return ::testing::ValuesIn(motoriDisponibili()); }
// The names of the engine suites' cases: SQLite, PostgreSQL.
inline constexpr NomeCaso nomeMotore{};

// The name generator of a table of cases run on every engine (parameter: the engine and a
// case): the engine, '_', the case's own name ("SQLite_FatturaStampata").
struct NomeMotoreCaso {
    template <class C>
    std::string operator()(const ::testing::TestParamInfo<std::tuple<Motore, C>> &info) const
    {
        return std::string(nomeDelCaso(std::get<0>(info.param))) + "_" +
               nomeCaso(::testing::TestParamInfo<C>(std::get<1>(info.param), info.index));
    }
};
inline constexpr NomeMotoreCaso nomeMotoreCaso{};

// How long a database a test makes is kept: to the end of the test that makes it (passed or
// failed), or to the end of the test program, for a company its tests share.
enum class Durata { Prova, Programma };

// A new empty database: a SQLite file path in a fresh temporary folder, or a PostgreSQL connect
// string naming a new database (with citext available). It is what GestDb::ApriDb takes. It is
// removed when its `durata` ends (one made outside a test lasts as long as the program).
QString nuovaSorgente(Motore m, Durata durata = Durata::Prova);

// Removes the database named by `sorgente` (a SQLite file and its journals, or the PostgreSQL
// database of the connect string) when `durata` ends: for databases a test makes by other means.
void rimuoviAllaFine(const QString &sorgente, Durata durata = Durata::Prova);

// The gtest listener that removes them (installed by the test programs' main).
::testing::TestEventListener *ascoltatoreRimozioni();

// A new connection name, unique in this process.
QString nuovoNomeConnessione();

// The first value of the first row of `sql`, amounts exact; a failure of the test when the
// statement fails or returns no row.
QVariant primoValore(QSqlDatabase &db, const QString &sql);

// Through the database manager: the first value of the first row of `sql` with its bound values
// (invalid when there is no row), and a statement run for its effect.
QVariant valore(GestDb &db, const QString &chiave, const QString &sql, const QVariantList &par = {});
void esegui(GestDb &db, const QString &chiave, const QString &sql, const QVariantList &par = {});

// Base fixture for tests that run on every engine.
class SuMotori : public ::testing::TestWithParam<Motore> {
protected:
    Motore motore() const { return GetParam(); }
    // A fresh empty database of this test's engine, opened under a new connection name.
    QSqlDatabase apriDb();
    // The same with the company's tables (Schema::crea).
    QSqlDatabase apriDbDitta();
    // The source of the database opened by apriDb (to open a second connection to it).
    const QString &sorgente() const { return m_sorgente; }
    // This test's database (made by apriDb when there is none yet) opened through `gestDb`: the
    // key of the connection. One that does not open fails the test and gives an empty key.
    QString apriCon(GestDb &gestDb);
    // The type of a text column that compares without regard to case, as codes are kept.
    QString testoSenzaCaso() const;
    void TearDown() override;

    // Every test on an engine runs on a program state of its own.
    StatoProprio statoProprio;

private:
    QString m_sorgente;
    QStringList m_connessioni;
};

// Base fixture for tests that work through the database manager: a fresh empty database of the
// test's engine, open in `db` under the key `k` (closed at the end).
class SuGestDb : public SuMotori {
protected:
    void SetUp() override;
    void TearDown() override;

    GestDb db;
    QString k;
};

}  // namespace prova
