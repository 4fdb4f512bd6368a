// Posting a movement of 10,000 purchase lines of one article, each line in a transaction of its
// own, against the floor of the same work: the same 10,000 per-line transactions writing only
// the rows a line must change (the archive line, its warehouse totals row and its costs row)
// through prepared statements. Counters: the floor's time, the ratio of the posting to it (the
// goal is at most 2), and the statements per line of each. SQLite always; PostgreSQL too when
// FATTURE_TEST_PG names a test server.
//
// The revaluation of one movement's unloads (AggValScarico) on a company of 100,000 movement
// lines (1,000 movements of 100 lines, of articles with levels and their level rows): on the
// statistics of the company as it is, and ("/StatVecchie", SQLite) on statistics that claim two
// rows in every table, as an ANALYZE of the young company left them. The goal: the old statistics
// within twice the time of the true ones. Counter: the statements per run.
//
// The stock serials a posting writes and a deletion takes back, with and without the mirror that
// carries each serial's article, type and date (MovMagMatrArt, kept by the database's triggers):
// a movement of 600 lines of 100 serials each, written row by row through prepared statements in
// one transaction, as a record set's copy writes them, then deleted by the movement's key
// ("/Scrittura", "/Cancellazione": the part timed; both run at each iteration). The goal: with
// the mirror within 1.3 times the same without it.
//
// The same through the program's posting (BM_PostaMatricole): a purchase of 600 lines of 100
// serials each, taken into the working copy under its lock and posted again from it (RiaggMov):
// the archive's lines and serials deleted, each line posted in its own transaction, the serials
// copied back by the record set. Only the posting is timed; the goal is the same 1.3 times.
#include "BenchDb.h"
#include "Misura.h"
#include "common/Blocchi.h"
#include "posting/Movimenti.h"
#include "suite/core/GestDb.h"
#include "suite/core/GestRec.h"
#include "suite/core/MenuClientFinto.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/ZedOvoroServizio.h"

#include <QDate>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

namespace movimentibench {

namespace {

const QDate Oggi(2025, 3, 14);
constexpr int Righe = 10000;
constexpr int NumReg = 700000;
const QString Articolo = QStringLiteral("BENCH-MOV");

struct Ditta {
    GestDb db;
    QString chiave;
    MenuClientFinto menu;
    ZedOvoroDb zed;
};

// The benchmark's article, its purchase reason and movement `numReg`, a purchase of that reason
// of `righe` lines of `qta` pieces each in state `flagStato`, in the caller's transaction.
void acquisto(GestDb &g, const QString &k, Motore motore, int numReg, int righe, int qta, const char *flagStato)
{
    g.Esegui(k, QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, ArtMag, ArtUM, IvaVendite, FlagLivLis) "
                               "VALUES ('BENCH-MOV', 'Articolo del banco', 'S', 'PZ', '22', 0)"));
    g.Esegui(k, QStringLiteral("INSERT INTO MagCausali (MagCausale, Descrizione, QualeImporto, TipoMov, CarScar, Segno, "
                               "Prov, Dest, RipartSpese, QualeProgrQta, AggMedioCar, AggMedioPon, AggCostoUlt, "
                               "ValorizzScarico, AcqVen) VALUES ('BNC', 'Acquisto del banco', 'N', 'N', 'C', '+', 'F', "
                               "'M', 'N', '0', 'N', 'N', 'S', 'N', 'A')"));
    g.Esegui(k, QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg, MagCausale, DataReg, MagazzinoDest, Moneta, Cambio, "
                               "ImportoSpese, GruppoCliFor, MastroCliFor, ContoCliFor) VALUES (2025, %1, 'BNC', "
                               "'2025-03-14', '01', 'Euro', 1, 0, '40', '01', '0001')")
                    .arg(numReg));
    g.Esegui(k, QStringLiteral("INSERT INTO MovMagDett (Anno, NumReg, RigLiv, RigReg, Articolo, Qta, QtaAggMag, UM, "
                               "ValUnitario, ValTotale, ValLire, ValEuro, FlagStato) ") +
                    bench::serie(motore, righe,
                                 QStringLiteral("2025, %1, i, i, 'BENCH-MOV', %2, %2, 'PZ', 2.5, %3, %4, %3, '%5'")
                                     .arg(numReg)
                                     .arg(qta)
                                     .arg(2.5 * qta, 0, 'f', 2)
                                     .arg(4840.675 * qta, 0, 'f', 3)
                                     .arg(QLatin1StringView(flagStato))));
}

