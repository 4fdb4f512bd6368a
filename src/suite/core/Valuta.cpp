/*
 * Turns integers, doubles, texts and database variants into a count of ten-thousandths and back,
 * and does the range-checked arithmetic on that count. Products and parsed texts are worked out in
 * 128 bits and narrowed by inScala, which throws instead of wrapping. The text readers end in
 * daFormaC: the C form goes there directly, while daTesto first has NumeroTesto::normalizza
 * rewrite the text. daVariant picks one of these routes from the type the variant holds.
 */
#include "suite/core/Valuta.h"

#include "suite/core/NumeroTesto.h"

#include <QDate>
#include <cmath>
#include <limits>

namespace {

[[noreturn]] void fuoriScala(const char *cosa)
{
    throw ErroreValuta(std::string("Importo fuori dai limiti della valuta: ") + cosa);
}

// Rounds q / d to the nearest integer, ties to even (d > 0).
__int128 dividiPari(__int128 q, __int128 d)
{
    // Division truncates toward zero and the remainder takes the sign of q, so the tie test works
    // on its absolute value. With d = 10000, 25000 is a tie on the even 2 and stays 2, while 35000
    // goes from 3 to 4 and -35000 from -3 to -4.
    __int128 r = q / d;
    __int128 resto = q % d;
    if (resto < 0)
        resto = -resto;
    const __int128 doppio = resto * 2;
    // The step follows the sign of q, not of r, because r may be 0: -7000 / 10000 truncates to 0
    // and must become -1.
    if (doppio > d || (doppio == d && (r % 2 != 0)))
        r += q < 0 ? -1 : 1;
    return r;
}

int64_t inScala(__int128 v)
{
    // The test runs on the 128-bit value; after the cast an excess would already have wrapped.
    if (v > std::numeric_limits<int64_t>::max() || v < std::numeric_limits<int64_t>::min())
        fuoriScala("risultato");
    return static_cast<int64_t>(v);
}

// The code of a character of a text or of a Latin-1 byte.
char16_t codice(QChar c) { return c.unicode(); }
char16_t codice(QLatin1Char c) { return c.unicode(); }

// Exact parse of a plain C form "-123.456789" (sign, digits, optional point and digits) into
// ten-thousandths, ties to even; anything else gives nothing.
template <class Vista>
std::optional<Valuta> daFormaC(Vista s)
{
    qsizetype k = 0;
    const bool negativo = !s.isEmpty() && codice(s.at(0)) == u'-';
    if (negativo || (!s.isEmpty() && codice(s.at(0)) == u'+'))
        ++k;
    const qsizetype inizio = k;
    __int128 v = 0;
    for (; k < s.size() && codice(s.at(k)) != u'.'; ++k) {
        const char16_t ch = codice(s.at(k));
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        // Nineteen whole digits, leading zeros included, still fit 128 bits after scaling. The
        // twentieth throws at once, before the rest of the text is checked.
        if (k - inizio >= 19)
            fuoriScala("testo");
        v = v * 10 + (ch - u'0');
    }
    const bool conPunto = k < s.size();
    // Refuses "", "-" and ".", which hold no digit, but accepts ".5" and "5.".
    if (k == inizio && (!conPunto || k + 1 == s.size()))
        return std::nullopt;
    v *= Valuta::Scala;
    // The first four decimals exactly; the rest decide the rounding.
    int cifre = 0;
    int primo = -1;
    bool oltre = false;
    // The first ++k steps over the point; without a point, conPunto keeps the loop from running.
    for (++k; conPunto && k < s.size(); ++k, ++cifre) {
        const char16_t ch = codice(s.at(k));
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        if (cifre < 4) {
            static constexpr int peso[] = {1000, 100, 10, 1};
            v += static_cast<__int128>(ch - u'0') * peso[cifre];
        } else if (cifre == 4) {
            primo = ch - u'0';
        } else if (ch != u'0') {
            oltre = true;
        }
    }
    // Rounds the magnitude, before the sign is applied: "0.00005" stays 0, "0.00015" becomes 2
    // ten-thousandths, and "0.000051" becomes 1 because a digit beyond the fifth breaks the tie.
    if (primo > 5 || (primo == 5 && (oltre || (v % 2) != 0)))
        v += 1;
    // Negating before the range check lets the lowest count, -2^63, through, though its magnitude
    // alone would not fit.
    if (negativo)
        v = -v;
    return Valuta::daGrezzo(inScala(v));
}

}  // namespace

Valuta Valuta::daIntero(int64_t unita)
{
    return daGrezzo(inScala(static_cast<__int128>(unita) * Scala));
}

