// The footer of a 1,000-line invoice of the demo company against the plainest read of the same
// lines, a SELECT SUM on the same connection, and against a plain read of the line columns the
// footer needs (through the Qt driver, and through the engine's direct reader). The footer reads the header, the stamp-duty table, the VAT codes, every line with
// its level rows and the expense rows in a fixed number of queries, and builds the whole VAT
// tree: its cost follows the cost of handing the lines over, never a query per line.
// SQLite always; PostgreSQL too when FATTURE_TEST_PG names a test server; on each the footer both
// through the engine's direct reader (LettoreSqlite, LettorePg) and through the Qt driver alone.
#include "BenchDb.h"
#include "calc/CalcPiedeFat.h"
#include "calc/CalcoliImpostazioni.h"
#include "common/Ambiente.h"
#include "common/Schema.h"
#include "demo/DittaDemo.h"
#include "suite/core/Connessione.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/LettorePg.h"
#include "suite/core/LettoreSqlite.h"
#include "suite/core/MenuClientFinto.h"
#include "suite/core/Valuta.h"

#include <QDate>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace piedefatbench {

namespace {

constexpr int Righe = 1000;
constexpr int16_t Anno = 2024;
constexpr int32_t NumRif = 90001;

// The demo company with one invoice of 1,000 lines: four VAT codes (one exempt), cascade
// discounts, gifts, two accounts, a payment discount and three expenses, one of them spread.
struct Ditta {
    GestDb db;
    QString chiave;
    MenuClientFinto menu;
    Comune::DbDitta ditta() { return Comune::DbDitta{db, chiave, &menu}; }
};

Ditta &ditta(Motore motore)
{
    // Kept to the end of the program and never destroyed: their connections must not be closed
    // after the application object is gone.
    static std::map<Motore, Ditta *> ditte;
    Ditta *&d = ditte[motore];
    if (d)
        return *d;
    d = new Ditta();
    const QDate lavoro(2024, 6, 15);
    const QString sorgente = bench::nuovaSorgente(motore, QStringLiteral("piede"));
    {
        QSqlDatabase sql = Connessione::apri(QStringLiteral("bench_piede_crea"), sorgente, true);
        Schema::crea(sql);
        DittaDemo::crea(sql, lavoro);
        sql.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_piede_crea"));
    d->chiave = *d->db.ApriDb(sorgente);
    const auto variabili = DittaDemo::variabiliDitta(lavoro);
    for (auto it = variabili.cbegin(); it != variabili.cend(); ++it)
        d->menu.impostaVar(it.key(), it.value());
    stato().motore = motore;

    GestDb &g = d->db;
    const QString &k = d->chiave;
    Transazione t(g, k);
    g.EseguiParametri(k,
                      QStringLiteral("INSERT INTO FatTest (Anno, NumRif, DataRif, FattDocumento, GruppoCli, MastroCli,"
                                     " ContoCli, Pagamento, Moneta, PrezziIvati, ScontoPag, ScoPagSuDett, Bolli,"
                                     " PercRitAcc, Peso, Acconto, Abbuono) VALUES (?, ?, ?, 'FT', '15', '01', '0008',"
                                     " 'RB3060', 'Euro', 'N', '2', 'N', 'S', 0, 12.5, 0, 0)"),
                      {Anno, NumRif, QDate(2024, 3, 15)})
        .finish();
    const char *codici[] = {"22", "22", "10", "4", "E10"};
    for (int i = 1; i <= Righe; ++i) {
        const double qta = 1 + i % 7;
        const Valuta unitario = Valuta::daGrezzo(10000LL * (3 + i % 97) + 2500 * (i % 4));
        const QString sconto = i % 3 == 0 ? QStringLiteral("10+5") : (i % 5 == 0 ? QStringLiteral("8") : QString());
        const double perc = i % 3 == 0 ? 14.5 : (i % 5 == 0 ? 8 : 0);
        const Valuta totale = Valuta::daDouble(
            Funzioni::Arrotonda(unitario.aDouble() * (1 - perc / 100) * qta, QStringLiteral("A"), 1, -2));
        g.EseguiParametri(
             k,
             QStringLiteral("INSERT INTO FatDett (Anno, NumRif, RigLiv, RigDet, TipoRiga, Descrizione, Qta,"
                            " ValUnitario, ValTotale, FlScontoPag, ScontoTot, Iva, GruppoVen, MastroVen, ContoVen,"
                            " Omaggio, SoggRitAcc)"
                            " VALUES (?, ?, ?, ?, 'A', ?, ?, ?, ?, ?, ?, ?, '60', '01', ?, ?, 'S')"),
             {Anno, NumRif, i, i * 10, QStringLiteral("Riga %1").arg(i), qta, unitario.aTestoSql(), totale.aTestoSql(),
              i % 4 == 0 ? QStringLiteral("N") : QStringLiteral("S"), sconto, QString::fromLatin1(codici[i % 5]),
              i % 2 == 0 ? QStringLiteral("0001") : QStringLiteral("0002"),
              i % 50 == 0 ? QStringLiteral("I") : QStringLiteral("N")})
            .finish();
    }
    const struct {
        int riga;
        const char *spesa, *importo;
        double perc;
    } spese[] = {{1, "TR", "25", 0}, {2, "IMB", "0", 2}, {3, "SPE", "0.15", 0}};
    for (const auto &s : spese)
        g.EseguiParametri(k,
                          QStringLiteral("INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa, Iva, Importo, Percentuale,"
                                         " ImportoMin, ImportoMax, SoggRitAcc, TipoAddebito, CassaPrev)"
                                         " VALUES (?, ?, ?, ?, '22', ?, ?, 0, 0, 'N',"
                                         " (SELECT TipoAddebito FROM Spese WHERE Spesa = ?),"
                                         " 'N')"),
                          {Anno, NumRif, s.riga, QString::fromLatin1(s.spesa), QString::fromLatin1(s.importo), s.perc,
                           QString::fromLatin1(s.spesa)})
            .finish();
    t.conferma();
    return *d;
}

// The footer as the callers run it: a new calculator for each computation.
std::unique_ptr<scCalcPiedeFat> calcola(Ditta &d)
{
    auto p = std::make_unique<scCalcPiedeFat>(d.ditta());
    p->osTabTesta = QStringLiteral("FatTest");
    p->osTabDett = QStringLiteral("FatDett");
    p->osTabLiv = QStringLiteral("FatLiv");
    p->osTabSpese = QStringLiteral("FatSpese");
    p->CalcPiedeFat(Anno, NumRif, false, -1);
    return p;
}

void somma(Ditta &d)
{
    QSqlQuery q = d.db.EseguiParametri(
        d.chiave, QStringLiteral("SELECT SUM(ValTotale) FROM FatDett WHERE Anno = ? AND NumRif = ?"), {Anno, NumRif});
    q.next();
    benchmark::DoNotOptimize(q.value(0));
    q.finish();
}

// Every column of every line the footer reads.
const QString SqlRighe = QStringLiteral(
    "SELECT RigLiv, RigDet, TipoRiga, SoggRitAcc, Omaggio, GruppoVen, MastroVen, ContoVen,"
    " CentroDiCosto, CompGiornMens, DataCompDa, DataCompA, Iva, BeneUsato, ValTotale,"
    " FlScontoPag, ValUnitario, ScontoTot, Qta FROM FatDett WHERE Anno = ? AND NumRif = ?");

// Those columns read through the Qt driver and dropped.
void leggiRighe(Ditta &d)
{
    QSqlQuery q = d.db.EseguiParametri(d.chiave, SqlRighe, {Anno, NumRif});
    while (q.next())
        for (int i = 0; i < 19; ++i)
            benchmark::DoNotOptimize(q.value(i));
    q.finish();
}

// The same through the engine's direct reader, each value as the text the footer would take.
template <class Lettore>
void leggiDirette(Lettore &&r)
{
    while (r.prossima())
        for (int i = 0; i < 19; ++i)
            benchmark::DoNotOptimize(r.testo(i));
}

void leggiRigheDirette(Ditta &d)
{
    const QSqlDatabase c = d.db.Database(d.chiave);
    if (d.db.Motore(d.chiave) == Motore::PostgreSQL)
        leggiDirette(LettorePg(c, SqlRighe, {Anno, NumRif}));
    else
        leggiDirette(LettoreSqlite(c, SqlRighe, {Anno, NumRif}));
}

// The median durations, in milliseconds, of `n` runs of each of `f`, taken in turns: on a busy
// machine a burst of load then falls on all of them alike instead of on one.
template <class... F>
std::array<double, sizeof...(F)> mediane(int n, F &&...f)
{
    std::array<std::vector<double>, sizeof...(F)> t;
    const auto misura = [](auto &g) {
        const auto inizio = std::chrono::steady_clock::now();
        g();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inizio).count();
    };
    for (int i = 0; i < n; ++i) {
        size_t k = 0;
        ((t[k++].push_back(misura(f))), ...);
    }
    std::array<double, sizeof...(F)> m{};
    for (size_t k = 0; k < t.size(); ++k) {
        std::nth_element(t[k].begin(), t[k].begin() + n / 2, t[k].end());
        m[k] = t[k][static_cast<size_t>(n / 2)];
    }
    return m;
}

void BM_PiedeFattura1000Righe(benchmark::State &stato, Motore motore, bool diretto)
{
    Ditta &d = ditta(motore);
    struct Lettore {
        bool pg = LettorePg::consentito(), sqlite = LettoreSqlite::consentito();
        ~Lettore()
        {
            LettorePg::consenti(pg);
            LettoreSqlite::consenti(sqlite);
        }
    } lettore;
    LettorePg::consenti(diretto);
    LettoreSqlite::consenti(diretto);
    ::stato().motore = motore;
    ::stato().calcoli = ImpostazioniCalcoli();
    const auto prima = calcola(d);
    if (prima->oiNumErrori > 0) {
        stato.SkipWithError(prima->osErrori.toStdString().c_str());
        return;
    }
    const auto letturaDiretta = [] { return LettorePg::istruzioni() + LettoreSqlite::istruzioni(); };
    const qint64 tutte = GestDb::IstruzioniEseguite(), dirette = letturaDiretta();
    for (auto _ : stato)
        benchmark::DoNotOptimize(calcola(d)->odTotFattura);
    // Statements per footer, and how many of them the direct reader ran.
    const double giri = static_cast<double>(std::max<benchmark::IterationCount>(stato.iterations(), 1));
    stato.counters["istruzioni"] = static_cast<double>(GestDb::IstruzioniEseguite() - tutte) / giri;
    stato.counters["dirette"] = static_cast<double>(letturaDiretta() - dirette) / giri;
    // The footer against the plain read of its line columns (through the Qt driver, and through
    // the engine's direct reader) and against a SUM of the lines, medians taken in the same run,
    // in turns.
    const auto [piede, lettura, letturaDir, sommaMs] = mediane(
        101, [&d] { benchmark::DoNotOptimize(calcola(d)->odTotFattura); }, [&d] { leggiRighe(d); },
        [&d] { leggiRigheDirette(d); }, [&d] { somma(d); });
    stato.counters["righe"] = Righe;
    stato.counters["piede_ms"] = piede;
    stato.counters["lettura_ms"] = lettura;
    stato.counters["x_lettura"] = piede / lettura;
    stato.counters["lettura_diretta_ms"] = letturaDir;
    stato.counters["x_lettura_diretta"] = piede / letturaDir;
    stato.counters["x_somma"] = piede / sommaMs;
    stato.SetLabel(("totale " + prima->odTotFattura.aTesto()).toStdString());
}

void BM_SommaRighe1000(benchmark::State &stato, Motore motore)
{
    Ditta &d = ditta(motore);
    for (auto _ : stato)
        somma(d);
    stato.counters["righe"] = Righe;
}

void BM_LeggiRighe1000(benchmark::State &stato, Motore motore)
{
    Ditta &d = ditta(motore);
    for (auto _ : stato)
        leggiRighe(d);
    stato.counters["righe"] = Righe;
}

BENCHMARK_CAPTURE(BM_SommaRighe1000, SQLite, Motore::SQLite)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LeggiRighe1000, SQLite, Motore::SQLite)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PiedeFattura1000Righe, SQLite, Motore::SQLite, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PiedeFattura1000Righe, SQLiteViaQt, Motore::SQLite, false)->Unit(benchmark::kMicrosecond);

// PostgreSQL only when a test server is named.
const bool conPostgreSQL = [] {
    if (!bench::conPostgreSQL())
        return false;
    benchmark::RegisterBenchmark("BM_SommaRighe1000/PostgreSQL", BM_SommaRighe1000, Motore::PostgreSQL)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_LeggiRighe1000/PostgreSQL", BM_LeggiRighe1000, Motore::PostgreSQL)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_PiedeFattura1000Righe/PostgreSQL", BM_PiedeFattura1000Righe, Motore::PostgreSQL,
                                 true)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_PiedeFattura1000Righe/PostgreSQLViaQt", BM_PiedeFattura1000Righe,
                                 Motore::PostgreSQL, false)
        ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace

}  // namespace piedefatbench
