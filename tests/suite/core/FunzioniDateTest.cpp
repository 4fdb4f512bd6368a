/*
 * Table-driven checks of the functions that read typed dates and times, build dates from numbers,
 * find the end of a month and compare the two ends of an interval. VerData and VerOra take the
 * text by reference: a good value is rewritten in its full form, a refused one stays as typed, so
 * the tables hold both the outcome and the text afterwards. Partial dates and two-digit years are
 * completed from the working date in stato().gtDataLavoro, which the table test for dates sets
 * before each call, inside a saved context. VerIntervallo works on the two ends of a range and
 * reads them by the type it is given.
 */
#include "suite/core/FunzioniDate.h"

#include <gtest/gtest.h>
#include "support/StatoProva.h"

namespace funzionidatetest {
namespace {

using namespace Funzioni;

namespace {

// A test that changes the program's state changes a state of its own.
using ContestoSalvato = prova::StatoProprio;

// VerData answers with one int that is either a serial number or one of three codes. This enum
// folds it into four outcomes, so that a table row can say "valid" without stating a serial.
enum class Esito { Valida, NonValida, Illegibile, Vuota };

// Whatever is not one of the three codes counts as Valida, even an unexpected number. The exact
// serials are therefore checked in a test of their own, further down.
Esito esitoDi(int stato)
{
    if (stato == DataNonValida)
        return Esito::NonValida;
    if (stato == DataIllegibile)
        return Esito::Illegibile;
    if (stato == DataVuota)
        return Esito::Vuota;
    return Esito::Valida;
}

TEST(VerData, CompletaERiscriveLeDateDigitate)
{
    // Each row carries its own working date, because the same typed text can be good in one month
    // and refused in another: "29" is a date in February 2024 and not in February 2026.
    struct Caso {
        QDate lavoro;
        const char *digitato;
        Esito esito;
        const char *testo;  // the text afterwards
    };
    const QDate giugno26(2026, 6, 15);
    // The number of digits decides how a text without separators is cut: 1 or 2 are the day, 4 are
    // day and month, 6 add a two-digit year, 8 a full one. 3 or 5 digits fit none of these and are
    // unreadable. With 2026 as working year, two-digit years fall in 1946-2045, so 45 gives 2045
    // and 46 gives 1946; with 2080 the span is 2000-2099.
    const Caso casi[] = {
        // partial forms, completed from the working date
        {giugno26, "12", Esito::Valida, "12/06/2026"},
        {giugno26, "1", Esito::Valida, "01/06/2026"},
        {giugno26, "31", Esito::NonValida, "31"},  // June has 30 days
        {giugno26, "1203", Esito::Valida, "12/03/2026"},
        {giugno26, "12/3", Esito::Valida, "12/03/2026"},
        {giugno26, "12-03", Esito::Valida, "12/03/2026"},
        {giugno26, " 12.3 ", Esito::Valida, "12/03/2026"},
        {giugno26, "120326", Esito::Valida, "12/03/2026"},
        {giugno26, "12/03/26", Esito::Valida, "12/03/2026"},
        {giugno26, "1/1/5", Esito::Valida, "01/01/2005"},
        {giugno26, "12032026", Esito::Valida, "12/03/2026"},
        {giugno26, "12/03/2026", Esito::Valida, "12/03/2026"},
        // two-digit years: from 80 years before to 19 after the working year
        {giugno26, "01/01/45", Esito::Valida, "01/01/2045"},
        {giugno26, "01/01/46", Esito::Valida, "01/01/1946"},
        {QDate(2080, 6, 15), "01/01/99", Esito::Valida, "01/01/2099"},
        {QDate(2080, 6, 15), "01/01/00", Esito::Valida, "01/01/2000"},
        // leap years
        {giugno26, "29/02/2024", Esito::Valida, "29/02/2024"},
        {giugno26, "29/02/2000", Esito::Valida, "29/02/2000"},
        {giugno26, "29/02/00", Esito::Valida, "29/02/2000"},
        {giugno26, "29/02/2026", Esito::NonValida, "29/02/2026"},
        {giugno26, "29/02/1900", Esito::NonValida, "29/02/1900"},
        {QDate(2024, 2, 10), "29", Esito::Valida, "29/02/2024"},
        {QDate(2026, 2, 10), "29", Esito::NonValida, "29"},
        // no such date
        {giugno26, "31/04/2026", Esito::NonValida, "31/04/2026"},
        {giugno26, "00/03/2026", Esito::NonValida, "00/03/2026"},
        {giugno26, "12/13/2026", Esito::NonValida, "12/13/2026"},
        {giugno26, "31/12/1899", Esito::NonValida, "31/12/1899"},
        // not a date
        {giugno26, "abc", Esito::Illegibile, "abc"},
        {giugno26, "123", Esito::Illegibile, "123"},
        {giugno26, "12345", Esito::Illegibile, "12345"},
        {giugno26, "12/03/026", Esito::Illegibile, "12/03/026"},
        {giugno26, "12//2026", Esito::Illegibile, "12//2026"},
        {giugno26, "12/03/", Esito::Illegibile, "12/03/"},
        {giugno26, "1/2/3/4", Esito::Illegibile, "1/2/3/4"},
        {giugno26, "12/03/2026 10:30", Esito::Illegibile, "12/03/2026 10:30"},
        {giugno26, "123/03/2026", Esito::Illegibile, "123/03/2026"},
        // blank
        {giugno26, "", Esito::Vuota, ""},
        {giugno26, "   ", Esito::Vuota, ""},
    };
    // Has to outlive the loop, since each pass overwrites the working date.
    ContestoSalvato salvato;
    for (const Caso &c : casi) {
        // The working moment has a time of day as well, while the expected texts hold the date
        // alone: the half past six must not leak into the completion.
        stato().gtDataLavoro = QDateTime(c.lavoro, QTime(18, 30));
        QString testo = QString::fromUtf8(c.digitato);
        QString msg;
        // From here to the end of the pass the local int hides the function stato(), so the
        // working date has to be set above this line.
        const int stato = VerData(testo, &msg);
        EXPECT_EQ(esitoDi(stato), c.esito) << c.digitato << " -> " << stato;
        EXPECT_EQ(testo, QString::fromUtf8(c.testo)) << c.digitato;
        // A blank field is an outcome of its own but no error, so it leaves the message empty.
        // Impossible dates and unreadable texts share one message. A null and an empty QString
        // compare equal, so either passes as "no message".
        const bool errata = c.esito == Esito::NonValida || c.esito == Esito::Illegibile;
        EXPECT_EQ(msg, errata ? QStringLiteral("Data non valida") : QString()) << c.digitato;
    }
}

TEST(VerData, UnaDataValidaDaIlSuoNumeroDiSerie)
{
    ContestoSalvato salvato;
    // Serials count days from 30/12/1899, so 01/01/1900 is 2. The century to 01/01/2000 has 36500
    // days plus 24 leap days, which puts 31/12/1999 at 2 + 36523 = 36525.
    QString t = QStringLiteral("01/01/1900");
    EXPECT_EQ(VerData(t), 2);  // the least accepted date, well clear of -2
    t = QStringLiteral("31/12/1999");
    EXPECT_EQ(VerData(t), 36525);
    EXPECT_EQ(SerialeData(QDate(1899, 12, 30)), 0);
    // An invalid date gives 0, the same number as the base day above, so a caller can't tell the
    // two apart by the serial.
    EXPECT_EQ(SerialeData(QDate()), 0);
    // Day first: 05/11 is the fifth of November.
    t = QStringLiteral("05/11/2026");
    // The expected serial is built from year, month and day, so a reading with the month first, 11
    // May, would fail here.
    EXPECT_EQ(VerData(t), SerialeData(QDate(2026, 11, 5)));
}

TEST(VerOra, LeggeLeOreDigitate)
{
    // obbligatoria matters for the empty text: with 0 it is accepted as written, with 1 it is
    // reported as Vuota.
    struct Caso {
        const char *formato;
        int obbligatoria;
        const char *digitato;
        int stato;
        const char *testo;  // the text afterwards
    };
    // Digits without separators are cut from the right into pairs: "930" is 9 and 30, "93015" is
    // 9, 30 and 15. One or two digits alone are the hour. The format shapes the result and not the
    // reading, so "9:30:15" is accepted with "hh:mm" and loses its seconds. Blanks between digits
    // separate them as well. Unlike VerData, a text of spaces comes back with its spaces.
    const Caso casi[] = {
        {"hh:mm:ss", 0, "9", EsitoOra::Valida, "09:00:00"},
        {"hh:mm:ss", 0, "0", EsitoOra::Valida, "00:00:00"},
        {"hh:mm:ss", 0, "930", EsitoOra::Valida, "09:30:00"},
        {"hh:mm:ss", 0, "0930", EsitoOra::Valida, "09:30:00"},
        {"hh:mm:ss", 0, "9:30", EsitoOra::Valida, "09:30:00"},
        {"hh:mm:ss", 0, "9.30", EsitoOra::Valida, "09:30:00"},
        {"hh:mm:ss", 0, " 9 5 ", EsitoOra::Valida, "09:05:00"},
        {"hh:mm:ss", 0, "93015", EsitoOra::Valida, "09:30:15"},
        {"hh:mm:ss", 0, "9:30:15", EsitoOra::Valida, "09:30:15"},
        {"hh:mm:ss", 0, "23:59:59", EsitoOra::Valida, "23:59:59"},
        {"hh:mm", 0, "9:30:15", EsitoOra::Valida, "09:30"},
        {"hh:mm", 0, "1745", EsitoOra::Valida, "17:45"},
        {"hh.mm", 0, "17:45", EsitoOra::Valida, "17.45"},
        {"hh:mm:ss", 0, "24:00", EsitoOra::NonValida, "24:00"},
        {"hh:mm:ss", 0, "9:60", EsitoOra::NonValida, "9:60"},
        {"hh:mm:ss", 0, "9:30:60", EsitoOra::NonValida, "9:30:60"},
        {"hh:mm:ss", 0, "abc", EsitoOra::NonValida, "abc"},
        {"hh:mm:ss", 0, "9h30", EsitoOra::NonValida, "9h30"},
        {"hh:mm:ss", 0, "1234567", EsitoOra::NonValida, "1234567"},
        {"hh:mm:ss", 0, "1:2:3:4", EsitoOra::NonValida, "1:2:3:4"},
        {"hh:mm:ss", 0, "9::30", EsitoOra::NonValida, "9::30"},
        {"hh:mm:ss", 0, "123:00", EsitoOra::NonValida, "123:00"},
        {"hh:mm:ss", 0, "", EsitoOra::ComeScritta, ""},
        {"hh:mm:ss", 0, "  ", EsitoOra::ComeScritta, "  "},
        {"hh:mm:ss", 1, "", EsitoOra::Vuota, ""},
    };
    for (const Caso &c : casi) {
        QString testo = QString::fromUtf8(c.digitato);
        const EsitoOra e = VerOra(testo, QString::fromUtf8(c.formato), c.obbligatoria);
        EXPECT_EQ(e.stato, c.stato) << c.digitato;
        EXPECT_EQ(testo, QString::fromUtf8(c.testo)) << c.digitato;
        // The text in the result is compared for valid times alone; for the other outcomes the
        // table fixes just the state and the caller's own text.
        if (e.valida()) {
            EXPECT_EQ(e.testo, testo) << c.digitato;
        }
    }
    // The format cuts the returned time too, not just the text: with "hh:mm" the 15 seconds are
    // gone from ora.
    QString t = QStringLiteral("9:30:15");
    EXPECT_EQ(VerOra(t, QStringLiteral("hh:mm")).ora, QTime(9, 30));
    // Typed again because the call above has rewritten t without the seconds; the default format
    // then keeps them.
    t = QStringLiteral("9:30:15");
    EXPECT_EQ(VerOra(t).ora, QTime(9, 30, 15));
}

TEST(CreaData, IGiorniEIMesiFuoriMisuraScorrono)
{
    struct Caso {
        int g, m, a;
        QDate attesa;
    };
    // Months out of range move the year first, then the days run on from the first of that month.
    // Month 25 of 2024 is January 2026, month 0 is the December before, month -11 of 2026 is
    // January 2025. Day 0 is the last day of the previous month, and day 400 from January 2026 is
    // 399 days after the 1st, 4 February 2027.
    const Caso casi[] = {
        {10, 3, 2026, {2026, 3, 10}},
        {31, 4, 2026, {2026, 5, 1}},
        {29, 2, 2026, {2026, 3, 1}},
        {29, 2, 2024, {2024, 2, 29}},
        {0, 3, 2026, {2026, 2, 28}},
        {0, 3, 2024, {2024, 2, 29}},
        {-1, 1, 2026, {2025, 12, 30}},
        {32, 12, 2025, {2026, 1, 1}},
        {1, 13, 2025, {2026, 1, 1}},
        {1, 0, 2026, {2025, 12, 1}},
        {15, 25, 2024, {2026, 1, 15}},
        {15, -11, 2026, {2025, 1, 15}},
        {15, -12, 2026, {2024, 12, 15}},
        {400, 1, 2026, {2027, 2, 4}},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(CreaData(c.g, c.m, c.a), c.attesa) << c.g << "/" << c.m << "/" << c.a;
}

TEST(FineMese, UltimoGiornoDelMese)
{
    // The day of the argument has no effect on the answer: the middle, the first and the last day
    // of a month are all tried, with a leap February first.
    EXPECT_EQ(FineMese(QDate(2024, 2, 15)), QDate(2024, 2, 29));
    EXPECT_EQ(FineMese(QDate(2026, 2, 1)), QDate(2026, 2, 28));
    EXPECT_EQ(FineMese(QDate(2026, 4, 30)), QDate(2026, 4, 30));
    EXPECT_EQ(FineMese(QDate(2026, 12, 31)), QDate(2026, 12, 31));
    // An invalid date passes through as an invalid date instead of becoming the end of some month.
    EXPECT_FALSE(FineMese(QDate()).isValid());
}

TEST(VerIntervallo, ConfrontaSecondoIlTipo)
{
    // atteso is 1 when the first end lies after the second, and 0 when the interval is in order or
    // can't be judged.
    struct Caso {
        QVariant da, a;
        TipoDato tipo;
        int atteso;
    };
    // An end that can't be read as the given type counts as open, just like a missing one, so
    // "abc" and 31/02/2026 give 0. Equal ends are in order. The type changes the verdict on the
    // same pair: 10 and 5 are reversed as numbers, but in order as texts.
    const Caso casi[] = {
        {"5", "10", TipoDato::Lungo, 0},
        {"10", "5", TipoDato::Lungo, 1},            // as numbers, not as texts
        {"10", "5", TipoDato::Testo, 0},            // as texts "10" comes before "5"
        {"b", "A", TipoDato::Testo, 1},
        {"a", "A", TipoDato::Testo, 0},             // equal without regard to case
        {"B", "a", TipoDato::Testo, 1},
        {"1.234,5", "999", TipoDato::Doppio, 1},
        {"1936,27", "1936,3", TipoDato::Doppio, 0},
        {"7", "7", TipoDato::Intero, 0},
        {"01/02/2026", "31/01/2026", TipoDato::Data, 1},
        {"31/01/2026", "01/02/2026", TipoDato::Data, 0},  // a text comparison would say 1
        {"12/03/2026", "12/03/2026", TipoDato::Data, 0},
        {QDate(2026, 5, 2), QDate(2026, 5, 1), TipoDato::Data, 1},
        {"", "5", TipoDato::Lungo, 0},              // an open end leaves the interval open
        {"5", QVariant(), TipoDato::Lungo, 0},
        {"abc", "5", TipoDato::Lungo, 0},
        {"31/02/2026", "01/01/2026", TipoDato::Data, 0},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(VerIntervallo(c.da, c.a, c.tipo), c.atteso)
            << c.da.toString().toStdString() << " > " << c.a.toString().toStdString() << " type " << static_cast<int>(c.tipo);
}

}  // namespace

}  // namespace
}  // namespace funzionidatetest
