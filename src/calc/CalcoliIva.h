#pragma once
// VAT and withholding-tax amounts.
//
// VAT is rounded to the nearest unit of the last decimal, unless the parameter "ArrotIvaEuro" is
// "S" or the currency has fewer than two decimals: then it is rounded away from zero ("S" for a
// taxable amount of 0 or more, "I" below 0) and the taxable part of a VAT-inclusive amount is
// truncated. Amounts are computed and returned as doubles.
#include "suite/core/MenuClient.h"
#include "suite/core/Valuta.h"

#include <QString>

namespace Calcoli {

// VAT of a taxable amount: round(taxable x rate / 100).
double CalcImposta(double imponibile, double aliquota, int decimali);

// VAT-inclusive amount: the amount rounded with the caller's mode, plus its VAT (the sum not
// rounded again). A rate of 0 gives the amount unchanged and unrounded.
double CalcIvato(double importo, double aliquota, int decimali, const QString &modo = QStringLiteral("A"));

// Taxable part of a VAT-inclusive amount: round(gross x 100 / (100 + rate)). With nearest
// rounding, when that taxable plus its VAT exceeds the gross in size (compared at 8 decimals), the
// quotient is truncated instead, so a negative gross gives the mirror image of the positive one.
// A rate of 0 gives the gross unchanged and unrounded.
double ScorporaIva(double lordo, double aliquota, int decimali);

// Withholding tax on `base`, unrounded. A rate below 100 is a plain percentage of the whole base.
// A rate of 100 or more is packed as RRRR.SSSS: RRRR / 100 is the percentage and SSSS / 100 the
// share of the base subject to it (0 meaning 100 %); the subject base, rounded to `decimali`,
// replaces `base`, and the tax is taken on it. 2000.5 is 20 % on half the base; 100 is 1 % on all
// of it.
double CalcImpRitAcc(Valuta &base, double aliquota, int decimali);

// The percentage and the subject share of a packed withholding rate, both to 2 decimals.
void DividiPercRitAcc(double aliquota, double &percentuale, double &quota);

// True when the payment applies its payment discount in the detail lines: the code is one of
// the comma-separated items of the parameter "ScontoPagInDet" of the section, compared whole and
// without regard to case ("1" is not in "01,02"). A blank code or list gives false.
bool VerScontoPagInDet(MenuClient &menu, const QString &pagamento, const QString &sezione);

}  // namespace Calcoli
