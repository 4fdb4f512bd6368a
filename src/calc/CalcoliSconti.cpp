#include "calc/CalcoliSconti.h"

#include "suite/core/Funzioni.h"

#include <cmath>
#include <exception>

namespace Calcoli {

namespace {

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

}  // namespace

bool VerSconto(const QString &sconto)
{
    const QString s = Funzioni::Sostituisci(sconto, QStringLiteral(" "), QString());
    for (const char *coppia : {"+-", "-+", "--", "++"})
        if (s.contains(QLatin1String(coppia)))
            return false;
    static const QString ammessi = QStringLiteral("1234567890+- ,");
    for (const QChar c : s)
        if (!ammessi.contains(c))
            return false;
    return true;
}

double CalcPercSconto(const QString &sconto, bool *errore, double inizio, int decimali)
{
    if (errore)
        *errore = false;
    if (sconto.trimmed().isEmpty())
        return inizio;
    if (!VerSconto(sconto)) {
        if (errore)
            *errore = true;
        return inizio;
    }
    try {
        double p = inizio;
        QString passo;
        const qsizetype n = sconto.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = sconto.at(i);
            const bool ultimo = i == n - 1;
            if (c == u'+' || c == u'-' || ultimo) {
                if (ultimo && c >= u'0' && c <= u'9')
                    passo += c;
                const double d = Funzioni::ValDbl(passo);
                p = 100 - (100 - p) * (100 - d) / 100;
                passo.clear();
            }
            // The sign opens the next step; what is added at the last position is never read.
            passo += c;
        }
        if (!std::isfinite(p))
            throw std::range_error("sconto fuori misura");
        if (decimali != SenzaArrotondamento)
            p = Funzioni::Arrotonda(p, QStringLiteral("A"), 1, -decimali);
        return p;
    } catch (const std::exception &) {
        if (errore)
            *errore = true;
        return inizio;
    }
}

QString UnisciSconti(const QVariantList &voci)
{
    QString unito;
    for (const QVariant &voce : voci) {
        const QString t = (eNumero(voce) ? testoNumero(voce.toDouble()) : voce.toString()).trimmed();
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
    return Funzioni::Arrotonda(x, QStringLiteral("A"), 1, arrotonda ? -decimali : -8);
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
