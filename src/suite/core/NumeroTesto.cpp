/*
 * Reads numbers along two separate paths: normalizza rewrites a typed or stored form as a C-form
 * string, and leggiC parses C form into a double. normalizza takes the sign off, splits the rest
 * into whole part and decimals by the separators it finds, checks the digits and joins the pieces
 * again. Text that does not fit gives an empty optional rather than zero.
 */
#include "suite/core/NumeroTesto.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>

namespace NumeroTesto {

namespace {

// False for an empty text, so a part that may be blank is tested for that first. QChar::isDigit
// accepts the digits of other scripts too; the bound at 127 leaves only 0 to 9.
bool soloCifre(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    return true;
}

// Removes the thousands separator `sep`, checking that the groups after the first have three digits.
std::optional<QString> togliMigliaia(const QString &intero, QChar sep)
{
    const QStringList gruppi = intero.split(sep);
    if (gruppi.size() == 1)
        return soloCifre(intero) ? std::optional<QString>(intero) : std::nullopt;
    if (gruppi.first().isEmpty() || gruppi.first().size() > 3 || !soloCifre(gruppi.first()))
        return std::nullopt;
    QString out = gruppi.first();
    for (qsizetype i = 1; i < gruppi.size(); ++i) {
        if (gruppi[i].size() != 3 || !soloCifre(gruppi[i]))
            return std::nullopt;
        out += gruppi[i];
    }
    return out;
}

}  // namespace

std::optional<QString> normalizza(const QString &testo)
{
    QString s = testo.trimmed();
    QString segno;
    if (!s.isEmpty() && (s[0] == u'-' || s[0] == u'+')) {
        if (s[0] == u'-')
            segno = QStringLiteral("-");
        s = s.mid(1).trimmed();
    }
    if (s.isEmpty())
        return std::nullopt;

    const qsizetype punto = s.lastIndexOf(u'.');
    const qsizetype virgola = s.lastIndexOf(u',');
    QString intero, decimali;
    bool haDecimali = false;

    if (punto >= 0 && virgola >= 0) {
        // With "1.234,56" the comma stands further right, so togliMigliaia gets "1.234" and the
        // result is "1234.56".
        const QChar decSep = punto > virgola ? u'.' : u',';
        const QChar migSep = punto > virgola ? u',' : u'.';
        const qsizetype pos = std::max(punto, virgola);
        if (s.count(decSep) != 1)
            return std::nullopt;
        auto i = togliMigliaia(s.left(pos), migSep);
        if (!i)
            return std::nullopt;
        intero = *i;
        decimali = s.mid(pos + 1);
        haDecimali = true;
    } else if (virgola >= 0) {
        if (s.count(u',') != 1)
            return std::nullopt;
        intero = s.left(virgola);
        decimali = s.mid(virgola + 1);
        haDecimali = true;
    } else if (punto >= 0) {
        const qsizetype n = s.count(u'.');
        const QString prima = s.left(s.indexOf(u'.'));
        const QString dopo = s.mid(punto + 1);
        // "1.234" groups, while "0.125" and "1234.567" keep the point as decimal. "1.23.456"
        // counts as grouped too, and togliMigliaia then refuses its two-digit group.
        const bool migliaia = n > 1 || (dopo.size() == 3 && soloCifre(dopo) && !prima.isEmpty()
                                        && prima.size() <= 3 && prima[0] != u'0' && soloCifre(prima));
        if (migliaia) {
            auto i = togliMigliaia(s, u'.');
            if (!i)
                return std::nullopt;
            intero = *i;
        } else {
            intero = prima;
            decimali = dopo;
            haDecimali = true;
        }
    } else {
        intero = s;
    }

    // One side of the separator may be blank, not both: ",5" becomes "0.5" and "5," becomes "5",
    // but "," alone is refused.
    if (intero.isEmpty() && (!haDecimali || decimali.isEmpty()))
        return std::nullopt;
    if (!intero.isEmpty() && !soloCifre(intero))
        return std::nullopt;
    if (haDecimali && !decimali.isEmpty() && !soloCifre(decimali))
        return std::nullopt;
    if (intero.isEmpty())
        intero = QStringLiteral("0");
    QString out = segno + intero;
    if (haDecimali && !decimali.isEmpty())
        out += u'.' + decimali;
    return out;
}

std::optional<double> leggiC(const QString &testo)
{
    bool ok = false;
    // The C locale keeps the result independent of the machine's regional settings.
    const double d = QLocale::c().toDouble(testo.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return d;
}

}  // namespace NumeroTesto
