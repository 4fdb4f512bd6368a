// The article's cost row moved by one posted or un-posted movement line, and the per-unit share
// of the header's expenses.
#include "ProvaCosti.h"

#include "common/Transazioni.h"

#include <QCoreApplication>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace costiarticolotest {
namespace {

using namespace provacosti;

namespace {

using provacosti::PrintTo;

// ---- the expense share ----

struct CasoSpese {
    const char *nome;
    const char *ripart;
    // With basis V the line takes its value's part of `importo`: 40 x 250 / 1000 = 10, which over
    // a quantity of 5 is 2 a unit. With basis Q the part goes by quantity, so `totale` is then a
    // quantity too: 30 x 4 / 10 = 12, over 4 units 3.
    double importo, totale;
    // The sign of `importo` changes what the mode means: -10 with V is 10 % of the unit value 50,
    // so 5, while -40 with P is money again and gives 40 x 250 / 1000 / 5 = 2.
    const char *modo;
    double qta, valTotale, unitario;
    double atteso;
    // An explicit 0 is not the same as none: none falls back on `qta`, while 0 reaches the
    // calculation as a line without stock quantity and must give no share.
    std::optional<double> qtaCosto = std::nullopt;  // the quantity in the cost's unit; none: `qta`
};

// Needs no engine parameter, unlike the cost row suites below: the share is calculated from the
// arguments and the number of decimals alone.
class SpeseRiga : public ::testing::TestWithParam<CasoSpese> {
protected:
    prova::StatoProprio statoProprio;
};

TEST_P(SpeseRiga, SharePerUnitOfTheQuantityTheCostIsCountedIn)
{
    // The expected values depend on these four decimals: 10 / 3 must come back as 3.3333 and 10 /
    // 60 as 0.1667. The tolerance of 1e-9 would not forgive another rounding.
    stato().giNumDecGestEuro = 4;
    const CasoSpese &c = GetParam();
    EXPECT_NEAR(Movimenti::CalcSpeseRiga(QString::fromUtf8(c.ripart), c.importo, c.totale, QString::fromUtf8(c.modo),
                                         c.qta, c.valTotale, c.unitario, c.qtaCosto.value_or(c.qta)),
                c.atteso, 1e-9);
}

// In the box cases the share is divided by the stock quantity, not by the line's own: 40 x 250 /
// 1000 = 10 over 60 pieces is 0.1667, and 30 x 4 / 10 = 12 over 48 is 0.25. A percentage ignores
// both quantities: 8 % of 12.5 is 1 with or without the 48.
INSTANTIATE_TEST_SUITE_P(
    Costi, SpeseRiga,
    ::testing::Values(
        CasoSpese{"money spread by value", "V", 40, 1000, "V", 5, 250, 50, 2},
        CasoSpese{"money spread by quantity", "Q", 30, 10, "V", 4, 999, 7, 3},
        CasoSpese{"basis letter in lower case", "q", 30, 10, "V", 4, 999, 7, 3},
        CasoSpese{"negative amount with mode V is a percentage of the unit value", "V", -10, 1000, "V", 5, 250, 50, 5},
        CasoSpese{"negative amount with another mode is money", "V", -40, 1000, "P", 5, 250, 50, 2},
        CasoSpese{"mode P takes the amount as a percentage", "Q", 8, 10, "P", 4, 40, 12.5, 1},
        CasoSpese{"share rounded to the unit value decimals", "Q", 10, 3, "V", 1, 0, 0, 3.3333},
        CasoSpese{"no amount gives no share", "V", 0, 1000, "V", 5, 250, 50, 0},
        CasoSpese{"a basis other than V or Q gives no share", "N", 40, 1000, "V", 5, 250, 50, 0},
        CasoSpese{"a line of quantity 0 gives no share", "V", 40, 1000, "V", 0, 250, 50, 0},
        CasoSpese{"a movement total of 0 gives no share", "V", 40, 0, "V", 5, 250, 50, 0},
        // 5 boxes of 12 pieces: the cost is per piece, so is the share added to it.
        CasoSpese{"money by value spread over the stock units", "V", 40, 1000, "V", 5, 250, 50, 0.1667, 60},
        CasoSpese{"money by quantity spread over the stock units", "Q", 30, 10, "V", 4, 999, 7, 0.25, 48},
        CasoSpese{"a percentage is of the unit value whatever the units", "Q", 8, 10, "P", 4, 40, 12.5, 1, 48},
        CasoSpese{"a line of no stock quantity gives no share", "V", 40, 1000, "V", 5, 250, 50, 0, 0}),
    prova::nomeCaso);

// ---- the cost row ----

struct RigaCosti {
    double medio = 0;
    // Left invalid, it is stored as a Null date, which stands for a row that has no last cost yet;
    // the line's cost then becomes the last one whatever its day.
    QDate dataUlt;
    double costoUlt = 0, costoPiu = 0, qtaAcq = 0, valAcq = 0, qtaVen = 0, qtaMedioC = 0;
};

// One line applied to one cost row. The defaults describe a plain posting, so a case names only
// what sets it apart; a new field needs a default that leaves the existing cases as they are.
struct CasoCosto {
    const char *nome;
    Causale causale;
    // "A" posts the line and "D" takes it out again. For "D" the case gives `varGiac` as the stock
    // moves on removal, so a purchase of 4 has -4 there, while `mov` keeps the line's own figures.
    const char *oper = "A";
    std::optional<RigaCosti> riga;  // the cost row before the line; none: no row
    // The stock before the line is `giacDopo` - `varGiac`. With 10 and 4 it was 6, so an average
    // of 5 becomes (5 x 6 + 24) / 10 = 5.4. With 5 and 10 it was -5, nothing to weigh, and the
    // average is the line's own 6.
    double giacDopo = 0, varGiac = 0;
    // Direction in which the line enters QtaMedioC, the quantity behind the average of loads. At 1
    // the first purchase brings it to 4; cases that do not look at that column leave it at 0.
    int segnoMedio = 0;
    // A case that leaves it out posts 4 units at 6, worth 24; most expected figures below come
    // from these numbers.
    Movimento mov;
    // Denominator of the expense share. In the expense cases the line is worth 24 of 96, so it
    // bears 40 x 24 / 96 = 10, which is 2.5 on each of 4 stock units, and the last cost is 6 + 2.5
    // = 8.5.
    double importoSpeseTot = 0;  // movement total for the expenses
    const char *modoSpese = "";
    // Taken out of QtaMedioC when an opening balance replaces the earlier one: 10 - 3 + 4 = 11.
    // Left at 0 there is no earlier unit value to compare, and the average becomes invalid.
    double qtaInizPrec = 0;
    // Divided by `qtaInizPrec` these give the replaced opening's unit value. 15 / 3 = 5 euro and
    // 29043 / 3 = 9681 lire equal the row's average, which stays valid; 30000 / 3 = 10000 lire
    // does not, and CMPValido turns to "N".
    double valInizPrec = 0, valInizLirePrec = 0;  // the opening an opening balance replaced
    // Columns expected afterwards (a null QVariant: the column is Null); none at all: no row.
    std::vector<std::pair<const char *, QVariant>> attesi;
};

class CostoArticolo : public CostiCasi<CasoCosto> {};

// Writes the state the posting would find, applies one line through aggArtCosti and reads back the
// columns the case names. Columns a case does not name go unchecked, so a new effect on the row
// needs its own entry in `attesi`.
TEST_P(CostoArticolo, TheLineMovesTheCostRow)
{
    const CasoCosto &c = caso();
    causale(c.causale);
    movimento(c.mov);
    // The stock is stored as it stands after the line, because the cost calculation works back
    // from it with `varGiac`. Storing the stock before the line would shift each weighted average.
    giacenza(c.giacDopo);
    if (c.riga) {
        const RigaCosti &r = *c.riga;
        // The row starts with a valid average and with lire converted from the euro figure, so the
        // two currencies agree from the outset. DataCostoPiu is left out and stays Null, which
        // lets a case expecting kNull prove that the date of the highest cost was not written.
        esegui(QStringLiteral("INSERT INTO ArticoliCosti (Anno, Articolo, Livello1, Livello2, MedioPonderale, "
                              "MedioPonderaleLire, CMPValido, CostoUltimo, DataCostoUltimo, CostoPiu, QtaAcquisti, "
                              "ValAcquisti, QtaVenduto, QtaMedioC) VALUES (?, ?, ?, ?, ?, ?, 'S', ?, ?, ?, ?, ?, ?, ?)"),
               {kAnno, kArt, kVuoto, kVuoto, r.medio, Calcoli::ConvEuroLira(r.medio, false, true, 0), r.costoUlt,
                r.dataUlt.isValid() ? QVariant(r.dataUlt) : QVariant(QMetaType(QMetaType::QDate)), r.costoPiu,
                r.qtaAcq, r.valAcq, r.qtaVen, r.qtaMedioC});
    }
    // The tests that move a cost row call this after the reason, the movement, the stock and any
    // earlier cost row are stored, and before aggArtCosti. Keep that order when adding one.
    apri();
    aggArtCosti(QString::fromUtf8(c.oper), QStringLiteral("D"), c.varGiac, c.segnoMedio, c.mov.qtaAggMag,
                c.mov.valUnitario, c.mov.valTotale, c.importoSpeseTot, QString::fromUtf8(c.modoSpese), c.qtaInizPrec,
                c.valInizPrec, c.valInizLirePrec);

    const QString dove = QStringLiteral(" FROM ArticoliCosti WHERE Anno = ? AND Articolo = ? AND Livello1 = ? "
                                        "AND Livello2 = ?");
    const QVariantList chiaveRiga{kAnno, kArt, kVuoto, kVuoto};
    // A case without expectations claims that no row exists, not that nothing is checked:
    // un-posting a line whose article has no cost row must not create one.
    if (c.attesi.empty()) {
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*)") + dove, chiaveRiga), 0);
        return;
    }
    for (const auto &[colonna, atteso] : c.attesi) {
        SCOPED_TRACE(colonna);
        // The column name is put into the text because SQL does not allow a name as a bound
        // parameter; it comes from the case table above, while the key values are bound.
        const QVariant v = valore(QStringLiteral("SELECT %1").arg(QString::fromUtf8(colonna)) + dove, chiaveRiga);
        // Must come before the numeric comparison: a Null column converts to 0, so without this
        // branch Null and 0 would look alike. The reverse still holds for an expected 0.0, which a
        // Null column satisfies too.
        if (atteso.isNull())
            EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
        else if (atteso.typeId() == QMetaType::QDate)
            EXPECT_EQ(Funzioni::ValData(v), atteso.toDate());
        else if (atteso.typeId() == QMetaType::QString)
            EXPECT_EQ(v.toString().trimmed(), atteso.toString());
        else
            EXPECT_NEAR(v.toDouble(), atteso.toDouble(), 1e-9);
    }
}

const Causale kAcquisto{};  // load "+", every update on, purchase
const Causale kNessunAgg{.medioPon = "N", .costoUlt = "N", .medioCar = "N"};
// The day the default movement carries, as the first case shows by expecting it for
// DataCostoUltimo. Other dates are chosen around it: 1 April and 16 March are later, so a row
// holding them makes this movement the older one.
const QDate kGiorno(kAnno, 3, 15);
const QVariant kNull;

// Shorthand for a row with an average and perhaps purchases. The highest cost stays 0 here, so the
// supplier return that expects CostoPiu 0.0 shows that its unit cost of 6 was not taken as the
// highest.
RigaCosti riga(double medio, double qtaAcq = 0, double valAcq = 0)
{
    RigaCosti r;
    r.medio = medio;
    r.qtaAcq = qtaAcq;
    r.valAcq = valAcq;
    return r;
}

// Cases worth tracing before a change: a line of value only adds 20 to 10 units at 5, so (50 + 20)
// / 10 = 7, and its unit cost 0 becomes the last cost. Un-posting a purchase takes 4 from 10 and
// 24 from 60, leaving 6 and 36, but keeps the average at 5 and marks it invalid, since it is not
// recalculated there.
INSTANTIATE_TEST_SUITE_P(
    Costi, CostoArticolo,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoCosto{.nome = "the first purchase creates the row with last and highest cost",
                      .causale = kAcquisto, .giacDopo = 4, .varGiac = 4, .segnoMedio = 1,
                      .attesi = {{"MedioPonderale", 6.0}, {"MedioPonderaleLire", 11618.0}, {"CostoUltimo", 6.0},
                                 {"CostoUltimoLire", 11618.0}, {"DataCostoUltimo", kGiorno}, {"CostoPiu", 6.0},
                                 {"DataCostoPiu", kGiorno}, {"QtaAcquisti", 4.0}, {"ValAcquisti", 24.0},
                                 {"QtaMedioC", 4.0}, {"ValMedioC", 24.0}, {"CMPValido", kNull}}},
            CasoCosto{.nome = "a load weighs the average with the stock before it",
                      .causale = kAcquisto, .riga = riga(5), .giacDopo = 10, .varGiac = 4,
                      .attesi = {{"MedioPonderale", 5.4}, {"CMPValido", QStringLiteral("S")}}},
            CasoCosto{.nome = "a value only line moves the average by its value over the stock",
                      .causale = kAcquisto, .riga = riga(5), .giacDopo = 10, .varGiac = 0,
                      .mov = {.qta = 0, .qtaAggMag = 0, .valUnitario = 0, .valTotale = 20},
                      .attesi = {{"MedioPonderale", 7.0}, {"CostoUltimo", 0.0}}},
            CasoCosto{.nome = "an unload leaving no stock brings the average to 0",
                      .causale = {.carScar = "S", .acqVen = "N"}, .riga = riga(5), .giacDopo = 0, .varGiac = -4,
                      .attesi = {{"MedioPonderale", 0.0}, {"MedioPonderaleLire", 0.0}}},
            CasoCosto{.nome = "a load after a negative stock takes its own unit cost as average",
                      .causale = kAcquisto, .riga = riga(5), .giacDopo = 5, .varGiac = 10,
                      .mov = {.qta = 10, .qtaAggMag = 10, .valUnitario = 6, .valTotale = 60},
                      .attesi = {{"MedioPonderale", 6.0}, {"MedioPonderaleLire", 11618.0}}},
            CasoCosto{.nome = "un-posting marks the average invalid and takes the purchase out",
                      .causale = kAcquisto, .oper = "D", .riga = riga(5, 10, 60), .giacDopo = 6, .varGiac = -4,
                      .attesi = {{"CMPValido", QStringLiteral("N")}, {"MedioPonderale", 5.0}, {"QtaAcquisti", 6.0},
                                 {"ValAcquisti", 36.0}, {"CostoUltimo", 0.0}}},
            CasoCosto{.nome = "un-posting without a cost row creates nothing", .causale = kAcquisto, .oper = "D",
                      .giacDopo = 0, .varGiac = -4},
            CasoCosto{.nome = "an older movement leaves the last cost",
                      .causale = kAcquisto,
                      .riga = RigaCosti{.medio = 5, .dataUlt = QDate(kAnno, 4, 1), .costoUlt = 5, .costoPiu = 9},
                      .giacDopo = 10, .varGiac = 4,
                      .attesi = {{"CostoUltimo", 5.0}, {"DataCostoUltimo", QDate(kAnno, 4, 1)}}},
            CasoCosto{.nome = "a movement of the same day replaces the last cost",
                      .causale = kAcquisto,
                      .riga = RigaCosti{.medio = 5, .dataUlt = kGiorno, .costoUlt = 5, .costoPiu = 9},
                      .giacDopo = 10, .varGiac = 4,
                      .attesi = {{"CostoUltimo", 6.0}, {"CostoPiu", 9.0}, {"DataCostoPiu", kNull}}},
            CasoCosto{.nome = "a cost equal to the highest leaves the highest and its date",
                      .causale = kAcquisto, .riga = RigaCosti{.medio = 5, .costoPiu = 6}, .giacDopo = 10, .varGiac = 4,
                      .attesi = {{"CostoPiu", 6.0}, {"DataCostoPiu", kNull}, {"CostoUltimo", 6.0}}},
            CasoCosto{.nome = "a return to the supplier lowers the purchases",
                      .causale = {.segno = "-", .medioPon = "N", .costoUlt = "N", .medioCar = "N"},
                      .riga = riga(5, 10, 60), .giacDopo = 6, .varGiac = -4,
                      .attesi = {{"QtaAcquisti", 6.0}, {"ValAcquisti", 36.0}, {"CostoPiu", 0.0}}},
            CasoCosto{.nome = "un-posting a return to the supplier raises the purchases again",
                      .causale = {.segno = "-", .medioPon = "N", .costoUlt = "N", .medioCar = "N"}, .oper = "D",
                      .riga = riga(5, 6, 36), .giacDopo = 10, .varGiac = 4,
                      .attesi = {{"QtaAcquisti", 10.0}, {"ValAcquisti", 60.0}}},
            CasoCosto{.nome = "a sale raises the sold quantity",
                      .causale = {.carScar = "S", .medioPon = "N", .costoUlt = "N", .medioCar = "N", .acqVen = "V"},
                      .riga = riga(5), .giacDopo = 6, .varGiac = -4,
                      .attesi = {{"QtaVenduto", 4.0}, {"ValVenduto", 24.0}, {"QtaAcquisti", 0.0}}},
            CasoCosto{.nome = "a customer return lowers the sold quantity",
                      .causale = {.carScar = "S", .segno = "-", .medioPon = "N", .costoUlt = "N", .medioCar = "N",
                                  .acqVen = "v"},
                      .riga = RigaCosti{.medio = 5, .qtaVen = 10}, .giacDopo = 14, .varGiac = 4,
                      .attesi = {{"QtaVenduto", 6.0}}},
            CasoCosto{.nome = "an opening balance replaces the opening in the average of loads",
                      .causale = {.tipoMov = "V", .medioPon = "N", .costoUlt = "N", .medioCar = "S", .acqVen = "N"},
                      .riga = RigaCosti{.medio = 5, .qtaMedioC = 10}, .giacDopo = 4, .varGiac = 1, .segnoMedio = 1,
                      .qtaInizPrec = 3,
                      .attesi = {{"QtaMedioC", 11.0}, {"QtaAcquisti", 0.0}}},
            // The average 5 euro is 9681 lire a unit; the replaced opening was 3 units.
            CasoCosto{.nome = "an opening balance keeps the average valid when it is the replaced opening's unit value",
                      .causale = {.tipoMov = "V", .medioCar = "N", .acqVen = "N"}, .riga = riga(5), .giacDopo = 4,
                      .varGiac = 1, .qtaInizPrec = 3, .valInizPrec = 15, .valInizLirePrec = 29043,
                      .attesi = {{"CMPValido", QStringLiteral("S")}}},
            CasoCosto{.nome = "an opening balance invalidates an average other than the replaced opening's unit value",
                      .causale = {.tipoMov = "V", .medioCar = "N", .acqVen = "N"}, .riga = riga(5), .giacDopo = 4,
                      .varGiac = 1, .qtaInizPrec = 3, .valInizPrec = 9681, .valInizLirePrec = 30000,
                      .attesi = {{"CMPValido", QStringLiteral("N")}}},
            CasoCosto{.nome = "an opening balance over no opening quantity invalidates the average",
                      .causale = {.tipoMov = "V", .medioCar = "N", .acqVen = "N"}, .riga = riga(5), .giacDopo = 4,
                      .varGiac = 4, .attesi = {{"CMPValido", QStringLiteral("N")}}},
            CasoCosto{.nome = "a negative quantity leaves the average and its validity",
                      .causale = kAcquisto, .riga = riga(5), .giacDopo = 8, .varGiac = -2,
                      .mov = {.qta = -2, .qtaAggMag = -2, .valUnitario = 6, .valTotale = -12},
                      .attesi = {{"MedioPonderale", 5.0}, {"CMPValido", QStringLiteral("S")}, {"QtaAcquisti", -2.0}}},
            CasoCosto{.nome = "a negative quantity un-posted leaves the average valid",
                      .causale = kAcquisto, .oper = "D", .riga = riga(5), .giacDopo = 8, .varGiac = 2,
                      .mov = {.qta = -2, .qtaAggMag = -2, .valUnitario = 6, .valTotale = -12},
                      .attesi = {{"MedioPonderale", 5.0}, {"CMPValido", QStringLiteral("S")}}},
            CasoCosto{.nome = "the last cost carries the line's share of the expenses, the highest not",
                      .causale = {.ripart = "V"}, .giacDopo = 4, .varGiac = 4,
                      .mov = {.importoSpese = 40}, .importoSpeseTot = 96, .modoSpese = "V",
                      .attesi = {{"CostoUltimo", 8.5}, {"CostoUltimoLire", 11618.0}, {"CostoPiu", 6.0}}},
            // Two boxes of two pieces: 6 a piece, and the line's 10 of expenses over its 4 pieces.
            CasoCosto{.nome = "the expense share of the last cost is per stock unit when the units differ",
                      .causale = {.ripart = "V"}, .giacDopo = 4, .varGiac = 4,
                      .mov = {.importoSpese = 40, .qta = 2, .qtaAggMag = 4, .valUnitario = 6, .valTotale = 24},
                      .importoSpeseTot = 96, .modoSpese = "V",
                      .attesi = {{"CostoUltimo", 8.5}, {"CostoPiu", 6.0}}})),
    prova::nomeMotoreCaso);

