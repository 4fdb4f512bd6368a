// Re-pricing of level rows and the validity periods of price-list rows.
#include "ProvaCalcDb.h"
#include "calc/CalcoliLivelli.h"

#include <gtest/gtest.h>

namespace calcolilivellitest {
namespace {

using namespace Calcoli;

namespace {

// Fixture for re-pricing one document line. righe, riga and aggiorna all use the key Anno 2024,
// NumRif 990, RigLiv 1, so a change to the key in one of them must be made in the others too. Each
// test is parameterised by database engine.
class LivelliDb : public provacalc::DittaDb {
protected:
    // Level rows of line (2024, 990, 1): sizes 46 and 48 in blue and black; the 48 black has a
    // state and the 46 black no quantity.
    void righe(const QString &tabella = QStringLiteral("FatLivApp"))
    {
        struct Riga {
            const char *l1, *l2;
            double qta, unitario;
            QVariant stato;
        };
        // A row without a state is inserted with a null of string type, which is what the
        // soloNulli case looks for. The zero quantity gives a row whose price can change while
        // there is nothing to total.
        const Riga righe[] = {
            {"46", "BLU", 2, 10, QVariant()},
            {"46", "NER", 0, 10, QVariant()},
            {"48", "BLU", 3, 12, QVariant()},
            {"48", "NER", 1, 12, QStringLiteral("E")},
        };
        // ValTotale, ValLire and ValEuro start at 1 and the discount at 'vecchio'. Re-pricing
        // these rows never yields such values, so finding them afterwards proves that a column was
        // left alone.
        for (const Riga &r : righe)
            esegui(QStringLiteral("INSERT INTO ") + tabella + QStringLiteral(
                                      " (Anno, NumRif, RigLiv, Livello1, Livello2, Qta, ValUnitario, ValTotale, "
                                      "ScontoTot, ValLire, ValEuro, StatoRiga) VALUES (2024, 990, 1, ?, ?, ?, ?, 1, "
                                      "'vecchio', 1, 1, ?)"),
                   {QString::fromUtf8(r.l1), QString::fromUtf8(r.l2), r.qta, r.unitario,
                    r.stato.isValid() ? r.stato : QVariant(QMetaType(QMetaType::QString))});
    }
    // The fields follow the column order of the SELECT in riga. Values are filled in by position,
    // both there and in the expected rows of the tests, so reordering the fields would silently
    // mix up the amounts.
    struct Stato {
        double unitario, totale;
        QString sconto;
        double lire, euro;
    };
    Stato riga(const char *l1, const char *l2, const QString &tabella = QStringLiteral("FatLivApp"))
    {
        // The table name is joined into the text because a name cannot be a bound parameter; the
        // two level codes are bound.
        QSqlQuery q = db.EseguiParametri(
            chiave, QStringLiteral("SELECT ValUnitario, ValTotale, ScontoTot, ValLire, ValEuro FROM ") + tabella +
                        QStringLiteral(" WHERE Anno = 2024 AND NumRif = 990 AND RigLiv = 1 AND Livello1 = ? AND Livello2 = ?"),
            {QString::fromUtf8(l1), QString::fromUtf8(l2)});
        EXPECT_TRUE(q.next());
        Stato s{Valuta::daVariant(q.value(0)).aDouble(), Valuta::daVariant(q.value(1)).aDouble(), q.value(2).toString(),
                Valuta::daVariant(q.value(3)).aDouble(), Valuta::daVariant(q.value(4)).aDouble()};
        // Releases the result set, so that no open read is left on the connection when the next
        // write comes.
        q.finish();
        return s;
    }
    void aggiorna(const char *flag, bool tutti, const char *livello1, bool soloNulli,
                  const QString &tabella = QStringLiteral("FatLivApp"), double prezzo = 20)
    {
        // The discount goes in twice, as the text to store and as its net percentage. The two must
        // agree: 1 - 0,90 x 0,95 = 0,145, that is 14,5. The exchange rate is 1, so the total in
        // euro equals the document total.
        AggPrzScoLivelli(ditta(), tabella, 2024, 990, 1, QString::fromUtf8(flag), tutti, QString::fromUtf8(livello1),
                         prezzo, QStringLiteral("10+5"), QStringLiteral("14,5"), 2, 1, QStringLiteral("/"),
                         QStringLiteral("Euro"), soloNulli);
    }
};

}  // namespace

TEST_P(LivelliDb, AggPrzScoLivelliRowsAndColumnsWritten)
{
    // New price 20 and discount '10+5' (14,5 %): a row of quantity q at unit u totals q x u x 0,855.
    struct Caso {
        const char *nome;
        const char *flag;
        bool tutti;
        const char *livello1;
        bool soloNulli;
        // Expected state of the four rows, named by size and first letter of the colour: b46 is 46
        // BLU, n48 is 48 NER.
        Stato b46, n46, b48, n48;
    };
    const Stato b46nuovo{20, 34.2, QStringLiteral("10+5"), 66220, 34.2};  // 2 x 17,10
    const Stato b46sconto{10, 17.1, QStringLiteral("10+5"), 33110, 17.1};
    // The price and the discount are written even where the quantity is 0; just the three totals
    // keep their starting 1.
    const Stato n46sconto{10, 1, QStringLiteral("10+5"), 1, 1};           // quantity 0: totals kept
    const Stato n46nuovo{20, 1, QStringLiteral("10+5"), 1, 1};
    const Stato b48sconto{12, 30.78, QStringLiteral("10+5"), 59598, 30.78};  // 3 x 10,26
    // 3 x 17,10 = 51,30, and 51,30 x 1936,27 = 99330,65, which is stored as 99331: lire totals are
    // rounded to whole units.
    const Stato b48nuovo{20, 51.3, QStringLiteral("10+5"), 99331, 51.3};
    const Stato n48sconto{12, 10.26, QStringLiteral("10+5"), 19866, 10.26};
    const Stato n48nuovo{20, 17.1, QStringLiteral("10+5"), 33110, 17.1};
    const Stato n48vecchia{12, 1, QStringLiteral("vecchio"), 1, 1};
    // Flag "1" gives the price to the rows of livello1; with tutti false the other rows are not
    // touched at all, with tutti true they keep their price but get the discount and new totals.
    // Flag "0" prices the rows whatever livello1 says, and flag "2" keeps each unit price and
    // applies the discount. With soloNulli the row in state E is skipped.
    const Caso casi[] = {
        {"solo il livello 46", "1", false, "46", false, b46nuovo, n46nuovo, {12, 1, "vecchio", 1, 1}, n48vecchia},
        {"prezzo a ogni riga", "0", false, "46", false, b46nuovo, n46nuovo, b48nuovo, n48nuovo},
        {"tutti i livelli, prezzo al 46", "1", true, "46", false, b46nuovo, n46nuovo, b48sconto, n48sconto},
        {"dalla testata", "2", false, "", false, b46sconto, n46sconto, b48sconto, n48sconto},
        {"solo righe senza stato", "0", false, "", true, b46nuovo, n46nuovo, b48nuovo, n48vecchia},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // The rows are built anew for each case, since the prices and totals written by the
        // previous one would otherwise pass for results of this one.
        esegui(QStringLiteral("DELETE FROM FatLivApp"));
        righe();
        aggiorna(c.flag, c.tutti, c.livello1, c.soloNulli);
        const std::pair<const char *, const char *> livelli[] = {{"46", "BLU"}, {"46", "NER"}, {"48", "BLU"}, {"48", "NER"}};
        // Must stay in the same order as livelli, because both arrays are read with the same
        // index.
        const Stato attesi[] = {c.b46, c.n46, c.b48, c.n48};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << livelli[i].first << " " << livelli[i].second);
            const Stato s = riga(livelli[i].first, livelli[i].second);
            EXPECT_DOUBLE_EQ(s.unitario, attesi[i].unitario);
            EXPECT_DOUBLE_EQ(s.totale, attesi[i].totale);
            EXPECT_EQ(s.sconto, attesi[i].sconto);
            EXPECT_DOUBLE_EQ(s.lire, attesi[i].lire);
            EXPECT_DOUBLE_EQ(s.euro, attesi[i].euro);
        }
    }
}

