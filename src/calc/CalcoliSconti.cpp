#include "calc/CalcoliSconti.h"

#include "suite/core/Funzioni.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace Calcoli {

namespace {

// The largest equivalent percentage: the range of amounts.
const double PercMassima = Valuta::daGrezzo(std::numeric_limits<int64_t>::max()).aDouble();

// A number as the cascade texts write it: plain digits, a decimal comma, no exponent.
QString testoNumero(double v)
{
    if (v == 0 || !std::isfinite(v))
        return QStringLiteral("0");
    QString t = QString::number(v, 'f', 10);
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    return t.replace(u'.', u',');
}

bool eNumero(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// What a cascade text says: its steps, each a percentage off (a negative one a surcharge).
struct LetturaSconto {
    std::vector<double> passi;
    qsizetype fine = 0;  // just past the last step's number: a sign after it adds no step
};

// The one reading of cascade texts, for the check, the computation and the join alike:
//   text   = blanks [ [sign blanks] number { blanks sign blanks number } [blanks sign] | sign ] blanks
//   number = digits [ "," {digit} ] | "," digits        ("12,5", "5," is 5, ",5" is 0.5)
// A blank is " " only; a sign is "+" (off) or "-" (surcharge), the first step's sign may be left
// out. Refused: two signs in a row ("10+-5", "10 + + 5"), two numbers with only blanks between
// ("1 0", "10 5"), a second comma in a number ("10,5,3"), any other character ("10.5", "10%").
std::optional<LetturaSconto> leggiSconto(const QString &testo)
{
    LetturaSconto l;
    const qsizetype n = testo.size();
    qsizetype i = 0;
    const auto cifra = [&](qsizetype k) { return k < n && testo.at(k) >= u'0' && testo.at(k) <= u'9'; };
    const auto spazi = [&] {
        while (i < n && testo.at(i) == u' ')
            ++i;
    };
    spazi();
    while (i < n) {
        double segno = 1;
        if (testo.at(i) == u'+' || testo.at(i) == u'-') {
            segno = testo.at(i) == u'-' ? -1 : 1;
            ++i;
            spazi();
            if (i == n)
                break;  // a closing sign
        } else if (!l.passi.empty()) {
            return std::nullopt;  // a second number without a sign before it
        }
        std::string cifre = "0";  // ",5" reads as "0.5"
        bool intere = false;
        while (cifra(i)) {
            cifre += static_cast<char>(testo.at(i++).unicode());
            intere = true;
        }
        bool decimali = false;
        if (i < n && testo.at(i) == u',') {
            ++i;
            cifre += '.';
            while (cifra(i)) {
                cifre += static_cast<char>(testo.at(i++).unicode());
                decimali = true;
            }
        }
        if (!intere && !decimali)
            return std::nullopt;
        double d = 0;
        const auto r = std::from_chars(cifre.data(), cifre.data() + cifre.size(), d);
        if (r.ec == std::errc::result_out_of_range)  // too many digits before the comma, or after it
            d = cifre.find_first_not_of("0.") < cifre.find('.') ? HUGE_VAL : 0.0;
        l.passi.push_back(segno * d);
        l.fine = i;
        spazi();
    }
    return l;
}

}  // namespace

bool VerSconto(const QString &sconto) { return leggiSconto(sconto).has_value(); }

double CalcPercSconto(const QString &sconto, bool *errore, double inizio, int decimali)
{
    if (errore)
        *errore = false;
    if (sconto.trimmed().isEmpty())
        return inizio;
    const auto fallito = [&] {
        if (errore)
            *errore = true;
        return inizio;
    };
    const std::optional<LetturaSconto> lettura = leggiSconto(sconto);
    if (!lettura)
        return fallito();
    double p = inizio;
    for (const double d : lettura->passi)
        p = 100 - (100 - p) * (100 - d) / 100;
    // Every caller stores the percentage or multiplies amounts by it: beyond the range of amounts
    // it is no percentage of this program.
    if (!std::isfinite(p) || std::fabs(p) > PercMassima)
        return fallito();
    if (decimali == SenzaArrotondamento)
        return p;
    try {
        return Funzioni::Arrotonda(p, QStringLiteral("A"), 1, -decimali);
    } catch (const std::out_of_range &) {
        return fallito();
    }
}

QString UnisciSconti(const QVariantList &voci)
{
    QString unito;
    for (const QVariant &voce : voci) {
        QString t = (eNumero(voce) ? testoNumero(voce.toDouble()) : voce.toString()).trimmed();
        // A sign closing a cascade adds no step: left out, so that the next item's sign follows
        // the last number.
        if (const auto l = leggiSconto(t))
            t = t.left(l->fine).trimmed();
        if (t.isEmpty() || t == u"0")
            continue;
        if (!unito.isEmpty() && !t.startsWith(u'-') && !t.startsWith(u'+'))
            unito += u'+';
        unito += t;
    }
    return unito;
}

double ApplicaSconto(double importo, double perc, int decimali, bool arrotonda)
{
    const double x = importo - importo * perc / 100;
    return Funzioni::ArrotondaDecimali(x, arrotonda ? decimali : 8);
}

double TogliSconto(double importo, double perc, int decimali, bool arrotonda)
{
    if (perc == 100)
        return arrotonda ? Funzioni::Arrotonda(importo, QStringLiteral("A"), 1, -decimali) : importo;
    return Funzioni::Arrotonda(importo / (100 - perc) * 100, QStringLiteral("A"), 1, arrotonda ? -decimali : -8);
}

double ScontaImporto(double importo, double perc, bool arrotonda, int decimali)
{
    return ApplicaSconto(importo, perc, decimali, arrotonda);
}

double TogliScontoImporto(double importo, double perc, bool arrotonda, int decimali)
{
    return TogliSconto(importo, perc, decimali, arrotonda);
}

double CalcTotRiga(double unitario, double quantita, double perc, bool arrotonda, int decimali)
{
    return ScontaImporto(unitario, perc, arrotonda, decimali) * quantita;
}

double CalcQtaDaTot(double unitario, double totale, double perc, bool arrotonda, int decimali)
{
    const double netto = ScontaImporto(unitario, perc, false, 0);
    if (netto == 0)
        return 0;
    const double q = totale / netto;
    return arrotonda ? Funzioni::Arrotonda(q, QStringLiteral("A"), 1, -decimali) : q;
}

double CalcUnitDaTot(double totale, double quantita, double perc, bool arrotonda, int decimali)
{
    if (quantita == 0)
        return 0;
    return TogliScontoImporto(totale / quantita, perc, arrotonda, decimali);
}

}  // namespace Calcoli