// ---- levels of the cost row ----

struct CasoLivelli {
    const char *nome;
    // Goes into the program's setting Mag.GesTaglie. The size's own row is used when this is "S"
    // and the article's flag is 1 as well; either one missing sends the cost to the row without
    // levels.
    const char *gesTaglie;
    int flagLivLis;
    const char *livello1;  // of the cost row written
};

class CostoLivelli : public CostiCasi<CasoLivelli> {};

// The line is of size 46 in one colour, while the cost row is kept at most by size. The test
// checks that the line reaches that row and that the stock weighed is the stock of the same size
// over its colours.
TEST_P(CostoLivelli, ALevelRowCostsTheRowOfTheLevelsItsArticleKeepsPricesBy)
{
    const CasoLivelli &c = caso();
    menu.impostaVar(QStringLiteral("Mag.GesTaglie"), QString::fromUtf8(c.gesTaglie));
    esegui(QStringLiteral("UPDATE Articoli SET FlagLivLis = ? WHERE Articolo = ?"), {c.flagLivLis, kArtLiv});
    causale(kAcquisto);
    movimento(Movimento{}, kArtLiv);
    rigaLivello(QStringLiteral("46"), QStringLiteral("BLU"), 4, 6);
    // Stock of size 46 in two colours; of size 48 it does not count for size 46's row.
    giacenza(6, kArtLiv, QStringLiteral("46"));
    // A second colour of size 46. With the 6 stored above it makes 10 after the line, which is
    // what the average must be weighed on.
    esegui(QStringLiteral("INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaIniziale) "
                          "VALUES (?, '01', ?, '46', 'GRI', 4)"),
           {kAnno, kArtLiv});
    // Large on purpose: if size 48 were counted, the stock would be 100 and the average (5 x 96 +
    // 24) / 100 = 5.04, far enough from 5.4 to show.
    esegui(QStringLiteral("INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaIniziale) "
                          "VALUES (?, '01', ?, '48', 'GRI', 90)"),
           {kAnno, kArtLiv});
    // The only cost row of the article, stored under the levels the case expects to be used. A
    // lookup under other levels would miss it and leave a second row, which the count below would
    // catch.
    esegui(QStringLiteral("INSERT INTO ArticoliCosti (Anno, Articolo, Livello1, Livello2, MedioPonderale) "
                          "VALUES (?, ?, ?, ?, 5)"),
           {kAnno, kArtLiv, QString::fromUtf8(c.livello1), kVuoto});
    const QString livello1 = QString::fromUtf8(c.livello1);
    apri(QStringLiteral("L"), livello1);
    aggArtCosti(QStringLiteral("A"), QStringLiteral("L"), 4, 1, 4, 6, 24);

    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ArticoliCosti WHERE Articolo = ?"), {kArtLiv}), 1);
    // The row found (and not a second one under other levels) is the one updated.
    EXPECT_NEAR(valore(QStringLiteral("SELECT QtaMedioC FROM ArticoliCosti WHERE Articolo = ? AND Livello1 = ? "
                                      "AND Livello2 = ?"),
                       {kArtLiv, livello1, kVuoto})
                    .toDouble(),
                4, 1e-9);
    // The average is checked for the size's row alone; for the row without levels the test proves
    // just which row was updated, through QtaMedioC.
    if (livello1 == u"46") {
        // Stock of size 46 after the line: 10, 6 of them before: (5 x 6 + 6 x 4) / 10.
        EXPECT_NEAR(valore(QStringLiteral("SELECT MedioPonderale FROM ArticoliCosti WHERE Articolo = ?"), {kArtLiv})
                        .toDouble(),
                    5.4, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Costi, CostoLivelli,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoLivelli{"prices by size give the size's row", "S", 1, "46"},
                                         CasoLivelli{"prices without levels give the row without levels", "S", 0, "~ç~"},
                                         CasoLivelli{"levels not managed give the row without levels", "N", 1, "~ç~"})),
    prova::nomeMotoreCaso);

