// The lots of one invoice line over a growing lot archive: the selection list of the line's
// article (its open lots, each with its balance in the line's warehouse) and the automatic
// allocation of the line's quantity over it. The article always has 100 lots; the archive holds
// 100 lots with 1,000 lot rows, or 100,000 lots (1,000 articles) with 1,000,000 lot rows of stock
// movements. Every balance is read through the lot-row indexes, so the two take about the same
// time. SQLite always; PostgreSQL too when FATTURE_TEST_PG names a test server.
#include "BenchDb.h"
#include "documents/UtilLotto.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClientFinto.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/ZedOvoroServizio.h"

#include <QDate>
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

namespace lottibench {

namespace {

const QDate Oggi(2025, 3, 14);
constexpr int LottiArticolo = 100;
constexpr int RighePerLotto = 10;
constexpr int Movimenti = 1000;  // headers the lot rows spread over

struct Archivio {
    GestDb db;
    QString chiave;
    MenuClientFinto menu;
    ZedOvoroDb zed;
};

Archivio &archivio(Motore motore, int lotti)
{
    static std::map<std::pair<Motore, int>, Archivio *> archivi;  // kept to the end of the program
    Archivio *&a = archivi[{motore, lotti}];
    if (a)
        return *a;
    a = new Archivio();
    a->chiave = bench::apri(a->db, motore, QStringLiteral("lotti"));
    GestDb &g = a->db;
    const QString &k = a->chiave;
    bench::dittaDemo(g, k, Oggi, a->menu);
    const auto testo = [](const QString &espr) { return QStringLiteral("CAST(%1 AS VARCHAR(12))").arg(espr); };
    // Lot i: the first 100 of article BENCH, then 100 per article B<n>; expiries spread over a year.
    const auto articoloDi = [&](const QString &n) {
        return QStringLiteral("CASE WHEN %1 <= %2 THEN 'BENCH' ELSE 'B' || %3 END")
            .arg(n)
            .arg(LottiArticolo)
            .arg(testo(QStringLiteral("(%1 - 1) / %2").arg(n).arg(LottiArticolo)));
    };
    const QString articolo = articoloDi(QStringLiteral("i"));
    Transazione t(g, k);
    g.Esegui(k, QStringLiteral("INSERT INTO Lotti (Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto,"
                               " Descrizione, Chiuso) ") +
                    bench::serie(motore, lotti,
                                 articolo + QStringLiteral(", '40', '01', '0003', 'L' || %1, 1, 'Lotto', 'A'").arg(testo(QStringLiteral("i")))));
    g.Esegui(k, QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg, MagCausale, MagazzinoDest) ") +
                    bench::serie(motore, Movimenti, QStringLiteral("2025, 800000 + i, 'ACQ', '01'")));
    // Row j loads 1 unit of lot (j - 1) / 10 + 1.
    const QString lotto = QStringLiteral("((i - 1) / %1 + 1)").arg(RighePerLotto);
    const QString articoloRiga = articoloDi(lotto);
    g.Esegui(k, QStringLiteral("INSERT INTO MovMagRintraccia (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor,"
                               " ContoCliFor, Lotto, NrProgLotto, Qta, TipOpe) ") +
                    bench::serie(motore, lotti * RighePerLotto,
                                 QStringLiteral("2025, 800001 + i % %1, i, %2, '40', '01', '0003', 'L' || %3, 1, 1, 'C'")
                                     .arg(Movimenti)
                                     .arg(articoloRiga, testo(lotto))));
    t.conferma();
    g.Esegui(k, motore == Motore::PostgreSQL ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    return *a;
}

// The list of article BENCH for a line of an invoice, then 250 units spread over it by expiry.
void BM_ListaEAllocazione(benchmark::State &stato, Motore motore)
{
    Archivio &a = archivio(motore, static_cast<int>(stato.range(0)));
    bench::statoSuDitta(motore, a.db, a.chiave, a.menu, Oggi, a.zed);
    const Comune::DbDitta ditta{a.db, a.chiave, &a.menu};
    const UtilLotto::ListaSel lista = UtilLotto::IdListaSel(ditta, QStringLiteral("fa"));
    for (auto _ : stato) {
        const auto inizio = std::chrono::steady_clock::now();
        const int n = UtilLotto::PrepListaSelLotti(ditta, lista, QStringLiteral("01"), QStringLiteral("BENCH"), true, Oggi,
                                                   {QStringLiteral("fa"), 2025, 999999, 1, QString()});
        UtilLotto::RipartQtaLotti(ditta, lista, 250, QStringLiteral("D"));
        const auto fine = std::chrono::steady_clock::now();
        if (n != LottiArticolo)
            stato.SkipWithError("lista incompleta");
        stato.SetIterationTime(std::chrono::duration<double>(fine - inizio).count());
    }
}

const bool registrati = [] {
    for (const auto &[m, nome] : bench::motori())
        benchmark::RegisterBenchmark((std::string("BM_ListaEAllocazione/") + nome).c_str(), BM_ListaEAllocazione, m)
            ->Arg(100)
            ->Arg(100000)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

}  // namespace lottibench
