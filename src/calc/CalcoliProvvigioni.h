#pragma once
// Reduction of an agent's commission on a discounted line.
#include "calc/CalcoliImpostazioni.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace Calcoli {

// Reserved values of the reduction percentages that come with a discount.
constexpr double RidProvvAssente = -1;     // no reduction available
constexpr double RidProvvNonCercata = -2;  // not looked up yet

// The commission percentage to use on a line, lowered when the line is discounted.
//
// `decimali` (omitted: the parameter "RidPercAgenti" of "Tutti", default -1) are the decimals of
// the reduced commission; below 0 the reduction is off. The reduction comes with the discount the
// discount search applied: the quantity discount's (`ridQta`) when the quantity-discount mode is
// "2" or "3", the table discount's (`ridTab`) when the mode is "T" or "N" or the quantity one is
// absent, both folded as a cascade otherwise; a reserved value on either side counts as absent.
// A reduction of -1 leaves the commission as it is; one above 0 is applied; otherwise the table
// ScontiProvv decides by the line's combined discount (the row with the highest APartireDa not
// above it). The result is never below 0. A blank commission comes back blank, as does the
// commission whenever nothing applies. An error is shown and leaves the commission unchanged.
QVariant CalcRidProvv(const Comune::DbDitta &ditta, const QString &sconto, const QVariant &provvigione,
                      std::optional<int> decimali, double ridTab, double ridQta, const QString &modoQta);

}  // namespace Calcoli
