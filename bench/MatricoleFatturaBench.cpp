// An invoice whose lines each carry a serial, 1,000 lines and 10,000: its save (the working copy
// written back, the serial checks included: no serial on two lines, none in another invoice not
// yet posted; one line edited since the copy), and a serial file of as many serials loaded into
// its working copy, each serial as the load enters it: its article from its stock history, the
// line of the article that has room, then the serial checked against the invoice's other lines
// and inserted. Both must grow with the serials, not with serials times lines: the time of
// 10,000 over that of 1,000 stays within 12. The counters give the statements run ("istruzioni").
//
// SQLite always; PostgreSQL too when FATTURE_TEST_PG names a test server.
#include "BenchDb.h"
#include "Misura.h"
#include "common/Blocchi.h"
#include "common/StoriaMatricole.h"
#include "detail/MatricoleRiga.h"
#include "header/UtilDocFattGest.h"
#include "suite/core/GestDb.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <stdexcept>

namespace matricolefatturabench {

namespace {

const QDate Oggi(2025, 3, 14);
const int Anno = Oggi.year();
const int Dimensioni[] = {1000, 10000};

// The invoice of `righe` lines.
qint32 numero(int righe) { return 900000 + righe / 1000; }

using bench::Archivio;

// The demo company plus, for each size n, invoice numero(n): the header of a demo invoice and n
// lines of one piece, line i of article "BMA-i" with serial "BM<n>-i" sold ("S"). Every serial
// was loaded into stock by one movement of its article, as its history tells the serial file's
// load.
Archivio &archivio(Motore motore)
{
    return bench::archivioDemo(motore, QStringLiteral("matricolefattura"), Oggi, [motore](Archivio &a) {
        GestDb &g = a.db;
        const QString &k = a.chiave;
        QSqlQuery q = g.EseguiParametri(k, QStringLiteral("SELECT NumRif FROM FatTest WHERE Anno = ? ORDER BY NumRif LIMIT 1"), {Anno});
        if (!q.next())
            throw std::runtime_error("la ditta demo non ha fatture");
        const int modello = q.value(0).toInt();
        q.finish();
        Transazione t(g, k);
        for (const int n : Dimensioni) {
            bench::copiaTestata(a, Anno, modello, numero(n));
            g.Esegui(k, QStringLiteral("INSERT INTO FatDett (Anno, NumRif, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, Qta, "
                                       "ValUnitario, ValTotale) ") +
                            bench::serie(motore, n, QStringLiteral("%1, %2, i, i, 'A', 'BMA-' || i, 'Contatore', 1, 10, 10")
                                                        .arg(Anno)
                                                        .arg(numero(n))));
            g.Esegui(k, QStringLiteral("INSERT INTO FatMatr (Anno, NumRif, RigLiv, Matricola, TipOpe) ") +
                            bench::serie(motore, n, QStringLiteral("%1, %2, i, 'BM%3-' || i, 'S'").arg(Anno).arg(numero(n)).arg(n)));
            g.EseguiParametri(k, QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg, DataReg) VALUES (2024, ?, ?)"),
                              {n, QDate(2024, 6, 1)});
            g.Esegui(k, QStringLiteral("INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) ") +
                            bench::serie(motore, n, QStringLiteral("2024, %1, i, 'BMA-' || i").arg(n)));
            g.Esegui(k, QStringLiteral("INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) ") +
                            bench::serie(motore, n, QStringLiteral("2024, %1, i, 'BM%1-' || i, 'C'").arg(n)));
        }
        t.conferma();
    });
}

// The program's state on the archive and the invoice's lock, taken and left with its working copy.
struct Ambiente {
    Archivio &a;
    bench::StatoArchivio statoArchivio;
    const int righe;
    QString chiaveLock;

