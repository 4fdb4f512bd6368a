// A price list recomputed from a new cost: which row takes the price (the one in force on the
// date, or a new period), the markup sequence, VAT-inclusive and lira lists, and a failure that
// leaves the posting going.
#include "ProvaCosti.h"

#include "calc/CalcoliValute.h"
#include "common/Transazioni.h"
#include "support/Attesa.h"

#include <QCoreApplication>
#include <optional>
#include <vector>

namespace listinidacostotest {
namespace {

using namespace provacosti;

namespace {

using provacosti::PrintTo;

// The movement date handed to the update unless a test passes another. The seeded periods are laid
// out around it: one ends the day before, one starts on the day itself, others start earlier or
// later.
const QDate kData(kAnno, 3, 15);
// The end date of a period that no later row bounds. The update writes this same value into a new
// row, so the expected rows compare it exactly.
const QDate kFineMai(9999, 12, 31);
// At 1936.27 lire to the euro, 10 euro make 19362.7 lire, rounded here to a whole lira.
constexpr double kCostoLire = 19363;  // 10 euro

// One period of a price list. The same shape serves for the rows inserted before the update and
// for those expected after it.
struct RigaListino {
    QDate inizio, fine;
    double prezzo;
};

// With the defaults the update gets no markup sequence, so the costs are stored as they are.
void aggiorna(const QString &listino, const QString &sequenza = QString(), double costo = 10,
              double costoLire = kCostoLire, const QDate &data = kData)
{
    // The levels are those of an article without levels, as in the rows the tests insert. The last
    // three arguments name account 40/01/0001, the one whose markup RicaricoListino sets, so the
    // two must stay in step.
    Movimenti::AggArtListini(kArt, kVuoto, kVuoto, listino, data, costo, costoLire, QString(), QString(), sequenza,
                             QStringLiteral("40"), QStringLiteral("01"), QStringLiteral("0001"));
}

// ---- which row ----

struct CasoPeriodo {
    const char *nome;
    std::vector<RigaListino> prima;
    // "N" starts a new period on the movement date, "D" on the date kept in Mag.DataListino; the
    // lower-case "d" must work like "D".
    const char *qualeDataLis;
    std::vector<RigaListino> dopo;  // the article's rows of the list, by start
};

class PeriodoListino : public CostiCasi<CasoPeriodo> {};

TEST_P(PeriodoListino, TheRowInForceOnTheDateTakesThePriceOrANewPeriodStarts)
{
    const CasoPeriodo &c = caso();
    // Both variables are set in every case. In the "N" cases the fixed date of 1 January is
    // therefore present too, and a new row starting on 15 March proves that it was ignored.
    menu.impostaVar(QStringLiteral("Mag.QualeDataLis"), QString::fromUtf8(c.qualeDataLis));
    menu.impostaVar(QStringLiteral("Mag.DataListino"), QDate(kAnno, 1, 1));
    // The seeded rows carry a lira price of 1, a discount of 5 and the flag S, none of which the
    // update may leave behind in a row it overwrites.
    for (const RigaListino &r : c.prima)
        esegui(QStringLiteral("INSERT INTO ArtListini (Articolo, Livello1, Livello2, Listino, DataInizio, DataFine, "
                              "Prezzo, PrezzoLire, Sconto, ScoSomSost) VALUES (?, ?, ?, 'L1', ?, ?, ?, 1, '5', 'S')"),
               {kArt, kVuoto, kVuoto, r.inizio, r.fine, r.prezzo});

    aggiorna(QStringLiteral("L1"));

    // The rows are compared with the expected ones by position, so the order by start date is part
    // of the check.
    QSqlQuery q = db.EseguiParametri(chiave,
                                     QStringLiteral("SELECT DataInizio, DataFine, Prezzo, PrezzoLire, Sconto, ScoSomSost "
                                                    "FROM ArtListini WHERE Articolo = ? AND Listino = 'L1' ORDER BY "
                                                    "DataInizio"),
                                     {kArt});
    std::vector<RigaListino> righe;
    while (q.next()) {
        const RigaListino r{Funzioni::ValData(q.value(0)), Funzioni::ValData(q.value(1)), q.value(2).toDouble()};
        righe.push_back(r);
        // The price tells the written row apart: the seeded rows cost 5 or 7, so a 10 can come
        // only from the update.
        if (r.prezzo == 10) {  // the row written: plain costs, the discount texts emptied
            EXPECT_EQ(q.value(3).toDouble(), kCostoLire);
            EXPECT_TRUE(q.value(4).isNull());
            EXPECT_TRUE(q.value(5).isNull());
        }
    }
    // This must stop the test on a mismatch, because the loop below indexes both vectors with the
    // same counter.
    ASSERT_EQ(righe.size(), c.dopo.size());
    for (size_t i = 0; i < righe.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(righe[i].inizio, c.dopo[i].inizio);
        EXPECT_EQ(righe[i].fine, c.dopo[i].fine);
        EXPECT_EQ(righe[i].prezzo, c.dopo[i].prezzo);
    }
    EXPECT_TRUE(Messaggi::mostrati().isEmpty());
}

// When a period is opened before an existing one, its end is the day before that one starts: a row
// from 1 June makes the new one end on 31 May. When a row already covers 15 March, its price
// changes and its dates stay, even if the fixed date lies before its start.
INSTANTIATE_TEST_SUITE_P(
    Listini, PeriodoListino,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoPeriodo{"no row yet starts one on the movement date", {}, "N", {{kData, kFineMai, 10}}},
            CasoPeriodo{"a later row bounds the new period",
                        {{QDate(kAnno, 6, 1), kFineMai, 7}},
                        "N",
                        {{kData, QDate(kAnno, 5, 31), 10}, {QDate(kAnno, 6, 1), kFineMai, 7}}},
            CasoPeriodo{"a row starting on the date is the one updated",
                        {{QDate(2020, 1, 1), QDate(kAnno, 3, 14), 5}, {kData, kFineMai, 7}},
                        "N",
                        {{QDate(2020, 1, 1), QDate(kAnno, 3, 14), 5}, {kData, kFineMai, 10}}},
            CasoPeriodo{"a row in force from long ago is overwritten in place",
                        {{QDate(2020, 1, 1), kFineMai, 7}},
                        "N",
                        {{QDate(2020, 1, 1), kFineMai, 10}}},
            CasoPeriodo{"the fixed date starts a new row when asked in lower case",
                        {{QDate(kAnno, 6, 1), kFineMai, 7}},
                        "d",
                        {{QDate(kAnno, 1, 1), QDate(kAnno, 5, 31), 10}, {QDate(kAnno, 6, 1), kFineMai, 7}}},
            CasoPeriodo{"the fixed date does not change which row is in force",
                        {{QDate(kAnno, 2, 1), kFineMai, 7}},
                        "D",
                        {{QDate(kAnno, 2, 1), kFineMai, 10}}})),
    prova::nomeMotoreCaso);

// ---- the markup sequence ----

enum class Lire { Date, DaEuro, InLire };

// The three markups are percentages with different values in most cases, so the resulting price
// shows which one was applied: "A" in the sequence takes the article's, "F" the account's, or the
// company's when the account has 0.
struct CasoRicarico {
    const char *nome;
    const char *listino;
    const char *sequenza;
    double percConto, percDitta, maggior;
    const char *iva;
    std::optional<double> prezzo;  // none: no row written
    Lire lire = Lire::Date;        // the lira price: the one given, the euro price converted, or `lireAttese`
    double lireAttese = kCostoLire;
};

class RicaricoListino : public CostiCasi<CasoRicarico> {};

TEST_P(RicaricoListino, TheSequenceRaisesTheCostStepByStep)
{
    const CasoRicarico &c = caso();
    // A list in lire without VAT, added for the last case; gsCodLira is the currency code that
    // marks it as such.
    esegui(QStringLiteral("INSERT INTO Listini (Listino, Descrizione, Moneta, Ivato) VALUES ('PRVL', 'In lire', ?, 'N')"),
           {stato().calcoli.gsCodLira});
    esegui(QStringLiteral("UPDATE PianoConti SET PercRicListClie = ? WHERE Gruppo = '40' AND Mastro = '01' AND "
                          "Conto = '0001'"),
           {c.percConto});
    menu.impostaVar(QStringLiteral("Mag.PercRicListClie"), c.percDitta);
    esegui(QStringLiteral("UPDATE Articoli SET Maggior = ?, IvaVendite = ? WHERE Articolo = ?"),
           {c.maggior, QString::fromUtf8(c.iva), kArt});

    aggiorna(QString::fromUtf8(c.listino), QString::fromUtf8(c.sequenza));

    QSqlQuery q = db.EseguiParametri(chiave,
                                     QStringLiteral("SELECT Prezzo, PrezzoLire FROM ArtListini WHERE Articolo = ? AND "
                                                    "Listino = ?"),
                                     {kArt, QString::fromUtf8(c.listino)});
    // A missing row is the whole expectation here: the update must not store a price of 0 or the
    // bare cost instead.
    if (!c.prezzo) {
        EXPECT_FALSE(q.next());
        return;
    }
    ASSERT_TRUE(q.next());
    switch (c.lire) {
    case Lire::Date:
        EXPECT_NEAR(q.value(0).toDouble(), *c.prezzo, 1e-9);
        EXPECT_NEAR(q.value(1).toDouble(), kCostoLire, 1e-9);
        break;
    // The lira price must follow the marked-up euro price, not the lira cost passed in. The check
    // against 1900 lire per euro does not use the conversion function, so it would catch one that
    // handed the euro amount back unchanged.
    case Lire::DaEuro:
        EXPECT_NEAR(q.value(0).toDouble(), *c.prezzo, 1e-9);
        EXPECT_NEAR(q.value(1).toDouble(), Calcoli::ConvEuroLira(*c.prezzo, true, true, 0), 1e-9);
        EXPECT_GT(q.value(1).toDouble(), *c.prezzo * 1900);
        break;
    // Here the lira price is the one computed and the euro price follows from it, to four
    // decimals. `prezzo` is not compared, it only says that a row is expected. The division by
    // 1936.27 confirms the result independently of the conversion function.
    case Lire::InLire:
        EXPECT_NEAR(q.value(1).toDouble(), c.lireAttese, 1e-9);
        EXPECT_NEAR(q.value(0).toDouble(), Calcoli::ConvLiraEuro(c.lireAttese, true, true, 4), 1e-9);
        EXPECT_NEAR(q.value(0).toDouble(), c.lireAttese / 1936.27, 0.01);
        break;
    }
}

// The steps compound on a cost of 10. "A" on the VAT list gives 10 x 1.10 x 1.22 = 13.42, "AF"
// gives 10 x 1.10 x 1.20 = 13.2, and "FF" with 10 percent gives 12.1. On the lira list 19363 x
// 1.10 = 21299.3.
INSTANTIATE_TEST_SUITE_P(
    Listini, RicaricoListino,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoRicarico{"no sequence stores the plain costs even on a VAT list", "LIVA", "", 20, 30, 10, "22", 10.0},
            CasoRicarico{"a list missing from the lists gets the plain costs", "NESSUNO", "A", 20, 30, 10, "22", 10.0},
            CasoRicarico{"the article markup then VAT on a VAT inclusive list", "LIVA", "A", 20, 30, 10, "22", 13.42,
                         Lire::DaEuro},
            CasoRicarico{"an article markup of 0 still stores the cost with VAT", "LIVA", "a", 20, 30, 0, "22", 12.2,
                         Lire::DaEuro},
            CasoRicarico{"an article without a known VAT code gets neither markup nor VAT", "LIVA", "A", 20, 30, 10,
                         "ZZ", 10.0, Lire::DaEuro},
            CasoRicarico{"the account markup", "L1", "F", 20, 30, 10, "22", 12.0, Lire::DaEuro},
            CasoRicarico{"an account without markup takes the company markup", "L1", "F", 0, 30, 10, "22", 13.0,
                         Lire::DaEuro},
            CasoRicarico{"F with no markup anywhere stores nothing", "L1", "F", 0, 0, 10, "22", std::nullopt},
            CasoRicarico{"FF applies the account markup twice", "L1", "FF", 10, 30, 10, "22", 12.1, Lire::DaEuro},
            CasoRicarico{"AF compounds the article and the account markups", "L1", "AF", 20, 30, 10, "22", 13.2,
                         Lire::DaEuro},
            CasoRicarico{"a foreign currency list is left alone", "LUSD", "A", 20, 30, 10, "22", std::nullopt},
            CasoRicarico{"a foreign currency list is left alone also with no sequence", "LUSD", "", 20, 30, 10, "22",
                         std::nullopt},
            CasoRicarico{"a lira list marks up the lira cost", "PRVL", "A", 20, 30, 10, "22", 0.0, Lire::InLire,
                         21299.3})),
    prova::nomeMotoreCaso);

