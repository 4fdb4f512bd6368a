#include "demo/Aritmetica.h"

#include <stdexcept>

namespace DittaDemo::interno {

// ---------------------------------------------------------------------------------------------
// Check digits: Italian VAT numbers and tax codes, German VAT numbers, EAN-13 barcodes.
// ---------------------------------------------------------------------------------------------

// An Italian VAT number (or the tax code of a body) from its first ten digits.
QString partitaIva(const QString &dieci)
{
    int somma = 0;
    for (int i = 0; i < 10; ++i) {
        int c = dieci.at(i).digitValue();
        if (i % 2 == 1) {
            c *= 2;
            if (c > 9)
                c -= 9;
        }
        somma += c;
    }
    return dieci + QString::number((10 - somma % 10) % 10);
}

// A person's tax code from its first fifteen characters.
QString codiceFiscale(const QString &quindici)
{
    static const int dispari[36] = {1,  0,  5,  7,  9,  13, 15, 17, 19, 21, 1,  0,
                                    5,  7,  9,  13, 15, 17, 19, 21, 2,  4,  18, 20,
                                    11, 3,  6,  8,  12, 14, 16, 10, 22, 25, 24, 23};
    int somma = 0;
    for (int i = 0; i < 15; ++i) {
        const QChar c = quindici.at(i);
        const int pos = c.isDigit() ? c.digitValue() : 10 + (c.unicode() - u'A');
        const int valore = c.isDigit() ? c.digitValue() : c.unicode() - u'A';
        somma += (i % 2 == 0) ? dispari[pos] : valore;
    }
    return quindici + QChar(u'A' + somma % 26);
}

// A German VAT number (without its "DE") from its first eight digits: ISO 7064 MOD 11,10.
QString ustIdNr(const QString &otto)
{
    int prodotto = 10;
    for (int i = 0; i < 8; ++i) {
        int somma = (otto.at(i).digitValue() + prodotto) % 10;
        if (somma == 0)
            somma = 10;
        prodotto = (2 * somma) % 11;
    }
    const int controllo = 11 - prodotto;
    return otto + QString::number(controllo == 10 ? 0 : controllo);
}

QString ean13(const QString &dodici)
{
    int somma = 0;
    for (int i = 0; i < 12; ++i)
        somma += dodici.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    return dodici + QString::number((10 - somma % 10) % 10);
}

// ---------------------------------------------------------------------------------------------
// Exact amounts. Amounts with two decimals are counted in cents, quantities in hundredths,
// percentages in hundredths of a point; every rounding is to the nearest, ties away from zero.
// ---------------------------------------------------------------------------------------------

int64_t arrotonda(__int128 num, __int128 den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    if (num >= 0)
        return static_cast<int64_t>((2 * num + den) / (2 * den));
    return -static_cast<int64_t>((-2 * num + den) / (2 * den));
}

Valuta daCent(int64_t cent) { return Valuta::daGrezzo(cent * 100); }

Valuta val(const char *testo)
{
    const auto v = Valuta::daTesto(QString::fromLatin1(testo));
    if (!v)
        throw std::logic_error("importo della ditta dimostrativa non valido");
    return *v;
}

// "5+10" -> {500, 1000}: the steps of a cascade discount.
std::vector<int64_t> passiSconto(const QString &sconto)
{
    std::vector<int64_t> passi;
    for (const QString &p : sconto.split(u'+', Qt::SkipEmptyParts))
        passi.push_back(arrotonda(static_cast<__int128>(p.trimmed().toDouble() * 10000.0), 100));
    return passi;
}

// Quantity (hundredths) x unit price, less the cascade discount, rounded to the cent.
int64_t importoRiga(int64_t qta, Valuta prezzo, const QString &sconto)
{
    __int128 num = static_cast<__int128>(qta) * prezzo.grezzo();  // millionths
    __int128 den = 10000;                                         // -> cents
    for (int64_t passo : passiSconto(sconto)) {
        num *= 10000 - passo;
        den *= 10000;
    }
    return arrotonda(num, den);
}

int64_t imposta(int64_t imponibile, int64_t aliquota) { return arrotonda(static_cast<__int128>(imponibile) * aliquota, 10000); }

// Taxable part of a VAT-inclusive amount, with the second pass that keeps taxable + VAT within the
// gross amount.
int64_t scorporo(int64_t lordo, int64_t aliquota)
{
    if (aliquota == 0)
        return lordo;
    const __int128 num = static_cast<__int128>(lordo) * 10000;
    const __int128 den = 10000 + aliquota;
    int64_t imponibile = arrotonda(num, den);
    if (imponibile + imposta(imponibile, aliquota) > lordo)
        imponibile = static_cast<int64_t>(num / den);
    return imponibile;
}

int64_t inLire(int64_t centEuro) { return arrotonda(static_cast<__int128>(centEuro) * CambioLireX100, 10000); }
}  // namespace DittaDemo::interno
