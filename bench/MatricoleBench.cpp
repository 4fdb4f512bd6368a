// Entering one serial number on an invoice line: its stock history read and checked against the
// document's movement (previous and next movement of the article, another article), then the
// serial inserted on the line, over an archive of 1,000 serial movements and over one of
// 1,000,000. The counter "istruzioni" is the statements one serial costs, whatever the archive.
// SQLite always; PostgreSQL too when FATTURE_TEST_PG names a test server.
#include "BenchDb.h"
#include "common/Schema.h"
#include "common/StoriaMatricole.h"
#include "detail/MatricoleRiga.h"
#include "suite/core/GestDb.h"

#include <QSqlDatabase>
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

namespace matricolebench {

namespace {

constexpr int PerRiga = 10;  // serials per movement line

struct Archivio {
    GestDb db;
    QString chiave;
};

// `movimenti` serial movements: movement lines of ten serials of one of 100 articles, fifty
// movements a day from 2000 on; the serials of line 2k are loaded there and sold on line 2k+1.
Archivio &archivio(Motore motore, int movimenti)
{
    static std::map<std::pair<Motore, int>, Archivio *> archivi;  // kept to the end of the program
    Archivio *&a = archivi[{motore, movimenti}];
    if (a)
        return *a;
    a = new Archivio();
    a->chiave = bench::apri(a->db, motore, QStringLiteral("matricole"));
    GestDb &g = a->db;
    {
        QSqlDatabase d = g.Database(a->chiave);
        Schema::crea(d);
    }
    const int righe = movimenti / PerRiga;
    const QString data = motore == Motore::SQLite ? QStringLiteral("date('2000-01-01', '+' || (i / 50) || ' days')")
                                                  : QStringLiteral("DATE '2000-01-01' + (i / 50)");
    g.Esegui(a->chiave, QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg, DataReg) ") +
                            bench::serie(motore, righe, QStringLiteral("2000, i, %1").arg(data)));
    g.Esegui(a->chiave, QStringLiteral("INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) ") +
                            bench::serie(motore, righe, QStringLiteral("2000, i, 1, 'ART' || ((i / 2) % 100)")));
    // Serial s of line i: 'SN' || ((i / 2) * 10 + s).
    for (int s = 0; s < PerRiga; ++s)
        g.Esegui(a->chiave, QStringLiteral("INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) ") +
                                bench::serie(motore, righe,
                                             QStringLiteral("2000, i, 1, 'SN' || ((i / 2) * %1 + %2), "
                                                            "CASE WHEN i % 2 = 0 THEN 'C' ELSE 'S' END")
                                                 .arg(PerRiga)
                                                 .arg(s)));
    for (const QString &articolo : {QStringLiteral("ART0"), QStringLiteral("ART1")})
        g.EseguiParametri(a->chiave, QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione) VALUES (?, ?)"), {articolo, articolo});
    g.EseguiParametri(a->chiave,
                      QStringLiteral("INSERT INTO FatDettApp (Anno, NumRif, RigLiv, RigDet, TipoRiga, Articolo, Qta, "
                                     "ValUnitario, ValTotale) VALUES (2030, 1, 1, 1, 'A', 'ART1', 1000000, 1, 1000000)"),
                      {});
    g.Esegui(a->chiave, QStringLiteral("ANALYZE"));
    return *a;
}

void BM_InserimentoMatricola(benchmark::State &stato, Motore motore)
{
    Archivio &a = archivio(motore, static_cast<int>(stato.range(0)));
    const Comune::DbDitta d{a.db, a.chiave, nullptr};
    const Dettaglio::DocMatricole doc{QStringLiteral("FatDettApp"), QStringLiteral("FatMatrApp"), 2030, 1, {}, {}};
    const int serialiCaricati = static_cast<int>(stato.range(0)) / 2;
    qint64 istruzioni = 0;
    int n = 0;
    for (auto _ : stato) {
        // A serial loaded in the middle of the archive, its load on line 2k and its sale on 2k+1.
        const QString matricola = QStringLiteral("SN%1").arg((n * 7919 + serialiCaricati / 2) % serialiCaricati);
        ++n;
        const qint64 prima = GestDb::IstruzioniEseguite();
        const auto inizio = std::chrono::steady_clock::now();
        const std::vector<Comune::MovMatricola> storia = Comune::StoriaMatricola(d, matricola);
        const QString altro = Comune::CercaAltroArt(storia, QStringLiteral("ART1")).value_or(QString());
        const QString testo = Comune::TestoIncompatibilita(
            QStringLiteral("S"), QStringLiteral("S"), Comune::CercaStati(storia, QStringLiteral("ART1"), {QDate(2030, 1, 1)}));
        Dettaglio::MatrIns(d, doc, 1, matricola + QStringLiteral("-%1").arg(n), QStringLiteral("S"), std::nullopt, {}, {}, {});
        stato.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count());
        istruzioni = GestDb::IstruzioniEseguite() - prima;
        benchmark::DoNotOptimize(altro);
        benchmark::DoNotOptimize(testo);
    }
    stato.counters["istruzioni"] = static_cast<double>(istruzioni);
    a.db.Esegui(a.chiave, QStringLiteral("DELETE FROM FatMatrApp"));
}

const bool registrati = [] {
    for (const auto &[m, nome] : bench::motori())
        benchmark::RegisterBenchmark((std::string("BM_InserimentoMatricola/") + nome).c_str(), BM_InserimentoMatricola, m)
            ->Arg(1000)
            ->Arg(1000000)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace

}  // namespace matricolebench