Ditta &ditta(Motore motore)
{
    static std::map<Motore, Ditta *> ditte;  // kept to the end of the program
    Ditta *&d = ditte[motore];
    if (d)
        return *d;
    d = new Ditta();
    d->chiave = bench::apri(d->db, motore, QStringLiteral("movimenti"));
    GestDb &g = d->db;
    const QString &k = d->chiave;
    bench::dittaDemo(g, k, Oggi, d->menu);
    Transazione t(g, k);
    acquisto(g, k, motore, NumReg, Righe, 1, "2");
    t.conferma();
    g.Esegui(k, motore == Motore::PostgreSQL ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    return *d;
}

// The movement back to "to post", its article without totals, costs or supplier data.
void azzera(GestDb &g, const QString &k)
{
    Transazione t(g, k);
    g.Esegui(k, QStringLiteral("UPDATE MovMagDett SET FlagStato = '2' WHERE Anno = 2025 AND NumReg = %1").arg(NumReg));
    for (const char *tabella : {"ArticoliProg", "ArticoliCosti", "ArticoliFor"})
        g.Esegui(k, QStringLiteral("DELETE FROM %1 WHERE Articolo = 'BENCH-MOV'").arg(QLatin1String(tabella)));
    t.conferma();
}

// The floor: per line, one transaction of three prepared writes.
void pavimento(GestDb &g, const QString &k)
{
    const QString riga = QStringLiteral(
        "UPDATE MovMagDett SET FlagStato = '0', ValLire = ?, ValEuro = ? WHERE Anno = ? AND NumReg = ? AND RigLiv = ?");
    const QString prog = QStringLiteral(
        "INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaCarico, ValCarico, ValCaricoLire, "
        "DataUltCarico) VALUES (?, '01', ?, '~ç~', '~ç~', ?, ?, ?, ?) ON CONFLICT (Anno, Magazzino, Articolo, Livello1, "
        "Livello2) DO UPDATE SET QtaCarico = ArticoliProg.QtaCarico + excluded.QtaCarico, ValCarico = "
        "ArticoliProg.ValCarico + excluded.ValCarico, ValCaricoLire = ArticoliProg.ValCaricoLire + "
        "excluded.ValCaricoLire, DataUltCarico = excluded.DataUltCarico");
    const QString costi = QStringLiteral(
        "INSERT INTO ArticoliCosti (Anno, Articolo, Livello1, Livello2, CostoUltimo, CostoUltimoLire, DataCostoUltimo, "
        "QtaAcquisti, ValAcquisti, ValAcquistiLire) VALUES (?, ?, '~ç~', '~ç~', ?, ?, ?, ?, ?, ?) ON CONFLICT (Anno, "
        "Articolo, Livello1, Livello2) DO UPDATE SET CostoUltimo = excluded.CostoUltimo, CostoUltimoLire = "
        "excluded.CostoUltimoLire, DataCostoUltimo = excluded.DataCostoUltimo, QtaAcquisti = ArticoliCosti.QtaAcquisti "
        "+ excluded.QtaAcquisti, ValAcquisti = ArticoliCosti.ValAcquisti + excluded.ValAcquisti, ValAcquistiLire = "
        "ArticoliCosti.ValAcquistiLire + excluded.ValAcquistiLire");
    for (int i = 1; i <= Righe; ++i) {
        g.IniziaTrans(k);
        g.EseguiPreparata(k, riga, {4840.675, 2.5, 2025, NumReg, i})->finish();
        g.EseguiPreparata(k, prog, {2025, Articolo, 1.0, 2.5, 4840.675, Oggi})->finish();
        g.EseguiPreparata(k, costi, {2025, Articolo, 2.5, 4840.675, Oggi, 1.0, 2.5, 4840.675})->finish();
        g.ConfermaTrans(k);
    }
}

double secondi(const std::chrono::steady_clock::time_point &inizio)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
}

