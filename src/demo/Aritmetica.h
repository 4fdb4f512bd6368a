#pragma once
// What the demo data works out rather than states: the check digits of its codes and its exact
// amounts. Amounts with two decimals are counted in cents, quantities in hundredths, percentages
// in hundredths of a point; every rounding is to the nearest, ties away from zero.
#include "suite/core/Valuta.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace DittaDemo::interno {

constexpr int64_t CambioLireX100 = 193627;  // 1936,27 lire per euro

// An Italian VAT number (or the tax code of a body) from its first ten digits.
QString partitaIva(const QString &dieci);
// A person's tax code from its first fifteen characters.
QString codiceFiscale(const QString &quindici);
// A German VAT number (without its "DE") from its first eight digits: ISO 7064 MOD 11,10.
QString ustIdNr(const QString &otto);
QString ean13(const QString &dodici);

int64_t arrotonda(__int128 num, __int128 den);
Valuta daCent(int64_t cent);
// An amount written in the data ("12.50"); an invalid one is a fault of the data (std::logic_error).
Valuta val(const char *testo);
// "5+10" -> {500, 1000}: the steps of a cascade discount.
std::vector<int64_t> passiSconto(const QString &sconto);
// Quantity (hundredths) x unit price, less the cascade discount, rounded to the cent.
int64_t importoRiga(int64_t qta, Valuta prezzo, const QString &sconto);
int64_t imposta(int64_t imponibile, int64_t aliquota);
// Taxable part of a VAT-inclusive amount, with the second pass that keeps taxable + VAT within the
// gross amount.
int64_t scorporo(int64_t lordo, int64_t aliquota);
int64_t inLire(int64_t centEuro);

}  // namespace DittaDemo::interno
