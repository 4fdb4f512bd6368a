// The supplier's last purchase of an article, the movement totals over which the expenses are
// spread, and the discharge values of the lines of level-managed articles.
#include "ProvaCosti.h"

#include "shell/Avanzamento.h"

#include <optional>
#include <vector>

namespace fornitoriscaricotest {
namespace {

using namespace provacosti;

namespace {

using provacosti::PrintTo;

// The supplier row dated this day stands for the tie: an equal date still overwrites, so only a
// strictly later date, such as 1 April in the cases below, keeps the old row.
const QDate kData(kAnno, 3, 15);

// ---- supplier data ----

struct RigaFor {
    QDate data;  // invalid: no date
};

// An empty prima means that the supplier has no row for the article, while a RigaFor with an
// invalid date means a row whose purchase date is NULL. The two take different paths, insert
// against update, so they must not be merged.
struct CasoFornitore {
    const char *nome;
    std::optional<RigaFor> prima;  // an existing row (Moneta USD, cost 5, unit CF)
    Movimento mov;
    const char *ripart = "N";
    double totMov = 0;
    bool aggiornata = true;       // false: the row stays as it was (or missing)
    // Compared only when aggiornata is true. With rule N nothing is spread and the expected cost
    // is the line's plain unit value; with rule V it is the unit value plus the line's expense
    // share per document unit.
    double costoAtteso = 6;
};

class Fornitore : public CostiCasi<CasoFornitore> {};

// The existing row is seeded with a currency, cost and unit that differ from what the movement
// writes, so the read-back tells an overwritten row from one left alone. A NULL date is bound as a
// typed date, not as an untyped null.
TEST_P(Fornitore, TheLastPurchaseFollowsTheMostRecentMovement)
{
    const CasoFornitore &c = caso();
    causale(Causale{.ripart = c.ripart});
    movimento(c.mov);
    if (c.prima)
        esegui(QStringLiteral("INSERT INTO ArticoliFor (Articolo, Livello1, Livello2, GruppoFor, MastroFor, ContoFor, "
                              "Moneta, CostoUltimo, UltUM, DataUltAcq) VALUES (?, ?, ?, '40', '01', '0001', 'USD', 5, "
                              "'CF', ?)"),
               {kArt, kVuoto, kVuoto,
                c.prima->data.isValid() ? QVariant(c.prima->data) : QVariant(QMetaType(QMetaType::QDate))});
    // This has to come after the rows are inserted and before AggArtFor, which receives the opened
    // line through *rec.
    apri();
    EXPECT_EQ(Movimenti::AggArtFor(*rec, chiaveTes, chiaveRighe, QStringLiteral("D"), tabRighe, c.totMov,
                                   QStringLiteral("V")),
              0);
    rec.reset();

    QSqlQuery q = db.EseguiParametri(chiave,
                                     QStringLiteral("SELECT Livello1, Livello2, Moneta, CostoUltimo, UltUM, DataUltAcq "
                                                    "FROM ArticoliFor WHERE Articolo = ? AND GruppoFor = '40' AND "
                                                    "MastroFor = '01' AND ContoFor = '0001'"),
                                     {kArt});
    // With no earlier row and no update expected, as for a return or a line without unit value,
    // the supplier row must not be created at all. An empty result is then the whole check.
    if (!c.prima && !c.aggiornata) {
        EXPECT_FALSE(q.next());
        return;
    }
    // A fatal assertion, because the q.value calls below need a current row.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), kVuoto);
    EXPECT_EQ(q.value(1).toString(), kVuoto);
    // An update replaces currency, unit and date together with the cost. A new cost left beside
    // the old USD or CF would be read in the wrong currency or unit.
    if (c.aggiornata) {
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("Euro"));
        EXPECT_NEAR(q.value(3).toDouble(), c.costoAtteso, 1e-9);
        EXPECT_EQ(q.value(4).toString(), QStringLiteral("PZ"));
        EXPECT_EQ(Funzioni::ValData(q.value(5)), c.mov.data);
    } else {
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("USD"));
        EXPECT_NEAR(q.value(3).toDouble(), 5, 1e-9);
        EXPECT_EQ(q.value(4).toString(), QStringLiteral("CF"));
    }
    // A second row for the same supplier would mean that the update had inserted instead of
    // finding the existing row.
    EXPECT_FALSE(q.next());
}

INSTANTIATE_TEST_SUITE_P(
    Fornitori, Fornitore,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoFornitore{.nome = "the first purchase creates the row"},
            CasoFornitore{.nome = "the line's share of the expenses is in the cost",
                          .mov = {.importoSpese = 40}, .ripart = "V", .totMov = 96, .costoAtteso = 8.5},
            // The supplier's cost is per document unit (two boxes at 12): so is its share.
            CasoFornitore{.nome = "the expense share follows the document unit of the supplier's cost",
                          .mov = {.importoSpese = 40, .qta = 2, .qtaAggMag = 4, .valUnitario = 12, .valTotale = 24},
                          .ripart = "V", .totMov = 96, .costoAtteso = 17},
            CasoFornitore{.nome = "a later movement updates the row", .prima = RigaFor{QDate(kAnno, 3, 1)}},
            CasoFornitore{.nome = "a movement of the same date overwrites the row", .prima = RigaFor{kData}},
            CasoFornitore{.nome = "a row without a purchase date is always updated", .prima = RigaFor{}},
            CasoFornitore{.nome = "an older movement changes nothing", .prima = RigaFor{QDate(kAnno, 4, 1)},
                          .aggiornata = false},
            CasoFornitore{.nome = "a return leaves the data untouched",
                          .mov = {.qta = -2, .qtaAggMag = -2, .valTotale = -12}, .aggiornata = false},
            CasoFornitore{.nome = "a line without unit value leaves the data untouched",
                          .mov = {.valUnitario = 0, .valTotale = 0}, .aggiornata = false},
            CasoFornitore{.nome = "a line of quantity 0 with a unit value updates the row",
                          .mov = {.qta = 0, .qtaAggMag = 0}})),
    prova::nomeMotoreCaso);

