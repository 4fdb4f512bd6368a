// Cascade discounts and discounted amounts.
#include "calc/CalcoliSconti.h"

#include "suite/core/FunzioniNumeri.h"
#include "suite/core/Valuta.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace calcoliscontitest {
namespace {

using namespace Calcoli;

namespace {

struct CasoPerc {
    const char *sconto;
    double inizio;
    int decimali;
    double atteso;
    bool errore;
};

}  // namespace

TEST(CalcPercSconto, FoldsEveryStepAndRoundsOnlyAtTheEnd)
{
    const double inizioStrano = 1.23456789;  // shows that a refused or blank text is not rounded
    const CasoPerc casi[] = {
        {"10+5", 0, 6, 14.5, false},
        {"10+5-3", 0, 6, 11.935, false},
        {"50+50", 0, 6, 75, false},
        {"-10", 0, 6, -10, false},
        {"10+", 0, 6, 10, false},   // a trailing sign adds a zero step
        {"+", 0, 6, 0, false},
        {"12,5", 0, 6, 12.5, false},
        {"-5+10", 0, 6, 5.5, false},  // a 5 % surcharge, then 10 % off
        {"+10", 0, 6, 10, false},
        {"10 + 5", 0, 6, 14.5, false},  // blanks pass the check and are ignored by the number reading
        {"10+5 ", 0, 6, 14.5, false},   // a trailing blank or comma closes the last step
        {"10+5,", 0, 6, 14.5, false},
        {"10+5-3", 0, 1, 11.9, false},
        {"10", 20, 6, 28, false},  // the start value is folded first
        {"33,3333333+10", 0, 6, 40, false},
        {"12,5+7,25", 0, 6, 18.84375, false},  // a payment discount: kept whole at six decimals
        {"", inizioStrano, 6, inizioStrano, false},
        {"   ", inizioStrano, 6, inizioStrano, false},
        {"10+-5", inizioStrano, 6, inizioStrano, true},
        {"10--5", inizioStrano, 6, inizioStrano, true},
        {"10 + + 5", inizioStrano, 6, inizioStrano, true},
        {"10+ -5", inizioStrano, 6, inizioStrano, true},
        {"10.5", inizioStrano, 6, inizioStrano, true},
        {"10%", inizioStrano, 6, inizioStrano, true},
        {"a", inizioStrano, 6, inizioStrano, true},
    };
    for (const CasoPerc &c : casi) {
        SCOPED_TRACE(c.sconto);
        bool errore = !c.errore;
        EXPECT_DOUBLE_EQ(CalcPercSconto(QString::fromUtf8(c.sconto), &errore, c.inizio, c.decimali), c.atteso);
        EXPECT_EQ(errore, c.errore);
    }
}

TEST(CalcPercSconto, WithoutRoundingGivesTheDoubleAsFolded)
{
    // Folded in the same order as the routine: (100 - p) x (100 - d) first, then / 100.
    double p = 0;
    for (double d : {10.0, 5.0, -3.0})
        p = 100 - (100 - p) * (100 - d) / 100;
    EXPECT_EQ(CalcPercSconto(QStringLiteral("10+5-3"), nullptr, 0, SenzaArrotondamento), p);
    EXPECT_NEAR(p, 11.935, 1e-12);
}

TEST(VerSconto, AcceptsOnlyCascadeCharactersAndSingleSigns)
{
    const std::pair<const char *, bool> casi[] = {
        {"", true},         {"10+5-3", true}, {"10 + 5", true}, {"12,5", true},  {"-5", true},
        {"10+-5", false},   {"10-+5", false}, {"10--5", false}, {"10++5", false}, {"10+ +5", false},
        {"10.5", false},    {"10%", false},   {"a", false},     {"5x", false},
    };
    for (const auto &[testo, valido] : casi) {
        SCOPED_TRACE(testo);
        EXPECT_EQ(VerSconto(QString::fromUtf8(testo)), valido);
    }
}

TEST(UnisciSconti, JoinsTrimmedItemsLeavingOutEmptyAndZero)
{
    const std::pair<QVariantList, const char *> casi[] = {
        {{"10", "", "0", "5", "-2"}, "10+5-2"},
        {{"+3", "4"}, "+3+4"},
        {{"", "0", "  "}, ""},
        {{" 5 "}, "5"},
        {{"0,0", "00"}, "0,0+00"},  // only the text "0" is left out
        {{10.0, 20.0}, "10+20"},
        {{12.5, -1.0}, "12,5-1"},   // numbers are written with a decimal comma
        {{0.0, 5}, "5"},
        {{"10+5", "3"}, "10+5+3"},
    };
    for (const auto &[voci, atteso] : casi) {
        SCOPED_TRACE(atteso);
        EXPECT_EQ(UnisciSconti(voci), QString::fromUtf8(atteso));
    }
}

// ---- one reading of cascade texts ----

namespace {

struct CasoCascata {
    const char *nome;
    const char *testo;
    bool valido;
    std::vector<double> passi;  // the steps the text says, when valid
};

double piega(const std::vector<double> &passi)
{
    double p = 0;
    for (double d : passi)
        p = 100 - (100 - p) * (100 - d) / 100;
    return p;
}

const CasoCascata cascate[] = {
    {"Vuoto", "", true, {}},
    {"SoloSpazi", "   ", true, {}},
    {"UnPasso", "10", true, {10}},
    {"Zero", "0", true, {0}},
    {"Cascata", "10+5-3", true, {10, 5, -3}},
    {"SegnoIniziale", "+10", true, {10}},
    {"MaggiorazioneIniziale", "-5+10", true, {-5, 10}},
    {"SpaziAttornoAiSegni", " 10 + 5 - 3 ", true, {10, 5, -3}},
    {"SegnoESpazio", "- 5", true, {-5}},
    {"SegnoFinale", "10+", true, {10}},
    {"MenoFinaleConSpazi", "10 - ", true, {10}},
    {"SoloPiu", "+", true, {}},
    {"SoloMeno", " - ", true, {}},
    {"Decimali", "12,5+7,25", true, {12.5, 7.25}},
    {"VirgolaFinale", "10+5,", true, {10, 5}},
    {"VirgolaIniziale", ",5", true, {0.5}},
    {"ZeriIniziali", "010+05", true, {10, 5}},
    {"SpazioNelNumero", "1 0", false, {}},
    {"NumeriSenzaSegno", "10 5", false, {}},
    {"DueVirgole", "10,5,3", false, {}},
    {"SoloVirgola", ",", false, {}},
    {"SegnoEVirgola", "10+,", false, {}},
    {"SpazioPrimaDellaVirgola", "10+5 ,", false, {}},
    {"PiuMeno", "10+-5", false, {}},
    {"MenoPiu", "10-+5", false, {}},
    {"DueSegniConSpazi", "10 + + 5", false, {}},
    {"PuntoDecimale", "10.5", false, {}},
    {"Percento", "10%", false, {}},
    {"Tabulazione", "10\t+5", false, {}},
    {"Lettera", "a", false, {}},
};

class Cascata : public ::testing::TestWithParam<CasoCascata> {};

}  // namespace

TEST_P(Cascata, IlControlloELaPercentualeLeggonoGliStessiPassi)
{
    const CasoCascata &c = GetParam();
    const QString testo = QString::fromUtf8(c.testo);
    EXPECT_EQ(VerSconto(testo), c.valido);
    bool errore = c.valido;
    const double p = CalcPercSconto(testo, &errore, 0, SenzaArrotondamento);
    EXPECT_EQ(errore, !c.valido);
    if (c.valido) {
        EXPECT_EQ(p, piega(c.passi));
        EXPECT_EQ(CalcPercSconto(testo, nullptr, 0, 6), Funzioni::Arrotonda(piega(c.passi), QStringLiteral("A"), 1, -6));
    } else {
        EXPECT_EQ(p, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Sconti, Cascata, ::testing::ValuesIn(cascate),
                         [](const ::testing::TestParamInfo<CasoCascata> &i) { return std::string(i.param.nome); });

TEST(UnisciSconti, LUnioneDiTestiValidiEValidaELeggeIPassiInFila)
{
    for (const CasoCascata &a : cascate) {
        for (const CasoCascata &b : cascate) {
            if (!a.valido || !b.valido)
                continue;
            const QString unito = UnisciSconti({QString::fromUtf8(a.testo), QString::fromUtf8(b.testo)});
            SCOPED_TRACE(std::string(a.nome) + " + " + b.nome + " -> " + unito.toStdString());
            ASSERT_TRUE(VerSconto(unito));
            std::vector<double> passi = a.passi;
            passi.insert(passi.end(), b.passi.begin(), b.passi.end());
            bool errore = true;
            EXPECT_NEAR(CalcPercSconto(unito, &errore, 0, SenzaArrotondamento), piega(passi), 1e-9);
            EXPECT_FALSE(errore);
        }
    }
    // A closing sign is dropped, not doubled by the joining "+".
    EXPECT_EQ(UnisciSconti({QStringLiteral("10-"), QStringLiteral("5")}), QStringLiteral("10+5"));
    EXPECT_EQ(UnisciSconti({QStringLiteral("10 +"), QStringLiteral("-5")}), QStringLiteral("10-5"));
    EXPECT_EQ(UnisciSconti({QStringLiteral("10"), QStringLiteral("+")}), QStringLiteral("10"));
    EXPECT_EQ(UnisciSconti({12.5, QStringLiteral("5-")}), QStringLiteral("12,5+5"));
}

TEST(CalcPercSconto, UnaCascataSmisurataEUnErroreNonUnInfinito)
{
    // Valid texts whose percentage no amount of the program can hold.
    const QString enorme = QStringLiteral("1") + QString(303, u'0');
    const QString casi[] = {enorme, QStringLiteral("-") + enorme, QStringLiteral("1") + QString(400, u'0'),
                            QStringLiteral("99999999+99999999+99999999")};
    for (const QString &t : casi) {
        SCOPED_TRACE(t.left(30).toStdString());
        EXPECT_TRUE(VerSconto(t));
        bool errore = false;
        EXPECT_EQ(CalcPercSconto(t, &errore, 7, 6), 7);
        EXPECT_TRUE(errore);
        errore = false;
        EXPECT_EQ(CalcPercSconto(t, &errore, 7, SenzaArrotondamento), 7);
        EXPECT_TRUE(errore);
    }
    // The largest percentages an amount holds still come out.
    bool errore = true;
    EXPECT_EQ(CalcPercSconto(QStringLiteral("-900000000000000"), &errore, 0, 6), -900000000000000.0);
    EXPECT_FALSE(errore);
}

namespace {

struct CasoImporto {
    double importo;
    double perc;
    int decimali;
    bool arrotonda;
    double atteso;
};

}  // namespace

TEST(ApplicaSconto, TakesThePercentageOffAndRounds)
{
    const CasoImporto casi[] = {
        {100, 10, 2, false, 90},
        {19.99, 33, 2, true, 13.39},
        {19.99, 33, 2, false, 13.3933},
        {10, 33.333, 2, false, 6.6667},
        {10.05, 50, 2, true, 5.03},   // 5.025: the tie goes away from zero
        {-10.05, 50, 2, true, -5.03},
        {1, 100 / 3.0, 0, false, 0.66666667},  // eight decimals without the flag
        {100, -10, 2, true, 110},    // a surcharge
    };
    for (const CasoImporto &c : casi) {
        SCOPED_TRACE(testing::Message() << c.importo << " " << c.perc << " " << c.decimali << " " << c.arrotonda);
        EXPECT_DOUBLE_EQ(ApplicaSconto(c.importo, c.perc, c.decimali, c.arrotonda), c.atteso);
        EXPECT_DOUBLE_EQ(ScontaImporto(c.importo, c.perc, c.arrotonda, c.decimali), c.atteso);
    }
}

TEST(TogliSconto, PutsThePercentageBack)
{
    const CasoImporto casi[] = {
        {45, 50, 2, true, 90},
        {90, 10, 2, false, 100},
        {100, 3, 2, false, 103.09278351},
        {100, 3, 2, true, 103.09},
        {37.123456789, 100, 2, false, 37.123456789},  // 100 %: the amount exactly
        {37.555, 100, 2, true, 37.56},
    };
    for (const CasoImporto &c : casi) {
        SCOPED_TRACE(testing::Message() << c.importo << " " << c.perc << " " << c.decimali << " " << c.arrotonda);
        EXPECT_DOUBLE_EQ(TogliSconto(c.importo, c.perc, c.decimali, c.arrotonda), c.atteso);
        EXPECT_DOUBLE_EQ(TogliScontoImporto(c.importo, c.perc, c.arrotonda, c.decimali), c.atteso);
    }
}

// Without a discount the value of a line is the unit price times the quantity, bit for bit, for
// every price of four decimals below ten million (the footer takes the product without the rounding).
TEST(RigaDiDettaglio, WithoutDiscountTheValueIsThePlainProductOfAFourDecimalPrice)
{
    const int64_t prezzi[] = {0,          1,           -1,          3333,        2222,       99999,
                              123456789,  -123456789,  999999999,   12345678912, 99999999999, -99999999999,
                              50000000001, 70000000003, 98765432109};
    const double quantita[] = {1, 3, 0.5, 7, 0.001, -2, 1234.5678, 1e-7};
    for (const int64_t g : prezzi)
        for (const double q : quantita)
            for (const int decimali : {0, 2, 4}) {
                const double u = Valuta::daGrezzo(g).aDouble();
                SCOPED_TRACE(testing::Message() << g << " x " << q << " / " << decimali);
                EXPECT_EQ(CalcTotRiga(u, q, 0, false, decimali), u * q);
            }
    // Every price of up to 4 decimals in a band where the rounding's arithmetic is tight.
    for (int64_t g = 99999990000; g < 99999999999; g += 997) {
        const double u = Valuta::daGrezzo(g).aDouble();
        ASSERT_EQ(CalcTotRiga(u, 1, 0, false, 2), u) << g;
    }
}

TEST(RigaDiDettaglio, LineValueQuantityAndUnitPriceFromEachOther)
{
    // Line value: the discounted unit price, rounded as the flag says, times the quantity.
    EXPECT_DOUBLE_EQ(CalcTotRiga(10, 3, 10, false, 2), 27);
    EXPECT_DOUBLE_EQ(CalcTotRiga(9.99, 3, 15, true, 2), 8.49 * 3);
    EXPECT_DOUBLE_EQ(CalcTotRiga(9.99, 3, 15, false, 2), 8.4915 * 3);

    // Quantity: the value over the discounted unit price to 8 decimals, whatever the flag.
    EXPECT_DOUBLE_EQ(CalcQtaDaTot(10, 27, 10, true, 2), 3);
    EXPECT_DOUBLE_EQ(CalcQtaDaTot(10, 27, 10, false, 2), 3);
    EXPECT_DOUBLE_EQ(CalcQtaDaTot(10, 28, 10, false, 2), 28 / 9.0);
    EXPECT_DOUBLE_EQ(CalcQtaDaTot(10, 28, 10, true, 2), 3.11);
    EXPECT_DOUBLE_EQ(CalcQtaDaTot(9.99, 25.47, 15, false, 2), 25.47 / 8.4915);  // not the rounded 8.49
    // A unit price that the discount brings to nothing gives no quantity instead of a division by 0.
    EXPECT_DOUBLE_EQ(CalcQtaDaTot(10, 27, 100, false, 2), 0);

    EXPECT_DOUBLE_EQ(CalcUnitDaTot(27, 3, 10, false, 0), 10);
    EXPECT_DOUBLE_EQ(CalcUnitDaTot(25.47, 3, 15, true, 2), 9.99);
    EXPECT_DOUBLE_EQ(CalcUnitDaTot(27, 0, 10, false, 0), 0);
}

}  // namespace
}  // namespace calcoliscontitest
