// VAT, VAT-inclusive and taxable amounts, withholding tax, payment discount in the lines.
#include "ProvaCalc.h"
#include "calc/CalcoliIva.h"
#include "suite/core/MenuClientFinto.h"

#include <gtest/gtest.h>

namespace calcoliivatest {
namespace {

using namespace Calcoli;

namespace {

struct CasoIva {
    const char *arrotIvaEuro;
    double importo;
    double aliquota;
    int decimali;
    double atteso;
};

void provaTabella(const std::vector<CasoIva> &casi, double (*f)(double, double, int))
{
    for (const CasoIva &c : casi) {
        SCOPED_TRACE(testing::Message() << c.arrotIvaEuro << " " << c.importo << " " << c.aliquota << " "
                                        << c.decimali);
        provacalc::Impostazioni imp;
        imp->gsArrotIvaEuro = QString::fromUtf8(c.arrotIvaEuro);
        EXPECT_DOUBLE_EQ(f(c.importo, c.aliquota, c.decimali), c.atteso);
    }
}

}  // namespace

TEST(CalcImposta, NearestUnlessDirectedRoundingIsAskedOrForced)
{
    provaTabella(
        {
            {"A", 100, 22, 2, 22},
            {"A", 10.05, 22, 2, 2.21},   // 2.211 to the nearest
            {"A", -10.05, 22, 2, -2.21},
            {"A", 1.1, 20, 2, 0.22},
            {"S", 10.05, 22, 2, 2.22},   // away from zero: up for a positive taxable
            {"s", 10.05, 22, 2, 2.22},   // the setting is read without regard to case
            {"S", -10.05, 22, 2, -2.22}, // and down for a negative one
            {"S", 0, 22, 2, 0},
            {"S", 1.1, 20, 2, 0.22},     // 0.22000000000000003 is 0.22, not rounded up to 0.23
            {"A", 1001, 20, 0, 201},     // fewer than two decimals: directed whatever the setting
            {"A", -1001, 20, 0, -201},
            {"A", 1000.5, 20, 1, 200.1},
        },
        &CalcImposta);
}

TEST(CalcIvato, RoundsTheNetAmountThenAddsItsVat)
{
    provacalc::Impostazioni imp;
    EXPECT_DOUBLE_EQ(CalcIvato(10.123, 0, 2), 10.123);  // rate 0: unchanged and unrounded
    EXPECT_DOUBLE_EQ(CalcIvato(100, 22, 2, QStringLiteral("A")), 122);
    EXPECT_DOUBLE_EQ(CalcIvato(10.004, 22, 2, QStringLiteral("A")), 12.2);  // 10.00 + 2.20
    EXPECT_DOUBLE_EQ(CalcIvato(10.006, 22, 2, QStringLiteral("T")), 12.2);  // the caller's mode for the net
    EXPECT_DOUBLE_EQ(CalcIvato(10.05, 22, 2), 12.26);
}

TEST(ScorporaIva, TaxablePartNeverLeavesTaxablePlusVatAboveTheGross)
{
    provaTabella(
        {
            {"A", 10.123, 0, 2, 10.123},  // rate 0: unchanged and unrounded
            {"A", 122, 22, 2, 100},
            {"A", 0.08, 22, 2, 0.06},   // 0.07 + 0.02 exceeds 0.08: truncated instead
            {"A", 0.47, 22, 2, 0.38},   // 0.39 + 0.09 exceeds 0.47
            {"A", 10, 22, 2, 8.20},     // 8.1967 to the nearest, 8.20 + 1.80 fits
            {"A", -0.08, 22, 2, -0.06}, // a credit note mirrors the invoice
            {"A", -0.47, 22, 2, -0.38},
            {"A", -10, 22, 2, -8.20},
            {"S", 10, 22, 2, 8.19},     // directed rounding truncates once
            {"S", 0.08, 22, 2, 0.06},
            {"A", 1000, 22, 0, 819},    // fewer than two decimals: truncated (819.67)
        },
        &ScorporaIva);
}

TEST(CalcImpRitAcc, PlainAndPackedRates)
{
    struct Caso {
        double base;
        double aliquota;
        int decimali;
        double ritenuta;
        double baseDopo;
    };
    const Caso casi[] = {
        {1000, 20, 2, 200, 1000},      // a plain rate leaves the base alone
        {1000, 2000.5, 2, 100, 500},   // 20 % on half the base
        {1000, 400, 2, 40, 1000},      // 4 % on the whole base
        {1000, 100, 2, 10, 1000},      // exactly 100 is 1 % on the whole base, never 100 %
        {1000, 2000.2, 2, 40, 200},    // 20 % on 20 %
        {1000.01, 2000.5, 2, 100.002, 500.01},  // the subject base is rounded (500.005 half up)
        {1234.56, 19.999999999, 2, 1234.56 * 19.999999999 / 100, 1234.56},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(testing::Message() << c.base << " " << c.aliquota);
        Valuta base = Valuta::daDouble(c.base);
        EXPECT_NEAR(CalcImpRitAcc(base, c.aliquota, c.decimali), c.ritenuta, 1e-9);
        EXPECT_EQ(base, Valuta::daDouble(c.baseDopo));
    }
}

TEST(DividiPercRitAcc, PercentageAndShareOfAPackedRate)
{
    struct Caso {
        double aliquota, percentuale, quota;
    };
    const Caso casi[] = {
        {2000.5, 20, 50}, {400, 4, 100}, {2000.2, 20, 20}, {100, 1, 100}, {2350.125, 23.5, 12.5},
        {1150.3333, 11.5, 33.33},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.aliquota);
        double percentuale = -1, quota = -1;
        DividiPercRitAcc(c.aliquota, percentuale, quota);
        EXPECT_DOUBLE_EQ(percentuale, c.percentuale);
        EXPECT_DOUBLE_EQ(quota, c.quota);
    }
}

TEST(VerScontoPagInDet, MatchesWholePaymentCodesOfTheList)
{
    struct Caso {
        const char *lista;  // nullptr: the parameter is not set
        const char *pagamento;
        bool atteso;
    };
    const Caso casi[] = {
        {"01,02", "02", true},  {"01,02", "03", false}, {"01,02,", "01", true}, {"", "01", false},
        {nullptr, "01", false}, {"01,02", "", false},   {"01,02", "  ", false}, {"ab,", "AB", true},
        {" 01 , 02 ", "02", true},
        {"01,", "1", false},    // "1" is not the payment "01"
        {"11,21", "1", false},
        {"A1,B1", "1", false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(testing::Message() << (c.lista ? c.lista : "(non impostato)") << " / " << c.pagamento);
        MenuClientFinto menu;
        if (c.lista)
            menu.impostaParPers(QStringLiteral("Fatture"), QStringLiteral("ScontoPagInDet"), QString::fromUtf8(c.lista));
        EXPECT_EQ(VerScontoPagInDet(menu, QString::fromUtf8(c.pagamento), QStringLiteral("Fatture")), c.atteso);
    }
    // The section is the caller's.
    MenuClientFinto menu;
    menu.impostaParPers(QStringLiteral("Vendite"), QStringLiteral("ScontoPagInDet"), QStringLiteral("05"));
    EXPECT_TRUE(VerScontoPagInDet(menu, QStringLiteral("05"), QStringLiteral("Vendite")));
    EXPECT_FALSE(VerScontoPagInDet(menu, QStringLiteral("05"), QStringLiteral("Fatture")));
}

}  // namespace
}  // namespace calcoliivatest
