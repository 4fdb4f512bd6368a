// Serials in the clerk's shape: one invoice line of a serial-tracked article receiving 1,000,
// 10,000, 20,000 and 40,000 serials from a serial file, as the detail window's file command
// enters them (each code classified by its stock history, read ahead with the codes after it,
// then the serials inserted on the article's line in the window's blocks); the first save of the
// invoice, which inserts every serial; the working copy the header's F10 makes of the saved
// invoice before the detail opens; the detail's close, which saves it again with nothing
// changed; and the restore of the printed invoice, which deletes its sale with the serials. Every time grows with the serials: 10,000 over 1,000 within 12, 40,000 over 20,000
// within 2.4, the load of 20,000 within two seconds, the copy and the close within one. Beside
// them the clerk's long close: a new line of 40,000 serials added to a line of 20,000 saved, the
// invoice's 60,000 serials written back and checked a block at a time as the window does it,
// within a second and a half on a server as installed.
//
// Beside them a killed session's working copy of another invoice stays in the working tables with
// its 20,000 serials, which no step of this invoice may pass over.
//
// Each runs on a company whose statistics are current and on companies whose statistics mislead,
// while other invoices not yet posted hold 20,000 serials, so no plan may lean on them; each
// stays within twice its time on current statistics:
//  - "StatGiovani" (SQLite): every index of the serial tables claims five rows, each value
//    nearly unique;
//  - "StatVecchie" (SQLite): taken while the serial tables were small, sqlite_stat1 claims two
//    rows in each, which SQLite would rather scan than look up;
//  - "StatChiaviVuote" (SQLite): the key indexes analysed before the program filled the keys,
//    every row with the same (empty) key, which calls the index useless;
//  - "MaiAnalizzate" (PostgreSQL): the serial tables and the invoice headers never analysed, as
//    before the first autovacuum, planned from their size and default selectivities;
//  - "Autovacuum" (PostgreSQL): a server as installed, the working tables analysed by its
//    autovacuum whenever it sees fit (empty, half filled or not yet), never by the archive.
// The sizes over 10,000 run on current statistics and under autovacuum.
// SQLite always; PostgreSQL too when FATTURE_TEST_PG names a test server.
#include "BenchDb.h"
#include "Misura.h"
#include "common/Blocchi.h"
#include "detail/MatricoleRiga.h"
#include "header/UtilDocFattGest.h"
#include "posting/RipriFat.h"
#include "suite/core/GestDb.h"

#include <QFile>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <functional>
#include <stdexcept>

