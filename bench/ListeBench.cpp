// The first screen of a grid (Comlin) and of a search list (LisPag with its grid) over a table
// of 10,000 rows and over one of 1,000,000: from building the window to its first page painted.
// Opening reads one page whatever the size of the table; the row count follows the first paint
// and is not part of the first screen (BM_ContaRighe gives its cost apart).
// SQLite always; PostgreSQL too when FATTURE_TEST_PG names a test server.
#include "BenchDb.h"
#include "suite/core/GestDb.h"
#include "suite/ui/Comlin.h"
#include "suite/ui/LisPag.h"
#include "suite/ui/SorgenteRighe.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>

namespace listebench {

namespace {

const QString SqlLista = QStringLiteral("SELECT Id, Nome, Valore FROM Lista ORDER BY Id");

// A database per engine with one table of each size, built once.
struct Archivio {
    GestDb db;
    QString chiave;
};

Archivio &archivio(Motore motore, int righe)
{
    static std::map<std::pair<Motore, int>, Archivio *> archivi;  // kept to the end of the program
    Archivio *&a = archivi[{motore, righe}];
    if (a)
        return *a;
    a = new Archivio();
    a->chiave = bench::apri(a->db, motore, QStringLiteral("liste"));
    GestDb &g = a->db;
    g.Esegui(a->chiave, QStringLiteral("CREATE TABLE Lista (Id INTEGER NOT NULL PRIMARY KEY, Nome VARCHAR(20),"
                                       " Valore NUMERIC(19,4))"));
    g.Esegui(a->chiave, QStringLiteral("INSERT INTO Lista (Id, Nome, Valore) ")
                            + bench::serie(motore, righe, QStringLiteral("i, 'Nome ' || i, i * 1.5")));
    if (motore == Motore::PostgreSQL)
        g.Esegui(a->chiave, QStringLiteral("ANALYZE Lista"));
    return *a;
}

// A grid window: the grid and its row counter.
struct FinestraGriglia {
    QWidget finestra;
    GrigliaComlin *griglia = new GrigliaComlin(&finestra);
    QLineEdit *riga = new QLineEdit(&finestra);
    Comlin lin;

    explicit FinestraGriglia(Archivio &a)
    {
        auto *v = new QVBoxLayout(&finestra);
        v->addWidget(griglia);
        v->addWidget(riga);
        finestra.resize(600, 400);
        lin.TxtRiga(riga);
        lin.Griglia(griglia);
        lin.Database(a.db, a.chiave);
    }
    void mostra()
    {
        finestra.show();
        griglia->viewport()->repaint();
    }
};

// A search list over the table: one selection box left empty, the grid opened by "Ricerca".
struct FinestraRicerca : FinestraGriglia, FinestraLista {
    LisPag lis;
    QLineEdit *da = new QLineEdit(&finestra);

    explicit FinestraRicerca(Archivio &a) : FinestraGriglia(a)
    {
        lis.ImpComlin(&lin);
        lis.ImpForm(&finestra, this);
        lis.AggCampo(QStringLiteral("Id"), da, QStringLiteral(">="), Funzioni::TipoCampo::Lungo);
        lis.Avvia();
    }
    QVariant PersListaVarie(const LisCampo &, const QVariantList &) override { return {}; }
    QString PrepSql(const QString &where) override
    {
        return QStringLiteral("SELECT Id, Nome, Valore FROM Lista")
               + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) + QStringLiteral(" ORDER BY Id");
    }
    void SettaRecordset(const QString &sql, bool) override { lin.Apri(sql); }
    void ListaKey() override {}
};

template <class F>
void cronometra(benchmark::State &stato, F &&f)
{
    for (auto _ : stato) {
        const auto inizio = std::chrono::steady_clock::now();
        auto finestra = f();
        stato.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count());
        benchmark::DoNotOptimize(finestra->lin.modello()->rowCount());
    }
}

void BM_PrimaSchermataComlin(benchmark::State &stato, Motore motore)
{
    Archivio &a = archivio(motore, static_cast<int>(stato.range(0)));
    cronometra(stato, [&a] {
        auto f = std::make_unique<FinestraGriglia>(a);
        f->lin.Apri(SqlLista);
        f->mostra();
        return f;
    });
}

void BM_PrimaSchermataLisPag(benchmark::State &stato, Motore motore)
{
    Archivio &a = archivio(motore, static_cast<int>(stato.range(0)));
    cronometra(stato, [&a] {
        auto f = std::make_unique<FinestraRicerca>(a);
        f->finestra.show();
        f->lis.ComandoBarra(QStringLiteral("Ricerca"));
        f->griglia->viewport()->repaint();
        return f;
    });
}

// What the count that follows the first screen costs.
void BM_ContaRighe(benchmark::State &stato, Motore motore)
{
    Archivio &a = archivio(motore, static_cast<int>(stato.range(0)));
    SorgenteSql s(a.db, a.chiave, SqlLista);
    for (auto _ : stato)
        benchmark::DoNotOptimize(s.conta());
}

void registra(const char *nome, void (*f)(benchmark::State &, Motore), Motore motore, const char *motoreNome)
{
    benchmark::RegisterBenchmark((std::string(nome) + "/" + motoreNome).c_str(), f, motore)
        ->Arg(10000)
        ->Arg(1000000)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

const bool registrati = [] {
    for (const auto &[m, nome] : bench::motori()) {
        registra("BM_PrimaSchermataComlin", BM_PrimaSchermataComlin, m, nome);
        registra("BM_PrimaSchermataLisPag", BM_PrimaSchermataLisPag, m, nome);
        benchmark::RegisterBenchmark((std::string("BM_ContaRighe/") + nome).c_str(), BM_ContaRighe, m)
            ->Arg(10000)
            ->Arg(1000000)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

}  // namespace listebench