// livello1 is the first level expected in the supplier row, not an input: the level row posted is
// 46 / BLU in every case.
struct CasoFornitoreLiv {
    const char *nome;
    const char *gesTaglie;
    int flagLivLis;
    const char *livello1;
};

class FornitoreLivelli : public CostiCasi<CasoFornitoreLiv> {};

// The supplier data is written twice from the same level row. If the second pass looked the row up
// by levels other than those the first one stored, it would insert again and the count would be 2.
TEST_P(FornitoreLivelli, ALevelRowKeepsTheLevelsItsArticleKeepsPricesByAndFindsItsRowAgain)
{
    const CasoFornitoreLiv &c = caso();
    menu.impostaVar(QStringLiteral("Mag.GesTaglie"), QString::fromUtf8(c.gesTaglie));
    esegui(QStringLiteral("UPDATE Articoli SET FlagLivLis = ? WHERE Articolo = ?"), {c.flagLivLis, kArtLiv});
    causale(Causale{});
    movimento(Movimento{}, kArtLiv);
    rigaLivello(QStringLiteral("46"), QStringLiteral("BLU"), 3, 7.5);
    for (int volta = 0; volta < 2; ++volta) {
        // Each pass opens the line afresh, since rec is released at the end of the previous one.
        apri(QStringLiteral("L"));
        Movimenti::AggArtFor(*rec, chiaveTes, chiaveRighe, QStringLiteral("L"), tabRighe, 0, QString());
        rec.reset();
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ArticoliFor WHERE Articolo = ?"), {kArtLiv}), 1);
    EXPECT_EQ(valore(QStringLiteral("SELECT Livello1 FROM ArticoliFor WHERE Articolo = ?"), {kArtLiv}).toString(),
              QString::fromUtf8(c.livello1));
    // The second level is dropped in all three cases, even where the size is kept.
    EXPECT_EQ(valore(QStringLiteral("SELECT Livello2 FROM ArticoliFor WHERE Articolo = ?"), {kArtLiv}).toString(), kVuoto);
    // The cost comes from the level row's 7.5, not from the value of the movement line above it.
    EXPECT_NEAR(valore(QStringLiteral("SELECT CostoUltimo FROM ArticoliFor WHERE Articolo = ?"), {kArtLiv}).toDouble(),
                7.5, 1e-9);
}

// The size is kept only when both settings agree: levels managed (S) and the article's FlagLivLis
// at 1. Either one switched off leaves the row without a level.
INSTANTIATE_TEST_SUITE_P(
    Fornitori, FornitoreLivelli,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoFornitoreLiv{"prices by size keep the size", "S", 1, "46"},
                                         CasoFornitoreLiv{"prices without levels keep none", "S", 0, "~ç~"},
                                         CasoFornitoreLiv{"levels not managed keep none", "N", 1, "~ç~"})),
    prova::nomeMotoreCaso);