namespace matricolerigabench {

namespace {

const QDate Oggi(2025, 3, 14);
const int Anno = Oggi.year();
const int Dimensioni[] = {1000, 10000}, DimensioniGrandi[] = {20000, 40000};
// Serials held by other invoices not yet posted (with the same movement type).
const int AltreMatricole = 20000;
// The invoice whose working copy a killed session left, with as many serials.
const int Abbandonata = 930000, MatricoleAbbandonate = 20000;

qint32 numero(int n) { return 910000 + n / 1000; }
QString articolo(int n) { return QStringLiteral("BMR-%1").arg(n); }
QString matricola(int n, int i) { return QStringLiteral("BR%1-%2").arg(n).arg(i); }

using bench::Archivio;

enum class Statistiche { Attuali, Giovani, Vecchie, ChiaviVuote, MaiAnalizzate, Autovacuum };
const char *nomeStatistiche(Statistiche s)
{
    switch (s) {
    case Statistiche::Attuali: return "";
    case Statistiche::Giovani: return "/StatGiovani";
    case Statistiche::Vecchie: return "/StatVecchie";
    case Statistiche::ChiaviVuote: return "/StatChiaviVuote";
    case Statistiche::MaiAnalizzate: return "/MaiAnalizzate";
    case Statistiche::Autovacuum: return "/Autovacuum";
    }
    return "";
}

// The sizes a kind of statistics runs: the large ones on current statistics and under autovacuum.
std::vector<int> dimensioni(Statistiche stat)
{
    std::vector<int> r(std::begin(Dimensioni), std::end(Dimensioni));
    if (stat == Statistiche::Attuali || stat == Statistiche::Autovacuum)
        r.insert(r.end(), std::begin(DimensioniGrandi), std::end(DimensioniGrandi));
    return r;
}

// The demo company plus, for each size n, invoice numero(n): one line of article BMR-n, quantity
// n, no serial; each serial BR<n>-i loaded into stock once with that article. Other invoices not
// yet posted sell other serials, and invoice Abbandonata's working copy holds serials of its own.
// One archive per kind of statistics, which `stat` then writes.
Archivio &archivio(Motore motore, Statistiche stat)
{
    QStringList maiAnalizzate;
    if (stat == Statistiche::MaiAnalizzate)
        maiAnalizzate = {QStringLiteral("FatMatr"), QStringLiteral("FatMatrApp"), QStringLiteral("FatTest")};
    else if (stat == Statistiche::Autovacuum)
        maiAnalizzate = {QStringLiteral("FatMatrApp"), QStringLiteral("FatDettApp")};
    return bench::archivioDemo(
        motore, QStringLiteral("matrriga%1").arg(static_cast<int>(stat)), Oggi, [motore, stat](Archivio &a) {
            GestDb &g = a.db;
            const QString &k = a.chiave;
            QSqlQuery q =
                g.EseguiParametri(k, QStringLiteral("SELECT NumRif FROM FatTest WHERE Anno = ? ORDER BY NumRif LIMIT 1"), {Anno});
            if (!q.next())
                throw std::runtime_error("la ditta demo non ha fatture");
            const int modello = q.value(0).toInt();
            q.finish();
            Transazione t(g, k);
            for (const int n : dimensioni(stat)) {
                bench::copiaTestata(a, Anno, modello, numero(n));
                g.Esegui(k, QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione) VALUES ('%1', 'Trapano')").arg(articolo(n)));
                g.EseguiParametri(k,
                                  QStringLiteral("INSERT INTO FatDett (Anno, NumRif, RigLiv, RigDet, TipoRiga, Articolo, "
                                                 "Descrizione, Qta, ValUnitario, ValTotale) VALUES (?, ?, 1, 1, 'A', ?, 'Trapano', ?, 10, ?)"),
                                  {Anno, numero(n), articolo(n), n, 10 * n});
                g.EseguiParametri(k, QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg, DataReg) VALUES (2024, ?, ?)"),
                                  {700000 + n, QDate(2024, 6, 1)});
                g.EseguiParametri(k, QStringLiteral("INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo) VALUES (2024, ?, 1, ?)"),
                                  {700000 + n, articolo(n)});
                g.Esegui(k, QStringLiteral("INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) ") +
                                bench::serie(motore, n, QStringLiteral("2024, %1, 1, 'BR%2-' || i, 'C'").arg(700000 + n).arg(n)));
            }
            // Ten other invoices not yet posted, each with one line selling other serials.
            for (int f = 0; f < 10; ++f) {
                const int altro = 920000 + f;
                bench::copiaTestata(a, Anno, modello, altro);
                g.Esegui(k, QStringLiteral("UPDATE FatTest SET NumMovim = 0 WHERE Anno = %1 AND NumRif = %2").arg(Anno).arg(altro));
                g.EseguiParametri(k,
                                  QStringLiteral("INSERT INTO FatDett (Anno, NumRif, RigLiv, RigDet, TipoRiga, Articolo, "
                                                 "Descrizione, Qta) VALUES (?, ?, 1, 1, 'A', 'BMR-ALTRO', 'Altro', ?)"),
                                  {Anno, altro, AltreMatricole / 10});
                g.Esegui(k, QStringLiteral("INSERT INTO FatMatr (Anno, NumRif, RigLiv, Matricola, TipOpe, ChiaveMatr) ") +
                                bench::serie(motore, AltreMatricole / 10,
                                             QStringLiteral("%1, %2, 1, 'ALTRA%3-' || i, 'S', 'altra%3-' || i")
                                                 .arg(Anno)
                                                 .arg(altro)
                                                 .arg(f)));
            }
            // A killed session's working copy of another invoice: its line and its serials, with
            // their keys, as its load wrote them.
            bench::copiaTestata(a, Anno, modello, Abbandonata);
            g.EseguiParametri(k,
                              QStringLiteral("INSERT INTO FatDettApp (Anno, NumRif, RigLiv, RigDet, TipoRiga, Articolo, "
                                             "Descrizione, Qta) VALUES (?, ?, 1, 1, 'A', 'BMR-ALTRO', 'Altro', ?)"),
                              {Anno, Abbandonata, MatricoleAbbandonate});
            g.Esegui(k, QStringLiteral("INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola, TipOpe, ChiaveMatr) ") +
                            bench::serie(motore, MatricoleAbbandonate,
                                         QStringLiteral("%1, %2, 1, 'LASCIATA-' || i, 'S', 'lasciata-' || i").arg(Anno).arg(Abbandonata)));
            t.conferma();
        },
        maiAnalizzate, stat == Statistiche::Autovacuum);
}

// SQLite's statistics of the serial tables as `stat` has them.
void scriviStatistiche(Archivio &a, Statistiche stat)
{
    const QString tabelle = QStringLiteral("('FatMatr', 'FatMatrApp', 'MovMagMatr')");
    switch (stat) {
    case Statistiche::Giovani:
    case Statistiche::Vecchie:
        // Every index claims a handful of rows, each value nearly unique.
        a.db.Esegui(a.chiave, QStringLiteral("DELETE FROM sqlite_stat1 WHERE tbl IN ") + tabelle);
        a.db.Esegui(a.chiave, QStringLiteral("INSERT INTO sqlite_stat1 (tbl, idx, stat) SELECT tbl_name, name, '%1' FROM "
                                             "sqlite_master WHERE type = 'index' AND tbl_name IN ")
                                      .arg(stat == Statistiche::Giovani ? QStringLiteral("5 1 1 1 1") : QStringLiteral("2 1 1 1 1")) +
                                  tabelle);
        break;
    case Statistiche::ChiaviVuote: {
        // The key indexes as analysed with every key empty: all the stored serials share one key.
        QSqlQuery q = a.db.EseguiParametri(a.chiave, QStringLiteral("SELECT COUNT(*) FROM FatMatr"), {});
        q.next();
        const QString righe = q.value(0).toString();
        q.finish();
        a.db.Esegui(a.chiave, QStringLiteral("DELETE FROM sqlite_stat1 WHERE idx IN ('FatMatr_ChiaveMatr', 'FatMatrApp_ChiaveMatr')"));
        a.db.Esegui(a.chiave, QStringLiteral("INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES ('FatMatr', 'FatMatr_ChiaveMatr', "
                                             "'%1 %1'), ('FatMatrApp', 'FatMatrApp_ChiaveMatr', '%1 %1')")
                                  .arg(righe));
        break;
    }
    default: return;
    }
    a.db.Esegui(a.chiave, QStringLiteral("ANALYZE sqlite_master"));
}

// A reader profile of serials only: every code is a serial (no article prefix, no short code).
struct Finestra : Dettaglio::FinestraMatricoleCodice {
    QString ArtUltRiga(const QString &, const QString &, QString &, QString &, qint32 &rigLiv) override
    {
        rigLiv = -1;
        return {};
    }
    QString ChiediArt(const QString &, const QString &, const QString &articolo, const QString &, bool, bool, const QDate &,
                      const QString &, QString &, QString &) override
    {
        return articolo;
    }
};

struct Ambiente {
    Archivio &a;
    bench::StatoArchivio statoArchivio;
    const int n;
    QString chiaveLock;

