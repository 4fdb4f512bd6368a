/*
 * Checks a money type that counts ten-thousandths in a signed 64-bit integer, so 1.07 has the raw
 * value 10700. The tests build values from doubles, integers, raw counts, text or variants, and
 * compare the raw count, the value or the written text. Rounding to the fourth decimal sends ties
 * to the even neighbour. A result outside the 64-bit range throws, while text that is no number
 * gives an empty optional, except through the variant route, which throws.
 */
#include "suite/core/Valuta.h"

#include <gtest/gtest.h>
#include <limits>

namespace valutatest {
namespace {

namespace {

struct CasoDouble {
    double in;
    int64_t grezzo;
};

TEST(Valuta, DaDoubleArrotondaAlDecimillesimoPariSulleMeta)
{
    const CasoDouble casi[] = {
        {0.1 + 0.2, 3000},          // binary noise disappears
        {18.84375, 188438},         // exact half, odd neighbour below: up to even
        {18.84365, 188436},         // 18.84365 is just below the half in binary
        {0.00005, 0},               // the half of the smallest unit, as stored: below half
        {2.00025, 20002},           // exact tie in decimal, binary slightly below
        {-18.84375, -188438},
        {1936.27, 19362700},
        {-0.0, 0},
        {92233720368.5477, 922337203685477},
    };
    for (const auto &c : casi)
        EXPECT_EQ(Valuta::daDouble(c.in).grezzo(), c.grezzo) << c.in;
}

TEST(Valuta, SommeEConfrontiEsatti)
{
    Valuta somma;
    // Each 0.1 is exactly 1000 units, so a thousand of them make 1000000 units, which is 100; the
    // same sum in doubles would drift.
    for (int i = 0; i < 1000; ++i)
        somma += Valuta::daDouble(0.1);
    EXPECT_EQ(somma, Valuta::daIntero(100));
    EXPECT_LT(Valuta::daGrezzo(-1), Valuta());
    EXPECT_EQ((Valuta::daIntero(5) - Valuta::daGrezzo(1)).aTestoSql(), QStringLiteral("4.9999"));
}

TEST(Valuta, TraboccoEUnErrore)
{
    const Valuta massimo = Valuta::daGrezzo(std::numeric_limits<int64_t>::max());
    const Valuta minimo = Valuta::daGrezzo(std::numeric_limits<int64_t>::min());
    EXPECT_THROW(massimo + Valuta::daGrezzo(1), ErroreValuta);
    EXPECT_THROW(minimo - Valuta::daGrezzo(1), ErroreValuta);
    // The 64-bit range has one more negative value than positive ones, so the opposite of the
    // minimum does not fit.
    EXPECT_THROW(-minimo, ErroreValuta);
    EXPECT_THROW(Valuta::daDouble(1e18), ErroreValuta);
    EXPECT_THROW(Valuta::daDouble(std::numeric_limits<double>::quiet_NaN()), ErroreValuta);
    EXPECT_THROW(massimo.per(Valuta::daIntero(2)), ErroreValuta);
    // The argument, about 9.2e15, fits in 64 bits; scaling it by 10000 to raw units does not, so
    // the check must cover the conversion itself.
    EXPECT_THROW(Valuta::daIntero(std::numeric_limits<int64_t>::max() / 1000), ErroreValuta);
}

TEST(Valuta, ProdottoA128Bit)
{
    // 900 billion × 0.22 overflows 64 bits in ten-thousandths squared, but not the result.
    const Valuta grande = Valuta::daIntero(900000000000LL);
    // In raw units this is 9e15 × 2200 = 1.98e19, above the 64-bit limit of about 9.2e18; dividing
    // by 10000 brings it back to 1.98e15, which fits.
    EXPECT_EQ(grande.per(Valuta::daDouble(0.22)), Valuta::daIntero(198000000000LL));
    // 0.0001 × 0.5 = 0.00005: a tie, to even (0); 0.0003 × 0.5 = 0.00015: to even (0.0002)
    EXPECT_EQ(Valuta::daGrezzo(1).per(Valuta::daGrezzo(5000)).grezzo(), 0);
    EXPECT_EQ(Valuta::daGrezzo(3).per(Valuta::daGrezzo(5000)).grezzo(), 2);
    // -15000 / 10000 is -1.5, and the tie goes to the even -2, mirroring the positive case.
    EXPECT_EQ(Valuta::daGrezzo(-3).per(Valuta::daGrezzo(5000)).grezzo(), -2);
    EXPECT_EQ(Valuta::daDouble(12.34).per(Valuta::daDouble(1.5)), Valuta::daDouble(18.51));
}

TEST(Valuta, TestiLettiEsatti)
{
    struct Caso {
        const char *in;
        std::optional<int64_t> grezzo;
    };
    // When both separators appear, the last one is the decimal point. A lone point before three
    // digits groups thousands in 1.234, but stays decimal in 0.125.
    const Caso casi[] = {
        {"1936,27", 19362700},
        {"1.234,56", 12345600},
        {"1,234.56", 12345600},
        {"1.07", 10700},
        {"1.234", 12340000},   // as the formatter writes a thousand
        {"0.125", 1250},
        {" -0,5 ", -5000},
        {"+ 3", 30000},
        {"12,34565", 123456},  // tie to even on the fifth decimal
        {"12,34575", 123458},
        {"12,345651", 123457},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1,2,3", std::nullopt},
        {"1.23.4", std::nullopt},
        {"99999999999999999999", std::nullopt},  // out of range: throws, see below
    };
    for (const auto &c : casi) {
        // Too many digits is an error and not an empty result, so this row leaves the common path
        // and its nullopt is never compared.
        if (QString(c.in) == "99999999999999999999") {
            EXPECT_THROW(Valuta::daTesto(c.in), ErroreValuta);
            continue;
        }
        const auto v = Valuta::daTesto(QString::fromUtf8(c.in));
        // Stops at the first mismatch, so the dereference of the expected value below is reached
        // only when both sides hold one.
        ASSERT_EQ(v.has_value(), c.grezzo.has_value()) << c.in;
        if (v) {
            EXPECT_EQ(v->grezzo(), *c.grezzo) << c.in;
        }
    }
}

TEST(Valuta, DaVariantDiOgniTipo)
{
    EXPECT_EQ(Valuta::daVariant(QVariant()), Valuta());
    EXPECT_EQ(Valuta::daVariant(QVariant(QMetaType(QMetaType::Double))), Valuta());
    EXPECT_EQ(Valuta::daVariant(QVariant(12)), Valuta::daIntero(12));
    EXPECT_EQ(Valuta::daVariant(QVariant(QStringLiteral("12.3400"))).grezzo(), 123400);
    // An exponent is accepted from a variant, although daTestoC refuses 1e5.
    EXPECT_EQ(Valuta::daVariant(QVariant(QStringLiteral("1.5e+3"))), Valuta::daIntero(1500));
    EXPECT_THROW(Valuta::daVariant(QVariant(QStringLiteral("x"))), std::invalid_argument);
}

TEST(Valuta, TestoSqlEDivisione)
{
    // The SQL text keeps four decimals, while aTesto drops the trailing zeros.
    EXPECT_EQ(Valuta::daDouble(-0.05).aTestoSql(), QStringLiteral("-0.0500"));
    EXPECT_EQ(Valuta::daDouble(-0.05).aTesto(), QStringLiteral("-0.05"));
    EXPECT_EQ(Valuta::daIntero(3).aTesto(), QStringLiteral("3"));
    // Dividing by zero gives an empty optional and does not throw.
    EXPECT_FALSE(Valuta::daIntero(3).diviso(Valuta()).has_value());
    EXPECT_DOUBLE_EQ(*Valuta::daIntero(3).diviso(Valuta::daIntero(4)), 0.75);
}

}  // namespace

// The C form engines print numbers in: the point is always the decimal point, more than four
// decimals round to even, and nothing but a sign, digits and one point is a number.
struct CasoFormaC {
    // Becomes the test's name, so it must be unique and hold only letters, digits and underscores.
    const char *nome;
    const char *testo;
    std::optional<int64_t> grezzo;  // nothing: not a C-form number
};

class ValutaFormaC : public ::testing::TestWithParam<CasoFormaC> {};

TEST_P(ValutaFormaC, LettaEsatta)
{
    const CasoFormaC &c = GetParam();
    const std::optional<Valuta> v = Valuta::daTestoC(QString::fromLatin1(c.testo));
    ASSERT_EQ(v.has_value(), c.grezzo.has_value());
    if (c.grezzo) {
        EXPECT_EQ(v->grezzo(), *c.grezzo);
    }
}

// Here 1.234 is 12340 units, not the thousand that daTesto reads. Digits past the fifth still
// count: 0.000250001 is 2.50001 units and goes to 3, while 0.00025 is a tie and stays at 2.
INSTANTIATE_TEST_SUITE_P(
    Casi, ValutaFormaC,
    ::testing::Values(CasoFormaC{"NumericDiPostgreSQL", "-12.3400", -123400},
                      CasoFormaC{"PuntoDecimaleNonMigliaia", "1.234", 12340},
                      CasoFormaC{"Intero", "42", 420000}, CasoFormaC{"SegnoPiu", "+3.5", 35000},
                      CasoFormaC{"SoloDecimali", ".5", 5000}, CasoFormaC{"PuntoFinale", "7.", 70000},
                      CasoFormaC{"QuintaCifraSopraMeta", "0.00016", 2}, CasoFormaC{"MetaAlPari", "0.00025", 2},
                      CasoFormaC{"MetaAlDispari", "0.00035", 4}, CasoFormaC{"OltreLaMeta", "0.000250001", 3},
                      CasoFormaC{"NegativoArrotondato", "-0.00035", -4},
                      CasoFormaC{"Massimo", "922337203685477.5807", INT64_MAX},
                      CasoFormaC{"Vuoto", "", std::nullopt}, CasoFormaC{"SoloSegno", "-", std::nullopt},
                      CasoFormaC{"SoloPunto", ".", std::nullopt}, CasoFormaC{"Virgola", "1,5", std::nullopt},
                      CasoFormaC{"DuePunti", "1.2.3", std::nullopt}, CasoFormaC{"Esponente", "1e5", std::nullopt},
                      CasoFormaC{"Spazi", " 1.5", std::nullopt}),
    [](const ::testing::TestParamInfo<CasoFormaC> &i) { return std::string(i.param.nome); });

}  // namespace
}  // namespace valutatest