void BM_PostaMovimento(benchmark::State &stato, Motore motore)
{
    Ditta &d = ditta(motore);
    bench::statoSuDitta(motore, d.db, d.chiave, d.menu, Oggi, d.zed);
    double tempoPavimento = 0, tempoPosta = 0;
    qint64 istrPavimento = 0, istrPosta = 0;
    for (auto _ : stato) {
        azzera(d.db, d.chiave);
        qint64 prima = GestDb::IstruzioniEseguite();
        auto inizio = std::chrono::steady_clock::now();
        pavimento(d.db, d.chiave);
        tempoPavimento += secondi(inizio);
        istrPavimento += GestDb::IstruzioniEseguite() - prima;

        azzera(d.db, d.chiave);
        prima = GestDb::IstruzioniEseguite();
        inizio = std::chrono::steady_clock::now();
        GestRec rec;
        QString tes, righe;
        int16_t modo = Movimenti::ModoErrore::Ferma;
        const int esito = Movimenti::AggMov(2025, NumReg, rec, QStringLiteral("D"), false, tes, righe, false,
                                            QStringLiteral("0"), modo);
        rec.ChiudiRec(righe);
        rec.ChiudiRec(tes);
        const double t = secondi(inizio);
        tempoPosta += t;
        istrPosta += GestDb::IstruzioniEseguite() - prima;
        stato.SetIterationTime(t);
        if (esito != 0)
            stato.SkipWithError("registrazione non riuscita");
    }
    const double n = static_cast<double>(stato.iterations());
    if (n == 0)
        return;
    stato.counters["pavimento_s"] = tempoPavimento / n;
    stato.counters["rapporto"] = tempoPavimento > 0 ? tempoPosta / tempoPavimento : 0;
    stato.counters["istruzioni_riga"] = static_cast<double>(istrPosta) / (n * Righe);
    stato.counters["istruzioni_riga_pavimento"] = static_cast<double>(istrPavimento) / (n * Righe);
}

// The company of the unloads' revaluation.
constexpr int Movimenti = 1000;
constexpr int RighePerMovimento = 100;
constexpr int PrimoMovimento = 800000;

