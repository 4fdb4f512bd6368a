#pragma once
// Dates and times as users type them, and the small calendar arithmetic of the program.
//
// Dates are typed and shown as dd/mm/yyyy. What a typed date may look like, and what it becomes
// (W is the working date, stato().gtDataLavoro; today when none is set):
//   "12"                      -> day 12 of W's month and year
//   "12/3", "12-03", "12.3"   -> 12 March of W's year
//   "1203"                    -> 12 March of W's year (four digits: ddmm)
//   "12/03/26", "120326"      -> 12/03/2026 (two-digit year, see below)
//   "12/03/2026", "12032026"  -> 12/03/2026
// Separators are "/", "-" or "."; day and month take one or two digits, the year one, two or four.
// A one- or two-digit year becomes the year with those last two digits that lies between 80
// years before and 19 years after W's year (with W in 2026: "45" is 2045, "46" is 1946).
// Accepted years run from 1900 to 9999.
#include "suite/core/FunzioniNumeri.h"
#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

namespace Funzioni {

// ---- statuses of VerData / VerDataTxt ----
// No such date: 31/04, 29/02 of a common year, month 13, a year before 1900; VerDataTxt also
// gives it for a date below the lowest accepted date.
inline constexpr int DataNonValida = -657434;
// Not a date at all: letters, three or five digits, a three-digit year, a time after the date.
inline constexpr int DataIllegibile = -2;
// Blank text: accepted (a date box may be left empty; required fields are checked elsewhere).
inline constexpr int DataVuota = 0;
// Any other status is the accepted date's serial number (days since 30/12/1899, so 01/01/1900
// is 2): always 2 or more, never one of the values above.

// Serial number of a date (days since 30/12/1899); 0 for an invalid date.
int SerialeData(const QDate &d);

// Reads a typed date. An accepted date is written back into `testo` as "dd/mm/yyyy" and its
// serial number returned; a blank text becomes "" and gives DataVuota; a wrong text is left as
// typed and gives DataNonValida or DataIllegibile, with "Data non valida" in *msg when given.
// Dates are always read day/month/year. Nothing is shown: a message box, when wanted, is the
// window's.
int VerData(QString &testo, QString *msg = nullptr);

// ---- times ----
// What VerOra makes of a typed time.
struct EsitoOra {
    static constexpr int Vuota = -3;        // blank where a time is required
    static constexpr int NonValida = -2;    // not a time ("25:00", "9:75", "abc")
    static constexpr int ComeScritta = -1;  // accepted as typed (a blank time that is not required)
    static constexpr int Valida = 0;        // a time: `ora`, and `testo` in the requested format

    int stato = NonValida;
    QTime ora;
    QString testo;

    bool valida() const { return stato == Valida; }
    // The error text a window shows: "Ora Obbligatoria", "Ora non valida", or "".
    QString messaggio() const;
};

// Reads a typed time: "9" (09:00), "930", "0930", "9:30", "9.30", "93015", "9:30:15"; the
// separators ":", ".", ",", blank and the context's time separator. Hours 0-23, minutes and
// seconds 0-59. `formato` is "hh:mm:ss" or "hh:mm" (or the same with another separator); with
// "hh:mm" typed seconds are dropped. A time is written back into `testo` in that format.
// `obbligatoria` not 0: a blank text gives Vuota; otherwise a blank is accepted as typed.
// The further arguments the callers pass (2, 0, 0) carry no meaning here.
EsitoOra VerOra(QString &testo, const QString &formato = QStringLiteral("hh:mm:ss"),
                int obbligatoria = 0);

// ---- calendar arithmetic ----
// The date of day `g` of month `m` of year `a`, where a day or month outside its range runs on
// into the neighbouring months and years: day 31 of April is 1 May, day 0 is the last day of
// the month before, month 13 is January of the next year, month 0 December of the year before.
// Invalid only when the result leaves the calendar.
QDate CreaData(int g, int m, int a);

// The last day of the month of `d` (invalid for an invalid date).
QDate FineMese(const QDate &d);

// Interval check of a from/to pair: 1 when `da` lies after `a`, else 0. `tipo` is the values'
// kind: the numbers Intero to Importo compared numerically (read tolerantly); Data compared as
// dates; Testo and Logico as text (compared without regard to case). A blank value, or one that is not a number or a date of its type, leaves the
// interval open: 0. Shows nothing.
int VerIntervallo(const QVariant &da, const QVariant &a, TipoDato tipo);

}  // namespace Funzioni
