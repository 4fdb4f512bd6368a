// Entering an article on a detail row (the article read, its price, discounts, promotion and the
// stock display that follow, then the quantity with its stock warning) on the demo company, and
// the same entry on the demo company enlarged to 100,000 articles, 1,000,000 price-list rows and
// a stock row per article. The entry must not grow with the archive: the counter "istruzioni"
// gives the statements one entry runs, which should be the same on both.
//
// SQLite always; PostgreSQL too when FATTURE_TEST_PG names a test server.
//   cmake --build build -j2 --target fatture_bench
//   QT_QPA_PLATFORM=offscreen build/bench/fatture_bench --benchmark_filter=ArticoloRiga
#include "BenchDb.h"
#include "common/Ambiente.h"
#include "common/Blocchi.h"
#include "detail/FattDett.h"
#include "header/SottoFinestre.h"
#include "header/UtilDocFattGest.h"
#include "shell/Impostazioni.h"
#include "shell/MsgCom.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClientFinto.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/ZedOvoroServizio.h"

#include <QDate>
#include <QLineEdit>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

namespace articolorigabench {

namespace {

const QDate Oggi(2025, 3, 14);
constexpr int Articoli = 100000;
constexpr int RigheListino = 1000000;

struct Archivio {
    GestDb db;
    QString chiave;
    MenuClientFinto menu;
    ZedOvoroDb zed;     // the decoding of codes
    qint32 numRif = 0;  // the demo invoice the window opens
    QString articolo;   // the article entered: one of that invoice's, with its price-list price
};

// The generated articles, price-list rows and stock rows of the enlarged company.
void ingrandisci(Archivio &a, Motore motore)
{
    GestDb &g = a.db;
    const QString k = a.chiave;
    const QString codice = QStringLiteral("'BX' || (%1 + i)").arg(Articoli);
    const QStringList ca = bench::colonne(g, k, QStringLiteral("Articoli"), {QStringLiteral("Articolo"), QStringLiteral("BarCode")});
    QStringList ma;
    for (const QString &c : ca)
        ma << QStringLiteral("m.") + c;
    g.EseguiParametri(k,
                      QStringLiteral("INSERT INTO Articoli (Articolo, %1) ").arg(ca.join(u", ")) +
                          bench::serie(motore, Articoli, codice + QStringLiteral(", ") + ma.join(u", ")) +
                          QStringLiteral(" CROSS JOIN Articoli m WHERE m.Articolo = ?"),
                      {a.articolo});
    // Ten price lists of every generated article.
    g.Esegui(k, QStringLiteral("INSERT INTO ArtListini (Articolo, Livello1, Livello2, Listino, DataInizio, DataFine, Prezzo) ") +
                    bench::serie(motore, RigheListino,
                                 QStringLiteral("'BX' || (%1 + ((i - 1) % %1) + 1), '~ç~', '~ç~', 'G' || ((i - 1) / %1), "
                                                "'2020-01-01', '9999-12-31', 10")
                                     .arg(Articoli)));
    g.Esegui(k, QStringLiteral("INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaIniziale) ") +
                    bench::serie(motore, Articoli, QStringLiteral("%1, '01', %2, '~ç~', '~ç~', 50").arg(Oggi.year()).arg(codice)));
    QSqlQuery n = g.EseguiParametri(k, QStringLiteral("SELECT (SELECT COUNT(*) FROM Articoli), (SELECT COUNT(*) FROM ArtListini)"), {});
    if (!n.next() || n.value(0).toInt() < Articoli || n.value(1).toInt() < RigheListino)
        throw std::runtime_error("archivio ingrandito incompleto");
}

Archivio &archivio(Motore motore, bool grande)
{
    static std::map<std::pair<Motore, bool>, Archivio *> archivi;  // kept to the end of the program
    Archivio *&a = archivi[{motore, grande}];
    if (a)
        return *a;
    a = new Archivio();
    a->chiave = bench::apri(a->db, motore, grande ? QStringLiteral("articoli_grande") : QStringLiteral("articoli"));
    bench::dittaDemo(a->db, a->chiave, Oggi, a->menu);
    // The stock display with its warnings runs on every quantity.
    a->menu.impostaParPers(QStringLiteral("MagaVen"), QStringLiteral("SegnSottoScorta"), QStringLiteral("S"));
    QSqlQuery m = a->db.EseguiParametri(
        a->chiave,
        QStringLiteral("SELECT d.NumRif, d.Articolo FROM FatDett d JOIN FatTest t ON t.Anno = d.Anno AND t.NumRif = d.NumRif "
                       "JOIN ArtListini l ON l.Articolo = d.Articolo AND l.Listino = t.Listino "
                       "WHERE d.Anno = ? AND COALESCE(t.Stato, '') = '' ORDER BY d.NumRif, d.RigDet LIMIT 1"),
        {Oggi.year()});
    if (!m.next())
        throw std::runtime_error("la ditta demo non ha righe con articoli di listino");
    a->numRif = m.value(0).toInt();
    a->articolo = m.value(1).toString();
    m.finish();
    if (grande)
        ingrandisci(*a, motore);
    // Both archives settled as a working one is: statistics gathered and, on PostgreSQL, the rows
    // just written vacuumed, so that the entry is not measured against the server's own upkeep
    // of a fresh bulk load (autovacuum of a million new rows, hint bits set on first read).
    a->db.Esegui(a->chiave, motore == Motore::PostgreSQL ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    return *a;
}

class TestataMuta : public Testata::Chiamante {};

// The window open on the demo invoice, its context filled from the header row as the header
// fills it; every question answered "yes".
struct Ambiente {
    Archivio &a;
    TestataMuta testata;
    std::unique_ptr<frmFattDett> w = std::make_unique<frmFattDett>();
    QString chiaveLock;

    Ambiente(Archivio &arch, Motore motore) : a(arch)
    {
        bench::statoSuDitta(motore, a.db, a.chiave, a.menu, Oggi, a.zed);
        Messaggi::impostaRisponditore([](const MessaggioMostrato &m) {
            if (qEnvironmentVariableIsSet("BENCH_MESSAGGI"))
                qWarning("%s", qPrintable(m.testo));
            return 1;
        });
        if (!UtilDocFattGest::CopiaDocInApp(Comune::blocchi(), QStringLiteral("F"), QStringLiteral("la Fattura"), Oggi.year(),
                                            a.numRif, QStringLiteral("F"), chiaveLock))
            throw std::runtime_error("copia di lavoro non riuscita");
        QSqlQuery q = a.db.EseguiParametri(a.chiave,
                                           QStringLiteral("SELECT DataRif, GruppoCli, MastroCli, ContoCli, Listino, Moneta, "
                                                          "Cambio, Riepilogativa FROM FatTest WHERE Anno = ? AND NumRif = ?"),
                                           {Oggi.year(), a.numRif});
        if (!q.next())
            throw std::runtime_error("testata mancante");
        Testata::ContestoDettaglio c;
        c.ofrmTest = &testata;
        c.osAnno = QString::number(Oggi.year());
        c.osNumRif = QString::number(a.numRif);
        c.osDataRif = q.value(0).toDate().toString(QStringLiteral("dd/MM/yyyy"));
        c.osIntest = q.value(1).toString() + q.value(2).toString() + q.value(3).toString();
        c.osListino = q.value(4).toString();
        c.osMoneta = q.value(5).toString();
        c.osCambio = q.value(6).toString();
        c.osRiepilogativa = q.value(7).toString();
        c.osMagazzino = QStringLiteral("01");
        q.finish();
        w->contesto = c;
        w->osRecLock = chiaveLock;
        if (!w->Carica())
            throw std::runtime_error("il dettaglio non si carica");
        w->show();
    }
    ~Ambiente()
    {
        w.reset();
        UtilDocFattGest::CancRigheApp(Comune::dittaCorrente(), Oggi.year(), a.numRif, UtilDocFattGest::TabelleApp::tutte(),
                                      std::nullopt, true);
        Messaggi::impostaRisponditore({});
        ::stato().zedOvoro = nullptr;
        if (!chiaveLock.isEmpty())
            Comune::blocchi().SbloccaDoc(&chiaveLock, true);
    }
    // The clerk types `testo` into field `indice` and leaves it.
    void digita(int indice, const QString &testo)
    {
        w->msValEntrata[indice] = w->txt(indice)->text();
        w->txt(indice)->setText(testo);
        w->txt_LostFocus(indice);
    }
};

using Clock = std::chrono::steady_clock;

void BM_ArticoloRiga(benchmark::State &stato, Motore motore, bool grande)
{
    Ambiente amb(archivio(motore, grande), motore);
    qint64 istruzioni = 0;
    for (auto _ : stato) {
        amb.w->ButtonComando(QStringLiteral("Nuovo"));
        // A blank new row, whatever the cancel of the last one left in its fields.
        amb.w->txt(20)->clear();
        amb.w->txt(30)->clear();
        const qint64 prima = GestDb::IstruzioniEseguite();
        const auto inizio = Clock::now();
        amb.digita(20, amb.a.articolo);
        amb.digita(30, QStringLiteral("3"));
        stato.SetIterationTime(std::chrono::duration<double>(Clock::now() - inizio).count());
        istruzioni += GestDb::IstruzioniEseguite() - prima;
        if (amb.w->txt(20)->text() != amb.a.articolo || amb.w->lab(210)->text().isEmpty()) {
            stato.SkipWithError("articolo non mostrato");
            break;
        }
        amb.w->ButtonComando(QStringLiteral("Annulla"));
    }
    const double n = static_cast<double>(stato.iterations());
    stato.counters["istruzioni"] = n > 0 ? static_cast<double>(istruzioni) / n : 0;
}

const bool registrati = [] {
    for (const auto &[m, nome] : bench::motori())
        for (const auto &[grande, ditta] : {std::pair{false, "demo"}, std::pair{true, "grande"}})
            benchmark::RegisterBenchmark((std::string("BM_ArticoloRiga/") + ditta + "/" + nome).c_str(), BM_ArticoloRiga, m,
                                         grande)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace

}  // namespace articolorigabench