bench::Archivio &dittaScarichi(Motore motore)
{
    return bench::archivioDemo(motore, QStringLiteral("scarichi"), Oggi, [motore](bench::Archivio &a) {
        GestDb &g = a.db;
        const QString &k = a.chiave;
        Transazione t(g, k);
        g.Esegui(k, QStringLiteral("INSERT INTO LivGruppi (LivGruppo, Descrizione) VALUES ('BNCT', 'Taglie del banco')"));
        g.Esegui(k, QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, ArtMag, ArtUM, IvaVendite, LivGruppo1) ") +
                        bench::serie(motore, 200, QStringLiteral("'BENCH-SCA-' || i, 'Articolo a taglie', 'S', 'PZ', '22', 'BNCT'")));
        g.Esegui(k, QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg, MagCausale, DataReg, MagazzinoProv, Moneta, Cambio, "
                                   "ImportoSpese) ") +
                        bench::serie(motore, Movimenti,
                                     QStringLiteral("2025, %1 + i, 'BNC', '2025-03-14', '01', 'Euro', 1, 0").arg(PrimoMovimento)));
        const int righe = Movimenti * RighePerMovimento;
        // Line i: movement i / 100, line i % 100 + 1 of it, of one of 200 articles.
        const QString movimento = QStringLiteral("%1 + 1 + (i - 1) / %2").arg(PrimoMovimento).arg(RighePerMovimento);
        const QString riga = QStringLiteral("1 + (i - 1) % %1").arg(RighePerMovimento);
        g.Esegui(k, QStringLiteral("INSERT INTO MovMagDett (Anno, NumReg, RigLiv, RigReg, Articolo, Qta, QtaAggMag, UM, "
                                   "ValUnitario, ValTotale, ValScarico, ValScaricoLire, FlagStato) ") +
                        bench::serie(motore, righe,
                                     QStringLiteral("2025, %1, %2, %2, 'BENCH-SCA-' || (1 + i % 200), 2, 2, 'PZ', 3, 6, 0, 0, '0'")
                                         .arg(movimento, riga)));
        g.Esegui(k, QStringLiteral("INSERT INTO MovMagLiv (Anno, NumReg, RigLiv, Livello1, Livello2, Qta, QtaAggMag, "
                                   "ValScarico, ValScaricoLire) ") +
                        bench::serie(motore, righe,
                                     QStringLiteral("2025, %1, %2, 'M', '~ç~', 2, 2, 1.5, 2904.405").arg(movimento, riga)));
        t.conferma();
        // The archive then analyses every table.
        if (motore == Motore::PostgreSQL)
            g.Esegui(k, QStringLiteral("VACUUM"));
    });
}

// sqlite_stat1 as an ANALYZE of the filled company leaves it, or as one of the young company
// left it: two rows in every table and index.
void statistiche(GestDb &g, const QString &k, bool vecchie)
{
    g.Esegui(k, QStringLiteral("ANALYZE"));
    if (vecchie) {
        Transazione t(g, k);
        g.Esegui(k, QStringLiteral("DELETE FROM sqlite_stat1"));
        g.Esegui(k, QStringLiteral("INSERT INTO sqlite_stat1 (tbl, idx, stat) SELECT name, NULL, '2' FROM sqlite_master "
                                   "WHERE type = 'table' AND name NOT LIKE 'sqlite%'"));
        g.Esegui(k, QStringLiteral("INSERT INTO sqlite_stat1 (tbl, idx, stat) SELECT tbl_name, name, '2 1 1 1 1 1 1 1 1 1' "
                                   "FROM sqlite_master WHERE type = 'index'"));
        t.conferma();
    }
    g.Esegui(k, QStringLiteral("ANALYZE sqlite_master"));
}

void BM_ValScarico(benchmark::State &stato, Motore motore, bool vecchie)
{
    bench::Archivio &d = dittaScarichi(motore);
    bench::statoSuDitta(motore, d.db, d.chiave, d.menu, Oggi, d.zed);
    if (motore == Motore::SQLite)
        statistiche(d.db, d.chiave, vecchie);
    qint64 istruzioni = 0;
    int n = 0;
    for (auto _ : stato) {
        // A movement in the middle of the archive, another at each run.
        const int numReg = PrimoMovimento + 1 + (Movimenti / 2 + n++) % Movimenti;
        bench::misura(stato, istruzioni, [&] { Movimenti::AggValScarico(false, 2025, numReg, QString(), QString()); });
    }
    bench::conta(stato, istruzioni);
}

constexpr int RigheMatricole = 600, MatricolePerRiga = 100;
constexpr int NumRegMatricole = 710000;
constexpr int NumRegPosta = 720000;

