#pragma once
// Conversions, SQL literals, rounding and number masks of the utility object `Funzioni`.
//
// What every caller may rely on, fixed once here:
//
// * Values are QVariants: an invalid QVariant is Empty, a null one is Null. Both are blank.
// * Conversions are tolerant: Empty, Null, a text of blanks or a text that is not a number
//   gives 0 (`ValData`: an invalid QDate). Number texts are read by NumeroTesto::normalizza,
//   so the Italian form the program shows ("1.234,56", "1936,27") and the plain form kept in
//   settings ("1.07") both read right, and every text `Formatta`/`CreaMaschera` write reads back.
//   Numeric QVariants (integers, doubles, Booleans) are taken as numbers, never through a text;
//   True is -1 and False 0, as the suite has always stored them.
// * The flag arguments the callers pass to the conversions ((True, True), (False, True), True)
//   are accepted and change nothing: every conversion is the tolerant one.
// * Whole numbers keep their width: `ValInt` gives 16 bits and `ValLong` 32 bits; a value that
//   does not fit throws std::out_of_range instead of wrapping. A fraction is rounded half away
//   from zero (2.5 -> 3, -2.5 -> -3).
#include "suite/core/FunzioniContesto.h"
#include "suite/core/Motore.h"
#include "suite/core/Valuta.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <exception>

