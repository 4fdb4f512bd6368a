// The detail window on an invoice of 1,000 lines with levels, serials and lots, in a company of
// 100,000 articles: opening it (the working copy made under the invoice's lock, the window loaded
// on it) and closing it with save (the working copy written back and emptied; one line edited
// since the open), each against the floor of the same work: one INSERT … SELECT per table of the
// invoice's rows ("Riferimento"). The counters give the statements run ("istruzioni").
//
// The open runs also on a company whose statistics were taken while it was young ("StatVecchie":
// sqlite_stat1 claims two rows in every table), where no plan may lean on them: within twice the
// time of current statistics.
//
// SQLite always; PostgreSQL too when FATTURE_TEST_PG names a test server (the old statistics are
// SQLite's).
#include "BenchDb.h"
#include "Misura.h"
#include "common/Ambiente.h"
#include "common/Blocchi.h"
#include "common/Schema.h"
#include "detail/FattDett.h"
#include "header/SottoFinestre.h"
#include "header/UtilDocFattGest.h"
#include "shell/Impostazioni.h"
#include "shell/MsgCom.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClientFinto.h"
#include "suite/ui/ZedOvoroServizio.h"
#include "suite/core/StatoProgramma.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>

namespace dettagliobench {

namespace {

const QDate Oggi(2025, 3, 14);
constexpr int Righe = 1000;
constexpr int Numero = 900000;  // the large invoice, clear of the demo's numbers
constexpr int Articoli = 100000;  // articles added to the demo's

using bench::Archivio;

// The demo company plus invoice (year, Numero): the header of a demo invoice and Righe lines, in
// turn a copy of a demo line with size levels, of one with serial numbers and of one with lots,
// each with its model's rows of that kind.
// The statistics of a company analysed while young: every index claims two rows, each value
// nearly unique (read again by the engine at once).
void statisticheVecchie(Archivio &a)
{
    a.db.Esegui(a.chiave, QStringLiteral("DELETE FROM sqlite_stat1"));
    a.db.Esegui(a.chiave, QStringLiteral("INSERT INTO sqlite_stat1 (tbl, idx, stat) SELECT tbl_name, name, "
                                         "'2 1 1 1 1 1 1 1 1 1 1' FROM sqlite_master WHERE type = 'index'"));
    a.db.Esegui(a.chiave, QStringLiteral("ANALYZE sqlite_master"));
}

// The archive; with `vecchie` a second one whose statistics claim two rows in every table.
Archivio &archivio(Motore motore, bool vecchie = false)
{
    Archivio &a = bench::archivioDemo(motore, vecchie ? QStringLiteral("dettaglio_statvecchie") : QStringLiteral("dettaglio"), Oggi,
                                      [motore](Archivio &ar) {
        Archivio *a = &ar;
        GestDb &g = a->db;
        // The model lines: the demo's first line with level rows, with serials and with lots. The
        // large invoice takes its header from the first and its lines from the three in turn, each
        // with its model's rows of that kind.
        struct Modello {
            QString tabella, numero;
            int anno = 0, numRif = 0, rigLiv = 0;
        };
        std::vector<Modello> modelli{{QStringLiteral("FatLiv"), QStringLiteral("NumRif")},
                                     {QStringLiteral("FatMatr"), QStringLiteral("NumRif")},
                                     {QStringLiteral("FattRintraccia"), QStringLiteral("NumReg")}};
        for (Modello &mod : modelli) {
            QSqlQuery m = g.EseguiParametri(a->chiave,
                                            QStringLiteral("SELECT Anno, %1, RigLiv FROM %2 WHERE Anno = ? ORDER BY %1, RigLiv LIMIT 1")
                                                .arg(mod.numero, mod.tabella),
                                            {Oggi.year()});
            if (!m.next())
                throw std::runtime_error("la ditta demo non ha righe in " + mod.tabella.toStdString());
            mod.anno = m.value(0).toInt();
            mod.numRif = m.value(1).toInt();
            mod.rigLiv = m.value(2).toInt();
        }
        bench::copiaTestata(ar, modelli.front().anno, modelli.front().numRif, Numero);
        // Each line i copies model i % 3, with that model's rows: `num` names the table's invoice
        // number column.
        const auto copiaRighe = [&](const QString &tabella, const QString &num, const QStringList &chiave,
                                    const QString &valoriChiave, const Modello &mod, int k) {
            const QStringList c = bench::colonne(g, a->chiave, tabella, QStringList{num} + chiave);
            // A serial belongs to one invoice not yet posted: each copied line gets serials of its
            // own (the model's with the line's number), or the save would find them in the demo's
            // invoice and refuse to write back.
            QStringList mc;
            for (const QString &x : c)
                mc << (x.compare(u"Matricola", Qt::CaseInsensitive) == 0 ? QStringLiteral("m.Matricola || '-' || i")
                                                                          : QStringLiteral("m.") + x);
            g.EseguiParametri(a->chiave,
                              QStringLiteral("INSERT INTO %1 (%2, %3, %4) ").arg(tabella, num, chiave.join(u", "), c.join(u", ")) +
                                  bench::serie(motore, Righe, QStringLiteral("%1, %2, %3").arg(Numero).arg(valoriChiave, mc.join(u", "))) +
                                  QStringLiteral(" CROSS JOIN %1 m WHERE m.Anno = ? AND m.%2 = ? AND m.RigLiv = ? AND i % 3 = ?")
                                      .arg(tabella, num),
                              {mod.anno, mod.numRif, mod.rigLiv, k});
        };
        for (int k = 0; k < 3; ++k) {
            const Modello &mod = modelli[static_cast<size_t>(k)];
            copiaRighe(QStringLiteral("FatDett"), QStringLiteral("NumRif"), {QStringLiteral("RigLiv"), QStringLiteral("RigDet")},
                       QStringLiteral("i, i"), mod, k);
            copiaRighe(mod.tabella, mod.numero, {QStringLiteral("RigLiv")}, QStringLiteral("i"), mod, k);
        }
        // The articles of a grown company, copies of the first line's article under codes of their own.
        QSqlQuery m = g.EseguiParametri(a->chiave, QStringLiteral("SELECT Articolo FROM FatDett WHERE Anno = ? AND NumRif = ? "
                                                                  "AND Articolo IS NOT NULL ORDER BY RigLiv LIMIT 1"),
                                        {Oggi.year(), Numero});
        if (!m.next())
            throw std::runtime_error("la fattura grande non ha articoli");
        const QString modello = m.value(0).toString();
        m.finish();
        const QStringList ca =
            bench::colonne(g, a->chiave, QStringLiteral("Articoli"), {QStringLiteral("Articolo"), QStringLiteral("BarCode")});
        QStringList ma;
        for (const QString &c : ca)
            ma << QStringLiteral("m.") + c;
        g.EseguiParametri(a->chiave,
                          QStringLiteral("INSERT INTO Articoli (Articolo, %1) ").arg(ca.join(u", ")) +
                              bench::serie(motore, Articoli, QStringLiteral("'BX' || i, ") + ma.join(u", ")) +
                              QStringLiteral(" CROSS JOIN Articoli m WHERE m.Articolo = ?"),
                          {modello});
    });
    if (vecchie) {
        static bool fatto = false;
        if (!fatto)
            statisticheVecchie(a);
        fatto = true;
    }
    return a;
}

class TestataMuta : public Testata::Chiamante {};

// The program's state on the archive, every question answered "yes".
struct Ambiente {
    Archivio &a;
    bench::StatoArchivio statoArchivio;
    TestataMuta testata;
    std::unique_ptr<frmFattDett> w = std::make_unique<frmFattDett>();
    QString chiaveLock;