// ---- a failure ----

TEST_P(CostiDb, AFailureUndoesOnlyThePriceListAndIsToldOnceTheTransactionIsOver)
{
    // This plays the part of the posting that calls the update: its own work comes first and must
    // survive the failure.
    Comune::IniziaTrans();
    esegui(QStringLiteral("UPDATE Articoli SET Maggior = 25 WHERE Articolo = ?"), {kArt});
    // A list code longer than the column takes cannot be written.
    aggiorna(QString(300, QLatin1Char('X')));
    // A box that was merely queued would show up now, so the check that follows does not pass just
    // because no event has run yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Messaggi::mostrati().isEmpty()) << "no box while the line's transaction is open";
    // The transaction is still usable and keeps the work done before the failure.
    aggiorna(QStringLiteral("L1"));
    Comune::ConfermaTrans();
    // The message arrives through the event loop after the commit, hence the wait of up to three
    // seconds.
    EXPECT_TRUE(prova::attendi([] { return !Messaggi::mostrati().isEmpty(); }, 3000));

    ASSERT_EQ(Messaggi::mostrati().size(), 1);
    const QString testo = Messaggi::mostrati().first().testo;
    EXPECT_TRUE(testo.startsWith(QStringLiteral("Errore("))) << testo.toStdString();
    EXPECT_TRUE(testo.endsWith(QStringLiteral("\r\nListino non aggiornato"))) << testo.toStdString();
    EXPECT_EQ(valore(QStringLiteral("SELECT Maggior FROM Articoli WHERE Articolo = ?"), {kArt}).toDouble(), 25);
    // The single row is the one for L1 written after the failure; the list with the long code has
    // left nothing.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ArtListini WHERE Articolo = ?"), {kArt}), 1);
}

TEST_P(CostiDb, AFailureOutsideATransactionIsToldAtOnce)
{
    // No transaction is open around this call, so the message has to be there as soon as it
    // returns, with no wait.
    aggiorna(QString(300, QLatin1Char('X')));
    ASSERT_EQ(Messaggi::mostrati().size(), 1);
    EXPECT_TRUE(Messaggi::mostrati().first().testo.endsWith(QStringLiteral("Listino non aggiornato")));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ArtListini WHERE Articolo = ?"), {kArt}), 0);
}

}  // namespace

}  // namespace
}  // namespace listinidacostotest
