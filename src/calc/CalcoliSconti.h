#pragma once
// Discount arithmetic: cascade discount texts ('10+5-3': 10 % off, a further 5 % off, then a 3 %
// surcharge) and discounted amounts.
//
// A cascade text is a list of steps, each a number of digits with an optional decimal comma
// ('12,5'; '5,' is 5 and ',5' is 0.5), joined by "+" (a further discount) or "-" (a surcharge).
// The first step may carry its sign or not; a sign closing the text adds no step ('10+' is 10,
// '+' alone is no step); blanks (" ") may stand around the signs and the text. Refused: two
// signs in a row ("+-", "-+", "--", "++", also across blanks), two numbers with only blanks
// between ('1 0'), a second comma in a number ('10,5,3'), any other character ('10.5', '10%').
// The check, the computation and the join read a text in this one way. Its equivalent
// percentage folds every step d into p = 100 - (100 - p) x (100 - d) / 100, in double
// precision, rounded only at the end.
//
// Amounts are computed and returned as doubles; every rounding goes through Funzioni::Arrotonda
// with mode "A". Without the rounding flag a result keeps 8 decimals.
#include <QString>
#include <QVariantList>

namespace Calcoli {

// Decimals value that leaves the equivalent percentage unrounded.
constexpr int SenzaArrotondamento = -999;

// True when the text is a valid cascade (the empty text included).
bool VerSconto(const QString &sconto);

// The equivalent percentage of the cascade, folded onto `inizio` and rounded to `decimali`
// (SenzaArrotondamento: not rounded). A blank text gives `inizio` unrounded; an invalid text,
// or a valid one whose percentage leaves the range of amounts (a step of hundreds of digits),
// sets *errore and gives `inizio` unrounded. Never throws. Every caller passes 0 and 6.
double CalcPercSconto(const QString &sconto, bool *errore = nullptr, double inizio = 0, int decimali = 6);

// The items (discount texts or numbers, numbers written with a decimal comma) joined into one
// cascade: each trimmed, a sign closing a valid item dropped, an empty item or "0" left out, a
// "+" put between items unless the item carries its own sign. '10', '', '0', '5', '-2' give
// '10+5-2'; '10-', '5' give '10+5'. When every item is a valid cascade so is the join, and it
// reads as their steps one after the other.
QString UnisciSconti(const QVariantList &voci);

// Amount after the discount: amount - amount x perc / 100, rounded to `decimali` with the flag,
// to 8 decimals without.
double ApplicaSconto(double importo, double perc, int decimali, bool arrotonda);
// Amount before the discount: amount / (100 - perc) x 100, rounded the same way. A percentage of
// exactly 100 gives the amount (rounded with the flag, as it is without).
double TogliSconto(double importo, double perc, int decimali, bool arrotonda);

// The same two with the flag before the decimals, as the line routines take them.
double ScontaImporto(double importo, double perc, bool arrotonda, int decimali);
double TogliScontoImporto(double importo, double perc, bool arrotonda, int decimali);

// Line value: the discounted unit price (ScontaImporto) times the quantity, the product not
// rounded.
double CalcTotRiga(double unitario, double quantita, double perc, bool arrotonda, int decimali);
// Quantity from a line value: value / the discounted unit price to 8 decimals (whatever the
// flag), rounded to `decimali` with the flag. A unit price that the discount brings to 0 gives 0.
double CalcQtaDaTot(double unitario, double totale, double perc, bool arrotonda, int decimali);
// Unit price before the discount from a line value: TogliScontoImporto(value / quantity, ...).
// A quantity of 0 gives 0.
double CalcUnitDaTot(double totale, double quantita, double perc, bool arrotonda, int decimali);

}  // namespace Calcoli
