// The invoice header window at work over a growing archive: browsing to the next invoice (its
// header, decodings and lines grid) and saving a changed header. Each runs a fixed number of
// statements whatever the size of the archive; the counters report that number ("istruzioni",
// statements per operation, from GestDb's count) beside the time.
//
// The archive is the demo company plus 10,000 generated direct invoices in the working year,
// each a copy of a demo invoice with its lines; the large one adds 990,000 more in the 99 years
// before, as an archive grows. SQLite always; PostgreSQL too when FATTURE_TEST_PG names a test
// server.
#include "BenchDb.h"
#include "common/Schema.h"
#include "header/FattTest.h"
#include "shell/MsgCom.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClientFinto.h"
#include "suite/core/StatoProgramma.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <chrono>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>

namespace testatabench {

namespace {

const QDate Oggi(2025, 3, 14);
constexpr int NelAnno = 10000;
constexpr int PrimoNumero = 100000;  // generated numbers stay clear of the demo's

struct Archivio {
    GestDb db;
    QString chiave;
    MenuClientFinto menu;
    std::pair<int, int> primaGenerata{Oggi.year(), PrimoNumero + 1};
};

// The columns as a select list read from `prefisso`; those named in `nulle` read Null.
QString lista(const QStringList &colonne, const QString &prefisso, const QStringList &nulle = {})
{
    QStringList l;
    for (const QString &c : colonne)
        l << (nulle.contains(c, Qt::CaseInsensitive) ? QStringLiteral("NULL") : prefisso + c);
    return l.join(u", ");
}

Archivio &archivio(Motore motore, int fatture)
{
    static std::map<std::pair<Motore, int>, Archivio *> archivi;  // kept to the end of the program
    Archivio *&a = archivi[{motore, fatture}];
    if (a)
        return *a;
    a = new Archivio();
    a->chiave = bench::apri(a->db, motore, QStringLiteral("testata"));
    GestDb &g = a->db;
    bench::dittaDemo(g, a->chiave, Oggi, a->menu);

    // The model: the demo's direct invoice with the most lines.
    QSqlQuery m = g.EseguiParametri(a->chiave,
                                    QStringLiteral("SELECT t.Anno, t.NumRif FROM FatTest t JOIN FatDett d ON d.Anno = t.Anno AND "
                                                   "d.NumRif = t.NumRif WHERE t.FattAccomp = 'N' GROUP BY t.Anno, t.NumRif "
                                                   "ORDER BY COUNT(*) DESC, t.Anno, t.NumRif"),
                                    {});
    if (!m.next())
        throw std::runtime_error("la ditta demo non ha fatture dirette con righe");
    const int annoMod = m.value(0).toInt(), numMod = m.value(1).toInt();
    m.finish();

    // Invoice i (from 1) is in the working year for the last NelAnno, a year before for each
    // NelAnno earlier; its number is PrimoNumero + its place in its year.
    const QString j = QStringLiteral("(%1 - i)").arg(fatture);
    const QString anno = QStringLiteral("(%1 - %2 / %3)").arg(Oggi.year()).arg(j).arg(NelAnno);
    const QString num = QStringLiteral("(%1 + %2 - %3 % %2)").arg(PrimoNumero).arg(NelAnno).arg(j);
    const auto filtro = [&](const QString &tabella) {
        return QStringLiteral(" CROSS JOIN %1 m WHERE m.Anno = %2 AND m.NumRif = %3").arg(tabella).arg(annoMod).arg(numMod);
    };
    // Not printed, not posted, no stock movement: a header the user may change and save.
    const QStringList nonStampata = {QStringLiteral("Stato"), QStringLiteral("NumMovim"), QStringLiteral("AnnoMovim"),
                                     QStringLiteral("Numcont"), QStringLiteral("Annocont")};
    const QStringList ct = bench::colonne(g, a->chiave, QStringLiteral("FatTest"), {QStringLiteral("Anno"), QStringLiteral("NumRif")});
    g.Esegui(a->chiave, QStringLiteral("INSERT INTO FatTest (Anno, NumRif, %1) ").arg(lista(ct, {})) +
                            bench::serie(motore, fatture, QStringLiteral("%1, %2, %3").arg(anno, num, lista(ct, QStringLiteral("m."), nonStampata))) +
                            filtro(QStringLiteral("FatTest")));
    // Lines for the invoices of the working year.
    const QStringList cd = bench::colonne(g, a->chiave, QStringLiteral("FatDett"), {QStringLiteral("Anno"), QStringLiteral("NumRif")});
    g.Esegui(a->chiave, QStringLiteral("INSERT INTO FatDett (Anno, NumRif, %1) ").arg(lista(cd, {})) +
                            bench::serie(motore, NelAnno,
                                         QStringLiteral("%1, %2 + i, %3").arg(Oggi.year()).arg(PrimoNumero).arg(lista(cd, QStringLiteral("m.")))) +
                            filtro(QStringLiteral("FatDett")));
    g.Esegui(a->chiave, QStringLiteral("ANALYZE"));
    return *a;
}

// The program's state on the archive, a header window of direct invoices on its first generated
// invoice, every question answered "yes".
struct Finestra {
    std::unique_ptr<frmFattTest> w;

