// Document numbers on each engine: the proposal per year and with the reset-year rule, in both
// query forms, names checked against the schema, and two writers numbering invoices at the same
// time without a duplicate; plus the transaction brackets on the company connection.
#include "common/Contatori.h"
#include "common/Transazioni.h"
#include "ProvaComune.h"

#include <QSet>
#include <atomic>
#include <thread>

using namespace Comune;

namespace {

// The tests fill FatTest with invoices and compare the number proposed by RicProxNum, or actually
// used by ScriviConProxNum, with what the rows imply. A proposal only reads, whereas the writing
// call passes its number to a callback that inserts the invoice within the same transaction. The
// concurrent tests share dueScrittori, which gathers numbers, failures and write calls from two
// threads and returns after both have ended. The last test checks the transaction functions
// directly, including nesting.
class ContatoriTest : public prova_comune::DittaProva {
protected:
    void fattura(int anno, int num) { esegui(QStringLiteral("INSERT INTO FatTest (Anno, NumRif) VALUES (?, ?)"), {anno, num}); }

    // Errors and writes are kept apart because a retried write can still succeed: it would raise
    // scritture above the number of requests while errori stayed 0.
    struct DueScrittori {
        int errori = 0;     // requests that failed
        int scritture = 0;  // calls of the write, retries included
        QSet<int> numeri[2];
    };
    // Two writers, each on its own connection in its own thread, numbering invoices of 2026 at
    // the same time.
    DueScrittori dueScrittori(int perScrittore)
    {
        const QString src = sorgente();
        const Motore m = motore();
        // Shared by both threads, so atomic; the plain fields of the result are filled from them
        // after the joins.
        std::atomic<int> errori{0}, scritture{0};
        DueScrittori esito;
        const auto scrivi = [&](int chi) {
            GestDb db;
            const QString k = *db.ApriDb(src);
            DbDitta ditta{db, k, nullptr};
            for (int i = 0; i < perScrittore; ++i) {
                // Caught here because an exception leaving a std::thread function terminates the
                // whole process. A failed request is counted and the loop continues with the next.
                try {
                    const qint32 n = ScriviConProxNum(ditta, 2026, QStringLiteral("FatTest"), QStringLiteral("NumRif"), false,
                                                      [&](qint32 numero) {
                                                          // Counted before the insert, so an attempt that
                                                          // fails is included too.
                                                          ++scritture;
                                                          db.EseguiParametri(k,
                                                                             QStringLiteral("INSERT INTO FatTest (Anno, NumRif, RifCli) "
                                                                                            "VALUES (?, ?, ?)"),
                                                                             {2026, numero, QString::number(chi)}, GestDb::Savepoint);
                                                      });
                    // Needs no lock: each thread inserts into the set at its own index, and the
                    // sets are read after both joins.
                    esito.numeri[chi].insert(n);
                } catch (const std::exception &) {
                    ++errori;
                }
            }
            db.ChiudiDb(k);
        };
        stato().motore = m;
        std::thread t1(scrivi, 0), t2(scrivi, 1);
        t1.join();
        t2.join();
        esito.errori = errori.load();
        esito.scritture = scritture.load();
        return esito;
    }
};

// The max flag selects one of two query forms, which must agree on every result.
TEST_P(ContatoriTest, LaProssimaEIlMassimoDellaSeriePiuUno)
{
    for (const bool max : {true, false}) {
        // An empty table starts at 1, with and without the reset-year rule. The lowercase field
        // name also shows that case does not matter.
        EXPECT_EQ(RicProxNum(a->ditta(), 2026, QStringLiteral("FatTest"), QStringLiteral("numrif"), false, max), 1) << max;
        EXPECT_EQ(RicProxNum(a->ditta(), 2026, QStringLiteral("FatTest"), QStringLiteral("numrif"), true, max), 1) << max;
    }
    fattura(2026, 1);
    fattura(2026, 2);
    fattura(2026, 7);
    fattura(2025, 40);
    for (const bool max : {true, false})
        EXPECT_EQ(RicProxNum(a->ditta(), 2026, QStringLiteral("FatTest"), QStringLiteral("numrif"), false, max), 8) << max;
    // The program's own connection is the default.
    EXPECT_EQ(RicProxNum(2025, QStringLiteral("FatTest"), QStringLiteral("NumRif"), false), 41);
}

// The reset year splits the invoices into those before it and those from it onwards, and each
// group continues from its own highest number.
TEST_P(ContatoriTest, LAnnoDiAzzeramentoDivideLeSerie)
{
    fattura(2004, 3);
    fattura(2005, 10);
    fattura(2006, 4);
    struct Caso {
        QVariant annoAzzera;
        int anno;
        int atteso;
    };
    // With reset year 2005, a request for 2006 sees 10 and 4 and gives 11, while 2004 sees only 3
    // and gives 4. An empty or zero reset year leaves one series, so the highest number, 10, gives
    // 11. With 2006, a request for 2005 sees 3 and 10, again 11.
    const Caso casi[] = {{QStringLiteral("2005"), 2006, 11}, {QStringLiteral("2005"), 2004, 4},
                         {QStringLiteral("2005"), 2005, 11}, {QStringLiteral(""), 2004, 11},
                         {QStringLiteral("0"), 2006, 11},    {2006, 2005, 11}};
    for (const Caso &c : casi) {
        // Set before each pair of calls because the rule is read from the program's variables, not
        // passed as an argument.
        a->menu.impostaVar(QStringLiteral("Coge.AnnoAzzera"), c.annoAzzera);
        for (const bool max : {true, false})
            EXPECT_EQ(RicProxNum(a->ditta(), c.anno, QStringLiteral("FatTest"), QStringLiteral("NumRif"), true, max), c.atteso)
                << c.annoAzzera.toString().toStdString() << " " << c.anno << " " << max;
    }
}

// Table and field names cannot be bound as SQL parameters, so a name that does not match the
// schema has to raise an error.
TEST_P(ContatoriTest, TabellaOCampoFuoriSchemaSonoRifiutati)
{
    EXPECT_THROW(RicProxNum(a->ditta(), 2026, QStringLiteral("FatTest; DROP TABLE FatTest"), QStringLiteral("NumRif"), false),
                 ErroreDb);
    EXPECT_THROW(RicProxNum(a->ditta(), 2026, QStringLiteral("FatTest"), QStringLiteral("NumRif) FROM x --"), false), ErroreDb);
    // Here the missing year column is the reason for refusal, since the series is selected by
    // year.
    EXPECT_THROW(RicProxNum(a->ditta(), 2026, QStringLiteral("TabIva"), QStringLiteral("Iva"), false), ErroreDb);  // no Anno
}

TEST_P(ContatoriTest, DueScrittoriInsiemeNonDuplicanoMaiUnNumero)
{
    constexpr int PerScrittore = 30;
    const DueScrittori esito = dueScrittori(PerScrittore);
    const auto &numeri = esito.numeri;
    EXPECT_EQ(esito.errori, 0);
    EXPECT_EQ(numeri[0].size() + numeri[1].size(), 2 * PerScrittore);
    EXPECT_TRUE((numeri[0] & numeri[1]).isEmpty());
    // 60 distinct values with a maximum of 60 mean that the numbers run from 1 to 60 without gaps.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(DISTINCT NumRif) FROM FatTest WHERE Anno = 2026")), 2 * PerScrittore);
    EXPECT_EQ(conta(QStringLiteral("SELECT MAX(NumRif) FROM FatTest WHERE Anno = 2026")), 2 * PerScrittore);
}

TEST_P(ContatoriTest, SottoContesaOgniRichiestaRiesceAlPrimoTentativo)
{
    // The number is taken inside the write's transaction: the other writer can never have taken
    // it already, so no request fails and none has to try a second number.
    constexpr int PerScrittore = 300;
    const DueScrittori esito = dueScrittori(PerScrittore);
    EXPECT_EQ(esito.errori, 0);
    // 600 requests must cause exactly 600 write calls. The total of numbers alone would not reveal
    // a retry that later succeeded.
    EXPECT_EQ(esito.scritture, 2 * PerScrittore) << "scritture ripetute per un numero già preso";
    EXPECT_EQ(esito.numeri[0].size() + esito.numeri[1].size(), 2 * PerScrittore);
    EXPECT_TRUE((esito.numeri[0] & esito.numeri[1]).isEmpty());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(DISTINCT NumRif) FROM FatTest WHERE Anno = 2026")), 2 * PerScrittore);
    EXPECT_EQ(conta(QStringLiteral("SELECT MAX(NumRif) FROM FatTest WHERE Anno = 2026")), 2 * PerScrittore);
}

// The insert succeeds before the callback throws, so an empty table proves that the row was undone
// with the number's transaction, and the exception still reaches the caller.
TEST_P(ContatoriTest, UnaScritturaFallitaNonLasciaNulla)
{
    EXPECT_THROW(ScriviConProxNum(a->ditta(), 2026, QStringLiteral("FatTest"), QStringLiteral("NumRif"), false,
                                  [&](qint32 numero) {
                                      esegui(QStringLiteral("INSERT INTO FatTest (Anno, NumRif) VALUES (2026, ?)"), {numero});
                                      throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("guasto"));
                                  }),
                 ErroreDb);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FatTest")), 0);
}

