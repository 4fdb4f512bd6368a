// The level matrix on a line of an article with 20 sizes x 20 colours, every one of the 400 cells
// filled: opening the matrix (the level lists, the line's rows and the stock read, the window the
// detail window keeps loaded again; BM_ApriMatriceNuova builds it first, as the first opening
// does) and saving it (the line's rows rewritten in one transaction), each against its floor:
// one plain SELECT of the 400 rows ("RiferimentoLettura") and one DELETE with one INSERT … SELECT
// of them ("RiferimentoScrittura"). The save is measured with every cell changed (all 400 rows
// written again) and with one (BM_SalvaUnaCella). BM_MuoviCelle walks every cell and types a quantity into it:
// its counter "istruzioni" is the statements that walk ran.
//
// SQLite always; PostgreSQL too when FATTURE_TEST_PG names a test server.
#include "BenchDb.h"
#include "Misura.h"
#include "common/Ambiente.h"
#include "documents/GestLivelli.h"
#include "shell/MsgCom.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClientFinto.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/ZedOvoroServizio.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>

namespace livellibench {

namespace {

const QDate Oggi(2025, 3, 14);
constexpr int Lato = 20;
constexpr int Numero = 900100;  // the invoice of the benchmark, clear of the demo's numbers
constexpr int RigLiv = 1;
const QString Articolo = QStringLiteral("BENCH-LIV");

using bench::Archivio;

QString codice(const char *prefisso, int i) { return QStringLiteral("%1%2").arg(QLatin1String(prefisso)).arg(i, 2, 10, QLatin1Char('0')); }

// The demo company plus two level groups of 20 levels, an article on both, and invoice Numero with
// one line of it whose 400 level rows stand in the archive and in the working copy.
Archivio &archivio(Motore motore)
{
    return bench::archivioDemo(motore, QStringLiteral("livelli"), Oggi, [](Archivio &a) {
        GestDb &g = a.db;
        const QString &k = a.chiave;
        for (const auto &[gruppo, prefisso] : {std::pair{"BTAGLIE", "T"}, std::pair{"BCOLORI", "C"}}) {
            g.EseguiParametri(k, QStringLiteral("INSERT INTO LivGruppi (LivGruppo, Descrizione) VALUES (?, ?)"),
                              {QLatin1String(gruppo), QLatin1String(gruppo)});
            for (int i = 1; i <= Lato; ++i) {
                g.EseguiParametri(k, QStringLiteral("INSERT INTO Livelli (Livello, Descrizione) VALUES (?, ?)"),
                                  {codice(prefisso, i), codice(prefisso, i)});
                g.EseguiParametri(k, QStringLiteral("INSERT INTO LivComp (LivGruppo, Livello) VALUES (?, ?)"),
                                  {QLatin1String(gruppo), codice(prefisso, i)});
            }
        }
        const QStringList ca = bench::colonne(g, k, QStringLiteral("Articoli"),
                                              {QStringLiteral("Articolo"), QStringLiteral("LivGruppo1"), QStringLiteral("LivGruppo2")});
        g.EseguiParametri(k,
                          QStringLiteral("INSERT INTO Articoli (Articolo, LivGruppo1, LivGruppo2, %1) SELECT ?, 'BTAGLIE', 'BCOLORI', %1 "
                                         "FROM Articoli WHERE Articolo = 'GIU-LAV'")
                              .arg(ca.join(u", ")),
                          {Articolo});
        QSqlQuery m = g.EseguiParametri(k, QStringLiteral("SELECT Anno, NumRif FROM FatDett WHERE Anno = ? AND Articolo = 'GIU-LAV' "
                                                          "ORDER BY NumRif LIMIT 1"),
                                        {Oggi.year()});
        if (!m.next())
            throw std::runtime_error("la ditta demo non ha righe a livelli");
        const int anno = m.value(0).toInt(), numRif = m.value(1).toInt();
        m.finish();
        bench::copiaTestata(a, anno, numRif, Numero);
        const QStringList cd = bench::colonne(g, k, QStringLiteral("FatDett"),
                                              {QStringLiteral("NumRif"), QStringLiteral("RigLiv"), QStringLiteral("RigDet"),
                                               QStringLiteral("Articolo")});
        for (const QString &tab : {QStringLiteral("FatDett"), QStringLiteral("FatDettApp")})
            g.EseguiParametri(k,
                              QStringLiteral("INSERT INTO %1 (NumRif, RigLiv, RigDet, Articolo, %2) SELECT %3, %4, 1, ?, %2 FROM FatDett "
                                             "WHERE Anno = ? AND NumRif = ? AND Articolo = 'GIU-LAV' LIMIT 1")
                                  .arg(tab, cd.join(u", "))
                                  .arg(Numero)
                                  .arg(RigLiv),
                              {Articolo, anno, numRif});
        for (const QString &tab : {QStringLiteral("FatLiv"), QStringLiteral("FatLivApp")})
            for (int t = 1; t <= Lato; ++t)
                for (int c = 1; c <= Lato; ++c)
                    g.EseguiParametri(k,
                                      QStringLiteral("INSERT INTO %1 (Anno, NumRif, RigLiv, Livello1, Livello2, UM, FatCon, Qta, "
                                                     "ValUnitario, ValTotale, ScontoTot, ValLire, ValEuro) "
                                                     "VALUES (?, ?, ?, ?, ?, 'PZ', 1, ?, 10, ?, '', 0, ?)")
                                          .arg(tab),
                                      {Oggi.year(), Numero, RigLiv, codice("T", t), codice("C", c), t + c, 10 * (t + c), 10 * (t + c)});
    });
}

// The program's state on the archive, every question answered "yes".
struct Ambiente {
    Archivio &a;
    Motore motore;
    bench::StatoArchivio statoArchivio;
    explicit Ambiente(Archivio &arch, Motore m) : a(arch), motore(m), statoArchivio(arch, m, Oggi)
    {
        ::stato().gsGesTaglie = QStringLiteral("S");
        assesta();
    }
    // The level rows' table as the server's upkeep keeps a working one: on PostgreSQL the rows the
    // writes replaced vacuumed and the statistics gathered again. The writing benchmarks replace
    // the line's 400 rows hundreds of times a second, far faster than autovacuum (once a minute)
    // follows: left alone, the table grows to ~150,000 dead rows within seconds while its
    // statistics still describe 800 live ones on ~20 pages, and every read of the line's rows
    // becomes a parallel scan of the whole swollen table (measured: 40-200 ms per save, all of
    // it in the server). Run before each benchmark and, on the writing ones, every
    // GiriTraAssestamenti rounds, always outside the measured time.
    void assesta()
    {
        if (motore == Motore::PostgreSQL)
            a.db.Esegui(a.chiave, QStringLiteral("VACUUM ANALYZE FatLivApp"));
    }
    void assestaDopo(int giro)
    {
        if (giro % GiriTraAssestamenti == 0)
            assesta();
    }
    static constexpr int GiriTraAssestamenti = 50;
    // A new matrix loaded on the line.
    std::unique_ptr<Documenti::frmGestLivelli> apri()
    {
        auto f = std::make_unique<Documenti::frmGestLivelli>();
        riapri(*f);
        return f;
    }
    // The matrix `f` loaded on the line as the detail window opens it: handed the line's data
    // afresh, then loaded.
    static void riapri(Documenti::frmGestLivelli &f)
    {
        Dettaglio::DatiLivelli &d = f.dati;
        d = Dettaglio::DatiLivelli();
        d.contesto.osAnno = QString::number(Oggi.year());
        d.contesto.osNumRif = QString::number(Numero);
        d.contesto.osLiv1VertOriz = QStringLiteral("O");
        d.contesto.osMoneta = QStringLiteral("EUR");
        d.contesto.osNumDecQta = QStringLiteral("#,##0.00");
        d.contesto.osListino = QStringLiteral("L1");
        d.oiAnnoMag = Oggi.year();
        d.osRigLiv = QString::number(RigLiv);
        d.osArticolo = Articolo;
        d.osUm = QStringLiteral("PZ");
        d.osLivGruppo1 = QStringLiteral("BTAGLIE");
        d.osLivGruppo2 = QStringLiteral("BCOLORI");
        d.osFlagLivLis = QStringLiteral("2");
        d.osFileDocLiv = QStringLiteral("FatLivApp");
        f.carica();
    }
};

using bench::conta;
using bench::misura;

// The opening as the detail window does it: the matrix it keeps from the last opening loaded again.
void BM_ApriMatrice(benchmark::State &stato, Motore motore)
{
    Ambiente amb(archivio(motore), motore);
    std::unique_ptr<Documenti::frmGestLivelli> f = amb.apri();
    qint64 istruzioni = 0;
    for (auto _ : stato) {
        misura(stato, istruzioni, [&] { Ambiente::riapri(*f); });
        if (Funzioni::ValDbl(f->lab(270)->text()) <= 0) {
            stato.SkipWithError("celle vuote");
            break;
        }
    }
    conta(stato, istruzioni);
}

// The first opening: the matrix built, then loaded.
void BM_ApriMatriceNuova(benchmark::State &stato, Motore motore)
{
    Ambiente amb(archivio(motore), motore);
    qint64 istruzioni = 0;
    for (auto _ : stato) {
        std::unique_ptr<Documenti::frmGestLivelli> f;
        misura(stato, istruzioni, [&] { f = amb.apri(); });
        if (Funzioni::ValDbl(f->lab(270)->text()) <= 0) {
            stato.SkipWithError("celle vuote");
            break;
        }
        f.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    conta(stato, istruzioni);
}

// A save after `celle` cells (taken row by row) had their quantity changed: every cell, so that
// all 400 rows are written again, or one, as a clerk who corrects a cell and saves.
void salvaDopo(benchmark::State &stato, Motore motore, int celle)
{
    Ambiente amb(archivio(motore), motore);
    std::unique_ptr<Documenti::frmGestLivelli> f = amb.apri();
    qint64 istruzioni = 0;
    int giro = 0;
    for (auto _ : stato) {
        ++giro;
        for (int i = 0; i < celle; ++i) {
            const int h = i % Lato + 1, v = i / Lato + 1;
            f->msCelQta(h, v) = QString::number(h + v + giro % 2);
        }
        amb.assestaDopo(giro);
        bool ok = false;
        misura(stato, istruzioni, [&] { ok = f->SalvaDati(); });
        if (!ok) {
            stato.SkipWithError("salvataggio non riuscito");
            break;
        }
    }
    conta(stato, istruzioni);
}

void BM_SalvaMatrice(benchmark::State &stato, Motore motore) { salvaDopo(stato, motore, Lato * Lato); }
void BM_SalvaUnaCella(benchmark::State &stato, Motore motore) { salvaDopo(stato, motore, 1); }

void BM_MuoviCelle(benchmark::State &stato, Motore motore)
{
    Ambiente amb(archivio(motore), motore);
    std::unique_ptr<Documenti::frmGestLivelli> f = amb.apri();
    // The same quantity typed back: every cell entered and left, the totals unchanged.
    qint64 istruzioni = 0;
    for (auto _ : stato) {
        misura(stato, istruzioni, [&] {
            for (int v = 1; v <= Lato; ++v)
                for (int h = 1; h <= Lato; ++h) {
                    f->ogGriglia->ImpCellaCorrente(h, v);
                    f->ogGriglia->EntrataCella(h, v);
                    f->ogGriglia->UscitaCella(h, v, f->msCelQta(h, v));
                }
        });
    }
    conta(stato, istruzioni);
}

// The floors: the 400 rows read by one SELECT; written by one DELETE and one INSERT … SELECT.
void BM_RiferimentoLettura(benchmark::State &stato, Motore motore)
{
    Ambiente amb(archivio(motore), motore);
    qint64 istruzioni = 0;
    for (auto _ : stato) {
        int n = 0;
        misura(stato, istruzioni, [&] {
            QSqlQuery q = amb.a.db.EseguiParametri(amb.a.chiave,
                                                   QStringLiteral("SELECT * FROM FatLivApp WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"),
                                                   {Oggi.year(), Numero, RigLiv});
            while (q.next())
                ++n;
        });
        if (n != Lato * Lato) {
            stato.SkipWithError("righe mancanti");
            break;
        }
    }
    conta(stato, istruzioni);
}

void BM_RiferimentoScrittura(benchmark::State &stato, Motore motore)
{
    Ambiente amb(archivio(motore), motore);
    qint64 istruzioni = 0;
    GestDb &g = amb.a.db;
    const QString &k = amb.a.chiave;
    int giro = 0;
    for (auto _ : stato) {
        amb.assestaDopo(++giro);
        misura(stato, istruzioni, [&] {
            Transazione tr(g, k);
            g.EseguiParametri(k, QStringLiteral("DELETE FROM FatLivApp WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"),
                              {Oggi.year(), Numero, RigLiv});
            g.EseguiParametri(k, QStringLiteral("INSERT INTO FatLivApp SELECT * FROM FatLiv WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"),
                              {Oggi.year(), Numero, RigLiv});
            tr.conferma();
        });
    }
    conta(stato, istruzioni);
}

const bool registrati = [] {
    for (const auto &[m, nome] : bench::motori()) {
        using Prova = void (*)(benchmark::State &, Motore);
        const std::pair<const char *, Prova> prove[] = {{"BM_RiferimentoLettura/", &BM_RiferimentoLettura},
                                                        {"BM_ApriMatrice/", &BM_ApriMatrice},
                                                        {"BM_ApriMatriceNuova/", &BM_ApriMatriceNuova},
                                                        {"BM_RiferimentoScrittura/", &BM_RiferimentoScrittura},
                                                        {"BM_SalvaMatrice/", &BM_SalvaMatrice},
                                                        {"BM_SalvaUnaCella/", &BM_SalvaUnaCella},
                                                        {"BM_MuoviCelle/", &BM_MuoviCelle}};
        for (const auto &[b, f] : prove)
            benchmark::RegisterBenchmark((std::string(b) + nome).c_str(), f, m)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

}  // namespace livellibench
