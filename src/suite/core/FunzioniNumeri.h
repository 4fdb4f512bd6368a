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
// * Whole numbers keep their width: `ValInt` gives 16 bits and `ValLong` 32 bits; a value that
//   does not fit throws std::out_of_range instead of wrapping. A fraction is rounded half away
//   from zero (2.5 -> 3, -2.5 -> -3).
#include "suite/core/StatoProgramma.h"
#include "suite/core/Motore.h"
#include "suite/core/Valuta.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <exception>
#include <optional>

namespace Funzioni {

// The kind of a value for `Vuoto`, `ValSql`, `ValDb` and `VerIntervallo`. (Not the kinds of
// fields, TipoCampo, which number the same kinds differently.)
enum class TipoDato {
    Intero = 2,   // 16-bit integer
    Lungo = 3,    // 32-bit integer
    Singolo = 4,  // single precision
    Doppio = 5,   // double precision
    Importo = 6,  // money (Valuta)
    Data = 7,     // date, or date and time
    Testo = 8,    // text
    Logico = 11,  // Boolean
};
// Intero to Data: the numeric kinds and the date.
constexpr bool TipoNumerico(TipoDato tipo) { return tipo >= TipoDato::Intero && tipo <= TipoDato::Data; }

// True when the value is blank: Empty, Null, or a text of only blanks. With Data a
// value that is not a valid date (an invalid QDate, a text that is no date) is blank as well.
// 0 is not blank unless `zeroVuoto` (then a number equal to 0, or a text reading as 0, is).
bool Vuoto(const QVariant &valore, TipoDato tipo = TipoDato::Testo, bool zeroVuoto = false);

// The value as a literal of the SQL of the connected engine (`stato().motore`), to stand
// after "=", "<=", ">=" or in a VALUES list:
//  - Testo: made fit for SQL by TestoPerDb (NUL characters dropped, a lone half of a surrogate
//    pair replaced by U+FFFD, as bound values are), then between single quotes, each quote
//    doubled; backslashes and every other character are literal on both engines (PostgreSQL
//    runs with standard_conforming_strings on, so a plain '...' string is used there too).
//    Empty and Null give ''. A number becomes its text (decimal comma), a date "dd/mm/yyyy".
//  - Intero, Lungo whole numbers (a fraction is rounded; out of range throws
//    std::out_of_range), Singolo, Doppio numbers with a decimal point whatever the locale,
//    Importo money with up to four decimals.
//  - Data: 'yyyy-mm-dd', or 'yyyy-mm-dd hh:mm:ss' for a date with a time of day; accepts
//    QDate, QDateTime and the texts ValData reads.
//  - Logico: TRUE or FALSE.
//  - A blank number, date or Boolean gives NULL, never 0: a blank percentage or declaration
//    number must not be stored as 0.
// A value outside the kinds above throws std::invalid_argument.
QString ValSql(const QVariant &valore, TipoDato tipo);
QString ValSql(const QVariant &valore, TipoDato tipo, Motore motore);

// The text with "\", "%" and "_" escaped by a backslash, for a pattern written as
// `col LIKE <ValSql(EscapeLike(t) + "%", TipoDato::Testo)> ESCAPE '\'`: what the user typed is matched
// literally, "*" and "[" included.
QString EscapeLike(const QString &testo);

// Tolerant conversions (see the top of this file).
int16_t ValInt(const QVariant &valore);
int32_t ValLong(const QVariant &valore);
double ValDbl(const QVariant &valore);
float ValSing(const QVariant &valore);  // beyond the float range: std::out_of_range
// Money: a text is read once, by Valuta::daTesto, exactly (more than four decimals round to
// even); a text that is no amount gives 0, out of range throws ErroreValuta.
Valuta ValCur(const QVariant &valore);
// A date: QDate, the date of a QDateTime, or a text "dd/mm/yyyy" ("d/m/yy", "-" or "." also
// separate; a time after the date is ignored) or ISO "yyyy-mm-dd[ hh:mm:ss]" as SQLite returns
// dates. A two-digit year is the year with those digits from 80 years before to 19 years after
// the working date's year (`stato().gtDataLavoro`), as typed dates are completed. Anything
// else, a number included, is an invalid QDate.
QDate ValData(const QVariant &valore, bool opz = true);

// The one reader of date texts, behind ValData, ValDb, ValSql and the record writer: the texts
// ValData accepts, with the time of day kept (milliseconds of an ISO text included) and
// `conOra` telling whether the text carried one. Nothing when the text is no date.
struct DataOraLetta {
    QDateTime dataOra;
    bool conOra = false;
};
std::optional<DataOraLetta> LeggiDataOra(const QString &testo);

// A typed text converted for storing in a column of the given kind: blank gives Null of
// that type (texts included, so one form of "nothing" is stored); numbers and dates as the
// conversions above read them; money as its exact text with a point and four decimals.
QVariant ValDb(const QVariant &valore, TipoDato tipo);

// Rounds to a multiple k x u of the unit u = passo x 10^esponente:
//  "A" nearest, ties away from zero (2.675 at two decimals is 2.68, -2.5 is -3);
//  "S" up, toward +infinity; "I" down, toward -infinity; "T" toward zero.
// The mode is read without regard to case by its first letter, so the rounding tables may
// hold the letters or words beginning with them; "Nessuno" (no rounding) gives the value back
// unrounded; any other mode, an empty one included, is "A".
// Binary noise goes first: value / u is rounded at 9 decimals before the mode applies, so
// 1.1 x 20 / 100 rounds up to 0.22, not 0.23. A step of 0 or less means no step: the value is
// rounded to 10^esponente. The result is the double nearest to k x u: a value too large to
// carry any digit at the unit (1e300 at ten decimals) is given back as it is.
// A value that is no number (NaN, an infinity), or a result beyond the range of doubles (a
// step that rounds the largest values further up), throws std::out_of_range: the caller
// reports it; no infinity ever comes back.
double Arrotonda(double valore, const QString &modo, double passo = 1, int esponente = 0);
// Arrotonda(valore, "A", 1, -decimali), the same double, without reading a mode and a step:
// the footer of a long document rounds thousands of amounts so.
double ArrotondaDecimali(double valore, int decimali);
// The same on a variant value: Empty, Null or not a number rounds as 0.
double Arrotonda(const QVariant &valore, const QString &modo, double passo = 1, int esponente = 0);
// An amount rounded to `decimali` decimals, ties away from zero: exactly
// Valuta::daDouble(Arrotonda(importo.aDouble(), "A", 1, -decimali)), without the trip through
// floating point when the amount has no more decimals than that already (as read amounts of
// the currency mostly have).
Valuta ArrotondaImporto(Valuta importo, int decimali);
// The digits before the point of a positive value, floor(log10(valore)) + 1, always the same
// number that formula gives (the rounding of noise before every rounding counts on it). Between
// powers of ten it compares with them (exact doubles up to 10^22) instead of taking the
// logarithm, which costs more than the rest of a rounding; within a few units in 10^12 of a
// power, where the logarithm's own rounding may decide, and outside 1 .. 10^22 it takes it.
int CifreIntere(double valore);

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
// is given back unchanged, so the user still sees what was typed. A number that is no finite
// value (NaN, an infinity) is not shown: the empty text, never "inf".
QString Formatta(const QVariant &valore, const QString &maschera);

// The edit form of a text shown with `Formatta`: for the kind "Conto" (any case) the plain
// account code without dashes ("01-02-00003" -> "010200003", split as above); any other kind
// gives the text back unchanged.
QString TogliFormato(const QString &testo, const QString &tipo);

// Splits an account code ("01-02-00003" or "010200003") into group, ledger and account, as above.
void DividiConto(const QString &codice, QString &gruppo, QString &mastro, QString &conto);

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

// The mask an amount of money is shown with: `maschera` with its first two decimal places always
// shown ("#,##0.^^" and "##,###.^^" become "#,##0.00" and "##,###.00", 0 showing "0,00"; a
// price's "#,##0.^^^^" becomes "#,##0.00^^"); a mask without decimals (lire) stays as it is. No
// mask: two decimals always, up to the four an amount holds.
QString MascheraDenaro(const QString &maschera);

// The largest and the smallest of the values (`Massimo({0, r})`). Empty and Null elements are
// skipped, never fail; a list of nothing but Nulls gives Null (Empty when it held no Null).
// Dates compare as dates, everything else as numbers (ValDbl); the element itself is returned.
QVariant Massimo(const QVariantList &valori);
QVariant Minimo(const QVariantList &valori);

// The number to show for an error: the number itself, 0 included. A status written as
// -(100 + n) stays negative, so "below 0" still means "failed" and -(status + 100) is the
// error n; the engine numbers 3022, 3146, 3197 and 3260 come out as they are tested.
int NumErrore(int numero);
// The number of a caught error: a numbered error of the program (database, menu, calculation)
// its own number; out of memory 7; overflow (money out of range, a 16/32-bit narrowing) 6; a
// value of the wrong kind 13; anything else 5.
int NumErrore(const std::exception &errore);
// The text of a caught error: a numbered error's own text, otherwise what() as UTF-8.
QString DescrizioneErrore(const std::exception &errore);

}  // namespace Funzioni