TEST_P(ContatoriTest, LeParentesiDiTransazioneLavoranoSullaDitta)
{
    IniziaTrans(0, true, nullptr, true, QString());
    fattura(2026, 1);
    // A second start inside the first opens an inner level: the rollback below undoes invoice 2
    // alone, and the outer commit keeps invoice 1.
    IniziaTrans();
    fattura(2026, 2);
    AnnullaTrans();
    ConfermaTrans();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FatTest")), 1);
    // Rolling back with nothing open is harmless.
    EXPECT_NO_THROW(AnnullaTrans());
    // Level 0 confirms that the extra rollback did not push the nesting count below zero.
    EXPECT_EQ(a->db.LivelloTrans(a->chiave), 0);
    // Another manager and key, when the caller asks for them.
    GestDb altro;
    const QString k = apriCon(altro);
    // The start and the commit must name the same manager and key, otherwise they would act on
    // different connections.
    IniziaTrans(0, true, &altro, false, k);
    altro.EseguiParametri(k, QStringLiteral("INSERT INTO FatTest (Anno, NumRif) VALUES (2026, 3)"), {});
    ConfermaTrans(0, true, &altro, false, k);
    // Invoice 1 from the first part plus invoice 3 from the other connection.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FatTest")), 2);
}

INSTANTIATE_TEST_SUITE_P(Motori, ContatoriTest, prova::motori(), prova::nomeMotore);

}  // namespace