TEST_P(LivelliDb, AggPrzScoLivelliInAnotherCurrencyAndOnTheArchiveTable)
{
    // The rows go into FatLiv while the call below names it "fatliv": the table name is accepted
    // in a different case.
    righe(QStringLiteral("FatLiv"));
    // A dollar document at 1,0850 dollars to the euro: the totals in euro and lire follow.
    AggPrzScoLivelli(ditta(), QStringLiteral("fatliv"), 2024, 990, 1, QStringLiteral("0"), false, QString(), 20,
                     QString(), 0, 2, QStringLiteral("1,085"), QStringLiteral("/"), QStringLiteral("USD"), false);
    const Stato s = riga("48", "BLU", QStringLiteral("FatLiv"));
    // 3 pieces x 20 with no discount, in dollars. The "/" makes the rate a divisor on the way to
    // euro.
    EXPECT_DOUBLE_EQ(s.totale, 60);
    EXPECT_DOUBLE_EQ(s.euro, 55.3);    // 60 / 1,085 = 55,299...
    EXPECT_DOUBLE_EQ(s.lire, 107075);  // 55,29953917... x 1936,27 from the unrounded euro (not 107076)
    // The empty discount has replaced 'vecchio'. This comparison does not tell a NULL column from
    // an empty text.
    EXPECT_EQ(s.sconto, QString());
    // Only the two level tables may be written.
    EXPECT_THROW(AggPrzScoLivelli(ditta(), QStringLiteral("FatDett"), 2024, 990, 1, QStringLiteral("0"), false,
                                  QString(), 20, QString(), 0, 2, 1, QStringLiteral("/"), QStringLiteral("Euro"), false),
                 std::invalid_argument);
}