// ---- movement totals ----

struct CasoTotale {
    const char *nome;
    const char *ripart;
    const char *suffisso;
    double atteso;
    // When true, exactly one message must have been shown; otherwise none. This separates a
    // refused table from the cases that return 0 silently.
    bool errore = false;
};

class TotaleMovimento : public CostiCasi<CasoTotale> {};

// The archive lines total 4 + 6 = 10 in quantity and 24 + 36.5 = 60.5 in value. The working copy
// holds a single line of 1.5 and 100, so a total that read the wrong table or added both would not
// match.
TEST_P(TotaleMovimento, QuantityOrValueOfTheLines)
{
    const CasoTotale &c = caso();
    movimento(Movimento{});  // quantity 4, value 24
    esegui(QStringLiteral("INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo, Qta, ValTotale) VALUES (?, ?, 2, ?, "
                          "6, 36.5)"),
           {kAnno, kNumReg, kArt});
    esegui(QStringLiteral("INSERT INTO MovMagDettApp (Anno, NumReg, RigLiv, Articolo, Qta, ValTotale) VALUES (?, ?, 1, "
                          "?, 1.5, 100)"),
           {kAnno, kNumReg, kArt});
    EXPECT_NEAR(Movimenti::CalcTotMov(QString::fromUtf8(c.ripart), kAnno, kNumReg, QString::fromUtf8(c.suffisso)),
                c.atteso, 1e-9);
    EXPECT_EQ(Messaggi::mostrati().size(), c.errore ? 1 : 0);
}

// The suffix becomes part of the table name, which SQL cannot take as a bound parameter, so an
// unknown one has to be refused before the statement runs. The case expects 0 and one message.
INSTANTIATE_TEST_SUITE_P(
    Spese, TotaleMovimento,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoTotale{"by quantity", "Q", "", 10},
                                         CasoTotale{"by value", "V", "", 60.5},
                                         CasoTotale{"by value in lower case", "v", "", 60.5},
                                         CasoTotale{"from the working copy", "Q", "App", 1.5},
                                         CasoTotale{"no spreading rule reads nothing", "", "", 0},
                                         CasoTotale{"another rule reads nothing", "N", "", 0},
                                         CasoTotale{"an unknown table is refused with an error", "Q", "; DROP", 0, true})),
    prova::nomeMotoreCaso);

// A movement number without lines is a normal state: the total is 0 and, unlike the unknown table,
// it raises no message.
TEST_P(CostiDb, AMovementWithoutLinesTotalsZero)
{
    EXPECT_EQ(Movimenti::CalcTotMov(QStringLiteral("Q"), kAnno, 424242, QString()), 0);
    EXPECT_TRUE(Messaggi::mostrati().isEmpty());
}

// ---- discharge values ----

struct Livello {
    const char *livello1;
    double qta, valScarico;
};

// By default a case recomputes the test movement with no article bounds; numReg -1 asks for every
// movement of the year. attesoLire is checked only where it is given.
struct CasoScarico {
    const char *nome;
    std::vector<Livello> livelli;
    int numReg = kNumReg;
    const char *artDa = "", *artA = "";
    std::optional<double> atteso;  // none: the line keeps its value (99)
    std::optional<double> attesoLire = std::nullopt;
};

class ValoriScarico : public CostiCasi<CasoScarico> {};

