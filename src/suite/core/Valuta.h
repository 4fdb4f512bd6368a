#pragma once
// Valuta: a money amount kept as a signed 64-bit count of ten-thousandths.
//
// Sums, differences and comparisons are exact; every operation that would leave the range
// (about ±922 337 203 685 477,5807) throws ErroreValuta instead of wrapping. A double becomes
// a Valuta by rounding to the nearest ten-thousandth with ties to even, which is how amounts
// computed in floating point are stored; the product of two amounts goes through a 128-bit
// intermediate and is rounded the same way.
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

class ErroreValuta : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

class Valuta {
public:
    static constexpr int64_t Scala = 10000;

    constexpr Valuta() = default;

    // An exact count of ten-thousandths.
    static constexpr Valuta daGrezzo(int64_t decimillesimi) { Valuta v; v.m_v = decimillesimi; return v; }
    // Whole units (no rounding needed).
    static Valuta daIntero(int64_t unita);
    // Nearest ten-thousandth, ties to even; NaN, infinities and out-of-range values throw.
    static Valuta daDouble(double d);
    // Exact parse of "1234,5678", "1.234,56", "1234.56", "-0,5", "+3"; more than four decimals
    // round to even. A text that is not a number gives nothing.
    static std::optional<Valuta> daTesto(const QString &testo);
    // Exact parse of the C form engines print numbers in ("-12.3400", "1.234" is one and a
    // quarter, not a thousand); more than four decimals round to even. Anything else (blanks,
    // separators, exponents) gives nothing.
    static std::optional<Valuta> daTestoC(QStringView testo);
    // The same, on the bytes of a text as an engine sends it (each byte a character).
    static std::optional<Valuta> daTestoC(QLatin1StringView testo);
    // A value read from the database or a control: numbers, numeric texts (a high-precision
    // NUMERIC comes back as text), Null/empty as 0. Anything else throws std::invalid_argument.
    static Valuta daVariant(const QVariant &v);

    constexpr int64_t grezzo() const { return m_v; }
    double aDouble() const { return static_cast<double>(m_v) / static_cast<double>(Scala); }
    // Plain text with a point and exactly four decimals ("-12.3400"): the form bound into SQL.
    QString aTestoSql() const;
    // Minimal plain text with a point ("12.34", "-0.5", "3").
    QString aTesto() const;

    Valuta operator-() const;
    Valuta operator+(Valuta o) const;
    Valuta operator-(Valuta o) const;
    Valuta &operator+=(Valuta o) { return *this = *this + o; }
    Valuta &operator-=(Valuta o) { return *this = *this - o; }
    // Product of two amounts with a 128-bit intermediate, rounded to four decimals (ties to even).
    Valuta per(Valuta o) const;
    // Amount times a plain number, through the exact product where the factor is whole.
    Valuta per(int64_t n) const;
    // Ratio of two amounts as a double; a zero divisor gives nothing.
    std::optional<double> diviso(Valuta o) const;

    constexpr auto operator<=>(const Valuta &) const = default;
    constexpr bool isZero() const { return m_v == 0; }

private:
    int64_t m_v = 0;
};