    Ambiente(Archivio &arch, Motore motore) : a(arch), statoArchivio(arch, motore, Oggi) {}
    ~Ambiente()
    {
        w.reset();
        if (!chiaveLock.isEmpty())
            Comune::blocchi().SbloccaDoc(&chiaveLock, true);
    }
    // The header's part: the working copy under the lock.
    void copia()
    {
        if (!UtilDocFattGest::CopiaDocInApp(Comune::blocchi(), QStringLiteral("F"), QStringLiteral("la Fattura"), Oggi.year(),
                                            Numero, QStringLiteral("F"), chiaveLock))
            throw std::runtime_error("copia di lavoro non riuscita");
    }
    void carica()
    {
        Testata::ContestoDettaglio c;
        c.ofrmTest = &testata;
        c.osAnno = QString::number(Oggi.year());
        c.osNumRif = QString::number(Numero);
        w->contesto = c;
        w->osRecLock = chiaveLock;
        if (!w->Carica())
            throw std::runtime_error("il dettaglio non si carica");
        w->show();
    }
    void chiudi()
    {
        w->obOk = false;
        w->close();
        if (!w->obOk)
            throw std::runtime_error("il dettaglio non si chiude");
        Comune::blocchi().SbloccaDoc(&chiaveLock, true);
    }
    // What the program's event loop does between two opens of the detail, untimed: the objects
    // the last use left to delete later (the engine of the previous load) go.
    void traUnaVoltaELAltra() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Back to no working copy and no lock, without timing.
    void svuota()
    {
        UtilDocFattGest::CancRigheApp(Comune::dittaCorrente(), Oggi.year(), Numero, UtilDocFattGest::TabelleApp::tutte(),
                                      std::nullopt, true);
        Comune::blocchi().SbloccaDoc(&chiaveLock, true);
    }
};

using bench::conta;
using bench::misura;

void apriDettaglio(benchmark::State &stato, Motore motore, bool vecchie)
{
    Ambiente amb(archivio(motore, vecchie), motore);
    qint64 istruzioni = 0;
    for (auto _ : stato) {
        misura(stato, istruzioni, [&] {
            amb.copia();
            amb.carica();
        });
        if (amb.w->ogLinPag->NumRighe() != Righe) {
            stato.SkipWithError("righe mancanti");
            break;
        }
        amb.w->hide();
        amb.svuota();
        amb.traUnaVoltaELAltra();
    }
    conta(stato, istruzioni);
}

void BM_ApriDettaglio(benchmark::State &stato, Motore motore) { apriDettaglio(stato, motore, false); }
void BM_ApriDettaglioStatVecchie(benchmark::State &stato, Motore motore) { apriDettaglio(stato, motore, true); }

void BM_ChiudiDettaglioSalvando(benchmark::State &stato, Motore motore)
{
    Ambiente amb(archivio(motore), motore);
    qint64 istruzioni = 0;
    int volta = 0;
    for (auto _ : stato) {
        amb.copia();
        amb.carica();
        // One line edited since the open (a new description each time), so the save has a line
        // to write back.
        amb.a.db.EseguiParametri(amb.a.chiave,
                                 QStringLiteral("UPDATE FatDettApp SET Descrizione = ? WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"),
                                 {QStringLiteral("Riga cambiata %1").arg(++volta), Oggi.year(), Numero, Righe / 2});
        misura(stato, istruzioni, [&] { amb.chiudi(); });
        amb.traUnaVoltaELAltra();
    }
    conta(stato, istruzioni);
}

// The floor: the invoice's rows of each of the five tables copied by one INSERT … SELECT.
void BM_RiferimentoCopiaRighe(benchmark::State &stato, Motore motore)
{
    Ambiente amb(archivio(motore), motore);
    qint64 istruzioni = 0;
    GestDb &g = amb.a.db;
    const QString k = amb.a.chiave;
    for (auto _ : stato) {
        misura(stato, istruzioni, [&] {
            for (const UtilDocFattGest::TabellaRighe &t : UtilDocFattGest::tabelleRighe()) {
                const QString num = t.chiave == UtilDocFattGest::ChiaveNum::NumReg ? QStringLiteral("NumReg") : QStringLiteral("NumRif");
                g.EseguiParametri(k, QStringLiteral("INSERT INTO %1 SELECT * FROM %2 WHERE Anno = ? AND %3 = ?").arg(t.lavoro, t.archivio, num),
                                  {Oggi.year(), Numero});
            }
        });
        amb.svuota();
    }
    conta(stato, istruzioni);
}

const bool registrati = [] {
    for (const auto &[m, nome] : bench::motori()) {
        using Prova = void (*)(benchmark::State &, Motore);
        const std::pair<const char *, Prova> prove[] = {{"BM_RiferimentoCopiaRighe/", &BM_RiferimentoCopiaRighe},
                                                        {"BM_ApriDettaglio/", &BM_ApriDettaglio},
                                                        {"BM_ChiudiDettaglioSalvando/", &BM_ChiudiDettaglioSalvando}};
        for (const auto &[b, f] : prove)
            benchmark::RegisterBenchmark((std::string(b) + nome).c_str(), f, m)->UseManualTime()->Unit(benchmark::kMillisecond);
        if (m == Motore::SQLite)
            benchmark::RegisterBenchmark((std::string("BM_ApriDettaglio/") + nome + "/StatVecchie").c_str(),
                                         &BM_ApriDettaglioStatVecchie, m)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

}  // namespace dettagliobench
