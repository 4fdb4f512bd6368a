// The first screen of the invoice list: from building the list window of a header to the first
// page of its default selection (the working year) painted, over an archive of 10,000 invoices
// and over one of 1,000,000.
//
// The two archives hold the same working year (10,000 invoices of the three kinds); the large
// one adds 990,000 invoices of the 99 years before, as an archive grows. A third archive puts
// all 1,000,000 in the working year, to show what a year a hundred times larger costs.
// SQLite always; PostgreSQL too when FATTURE_TEST_PG names a test server.
#include "BenchDb.h"
#include "common/Schema.h"
#include "header/FattTestLis.h"
#include "suite/core/GestDb.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/ComPag.h"

#include <QLineEdit>
#include <QSqlDatabase>
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>

namespace listafattbench {

namespace {

constexpr int AnnoLavoro = 2026;

struct Archivio {
    GestDb db;
    QString chiave;
};

// `righe` invoices, numbered from 1; the last `delAnno` of them (all when 0) in the working
// year, the others spread over the years before it, `delAnno` a year. Customers from a chart of
// 500 accounts; every invoice has its e-invoice row.
Archivio &archivio(Motore motore, int righe, int delAnno)
{
    static std::map<std::tuple<Motore, int, int>, Archivio *> archivi;  // kept to the end of the program
    Archivio *&a = archivi[{motore, righe, delAnno}];
    if (a)
        return *a;
    a = new Archivio();
    a->chiave = bench::apri(a->db, motore, QStringLiteral("listafatt"));
    GestDb &g = a->db;
    {
        QSqlDatabase d = g.Database(a->chiave);
        Schema::crea(d);
    }
    const int perAnno = delAnno > 0 ? delAnno : righe;
    // Year and number within the year of invoice i (counted from 0 in the working year).
    const QString j = QStringLiteral("(%1 - i)").arg(righe);
    const QString anno = QStringLiteral("(%1 - %2 / %3)").arg(AnnoLavoro).arg(j).arg(perAnno);
    const QString num = QStringLiteral("(%1 - %2 % %3)").arg(perAnno).arg(j).arg(perAnno);
    const QString data = motore == Motore::SQLite
                             ? QStringLiteral("date(%1 || '-01-01', '+' || (%2 * 365 / %3) || ' days')").arg(anno, num).arg(perAnno + 1)
                             : QStringLiteral("make_date(%1, 1, 1) + (%2 * 365 / %3)").arg(anno, num).arg(perAnno + 1);
    const QString conto = motore == Motore::SQLite ? QStringLiteral("printf('%04d', i % 500 + 1)")
                                                   : QStringLiteral("lpad((i % 500 + 1)::text, 4, '0')");
    g.Esegui(a->chiave, QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione) ") +
                            bench::serie(motore, 500, QStringLiteral("'15', '01', %1, 'Cliente ' || i").arg(conto)));
    const QString tipo = QStringLiteral("CASE i % 3 WHEN 0 THEN 'S' WHEN 1 THEN 'N' ELSE 'D' END");
    g.Esegui(a->chiave,
             QStringLiteral("INSERT INTO FatTest (Anno, NumRif, FattAccomp, DataRif, FattDocumento, PreDoc, NumDoc, DataDoc, Stato,"
                            " GruppoCli, MastroCli, ContoCli, RifCli) ") +
                 bench::serie(motore, righe,
                              QStringLiteral("%1, %2, %3, %4, 'FA', 'A', %2, %4, CASE WHEN i % 10 = 0 THEN NULL ELSE 'S' END,"
                                             " '15', '01', %5, 'Ordine ' || i")
                                  .arg(anno, num, tipo, data, conto)));
    g.Esegui(a->chiave, QStringLiteral("INSERT INTO FatTestFe (Anno, NumRif, FEHubInvio) ") +
                            bench::serie(motore, righe, QStringLiteral("%1, %2, CASE WHEN i % 10 = 0 THEN NULL ELSE 'I' END").arg(anno, num)));
    g.Esegui(a->chiave, QStringLiteral("ANALYZE"));
    return *a;
}

// A header page of kind "S" owning its list, as the header window does.
struct Testata : TestataLista {
    Archivio &a;
    QWidget finestra;
    QLineEdit *tipo = new QLineEdit(&finestra);
    QLineEdit *anno = new QLineEdit(&finestra);
    QLineEdit *numero = new QLineEdit(&finestra);
    ComPag pag;
    std::unique_ptr<frmFattTestLis> lista;

    explicit Testata(Archivio &arch) : a(arch)
    {
        pag.ImpTabella(QStringLiteral("FatTest"));
        pag.AggCampo(QStringLiteral("FattAccomp"), tipo, OpzioniCampo().Chiave(1).KeyFisso(2).Iniziale(QStringLiteral("S")));
        pag.AggCampo(QStringLiteral("Anno"), anno, OpzioniCampo().Chiave(1));
        pag.AggCampo(QStringLiteral("NumRif"), numero, OpzioniCampo().Chiave(1));
        lista = std::make_unique<frmFattTestLis>(pag, *this);
        pag.ImpOggetti(&finestra, nullptr, a.db, a.chiave, &lista->ogLisPag);
    }
    GestDb &dbLista() override { return a.db; }
    QString chiaveDbLista() const override { return a.chiave; }
    void listaChiusa(frmFattTestLis *) override {}
};

void BM_PrimaSchermataListaFatture(benchmark::State &stato, Motore motore, int delAnno)
{
    Archivio &a = archivio(motore, static_cast<int>(stato.range(0)), delAnno);
    ::stato().gtDataLavoro = QDateTime(QDate(AnnoLavoro, 6, 15), QTime(0, 0));
    ::stato().motore = motore;
    qint64 righe = 0;
    for (auto _ : stato) {
        const auto inizio = std::chrono::steady_clock::now();
        auto t = std::make_unique<Testata>(a);
        t->pag.ComandoBarra(QStringLiteral("Lista"));
        t->lista->ButtonComando(QStringLiteral("Ricerca"));
        t->lista->dbgRiga->viewport()->repaint();
        stato.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count());
        righe = t->lista->ogComlin.modello()->rowCount();
        benchmark::DoNotOptimize(righe);
    }
    stato.counters["righe_prima_pagina"] = static_cast<double>(righe);
}

const bool registrati = [] {
    for (const auto &[m, nome] : bench::motori()) {
        benchmark::RegisterBenchmark((std::string("BM_PrimaSchermataListaFatture/AnnoDi10000/") + nome).c_str(),
                                     BM_PrimaSchermataListaFatture, m, 10000)
            ->Arg(10000)
            ->Arg(1000000)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_PrimaSchermataListaFatture/TuttoNellAnno/") + nome).c_str(),
                                     BM_PrimaSchermataListaFatture, m, 0)
            ->Arg(1000000)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

}  // namespace listafattbench