// A company of its own for the serials, with the mirror's triggers or without them.
Ditta &dittaMatricole(Motore motore, bool specchio)
{
    static std::map<std::pair<Motore, bool>, Ditta *> ditte;  // kept to the end of the program
    Ditta *&d = ditte[{motore, specchio}];
    if (d)
        return *d;
    d = new Ditta();
    d->chiave = bench::apri(d->db, motore, specchio ? QStringLiteral("matrspecchio") : QStringLiteral("matrsenza"));
    bench::dittaDemo(d->db, d->chiave, Oggi, d->menu);
    {
        // The purchase the posting case posts again, as stored after its first posting.
        GestDb &g = d->db;
        const QString &k = d->chiave;
        Transazione t(g, k);
        acquisto(g, k, motore, NumRegPosta, RigheMatricole, MatricolePerRiga, "0");
        g.Esegui(k, QStringLiteral("INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) ") +
                        bench::serie(motore, RigheMatricole * MatricolePerRiga,
                                     QStringLiteral("2025, %1, 1 + (i - 1) / %2, 'PM' || i, 'C'")
                                         .arg(NumRegPosta)
                                         .arg(MatricolePerRiga)));
        t.conferma();
        g.Esegui(k, motore == Motore::PostgreSQL ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    }
    if (!specchio)
        for (const auto &[regola, tabella] : {std::pair{"MatrIns", "MovMagMatr"}, {"MatrDel", "MovMagMatr"}, {"MatrUpd", "MovMagMatr"},
                                              {"DettIns", "MovMagDett"}, {"DettDel", "MovMagDett"}, {"DettUpd", "MovMagDett"},
                                              {"TesIns", "MovMagTes"}, {"TesDel", "MovMagTes"}, {"TesUpd", "MovMagTes"}})
            d->db.Esegui(d->chiave, QStringLiteral("DROP TRIGGER MovMagMatrArt_%1%2")
                                        .arg(QLatin1String(regola), motore == Motore::PostgreSQL
                                                                        ? QStringLiteral(" ON %1").arg(QLatin1String(tabella))
                                                                        : QString()));
    return *d;
}

void scriviMatricole(GestDb &g, const QString &k)
{
    Transazione t(g, k);
    g.EseguiPreparata(k, QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg, DataReg) VALUES (2025, ?, ?)"),
                      {NumRegMatricole, Oggi})
        ->finish();
    const QString riga = QStringLiteral("INSERT INTO MovMagDett (Anno, NumReg, RigLiv, RigReg, Articolo, Qta, UM, FlagStato) "
                                        "VALUES (2025, ?, ?, ?, 'BENCH-MOV', ?, 'PZ', '0')");
    // As the record set writes a new row: on SQLite a failure is left to the transaction to undo.
    const QString matricola = (g.Motore(k) == Motore::SQLite ? QStringLiteral("INSERT OR FAIL") : QStringLiteral("INSERT")) +
                              QStringLiteral(" INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) VALUES (2025, ?, ?, ?, 'C')");
    for (int r = 1; r <= RigheMatricole; ++r) {
        g.EseguiPreparata(k, riga, {NumRegMatricole, r, r, MatricolePerRiga})->finish();
        for (int m = 0; m < MatricolePerRiga; ++m)
            g.EseguiPreparata(k, matricola,
                              {NumRegMatricole, r, QStringLiteral("BM%1").arg(r * MatricolePerRiga + m, 8, 10, QLatin1Char('0'))})
                ->finish();
    }
    t.conferma();
}

void cancellaMatricole(GestDb &g, const QString &k)
{
    Transazione t(g, k);
    for (const char *tabella : {"MovMagMatr", "MovMagDett", "MovMagTes"})
        g.EseguiPreparata(k, QStringLiteral("DELETE FROM %1 WHERE Anno = 2025 AND NumReg = ?").arg(QLatin1String(tabella)),
                          {NumRegMatricole})
            ->finish();
    t.conferma();
}