TEST_P(LivelliDb, AggPrzScoLivelliWritesAllRowsOrNone)
{
    righe();
    // The rows of size 48 refuse every change: the rows of size 46, written before them, are
    // undone with them.
    if (motore() == Motore::SQLite) {
        // ABORT undoes just the failing statement and leaves earlier ones of the transaction
        // standing, so the size 46 rows return to their old values only if the whole transaction
        // is rolled back.
        esegui(QStringLiteral("CREATE TRIGGER FatLivApp_blocca BEFORE UPDATE ON FatLivApp WHEN NEW.Livello1 = '48' "
                              "BEGIN SELECT RAISE(ABORT, 'riga bloccata'); END"));
    } else {
        // In PostgreSQL a trigger runs a function, which must exist first. RETURN NEW lets the
        // size 46 rows through; returning NULL would skip their update without an error.
        esegui(QStringLiteral("CREATE FUNCTION blocca48() RETURNS trigger AS $$ BEGIN IF NEW.Livello1 = '48' THEN "
                              "RAISE EXCEPTION 'riga bloccata'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        esegui(QStringLiteral("CREATE TRIGGER FatLivApp_blocca BEFORE UPDATE ON FatLivApp FOR EACH ROW "
                              "EXECUTE FUNCTION blocca48()"));
    }
    // Flag "0" with soloNulli false reaches the four rows, so the blocked size is certain to be
    // hit.
    EXPECT_THROW(aggiorna("0", false, "", false), ErroreDb);
    const Stato s = riga("46", "BLU");
    EXPECT_DOUBLE_EQ(s.unitario, 10);
    EXPECT_EQ(s.sconto, QStringLiteral("vecchio"));
    // The failure must leave no transaction open on the connection, or later work would join it.
    EXPECT_EQ(db.LivelloTrans(chiave), 0);
}

namespace {

// Fixture for the end dates of price-list periods. A test inserts starts with periodo, calls
// sistema for one date and compares the whole list of ends from fini. '~ç~' is the stored code of
// a row without a level.
class PeriodiDb : public provacalc::DittaDb {
protected:
    void periodo(const QDate &inizio, const char *l1 = "~ç~", const char *articolo = "PER-1")
    {
        // DataFine is not given, so a new period has no end until SistemaDateListini writes one;
        // fini shows that as "".
        esegui(QStringLiteral("INSERT INTO ArtListini (Articolo, Livello1, Livello2, Listino, DataInizio, Prezzo) "
                              "VALUES (?, ?, '~ç~', 'L1', ?, 1)"),
               {QString::fromUtf8(articolo), QString::fromUtf8(l1), inizio});
    }
    // The end of each period of the article's L1 rows, in start order ("" when not set).
    QStringList fini(const char *articolo = "PER-1", const char *l1 = "~ç~")
    {
        // The order by start date ties each position of the result to one period. Livello2 is not
        // filtered, as periodo writes the same marker in each row.
        QSqlQuery q = db.EseguiParametri(chiave,
                                         QStringLiteral("SELECT DataFine FROM ArtListini WHERE Articolo = ? AND Livello1 = ? "
                                                        "AND Listino = 'L1' ORDER BY DataInizio"),
                                         {QString::fromUtf8(articolo), QString::fromUtf8(l1)});
        QStringList r;
        while (q.next())
            r << Funzioni::ValData(q.value(0)).toString(Qt::ISODate);
        q.finish();
        return r;
    }
    void sistema(const QString &data, const char *articolo = "PER-1", const char *l1 = " ")
    {
        // Named variables are needed because the call changes them. The default blank level
        // selects the rows stored with the marker.
        QString livello1 = QString::fromUtf8(l1), livello2 = QStringLiteral("  ");
        SistemaDateListini(ditta(), QString::fromUtf8(articolo), livello1, livello2, QStringLiteral("L1"), data);
        // trimmed() cuts both ends, yet it matches a left trim here because no code passed in has
        // blanks after its text.
        EXPECT_EQ(livello1, QString::fromUtf8(l1).trimmed());  // left-trimmed in the caller's variables
        EXPECT_EQ(livello2, QString());
    }
};

}  // namespace