    // The archive's serials were stored without their keys and analysed so (every key empty, as
    // a company analysed before the program first filled them): the program's first check fills
    // them, once, before the times taken here; the statistics stay as they were.
    Ambiente(Motore motore, int n) : a(archivio(motore)), statoArchivio(a, motore, Oggi), righe(n)
    {
        Comune::CompletaChiaviMatricole(ditta(), QStringLiteral("FatMatr"));
    }
    ~Ambiente() { lascia(); }
    Comune::DbDitta ditta() const { return {a.db, a.chiave, &a.menu}; }
    void copia()
    {
        if (!UtilDocFattGest::CopiaDocInApp(Comune::blocchi(), QStringLiteral("F"), QStringLiteral("la Fattura"), Anno,
                                            numero(righe), QStringLiteral("F"), chiaveLock))
            throw std::runtime_error("copia di lavoro non riuscita");
    }
    void lascia()
    {
        UtilDocFattGest::CancRigheApp(ditta(), Anno, numero(righe), UtilDocFattGest::TabelleApp::tutte(), std::nullopt, true);
        if (!chiaveLock.isEmpty())
            Comune::blocchi().SbloccaDoc(&chiaveLock, true);
    }
};

using bench::conta;
using bench::misura;

void BM_SalvaFatturaConMatricole(benchmark::State &stato, Motore motore)
{
    Ambiente amb(motore, static_cast<int>(stato.range(0)));
    qint64 istruzioni = 0;
    int volta = 0;
    for (auto _ : stato) {
        amb.copia();
        amb.a.db.EseguiParametri(amb.a.chiave,
                                 QStringLiteral("UPDATE FatDettApp SET Descrizione = ? WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"),
                                 {QStringLiteral("Contatore %1").arg(++volta), Anno, numero(amb.righe), amb.righe / 2});
        bool salvata = false;
        misura(stato, istruzioni, [&] { salvata = UtilDocFattGest::SalvaDocDaApp(Comune::blocchi(), Anno, numero(amb.righe), amb.chiaveLock, true).salvato; });
        amb.lascia();
        if (!salvata) {
            stato.SkipWithError("salvataggio rifiutato");
            break;
        }
    }
    conta(stato, istruzioni);
}

void BM_FileMatricoleCaricato(benchmark::State &stato, Motore motore)
{
    Ambiente amb(motore, static_cast<int>(stato.range(0)));
    const Comune::DbDitta d = amb.ditta();
    const Dettaglio::DocMatricole doc{QStringLiteral("FatDettApp"), QStringLiteral("FatMatrApp"), Anno, numero(amb.righe), {}, {}};
    qint64 istruzioni = 0;
    for (auto _ : stato) {
        // The invoice's lines without their serials, which the file brings.
        amb.copia();
        amb.a.db.EseguiParametri(amb.a.chiave, QStringLiteral("DELETE FROM FatMatrApp WHERE Anno = ? AND NumRif = ?"),
                                 {Anno, numero(amb.righe)});
        int inserite = 0;
        misura(stato, istruzioni, [&] {
            for (int i = 1; i <= amb.righe; ++i) {
                const QString matricola = QStringLiteral("BM%1-%2").arg(amb.righe).arg(i);
                const std::vector<Comune::MovMatricola> storia = Comune::StoriaMatricola(d, matricola);
                if (storia.empty())
                    continue;
                const std::optional<Dettaglio::RigaMatricola> riga = Dettaglio::MatrRigLiv(d, doc, storia.front().articolo, -1);
                if (riga && Dettaglio::MatrIns(d, doc, riga->rigLiv, matricola, QStringLiteral("S"), riga, {}, {}, {}) ==
                                Dettaglio::EsitoMatrIns::Inserita)
                    ++inserite;
            }
        });
        amb.lascia();
        if (inserite != amb.righe) {
            stato.SkipWithError("matricole non inserite");
            break;
        }
    }
    conta(stato, istruzioni);
}

const bool registrati = [] {
    for (const auto &[m, nome] : bench::motori()) {
        using Prova = void (*)(benchmark::State &, Motore);
        const std::pair<const char *, Prova> prove[] = {{"BM_SalvaFatturaConMatricole/", &BM_SalvaFatturaConMatricole},
                                                        {"BM_FileMatricoleCaricato/", &BM_FileMatricoleCaricato}};
        for (const auto &[b, f] : prove) {
            auto *r = benchmark::RegisterBenchmark((std::string(b) + nome).c_str(), f, m);
            for (const int n : Dimensioni)
                r->Arg(n);
            r->UseManualTime()->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

}  // namespace

}  // namespace matricolefatturabench