    Ambiente(Motore motore, int righe, Statistiche stat) : a(archivio(motore, stat)), statoArchivio(a, motore, Oggi), n(righe)
    {
        if (motore == Motore::SQLite)
            scriviStatistiche(a, stat);
    }
    ~Ambiente() { lascia(); }
    Comune::DbDitta ditta() const { return {a.db, a.chiave, &a.menu}; }
    Dettaglio::DocMatricole doc() const
    {
        return {QStringLiteral("FatDettApp"), QStringLiteral("FatMatrApp"), Anno, numero(n), QStringLiteral("FatMatr"), {}};
    }
    void copia()
    {
        if (!UtilDocFattGest::CopiaDocInApp(Comune::blocchi(), QStringLiteral("F"), QStringLiteral("la Fattura"), Anno, numero(n),
                                            QStringLiteral("F"), chiaveLock))
            throw std::runtime_error("copia di lavoro non riuscita");
    }
    void lascia()
    {
        UtilDocFattGest::CancRigheApp(ditta(), Anno, numero(n), UtilDocFattGest::TabelleApp::tutte(), std::nullopt, true);
        if (!chiaveLock.isEmpty())
            Comune::blocchi().SbloccaDoc(&chiaveLock, true);
    }
    // The serials of the file, as the load enters them.
    int carica()
    {
        const Comune::DbDitta d = ditta();
        Dettaglio::ProfiloMatricole profilo;
        profilo.matrSuUltRiga = QStringLiteral("N");
        Dettaglio::ImpostazioniMatricole imp;
        imp.tipOpe = QStringLiteral("S");
        imp.matrUnica = QStringLiteral("S");
        imp.matrSegnTipOpe = QStringLiteral("S");
        imp.dataDoc = Oggi;
        Finestra finestra;
        Dettaglio::ClassificaCodice classifica(d, profilo, imp, finestra);
        std::vector<QString> codici;
        for (int i = 1; i <= n; ++i)
            codici.push_back(matricola(n, i));
        // As the window reads the file: each code classified with those after it read ahead.
        const std::vector<Dettaglio::MatricolaLetta> lette = classifica.MatricoleDaElenco(codici);
        // Inserted as the window inserts them: in blocks of 500, each in a transaction of its own,
        // each block's look-ups made with the blocks before it in the working table, the lines'
        // serial counts carried from one block to the next.
        constexpr size_t Blocco = 500;
        int inserite = 0;
        Dettaglio::ContiMatricole conti;
        for (size_t da = 0; da < lette.size(); da += Blocco) {
            const auto inizio = lette.begin() + static_cast<std::ptrdiff_t>(da);
            const std::vector<Dettaglio::MatricolaLetta> blocco(
                inizio, inizio + static_cast<std::ptrdiff_t>(std::min(Blocco, lette.size() - da)));
            for (const Dettaglio::EsitoMatrIns &e : Dettaglio::InserisciMatricole(d, doc(), blocco, QStringLiteral("S"), {}, &conti))
                inserite += e == Dettaglio::EsitoMatrIns::Inserita;
        }
        return inserite;
    }
    void serialiNellaCopia()
    {
        // As the file's load writes them, with their keys.
        a.db.Esegui(a.chiave, QStringLiteral("INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola, TipOpe, ChiaveMatr) ") +
                                  bench::serie(a.db.Motore(a.chiave), n,
                                               QStringLiteral("%1, %2, 1, 'BR%3-' || i, 'S', 'br%3-' || i")
                                                   .arg(Anno)
                                                   .arg(numero(n))
                                                   .arg(n)));
    }
    void senzaSeriali()
    {
        a.db.EseguiParametri(a.chiave, QStringLiteral("DELETE FROM FatMatr WHERE Anno = ? AND NumRif = ?"), {Anno, numero(n)});
    }
    // With `aBlocchi`, as the detail's close writes it: a block at a time, the program free to
    // answer between two blocks (here nothing is waiting).
    bool salva(bool aBlocchi = false)
    {
        return UtilDocFattGest::SalvaDocDaApp(Comune::blocchi(), Anno, numero(n), chiaveLock, true, {}, {},
                                              aBlocchi ? std::function<void()>([] {}) : std::function<void()>())
            .salvato;
    }
};

using bench::conta;
using bench::misura;

void BM_FileMatricoleSuUnaRiga(benchmark::State &stato, Motore motore, Statistiche stat)
{
    Ambiente amb(motore, static_cast<int>(stato.range(0)), stat);
    qint64 istruzioni = 0;
    for (auto _ : stato) {
        amb.copia();
        int inserite = 0;
        misura(stato, istruzioni, [&] { inserite = amb.carica(); });
        // FATTURE_BENCH_COPIA names a folder: the SQLite company as the load left it, to read the
        // plans of its statements.
        if (const QString cartella = qEnvironmentVariable("FATTURE_BENCH_COPIA"); !cartella.isEmpty() && motore == Motore::SQLite) {
            const QString copia = QStringLiteral("%1/matricole-%2-%3.db")
                                      .arg(cartella, QString::number(static_cast<int>(stat)))
                                      .arg(amb.n);
            QFile::remove(copia);
            amb.a.db.Esegui(amb.a.chiave, QStringLiteral("VACUUM INTO '%1'").arg(copia));
        }
        amb.lascia();
        if (inserite != amb.n) {
            stato.SkipWithError("matricole non inserite");
            break;
        }
    }
    conta(stato, istruzioni);
}

void BM_PrimoSalvataggioMatricoleSuUnaRiga(benchmark::State &stato, Motore motore, Statistiche stat)
{
    Ambiente amb(motore, static_cast<int>(stato.range(0)), stat);
    qint64 istruzioni = 0;
    for (auto _ : stato) {
        amb.copia();
        amb.serialiNellaCopia();
        bool salvata = false;
        misura(stato, istruzioni, [&] { salvata = amb.salva(); });
        amb.lascia();
        amb.senzaSeriali();
        if (!salvata) {
            stato.SkipWithError("salvataggio rifiutato");
            break;
        }
    }
    conta(stato, istruzioni);
}

// The invoice saved once with its serials; each iteration copies it into the working tables (what
// the header's F10 does before the detail opens: with `apertura`, what is measured), then saves it
// again unchanged (the detail's close: measured otherwise).
void apertaEChiusa(benchmark::State &stato, Motore motore, Statistiche stat, bool apertura)
{
    Ambiente amb(motore, static_cast<int>(stato.range(0)), stat);
    amb.copia();
    amb.serialiNellaCopia();
    if (!amb.salva())
        throw std::runtime_error("primo salvataggio rifiutato");
    amb.lascia();
    qint64 istruzioni = 0;
    for (auto _ : stato) {
        bool salvata = false;
        if (apertura) {
            misura(stato, istruzioni, [&] { amb.copia(); });
            salvata = amb.salva();
        } else {
            amb.copia();
            misura(stato, istruzioni, [&] { salvata = amb.salva(); });
        }
        amb.lascia();
        if (!salvata) {
            stato.SkipWithError("chiusura rifiutata");
            break;
        }
    }
    amb.senzaSeriali();
    conta(stato, istruzioni);
}

void BM_AperturaMatricoleSuUnaRiga(benchmark::State &stato, Motore motore, Statistiche stat)
{
    apertaEChiusa(stato, motore, stat, true);
}

void BM_ChiusuraMatricoleSuUnaRiga(benchmark::State &stato, Motore motore, Statistiche stat)
{
    apertaEChiusa(stato, motore, stat, false);
}

// The clerk's long close: the invoice saved once with n / 2 serials on its line; each iteration
// copies it into the working tables (F10), adds a second line with n serials of its own, as a
// serial file's load writes them, and closes the detail (measured: a block at a time, as the
// window writes it back), which stores the new line's
// serials and checks every serial of the invoice against its other line and the other invoices
// not yet posted. The second line then goes, so the next iteration starts from the same invoice.
void BM_ChiusuraRigaNuovaDiMatricole(benchmark::State &stato, Motore motore, Statistiche stat)
{
    Ambiente amb(motore, static_cast<int>(stato.range(0)), stat);
    GestDb &g = amb.a.db;
    const QString &k = amb.a.chiave;
    const int n = amb.n;
    amb.copia();
    g.Esegui(k, QStringLiteral("INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola, TipOpe, ChiaveMatr) ") +
                    bench::serie(motore, n / 2,
                                 QStringLiteral("%1, %2, 1, 'BR%3-' || i, 'S', 'br%3-' || i").arg(Anno).arg(numero(n)).arg(n)));
    if (!amb.salva())
        throw std::runtime_error("primo salvataggio rifiutato");
    amb.lascia();
    const auto togliRiga = [&] {
        g.EseguiParametri(k, QStringLiteral("DELETE FROM FatMatr WHERE Anno = ? AND NumRif = ? AND RigLiv = 2"), {Anno, numero(n)});
        g.EseguiParametri(k, QStringLiteral("DELETE FROM FatDett WHERE Anno = ? AND NumRif = ? AND RigLiv = 2"), {Anno, numero(n)});
    };
    qint64 istruzioni = 0;
    for (auto _ : stato) {
        amb.copia();
        g.EseguiParametri(k,
                          QStringLiteral("INSERT INTO FatDettApp (Anno, NumRif, RigLiv, RigDet, TipoRiga, Articolo, "
                                         "Descrizione, Qta, ValUnitario, ValTotale) VALUES (?, ?, 2, 2, 'A', ?, 'Trapano', ?, 10, ?)"),
                          {Anno, numero(n), articolo(n), n, 10 * n});
        g.Esegui(k, QStringLiteral("INSERT INTO FatMatrApp (Anno, NumRif, RigLiv, Matricola, TipOpe, ChiaveMatr) ") +
                        bench::serie(motore, n,
                                     QStringLiteral("%1, %2, 2, 'NR%3-' || i, 'S', 'nr%3-' || i").arg(Anno).arg(numero(n)).arg(n)));
        bool salvata = false;
        misura(stato, istruzioni, [&] { salvata = amb.salva(true); });
        amb.lascia();
        togliRiga();
        if (!salvata) {
            stato.SkipWithError("chiusura rifiutata");
            break;
        }
    }
    amb.senzaSeriali();
    conta(stato, istruzioni);
}

// The invoice printed: its sale posted as movement 800000 + n (its line, the n serials with it),
// then taken back to not printed by the restore (measured), which deletes the sale with its
// serials, in one transaction.
void BM_RipristinoMatricoleSuUnaRiga(benchmark::State &stato, Motore motore, Statistiche stat)
{
    Ambiente amb(motore, static_cast<int>(stato.range(0)), stat);
    GestDb &g = amb.a.db;
    const QString &k = amb.a.chiave;
    const int n = amb.n, vendita = 800000 + n;
    Testata::FiltroRipristino filtro;
    filtro.anno = static_cast<int16_t>(Anno);
    filtro.numRifDa = filtro.numRifA = numero(n);
    const auto serieVendute = [&] {
        QSqlQuery q = g.EseguiParametri(k, QStringLiteral("SELECT COUNT(*) FROM MovMagMatr WHERE Anno = ? AND NumReg = ?"),
                                        {Anno, vendita});
        q.next();
        const int r = q.value(0).toInt();
        q.finish();
        return r;
    };
    qint64 istruzioni = 0;
    for (auto _ : stato) {
        {
            Transazione t(g, k);
            g.EseguiParametri(k, QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg, MagCausale, DataReg, MagazzinoProv) "
                                                "VALUES (?, ?, 'VEN', ?, '01')"),
                              {Anno, vendita, Oggi});
            g.EseguiParametri(k, QStringLiteral("INSERT INTO MovMagDett (Anno, NumReg, RigLiv, RigReg, Articolo, Qta, QtaAggMag) "
                                                "VALUES (?, ?, 1, 1, ?, ?, 0)"),
                              {Anno, vendita, articolo(n), n});
            g.Esegui(k, QStringLiteral("INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola, TipOpe) ") +
                            bench::serie(motore, n, QStringLiteral("%1, %2, 1, 'BR%3-' || i, 'S'").arg(Anno).arg(vendita).arg(n)));
            g.EseguiParametri(k, QStringLiteral("UPDATE FatTest SET Stato = 'S', TipoProvv = 'N', TipoProvv2 = 'N', AnnoMovim = ?, "
                                                "NumMovim = ?, NumMovDiBa = 0, NumMovProd = 0 WHERE Anno = ? AND NumRif = ?"),
                              {Anno, vendita, Anno, numero(n)});
            t.conferma();
        }
        if (serieVendute() != n) {
            stato.SkipWithError("vendita non registrata");
            break;
        }
        misura(stato, istruzioni, [&] { Ripristino::RipriFat().RipriFatStampate(filtro); });
        if (serieVendute() != 0) {
            stato.SkipWithError("ripristino non riuscito");
            break;
        }
    }
    conta(stato, istruzioni);
}

