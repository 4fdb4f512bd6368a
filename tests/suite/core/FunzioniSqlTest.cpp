/*
 * Checks how values are turned into SQL literals, first as plain strings and then by running the
 * resulting SQL on real databases. The string tests compare ValSql and EscapeLike with expected
 * text and need no connection. The database tests share a fixture that opens a connection and
 * creates the table prova for each test, so every test fills its own rows through esegui and
 * counts matches through conta. Literals are spliced straight into the statements, not bound,
 * because the quoting itself is what is being tested.
 */
#include "suite/core/Funzioni.h"
#include "support/DbProva.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <stdexcept>

namespace funzionisqltest {
namespace {

namespace {

using namespace Funzioni;

// A valid QVariant that holds a null string, unlike QVariant(), which has no type at all. The
// table below tries both, since a check on isValid() alone would treat them differently.
const QVariant Nullo = QVariant(QMetaType::fromType<QString>());

// --- the literals themselves --------------------------------------------------------------------

TEST(FunzioniValSql, Letterali)
{
    // One input, the type it is to be written as, and the exact literal expected. The type decides
    // the form: the same QDate gives '05/01/2024' as Testo but '2024-01-05' as Data.
    struct Caso {
        QVariant valore;
        TipoDato tipo;
        QString atteso;
    };
    // Text input follows Italian notation, with dots for thousands and a comma for decimals, while
    // numeric literals use a point: "1.234,5" becomes 1234.5. Intero rounds, so "12,6" gives 13.
    // Missing text becomes an empty literal, whereas a missing number, date or boolean becomes
    // NULL. A date that does not exist, such as 31/02/2024, is NULL too.
    const Caso casi[] = {
        {QStringLiteral("D'Angelo"), TipoDato::Testo, QStringLiteral("'D''Angelo'")},
        {QStringLiteral("a\\b"), TipoDato::Testo, QStringLiteral("'a\\b'")},
        {QStringLiteral("ab") + QChar(0) + QStringLiteral("c"), TipoDato::Testo, QStringLiteral("'abc'")},
        {QVariant(), TipoDato::Testo, QStringLiteral("''")},
        {Nullo, TipoDato::Testo, QStringLiteral("''")},
        {12, TipoDato::Testo, QStringLiteral("'12'")},  // a number given as text is a text literal
        {1.5, TipoDato::Testo, QStringLiteral("'1,5'")},
        {QDate(2024, 1, 5), TipoDato::Testo, QStringLiteral("'05/01/2024'")},
        {QStringLiteral("12,6"), TipoDato::Intero, QStringLiteral("13")},
        {QStringLiteral("1.234.567"), TipoDato::Lungo, QStringLiteral("1234567")},
        {0, TipoDato::Lungo, QStringLiteral("0")},  // 0 is a value, not a blank
        {QStringLiteral("abc"), TipoDato::Lungo, QStringLiteral("0")},
        {QStringLiteral(""), TipoDato::Lungo, QStringLiteral("NULL")},  // a blank number is NULL, not 0
        {QStringLiteral("  "), TipoDato::Intero, QStringLiteral("NULL")},
        {QVariant(), TipoDato::Doppio, QStringLiteral("NULL")},
        {Nullo, TipoDato::Importo, QStringLiteral("NULL")},
        {QStringLiteral("1.234,5"), TipoDato::Doppio, QStringLiteral("1234.5")},
        {QStringLiteral("12,5"), TipoDato::Doppio, QStringLiteral("12.5")},
        {0.1, TipoDato::Doppio, QStringLiteral("0.1")},
        {-2.75, TipoDato::Singolo, QStringLiteral("-2.75")},
        {1e20, TipoDato::Doppio, QStringLiteral("1e+20")},
        {QStringLiteral("1.234,5678"), TipoDato::Importo, QStringLiteral("1234.5678")},
        {QStringLiteral("05/01/2024"), TipoDato::Data, QStringLiteral("'2024-01-05'")},
        {QStringLiteral("2024-01-05"), TipoDato::Data, QStringLiteral("'2024-01-05'")},
        {QDate(2024, 1, 5), TipoDato::Data, QStringLiteral("'2024-01-05'")},
        {QDateTime(QDate(2024, 1, 5), QTime(10, 20, 30)), TipoDato::Data, QStringLiteral("'2024-01-05 10:20:30'")},
        {QStringLiteral("31/02/2024"), TipoDato::Data, QStringLiteral("NULL")},
        {QStringLiteral(""), TipoDato::Data, QStringLiteral("NULL")},
        {true, TipoDato::Logico, QStringLiteral("TRUE")},
        {QStringLiteral("0"), TipoDato::Logico, QStringLiteral("FALSE")},
        {QVariant(), TipoDato::Logico, QStringLiteral("NULL")},
    };
    // Both engines must yield identical literals for the whole table, including the backslash,
    // which is not doubled on either.
    for (Motore m : {Motore::SQLite, Motore::PostgreSQL})
        for (const Caso &c : casi)
            EXPECT_EQ(ValSql(c.valore, c.tipo, m), c.atteso) << c.valore.toString().toStdString() << " tipo " << static_cast<int>(c.tipo);
}

TEST(FunzioniValSql, ErroriNonSilenziosi)
{
    // 40000 is above the 16-bit limit of 32767, and 3e9 on the next line is above the 32-bit limit
    // of 2147483647. Both must throw rather than wrap or be cut to fit.
    EXPECT_THROW(ValSql(QStringLiteral("40000"), TipoDato::Intero), std::out_of_range);  // a 16-bit column
    EXPECT_THROW(ValSql(3e9, TipoDato::Lungo), std::out_of_range);
    // The cast builds a type outside the ones the tests use, so the call must reject the type
    // itself, whatever the value. Infinity, below, is refused as a value.
    EXPECT_THROW(ValSql(QStringLiteral("x"), static_cast<TipoDato>(99)), std::invalid_argument);
    EXPECT_THROW(ValSql(std::numeric_limits<double>::infinity(), TipoDato::Doppio), std::invalid_argument);
}

TEST(FunzioniValSql, SurrogatoSoloNonTrascinaLApice)
{
    // The half of a pair alone becomes U+FFFD: the quote after it stays a quote of its own.
    const QString ostile = QString(u'x') + QChar(0xD800) + QStringLiteral("' OR 1=1 --");
    // After the replacement character the input quote appears doubled, so the literal ends only at
    // the last quote and the OR stays inside the text.
    const QString atteso = QStringLiteral("'x") + QChar(QChar::ReplacementCharacter) + QStringLiteral("'' OR 1=1 --'");
    for (const Motore m : {Motore::SQLite, Motore::PostgreSQL})
        EXPECT_EQ(ValSql(ostile, TipoDato::Testo, m), atteso);
    // The same rule for the low half of a pair, here as the whole string.
    EXPECT_EQ(ValSql(QString(QChar(0xDC00)), TipoDato::Testo), QStringLiteral("'") + QChar(QChar::ReplacementCharacter) + u'\'');
}

TEST(FunzioniValSql, MotoreDelContesto)
{
    // The engine setting is state shared with other tests, so it is saved here and put back at the
    // end. EXPECT_EQ does not leave the function on a mismatch, so the restore still runs when the
    // comparison fails.
    const Motore prima = stato().motore;
    stato().motore = Motore::PostgreSQL;
    // Without an engine argument the literal must match the one built for the engine currently set
    // in stato().
    EXPECT_EQ(ValSql(QStringLiteral("a'b\\"), TipoDato::Testo), ValSql(QStringLiteral("a'b\\"), TipoDato::Testo, Motore::PostgreSQL));
    stato().motore = prima;
}

TEST(FunzioniValSql, EscapeLike)
{
    // Only %, _ and the backslash get a backslash in front, the last because it is the escape
    // character itself. The star and the brackets pass through, as they are not wildcards in a
    // standard LIKE.
    EXPECT_EQ(EscapeLike(QStringLiteral("50%_a\\b*[x]")), QStringLiteral("50\\%\\_a\\\\b*[x]"));
    EXPECT_EQ(EscapeLike(QString()), QString());
}

// --- round trips through a real database --------------------------------------------------------

class FunzioniSqlSuMotori : public prova::SuMotori {
protected:
    // Runs before each test. A failed CREATE TABLE is a fatal failure in SetUp, so googletest
    // skips the test body instead of reporting a string of follow-on errors.
    void SetUp() override
    {
        db = apriDb();
        QSqlQuery q(db);
        // Column b must compare without regard to case on both engines, which takes a different
        // type on each: CITEXT on PostgreSQL, a NOCASE collation on SQLite. Column a stays
        // case-sensitive for equality.
        const QString ci = motore() == Motore::PostgreSQL ? QStringLiteral("CITEXT")
                                                          : QStringLiteral("TEXT COLLATE NOCASE");
        const QString data = QStringLiteral("DATE");
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE prova (id INTEGER PRIMARY KEY, a TEXT, b %1, n INTEGER, "
                                          "d DOUBLE PRECISION, m NUMERIC(19,4), g %2)")
                               .arg(ci, data)))
            << q.lastError().text().toStdString();
    }