TEST_P(PeriodiDb, PeriodsAroundTheGivenStartAcrossLeapYears)
{
    struct Caso {
        const char *nome;
        int anno;
        const char *data;
        QStringList attese;
    };
    // The date must be the start of a period. That period ends the day before the next start, and
    // the one before it ends the day before the date; the others keep their end. With starts in
    // January, March and June, 01/03/2024 sets the first two ends and leaves June open. A date
    // that starts no period changes nothing.
    const Caso casi[] = {
        // The period before 1 March ends on the last day of February: the 29th in a leap year.
        {"anno bisestile", 2024, "01/03/2024", {"2024-02-29", "2024-05-31", ""}},
        {"anno normale", 2023, "01/03/2023", {"2023-02-28", "2023-05-31", ""}},
        {"secolo non bisestile", 2100, "01/03/2100", {"2100-02-28", "2100-05-31", ""}},
        {"anno 2000 bisestile", 2000, "01/03/2000", {"2000-02-29", "2000-05-31", ""}},
        // The latest period runs to 31/12/9999, the one before ends the day before it.
        {"l'ultimo periodo", 2024, "01/06/2024", {"", "2024-05-31", "9999-12-31"}},
        {"il primo periodo", 2024, "01/01/2024", {"2024-02-29", "", ""}},
        {"nessun periodo in quella data", 2024, "02/03/2024", {"", "", ""}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        esegui(QStringLiteral("DELETE FROM ArtListini WHERE Articolo = 'PER-1'"));
        for (const int mese : {1, 3, 6})
            periodo(QDate(c.anno, mese, 1));
        sistema(QString::fromUtf8(c.data));
        EXPECT_EQ(fini(), c.attese);
    }
}

TEST_P(PeriodiDb, SingleRowAndLevels)
{
    // A single row ends on 31/12/9999 whatever date is given.
    periodo(QDate(2024, 2, 29));
    // The date matches no start, which with several periods would change nothing; with one row the
    // end is written all the same.
    sistema(QStringLiteral("15/07/2024"));
    EXPECT_EQ(fini(), QStringList{QStringLiteral("9999-12-31")});

    // Levels: only the rows of the given level take part; a blank level means the rows without.
    periodo(QDate(2024, 1, 1), "54", "PER-2");
    periodo(QDate(2024, 3, 1), "54", "PER-2");
    periodo(QDate(2024, 1, 1), "~ç~", "PER-2");
    periodo(QDate(2024, 3, 1), "~ç~", "PER-2");
    // The leading blanks are dropped before the rows are looked up, so "  54" finds the rows
    // stored as 54.
    sistema(QStringLiteral("01/03/2024"), "PER-2", "  54");
    EXPECT_EQ(fini("PER-2", "54"), (QStringList{QStringLiteral("2024-02-29"), QStringLiteral("9999-12-31")}));
    // Still without ends: the call for level 54 must not touch the rows without a level, although
    // article, list and dates are the same.
    EXPECT_EQ(fini("PER-2", "~ç~"), (QStringList{QString(), QString()}));
    sistema(QStringLiteral("01/03/2024"), "PER-2", "");
    EXPECT_EQ(fini("PER-2", "~ç~"), (QStringList{QStringLiteral("2024-02-29"), QStringLiteral("9999-12-31")}));

    // The demo's own periods: last year's row ends on 31/12, this year's runs on.
    sistema(QStringLiteral("01/01/2024"), "VIT-M6-30", "");
    // The list is compared in full, so this relies on the demo data holding exactly two L1 periods
    // without a level for this article.
    EXPECT_EQ(fini("VIT-M6-30"), (QStringList{QStringLiteral("2023-12-31"), QStringLiteral("9999-12-31")}));
}

// Runs each LivelliDb test once per engine that prova::motori() gives. GoogleTest reports a TEST_P
// suite that is never instantiated as a failure, so a new fixture needs its own line here.
INSTANTIATE_TEST_SUITE_P(Motori, LivelliDb, prova::motori(), prova::nomeMotore);
INSTANTIATE_TEST_SUITE_P(Motori, PeriodiDb, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace calcolilivellitest