    explicit Finestra(Archivio &a, Motore motore)
    {
        StatoProgramma &s = ::stato();
        s.motore = motore;
        s.gestDb = &a.db;
        s.gsKeyDb = a.chiave;
        s.menu = &a.menu;
        s.gtDataLavoro = QDateTime(Oggi, QTime(0, 0));
        s.gsTabTesta = QStringLiteral("FatTest");
        Messaggi::impostaRisponditore([](const MessaggioMostrato &) { return 1; });
        w = std::make_unique<frmFattTest>();
        w->osFattAcc = QStringLiteral("N");
        w->carica();
        if (w->oiLoadOk != 1)
            throw std::runtime_error("la testata non si carica");
        w->show();
        vaiA(a.primaGenerata);
    }
    ~Finestra()
    {
        w.reset();
        Messaggi::impostaRisponditore({});
    }
    void vaiA(std::pair<int, int> f)
    {
        if (w->ogComPag.StatoPagina() != 0)
            w->ButtonComando(QStringLiteral("Ricerca"));
        w->txt(20)->setText(QString::number(f.first));
        w->txt(10)->setText(QString::number(f.second));
        w->ButtonComando(QStringLiteral("Ricerca"));
        if (w->ogComPag.StatoPagina() != 1)
            throw std::runtime_error("fattura non trovata");
    }
};

using Clock = std::chrono::steady_clock;

// The statements and the time of one command per iteration, reported as counters: the mean
// count ("istruzioni") and its least and greatest value over the iterations.
class Misura {
public:
    explicit Misura(benchmark::State &stato) : m_stato(stato) {}
    ~Misura()
    {
        const double n = static_cast<double>(m_stato.iterations());
        m_stato.counters["istruzioni"] = n > 0 ? static_cast<double>(m_totale) / n : 0;
        m_stato.counters["istruzioni_min"] = n > 0 ? static_cast<double>(m_minimo) : 0;
        m_stato.counters["istruzioni_max"] = static_cast<double>(m_massimo);
    }
    void comando(frmFattTest &w, const QString &chiave)
    {
        const qint64 prima = GestDb::IstruzioniEseguite();
        const auto inizio = Clock::now();
        w.ButtonComando(chiave);
        m_stato.SetIterationTime(std::chrono::duration<double>(Clock::now() - inizio).count());
        const qint64 n = GestDb::IstruzioniEseguite() - prima;
        m_totale += n;
        m_minimo = std::min(m_minimo, n);
        m_massimo = std::max(m_massimo, n);
    }

private:
    benchmark::State &m_stato;
    qint64 m_totale = 0, m_minimo = std::numeric_limits<qint64>::max(), m_massimo = 0;
};

void BM_TestataSuccessiva(benchmark::State &stato, Motore motore)
{
    Archivio &a = archivio(motore, static_cast<int>(stato.range(0)));
    Finestra f(a, motore);
    Misura misura(stato);
    int passi = 0;
    for (auto _ : stato) {
        // Back to the first generated invoice before the end of the year's invoices.
        if (++passi >= NelAnno - 1) {
            stato.PauseTiming();
            f.vaiA(a.primaGenerata);
            passi = 0;
            stato.ResumeTiming();
        }
        misura.comando(*f.w, QStringLiteral("Successivo"));
        benchmark::DoNotOptimize(f.w->DatDett->rowCount());
    }
}

void BM_SalvaTestata(benchmark::State &stato, Motore motore)
{
    Archivio &a = archivio(motore, static_cast<int>(stato.range(0)));
    Finestra f(a, motore);
    Misura misura(stato);
    int giro = 0;
    for (auto _ : stato) {
        // A change of the customer's reference, then "Salva".
        f.w->txt(90)->setText(QStringLiteral("Rif %1").arg(++giro));
        f.w->ogComPag.CampoCambiato();
        misura.comando(*f.w, QStringLiteral("Salva"));
        if (f.w->ogComPag.StatoPagina() != 1) {
            stato.SkipWithError("il salvataggio non torna alla fattura");
            break;
        }
    }
}

const bool registrati = [] {
    for (const auto &[m, nome] : bench::motori()) {
        benchmark::RegisterBenchmark((std::string("BM_TestataSuccessiva/") + nome).c_str(), BM_TestataSuccessiva, m)
            ->Arg(NelAnno)
            ->Arg(1000000)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_SalvaTestata/") + nome).c_str(), BM_SalvaTestata, m)
            ->Arg(NelAnno)
            ->Arg(1000000)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace

}  // namespace testatabench