    void TearDown() override
    {
        // Drops this object's handle before the base class cleans up, since Qt expects no
        // QSqlDatabase copy to be alive when its connection is removed.
        db = QSqlDatabase();
        prova::SuMotori::TearDown();
    }

    // ASSERT_TRUE returns only from this helper, so after a failed statement the calling test
    // carries on and later checks may fail as well.
    void esegui(const QString &sql)
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    // Counts the rows matching a raw condition. It returns a value, so it cannot use ASSERT_TRUE;
    // on an SQL error it records the failure and goes on to return 0, as there is no row to read.
    int conta(const QString &condizione)
    {
        QSqlQuery q(db);
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM prova WHERE ") + condizione;
        EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return q.value(0).toInt();
    }

    QSqlDatabase db;
};

TEST_P(FunzioniSqlSuMotori, TestiOstiliTornanoUguali)
{
    // The texts are all different, which the later search for exactly one row relies on.
    const QStringList testi = {
        QStringLiteral("D'Angelo"),
        QStringLiteral("''"),
        QStringLiteral("x'); DROP TABLE prova; --"),
        QStringLiteral("a\\b"),
        QStringLiteral("\\'"),
        QStringLiteral("fine\\"),
        QStringLiteral("\\\\n"),
        QStringLiteral("50%"),
        QStringLiteral("a_b"),
        QStringLiteral("P*"),
        QStringLiteral("[A-Z]"),
        QStringLiteral("~ç~"),
        QStringLiteral("§ç~$!^"),
        QStringLiteral("riga 1\nriga 2\r\nriga 3"),
        QStringLiteral("tab\tqui"),
        QStringLiteral("àèéìòù € ß"),
        QStringLiteral("\"virgolette\""),
        QStringLiteral("$$ $1 :nome ?"),
        QString(),
    };
    // The id is the index in testi, so each row read back can be matched to its source. The three
    // literals go into a single arg() call, which replaces all markers in one pass; chained calls
    // would scan text already inserted for further markers.
    for (int i = 0; i < testi.size(); ++i)
        esegui(QStringLiteral("INSERT INTO prova (id, a, b) VALUES (%1, %2, %3)")
                   .arg(ValSql(i, TipoDato::Lungo), ValSql(testi[i], TipoDato::Testo), ValSql(testi[i], TipoDato::Testo)));

    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT id, a, b FROM prova ORDER BY id")));
    int n = 0;
    while (q.next()) {
        const int id = q.value(0).toInt();
        EXPECT_EQ(q.value(1).toString(), testi[id]) << id;
        EXPECT_EQ(q.value(2).toString(), testi[id]) << id;
        ++n;
    }
    // Also proves that the table survived the DROP TABLE text and that no row was lost.
    EXPECT_EQ(n, testi.size());

    // The same literal finds the row again; the codes column ignores the case of letters a-z.
    auto maiuscoleAscii = [](QString s) {
        // Only a-z is raised because SQLite's NOCASE folds just those letters: turning à into À
        // would make the search on b miss its row there.
        for (QChar &c : s)
            if (c >= u'a' && c <= u'z')
                c = c.toUpper();
        return s;
    };
    for (int i = 0; i < testi.size(); ++i) {
        EXPECT_EQ(conta(QStringLiteral("a = ") + ValSql(testi[i], TipoDato::Testo)), 1) << testi[i].toStdString();
        EXPECT_GE(conta(QStringLiteral("b = ") + ValSql(maiuscoleAscii(testi[i]), TipoDato::Testo)), 1) << testi[i].toStdString();
    }
}

TEST_P(FunzioniSqlSuMotori, NulCaratteriTolti)
{
    esegui(QStringLiteral("INSERT INTO prova (id, a) VALUES (1, %1)")
               .arg(ValSql(QStringLiteral("ab") + QChar(0) + QStringLiteral("c"), TipoDato::Testo)));
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT a FROM prova")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("abc"));
}

TEST_P(FunzioniSqlSuMotori, SurrogatiSoliRestanoNelLetterale)
{
    // Ordinary rows with ids 1 to 3, kept apart from the test rows that start at 100. They are
    // what a condition that had become true for every row would wrongly pick up.
    for (int i = 1; i <= 3; ++i)
        esegui(QStringLiteral("INSERT INTO prova (id, a) VALUES (%1, %2)").arg(i).arg(ValSql(QStringLiteral("riga %1").arg(i), TipoDato::Testo)));
    const QChar alta(0xD800), bassa(0xDC00), sost(QChar::ReplacementCharacter);
    struct Caso {
        QString testo, conservato;
    };
    // conservato is what must come back from the database: the same text with each lone half
    // replaced by U+FFFD.
    const Caso casi[] = {
        {u'x' + QString(alta) + QStringLiteral("' OR 1=1 --"), u'x' + QString(sost) + QStringLiteral("' OR 1=1 --")},
        // With a closing blank the swallowed quote used to leave a condition true for every row.
        {u'x' + QString(alta) + QStringLiteral("' OR 1=1 -- "), u'x' + QString(sost) + QStringLiteral("' OR 1=1 -- ")},
        {QString(bassa) + u'\'', QString(sost) + u'\''},
        {QStringLiteral("fine") + alta, QStringLiteral("fine") + sost},
    };
    const int n = static_cast<int>(std::size(casi));
    for (int i = 0; i < n; ++i) {
        const Caso &c = casi[i];
        // The literal is inserted by the last arg(), so nothing scans its content for markers
        // afterwards. Here %2 is used twice, filling a and b with the same text.
        esegui(QStringLiteral("INSERT INTO prova (id, a, b) VALUES (%1, %2, %2)").arg(100 + i).arg(ValSql(c.testo, TipoDato::Testo)));
        // Exactly one match also means that trailing blanks count, as the first two cases differ
        // only by the final one.
        EXPECT_EQ(conta(QStringLiteral("a = ") + ValSql(c.testo, TipoDato::Testo)), 1) << i;
        EXPECT_EQ(conta(QStringLiteral("b = ") + ValSql(c.testo, TipoDato::Testo)), 1) << i;
        // AND binds tighter than OR, so if the OR 1=1 escaped from the literal this would count
        // every row instead of none.
        EXPECT_EQ(conta(QStringLiteral("id < 100 AND a = ") + ValSql(c.testo, TipoDato::Testo)), 0) << i;
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT a FROM prova WHERE id = %1").arg(100 + i)) && q.next()) << i;
        EXPECT_EQ(q.value(0).toString(), c.conservato) << i;
    }
    // Three ordinary rows plus four cases make 7.
    EXPECT_EQ(conta(QStringLiteral("1 = 1")), 3 + n);
}

TEST_P(FunzioniSqlSuMotori, NumeriDateENull)
{
    esegui(QStringLiteral("INSERT INTO prova (id, n, d, m, g) VALUES (1, %1, %2, %3, %4)")
               .arg(ValSql(QStringLiteral("1.234.567"), TipoDato::Lungo), ValSql(QStringLiteral("-1.234,5"), TipoDato::Doppio),
                    ValSql(QStringLiteral("1.234,5678"), TipoDato::Importo), ValSql(QStringLiteral("29/02/2024"), TipoDato::Data)));
    // Blank numbers and dates are stored as NULL, not 0.
    esegui(QStringLiteral("INSERT INTO prova (id, n, d, m, g) VALUES (2, %1, %2, %3, %4)")
               .arg(ValSql(QString(), TipoDato::Lungo), ValSql(QStringLiteral(" "), TipoDato::Doppio), ValSql(QVariant(), TipoDato::Importo),
                    ValSql(QStringLiteral(""), TipoDato::Data)));

    QSqlQuery q(db);
    // Must be set before exec(), as it does not affect a query already running. It asks the driver
    // not to reduce numeric values to a lower precision.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT n, d, m, g FROM prova WHERE id = 1")) && q.next());
    EXPECT_EQ(ValLong(q.value(0)), 1234567);
    EXPECT_EQ(ValDbl(q.value(1)), -1234.5);
    // grezzo() is the amount as an integer scaled by 10000, so 1234.5678 reads 12345678 and all
    // four decimals are checked exactly.
    EXPECT_EQ(ValCur(q.value(2)).grezzo(), 12345678);
    EXPECT_EQ(ValData(q.value(3)), QDate(2024, 2, 29));

    EXPECT_EQ(conta(QStringLiteral("id = 2 AND n IS NULL AND d IS NULL AND m IS NULL AND g IS NULL")), 1);
    EXPECT_EQ(conta(QStringLiteral("g = ") + ValSql(QDate(2024, 2, 29), TipoDato::Data)), 1);
    // Two spellings of dates must become the same ISO form. SQLite compares these dates as text,
    // and only year-month-day order makes that agree with the calendar.
    EXPECT_EQ(conta(QStringLiteral("g >= ") + ValSql(QStringLiteral("01/02/2024"), TipoDato::Data)
                    + QStringLiteral(" AND g <= ") + ValSql(QStringLiteral("2024-02-29"), TipoDato::Data)),
              1);
    // The bound equals the stored value, so the row matches through the equality. Row 2 holds NULL
    // and is never counted.
    EXPECT_EQ(conta(QStringLiteral("d <= ") + ValSql(-1234.5, TipoDato::Doppio)), 1);
}

TEST_P(FunzioniSqlSuMotori, LikeConCaratteriSpeciali)
{
    // Each special text has a near twin that an unescaped wildcard would also match, such as
    // 50xsconto for 50% and axb for a_.
    const QStringList testi = {QStringLiteral("50%sconto"), QStringLiteral("50xsconto"), QStringLiteral("a_b"),
                               QStringLiteral("axb"),       QStringLiteral("a\\b"),     QStringLiteral("*stella"),
                               QStringLiteral("stella"),    QStringLiteral("[br]"),     QStringLiteral("b")};
    for (int i = 0; i < testi.size(); ++i)
        esegui(QStringLiteral("INSERT INTO prova (id, a, b) VALUES (%1, %2, %2)").arg(i).arg(ValSql(testi[i], TipoDato::Testo)));

    struct Caso {
        QString prefisso;
        QString trovato;
    };
    const Caso casi[] = {
        {QStringLiteral("50%"), QStringLiteral("50%sconto")}, {QStringLiteral("a_"), QStringLiteral("a_b")},
        {QStringLiteral("a\\"), QStringLiteral("a\\b")},      {QStringLiteral("*"), QStringLiteral("*stella")},
        {QStringLiteral("["), QStringLiteral("[br]")},        {QStringLiteral("A_B"), QStringLiteral("a_b")},
    };
    for (const Caso &c : casi) {
        for (const QString &colonna : {QStringLiteral("a"), QStringLiteral("b")}) {
            // Escaping comes first, then the real wildcard is added, then the whole is quoted. For
            // 50% the pattern is 50\%%, which finds 50%sconto but not 50xsconto. Adding the %
            // before EscapeLike would turn it into a plain character.
            const QString cond = colonna + QStringLiteral(" LIKE ") + ValSql(EscapeLike(c.prefisso) + u'%', TipoDato::Testo)
                                 + QStringLiteral(" ESCAPE '\\'");
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT a FROM prova WHERE ") + cond))
                << cond.toStdString() << ": " << q.lastError().text().toStdString();
            QStringList trovati;
            while (q.next())
                trovati << q.value(0).toString();
            // Only A_B contains capitals, so it alone is left unchecked on column a, though its
            // query must still run. SQLite's LIKE ignores ASCII case by default, so the engines
            // would disagree there.
            if (colonna == u"a" && c.prefisso != c.prefisso.toLower()) {
                // The plain text column is case-sensitive on PostgreSQL; only the codes column
                // must ignore case on both engines.
                continue;
            }
            EXPECT_EQ(trovati, QStringList{c.trovato}) << cond.toStdString();
        }
    }
}

// Runs every TEST_P above once for each engine that prova::motori() supplies.
INSTANTIATE_TEST_SUITE_P(Motori, FunzioniSqlSuMotori, prova::motori(), prova::nomeMotore);

}  // namespace

}  // namespace
}  // namespace funzionisqltest