// ---- price lists named on the line ----

TEST_P(CostiDb, ANewLastCostRepricesTheListsOfTheLineWithoutTheExpenses)
{
    // The setting is stored with blanks around its letter, and the prices below are expected all
    // the same.
    menu.impostaVar(NomeParPers(QStringLiteral("Magazzino"), QStringLiteral("ListVenDaAggOrd")), QStringLiteral(" A "));
    causale(Causale{.ripart = "V"});
    movimento(Movimento{.importoSpese = 40, .listDaAgg = QStringLiteral("L1"), .listDaAggClie = QStringLiteral("L2")});
    giacenza(4);
    apri();
    // The expenses passed here are the same as in the cost cases, so the last cost gets its 2.5 a
    // unit. This is what makes the price checks meaningful: cost and cost with expenses differ.
    aggArtCosti(QStringLiteral("A"), QStringLiteral("D"), 4, 1, 4, 6, 24, 96, QStringLiteral("V"));

    const QString prezzo = QStringLiteral("SELECT Prezzo FROM ArtListini WHERE Articolo = ? AND Listino = ? AND "
                                          "DataInizio = ?");
    // The list must start from 6, the unit cost, and not from 8.5. The second list adds the 10 %
    // markup to the same 6; from the cost with expenses it would be 9.35.
    EXPECT_NEAR(valore(prezzo, {kArt, QStringLiteral("L1"), kGiorno}).toDouble(), 6, 1e-9);
    EXPECT_NEAR(valore(prezzo, {kArt, QStringLiteral("L2"), kGiorno}).toDouble(), 6.6, 1e-9);  // article markup 10 %
    EXPECT_NEAR(valore(QStringLiteral("SELECT CostoUltimo FROM ArticoliCosti WHERE Articolo = ?"), {kArt}).toDouble(),
                8.5, 1e-9);
}

TEST_P(CostiDb, AnOlderMovementRepricesNoList)
{
    causale(kAcquisto);
    movimento(Movimento{.listDaAgg = QStringLiteral("L1")});
    giacenza(4);
    // The last cost is dated one day after the movement, so the line does not set a new last cost,
    // and without a new last cost there is nothing to reprice the list from.
    esegui(QStringLiteral("INSERT INTO ArticoliCosti (Anno, Articolo, Livello1, Livello2, DataCostoUltimo) "
                          "VALUES (?, ?, ?, ?, ?)"),
           {kAnno, kArt, kVuoto, kVuoto, QDate(kAnno, 3, 16)});
    apri();
    aggArtCosti(QStringLiteral("A"), QStringLiteral("D"), 4, 1, 4, 6, 24);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ArtListini WHERE Articolo = ?"), {kArt}), 0);
}

// The suite is parameterised by the engine alone, so its two tests run once on each engine; the
// suites with a case table combine the engines with their cases instead.
INSTANTIATE_TEST_SUITE_P(Costi, CostiDb, prova::motori(), prova::nomeMotore);

}  // namespace

}  // namespace
}  // namespace costiarticolotest
