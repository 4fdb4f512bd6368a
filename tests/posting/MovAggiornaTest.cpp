// The posting runs over a movement of the demo company, on each engine: which lines reach the
// line step and how (operation, archive or working rows, one transaction each), what becomes of
// each row, the Lire/Euro amounts of archive rows, retries on locked and changed data and the
// question after them, lines given up rolled back whole, error modes, the posting-error window,
// and the rule that inside a caller's transaction nothing is asked and a failing line ends the run.
// The line step is the fixture's recorder: stock totals are not looked at here.
#include "ProvaMovimenti.h"

#include "common/Blocchi.h"
#include "common/Transazioni.h"
#include "shell/FinestreStato.h"
#include "support/NomiCasi.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace provamov {
namespace movaggiornatest {
namespace {

constexpr int kMov = 1;  // the demo purchase of two articles with lots
// The texts the progress display shows during a run. A retry appends its own line to them, so the
// tests compare the whole string.
const QString kRigheDett = u"Aggiornamento movimenti in corso: Righe di dettaglio"_s;
const QString kRigheDettDis = u"Disaggiornamento movimenti in corso: Righe di dettaglio"_s;
const QString kAvviso = u"(In caso contrario i dati delle sintesi movimenti potrebbero non essere giusti)"_s;

// The helpers stay apart from the test parameter, so that the same class serves suites run per
// engine and suites run per engine and case.
class CorseCore : public MovimentiCore {
protected:
    // Posts the archive detail rows of the movement; `modo` the error mode.
    int posta(int16_t modo = ::Movimenti::ModoErrore::Mostra, bool soloDaRiagg = false, int numReg = kMov)
    {
        GestRec rec;
        QString tes, righe;
        // The run receives the member itself and may write the error number into it, which a test
        // can read afterwards.
        m_modo = modo;
        // Archive rows are chosen by the true after "D" and the false before the state. The "0" is
        // the state that a posted row ends up with.
        return ::Movimenti::AggMov(kAnno, numReg, rec, u"D"_s, true, tes, righe, false, u"0"_s, m_modo, soloDaRiagg);
    }
    // Un-posts the archive detail rows, deleting them or marking them "2".
    int disposta(bool cancella, int16_t modo = ::Movimenti::ModoErrore::Mostra)
    {
        GestRec rec;
        QString tes, righe;
        m_modo = modo;
        // The "2" is the mark left on the rows when `cancella` is false; with deletion no row
        // remains to carry it.
        return ::Movimenti::DisAggMov(kAnno, kMov, rec, righe, u"D"_s, true, tes, cancella, u"2"_s, m_modo);
    }
    // Un-posting through here deletes the rows, so a line that succeeds disappears from the
    // archive and a line that fails is still there.
    int corsa(bool posting, int16_t modo = ::Movimenti::ModoErrore::Mostra)
    {
        return posting ? posta(modo) : disposta(true, modo);
    }
    // Every insert into `tabella` fails until `inserimentiPossibili`.
    void inserimentiImpossibili(const QString &tabella)
    {
        // SQLite takes the failing statement in the trigger body, while PostgreSQL wants a
        // function that the trigger calls. Both abort the insert with an error of the database
        // itself, not one thrown by the recorder.
        if (motore() == Motore::SQLite) {
            esegui(u"CREATE TRIGGER guasto_prova BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'guasto'); END"_s.arg(tabella));
        } else {
            esegui(u"CREATE FUNCTION guasto_prova() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
                   "'guasto'; END $$"_s);
            esegui(u"CREATE TRIGGER guasto_prova BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION guasto_prova()"_s.arg(
                tabella));
        }
        db.DimenticaSchema(chiave);
    }
    void inserimentiPossibili(const QString &tabella)
    {
        // PostgreSQL needs the table name to drop a trigger, and SQLite does not accept one.
        esegui(motore() == Motore::SQLite ? u"DROP TRIGGER guasto_prova"_s
                                          : u"DROP TRIGGER guasto_prova ON %1"_s.arg(tabella));
        db.DimenticaSchema(chiave);
    }
    // The movement's rows marked "2" (un-posted, to be posted again).
    void segnaDaRiaggiornare() { esegui(u"UPDATE MovMagDett SET FlagStato = '2' WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kMov}); }
    // The lines of the article the step saw.
    int chiamateDi(const QString &articolo) const
    {
        // Failed attempts count as well, because the recorder notes a call before the injected
        // failure is thrown.
        return static_cast<int>(std::count_if(chiamate.begin(), chiamate.end(),
                                              [&](const Chiamata &c) { return c.articolo == articolo; }));
    }
    // The calls of one line, in order (the database gives the lines in no particular order).
    std::vector<Chiamata> chiamateRiga(int rigLiv) const
    {
        std::vector<Chiamata> out;
        std::copy_if(chiamate.begin(), chiamate.end(), std::back_inserter(out),
                     [&](const Chiamata &c) { return c.rigLiv == rigLiv; });
        return out;
    }
    // Holds the error mode before a run, and after a run that stopped at a failure the number of
    // that failure.
    int16_t m_modo = 0;
};
using Corse = MovimentiCon<Motore, CorseCore>;

TEST_P(Corse, PostingArchiveRowsRefreshesLireEuroMarksEachRowAndPostsEachLineInItsOwnTransaction)
{
    // Starting from "2" makes the later "0" a change made by the run and not the state the rows
    // already had.
    segnaDaRiaggiornare();
    // The amounts are wiped first, so the values found afterwards must have been written by this
    // run.
    esegui(u"UPDATE MovMagDett SET ValLire = 0, ValEuro = 0 WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kMov});
    EXPECT_EQ(posta(), 0);
    ASSERT_EQ(chiamate.size(), 2u);
    for (const Chiamata &c : chiamate) {
        EXPECT_EQ(c.oper, u"A"_s);
        EXPECT_TRUE(c.archivio);
        EXPECT_EQ(c.livelloTrans, 1) << "one transaction per line, none around the run";
        EXPECT_EQ(c.messaggio, kRigheDett);
    }
    EXPECT_EQ(stati(u"MovMagDett"_s, kMov), (QStringList{u"1:0"_s, u"2:0"_s}));
    // The movement is in Euro at rate 1: Euro is the line's value, Lire the value at the lira rate.
    QSqlQuery q = db.EseguiParametri(chiave, u"SELECT ValTotale, ValEuro, ValLire FROM MovMagDett WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kMov});
    // The rows are counted because the checks in the loop would pass on an empty result.
    int righe = 0;
    while (q.next()) {
        ++righe;
        const double totale = q.value(0).toDouble();
        EXPECT_GT(totale, 0);
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), totale);
        // Lire have no decimals: a value of 5 gives 9681.35 and is stored as 9681.
        EXPECT_DOUBLE_EQ(q.value(2).toDouble(), std::round(totale * 1936.27));
    }
    EXPECT_EQ(righe, 2);
    EXPECT_FALSE(Avanzamento::globale().aperto()) << "a run that opened the display on frmInElab closes it";
    EXPECT_TRUE(messaggi().isEmpty());
}

TEST_P(Corse, PostingOnlyRowsToRepostLeavesTheOthersAlone)
{
    esegui(u"UPDATE MovMagDett SET FlagStato = CASE WHEN RigLiv = 1 THEN '2' ELSE '7' END WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kMov});
    EXPECT_EQ(posta(::Movimenti::ModoErrore::Mostra, true), 0);
    ASSERT_EQ(chiamate.size(), 1u);
    EXPECT_EQ(chiamate[0].rigLiv, 1);
    EXPECT_EQ(stati(u"MovMagDett"_s, kMov), (QStringList{u"1:0"_s, u"2:7"_s}));
}

TEST_P(Corse, HeaderExpensesOfAlmostNothingAreNotShared)
{
    // The amount is not zero, yet the step must see neither a sharing mode nor a total to share.
    // The second half of the test repeats the run with expenses of 10 to show that the mode does
    // arrive when there is something to share.
    esegui(u"UPDATE MovMagTes SET ImportoSpese = 0.000000004 WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kMov});
    EXPECT_EQ(posta(), 0);
    ASSERT_FALSE(chiamate.empty());
    EXPECT_EQ(chiamate[0].modoRip, QString());
    EXPECT_EQ(chiamate[0].totMov, 0);
    // The recorder keeps adding to the same vector, so index 0 would otherwise still be a call of
    // the first run.
    chiamate.clear();
    esegui(u"UPDATE MovMagTes SET ImportoSpese = 10 WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kMov});
    EXPECT_EQ(posta(), 0);
    ASSERT_FALSE(chiamate.empty());
    EXPECT_EQ(chiamate[0].modoRip, u"V"_s) << "the program parameter's default";
}

TEST_P(Corse, UnpostingWithDeletionRemovesEveryLineAndHandsNoSharingToTheStep)
{
    EXPECT_EQ(disposta(true), 0);
    ASSERT_EQ(chiamate.size(), 2u);
    EXPECT_EQ(chiamate[0].oper, u"D"_s);
    // The archive flag follows the deletion, not the table read: it is false when the row is about
    // to go and true, as in the next test, when the row stays and is marked.
    EXPECT_FALSE(chiamate[0].archivio);
    EXPECT_EQ(chiamate[0].totMov, -1);
    EXPECT_EQ(chiamate[1].totMov, 0) << "the step's 0 stays for the lines after";
    EXPECT_EQ(chiamate[0].messaggio, kRigheDettDis);
    EXPECT_EQ(conta(u"MovMagDett"_s, kMov), 0);
}

TEST_P(Corse, UnpostingWithoutDeletionMarksEveryLine)
{
    EXPECT_EQ(disposta(false), 0);
    ASSERT_EQ(chiamate.size(), 2u);
    EXPECT_TRUE(chiamate[0].archivio);
    EXPECT_EQ(stati(u"MovMagDett"_s, kMov), (QStringList{u"1:2"_s, u"2:2"_s}));
}

TEST_P(Corse, RepostingFromTheWorkingCopyBringsEveryRowBackAndEmptiesTheWorkingTables)
{
    // The movement now exists twice, in the archive and in the working tables, and is locked. The
    // state of the lock row records how far the re-posting has come: 1 after the copy, 3 once
    // lines are being posted again.
    QString lock = copiaInLavoro(kMov);
    EXPECT_EQ(statoLock(kMov), u"1"_s);
    EXPECT_EQ(conta(u"MovMagDettApp"_s, kMov), 2);
    EXPECT_EQ(conta(u"MovMagRintracciaApp"_s, kMov), 4);
    segnaDaRiaggiornare();
    // Both copies are put in the state of an un-posted movement, which is where a re-posting
    // starts from.
    esegui(u"UPDATE MovMagDettApp SET FlagStato = '2' WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kMov});

    ::Movimenti::RiaggMov(kAnno, kMov, true, false, lock, false);

    // The lock row still says 3 after a complete run; releasing it is left to the caller, here the
    // last statement of the test.
    EXPECT_EQ(statoLock(kMov), u"3"_s);
    EXPECT_EQ(conta(u"MovMagDett"_s, kMov), 2);
    EXPECT_EQ(conta(u"MovMagRintraccia"_s, kMov), 4);
    for (const char16_t *t : {u"MovMagDettApp", u"MovMagLivApp", u"MovMagMatrApp", u"MovMagRintracciaApp"})
        EXPECT_EQ(conta(QString::fromUtf16(t), kMov), 0) << QString::fromUtf16(t).toStdString();
    // Two calls and both "A": the re-posting does not un-post through the step again, it replaces
    // the archive rows with the working ones.
    ASSERT_EQ(chiamate.size(), 2u);
    for (const Chiamata &c : chiamate) {
        EXPECT_EQ(c.oper, u"A"_s);
        EXPECT_FALSE(c.archivio) << "posted from the working rows";
        EXPECT_EQ(c.livelloTrans, 1);
    }
    Comune::SbloccaDoc(&lock, true);
}

// ---- re-posting on its own, stopped ----

TEST_P(Corse, RepostingOnItsOwnKeepsTheWorkingLotsUntilTheirCopySucceedsAndARerunCompletesIt)
{
    QString lock = copiaInLavoro(kMov);
    // The failure hits only the lots, which are copied after the lines, so the run stops with the
    // lines done and the lots still to do.
    inserimentiImpossibili(u"MovMagRintraccia"_s);

    EXPECT_NE(::Movimenti::RiaggMov(kAnno, kMov, true, false, lock, false), 0);

    // The lines are back in the archive; the lots, whose archive rows went, are still in the
    // working table, and the lock row says the run stopped while posting again.
    EXPECT_EQ(conta(u"MovMagDett"_s, kMov), 2);
    EXPECT_EQ(conta(u"MovMagDettApp"_s, kMov), 0);
    EXPECT_EQ(conta(u"MovMagRintraccia"_s, kMov), 0);
    EXPECT_EQ(conta(u"MovMagRintracciaApp"_s, kMov), 4);
    EXPECT_EQ(statoLock(kMov), u"3"_s);
    // Reading the messages also empties the list; without this the check at the end would find
    // those of the first run.
    messaggi();

    // Posting again from that step completes it, with no line posted twice.
    inserimentiPossibili(u"MovMagRintraccia"_s);
    chiamate.clear();
    // The last argument true resumes from the posting step. The working detail table is already
    // empty, so no line reaches the step and only the lots are copied.
    EXPECT_EQ(::Movimenti::RiaggMov(kAnno, kMov, true, false, lock, true), 0);
    EXPECT_TRUE(chiamate.empty());
    EXPECT_EQ(conta(u"MovMagDett"_s, kMov), 2);
    EXPECT_EQ(conta(u"MovMagRintraccia"_s, kMov), 4);
    EXPECT_EQ(conta(u"MovMagRintracciaApp"_s, kMov), 0);
    EXPECT_TRUE(messaggi().isEmpty());
    Comune::SbloccaDoc(&lock, true);
}

TEST_P(Corse, RepostingOnItsOwnThatCannotMarkItsStepAnswersTheErrorAndTouchesNothing)
{
    // Without its lock row the run has nowhere to record that it reached the posting step. It has
    // to give up before the first change, since a later stop could not be resumed.
    QString lock = copiaInLavoro(kMov);
    // The unlock utility took the lock row away meanwhile.
    esegui(u"DELETE FROM LockGest WHERE Tipo = 'M' AND Anno = ? AND NumReg = ?"_s, {kAnno, kMov});

    EXPECT_NE(::Movimenti::RiaggMov(kAnno, kMov, true, false, lock, false), 0);

    EXPECT_TRUE(chiamate.empty());
    EXPECT_EQ(conta(u"MovMagDett"_s, kMov), 2);
    EXPECT_EQ(conta(u"MovMagRintraccia"_s, kMov), 4);
    EXPECT_EQ(conta(u"MovMagDettApp"_s, kMov), 2);
    EXPECT_EQ(conta(u"MovMagRintracciaApp"_s, kMov), 4);
    Comune::SbloccaDoc(&lock, true);
}

// ---- retries on locked and changed data ----

struct CasoTentativi {
    const char *nome;
    bool posting;
    int numero;              // 3260 locked, 3197 changed
    int fallimenti;          // failed attempts before the line goes through
    const char16_t *ultimo;  // the retry message of the attempt that goes through
};

using Tentativi = MovimentiCon<std::tuple<Motore, CasoTentativi>, CorseCore>;

TEST_P(Tentativi, TheLineIsStartedAgainWithTheNumberedRetryMessageAndNoQuestion)
{
    const CasoTentativi &c = std::get<1>(GetParam());
    int fallite = 0;
    guasto = [&](const Chiamata &ch) {
        if (ch.rigLiv == 1 && fallite < c.fallimenti) {
            ++fallite;
            throw errore(c.numero);
        }
    };
    EXPECT_EQ(corsa(c.posting), 0);
    EXPECT_EQ(chiamate.size(), static_cast<size_t>(c.fallimenti + 2));
    const std::vector<Chiamata> riga = chiamateRiga(1);
    ASSERT_EQ(riga.size(), static_cast<size_t>(c.fallimenti + 1));
    const Chiamata &riuscita = riga.back();
    EXPECT_EQ(riuscita.messaggio, (c.posting ? kRigheDett : kRigheDettDis) + u"\r\n"_s + QString::fromUtf16(c.ultimo));
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(stati(u"MovMagDett"_s, kMov), c.posting ? (QStringList{u"1:0"_s, u"2:0"_s}) : QStringList{});
}

// A locked line being posted is announced as attempt 2 at its first retry, so nine failures lead
// to number 10. In the other kinds the first retry is number 1, so un-posting needs ten failures
// to reach 10.
INSTANTIATE_TEST_SUITE_P(
    Motori, Tentativi,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoTentativi{"PostingLockedOnceCountsFromTwo", true, 3260, 1, u"Dati bloccati tentativo n. 2"},
            CasoTentativi{"PostingChangedOnceCountsFromOne", true, 3197, 1, u"Dati modificati tentativo n. 1"},
            CasoTentativi{"PostingLockedNineTimesReachesTen", true, 3260, 9, u"Dati bloccati tentativo n. 10"},
            CasoTentativi{"UnpostingLockedOnceCountsFromOne", false, 3260, 1, u"Dati bloccati tentativo n. 1"},
            CasoTentativi{"UnpostingChangedOnceCountsFromOne", false, 3197, 1, u"Dati modificati tentativo n. 1"},
            CasoTentativi{"UnpostingLockedTenTimesReachesTen", false, 3260, 10, u"Dati bloccati tentativo n. 10"})),
    prova::nomeMotoreCaso);

// Posting asks after 10 attempts and un-posting after 11, for locked and for changed data alike.
struct CasoDomanda {
    const char *nome;
    bool posting;
    int numero;
    int tentativi;  // attempts before the question
    const char16_t *domanda;
};

using Domanda = MovimentiCon<std::tuple<Motore, CasoDomanda>, CorseCore>;

// Answering No gives the line up whole: it is neither marked nor deleted, the other line is
// done, and the run reports the failure instead of success.
TEST_P(Domanda, AfterTheLastAttemptTheClerkIsAskedAndNoGivesTheWholeLineUp)
{
    const CasoDomanda &c = std::get<1>(GetParam());
    segnaDaRiaggiornare();
    guasto = [&](const Chiamata &ch) {
        if (ch.rigLiv == 1) {
            // A write made inside the line's transaction just before it fails. If only the row's
            // state were restored, this text would remain in the header.
            esegui(u"UPDATE MovMagTes SET Listino = 'MEZZO' WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kMov});
            throw errore(c.numero);
        }
    };
    // 2 is the answer No and 1 is Yes, as the test of the repeated attempts shows.
    risposte = {2};
    EXPECT_EQ(corsa(c.posting), c.numero);
    EXPECT_EQ(chiamateDi(u"SIL-ACR"_s), c.tentativi);
    EXPECT_EQ(messaggi(), QStringList{QString::fromUtf16(c.domanda) + u"\r\n"_s + kAvviso});
    EXPECT_EQ(stati(u"MovMagDett"_s, kMov), c.posting ? (QStringList{u"1:2"_s, u"2:0"_s}) : QStringList{u"1:2"_s});
    EXPECT_EQ(valore(u"SELECT COALESCE(Listino, '') FROM MovMagTes WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kMov}).toString(),
              QString())
        << "what the given-up line wrote is rolled back";
}

INSTANTIATE_TEST_SUITE_P(
    Motori, Domanda,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(
                           CasoDomanda{"PostingLocked", true, 3260, 10, u"Dati in uso da altri: RIPROVARE"},
                           CasoDomanda{"PostingChanged", true, 3197, 10, u"Dati modificati da altri: RIPROVARE"},
                           CasoDomanda{"UnpostingLocked", false, 3260, 11, u"Dati in uso da altri: RIPROVARE"},
                           CasoDomanda{"UnpostingChanged", false, 3197, 11, u"Dati modificati da altri: RIPROVARE"})),
    prova::nomeMotoreCaso);

TEST_P(Corse, AnsweringYesRetriesAgainNumberingFromOne)
{
    int fallite = 0;
    guasto = [&](const Chiamata &ch) {
        if (ch.rigLiv == 1 && fallite < 10) {
            ++fallite;
            throw errore(3260);
        }
    };
    risposte = {1};
    EXPECT_EQ(posta(), 0);
    EXPECT_EQ(chiamate.size(), 12u);
    const std::vector<Chiamata> riga = chiamateRiga(1);
    ASSERT_EQ(riga.size(), 11u);
    // The new round starts from 1 even for locked data, where the first round of a posting starts
    // from 2.
    EXPECT_EQ(riga[10].messaggio, kRigheDett + u"\r\nDati bloccati tentativo n. 1"_s);
    EXPECT_EQ(messaggi().size(), 1);
    EXPECT_EQ(stati(u"MovMagDett"_s, kMov), (QStringList{u"1:0"_s, u"2:0"_s}));
}

// The amounts written into a line whose transaction was then rolled back are written again.
TEST_P(Corse, ARetriedArchiveLineStillGetsItsLireAndEuroAmounts)
{
    esegui(u"UPDATE MovMagDett SET ValLire = 0, ValEuro = 0 WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kMov});
    int fallite = 0;
    guasto = [&](const Chiamata &) {
        // The first two calls fail whatever their line is, since the database gives the lines in
        // no fixed order.
        if (fallite++ < 2)
            throw errore(3197);
    };
    EXPECT_EQ(posta(), 0);
    // Counts the rows with a wrong amount. The movement is in Euro at rate 1, so the Euro amount
    // must equal the total.
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM MovMagDett WHERE Anno = ? AND NumReg = ? AND (ValEuro <> ValTotale OR ValLire = 0)"_s,
                     {kAnno, kMov}).toInt(),
              0);
    EXPECT_EQ(stati(u"MovMagDett"_s, kMov), (QStringList{u"1:0"_s, u"2:0"_s}));
}

// Level rows are posted by their own kind, each with its amounts and state, also on a retry.
TEST_P(Corse, LevelRowsArePostedOneByOneWithTheirAmountsAndState)
{
    for (const char16_t *l1 : {u"S", u"M"})
        esegui(u"INSERT INTO MovMagLiv (Anno, NumReg, RigLiv, Livello1, Livello2, Qta, QtaAggMag, ValTotale, FlagStato) "
               "VALUES (?, ?, 1, ?, '~ç~', 1, 1, 5, '2')"_s,
               {kAnno, kMov, QString::fromUtf16(l1)});
    int fallite = 0;
    guasto = [&](const Chiamata &) {
        if (fallite++ == 0)
            throw errore(3197);
    };
    GestRec rec;
    QString tes, righe;
    int16_t modo = 0;
    // Called directly because the helpers above are tied to the detail rows, while "L" selects the
    // level rows.
    EXPECT_EQ(::Movimenti::AggMov(kAnno, kMov, rec, u"L"_s, true, tes, righe, false, u"0"_s, modo, false), 0);
    // One failed call and two good ones. The row that failed is tried again before the run moves
    // on, so the last call is the first attempt of the second row and its message has no retry
    // text.
    ASSERT_EQ(chiamate.size(), 3u);
    EXPECT_EQ(chiamate[2].messaggio, u"Aggiornamento movimenti in corso: Righe dei livelli"_s);
    EXPECT_EQ(chiamate[0].articolo, u"SIL-ACR"_s);
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM MovMagLiv WHERE Anno = ? AND NumReg = ? AND FlagStato = '0' AND ValEuro = 5 "
                     "AND ValLire = ?"_s,
                     {kAnno, kMov, std::round(5 * 1936.27)}).toInt(),
              2);
}

// ---- other failures ----

TEST_P(Corse, StopModeEndsTheRunAtTheFirstFailureWithItsNumber)
{
    segnaDaRiaggiornare();
    guasto = [&](const Chiamata &) { throw errore(3146); };
    EXPECT_EQ(posta(::Movimenti::ModoErrore::Ferma), 3146);
    // The mode variable comes back holding the error number, which is how a caller that passed it
    // learns why the run stopped.
    EXPECT_EQ(m_modo, 3146);
    EXPECT_EQ(chiamate.size(), 1u);
    // The first line is rolled back and the second is not reached, so both keep the state they
    // had.
    EXPECT_EQ(stati(u"MovMagDett"_s, kMov), (QStringList{u"1:2"_s, u"2:2"_s}));
    EXPECT_FALSE(Avanzamento::globale().aperto());
    EXPECT_TRUE(messaggi().isEmpty());
}

TEST_P(Corse, SilentModeGivesTheFailingLineUpWholeAndGoesOn)
{
    segnaDaRiaggiornare();
    guasto = [&](const Chiamata &ch) {
        if (ch.rigLiv == 1) {
            esegui(u"UPDATE MovMagTes SET Listino = 'MEZZO' WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kMov});
            throw errore(3146);
        }
    };
    // Mode 1 shows nothing, so the return value is the only sign of the line given up, although
    // the other line was posted.
    EXPECT_EQ(posta(1), 3146);
    EXPECT_EQ(chiamate.size(), 2u);
    EXPECT_EQ(stati(u"MovMagDett"_s, kMov), (QStringList{u"1:2"_s, u"2:0"_s}));
    EXPECT_TRUE(valore(u"SELECT Listino FROM MovMagTes WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kMov}).isNull());
    EXPECT_TRUE(messaggi().isEmpty());
}

// What the error window showed when the clerk pressed "Prosegui".
struct FinestraVista {
    QString titolo, errore, movimento, articolo, messaggio;
};

// Presses "Prosegui" on each posting-error window as it comes up, noting what it showed.
std::vector<FinestraVista> *prosegui(std::vector<FinestraVista> &viste)
{
    // The run blocks in the modal window, so the button has to be pressed by a timer that fires in
    // that window's own event loop. The timer outlives this function and ends after one window; a
    // run that expects another needs a new call. `viste` is held by reference and must live until
    // then.
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, &viste] {
        // The cast gives null when no modal window is up or when it is of another class; the timer
        // then simply tries again 10 ms later.
        auto *w = qobject_cast<frmErrAggMov *>(QApplication::activeModalWidget());
        if (!w)
            return;
        // The texts are copied before the click, because the window may be gone after it.
        viste.push_back({w->windowTitle(), w->labErrore->text(), w->Lab(10)->text(), w->Lab(90)->text(),
                         w->LabMsgErr->text()});
        QTest::mouseClick(w->comPresegui, Qt::LeftButton);
        timer->deleteLater();
    });
    timer->start();
    return &viste;
}

TEST_P(Corse, RepostingOnItsOwnStopsAtALineGivenUpAndKeepsItWithItsLots)
{
    QString lock = copiaInLavoro(kMov);
    guasto = [&](const Chiamata &ch) {
        if (ch.rigLiv == 2)
            throw errore(3146);
    };
    std::vector<FinestraVista> viste;
    prosegui(viste);

    EXPECT_EQ(::Movimenti::RiaggMov(kAnno, kMov, true, false, lock, false), 3146);

    EXPECT_EQ(conta(u"MovMagDett"_s, kMov), 1);
    EXPECT_EQ(conta(u"MovMagDettApp"_s, kMov), 1);
    EXPECT_EQ(conta(u"MovMagRintracciaApp"_s, kMov), 4) << "the lots stay with the line left behind";
    EXPECT_EQ(statoLock(kMov), u"3"_s);
    EXPECT_EQ(viste.size(), 1u);

    // Posting again from that step posts the line left behind, once, and then the lots.
    guasto = nullptr;
    chiamate.clear();
    EXPECT_EQ(::Movimenti::RiaggMov(kAnno, kMov, true, false, lock, true), 0);
    EXPECT_EQ(chiamate.size(), 1u);
    EXPECT_EQ(conta(u"MovMagDett"_s, kMov), 2);
    EXPECT_EQ(conta(u"MovMagRintraccia"_s, kMov), 4);
    EXPECT_EQ(conta(u"MovMagRintracciaApp"_s, kMov), 0);
    Comune::SbloccaDoc(&lock, true);
}

TEST_P(Corse, ShowModeShowsTheFailingLineInTheErrorWindowAndGoesOnAfterProsegui)
{
    for (bool posting : {true, false}) {
        SCOPED_TRACE(posting ? "posting" : "un-posting");
        chiamate.clear();
        guasto = [&](const Chiamata &ch) {
            if (ch.rigLiv == 1)
                throw errore(3146);
        };
        std::vector<FinestraVista> viste;
        prosegui(viste);
        EXPECT_EQ(corsa(posting), 3146);
        ASSERT_EQ(viste.size(), 1u);
        const QString titolo = posting ? u"Errore durante l'Aggiornamento"_s : u"Errore durante il Disaggiornamento"_s;
        EXPECT_EQ(viste[0].titolo, titolo);
        EXPECT_EQ(viste[0].errore, titolo);
        EXPECT_EQ(viste[0].movimento, u"1"_s);
        EXPECT_EQ(viste[0].articolo, u"SIL-ACR"_s);
        EXPECT_EQ(viste[0].messaggio, u"Errore (3146) errore di prova 3146"_s);
        EXPECT_EQ(chiamate.size(), 2u) << "the run went on with the next line";
    }
    EXPECT_EQ(stati(u"MovMagDett"_s, kMov), QStringList{u"1:0"_s}) << "the failed line was neither deleted nor lost";
}

TEST_P(Corse, AWorkingRowGivenUpStaysToBePostedByTheNextRun)
{
    QString lock = copiaInLavoro(kMov);
    // Takes away the archive lines, so that the working rows can be posted back without meeting
    // their old copies.
    esegui(u"DELETE FROM MovMagDett WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kMov});
    guasto = [&](const Chiamata &ch) {
        if (ch.rigLiv == 2)
            throw errore(3146);
    };
    auto lavoro = [&] {
        GestRec rec;
        QString tes, righe;
        int16_t modo = 1;
        // The two flags are the reverse of those in `posta`: the rows come from the working table.
        // Mode 1 keeps the error window from coming up.
        return ::Movimenti::AggMov(kAnno, kMov, rec, u"D"_s, false, tes, righe, true, u"0"_s, modo, false);
    };
    EXPECT_EQ(lavoro(), 3146);
    EXPECT_EQ(stati(u"MovMagDett"_s, kMov).size(), 1);
    EXPECT_EQ(valore(u"SELECT RigLiv FROM MovMagDettApp WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kMov}).toInt(), 2);
    guasto = {};
    chiamate.clear();
    EXPECT_EQ(lavoro(), 0);
    ASSERT_EQ(chiamate.size(), 1u);
    EXPECT_EQ(chiamate[0].rigLiv, 2);
    EXPECT_EQ(conta(u"MovMagDett"_s, kMov), 2);
    EXPECT_EQ(conta(u"MovMagDettApp"_s, kMov), 0);
    Comune::SbloccaDoc(&lock, true);
}

// ---- inside the caller's transaction ----

TEST_P(Corse, InsideACallersTransactionNothingIsAskedAndAFailingLineEndsTheRun)
{
    // A window coming up would wait for a clerk: close it and fail.
    QTimer guardia;
    // A modal window would block the run for good, so it is closed and reported as a failure
    // instead of leaving the test hanging.
    QObject::connect(&guardia, &QTimer::timeout, [] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a window came up: " << w->objectName().toStdString();
            w->close();
        }
    });
    guardia.start(10);
    for (bool posting : {true, false}) {
        for (int numero : {3260, 3146}) {
            SCOPED_TRACE(std::to_string(numero) + (posting ? " posting" : " un-posting"));
            chiamate.clear();
            guasto = [&](const Chiamata &ch) {
                if (ch.rigLiv == 1)
                    throw errore(numero);
            };
            Comune::IniziaTrans();
            EXPECT_EQ(corsa(posting), numero);
            // The rollback brings back the rows that the pass changed or deleted, so all four
            // passes start from the same movement.
            Comune::AnnullaTrans();
            // Locked data gets as many attempts as outside a transaction, 10 for posting and 11
            // for un-posting, but the run then ends where the question would come. Error 3146 is
            // not retried, so it ends at the first call.
            const size_t attese = numero == 3146 ? 1 : (posting ? 10 : 11);
            EXPECT_EQ(chiamateRiga(1).size(), attese) << "locked lines are retried silently, then the run stops";
            for (const Chiamata &c : chiamate)
                EXPECT_EQ(c.livelloTrans, 2) << "each line a savepoint of the caller's transaction";
        }
    }
    EXPECT_TRUE(messaggi().isEmpty());
}

TEST_P(Corse, RepostingInsideACallersTransactionThrowsWhenALineFails)
{
    QString lock = copiaInLavoro(kMov);
    guasto = [&](const Chiamata &) { throw errore(3146); };
    Comune::IniziaTrans();
    // Outside a transaction the same failure is answered with a number. Here it is thrown, so the
    // caller cannot go on and confirm a movement that is only partly posted.
    EXPECT_THROW(::Movimenti::RiaggMov(kAnno, kMov, true, false, lock, false), ErroreDb);
    Comune::AnnullaTrans();
    EXPECT_EQ(conta(u"MovMagDett"_s, kMov), 2) << "the caller's rollback keeps the archive rows";
    // The working rows are back as well, so the re-posting can be started again from the
    // beginning.
    EXPECT_EQ(conta(u"MovMagDettApp"_s, kMov), 2);
    EXPECT_TRUE(messaggi().isEmpty());
    Comune::SbloccaDoc(&lock, true);
}

// Corse takes the engine alone as its parameter, so the tests above run once on each engine; the
// suites with cases have their own instantiations.
INSTANTIATE_TEST_SUITE_P(Motori, Corse, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace movaggiornatest
}  // namespace provamov