const bool registrati = [] {
    for (const auto &[m, nome] : bench::motori()) {
        using Prova = void (*)(benchmark::State &, Motore, Statistiche);
        const std::pair<const char *, Prova> prove[] = {
            {"BM_FileMatricoleSuUnaRiga/", &BM_FileMatricoleSuUnaRiga},
            {"BM_PrimoSalvataggioMatricoleSuUnaRiga/", &BM_PrimoSalvataggioMatricoleSuUnaRiga},
            {"BM_AperturaMatricoleSuUnaRiga/", &BM_AperturaMatricoleSuUnaRiga},
            {"BM_ChiusuraMatricoleSuUnaRiga/", &BM_ChiusuraMatricoleSuUnaRiga},
            {"BM_RipristinoMatricoleSuUnaRiga/", &BM_RipristinoMatricoleSuUnaRiga}};
        const std::vector<Statistiche> casi =
            m == Motore::SQLite
                ? std::vector<Statistiche>{Statistiche::Attuali, Statistiche::Giovani, Statistiche::Vecchie, Statistiche::ChiaviVuote}
                : std::vector<Statistiche>{Statistiche::Attuali, Statistiche::MaiAnalizzate, Statistiche::Autovacuum};
        for (const Statistiche stat : casi) {
            for (const auto &[b, f] : prove) {
                const std::string nomeProva = std::string(b) + nome + nomeStatistiche(stat);
                auto *r = benchmark::RegisterBenchmark(nomeProva.c_str(), f, m, stat);
                for (const int n : dimensioni(stat))
                    r->Arg(n);
                r->UseManualTime()->Unit(benchmark::kMillisecond);
            }
            // The long close at the largest size: a new line of 40,000 serials beside 20,000 saved.
            if (stat == Statistiche::Attuali || stat == Statistiche::Autovacuum) {
                const std::string nomeProva = std::string("BM_ChiusuraRigaNuovaDiMatricole/") + nome + nomeStatistiche(stat);
                benchmark::RegisterBenchmark(nomeProva.c_str(), &BM_ChiusuraRigaNuovaDiMatricole, m, stat)
                    ->Arg(DimensioniGrandi[1])
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    return true;
}();

}  // namespace

}  // namespace matricolerigabench