TEST_P(ValoriScarico, TheLineTakesTheQuantityWeightedAverageOfItsLevelRows)
{
    const CasoScarico &c = caso();
    causale(Causale{});
    movimento(Movimento{}, kArtLiv);
    // The level's cost is fixed at 1, apart from its discharge value, so an average taken from the
    // wrong column would show.
    for (const Livello &l : c.livelli)
        rigaLivello(QString::fromUtf8(l.livello1), kVuoto, l.qta, 1, l.valScarico);
    // A line of an article without levels, and one whose header is missing, are never touched.
    esegui(QStringLiteral("INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo, Qta, ValScarico) VALUES (?, ?, 2, ?, "
                          "1, 55)"),
           {kAnno, kNumReg, kArt});
    esegui(QStringLiteral("INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo, Qta, ValScarico) VALUES (?, 9999, 1, "
                          "?, 1, 55)"),
           {kAnno, kArtLiv});
    // The line starts at 99, a value no case computes, so that a line set to 0 for lack of level
    // rows differs from one that was not touched.
    esegui(QStringLiteral("UPDATE MovMagDett SET ValScarico = 99, ValScaricoLire = 99 WHERE Anno = ? AND NumReg = ? "
                          "AND RigLiv = 1"),
           {kAnno, kNumReg});

    Avanzamento &avanz = Avanzamento::globale();
    Movimenti::AggValScarico(true, kAnno, c.numReg, QString::fromUtf8(c.artDa), QString::fromUtf8(c.artA));
    // The run was asked to show its progress, and the display must be closed again when it
    // returns.
    EXPECT_FALSE(avanz.aperto());

    const QVariantList riga{kAnno, kNumReg};
    const double euro = valore(QStringLiteral("SELECT ValScarico FROM MovMagDett WHERE Anno = ? AND NumReg = ? AND "
                                              "RigLiv = 1"),
                               riga)
                            .toDouble();
    EXPECT_NEAR(euro, c.atteso.value_or(99), 1e-9);
    if (c.attesoLire) {
        EXPECT_NEAR(valore(QStringLiteral("SELECT ValScaricoLire FROM MovMagDett WHERE Anno = ? AND NumReg = ? AND "
                                          "RigLiv = 1"),
                           riga)
                        .toDouble(),
                    *c.attesoLire, 1e-9);
    }
    // Counted over the whole table: both extra lines must still hold 55, whichever movement and
    // bounds the case asked for.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovMagDett WHERE ValScarico = 55")), 2);
}

// The average is the sum of quantity x value over the sum of quantities: (20 + 60) / 5 = 16. A row
// of quantity 0 adds its value as it is, (20 + 60 + 5) / 5 = 17. When the quantities total 0 there
// is no division and no rounding, hence 12.123456, whereas 30.001 / 3 is rounded to 10. Spaces
// around the article bounds are ignored, and a blank bound sets no limit.
INSTANTIATE_TEST_SUITE_P(
    Scarico, ValoriScarico,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            // (2 x 19363 + 3 x 38725) / 5 = 30980.2 lire, rounded to the lira's 0 decimals.
            CasoScarico{.nome = "rows of 2 and 3 at 10 and 20 give 16",
                        .livelli = {{"46", 2, 10}, {"48", 3, 20}}, .atteso = 16.0, .attesoLire = 30980.0},
            CasoScarico{.nome = "a row of quantity 0 adds its value once",
                        .livelli = {{"46", 2, 10}, {"48", 3, 20}, {"50", 0, 5}}, .atteso = 17.0},
            CasoScarico{.nome = "a total quantity of 0 leaves the raw sums",
                        .livelli = {{"46", 0, 5.123456}, {"48", 0, 7}}, .atteso = 12.123456},
            CasoScarico{.nome = "euro rounded to the amount decimals",
                        .livelli = {{"46", 3, 10}, {"48", 0, 0.001}}, .atteso = 10.0},
            CasoScarico{.nome = "a line without level rows gets 0", .livelli = {}, .atteso = 0.0},
            CasoScarico{.nome = "every movement of the year with blank bounds",
                        .livelli = {{"46", 2, 10}, {"48", 3, 20}}, .numReg = -1, .artDa = "  ", .artA = " ",
                        .atteso = 16.0},
            CasoScarico{.nome = "an article above the upper bound is left",
                        .livelli = {{"46", 2, 10}}, .numReg = -1, .artA = "PRV-A"},
            CasoScarico{.nome = "an article within the bounds is recomputed",
                        .livelli = {{"46", 2, 10}}, .artDa = " PRV-L", .artA = "PRV-M ", .atteso = 10.0},
            CasoScarico{.nome = "another movement is left", .livelli = {{"46", 2, 10}}, .numReg = 9002})),
    prova::nomeMotoreCaso);

// The same computation with the progress flag off: one level row of 4 at 2.5 gives 10 / 4 = 2.5.
TEST_P(CostiDb, DischargeValuesWithoutAProgressDisplay)
{
    causale(Causale{});
    movimento(Movimento{}, kArtLiv);
    rigaLivello(QStringLiteral("46"), kVuoto, 4, 1, 2.5);
    Movimenti::AggValScarico(false, kAnno, kNumReg, QString(), QString());
    EXPECT_NEAR(valore(QStringLiteral("SELECT ValScarico FROM MovMagDett WHERE Anno = ? AND NumReg = ?"),
                       {kAnno, kNumReg})
                    .toDouble(),
                2.5, 1e-9);
}

}  // namespace

}  // namespace
}  // namespace fornitoriscaricotest