Valuta Valuta::daDouble(double d)
{
    // NaN would pass both range comparisons below, since they are false for it, and reach the
    // integer cast.
    if (!std::isfinite(d))
        fuoriScala("valore non finito");
    const double scalato = d * static_cast<double>(Scala);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (scalato >= 9223372036854775808.0 || scalato < -9223372036854775808.0)
        fuoriScala("valore");
    // nearbyint follows the current rounding mode, by default ties to even: 0.03125 scales to
    // 312.5 and gives 312.
    return daGrezzo(static_cast<int64_t>(std::nearbyint(scalato)));
}

std::optional<Valuta> Valuta::daTestoC(QStringView testo) { return daFormaC(testo); }

std::optional<Valuta> Valuta::daTestoC(QLatin1StringView testo) { return daFormaC(testo); }

std::optional<Valuta> Valuta::daTesto(const QString &testo)
{
    const auto c = NumeroTesto::normalizza(testo);
    if (!c)
        return std::nullopt;
    return daFormaC(*c);
}

Valuta Valuta::daVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return daDouble(v.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
        return daIntero(v.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // A larger value would turn negative in the cast to int64_t. daIntero then checks the
        // scaled amount as well.
        if (v.toULongLong() > static_cast<qulonglong>(std::numeric_limits<int64_t>::max()))
            fuoriScala("intero");
        return daIntero(static_cast<int64_t>(v.toULongLong()));
    case QMetaType::Bool:
        // True counts as minus one unit, not plus one.
        return daIntero(v.toBool() ? -1 : 0);
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return {};
        // A text with an exponent comes from an engine printing a double.
        if (s.contains(u'e') || s.contains(u'E')) {
            // If leggiC cannot read it, the text goes on to daTesto and, failing there too, to the
            // exception.
            if (const auto d = NumeroTesto::leggiC(s))
                return daDouble(*d);
        }
        if (const auto r = daTesto(s))
            return *r;
        throw std::invalid_argument("Importo non valido: " + s.toStdString());
    }
    default:
        if (v.canConvert<double>()) {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (ok)
                return daDouble(d);
        }
        throw std::invalid_argument("Importo non valido");
    }
}

QString Valuta::aTestoSql() const
{
    // Widened before negating, because the lowest 64-bit count has no positive counterpart in 64
    // bits.
    const __int128 a = m_v < 0 ? -static_cast<__int128>(m_v) : static_cast<__int128>(m_v);
    const auto intero = static_cast<unsigned long long>(a / Scala);
    const auto fraz = static_cast<unsigned long long>(a % Scala);
    // The sign is written apart because the whole part may be 0: -5000 gives "-0.5000". Padding to
    // four digits keeps a count of 5 as "0.0005" instead of "0.5".
    return QStringLiteral("%1%2.%3")
        .arg(m_v < 0 ? QStringLiteral("-") : QString())
        .arg(intero)
        .arg(fraz, 4, 10, QChar(u'0'));
}

QString Valuta::aTesto() const
{
    // aTestoSql supplies a point and four decimals, so the zeros removed first belong to the
    // decimals: "10.0000" shrinks to "10." and then to "10", not to "1".
    QString s = aTestoSql();
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    if (s == QStringLiteral("-0"))
        s = QStringLiteral("0");
    return s;
}

Valuta Valuta::operator-() const
{
    if (m_v == std::numeric_limits<int64_t>::min())
        fuoriScala("negazione");
    return daGrezzo(-m_v);
}

Valuta Valuta::operator+(Valuta o) const
{
    int64_t r = 0;
    if (__builtin_add_overflow(m_v, o.m_v, &r))
        fuoriScala("somma");
    return daGrezzo(r);
}

Valuta Valuta::operator-(Valuta o) const
{
    int64_t r = 0;
    if (__builtin_sub_overflow(m_v, o.m_v, &r))
        fuoriScala("differenza");
    return daGrezzo(r);
}

Valuta Valuta::per(Valuta o) const
{
    // Both counts carry the scale, so the product carries it twice and one division takes it out:
    // 1.5 by 2.25 is 15000 * 22500 = 337500000, which gives 33750, or 3.375.
    const __int128 q = static_cast<__int128>(m_v) * static_cast<__int128>(o.m_v);
    return daGrezzo(inScala(dividiPari(q, Scala)));
}

Valuta Valuta::per(int64_t n) const
{
    return daGrezzo(inScala(static_cast<__int128>(m_v) * n));
}

std::optional<double> Valuta::diviso(Valuta o) const
{
    if (o.m_v == 0)
        return std::nullopt;
    // The scale cancels out, so the raw counts can be divided directly.
    return static_cast<double>(m_v) / static_cast<double>(o.m_v);
}
