/*
 * Checks the database manager GestDb, from the numbers given to engine errors up to nested
 * transactions, catalogue lookups and statements kept prepared. The first tests need no connection
 * or try one that must fail; the rest run on the GestDbSuMotori fixture, once per engine, on the
 * connection with key k and a small Clienti table. ApriDb hands a failure back in an Esito, while
 * calls such as Esegui throw, and the errore helper turns that into a value that tests false when
 * nothing was thrown. Expected numbers are the same for both engines; tests branch on motore()
 * where the engines really behave differently.
 */
#include "suite/core/Errori.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/FunzioniTrans.h"
#include "suite/core/GestDb.h"
#include "support/DbProva.h"
#include "support/ErroreLanciato.h"
#include "support/NomiCasi.h"
#include "support/Stampa.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <optional>

namespace gestdbtest {
namespace {

namespace {

using prova::errore;

// ---------------------------------------------------------------------------------------------
// Error mapping, as the engines report their failures through Qt Sql.

struct CasoErrore {
    Motore motore;
    // The code as Qt hands it over, in text form: a decimal result code for SQLite, a
    // five-character SQLSTATE for PostgreSQL.
    const char *nativo;
    // More than decoration: for SQLite code 19 the text alone tells a duplicate key from another
    // broken constraint.
    const char *testo;
    int atteso;
};

// The code alone would not tell the cases apart, since SQLite 19 is there twice with different
// texts. The inner call takes a Motore and so goes to another overload, not back to this one.
QString nomeDelCaso(const CasoErrore &c)
{
    return QString::fromUtf8(nomeDelCaso(c.motore)) + u' ' + QString::fromLatin1(c.nativo) + u' ' + QString::fromUtf8(c.testo);
}
// GoogleTest finds this through the namespace of CasoErrore, so it has to stay beside the type;
// otherwise a failing case is printed as raw bytes.
void PrintTo(const CasoErrore &c, std::ostream *os) { prova::stampaCampi(os, c.motore, c.nativo, c.testo, c.atteso); }

class MappaErrori : public ::testing::TestWithParam<CasoErrore> {};

// The QSqlError is built by hand, so the PostgreSQL mapping is checked without a server.
TEST_P(MappaErrori, NumeroDalCodiceDelMotore)
{
    const CasoErrore c = GetParam();
    // The order of arguments matters: driver text, engine text, kind, native code. The mapping has
    // to work from the second and the last.
    const QSqlError e(QStringLiteral("Unable to fetch row"), QString::fromUtf8(c.testo),
                      QSqlError::StatementError, QString::fromLatin1(c.nativo));
    const ErroreDb m = erroreDaSql(e, c.motore);
    EXPECT_EQ(m.numero(), c.atteso) << c.nativo << " " << c.testo;
    EXPECT_TRUE(m.testo().contains(QString::fromUtf8(c.testo))) << "il testo del motore va conservato";
}

// SQLite's extended codes carry the basic one in their low byte: 1555, 2067 and 1299 are all 19
// plus a multiple of 256, and 517 is 5 + 2 * 256. Cutting to the low byte is enough for a lock but
// not for 19, as 1299 is a NOT NULL failure and must not pass for a duplicate. The same goes for
// PostgreSQL, where 23505 and 23502 share the class 23. Deadlocks and serialization failures count
// as a locked record.
INSTANTIATE_TEST_SUITE_P(
    Casi, MappaErrori,
    ::testing::Values(
        CasoErrore{Motore::SQLite, "1555", "UNIQUE constraint failed: t.a", NumErr::ChiaveDuplicata},
        CasoErrore{Motore::SQLite, "2067", "UNIQUE constraint failed: t.b", NumErr::ChiaveDuplicata},
        CasoErrore{Motore::SQLite, "19", "UNIQUE constraint failed: t.b", NumErr::ChiaveDuplicata},
        CasoErrore{Motore::SQLite, "19", "NOT NULL constraint failed: t.c", NumErr::ErroreMotore},
        CasoErrore{Motore::SQLite, "1299", "NOT NULL constraint failed: t.c", NumErr::ErroreMotore},
        CasoErrore{Motore::SQLite, "5", "database is locked", NumErr::RecordBloccato},
        CasoErrore{Motore::SQLite, "517", "database is locked", NumErr::RecordBloccato},
        CasoErrore{Motore::SQLite, "6", "database table is locked", NumErr::RecordBloccato},
        CasoErrore{Motore::SQLite, "1", "no such table: x", NumErr::ErroreMotore},
        CasoErrore{Motore::PostgreSQL, "23505", "duplicate key value", NumErr::ChiaveDuplicata},
        CasoErrore{Motore::PostgreSQL, "55P03", "could not obtain lock", NumErr::RecordBloccato},
        CasoErrore{Motore::PostgreSQL, "40P01", "deadlock detected", NumErr::RecordBloccato},
        CasoErrore{Motore::PostgreSQL, "40001", "could not serialize access", NumErr::RecordBloccato},
        CasoErrore{Motore::PostgreSQL, "23502", "null value in column", NumErr::ErroreMotore},
        CasoErrore{Motore::PostgreSQL, "42601", "syntax error", NumErr::ErroreMotore}),
    prova::nomeCaso);

// ApriDb does not throw here: the failure sits in the Esito, with the path in its text so the user
// can see which file was meant. Reading the value of a failed Esito does throw, so a caller has to
// test it first.
TEST(GestDbApertura, FileMancanteDaUnFallimento)
{
    GestDb g;
    const Esito<QString> k = g.ApriDb(QStringLiteral("/non/esiste/ditta.db"));
    ASSERT_FALSE(k);
    EXPECT_EQ(k.numero(), NumErr::ErroreMotore);
    EXPECT_TRUE(k.testo().contains(QStringLiteral("/non/esiste/ditta.db"))) << k.testo().toStdString();
    EXPECT_THROW(k.valore(), ErroreNumerato);
}

TEST(GestDbApertura, PasswordMaiNelFallimento)
{
    // The connection string comes from the environment; without it there is no server to refuse
    // the login, and the test is skipped rather than failed.
    const QString base = qEnvironmentVariable("FATTURE_TEST_PG");
    if (base.isEmpty())
        GTEST_SKIP() << "PostgreSQL di prova non avviato";
    GestDb g;
    // Set before ApriDb, otherwise the last check would pass simply because there was no password
    // to show.
    g.ScriviProp(QStringLiteral("DbSqlPubPWD"), QStringLiteral("segretissima"));
    QString s = base;
    // Takes the database name out of the connection string, so that the missing one passed to
    // ApriDb is the one the server is asked for.
    s.replace(QRegularExpression(QStringLiteral("dbname\\s*=\\s*\\S+")), QString());
    const Esito<QString> k = g.ApriDb(QStringLiteral("non_esiste_proprio"), s);
    ASSERT_FALSE(k);
    EXPECT_EQ(k.numero(), NumErr::ErroreMotore);
    EXPECT_TRUE(k.testo().contains(QStringLiteral("non_esiste_proprio"))) << k.testo().toStdString();
    EXPECT_FALSE(k.testo().contains(QStringLiteral("segretissima"))) << k.testo().toStdString();
}

// The key of a connection may stand before or after the property name, and one that was not opened
// answers false. Names are read without regard to case, as "dbsqlpubpwd" shows. An unknown name
// gives an invalid QVariant and no error.
TEST(GestDbProprieta, CredenzialiETipoSql)
{
    GestDb g;
    EXPECT_EQ(g.LeggiProp(QStringLiteral("Db1:DbTipoSql")), QVariant(false));
    EXPECT_EQ(g.LeggiProp(QStringLiteral("DbTipoSql:Db1")), QVariant(false));
    g.ScriviProp(QStringLiteral("DbSqlPubUID"), QStringLiteral("mario"));
    g.ScriviProp(QStringLiteral("DbSqlPubPWD"), QStringLiteral("pw"));
    g.ScriviProp(QStringLiteral("DbAccPWD"), QStringLiteral("jet"));
    EXPECT_EQ(g.LeggiProp(QStringLiteral("DbSqlPubUID")).toString(), QStringLiteral("mario"));
    EXPECT_EQ(g.LeggiProp(QStringLiteral("dbsqlpubpwd")).toString(), QStringLiteral("pw"));
    EXPECT_EQ(g.LeggiProp(QStringLiteral("DbAccPWD")).toString(), QStringLiteral("jet"));
    EXPECT_FALSE(g.LeggiProp(QStringLiteral("Sconosciuta")).isValid());
}

// ---------------------------------------------------------------------------------------------
// On both engines.

class GestDbSuMotori : public prova::SuGestDb {
protected:
    // A fatal failure in the base SetUp returns from that function alone. The macro makes this one
    // stop too, instead of creating tables on a connection that did not open.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(prova::SuGestDb::SetUp());
        // The column type for text compared without case, which each engine spells in its own way.
        const QString testo = testoSenzaCaso();
        // The single arg fills all three %1. Nome is the column with a declared length, and the
        // others have none; EsistenzaDalCatalogo relies on that difference. Codice is NOT NULL
        // without a default, so leaving it out of an insert is an error.
        db.Esegui(k, QStringLiteral("CREATE TABLE Clienti (Codice %1 NOT NULL PRIMARY KEY, "
                                   "Nome VARCHAR(40), PIva %1, Note %1 NOT NULL DEFAULT '')")
                        .arg(testo));
        // Several NULLs do not clash in a unique index on either engine, so many rows may go
        // without a PIva.
        db.Esegui(k, QStringLiteral("CREATE UNIQUE INDEX Clienti_PIva ON Clienti (PIva)"));
    }
    // An empty piva is written as NULL, because a second '' would break the unique index. The
    // values go into the statement as they are, so a test must not pass one with a quote. A
    // duplicate comes out as the exception thrown by Esegui.
    void inserisci(const QString &codice, const QString &piva = QString())
    {
        db.Esegui(k, QStringLiteral("INSERT INTO Clienti (Codice, PIva) VALUES ('%1', %2)")
                        .arg(codice, piva.isEmpty() ? QStringLiteral("NULL") : u'\'' + piva + u'\''));
    }
    // Takes a whole "WHERE ..." clause or nothing. It queries Qt directly, so a failing statement
    // gives -1 instead of throwing, and -1 equals no count that a test expects.
    int conta(const QString &dove = QString())
    {
        QSqlQuery q(db.Database(k));
        q.exec(QStringLiteral("SELECT COUNT(*) FROM Clienti") + (dove.isEmpty() ? QString() : u' ' + dove));
        return q.next() ? q.value(0).toInt() : -1;
    }
};

TEST_P(GestDbSuMotori, ChiaveMotoreEDatabase)
{
    EXPECT_TRUE(db.Aperta(k));
    EXPECT_EQ(db.Motore(k), motore());
    EXPECT_TRUE(db.Database(k).isOpen());
    // A key that was never opened must give a numbered error, not a silent no-op on some default
    // connection.
    const auto e = errore([&] { db.Esegui(QStringLiteral("NonAperta"), QStringLiteral("SELECT 1")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->numero(), NumErr::ErroreMotore);
}

// The three attempts clash in different ways: the same key, the same key in another case, and a
// new key with a PIva already taken. They must give the same number, so callers need not know
// which index refused the row.
TEST_P(GestDbSuMotori, DuplicatoDa3022SuChiaveEIndiceUnico)
{
    inserisci(QStringLiteral("C1"), QStringLiteral("01234567890"));
    // The key is case-insensitive text, as the archive always compared codes.
    for (const auto &[codice, piva] : {std::pair{"C1", "999"}, std::pair{"c1", "998"}, std::pair{"C2", "01234567890"}}) {
        const auto e = errore([&] { inserisci(QString::fromLatin1(codice), QString::fromLatin1(piva)); });
        ASSERT_TRUE(e) << codice;
        EXPECT_EQ(e->numero(), NumErr::ChiaveDuplicata) << codice << " " << e->testo().toStdString();
    }
    // Each refused insert has to leave nothing behind, the third one included, whose key was new.
    EXPECT_EQ(conta(), 1);
}

TEST_P(GestDbSuMotori, AltriErroriDa3146ConIlTestoDelMotore)
{
    const auto sintassi = errore([&] { db.Esegui(k, QStringLiteral("SELEC * FROM Clienti")); });
    ASSERT_TRUE(sintassi);
    EXPECT_EQ(sintassi->numero(), NumErr::ErroreMotore);
    EXPECT_TRUE(sintassi->testo().contains(QStringLiteral("syntax error"))) << sintassi->testo().toStdString();

    const auto tabella = errore([&] { db.Esegui(k, QStringLiteral("DELETE FROM NonCe")); });
    ASSERT_TRUE(tabella);
    EXPECT_EQ(tabella->numero(), NumErr::ErroreMotore);
    // PostgreSQL folds unquoted names to lower case and reports "nonce", while SQLite repeats the
    // name as written; hence the comparison without case.
    EXPECT_TRUE(tabella->testo().contains(QStringLiteral("nonce"), Qt::CaseInsensitive)) << tabella->testo().toStdString();

    // Codice is left out, so the NOT NULL of the key is what fails. This is the constraint error
    // closest to a duplicate.
    const auto nonNullo = errore([&] { db.Esegui(k, QStringLiteral("INSERT INTO Clienti (Nome) VALUES ('x')")); });
    ASSERT_TRUE(nonNullo);
    EXPECT_EQ(nonNullo->numero(), NumErr::ErroreMotore) << "un NOT NULL non è una chiave duplicata";
}

// Texts with quotes, backslashes, wildcards and comment marks must come back exactly as bound, and
// be found again by an equal bound text.
TEST_P(GestDbSuMotori, ValoriLegatiArrivanoIntatti)
{
    const QStringList ostili{QStringLiteral("D'Angelo"), QStringLiteral("C:\\dati\\'x'"), QStringLiteral("50% _a_ *[b]? ~ç~"),
                             QStringLiteral("§ç~$!^"), QStringLiteral("-- non un commento")};
    int n = 0;
    for (const QString &t : ostili) {
        // A "?" inside a literal of the statement is not a placeholder.
        QSqlQuery q = db.EseguiParametri(k, QStringLiteral("INSERT INTO Clienti (Codice, Nome, Note) VALUES (?, ?, 'chi? ''io''')"),
                                        {QStringLiteral("K%1").arg(++n), t});
        // Closes the result before the connection runs the next statement; an open one could hold
        // locks or, on PostgreSQL, be cut short.
        q.finish();
        EXPECT_EQ(db.RigheToccate(k), 1);
        QSqlQuery l = db.EseguiParametri(k, QStringLiteral("SELECT Nome, Note FROM Clienti WHERE Nome = ?"), {t});
        ASSERT_TRUE(l.next()) << t.toStdString();
        EXPECT_EQ(l.value(0).toString(), t);
        EXPECT_EQ(l.value(1).toString(), QStringLiteral("chi? 'io'"));
        l.finish();
    }
    // An invalid QVariant is bound as NULL, so "? IS NULL" is true for each row. No row was given
    // a PIva, which makes the count equal to n.
    QSqlQuery nullo = db.EseguiParametri(k, QStringLiteral("SELECT COUNT(*) FROM Clienti WHERE PIva IS NULL AND ? IS NULL"),
                                        {QVariant()});
    ASSERT_TRUE(nullo.next());
    EXPECT_EQ(nullo.value(0).toInt(), n);
    nullo.finish();
    // Two placeholders and one value: the call is refused, rather than run with the second one
    // left to chance.
    const auto e = errore([&] { db.EseguiParametri(k, QStringLiteral("SELECT ? + ?"), {1}); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->numero(), NumErr::ErroreMotore);
}

TEST_P(GestDbSuMotori, TestiLegatiSiRitrovanoComeILetterali)
{
    // A text bound to a statement is stored as a ValSql literal of the same text would be, so
    // each finds what the other wrote, on both engines.
    const QChar nul(0), alta(0xD83D), bassa(0xDE00), sost(QChar::ReplacementCharacter);
    struct Caso {
        // The first is the text handed over, the second what must be read back. They differ where
        // a NUL is dropped or a lone surrogate replaced.
        QString scritto, conservato;
    };
    // The last row is a whole surrogate pair and must pass unchanged; it guards against a rule
    // that replaces every surrogate it meets.
    const Caso casi[] = {
        {QStringLiteral("ab") + nul + QStringLiteral("cd"), QStringLiteral("abcd")},
        {nul + QStringLiteral("'x'") + nul, QStringLiteral("'x'")},
        {u'x' + QString(alta) + QStringLiteral("' OR 1=1 --"), u'x' + QString(sost) + QStringLiteral("' OR 1=1 --")},
        {QString(bassa) + QStringLiteral("fine"), QString(sost) + QStringLiteral("fine")},
        {QStringLiteral("faccina ") + alta + bassa, QStringLiteral("faccina ") + alta + bassa},
    };
    int n = 0;
    for (const Caso &c : casi) {
        const QString codice = QStringLiteral("T%1").arg(++n);
        db.EseguiParametri(k, QStringLiteral("INSERT INTO Clienti (Codice, Note) VALUES (?, ?)"), {codice, c.scritto}).finish();
        QSqlQuery letto = db.EseguiParametri(k, QStringLiteral("SELECT Note FROM Clienti WHERE Codice = ?"), {codice});
        ASSERT_TRUE(letto.next()) << n;
        EXPECT_EQ(letto.value(0).toString(), c.conservato) << n;
        letto.finish();
        // Searches with the text as first written, not as stored. It is found only if the search
        // value goes through the same change as the inserted one: "ab", NUL, "cd" has to become
        // "abcd" both times.
        QSqlQuery legato = db.EseguiParametri(k, QStringLiteral("SELECT Codice FROM Clienti WHERE Note = ?"), {c.scritto});
        ASSERT_TRUE(legato.next()) << n;
        EXPECT_EQ(legato.value(0).toString(), codice);
        // A second row would mean that two different cases had ended up as the same stored text.
        EXPECT_FALSE(legato.next()) << n;
        legato.finish();
        // The same search with the text written into the statement by ValSql, which therefore has
        // to apply the same rules as binding.
        QSqlQuery letterale = db.EseguiParametri(
            k, QStringLiteral("SELECT Codice FROM Clienti WHERE Note = %1").arg(Funzioni::ValSql(c.scritto, Funzioni::TipoDato::Testo)), {});
        ASSERT_TRUE(letterale.next()) << n;
        EXPECT_EQ(letterale.value(0).toString(), codice);
        EXPECT_FALSE(letterale.next()) << n;
        letterale.finish();
    }
    EXPECT_EQ(conta(), n);
}

// The count belongs to the last statement and is not added up: 3 for A1, A2 and A3, then 0 for a
// delete that finds nothing, where a stale value would still say 3.
TEST_P(GestDbSuMotori, RigheToccateDallUltimaIstruzione)
{
    for (const char *c : {"A1", "A2", "A3", "B1"})
        inserisci(QString::fromLatin1(c));
    db.Esegui(k, QStringLiteral("UPDATE Clienti SET Nome = 'x' WHERE Codice LIKE 'A%'"));
    EXPECT_EQ(db.RigheToccate(k), 3);
    db.Esegui(k, QStringLiteral("DELETE FROM Clienti WHERE Codice = 'Z9'"));
    EXPECT_EQ(db.RigheToccate(k), 0);
    // 'b1' removes B1 because the column compares without case.
    db.Esegui(k, QStringLiteral("DELETE FROM Clienti WHERE Codice = 'b1'"));
    EXPECT_EQ(db.RigheToccate(k), 1);
}

// A second manager on the same database plays the other user. C1 is inserted before any
// transaction starts, so both sides see it.
TEST_P(GestDbSuMotori, OccupatoDa3260)
{
    GestDb g2;
    const QString k2 = apriCon(g2);
    inserisci(QStringLiteral("C1"));
    if (motore() == Motore::SQLite) {
        // One writer holds the database: the other gives up after its (shortened) wait.
        db.IniziaTrans(k);
        inserisci(QStringLiteral("C2"));
        // Shortens the wait for a lock, so the refusal comes after 50 ms and the test stays quick.
        g2.Esegui(k2, QStringLiteral("PRAGMA busy_timeout = 50"));
        const auto scrittura = errore([&] { g2.Esegui(k2, QStringLiteral("INSERT INTO Clienti (Codice) VALUES ('C3')")); });
        ASSERT_TRUE(scrittura);
        EXPECT_EQ(scrittura->numero(), NumErr::RecordBloccato) << scrittura->testo().toStdString();
        // The transaction must be refused as it begins. A plain deferred BEGIN would succeed here
        // and fail only at the first write, halfway through the caller's work.
        const auto inizio = errore([&] { g2.IniziaTrans(k2); });
        ASSERT_TRUE(inizio);
        EXPECT_EQ(inizio->numero(), NumErr::RecordBloccato);
        // A failed begin must not leave the level raised, or the next one would be taken for a
        // nested transaction and never really start.
        EXPECT_EQ(g2.LivelloTrans(k2), 0);
    } else {
        // One transaction holds the row: the other's write waits out its lock timeout.
        db.IniziaTrans(k);
        db.Esegui(k, QStringLiteral("UPDATE Clienti SET Nome = 'uno' WHERE Codice = 'C1'"));
        g2.Esegui(k2, QStringLiteral("SET lock_timeout = '50ms'"));
        // Runs outside a transaction, so its failure undoes this statement alone and k2 can be
        // used again below.
        const auto scrittura = errore([&] { g2.Esegui(k2, QStringLiteral("UPDATE Clienti SET Nome = 'due' WHERE Codice = 'C1'")); });
        ASSERT_TRUE(scrittura);
        EXPECT_EQ(scrittura->numero(), NumErr::RecordBloccato) << scrittura->testo().toStdString();
    }
    // Ends the holder's transaction and frees its lock; without it the update that follows would
    // be refused as well.
    db.ConfermaTrans(k);
    // Once the holder is done the other goes through.
    g2.Esegui(k2, QStringLiteral("UPDATE Clienti SET Nome = 'tre' WHERE Codice = 'C1'"));
    EXPECT_EQ(conta(QStringLiteral("WHERE Nome = 'tre'")), 1);
}

TEST_P(GestDbSuMotori, TransazioniAnnidate)
{
    // Inner level rolled back, outer committed: only the outer work stays.
    db.IniziaTrans(k);
    inserisci(QStringLiteral("Esterno1"));
    db.IniziaTrans(k);
    inserisci(QStringLiteral("Interno"));
    db.IniziaTrans(k);
    inserisci(QStringLiteral("Profondo"));
    db.ConfermaTrans(k);  // the deepest level joins the inner one...
    // Three begins and one confirm leave level 2. Profondo is not final yet: its fate is now that
    // of the level around it.
    EXPECT_EQ(db.LivelloTrans(k), 2);
    db.AnnullaTrans(k);   // ...and goes with it
    inserisci(QStringLiteral("Esterno2"));
    db.ConfermaTrans(k);
    EXPECT_EQ(db.LivelloTrans(k), 0);
    // Esterno1 and Esterno2 remain, while Interno and Profondo went with the level that was rolled
    // back.
    EXPECT_EQ(conta(), 2);
    EXPECT_EQ(conta(QStringLiteral("WHERE Codice LIKE 'Esterno%'")), 2);

    // Outer rolled back: inner work confirmed into it goes as well.
    db.IniziaTrans(k);
    inserisci(QStringLiteral("X1"));
    db.IniziaTrans(k);
    inserisci(QStringLiteral("X2"));
    db.ConfermaTrans(k);
    db.AnnullaTrans(k);
    // Still the two rows of the first part. Confirming the inner level made X2 part of the outer
    // transaction, and it was undone with X1.
    EXPECT_EQ(conta(), 2);
}

// The two calls differ on purpose: confirming nothing is an error, since the caller believes its
// work was saved, while cancelling nothing is allowed and can be used in clean-up paths.
TEST_P(GestDbSuMotori, ConfermaSenzaTransazioneEErrore)
{
    const auto e = errore([&] { db.ConfermaTrans(k); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->numero(), NumErr::ErroreMotore);
    EXPECT_FALSE(errore([&] { db.AnnullaTrans(k); })) << "annullare senza transazione non fa nulla";
}

// Leaving the scope of a Transazione without conferma rolls its level back. The inner guard is
// confirmed, yet C2 only joins the outer transaction and disappears with it when the duplicate C1
// throws.
TEST_P(GestDbSuMotori, GuardiaAnnullaSuEccezione)
{
    try {
        Transazione t(db, k);
        inserisci(QStringLiteral("C1"));
        {
            Transazione interna(db, k);
            inserisci(QStringLiteral("C2"));
            interna.conferma();
        }
        inserisci(QStringLiteral("C1"));  // duplicate: throws out of the guard
        // Not reached when the insert above throws; this is what leaves t unconfirmed when it is
        // destroyed.
        t.conferma();
        FAIL() << "nessun errore";
    } catch (const ErroreDb &e) {
        EXPECT_EQ(e.numero(), NumErr::ChiaveDuplicata);
    }
    // Unwinding has to bring the level back to 0 as well as remove the rows; otherwise the next
    // transaction on k would start as a nested one.
    EXPECT_EQ(db.LivelloTrans(k), 0);
    EXPECT_EQ(conta(), 0);

    {
        Transazione t(db, k);
        inserisci(QStringLiteral("C3"));
        t.conferma();
        // Once confirmed the guard is closed, so its destructor has nothing to undo and C3 stays.
        EXPECT_FALSE(t.aperta());
    }
    EXPECT_EQ(conta(), 1);
}

// After an error PostgreSQL refuses further statements until the transaction, or a savepoint in
// it, is rolled back. The savepoint limits the damage to the failed insert, so the update in the
// catch block can run and C2 is kept.
TEST_P(GestDbSuMotori, PassoCheProsegueDopoUnErrore)
{
    // Committed before the transaction opens, so the insert tried inside it meets an existing key.
    inserisci(QStringLiteral("C1"));
    Transazione t(db, k);
    inserisci(QStringLiteral("C2"));
    // An insert that meets the key becomes an update, inside the same transaction.
    try {
        Transazione::eseguiConSavepoint(db, k, [&] { inserisci(QStringLiteral("C1")); });
        FAIL() << "nessun errore";
    } catch (const ErroreDb &e) {
        EXPECT_EQ(e.numero(), NumErr::ChiaveDuplicata);
        db.Esegui(k, QStringLiteral("UPDATE Clienti SET Nome = 'agg' WHERE Codice = 'C1'"));
    }
    // The same with the option of Esegui.
    const auto e = errore([&] {
        // The Savepoint option wraps this one statement in the same way and still passes the error
        // on to the caller.
        db.Esegui(k, QStringLiteral("INSERT INTO Clienti (Codice) VALUES ('C2')"), GestDb::Savepoint);
    });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->numero(), NumErr::ChiaveDuplicata);
    inserisci(QStringLiteral("C3"));
    // The savepoints must not show in the level, or t.conferma() would close an inner level and
    // leave the transaction open.
    EXPECT_EQ(db.LivelloTrans(k), 1);
    t.conferma();
    // C1 from before, plus C2 and C3 from the transaction; the two refused inserts add nothing.
    EXPECT_EQ(conta(), 3);
    EXPECT_EQ(conta(QStringLiteral("WHERE Nome = 'agg'")), 1);
}

// The insert fails inside the transaction without a savepoint, and the engines then part ways.
// PostgreSQL answers a COMMIT in this state by rolling back without reporting an error, so
// ConfermaTrans has to notice it by itself.
TEST_P(GestDbSuMotori, ConfermaDopoUnErroreNonProtettoNonMente)
{
    db.IniziaTrans(k);
    inserisci(QStringLiteral("C1"));
    EXPECT_TRUE(errore([&] { inserisci(QStringLiteral("C1")); }));
    if (motore() == Motore::PostgreSQL) {
        // PostgreSQL has dropped the whole transaction: the commit must say so.
        const auto e = errore([&] { db.ConfermaTrans(k); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->numero(), NumErr::ErroreMotore);
        // Even a confirm that throws ends the transaction, so the caller can begin a new one
        // without cancelling first.
        EXPECT_EQ(db.LivelloTrans(k), 0);
        EXPECT_EQ(conta(), 0);
    } else {
        // SQLite undoes the failed statement alone.
        db.ConfermaTrans(k);
        EXPECT_EQ(conta(), 1);
    }
}

// Rows not confirmed when the connection closes must be gone. They are counted through db, a
// different connection, since k2 can no longer be asked.
TEST_P(GestDbSuMotori, ChiusuraAnnullaLaTransazioneAperta)
{
    GestDb g2;
    const QString k2 = apriCon(g2);
    g2.IniziaTrans(k2);
    g2.Esegui(k2, QStringLiteral("INSERT INTO Clienti (Codice) VALUES ('C1')"));
    g2.ChiudiDb(k2);
    EXPECT_FALSE(g2.Aperta(k2));
    EXPECT_EQ(conta(), 0);
    g2.ChiudiDb(k2);  // a second close is harmless
}

// The free functions share the manager's levels: the second TransInizio opens a nested one,
// TransAnnulla undoes C2 alone, and TransConferma saves C1.
TEST_P(GestDbSuMotori, FunzioniTransDeleganoAlGestore)
{
    Funzioni::TransInizio(db, k);
    inserisci(QStringLiteral("C1"));
    Funzioni::TransInizio(db, k);
    inserisci(QStringLiteral("C2"));
    Funzioni::TransAnnulla(db, k);
    Funzioni::TransConferma(db, k);
    EXPECT_EQ(conta(), 1);
}

TEST_P(GestDbSuMotori, EsistenzaDalCatalogo)
{
    EXPECT_TRUE(db.EsisteTabella(k, QStringLiteral("Clienti")));
    EXPECT_TRUE(db.EsisteTabella(k, QStringLiteral("CLIENTI")));
    EXPECT_FALSE(db.EsisteTabella(k, QStringLiteral("Fornitori")));
    EXPECT_TRUE(db.EsisteCampo(k, QStringLiteral("clienti"), QStringLiteral("piva")));
    EXPECT_FALSE(db.EsisteCampo(k, QStringLiteral("Clienti"), QStringLiteral("Abbuono")));
    // A field of a table that does not exist is simply absent, so a caller need not check the
    // table first.
    EXPECT_FALSE(db.EsisteCampo(k, QStringLiteral("Fornitori"), QStringLiteral("Codice")));
    EXPECT_EQ(db.DimensioneCampo(k, QStringLiteral("Clienti"), QStringLiteral("Nome")), 40);
    // 0 stands for "no declared length", not for a field that can hold nothing.
    EXPECT_EQ(db.DimensioneCampo(k, QStringLiteral("Clienti"), QStringLiteral("Note")), 0);

    const auto t = db.Tabella(k, QStringLiteral("clienti"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->chiave.size(), 1);
    // The engines keep the column's name in different case, so it is lowered before comparing.
    EXPECT_EQ(t->chiave.first().toLower(), QStringLiteral("codice"));
    EXPECT_EQ(t->colonna(QStringLiteral("NOME"))->genere, GenereColonna::Testo);

    // A case-insensitive text has no declared length: the schema's table of sizes gives it.
    db.Esegui(k, QStringLiteral("CREATE TABLE SchemaCampi (Tabella VARCHAR(60), Campo VARCHAR(60), Dimensione INTEGER)"));
    // PIva has no declared length and takes 11 from this table, found even though the name is
    // written 'PIVA'. Nome is declared as 40, so its 99 here is ignored.
    db.Esegui(k, QStringLiteral("INSERT INTO SchemaCampi VALUES ('Clienti', 'PIVA', 11), ('Clienti', 'Nome', 99)"));
    EXPECT_EQ(db.DimensioneCampo(k, QStringLiteral("Clienti"), QStringLiteral("PIva")), 11);
    EXPECT_EQ(db.DimensioneCampo(k, QStringLiteral("Clienti"), QStringLiteral("Nome")), 40) << "quella dichiarata prevale";

    // A change made through Esegui is seen at once; the cached answer is not kept.
    db.Esegui(k, QStringLiteral("ALTER TABLE Clienti ADD COLUMN Abbuono NUMERIC(19,4)"));
    // The earlier question about Abbuono was answered false. A cache not dropped by the ALTER
    // would repeat that answer.
    EXPECT_TRUE(db.EsisteCampo(k, QStringLiteral("Clienti"), QStringLiteral("Abbuono")));
    db.Esegui(k, QStringLiteral("CREATE TABLE Fornitori (Codice INTEGER PRIMARY KEY)"));
    EXPECT_TRUE(db.EsisteTabella(k, QStringLiteral("fornitori")));
    db.Esegui(k, QStringLiteral("DROP TABLE Fornitori"));
    EXPECT_FALSE(db.EsisteTabella(k, QStringLiteral("Fornitori")));

    // A connection that is not there answers false, never an error.
    EXPECT_FALSE(db.EsisteTabella(QStringLiteral("NonAperta"), QStringLiteral("Clienti")));
    // After closing, catalogue questions about k answer false, like those about a key that was
    // never opened.
    db.ChiudiDb(k);
    EXPECT_FALSE(db.EsisteCampo(k, QStringLiteral("Clienti"), QStringLiteral("Codice")));
}

// ---------------------------------------------------------------------------------------------
// Statements kept prepared on the connection

TEST_P(GestDbSuMotori, PreparedStatementIsKeptAndRunsAgainWithNewValues)
{
    db.Esegui(k, QStringLiteral("INSERT INTO Clienti (Codice, Nome) VALUES ('C1', 'Rossi'), ('C2', 'Bianchi')"));
    const QString sql = QStringLiteral("SELECT Nome FROM Clienti WHERE Codice = ?");
    // Binds, runs, reads one row and closes the result with finish(), so the same statement can
    // run again with another value.
    const auto leggi = [&](QSqlQuery &q, const QString &codice) {
        q.bindValue(0, codice);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        const QString nome = q.next() ? q.value(0).toString() : QStringLiteral("(nessuna riga)");
        q.finish();
        return nome;
    };
    // Kept only to compare addresses, never to reach the statement. The inner block lets go of the
    // first handle, because a statement still held is not given out a second time.
    const QSqlQuery *primo = nullptr;
    {
        const auto q = db.Preparata(k, sql);
        primo = q.get();
        EXPECT_EQ(leggi(*q, QStringLiteral("C1")), QStringLiteral("Rossi"));
    }
    const auto q = db.Preparata(k, sql);
    EXPECT_EQ(q.get(), primo) << "the statement is kept with the connection";
    EXPECT_EQ(leggi(*q, QStringLiteral("c2")), QStringLiteral("Bianchi"));
}

TEST_P(GestDbSuMotori, KeptStatementsAreBoundedAndOneBeingReadOutlivesTheLimit)
{
    db.Esegui(k, QStringLiteral("INSERT INTO Clienti (Codice, Nome) VALUES ('C1', 'Rossi')"));
    // "0 = 0" makes this text differ from those of the loop, which start at "1 = 1".
    const QString primoTesto = QStringLiteral("SELECT Nome FROM Clienti WHERE Codice = ? AND 0 = 0");
    // A weak pointer does not keep the statement alive, so it tells whether the manager has let go
    // of it.
    const std::weak_ptr<QSqlQuery> primo = db.Preparata(k, primoTesto);
    // Held through the whole loop, to show that dropping the kept statements does not destroy one
    // in use.
    const auto tenuta = db.Preparata(k, QStringLiteral("SELECT Nome FROM Clienti WHERE Codice = ?"));
    // Texts that differ in a written value, as a runaway caller would make them.
    for (qsizetype i = 1; i <= GestDb::MassimoForme; ++i)
        db.Preparata(k, QStringLiteral("SELECT Nome FROM Clienti WHERE Codice = ? AND %1 = %1").arg(i));
    EXPECT_TRUE(primo.expired()) << "past the limit the kept statements start over";
    // Being dropped is no error for later callers: the same text is just prepared anew.
    EXPECT_NO_THROW(db.Preparata(k, primoTesto));
    // The one its caller still holds reads on.
    tenuta->bindValue(0, QStringLiteral("C1"));
    ASSERT_TRUE(tenuta->exec()) << tenuta->lastError().text().toStdString();
    ASSERT_TRUE(tenuta->next());
    EXPECT_EQ(tenuta->value(0).toString(), QStringLiteral("Rossi"));
    tenuta->finish();
}

TEST_P(GestDbSuMotori, NestedReadingOfTheSameTextGetsAStatementOfItsOwn)
{
    // Two rows, so that the outer reading still has one to fetch when the inner one starts: from
    // 'C1' it finds both, from 'C2' just the second.
    db.Esegui(k, QStringLiteral("INSERT INTO Clienti (Codice, Nome) VALUES ('C1', 'Rossi'), ('C2', 'Bianchi')"));
    const QString sql = QStringLiteral("SELECT Codice, Nome FROM Clienti WHERE Codice >= ? ORDER BY Codice");
    const QSqlQuery *esterno = nullptr;
    {
        const auto a = db.Preparata(k, sql);
        esterno = a.get();
        a->setForwardOnly(false);  // read whole: PostgreSQL would drop the rest of a stream
        a->bindValue(0, QStringLiteral("C1"));
        ASSERT_TRUE(a->exec());
        ASSERT_TRUE(a->next());
        {
            const auto b = db.Preparata(k, sql);
            // Sharing the statement would bind 'C2' over the outer value and run it again, and the
            // outer loop would lose its place.
            EXPECT_NE(b.get(), a.get()) << "a statement being read is never handed out twice";
            b->bindValue(0, QStringLiteral("C2"));
            ASSERT_TRUE(b->exec());
            ASSERT_TRUE(b->next());
            EXPECT_EQ(b->value(1).toString(), QStringLiteral("Bianchi"));
            EXPECT_FALSE(b->next());
            b->finish();
        }
        // The outer reading goes on where it was.
        EXPECT_EQ(a->value(1).toString(), QStringLiteral("Rossi"));
        ASSERT_TRUE(a->next());
        EXPECT_EQ(a->value(1).toString(), QStringLiteral("Bianchi"));
        EXPECT_FALSE(a->next());
        a->finish();
    }
    // Both handles are released by now. The inner statement was an extra one and did not take the
    // place of the first.
    EXPECT_EQ(db.Preparata(k, sql).get(), esterno) << "the one kept is the first";
}

TEST_P(GestDbSuMotori, KeptStatementsGoWithASchemaChangeAndWithTheConnection)
{
    db.Esegui(k, QStringLiteral("INSERT INTO Clienti (Codice, Nome) VALUES ('C1', 'Rossi')"));
    const QString sql = QStringLiteral("SELECT * FROM Clienti WHERE Codice = ?");
    // Counts the columns that SELECT * gives through the kept statement. The handle goes out of
    // scope on return, so nobody is using the statement when the table changes.
    const auto colonne = [&] {
        const auto q = db.Preparata(k, sql);
        q->bindValue(0, QStringLiteral("C1"));
        EXPECT_TRUE(q->exec()) << q->lastError().text().toStdString();
        EXPECT_TRUE(q->next());
        const int n = q->record().count();
        q->finish();
        return n;
    };
    // Codice, Nome, PIva and Note. Each column added below must raise the count by one, to 5 and
    // then to 6.
    EXPECT_EQ(colonne(), 4);
    // A statement planned on the old table would now give a different row, or fail.
    db.Esegui(k, QStringLiteral("ALTER TABLE Clienti ADD COLUMN Abbuono NUMERIC(19,4)"));
    EXPECT_EQ(colonne(), 5);
    // So does a change made around the manager, once it is told.
    QSqlQuery fuori(db.Database(k));
    ASSERT_TRUE(fuori.exec(QStringLiteral("ALTER TABLE Clienti ADD COLUMN Sconto NUMERIC(19,4)")));
    // This ALTER did not pass through Esegui, so the manager cannot know of it. Without this call
    // it would go on with statements and catalogue answers made for the old table.
    db.DimenticaSchema(k);
    EXPECT_EQ(colonne(), 6);

    db.ChiudiDb(k);
    // The kept statement must not be handed out once its connection is closed; asking for it gives
    // an error instead.
    const auto chiusa = errore([&] { db.Preparata(k, sql); });
    ASSERT_TRUE(chiusa);
    EXPECT_EQ(chiusa->numero(), NumErr::ErroreMotore);
}

// A wrong statement is reported by Preparata itself, not later when it is run, so a caller that
// gets a handle has a statement the engine accepted.
TEST_P(GestDbSuMotori, StatementThatDoesNotPrepareGivesTheEngineError)
{
    for (const char *sql : {"SELEC Nome FROM Clienti", "SELECT Nome FROM NonCe WHERE Codice = ?"}) {
        const auto e = errore([&] { db.Preparata(k, QString::fromLatin1(sql)); });
        ASSERT_TRUE(e) << sql;
        EXPECT_EQ(e->numero(), NumErr::ErroreMotore) << sql;
        EXPECT_FALSE(e->testo().isEmpty()) << sql;
    }
    // The connection goes on working.
    EXPECT_EQ(conta(), 0);
}

// Makes one copy of each GestDbSuMotori test for every engine that prova::motori() gives, so a
// test added to the fixture must hold on both or branch on motore().
INSTANTIATE_TEST_SUITE_P(Motori, GestDbSuMotori, prova::motori(), prova::nomeMotore);

}  // namespace

}  // namespace
}  // namespace gestdbtest
