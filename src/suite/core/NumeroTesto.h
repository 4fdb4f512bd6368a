#pragma once
// The one reading of numbers typed by users or kept as text by the program.
//
// Both the Italian form the program shows ("1.234,56", "1936,27") and the plain form kept in
// settings ("1.07", "1.2") must read right, and every text the program's own formatter writes
// must read back to the same value. The rules:
//  - outer blanks are ignored, a sign may lead (a blank after it is allowed);
//  - with both "." and "," present, the rightmost of the two is the decimal separator and the
//    other one only groups thousands;
//  - a single "," is the decimal separator; several "," are not a number;
//  - several "." group thousands ("1.234.567");
//  - a single "." followed by exactly three digits after a whole part of one to three digits
//    not starting with 0 groups thousands ("1.234" is 1234, as the formatter writes it);
//    any other single "." is the decimal separator ("1.07", "0.125", "12.5").
#include <QString>
#include <optional>

namespace NumeroTesto {

// The number in plain C form ("-1234.56", no grouping), or nothing when the text is not a number
// (an empty text is not a number either: callers decide what blank means).
std::optional<QString> normalizza(const QString &testo);

// Strict C form as engines and Qt print numbers: "-12.5", "3", "1.5e+20". No grouping.
std::optional<double> leggiC(const QString &testo);

}  // namespace NumeroTesto
