// The database layer under the program's usual load: 100,000 rows written as literal SQL
// through Funzioni::ValSql inside one transaction, then read back through a result set by
// column name. SQLite always; PostgreSQL too when FATTURE_TEST_PG names a test server.
#include "BenchDb.h"
#include "suite/core/Connessione.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/GestDb.h"
#include "suite/core/GestRec.h"
#include "suite/core/Valuta.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace gestdbbench {

namespace {

constexpr int Righe = 100000;

// A fresh database with the benchmark's table; the key of its connection in `g`.
QString preparaDb(GestDb &g, Motore motore)
{
    const QString k = bench::apri(g, motore, QStringLiteral("bench"));
    g.Esegui(k, QStringLiteral("DROP TABLE IF EXISTS BenchRighe"));
    g.Esegui(k, QStringLiteral("CREATE TABLE BenchRighe (Id INTEGER NOT NULL PRIMARY KEY, Codice %1, "
                               "Descrizione %1, Importo NUMERIC(19,4), DataDoc DATE)")
                    .arg(motore == Motore::SQLite ? QStringLiteral("TEXT COLLATE NOCASE") : QStringLiteral("TEXT")));
    return k;
}

void inserisci(GestDb &g, const QString &k, Motore motore)
{
    using namespace Funzioni;
    const QDate base(2026, 1, 1);
    Transazione t(g, k);
    for (int i = 1; i <= Righe; ++i) {
        g.Esegui(k, QStringLiteral("INSERT INTO BenchRighe (Id, Codice, Descrizione, Importo, DataDoc) VALUES (")
                        + ValSql(i, TipoDato::Lungo, motore) + u',' + ValSql(QStringLiteral("ART%1").arg(i), TipoDato::Testo, motore)
                        + u',' + ValSql(QStringLiteral("Articolo d'esempio n. %1").arg(i), TipoDato::Testo, motore) + u','
                        + ValSql(i * 1.25, TipoDato::Importo, motore) + u',' + ValSql(base.addDays(i % 365), TipoDato::Data, motore)
                        + u')');
    }
    t.conferma();
}

void BM_InserisciConValSql(benchmark::State &stato, Motore motore)
{
    GestDb g;
    const QString k = preparaDb(g, motore);
    for (auto _ : stato) {
        stato.PauseTiming();
        g.Esegui(k, QStringLiteral("DELETE FROM BenchRighe"));
        stato.ResumeTiming();
        inserisci(g, k, motore);
    }
    stato.SetItemsProcessed(stato.iterations() * Righe);
}

void BM_LeggiPerNome(benchmark::State &stato, Motore motore)
{
    GestDb g;
    const QString k = preparaDb(g, motore);
    inserisci(g, k, motore);
    GestRec r;
    // The first opens of a large set pay for a cold page cache and fresh memory (ten times the
    // steady cost): they are not what is measured.
    for (int i = 0; i < 3; ++i)
        r.ChiudiRec(r.ApriRec(g, k, QString(), QStringLiteral("SELECT * FROM BenchRighe ORDER BY Id"), GestRec::Snapshot));
    const QString id = QStringLiteral("Id"), codice = QStringLiteral("BenchRighe.Codice"),
                  importo = QStringLiteral("Importo"), data = QStringLiteral("DataDoc");
    for (auto _ : stato) {
        const QString rs = r.ApriRec(g, k, QString(), QStringLiteral("SELECT * FROM BenchRighe ORDER BY Id"), GestRec::Snapshot);
        qlonglong somma = 0;
        Valuta totale;
        qsizetype lettere = 0;
        while (!r.FineRec(rs)) {
            somma += r.LeggiCampoRec(rs, id).toLongLong();
            lettere += r.LeggiCampoRec(rs, codice).toString().size();
            totale += Valuta::daVariant(r.LeggiCampoRec(rs, importo, Funzioni::TipoDato::Importo));
            benchmark::DoNotOptimize(r.LeggiCampoRec(rs, data));
            r.VaiSucc(rs);
        }
        benchmark::DoNotOptimize(somma);
        benchmark::DoNotOptimize(lettere);
        benchmark::DoNotOptimize(totale);
        r.ChiudiRec(rs);
    }
    stato.SetItemsProcessed(stato.iterations() * Righe);
}

BENCHMARK_CAPTURE(BM_InserisciConValSql, SQLite, Motore::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LeggiPerNome, SQLite, Motore::SQLite)->Unit(benchmark::kMillisecond);

// PostgreSQL only when a test server is named.
const bool g_pg = [] {
    if (!bench::conPostgreSQL())
        return false;
    benchmark::RegisterBenchmark("BM_InserisciConValSql/PostgreSQL", BM_InserisciConValSql, Motore::PostgreSQL)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LeggiPerNome/PostgreSQL", BM_LeggiPerNome, Motore::PostgreSQL)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

}  // namespace gestdbbench
