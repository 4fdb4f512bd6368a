// The line engine (LinPag) opening the lines of one document: 1,000 lines against an empty
// document (the window's own fixed cost, reported apart) and against a plain SELECT of the same
// lines read to the end; and the memory each buffered line takes, on 100,000 lines.
// SQLite always; PostgreSQL too when FATTURE_TEST_PG names a test server.
#include "BenchDb.h"
#include "suite/core/GestDb.h"
#include "suite/ui/LinPag.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>

namespace linpagbench {

namespace {

constexpr int Documento = 1, Vuoto = 2, Grande = 3;

struct Archivio {
    GestDb db;
    QString chiave;
};

// Document 1 has 1,000 lines, document 2 none, document 3 100,000.
Archivio &archivio(Motore motore)
{
    static std::map<Motore, Archivio *> archivi;  // kept to the end of the program
    Archivio *&a = archivi[motore];
    if (a)
        return *a;
    a = new Archivio();
    a->chiave = bench::apri(a->db, motore, QStringLiteral("linee"));
    const QString testo = motore == Motore::SQLite ? QStringLiteral("TEXT COLLATE NOCASE") : QStringLiteral("citext");
    GestDb &g = a->db;
    if (motore == Motore::PostgreSQL)
        g.Esegui(a->chiave, QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    g.Esegui(a->chiave, QStringLiteral("CREATE TABLE Righe (Anno INTEGER NOT NULL, NumRif INTEGER NOT NULL,"
                                       " RigDet INTEGER NOT NULL, RigLiv INTEGER NOT NULL, Articolo %1,"
                                       " Descrizione VARCHAR(40), Qta NUMERIC(19,4), Prezzo NUMERIC(19,4),"
                                       " GruppoVen %1, MastroVen %1, ContoVen %1, PRIMARY KEY (Anno, NumRif, RigLiv))")
                            .arg(testo));
    for (const auto &[numero, righe] : {std::pair{Documento, 1000}, std::pair{Grande, 100000}})
        g.Esegui(a->chiave, QStringLiteral("INSERT INTO Righe (Anno, NumRif, RigDet, RigLiv, Articolo, Descrizione, Qta,"
                                           " Prezzo, GruppoVen, MastroVen, ContoVen) ")
                                + bench::serie(motore, righe,
                                               QStringLiteral("2024, %1, i * 10, i, 'ART' || (i % 500), 'Riga ' || i,"
                                                              " 1 + i % 7, i * 0.25, '60', '01', '0001'")
                                                   .arg(numero)));
    if (motore == Motore::PostgreSQL)
        g.Esegui(a->chiave, QStringLiteral("ANALYZE Righe"));
    return *a;
}

QString sqlRighe(int numero)
{
    return QStringLiteral("SELECT Anno, NumRif, RigDet, RigLiv, Articolo, Descrizione, Qta, Prezzo, GruppoVen,"
                          " MastroVen, ContoVen FROM Righe WHERE Anno = 2024 AND NumRif = %1 ORDER BY RigDet")
        .arg(numero);
}

// A line window: grid, counter and one field per column.
struct FinestraLinee {
    QWidget finestra;
    QTableView *griglia = new QTableView(&finestra);
    QLineEdit *riga = new QLineEdit(&finestra);
    LinPag lp;

    explicit FinestraLinee(Archivio &a)
    {
        auto *v = new QVBoxLayout(&finestra);
        v->addWidget(griglia);
        v->addWidget(riga);
        lp.GestDb(a.db);
        lp.NomeDb(a.chiave);
        lp.TxtRiga(riga);
        lp.Griglia(griglia);
        lp.Tabella(QStringLiteral("Righe"));
        for (const char *c : {"Anno", "NumRif", "RigDet", "RigLiv", "Articolo", "Descrizione", "Qta", "Prezzo"}) {
            auto *campo = new QLineEdit(&finestra);
            v->addWidget(campo);
            lp.DefCampo(QString::fromLatin1(c), campo);
        }
    }
};

double ms(std::chrono::steady_clock::time_point da)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - da).count();
}

// Opening the window on the document: everything the line engine does, window included.
void BM_LinPagApri(benchmark::State &stato, Motore motore)
{
    Archivio &a = archivio(motore);
    const int numero = static_cast<int>(stato.range(0));
    for (auto _ : stato) {
        const auto inizio = std::chrono::steady_clock::now();
        FinestraLinee f(a);
        f.lp.Apri(sqlRighe(numero));
        stato.SetIterationTime(ms(inizio) / 1000);
        benchmark::DoNotOptimize(f.lp.NumRighe());
    }
}

// The plain SELECT of the same lines, every value read.
void BM_SelectRighe(benchmark::State &stato, Motore motore)
{
    Archivio &a = archivio(motore);
    const QString sql = sqlRighe(Documento);
    for (auto _ : stato) {
        const auto inizio = std::chrono::steady_clock::now();
        QSqlQuery q = a.db.EseguiParametri(a.chiave, sql, {});
        while (q.next())
            for (int i = 0; i < 11; ++i)
                benchmark::DoNotOptimize(q.value(i));
        q.finish();
        stato.SetIterationTime(ms(inizio) / 1000);
    }
}

// The memory the lines of the large document hold once opened, per line.
void BM_LinPagMemoria(benchmark::State &stato, Motore motore)
{
    Archivio &a = archivio(motore);
    for (auto _ : stato) {
        FinestraLinee f(a);
        f.lp.Apri(sqlRighe(Vuoto));
        malloc_trim(0);
        const size_t prima = mallinfo2().uordblks;
        const auto inizio = std::chrono::steady_clock::now();
        f.lp.Apri(sqlRighe(Grande));
        stato.SetIterationTime(ms(inizio) / 1000);
        const size_t dopo = mallinfo2().uordblks;
        stato.counters["byte_per_riga"] = static_cast<double>(dopo - prima) / f.lp.NumRighe();
        stato.counters["MiB"] = static_cast<double>(dopo - prima) / (1024.0 * 1024.0);
    }
}

const bool registrati = [] {
    for (const auto &[m, nome] : bench::motori()) {
        benchmark::RegisterBenchmark((std::string("BM_LinPagApri/") + nome).c_str(), BM_LinPagApri, m)
            ->Arg(Vuoto)
            ->Arg(Documento)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_SelectRighe/") + nome).c_str(), BM_SelectRighe, m)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_LinPagMemoria/") + nome).c_str(), BM_LinPagMemoria, m)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

}  // namespace linpagbench
