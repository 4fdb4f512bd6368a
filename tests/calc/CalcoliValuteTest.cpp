// Conversion between lire, euro and other currencies (without the rounding bands, which need the
// database: see CalcoliDbTest).
//
// The lire/euro figures follow the changeover rules: the fixed rate 1936,27, conversion through
// the euro, never an inverse rate, results rounded half up at the decimals of the currency
// (lire to the unit, euro to the cent).
#include "ProvaCalc.h"
#include "calc/CalcoliValute.h"

#include <cmath>
#include <gtest/gtest.h>

namespace calcolivalutetest {
namespace {

using namespace Calcoli;

namespace {

const QString Lire = QStringLiteral("L.");
const QString Euro = QStringLiteral("Euro");
const QString Usd = QStringLiteral("USD");

}  // namespace

TEST(ConvInEuroDaEuro, LireAndEuroAtTheFixedRate)
{
    provacalc::Impostazioni imp;  // company in euro, lira "L." at "1936,27" with "/", 0 and 2 decimals
    struct Caso {
        double lire;
        double euro;  // lire -> euro, rounded to the cent
    };
    const Caso versoEuro[] = {
        {1936.27, 1}, {100, 0.05}, {1000, 0.52}, {10000, 5.16}, {1000000, 516.46}, {2500000, 1291.14},
        {-10000, -5.16}, {0, 0},
    };
    for (const Caso &c : versoEuro) {
        SCOPED_TRACE(c.lire);
        EXPECT_DOUBLE_EQ(ConvInEuro(c.lire, 1, QStringLiteral("/"), Lire, true), c.euro);
        EXPECT_DOUBLE_EQ(ConvLiraEuro(c.lire, false, true), c.euro);
    }
    const Caso versoLire[] = {
        {1936, 1}, {9991, 5.16}, {96814, 50},  // 96813,5 exactly: the half goes up
        {1000006, 516.46},  // not the 1000000 lire it came from: there is no way back by an inverse rate
        {-96814, -50}, {19, 0.01},
    };
    for (const Caso &c : versoLire) {
        SCOPED_TRACE(c.euro);
        EXPECT_DOUBLE_EQ(ConvDaEuro(c.euro, 1, QStringLiteral("/"), Lire, true), c.lire);
        EXPECT_DOUBLE_EQ(ConvEuroLira(c.euro, false, true), c.lire);
    }
    // The rate is the company's, whatever the caller passes for the lira; the decimals the caller's.
    EXPECT_DOUBLE_EQ(ConvDaEuro(1, 7, QStringLiteral("*"), Lire, true, 2), 1936.27);
    EXPECT_DOUBLE_EQ(ConvInEuro(1000, 7, QStringLiteral("*"), Lire, true, 4), 0.5165);
    EXPECT_NEAR(ConvInEuro(1000, 1, QStringLiteral("/"), Lire, false), 1000 / 1936.27, 1e-15);
    EXPECT_DOUBLE_EQ(ConvEuroLira(1, false, false), 1936.27);
    // The default currency is the company's.
    EXPECT_DOUBLE_EQ(ConvInEuro(12.345, 7, std::nullopt, std::nullopt, false), 12.345);
    imp->gsMoneta = Lire;
    EXPECT_DOUBLE_EQ(ConvInEuro(1936.27, 7, std::nullopt, std::nullopt, true), 1);
}

TEST(ConvInEuroDaEuro, RatesAndOperatorsOfOtherCurrencies)
{
    provacalc::Impostazioni imp;
    // Euro to euro: rate 1 whatever is passed.
    EXPECT_DOUBLE_EQ(ConvInEuro(12.345, 7, QStringLiteral("/"), Euro, false), 12.345);
    EXPECT_DOUBLE_EQ(ConvDaEuro(12.345, 7, QStringLiteral("*"), Euro, false), 12.345);
    // "*": euro = amount x rate, back by the division; "/": the other way round.
    EXPECT_DOUBLE_EQ(ConvInEuro(100, 0.9, QStringLiteral("*"), Usd, true), 90);
    EXPECT_DOUBLE_EQ(ConvDaEuro(90, 0.9, QStringLiteral("*"), Usd, true, 2), 100);
    EXPECT_DOUBLE_EQ(ConvInEuro(100, QStringLiteral("1,25"), QStringLiteral("/"), Usd, true), 80);
    EXPECT_DOUBLE_EQ(ConvDaEuro(80, QStringLiteral("1,25"), QStringLiteral("/"), Usd, true, 2), 100);
    // An omitted operator is the lira's ("/").
    EXPECT_DOUBLE_EQ(ConvInEuro(100, 1.25, std::nullopt, Usd, true), 80);
    // Rate 0 (or blank) with "/" leaves the amount; with "*" it gives 0.
    EXPECT_DOUBLE_EQ(ConvInEuro(100, 0, QStringLiteral("/"), Usd, false), 100);
    EXPECT_DOUBLE_EQ(ConvInEuro(100, QString(), QStringLiteral("/"), Usd, false), 100);
    EXPECT_DOUBLE_EQ(ConvInEuro(100, 0, QStringLiteral("*"), Usd, false), 0);
    // Back from euro a blank rate counts as 1; rate 0 with "*" leaves the amount.
    EXPECT_DOUBLE_EQ(ConvDaEuro(10, QString(), QStringLiteral("*"), Usd, false), 10);
    EXPECT_DOUBLE_EQ(ConvDaEuro(10, QString(), QStringLiteral("/"), Usd, false), 10);
    EXPECT_DOUBLE_EQ(ConvDaEuro(10, 0, QStringLiteral("*"), Usd, false), 10);
    EXPECT_DOUBLE_EQ(ConvDaEuro(10, 0, QStringLiteral("/"), Usd, false), 0);
    // Amounts may come as text.
    EXPECT_DOUBLE_EQ(ConvInEuro(QStringLiteral("1.936,27"), 1, QStringLiteral("/"), Lire, true), 1);
}

namespace {

ArgConvValuta argE(const QVariant &importo, const QString &moneta, const QVariant &cambio = 1,
                   const QString &operatore = QStringLiteral("/"))
{
    ArgConvValuta a;
    a.importo = importo;
    a.cambio = cambio;
    a.operatore = operatore;
    a.moneta = moneta;
    a.arrotLire = a.arrotEuro = a.arrotMoneta = true;
    a.origine = QStringLiteral("E");
    a.valutaOrigine = QStringLiteral("E");
    return a;
}

}  // namespace

TEST(ConvValuta, PairsFromEuroAndFromLire)
{
    provacalc::Impostazioni imp;
    struct Caso {
        const char *nome;
        ArgConvValuta arg;
        double lire, euro, moneta, risultato;
    };
    ArgConvValuta euroDerivato = argE(12.345, Euro);
    euroDerivato.derivaCoppia = true;
    ArgConvValuta lireDerivate = argE(23903, Lire);
    lireDerivate.derivaCoppia = true;
    ArgConvValuta lireDueDec = argE(1000, Lire);
    lireDueDec.decEuro = 4;
    const Caso casi[] = {
        // Each side from the amount: the euro as given (not rounded), the lire rounded.
        {"euro", argE(12.345, Euro), 23903, 12.345, 12.345, 12.345},
        // The euro from the rounded lire: 23903 / 1936,27 = 12,3448...
        {"euro, coppia derivata", euroDerivato, 23903, 12.34, 12.34, 12.34},
        {"lire", argE(23903, Lire), 23903, 12.34, 23903, 12.34},
        // 12,34 x 1936,27 = 23893,57...
        {"lire, coppia derivata", lireDerivate, 23894, 12.34, 23894, 12.34},
        {"lire, quattro decimali di euro", lireDueDec, 1000, 0.5165, 1000, 0.5165},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const EsitoConvValuta e = ConvValuta(c.arg);
        EXPECT_DOUBLE_EQ(e.lire, c.lire);
        EXPECT_DOUBLE_EQ(e.euro, c.euro);
        EXPECT_DOUBLE_EQ(e.moneta, c.moneta);
        EXPECT_DOUBLE_EQ(e.risultato, c.risultato);
    }
}

TEST(ConvValuta, ForeignCurrencyGoesThroughTheUnroundedEuro)
{
    provacalc::Impostazioni imp;
    const double inEuro = 100.37 * 0.9123;  // 91,567551 euro
    // Each side from the amount: lire from the unrounded euro value.
    EsitoConvValuta e = ConvValuta(argE(100.37, Usd, 0.9123, QStringLiteral("*")));
    EXPECT_DOUBLE_EQ(e.euro, 91.57);
    EXPECT_DOUBLE_EQ(e.lire, 177300);  // 177299,50... from 91,567551, not 177304 from 91,57
    EXPECT_DOUBLE_EQ(e.moneta, 100.37);
    EXPECT_DOUBLE_EQ(e.risultato, 91.57);
    EXPECT_DOUBLE_EQ(std::round(inEuro * 1936.27), 177300);

    // Source "E" with the pair derived: the rounded euro leads.
    ArgConvValuta a = argE(100.37, Usd, 0.9123, QStringLiteral("*"));
    a.derivaCoppia = true;
    e = ConvValuta(a);
    EXPECT_DOUBLE_EQ(e.euro, 91.57);
    EXPECT_DOUBLE_EQ(e.lire, 177304);  // 91,57 x 1936,27 = 177304,24...
    // Any other source with the pair derived: the lire lead and the euro follows them.
    a.origine = QStringLiteral("X");
    e = ConvValuta(a);
    EXPECT_DOUBLE_EQ(e.lire, 177300);
    EXPECT_DOUBLE_EQ(e.euro, 91.57);  // 177300 / 1936,27 = 91,5677...
}

TEST(ConvValuta, CompanyMoneyIntoTheDocumentCurrency)
{
    provacalc::Impostazioni imp;
    // 1000 lire of company money into a dollar document: the euro stays unrounded.
    ArgConvValuta a = argE(1000, Usd, 0.9, QStringLiteral("*"));
    a.origine = QStringLiteral("M");
    a.valutaOrigine = QStringLiteral("L");
    EsitoConvValuta e = ConvValuta(a);
    EXPECT_DOUBLE_EQ(e.lire, 1000);
    EXPECT_NEAR(e.euro, 1000 / 1936.27, 1e-15);
    EXPECT_DOUBLE_EQ(e.moneta, 0.57);  // 0,51645... / 0,9 to the euro decimals (argument omitted)
    EXPECT_DOUBLE_EQ(e.risultato, 0.57);

    // 10 euro of company money into a lira document with no decimals.
    a = argE(10, Lire);
    a.origine = QStringLiteral("m");
    a.valutaOrigine = QStringLiteral("E");
    a.decMoneta = 0;
    e = ConvValuta(a);
    EXPECT_DOUBLE_EQ(e.euro, 10);
    EXPECT_DOUBLE_EQ(e.lire, 19363);
    EXPECT_DOUBLE_EQ(e.moneta, 19363);
    EXPECT_DOUBLE_EQ(e.risultato, 19363);

    // Without the decimals of the document amount a lira document gets the euro decimals.
    a.decMoneta.reset();
    EXPECT_DOUBLE_EQ(ConvValuta(a).moneta, 19362.7);
}

TEST(ConvValuta, ResultIsTheAmountInTheCompanyCurrency)
{
    provacalc::Impostazioni imp;
    EXPECT_DOUBLE_EQ(ConvValuta(argE(10, Euro)).risultato, 10);
    imp->gsMoneta = Lire;
    EXPECT_DOUBLE_EQ(ConvValuta(argE(10, Euro)).risultato, 19363);
    EXPECT_DOUBLE_EQ(ConvValuta(argE(100.37, Usd, 0.9123, QStringLiteral("*"))).risultato, 177300);
}

}  // namespace
}  // namespace calcolivalutetest
