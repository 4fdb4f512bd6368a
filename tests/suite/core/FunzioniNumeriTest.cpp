/*
 * Checks the conversions of loosely typed values into numbers, amounts, dates and database values,
 * the rounding functions, the display masks and the mapping of errors to numbers. Many tests tie
 * functions to each other instead of to fixed results: a text written by Formatta must read back
 * through ValDbl as the value Arrotonda gives, and ArrotondaImporto and ArrotondaDecimali must
 * agree with Arrotonda itself. CifreIntere is held against the logarithm in the same way. Values
 * that don't fit their type are expected to raise std::out_of_range, which NumErrore turns into 6.
 * Two-digit years depend on the shared working date, so tests that need a given year set it
 * through DataLavoro.
 */
#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"

#include <QDateTime>
#include <QLocale>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace funzioninumeritest {
namespace {

namespace {

using namespace Funzioni;

// A valid QVariant of type QString that holds a null, unlike QVariant(), which has no type at all.
// Both occur in the tables because isValid() tells them apart while the conversions must treat
// them alike.
const QVariant Nullo = QVariant(QMetaType::fromType<QString>());  // a Null read from the database

// Puts the working date back after a test that moves it.
class DataLavoro {
public:
    // The old date is copied in the initializer list, before the body overwrites it; saving it
    // after the assignment would keep the test's own date.
    explicit DataLavoro(QDate d) : m_prima(stato().gtDataLavoro) { stato().gtDataLavoro = QDateTime(d, QTime(9, 0)); }
    // Runs also when a failed ASSERT leaves the test early, so the moved date can't reach the
    // tests that follow.
    ~DataLavoro() { stato().gtDataLavoro = m_prima; }

private:
    QDateTime m_prima;
};

// --- conversions --------------------------------------------------------------------------------

TEST(FunzioniConversioni, ValDbl)
{
    struct Caso {
        QVariant valore;
        double atteso;
    };
    // The comma is the decimal sign. A single point is read by what follows it: "1.07" is 1.07,
    // while the three digits in "1.234" make it a thousands separator, 1234. A text that is not a
    // number as a whole gives 0, so "12,5%" is 0 and not 12.5. True is -1, and a date has no
    // numeric value here.
    const Caso casi[] = {
        {QStringLiteral("1936,27"), 1936.27},   {QStringLiteral("1.07"), 1.07},
        {QStringLiteral("1.234,56"), 1234.56},  {QStringLiteral("1.234"), 1234},
        {QStringLiteral(" -12,5 "), -12.5},     {QStringLiteral("+ 5"), 5},
        {QStringLiteral(",5"), 0.5},            {QStringLiteral(""), 0},
        {QStringLiteral("   "), 0},             {QStringLiteral("abc"), 0},
        {QStringLiteral("1 234"), 0},           {QStringLiteral("12,5%"), 0},
        {QVariant(), 0},                        {Nullo, 0},
        {QVariant(3), 3},                       {QVariant(2.5), 2.5},
        {QVariant(true), -1},                   {QVariant(false), 0},
        {QVariant(QDate(2024, 1, 5)), 0},       {QByteArray("7,25"), 7.25},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(ValDbl(c.valore), c.atteso) << c.valore.toString().toStdString();
    // The flags the callers pass change nothing.
    EXPECT_EQ(ValDbl(QStringLiteral("1936,27")), 1936.27);
}

// The figures the windows write ("12", "-3", "120,50") are read as the general number reading of
// the same text with a decimal point reads them, to the last bit, whatever the digits and the
// decimals (up to 15 digits, and beyond them).
TEST(FunzioniConversioni, ValDblDiUnaCifraConLaVirgolaComeLaLetturaConIlPunto)
{
    // The starting value is fixed so that a failure comes back on the next run. It must not be 0,
    // because shifts and xors of 0 stay 0.
    quint64 x = 88172645463325252ull;  // a fixed sequence of digits (xorshift)
    // Captures x by reference, so each call moves the sequence on. The left shifts drop the bits
    // beyond 64, which is well defined because the type is unsigned.
    const auto prossimo = [&x] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    // 17 digits are more than a double can carry exactly, so the longest texts put the final
    // rounding of the reading to the test as well.
    for (int cifre = 1; cifre <= 17; ++cifre) {
        for (int i = 0; i < 300; ++i) {
            QString t;
            for (int c = 0; c < cifre; ++c)
                t += QChar(u'0' + static_cast<char16_t>(prossimo() % 10));
            // The remainder is at most cifre - 1, which leaves one digit or more before the point.
            const int decimali = static_cast<int>(prossimo() % static_cast<quint64>(cifre));
            const bool meno = prossimo() % 2 == 0;
            QString conPunto = t;
            // The position counts digits from the left: five digits with two decimals, "12345",
            // become "123.45". The sign is added afterwards, as it would shift the position by
            // one.
            if (decimali > 0)
                conPunto.insert(cifre - decimali, u'.');
            if (meno)
                conPunto.prepend(u'-');
            bool ok = false;
            // The C locale takes the point as decimal sign, so its reading of the same digits is
            // the reference for the text with the comma.
            const double atteso = QLocale::c().toDouble(conPunto, &ok);
            ASSERT_TRUE(ok) << conPunto.toStdString();
            QString conVirgola = conPunto;
            conVirgola.replace(u'.', u',');
            EXPECT_EQ(ValDbl(conVirgola), atteso) << conVirgola.toStdString();
        }
    }
    // Texts that are not such a figure keep the general reading.
    const std::pair<const char *, double> altri[] = {{",25", 0.25}, {"1.234,5", 1234.5}, {"1,2,3", 0},
                                                     {"--5", 0},    {"5-", 0},         {"-", 0}};
    // A doubled or trailing sign, a sign alone and a second comma make the whole text unreadable,
    // which gives 0 and not the part that could be read.
    for (const auto &[testo, atteso] : altri)
        EXPECT_EQ(ValDbl(QString::fromUtf8(testo)), atteso) << testo;
}

TEST(FunzioniConversioni, InteriArrotondatiENonTroncati)
{
    struct Caso {
        QVariant valore;
        int atteso;
    };
    // Halves go away from zero: 12,5 gives 13 and -2,5 gives -3. The rows at 32767 and -32768 are
    // the last values ValInt accepts.
    const Caso casi16[] = {
        {QStringLiteral("12,5"), 13}, {QStringLiteral("-2,5"), -3}, {QStringLiteral("12,4"), 12},
        {2.4999, 2},                   {QStringLiteral("32767"), 32767}, {QStringLiteral("-32768"), -32768},
        {QStringLiteral(""), 0},       {QStringLiteral("x"), 0},          {QVariant(), 0},
        {QVariant(true), -1},
    };
    for (const Caso &c : casi16)
        EXPECT_EQ(ValInt(c.valore), c.atteso) << c.valore.toString().toStdString();
    EXPECT_EQ(ValLong(QStringLiteral("1.234.567")), 1234567);
    EXPECT_EQ(ValLong(QStringLiteral("2147483647")), 2147483647);
    // The range is judged after the rounding: -2147483648.4 lies below the least int but rounds
    // onto it. The expected value is written as a difference because 2147483648 alone does not fit
    // an int.
    EXPECT_EQ(ValLong(-2147483648.4), -2147483647 - 1);
}

TEST(FunzioniConversioni, FuoriIntervalloEErroreNonGiro)
{
    EXPECT_THROW(ValInt(QStringLiteral("32768")), std::out_of_range);
    EXPECT_THROW(ValInt(40000.0), std::out_of_range);
    // Half past the limit is already outside: -32768,5 rounds away from zero to -32769.
    EXPECT_THROW(ValInt(QStringLiteral("-32768,5")), std::out_of_range);
    EXPECT_THROW(ValLong(QStringLiteral("2147483648")), std::out_of_range);
    EXPECT_THROW(ValLong(1e10), std::out_of_range);
    // 1e39 is an ordinary double but exceeds the largest float, about 3.4e38; it must raise the
    // error and not turn into infinity.
    EXPECT_THROW(ValSing(1e39), std::out_of_range);
}

TEST(FunzioniConversioni, SingolaEImporto)
{
    EXPECT_EQ(ValSing(QStringLiteral("1,5")), 1.5f);
    EXPECT_EQ(ValSing(QStringLiteral("abc")), 0.0f);

    struct Caso {
        QVariant valore;
        int64_t grezzo;
    };
    // grezzo counts ten-thousandths, so 1.234,5678 is 12345678. A fifth decimal is rounded to even
    // here: 0,00005 is half a unit and gives 0, 0,00015 is one and a half and gives 2. Arrotonda
    // treats halves differently and takes them away from zero.
    const Caso casi[] = {
        {QStringLiteral("1.234,5678"), 12345678}, {QStringLiteral("1936,27"), 19362700},
        {QStringLiteral("0,00005"), 0},           {QStringLiteral("0,00015"), 2},  // ties to even
        {QStringLiteral("abc"), 0},               {QVariant(), 0},
        {Nullo, 0},                               {1.1, 11000},
        {QVariant(7), 70000},                     {QStringLiteral("-0,5"), -5000},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(ValCur(c.valore).grezzo(), c.grezzo) << c.valore.toString().toStdString();
}

TEST(FunzioniConversioni, ValData)
{
    // The year 2026 sets the span for the two-digit years in the table, 1946 to 2045.
    DataLavoro w(QDate(2026, 3, 15));
    struct Caso {
        QVariant valore;
        QDate atteso;
    };
    // An invalid QDate is the answer to whatever is not a date, without an exception. Both
    // separators must be the same, so "05/01-2024" is refused. A time after the date is dropped
    // from the result but must still be a real one: 25:00 spoils the whole text. A plain number
    // such as 45000 is not taken as a day count.
    const Caso casi[] = {
        {QDate(2024, 2, 29), QDate(2024, 2, 29)},
        {QDateTime(QDate(2024, 1, 5), QTime(10, 20, 30)), QDate(2024, 1, 5)},
        {QStringLiteral("05/01/2024"), QDate(2024, 1, 5)},
        {QStringLiteral("5/1/2024"), QDate(2024, 1, 5)},
        {QStringLiteral("05-01-2024"), QDate(2024, 1, 5)},
        {QStringLiteral("05.01.2024"), QDate(2024, 1, 5)},
        {QStringLiteral(" 05/01/2024 10:20:30 "), QDate(2024, 1, 5)},
        {QStringLiteral("2024-01-05"), QDate(2024, 1, 5)},  // as SQLite gives dates back
        {QStringLiteral("2024-01-05 10:20:30"), QDate(2024, 1, 5)},
        {QStringLiteral("2024-01-05T10:20:30.123"), QDate(2024, 1, 5)},
        {QStringLiteral("05/01/24"), QDate(2024, 1, 5)},
        {QStringLiteral("05/01/45"), QDate(2045, 1, 5)},  // up to 19 years after the working date
        {QStringLiteral("05/01/46"), QDate(1946, 1, 5)},
        {QStringLiteral("31/12/9999"), QDate(9999, 12, 31)},
        {QStringLiteral("31/02/2024"), QDate()},
        {QStringLiteral("29/02/2023"), QDate()},
        {QStringLiteral("05/13/2024"), QDate()},
        {QStringLiteral("05/01-2024"), QDate()},
        {QStringLiteral("2024-01-05 25:00"), QDate()},
        {QStringLiteral(""), QDate()},
        {QStringLiteral("abc"), QDate()},
        {QDate(), QDate()},
        {QVariant(), QDate()},
        {Nullo, QDate()},
        {QVariant(45000), QDate()},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(ValData(c.valore, true), c.atteso) << c.valore.toString().toStdString();
}

TEST(FunzioniConversioni, Vuoto)
{
    struct Caso {
        QVariant valore;
        TipoDato tipo;
        bool zeroVuoto;
        bool atteso;
    };
    // What counts as empty depends on the type: an impossible date is empty as Data, though the
    // text has characters. With zeroVuoto a number equal to 0 is empty too, but "abc" is not,
    // although ValDbl reads it as 0; a check on the converted number alone would get that row
    // wrong.
    const Caso casi[] = {
        {QVariant(), TipoDato::Testo, false, true},
        {Nullo, TipoDato::Testo, false, true},
        {QStringLiteral(""), TipoDato::Testo, false, true},
        {QStringLiteral("   "), TipoDato::Testo, false, true},
        {QStringLiteral(" a "), TipoDato::Testo, false, false},
        {QVariant(0), TipoDato::Doppio, false, false},  // 0 is a value
        {QStringLiteral("0"), TipoDato::Testo, false, false},
        {QVariant(0), TipoDato::Doppio, true, true},
        {QStringLiteral("0,00"), TipoDato::Doppio, true, true},
        {QVariant(0.5), TipoDato::Doppio, true, false},
        {QStringLiteral("abc"), TipoDato::Doppio, true, false},
        {QStringLiteral("05/01/2024"), TipoDato::Data, false, false},
        {QStringLiteral("31/02/2024"), TipoDato::Data, false, true},
        {QStringLiteral("abc"), TipoDato::Data, false, true},
        {QDate(), TipoDato::Data, false, true},
        {QDate(2024, 1, 5), TipoDato::Data, false, false},
        {QStringLiteral("  "), TipoDato::Data, false, true},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(Vuoto(c.valore, c.tipo, c.zeroVuoto), c.atteso)
            << c.valore.toString().toStdString() << " tipo " << static_cast<int>(c.tipo);
    EXPECT_TRUE(Vuoto(QStringLiteral(" ")));  // the two-argument form of the callers
}

TEST(FunzioniConversioni, ValDbPerLaScrittura)
{
    // A blank text becomes a null that still knows its type, a valid QVariant of type QString.
    const QVariant t = ValDb(QStringLiteral("  "), TipoDato::Testo);
    EXPECT_TRUE(t.isNull());
    EXPECT_EQ(t.typeId(), QMetaType::QString);
    // The apostrophe stays single: the value is handed over as it is, with no quoting for an SQL
    // text.
    EXPECT_EQ(ValDb(QStringLiteral("D'Angelo"), TipoDato::Testo), QVariant(QStringLiteral("D'Angelo")));
    EXPECT_TRUE(ValDb(QStringLiteral(""), TipoDato::Lungo).isNull());
    EXPECT_EQ(ValDb(QStringLiteral("1.234"), TipoDato::Lungo).toInt(), 1234);
    EXPECT_EQ(ValDb(QStringLiteral("1,5"), TipoDato::Doppio).toDouble(), 1.5);
    // An amount travels as text with a decimal point and four decimals, so it does not pass
    // through a double on its way out.
    EXPECT_EQ(ValDb(QStringLiteral("1.234,5"), TipoDato::Importo).toString(), QStringLiteral("1234.5000"));
    EXPECT_EQ(ValDb(QStringLiteral("05/01/2024"), TipoDato::Data).toDate(), QDate(2024, 1, 5));
    EXPECT_TRUE(ValDb(QStringLiteral("31/02/2024"), TipoDato::Data).isNull());
    // A type outside the enum is refused with an error even though the value could be read.
    EXPECT_THROW(ValDb(QStringLiteral("1"), static_cast<TipoDato>(99)), std::invalid_argument);
}

// --- rounding -----------------------------------------------------------------------------------

TEST(FunzioniArrotonda, TabellaDeiCasi)
{
    // The value is rounded to a multiple of passo times 10^esp: step 1 with exponent 2 rounds to
    // hundreds, so 1234.5 gives 1200.
    struct Caso {
        double valore;
        const char *modo;
        double passo;
        int esp;
        double atteso;
    };
    const Caso casi[] = {
        // Binary noise goes before the mode.
        {1.1 * 20 / 100, "A", 1, -2, 0.22},
        {1.1 * 20 / 100, "S", 1, -2, 0.22},
        {2.675, "A", 1, -2, 2.68},
        {1.005, "A", 1, -2, 1.01},
        {-1.005, "A", 1, -2, -1.01},
        {0.1 + 0.2, "I", 1, -1, 0.3},
        // Ties away from zero, symmetrically.
        {2.5, "A", 1, 0, 3},
        {-2.5, "A", 1, 0, -3},
        {-0.125, "A", 1, -2, -0.13},
        {123456789.125, "A", 1, -2, 123456789.13},
        // Directions.
        {25.0 / 12, "S", 1, 0, 3},
        {2.1, "S", 1, 0, 3},
        {-2.5, "S", 1, 0, -2},
        {2.9, "I", 1, 0, 2},
        {-2.5, "I", 1, 0, -3},
        {2.7, "T", 1, 0, 2},
        {-2.7, "T", 1, 0, -2},
        {0.0656, "T", 1, -2, 0.06},
        {2.1, "s", 1, 0, 3},  // letters in any case
        // A step, with the exponent left out (rounding tables, stamp unit, charge unit).
        {0.1, "S", 0.05, 0, 0.1},
        {0.11, "S", 0.05, 0, 0.15},
        {0.12, "A", 0.05, 0, 0.1},
        {0.125, "A", 0.05, 0, 0.15},
        {1234, "A", 10, 0, 1230},
        {1235, "A", 10, 0, 1240},
        {1001, "S", 50, 0, 1050},
        {1001, "I", 50, 0, 1000},
        {1234.5, "A", 1, 2, 1200},
        // A step of 0 or less means no step: the value at 10^esp.
        {2.5, "A", 0, 0, 3},
        {2.567, "A", 0, -2, 2.57},
        {2.567, "A", -1, -2, 2.57},
        // Table words and unknown letters.
        {2.567, "Nessuno", 10, 0, 2.567},
        {2.567, "NESSUNO", 10, 0, 2.567},
        {2.1, "Superiore", 1, 0, 3},
        {0.26, "5", 0.1, 0, 0.3},
        {0.24, "5", 0.1, 0, 0.2},
        {2.5, "", 1, 0, 3},
        {0.0, "S", 1, -2, 0.0},
    };
    // The comparison is exact on purpose: the result has to be the double nearest to the decimal
    // figure. Three steps of 0.1 multiplied out give 0.30000000000000004, which would fail against
    // 0.3.
    for (const Caso &c : casi)
        EXPECT_EQ(Arrotonda(c.valore, QString::fromUtf8(c.modo), c.passo, c.esp), c.atteso)
            << c.valore << " " << c.modo << " " << c.passo << " " << c.esp;
}

TEST(FunzioniArrotonda, ValoriVuotiENessunZeroNegativo)
{
    // Values without a number count as 0 and raise no error. When step and exponent are left out,
    // the rounding is to whole units, so "2,5" gives 3.
    EXPECT_EQ(Arrotonda(QVariant(), QStringLiteral("A"), 1, -2), 0.0);
    EXPECT_EQ(Arrotonda(Nullo, QStringLiteral("S"), 1, 0), 0.0);
    EXPECT_EQ(Arrotonda(QVariant(QStringLiteral("abc")), QStringLiteral("A")), 0.0);
    EXPECT_EQ(Arrotonda(QVariant(QStringLiteral("2,5")), QStringLiteral("A")), 3.0);
    // Minus zero equals zero in a comparison, so the sign bit has to be asked for directly.
    EXPECT_FALSE(std::signbit(Arrotonda(-0.001, QStringLiteral("A"), 1, -2)));
    EXPECT_FALSE(std::signbit(Arrotonda(-0.4, QStringLiteral("T"))));
}

TEST(FunzioniArrotonda, CalcImportoConDivisoreZero)
{
    // The first amount is divided by the second: 100 times 50 is 5000, and 5000 / 200 is 25.
    EXPECT_EQ(CalcImporto(Valuta::daIntero(100).per(50), Valuta::daIntero(200)), 25.0);
    EXPECT_DOUBLE_EQ(CalcImporto(Valuta::daIntero(1), Valuta::daIntero(3)), 1.0 / 3);
    // A zero divisor gives 0 instead of an error or an infinity, so callers need no check of their
    // own but can't tell it from a true 0.
    EXPECT_EQ(CalcImporto(Valuta::daIntero(100), Valuta{}), 0.0);
}

// --- masks --------------------------------------------------------------------------------------

TEST(FunzioniMaschere, CreaMascheraCostruisce)
{
    struct Caso {
        int decimali;
        const char *opzione;
        const char *schema;
        const char *car;
        const char *atteso;
    };
    // The mask is the schema, a point and then car repeated once per decimal. The option "#" goes
    // in front of the schema, while "0" replaces car, so that "^" places turn into fixed ones.
    // With 0 or fewer decimals there is no point at all, and a count as large as 20 is cut, as the
    // last row shows.
    const Caso casi[] = {
        {2, "", "#,##0", "0", "#,##0.00"},     {3, "", "#,##0", "^", "#,##0.^^^"},
        {2, "", "#,##^", "0", "#,##^.00"},     {3, "", "#,###", "^", "#,###.^^^"},
        {3, "#", "#,###", "^", "##,###.^^^"},  {2, "0", "#,###", "^", "#,###.00"},
        {0, "", "#,###", "^", "#,###"},        {-1, "", "#,##0", "0", "#,##0"},
        {20, "", "#", "0", "#.000000000000000"},
    };
    // The fourth argument set to true asks for the mask itself, so the value 0 passed first plays
    // no part.
    for (const Caso &c : casi)
        EXPECT_EQ(CreaMaschera(0, c.decimali, QString::fromUtf8(c.opzione), true, QString::fromUtf8(c.schema),
                               QString::fromUtf8(c.car)),
                  QString::fromUtf8(c.atteso))
            << c.decimali << " " << c.schema << " " << c.car;
}

TEST(FunzioniMaschere, FormattaTesti)
{
    struct Caso {
        QVariant valore;
        const char *maschera;
        const char *atteso;
    };
    // Masks use the comma for groups and the point for decimals, while the text comes out the
    // other way round. A 0 is a digit that is always written; # and ^ places vanish when there is
    // nothing to show, so 0 with "#,###.^^" is an empty text but 0.5 still gets its leading zero.
    // Rounding comes before the layout: 999.995 becomes 1.000,00 with a new group. A text that is
    // not a number passes unchanged. "Conto" groups the digits as two, two and the rest.
    const Caso casi[] = {
        {1234.5, "#,##0.00", "1.234,50"},
        {1234.5, "#,###.^^^", "1.234,5"},
        {-1234567.891, "#,##0.00", "-1.234.567,89"},
        {2.675, "#,##0.00", "2,68"},
        {0.5, "#,###.^^", "0,5"},
        {0, "#,##0.00", "0,00"},
        {0, "#,###.00", "0,00"},
        {0, "#,##0", "0"},
        {0, "#,###", ""},
        {0, "#,###.^^", ""},
        {0.001, "#,###.^^", ""},
        {-0.001, "#,##0.00", "0,00"},
        {1234, "#", "1234"},
        {0, "#", ""},
        {0, "0", "0"},
        {7, "0", "7"},
        {7, "000", "007"},
        {-12, "0,000.0", "-0.012,0"},
        {1234567, "####", "1234567"},
        {1.5, "#,##0.00######", "1,50"},
        {1.123456789, "#,##0.00######", "1,12345679"},
        {999.995, "#,##0.00", "1.000,00"},
        {QStringLiteral("1234,5"), "#,##0.00", "1.234,50"},
        {QStringLiteral("abc"), "#,##0.00", "abc"},
        {QStringLiteral(" "), "#,##0.00", ""},
        {Nullo, "#,##0.00", ""},
        {QVariant(), "#,##0", ""},
        {QDate(2024, 1, 5), "dd/mm/yyyy", "05/01/2024"},
        {QStringLiteral("2024-01-05"), "dd/mm/yyyy", "05/01/2024"},
        {QDateTime(QDate(2024, 1, 5), QTime(10, 20, 30)), "dd/mm/yyyy hh:mm:ss", "05/01/2024 10:20:30"},
        {QTime(9, 5), "hh:mm", "09:05"},
        {QStringLiteral("9.30"), "hh:nn", "09:30"},
        {QStringLiteral("010200003"), "Conto", "01-02-00003"},
        {QStringLiteral("01-02-00003"), "conto", "01-02-00003"},
        {QStringLiteral(" 0102 "), "CONTO", "01-02"},
        {QStringLiteral(""), "Conto", ""},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(Formatta(c.valore, QString::fromUtf8(c.maschera)), QString::fromUtf8(c.atteso))
            << c.valore.toString().toStdString() << " con " << c.maschera;
}

TEST(FunzioniMaschere, CreaMascheraFormattaComeIChiamanti)
{
    // Totals in labels, unit prices, quantities, amounts with zero fill.
    EXPECT_EQ(CreaMaschera(1234.567, 2, {}, false, QStringLiteral("#,##^"), QStringLiteral("0")),
              QStringLiteral("1.234,57"));
    // With "0" as decimal character all four places are written, though the value needs one.
    EXPECT_EQ(CreaMaschera(10.1, 4, {}, false, QStringLiteral("#,##0"), QStringLiteral("0")),
              QStringLiteral("10,1000"));
    // With "^" the unused places go, so three decimals leave just "2,5".
    EXPECT_EQ(CreaMaschera(2.5, 3, {}, false, QStringLiteral("#,##0"), QStringLiteral("^")), QStringLiteral("2,5"));
    // The option "0" overrides the "^" passed as decimal character, and the second decimal is
    // filled with a zero.
    EXPECT_EQ(CreaMaschera(1234.5, 2, QStringLiteral("0"), false, QStringLiteral("#,###"), QStringLiteral("^")),
              QStringLiteral("1.234,50"));
    EXPECT_EQ(CreaMaschera(1936.27, 0, {}, false, QStringLiteral("#,###"), QStringLiteral("^")),
              QStringLiteral("1.936"));
    // A null gives an empty text, not "0,00", although the mask has fixed decimals.
    EXPECT_EQ(CreaMaschera(Nullo, 2, {}, false, QStringLiteral("#,##^"), QStringLiteral("0")), QString());
}

TEST(FunzioniMaschere, ValDblRileggeOgniTestoScritto)
{
    struct Maschera {
        const char *testo;
        int decimali;
    };
    // decimali must equal the number of places after the point in the mask, optional ones
    // included, because the expected value is rounded to that many: "#,##0.00######" counts as 8.
    const Maschera maschere[] = {
        {"#,##0", 0},      {"#,###", 0},          {"#,##^", 0},  {"#,##0.00", 2},
        {"#,###.00", 2},   {"#,##^.00", 2},       {"#,##0.^^^", 3}, {"#,###.^^", 2},
        {"#,###.^^^^^^", 6}, {"#,##0.00######", 8}, {"#", 0},      {"0", 0},
        {"####", 0},       {"##,###.^^^", 3},
    };
    // Among these are values that carry into a new group (999.995), that shrink to zero at two
    // decimals (-0.004) and that need several groups (1e9 + 0.25).
    const double valori[] = {0,        0.5,        -0.5,        1,         1234.5,     1234567.891,
                             -9876.54321, 0.001,   1000,        999.995,   12.3456789, 1e9 + 0.25,
                             -0.004,   100000,     0.125,       -1234.5};
    for (const Maschera &m : maschere) {
        for (double v : valori) {
            const QString testo = Formatta(v, QString::fromUtf8(m.testo));
            // The text can hold no more than the mask shows, so it must equal the value rounded to
            // those decimals. Where the mask leaves nothing of a zero, the empty text reads as 0
            // and the round trip still closes. -0.004 with two decimals is written "0,00" and read
            // as 0.
            EXPECT_EQ(ValDbl(testo), Arrotonda(v, QStringLiteral("A"), 1, -m.decimali))
                << v << " con " << m.testo << " -> " << testo.toStdString();
        }
    }
    // And through CreaMaschera, as the price search parses its own text back.
    for (int d = 0; d <= 6; ++d) {
        for (double v : valori) {
            const QString t = CreaMaschera(v, d, {}, false, QStringLiteral("#,###"), QStringLiteral("^"));
            // Here the decimals come as a number instead of being part of a ready mask, so d
            // serves both the writing and the expected rounding.
            EXPECT_EQ(ValDbl(t), Arrotonda(v, QStringLiteral("A"), 1, -d)) << v << " " << d;
        }
    }
}

TEST(FunzioniMaschere, TogliFormato)
{
    // The hyphens go, a text already without them stays the same, and neither blanks around it nor
    // the case of the word "conto" matter.
    EXPECT_EQ(TogliFormato(QStringLiteral("01-02-00003"), QStringLiteral("Conto")), QStringLiteral("010200003"));
    EXPECT_EQ(TogliFormato(QStringLiteral("010200003"), QStringLiteral("conto")), QStringLiteral("010200003"));
    EXPECT_EQ(TogliFormato(QStringLiteral(" 01-02 "), QStringLiteral("conto")), QStringLiteral("0102"));
    EXPECT_EQ(TogliFormato(QString(), QStringLiteral("Conto")), QString());
    // Display and edit form go round.
    const QString conto = QStringLiteral("0302001234");
    // What Formatta puts in, TogliFormato must take out exactly, leading zero included; otherwise
    // an account would change just by being shown and edited.
    EXPECT_EQ(TogliFormato(Formatta(conto, QStringLiteral("conto")), QStringLiteral("Conto")), conto);
    // Other kinds are left alone.
    EXPECT_EQ(TogliFormato(QStringLiteral("1.234,50"), QStringLiteral("#,##0.00")), QStringLiteral("1.234,50"));
}

// --- lists and errors ---------------------------------------------------------------------------

TEST(FunzioniMassimoMinimo, SaltaINulliETieneIlTipo)
{
    // The elements are compared by numeric value across types, but the winner comes back as it was
    // given: the least one here is the text "2,5" and not the number 2.5. Nulls are skipped and
    // don't count as 0.
    EXPECT_EQ(Massimo({3, QVariant(), 7.5, Nullo, QStringLiteral("2,5")}), QVariant(7.5));
    EXPECT_EQ(Minimo({3, QVariant(), 7.5, Nullo, QStringLiteral("2,5")}), QVariant(QStringLiteral("2,5")));
    EXPECT_EQ(Massimo({0, -0.5}).toDouble(), 0.0);
    // If the null counted as 0, it would win over 10.
    EXPECT_EQ(Minimo({Nullo, 10}).toInt(), 10);
    EXPECT_EQ(Massimo({QDate(2023, 12, 31), QDate(2024, 1, 5)}).toDate(), QDate(2024, 1, 5));
    EXPECT_EQ(Minimo({QDate(2023, 12, 31), QDate(2024, 1, 5)}).toDate(), QDate(2023, 12, 31));

    // A list of nulls gives a typed null, whereas an empty list gives a QVariant that is not even
    // valid.
    const QVariant soloNulli = Massimo({Nullo, Nullo});
    EXPECT_TRUE(soloNulli.isValid());
    EXPECT_TRUE(soloNulli.isNull());
    EXPECT_FALSE(Minimo({}).isValid());
}

TEST(FunzioniErrori, NumErrore)
{
    EXPECT_EQ(NumErrore(0), 0);
    EXPECT_EQ(NumErrore(3022), 3022);
    EXPECT_EQ(NumErrore(5), 5);
    // A failed load or copy status -(100 + n): below 0, and n comes back.
    const int stato = -(100 + 3146);
    // For n = 3146 the status is -3246. NumErrore hands it back unchanged, so adding 100 and
    // turning the sign yields 3146 again.
    EXPECT_LT(NumErrore(stato), 0);
    EXPECT_EQ(-(NumErrore(stato) + 100), 3146);
    EXPECT_EQ(NumErrore(-stato - 100), 3146);

    // A database error carries its own number, which comes through as it is; the standard
    // exceptions below are mapped by their type.
    EXPECT_EQ(NumErrore(ErroreDb(NumErr::RecordBloccato, QStringLiteral("busy"))), 3260);
    EXPECT_EQ(NumErrore(std::bad_alloc()), 7);
    EXPECT_EQ(NumErrore(ErroreValuta("fuori")), 6);
    // Uses the exception that a real conversion throws, not one made for the test. Without a
    // throw, FAIL ends the test there.
    try {
        ValInt(QStringLiteral("99999"));
        FAIL();
    } catch (const std::exception &e) {
        EXPECT_EQ(NumErrore(e), 6);
    }
    EXPECT_EQ(NumErrore(std::invalid_argument("x")), 13);
    // An exception with no number of its own falls back to 5.
    EXPECT_EQ(NumErrore(std::runtime_error("x")), 5);
}

// --- money texts: one reading for Valuta, ValCur and ValSql -----------------------------------

struct CasoImportoTesto {
    // Becomes part of the test's name, so it must be unique in the list and made of letters,
    // digits and underscores, as GoogleTest requires.
    const char *nome;
    const char *testo;
    std::optional<int64_t> grezzo;  // ten-thousandths; nothing: not an amount
};

class TestoImporto : public ::testing::TestWithParam<CasoImportoTesto> {};

TEST_P(TestoImporto, LettoUnaVoltaDaTutti)
{
    const CasoImportoTesto &c = GetParam();
    const QString testo = QString::fromUtf8(c.testo);
    const std::optional<Valuta> letto = Valuta::daTesto(testo);
    // Has to be an ASSERT: past this line the amount is dereferenced whenever the row expects one,
    // and going on without it would read an empty optional.
    ASSERT_EQ(letto.has_value(), c.grezzo.has_value());
    if (!c.grezzo) {
        // Not an amount: the tolerant conversion gives 0, the SQL literal of a blank is NULL.
        EXPECT_EQ(ValCur(testo).grezzo(), 0);
        // NULL is required for blank texts alone. For a text such as "abc" the row checks the
        // reading and ValCur but says nothing of the SQL literal.
        if (testo.trimmed().isEmpty()) {
            EXPECT_EQ(ValSql(testo, TipoDato::Importo), QStringLiteral("NULL"));
        }
        return;
    }
    EXPECT_EQ(letto->grezzo(), *c.grezzo);
    EXPECT_EQ(ValCur(testo).grezzo(), *c.grezzo);
    // ValSql is held to the text form aTesto and ValDb, on the next line, to aTestoSql, so each
    // way out to the database has its own written form of the same amount.
    EXPECT_EQ(ValSql(testo, TipoDato::Importo), Valuta::daGrezzo(*c.grezzo).aTesto());
    EXPECT_EQ(ValDb(testo, TipoDato::Importo).toString(), Valuta::daGrezzo(*c.grezzo).aTestoSql());
}

// The pair to watch is "2,516" and "2.516": the comma makes it a decimal figure, 25160
// ten-thousandths, while the point before three digits makes it two thousand five hundred and
// sixteen, 25160000. "1.07" has two digits after the point and stays a decimal.
INSTANTIATE_TEST_SUITE_P(
    Funzioni, TestoImporto,
    ::testing::Values(CasoImportoTesto{"TreDecimaliConVirgola", "2,516", 25160},
                      CasoImportoTesto{"TreDecimaliNegativi", "-2,516", -25160},
                      CasoImportoTesto{"MigliaiaEDecimali", "1.234,56", 12345600},
                      CasoImportoTesto{"VirgolaDecimale", "1936,27", 19362700},
                      CasoImportoTesto{"PuntoDecimale", "1.07", 10700},
                      CasoImportoTesto{"PuntoDelleMigliaia", "2.516", 25160000},
                      CasoImportoTesto{"MilioniConUnDecimale", "1.234.567,8", 12345678000},
                      CasoImportoTesto{"NegativoConVirgola", "-3,5", -35000},
                      CasoImportoTesto{"QuattroDecimali", "0,1234", 1234},
                      CasoImportoTesto{"Vuoto", "", std::nullopt},
                      CasoImportoTesto{"SoloSpazi", "   ", std::nullopt},
                      CasoImportoTesto{"Lettere", "abc", std::nullopt},
                      CasoImportoTesto{"DueVirgole", "2,5,16", std::nullopt},
                      CasoImportoTesto{"Percentuale", "12,5%", std::nullopt}),
    [](const ::testing::TestParamInfo<CasoImportoTesto> &i) { return std::string(i.param.nome); });

// --- the mask an amount of money is shown with ---------------------------------------------------

struct CasoMascheraDenaro {
    const char *nome;
    const char *maschera;  // the column's own mask ("" none)
    double valore;
    const char *testo;     // as the amount shows
};

// GoogleTest finds this by the namespace of the argument and uses it to print a row; without it
// the struct would be shown as raw bytes. It has to stay in the same namespace as the struct.
void PrintTo(const CasoMascheraDenaro &c, std::ostream *os) { *os << c.nome; }

class MascheraDenaroCasi : public ::testing::TestWithParam<CasoMascheraDenaro> {};

TEST_P(MascheraDenaroCasi, LImportoMostraIDueDecimali)
{
    const CasoMascheraDenaro &c = GetParam();
    // The adjusted mask is judged by the text it produces, not by its own characters, so
    // MascheraDenaro may write it in any equivalent way.
    EXPECT_EQ(Formatta(c.valore, MascheraDenaro(QString::fromUtf8(c.maschera))), QString::fromUtf8(c.testo));
}

INSTANTIATE_TEST_SUITE_P(
    Funzioni, MascheraDenaroCasi,
    ::testing::Values(CasoMascheraDenaro{"ImportoConUnDecimale", "#,##0.^^", 381.4, "381,40"},
                      CasoMascheraDenaro{"ImportoTondo", "#,##0.^^", 265, "265,00"},
                      CasoMascheraDenaro{"ZeroSenzaCifreFisse", "##,###.^^", 0, "0,00"},
                      CasoMascheraDenaro{"MigliaiaDellaMascheraConCancelletto", "##,###.^^", 12345.5, "12.345,50"},
                      CasoMascheraDenaro{"PrezzoTieneISuoiDecimaliOltreIDue", "#,##0.^^^^", 1.23456, "1,2346"},
                      CasoMascheraDenaro{"PrezzoTondo", "#,##0.^^^^", 38.5, "38,50"},
                      CasoMascheraDenaro{"LireSenzaDecimali", "#,##0", 1000, "1.000"},
                      CasoMascheraDenaro{"SenzaMaschera", "", 26.5, "26,50"},
                      CasoMascheraDenaro{"NegativoSenzaMaschera", "", -48, "-48,00"}),
    [](const ::testing::TestParamInfo<CasoMascheraDenaro> &i) { return std::string(i.param.nome); });

// --- the date reader ------------------------------------------------------------------------------

TEST(FunzioniDateLette, LeggiDataOraTieneOraEMillesimi)
{
    // Fixes the years behind "26" and "27" in the table as 2026 and 2027, whatever the date of the
    // run.
    DataLavoro w(QDate(2026, 12, 12));
    struct Caso {
        const char *testo;
        QDateTime atteso;
        bool conOra;
    };
    // Fractions of a second are read as decimals and cut to thousandths: .25 is 250 and .123456 is
    // 123. The final Z is accepted, but the hour stays as written. conOra tells a date without a
    // time from one at midnight, which the date and time alone would not show.
    const Caso casi[] = {
        {"12/12/26", QDateTime(QDate(2026, 12, 12), QTime(0, 0)), false},
        {"1.2.27", QDateTime(QDate(2027, 2, 1), QTime(0, 0)), false},
        {"12-12-2026 10:30", QDateTime(QDate(2026, 12, 12), QTime(10, 30)), true},
        {"2026-12-12T10:30:15.25", QDateTime(QDate(2026, 12, 12), QTime(10, 30, 15, 250)), true},
        {"2026-12-12 10:30:15.123456Z", QDateTime(QDate(2026, 12, 12), QTime(10, 30, 15, 123)), true},
    };
    for (const Caso &c : casi) {
        const auto d = LeggiDataOra(QString::fromUtf8(c.testo));
        // Stops the test before the result is dereferenced on the next lines.
        ASSERT_TRUE(d) << c.testo;
        EXPECT_EQ(d->dataOra, c.atteso) << c.testo;
        EXPECT_EQ(d->conOra, c.conOra) << c.testo;
        EXPECT_EQ(ValData(QString::fromUtf8(c.testo)), c.atteso.date()) << c.testo;
    }
    // No completion takes place here: "12/12" is refused, whereas VerData would add the working
    // year. A time without a date is refused too, and so is the hour 24.
    for (const char *no : {"", "12/12", "31/02/2026", "10:30", "12/12/2026 24:00", "abc"})
        EXPECT_FALSE(LeggiDataOra(QString::fromUtf8(no))) << no;
}

// --- amounts rounded to the currency ---------------------------------------------------------------

struct CasoArrotondaImporto {
    // Names the test case, while the amounts grezzo and atteso are in ten-thousandths. decimali
    // can be negative, which rounds to tens and beyond.
    const char *nome;
    int64_t grezzo;
    int decimali;
    int64_t atteso;
};

class ArrotondaImportoCasi : public ::testing::TestWithParam<CasoArrotondaImporto> {};

TEST_P(ArrotondaImportoCasi, RoundsHalfAwayFromZeroAsTheFloatingPointRoundingDoes)
{
    const CasoArrotondaImporto &c = GetParam();
    const Valuta importo = Valuta::daGrezzo(c.grezzo);
    EXPECT_EQ(ArrotondaImporto(importo, c.decimali).grezzo(), c.atteso);
    // The second check goes through double and back, so the whole-number rounding is bound to the
    // general one and not just to the table.
    EXPECT_EQ(ArrotondaImporto(importo, c.decimali),
              Valuta::daDouble(Arrotonda(importo.aDouble(), QStringLiteral("A"), 1, -c.decimali)));
}

// 123450 is 12,3450; at two decimals the remainder is exactly half a cent, so it becomes 123500,
// and the negative goes to -123500. With one unit less, 123449, it falls to 123400. At -1 decimals
// 12345 lies halfway between tens and becomes 12350.
INSTANTIATE_TEST_SUITE_P(
    Funzioni, ArrotondaImportoCasi,
    ::testing::Values(CasoArrotondaImporto{"AlreadyAtTwoDecimals", 123400, 2, 123400},
                      CasoArrotondaImporto{"ThirdDecimalFiveGoesUp", 123450, 2, 123500},
                      CasoArrotondaImporto{"NegativeTieGoesAwayFromZero", -123450, 2, -123500},
                      CasoArrotondaImporto{"BelowTheTieGoesDown", 123449, 2, 123400},
                      CasoArrotondaImporto{"HalfAtNoDecimals", 25000, 0, 30000},
                      CasoArrotondaImporto{"NegativeHalfAtNoDecimals", -25000, 0, -30000},
                      CasoArrotondaImporto{"WholeAtNoDecimals", -70000, 0, -70000},
                      CasoArrotondaImporto{"BinaryNoiseIsNoDigit", 12345, 3, 12350},
                      CasoArrotondaImporto{"FourDecimalsStay", -12345, 4, -12345},
                      CasoArrotondaImporto{"TensAtMinusOneDecimal", 123450000, -1, 123500000},
                      CasoArrotondaImporto{"Zero", 0, 2, 0},
                      CasoArrotondaImporto{"LargestKeptAsItIs", 999'999'999'999'900, 2, 999'999'999'999'900},
                      CasoArrotondaImporto{"BeyondTheKeptRange", 1'000'000'000'000'000, 2, 1'000'000'000'000'000}),
    [](const ::testing::TestParamInfo<CasoArrotondaImporto> &i) { return std::string(i.param.nome); });

TEST(FunzioniArrotonda, AmountRoundingMatchesTheFloatingPointRoundingEverywhere)
{
    // Every ten-thousandth around zero, and spread values up to and past the range kept as it
    // is, at every number of decimals a currency has: the same amount either way.
    std::vector<int64_t> grezzi;
    // Covers -30 to 30 in steps of one ten-thousandth, so each possible tie at 0 to 4 decimals
    // occurs with both signs.
    for (int64_t g = -300000; g <= 300000; ++g)
        grezzi.push_back(g);
    // Grows about threefold at each step. The limit keeps the last product near 3e18, inside the
    // range of int64_t.
    for (int64_t g = 1; g < 1'000'000'000'000'000'000; g = g * 3 + 7) {
        // The distances put values on, beside and at half a cent or half a unit from g; the third
        // expression is the whole unit below it. Negative results are skipped because each kept
        // value is added with both signs anyway.
        for (const int64_t d : {int64_t{0}, int64_t{1}, int64_t{50}, int64_t{5000}})
            for (const int64_t x : {g - d, g + d, (g / 10000) * 10000})
                if (x >= 0 && x < 4'000'000'000'000'000'000) {
                    grezzi.push_back(x);
                    grezzi.push_back(-x);
                }
    }
    // Looks closely at two borders: 10^15, and 2^53, beyond which a double no longer holds every
    // whole number.
    for (const int64_t limite : {int64_t{1'000'000'000'000'000}, int64_t{9'007'199'254'740'992}})
        for (int64_t x = limite - 30000; x <= limite + 30000; x += 100) {
            grezzi.push_back(x);
            grezzi.push_back(-x);
        }
    int diversi = 0;
    for (int decimali = 0; decimali <= 4; ++decimali)
        for (const int64_t g : grezzi) {
            const Valuta importo = Valuta::daGrezzo(g);
            const Valuta atteso = Valuta::daDouble(Arrotonda(importo.aDouble(), QStringLiteral("A"), 1, -decimali));
            // The counter moves just for a difference, since && stops before it otherwise. The
            // first ten are reported one by one and the rest are merely counted, so a broad
            // failure doesn't flood the output.
            if (ArrotondaImporto(importo, decimali) != atteso && ++diversi <= 10)
                ADD_FAILURE() << g << " a " << decimali << " decimali";
        }
    EXPECT_EQ(diversi, 0);
}

TEST(FunzioniArrotonda, DecimaliDannoLoStessoDoppioDellArrotondamentoGenerale)
{
    // Line values, discounted prices and products of quantities (binary noise included), ties,
    // negatives, zeros, huge values and the edges of the doubles, at the decimals a footer rounds
    // to and beyond (negative: tens, hundreds): the very same double, or the same error.
    std::vector<double> valori = {0.0, -0.0, 0.5, -0.5, 2.675, -2.675, 1.005, 0.125, 267.49999999999997,
                                  22.000000000000004, 1.1 * 20 / 100, 999999.5, 1e15, -1e15, 9007199254740993.0,
                                  1e300, -1e300, std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min()};
    // Builds prices with quarters and ten-thousandths, takes a percentage off, and adds negative
    // multiples and large products. The fixed formulas give the same 60000 values on each run.
    for (int i = 1; i <= 20000; ++i) {
        const double unitario = (3 + i % 97) + 0.25 * (i % 4) + 0.0001 * (i % 13);
        const double perc = i % 3 == 0 ? 14.5 : (i % 5 == 0 ? 8 : 0.1 * (i % 11));
        const double x = unitario - unitario * perc / 100;
        valori.push_back(x);
        valori.push_back(-x * (1 + i % 7));
        valori.push_back(x * 1234567.891);
    }
    int diversi = 0;
    for (int decimali = -3; decimali <= 10; ++decimali)
        for (const double v : valori) {
            const double atteso = Arrotonda(v, QStringLiteral("A"), 1, -decimali);
            const double r = ArrotondaDecimali(v, decimali);
            // Compares the bytes, because == would accept -0.0 for 0.0.
            if ((std::memcmp(&r, &atteso, sizeof r) != 0) && ++diversi <= 10)
                ADD_FAILURE() << std::hexfloat << v << " a " << decimali << " decimali: " << r << " invece di " << atteso;
        }
    EXPECT_EQ(diversi, 0);
    for (const double v : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(ArrotondaDecimali(v, 2), std::out_of_range);
    // The unit is 1e308 and the largest double is about 1.8 units. It rounds to 2e308, which no
    // double can hold.
    EXPECT_THROW(ArrotondaDecimali(std::numeric_limits<double>::max(), -308), std::out_of_range);
}

// The digits before the point as the logarithm gives them: the rounding of noise takes 9 decimals
// or fewer by this count, so it must agree with floor(log10(x)) + 1 on every double, most of all
// on the ones next to a power of ten, where the logarithm itself rounds onto the integer.
class CifreInterePotenza : public ::testing::TestWithParam<int> {};

TEST_P(CifreInterePotenza, LeStesseDelLogaritmoAttornoAllaPotenza)
{
    const double potenza = std::pow(10.0, GetParam());
    // The reference is the formula as computed, not the true count of digits: just below a power
    // of ten log10 may round up to the integer, and CifreIntere must then give the same higher
    // count.
    const auto logaritmo = [](double x) { return static_cast<int>(std::floor(std::log10(x))) + 1; };
    std::vector<double> valori;
    // The nearest doubles on either side, one by one, then further and further away.
    double giu = potenza, su = potenza;
    // Each assignment inside the call moves giu or su by one representable double, so this walks
    // 64 neighbours on either side without a gap.
    for (int i = 0; i < 64; ++i) {
        valori.push_back(giu = std::nextafter(giu, 0.0));
        valori.push_back(su = std::nextafter(su, 1e300));
    }
    // The same distance is taken by a factor and by a sum because the two can round to different
    // doubles, which gives more points around the border.
    for (const double relativo : {1e-15, 3e-15, 1e-14, 5e-14, 1e-13, 9.9e-13, 1e-12, 1.01e-12, 2e-12, 1e-11,
                                  1e-9, 1e-6, 1e-3, 0.1, 0.5}) {
        valori.push_back(potenza * (1 - relativo));
        valori.push_back(potenza * (1 + relativo));
        valori.push_back(potenza - potenza * relativo);
        valori.push_back(potenza + potenza * relativo);
    }
    valori.push_back(potenza);
    // Close under the next power of ten, the other end of the same digit count.
    valori.push_back(potenza * 9.999999999999);
    int diversi = 0;
    for (const double x : valori)
        if (x > 0 && CifreIntere(x) != logaritmo(x) && ++diversi <= 10)
            ADD_FAILURE() << std::hexfloat << x << " (" << std::defaultfloat << x << "): " << CifreIntere(x)
                          << " invece di " << logaritmo(x);
    EXPECT_EQ(diversi, 0);
}

// Every power a double holds exactly, and the ones on either side of that range.
INSTANTIATE_TEST_SUITE_P(Funzioni, CifreInterePotenza, ::testing::Range(-2, 25),
                         [](const ::testing::TestParamInfo<int> &i) {
                             // A minus sign is not allowed in a test name, so it is written as a
                             // word: -2 gives "DieciAllaMeno2".
                             return (i.param < 0 ? "DieciAllaMeno" : "DieciAlla") + std::to_string(std::abs(i.param));
                         });

TEST(FunzioniArrotonda, CifreIntereComeIlLogaritmoSuValoriSparsi)
{
    // Quotients of every size the rounding meets, amounts with their binary noise among them.
    int diversi = 0, provati = 0;
    // Steps of 1.37 per cent across 27 powers of ten give some 4500 values of x, each tried in
    // five variants.
    for (double x = 1e-3; x < 1e24; x *= 1.0137) {
        for (const double y : {x, std::nextafter(x, 0.0), std::round(x), std::round(x) - 0.5, x * 1.1 * 20 / 100}) {
            // For small x, round(x) is 0 and round(x) - 0.5 is negative; neither has a logarithm
            // to compare with.
            if (!(y > 0))
                continue;
            ++provati;
            const int atteso = static_cast<int>(std::floor(std::log10(y))) + 1;
            if (CifreIntere(y) != atteso && ++diversi <= 10)
                ADD_FAILURE() << std::hexfloat << y << ": " << CifreIntere(y) << " invece di " << atteso;
        }
    }
    // Makes sure the loop has really tried many values, since zero differences would also be the
    // result of trying none.
    EXPECT_GT(provati, 10000);
    EXPECT_EQ(diversi, 0);
    EXPECT_EQ(CifreIntere(999999), 6);
    EXPECT_EQ(CifreIntere(1e6), 7);
    // Below 1 the count goes on downwards: log10(0.05) is about -1.3, its floor is -2, and adding
    // 1 gives -1.
    EXPECT_EQ(CifreIntere(0.05), -1);
}

// --- rounding at the edges of the doubles ---------------------------------------------------------

TEST(FunzioniArrotonda, ValoriEnormiRestanoFiniti)
{
    struct Caso {
        double valore;
        const char *modo;
        int esp;
    };
    // Too large to carry a digit at the unit: the value is its own multiple of it.
    const Caso casi[] = {
        {1e300, "A", -10}, {-1e300, "A", -10}, {1e303, "A", -6}, {-1.5e308, "S", -2},
        {1.5e308, "I", -8}, {1.7e308, "T", -4}, {9e307, "A", -300},
    };
    // Dividing by the unit would leave the doubles: 1e300 at esp -10 is 1e310 units, an infinity.
    // The value itself has to come back, exactly and in each mode.
    for (const Caso &c : casi)
        EXPECT_EQ(Arrotonda(c.valore, QString::fromUtf8(c.modo), 1, c.esp), c.valore)
            << c.valore << " " << c.modo << " " << c.esp;
    // Still rounded where the unit has digits to round.
    EXPECT_EQ(Arrotonda(1.5e300, QStringLiteral("A"), 1, 300), 2e300);
}

TEST(FunzioniArrotonda, FuoriIntervalloEUnErroreNonUnInfinito)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double casi[] = {inf, -inf, std::numeric_limits<double>::quiet_NaN()};
    for (double v : casi) {
        EXPECT_THROW(Arrotonda(v, QStringLiteral("A"), 1, -2), std::out_of_range) << v;
        // "Nessuno" does no rounding, yet it must refuse these values too, so that no mode lets an
        // infinity or a NaN through.
        EXPECT_THROW(Arrotonda(v, QStringLiteral("Nessuno")), std::out_of_range) << v;
    }
    // Rounding the largest double up to a step of 1e308 leaves the doubles.
    const double massimo = std::numeric_limits<double>::max();
    EXPECT_THROW(Arrotonda(massimo, QStringLiteral("S"), 1, 308), std::out_of_range);
    EXPECT_THROW(Arrotonda(-massimo, QStringLiteral("I"), 1, 308), std::out_of_range);
    try {
        Arrotonda(inf, QStringLiteral("A"));
        FAIL();
    } catch (const std::exception &e) {
        EXPECT_EQ(NumErrore(e), 6);  // overflow, as every out-of-range value of the program
    }
}

TEST(FunzioniMaschere, FormattaNonMostraMaiInfiniti)
{
    // A huge value shows its digits and reads back to itself.
    const QString grande = Formatta(-1e300, QStringLiteral("#,##0.00"));
    // The text has some three hundred digits, so just its two ends are compared; the reading back
    // below vouches for the rest.
    EXPECT_TRUE(grande.startsWith(QStringLiteral("-1.000.000"))) << grande.toStdString();
    EXPECT_TRUE(grande.endsWith(QStringLiteral(",00"))) << grande.toStdString();
    EXPECT_EQ(ValDbl(grande), -1e300);
    EXPECT_EQ(ValDbl(Formatta(1e300, QStringLiteral("#,##0.^^^^^^^^^^"))), 1e300);
    // No finite value: nothing to show.
    const double inf = std::numeric_limits<double>::infinity();
    // Arrotonda throws on these same values, but a display has to go on, so Formatta answers with
    // an empty text and lets no exception out.
    for (double v : {inf, -inf, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(Formatta(v, QStringLiteral("#,##0.00")), QString()) << v;
}

}  // namespace

}  // namespace
}  // namespace funzioninumeritest