void BM_MatricoleArchivio(benchmark::State &stato, Motore motore, bool specchio, bool scrittura)
{
    Ditta &d = dittaMatricole(motore, specchio);
    qint64 istruzioni = 0;
    for (auto _ : stato) {
        if (scrittura) {
            bench::misura(stato, istruzioni, [&] { scriviMatricole(d.db, d.chiave); });
            cancellaMatricole(d.db, d.chiave);
        } else {
            scriviMatricole(d.db, d.chiave);
            bench::misura(stato, istruzioni, [&] { cancellaMatricole(d.db, d.chiave); });
        }
    }
    bench::conta(stato, istruzioni);
}

void BM_PostaMatricole(benchmark::State &stato, Motore motore, bool specchio)
{
    Ditta &d = dittaMatricole(motore, specchio);
    bench::statoSuDitta(motore, d.db, d.chiave, d.menu, Oggi, d.zed);
    qint64 istruzioni = 0;
    for (auto _ : stato) {
        QString lock, utente, gestione = QStringLiteral("M"), varie;
        int modo = -1;
        if (Comune::BloccaDoc(QStringLiteral("0"), QStringLiteral("M"), 2025, NumRegPosta, modo, false, lock,
                              QStringLiteral("Il movimento"), utente, gestione, varie) != 0 ||
            !Movimenti::CopiaMovInApp(2025, NumRegPosta, QStringLiteral("MovMagDett"), QStringLiteral("MovMagDettApp"),
                                      QStringLiteral("MovMagLiv"), QStringLiteral("MovMagLivApp"),
                                      QStringLiteral("MovMagMatr"), QStringLiteral("MovMagMatrApp"),
                                      QStringLiteral("MovMagRintraccia"), QStringLiteral("MovMagRintracciaApp"), 0, true,
                                      lock)) {
            stato.SkipWithError("copia in lavoro non riuscita");
            break;
        }
        d.db.Esegui(d.chiave,
                    QStringLiteral("UPDATE MovMagDettApp SET FlagStato = '2' WHERE Anno = 2025 AND NumReg = %1").arg(NumRegPosta));
        int esito = 0;
        bench::misura(stato, istruzioni, [&] { esito = Movimenti::RiaggMov(2025, NumRegPosta, true, false, lock, false); });
        Comune::SbloccaDoc(&lock, true);
        if (esito != 0) {
            stato.SkipWithError("registrazione non riuscita");
            break;
        }
    }
    bench::conta(stato, istruzioni);
}

const bool registrati = [] {
    for (const auto &[m, nome] : bench::motori())
        for (const bool specchio : {false, true})
            for (const bool scrittura : {true, false})
                benchmark::RegisterBenchmark((std::string("BM_MatricoleArchivio/") + nome +
                                              (specchio ? "/ConSpecchio" : "/SenzaSpecchio") +
                                              (scrittura ? "/Scrittura" : "/Cancellazione"))
                                                 .c_str(),
                                             BM_MatricoleArchivio, m, specchio, scrittura)
                    ->Iterations(3)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
    for (const auto &[m, nome] : bench::motori())
        for (const bool specchio : {false, true})
            benchmark::RegisterBenchmark((std::string("BM_PostaMatricole/") + nome +
                                          (specchio ? "/ConSpecchio" : "/SenzaSpecchio"))
                                             .c_str(),
                                         BM_PostaMatricole, m, specchio)
                ->Iterations(2)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    for (const auto &[m, nome] : bench::motori())
        benchmark::RegisterBenchmark((std::string("BM_PostaMovimento/") + nome).c_str(), BM_PostaMovimento, m)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    for (const auto &[m, nome] : bench::motori()) {
        benchmark::RegisterBenchmark((std::string("BM_ValScarico/") + nome).c_str(), BM_ValScarico, m, false)
            ->Iterations(20)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        if (m == Motore::SQLite)
            benchmark::RegisterBenchmark((std::string("BM_ValScarico/") + nome + "/StatVecchie").c_str(), BM_ValScarico, m,
                                         true)
                ->Iterations(20)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

}  // namespace movimentibench