namespace Funzioni {

// Type codes of `Vuoto`, `ValSql` and `ValDb`.
namespace TipoDato {
constexpr int Intero = 2;    // 16-bit integer
constexpr int Lungo = 3;     // 32-bit integer
constexpr int Singolo = 4;   // single precision
constexpr int Doppio = 5;    // double precision
constexpr int Importo = 6;   // money (Valuta)
constexpr int Data = 7;      // date, or date and time
constexpr int Testo = 8;     // text
constexpr int Logico = 11;   // Boolean
}  // namespace TipoDato

// True when the value is blank: Empty, Null, or a text of only blanks. With type 7 (date) a
// value that is not a valid date (an invalid QDate, a text that is no date) is blank as well.
// 0 is not blank unless `zeroVuoto` (then a number equal to 0, or a text reading as 0, is).
// `modo` (callers pass 1) changes nothing.
bool Vuoto(const QVariant &valore, int tipo = TipoDato::Testo, int modo = 1, bool zeroVuoto = false);

// The value as a literal of the SQL of the connected engine (`contesto().motore`), to stand
// after "=", "<=", ">=" or in a VALUES list:
//  - 8 text: made fit for SQL by TestoPerDb (NUL characters dropped, a lone half of a surrogate
//    pair replaced by U+FFFD, as bound values are), then between single quotes, each quote
//    doubled; backslashes and every other character are literal on both engines (PostgreSQL
//    runs with standard_conforming_strings on, so a plain '...' string is used there too).
//    Empty and Null give ''. A number becomes its text (decimal comma), a date "dd/mm/yyyy".
//  - 2, 3 whole numbers (a fraction is rounded; out of range throws std::out_of_range),
//    4, 5 numbers with a decimal point whatever the locale, 6 money with up to four decimals.
//  - 7 date: 'yyyy-mm-dd', or 'yyyy-mm-dd hh:mm:ss' for a date with a time of day; accepts
//    QDate, QDateTime and the texts ValData reads.
//  - 11 Boolean: TRUE or FALSE.
//  - A blank number, date or Boolean gives NULL, never 0: a blank percentage or declaration
//    number must not be stored as 0.
// Any other type code throws std::invalid_argument.
QString ValSql(const QVariant &valore, int tipo);
QString ValSql(const QVariant &valore, int tipo, Motore motore);

// The text with "\", "%" and "_" escaped by a backslash, for a pattern written as
// `col LIKE <ValSql(EscapeLike(t) + "%", 8)> ESCAPE '\'`: what the user typed is matched
// literally, "*" and "[" included.
QString EscapeLike(const QString &testo);

// Tolerant conversions (see the top of this file).
int16_t ValInt(const QVariant &valore, bool opz1 = true, bool opz2 = true);
int32_t ValLong(const QVariant &valore, bool opz = true);
double ValDbl(const QVariant &valore, bool opz = true);
float ValSing(const QVariant &valore, bool opz = true);  // beyond the float range: std::out_of_range
// Money: a text is read exactly (more than four decimals round to even); out of range throws
// ErroreValuta.
Valuta ValCur(const QVariant &valore, bool opz = true);
// A date: QDate, the date of a QDateTime, or a text "dd/mm/yyyy" ("d/m/yy", "-" or "." also
// separate; a time after the date is ignored) or ISO "yyyy-mm-dd[ hh:mm:ss]" as SQLite returns
// dates. A two-digit year is the year with those digits from 80 years before to 19 years after
// the working date's year (`contesto().dataLavoro`), as typed dates are completed. Anything
// else, a number included, is an invalid QDate.
QDate ValData(const QVariant &valore, bool opz = true);

// A typed text converted for storing in a column of the given type code: blank gives Null of
// that type (texts included, so one form of "nothing" is stored); numbers and dates as the
// conversions above read them; money as its exact text with a point and four decimals.
QVariant ValDb(const QVariant &valore, int tipo);

// Rounds to a multiple k x u of the unit u = passo x 10^esponente:
//  "A" nearest, ties away from zero (2.675 at two decimals is 2.68, -2.5 is -3);
//  "S" up, toward +infinity; "I" down, toward -infinity; "T" toward zero.
// The mode is read without regard to case by its first letter, so the rounding tables may
// hold the letters or words beginning with them; "Nessuno" (no rounding) gives the value back
// unrounded; any other mode, an empty one included, is "A".
// Binary noise goes first: value / u is rounded at 9 decimals before the mode applies, so
// 1.1 x 20 / 100 rounds up to 0.22, not 0.23. A step of 0 or less means no step: the value is
// rounded to 10^esponente. The result is the double nearest to k x u.
double Arrotonda(double valore, const QString &modo, double passo = 1, int esponente = 0);
// The same on a variant value: Empty, Null or not a number rounds as 0.
double Arrotonda(const QVariant &valore, const QString &modo, double passo = 1, int esponente = 0);

// numeratore / denominatore; a zero denominator gives 0.
double CalcImporto(Valuta numeratore, Valuta denominatore);

// Number masks. A mask is an integer part and, after ".", a decimal part:
//  - integer part: "#" or "^" an optional digit, "0" a digit always shown, "," anywhere groups
//    thousands with "." ("#,##0", "#,###", "#,##^", "#", "0", "####");
//  - decimal part: "0" a decimal always shown, "^" or "#" a decimal shown only as far as the
//    value needs it ("#,##0.00######" shows 2 to 8 decimals, "#,###.^^^" up to 3).
// The value is rounded ("A") to as many decimals as the decimal part holds. The text is
// Italian: "1.234,56", a leading "-" for a negative value. A value below one shows its "0"
// ("0,5"). With no "0" anywhere in the mask a value that rounds to 0 shows as the empty text
// ("#,###" and "#,###.^^" show nothing for 0; "#,##0" shows "0", "#,###.00" shows "0,00").
// Besides numbers:
//  - the kind "Conto" (any case): an account code shown as group "-" ledger "-" account, the
//    group being the first two characters of the plain code and the ledger the next two
//    ("010200003" -> "01-02-00003"); a code already in that form is shown the same way;
//  - date and time masks written with d, m, y, h, n, s ("dd/mm/yyyy", "hh:mm", "hh.mm.ss";
//    "mm" after "h" or before "s" is minutes) format a date, date-time or time.
// A blank value gives the empty text; a text that is not a number (or date, for a date mask)
// is given back unchanged, so the user still sees what was typed.
QString Formatta(const QVariant &valore, const QString &maschera);

// The edit form of a text shown with `Formatta`: for the kind "Conto" (any case) the plain
// account code without dashes ("01-02-00003" -> "010200003", split as above); any other kind
// gives the text back unchanged.
QString TogliFormato(const QString &testo, const QString &tipo);

// Builds a number mask, or formats a value with it.
//   CreaMaschera(valore, decimali, opzione, soloMaschera, schemaIntero, carDecimale)
// The mask is `schemaIntero` ("#,##0", "#,##^", "#,###") followed, when `decimali` > 0, by "."
// and `decimali` times `carDecimale` ("0" every decimal shown, "^" only as far as needed).
// `opzione` "0" fills the decimals with "0" whatever `carDecimale` says; "#" puts a "#" in front
// of the mask (the grid form of a mask; it formats the same); anything else changes nothing.
// With `soloMaschera` the mask text is the result and `valore` is not read; otherwise the result
// is Formatta(valore, mask), which `ValDbl` reads back to the rounded value. Decimals are taken
// between 0 and 15. The callers' further arguments (0 and an empty text) are always those and
// are left out.
QString CreaMaschera(const QVariant &valore, int decimali, const QString &opzione, bool soloMaschera,
                     const QString &schemaIntero, const QString &carDecimale);

// The largest and the smallest of the values (`Massimo({0, r})`). Empty and Null elements are
// skipped, never fail; a list of nothing but Nulls gives Null (Empty when it held no Null).
// Dates compare as dates, everything else as numbers (ValDbl); the element itself is returned.
QVariant Massimo(const QVariantList &valori);
QVariant Minimo(const QVariantList &valori);

// The number to show for an error: the number itself, 0 included. A status written as
// -(100 + n), as the window loader and the row copier report a failure, stays negative, so
// "below 0" still means "failed" and -(status + 100) is the error n; the engine numbers 3022,
// 3146, 3197 and 3260 come out as they are tested.
int NumErrore(int numero);
// The number of a caught error: ErroreDb its own number; out of memory 7; overflow (money out
// of range, a 16/32-bit narrowing) 6; a value of the wrong kind 13; anything else 5.
int NumErrore(const std::exception &errore);

}  // namespace Funzioni
