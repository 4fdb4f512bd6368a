// The print-program launch: the running check, the queue rows of DocDaElab, the wait for the start.
#include "FinestreProva.h"
#include "ProvaShell.h"

#include "shell/StatoShell.h"
#include "shell/LancioStampa.h"
#include "suite/core/FileIni.h"
#include "suite/core/Funzioni.h"
#include "support/DbProva.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Carries the "Stafat" and "TuttiSec" that lancia() passes as its program and its section, so a
// change to either argument there has to be matched here, or the tests of a print already running
// would set a key the launch does not ask about.
const QString InEsecuzione = u"menuprginesec|Stafat~TuttiSec"_s;

// Fixture for both suites: the shell on a test database, a fake menu that records its calls, and a
// message responder that stands in for the user. lancia() drives the launch and postLancio() the
// wait; the tests then compare the queue rows, the menu calls and the message texts.
class LancioStampa_ : public provashell::ShellSuDb {
protected:
    void SetUp() override
    {
        Messaggi::azzeraMostrati();
        // System messages are answered 1 without reaching rispondi, so a test that counts its
        // questions does not count those too. With rispondi empty the other messages get 1 as
        // well, the first button.
        Messaggi::impostaRisponditore([this](const MessaggioMostrato &m) {
            if (m.tipo == MessaggioMostrato::Tipo::Sistema)
                return 1;
            return rispondi ? rispondi(m) : 1;
        });
        // The responder is already in place here, so a message raised by the base setup gets an
        // answer. The macro leaves SetUp if the base failed, before stato() and its database are
        // used.
        ASSERT_NO_FATAL_FAILURE(provashell::ShellSuDb::SetUp());
        stato().menu = &menu;
        // This is the Utente that the launch writes in its queue rows and by which it tells its
        // own rows from those of others.
        menu.impostaUtente(u"Rossi"_s);
        // The file does not exist until a test writes it, so reads fall back to their defaults,
        // and the temporary folder keeps one test's settings from the next.
        stato().gsFileIni = QDir(cartella.path()).filePath(u"ditta.ini"_s);
    }
    void TearDown() override
    {
        // The base goes down first, while its messages can still be answered. The responder must
        // then be removed because it captures this, which is about to be destroyed.
        provashell::ShellSuDb::TearDown();
        Messaggi::impostaRisponditore({});
        Messaggi::azzeraMostrati();
    }

    void riga(const QString &utente, const QString &programma, int anno, int numReg)
    {
        stato().gestDb->EseguiParametri(stato().gsKeyDb,
                                      u"INSERT INTO DocDaElab (Utente, Programma, Anno, NumReg, Comando) VALUES (?, ?, ?, ?, 'S')"_s,
                                      {utente, programma, anno, numReg});
    }
    // "Utente/Programma/Anno/NumReg" of every row, in order.
    QStringList righe()
    {
        // The sort makes the expected lists independent of the insertion order: Bianchi comes
        // before Rossi, and for one user 2024 before 2025. Comando is the fifth field of the text,
        // as in "Rossi/FattureFatAcc/2025/17/S".
        QSqlQuery q = stato().gestDb->EseguiParametri(
            stato().gsKeyDb, u"SELECT Utente, Programma, Anno, NumReg, Comando FROM DocDaElab ORDER BY Utente, Anno, NumReg"_s, {});
        QStringList r;
        while (q.next())
            r << u"%1/%2/%3/%4/%5"_s.arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                         q.value(3).toString(), q.value(4).toString());
        return r;
    }
    // The default accoda of -1 writes a queue row and 0 leaves the table alone. With attendi 0 a
    // print already running ends the launch, with -1 the user is asked whether to go on waiting.
    int lancia(int accoda = -1, int attendi = 0, const QStringList &nomi = {u"StaFatProgramma"_s, u"StaFatTipoStampa"_s})
    {
        // "Fatture" and "FatAcc" end up joined as the row's Programma, and 2025 and 17 as its Anno
        // and NumReg. The names pair with the values by position: StaFatProgramma gets "Fatture",
        // StaFatTipoStampa gets 2.
        return LancioStampa::LanciaStampaDoc(u"Stafat"_s, u"StafatAcc"_s, u"Fatture"_s, u"FatAcc"_s, nomi,
                                             {u"Fatture"_s, 2}, accoda, 2025, 17, u"TuttiSec"_s, attendi);
    }
    // The wait for the start of the print program, waited for here: its result, none when it
    // did not come within `ms`.
    static std::optional<int> postLancio(int ms = 15000)
    {
        // The result is shared with the callback because the callback may come after this function
        // has given up and returned; a reference to a local would then dangle.
        auto esito = std::make_shared<std::optional<int>>();
        LancioStampa::PostLancioStampaDoc(u"Stafat"_s, [esito](int e) { *esito = e; });
        // qWaitFor keeps the event loop running, without which the callback could not arrive. The
        // 15 s limit is longer than the default 10 s wait, so a launch that times out still
        // delivers its result.
        if (!QTest::qWaitFor([&] { return esito->has_value(); }, ms))
            return std::nullopt;
        return *esito;
    }
    QStringList testi() { return provashell::testiMostrati(); }

    MenuClientFinto menu;
    std::function<int(const MessaggioMostrato &)> rispondi;
    QTemporaryDir cartella;
};

TEST_P(LancioStampa_, AccodaEInvia)
{
    EXPECT_EQ(lancia(), 0);
    EXPECT_EQ(righe(), QStringList{u"Rossi/FattureFatAcc/2025/17/S"_s});
    EXPECT_EQ(menu.valCond(u"StaFatProgramma"_s), QVariant(u"Fatture"_s));
    EXPECT_EQ(menu.valCond(u"StaFatTipoStampa"_s), QVariant(2));
    // The assertion stops the test before front() is called on an empty list.
    ASSERT_EQ(menu.chiamate(u"InviaComando"_s).size(), 1u);
    EXPECT_EQ(menu.chiamate(u"InviaComando"_s).front().argomenti, (QVariantList{u"Tutti"_s, u"SelezioneDaFile"_s}));
    EXPECT_EQ(shell().gsKeyPrgPrim, u"Stafat"_s);
    EXPECT_EQ(shell().gsKeyPrgSec, u"StafatAcc"_s);
    EXPECT_TRUE(testi().isEmpty());
}

// The launch deletes leftovers by user and year: of the four rows, 1 and 2 go, 3 and 4 stay, and
// the new 17 is added. No rispondi is set, so the question gets 1, the confirmation.
TEST_P(LancioStampa_, RimastiConfermatiSiCancellanoSoloQuelli)
{
    riga(u"Rossi"_s, u"FattureFatAcc"_s, 2025, 1);
    riga(u"Rossi"_s, u"FattureFatAcc"_s, 2025, 2);
    riga(u"Rossi"_s, u"FattureFatAcc"_s, 2024, 3);  // another year
    riga(u"Bianchi"_s, u"FattureFatAcc"_s, 2025, 4);  // another user
    EXPECT_EQ(lancia(), 0);
    EXPECT_EQ(testi(), QStringList{
                           u"(DocDaElab) Risultano delle stampe non ancora concluse. Confermi la cancellazione di queste stampe?"_s});
    EXPECT_EQ(righe(), (QStringList{u"Bianchi/FattureFatAcc/2025/4/S"_s, u"Rossi/FattureFatAcc/2024/3/S"_s,
                                    u"Rossi/FattureFatAcc/2025/17/S"_s}));
    EXPECT_EQ(menu.chiamate(u"InviaComando"_s).size(), 1u);
}

TEST_P(LancioStampa_, RimastiNonConfermatiNienteCambia)
{
    for (int risposta : {2, 0}) {  // "&No", and no answer at all
        menu.azzeraChiamate();
        riga(u"Rossi"_s, u"FattureFatAcc"_s, 2025, 1);
        rispondi = [risposta](const MessaggioMostrato &) { return risposta; };
        // The rows of the first pass are still there in the second, so the comparison is with this
        // snapshot and not with a fixed list.
        const QStringList prima = righe();
        EXPECT_EQ(lancia(), -1);
        EXPECT_EQ(righe(), prima);
        EXPECT_TRUE(menu.chiamate(u"InviaComando"_s).empty());
        // The question comes before any condition value is written, so a refusal leaves the menu
        // as it was too.
        EXPECT_TRUE(menu.chiamate(u"ScriviValCond"_s).empty());
    }
}

// With accoda 0 the leftover row is neither asked about nor deleted, and the empty list of names
// means no condition value is written. The command still goes to the menu.
TEST_P(LancioStampa_, SenzaCodaNonToccaLaTabella)
{
    riga(u"Rossi"_s, u"FattureFatAcc"_s, 2025, 1);
    EXPECT_EQ(lancia(0, 0, {}), 0);
    EXPECT_EQ(righe(), QStringList{u"Rossi/FattureFatAcc/2025/1/S"_s});
    EXPECT_TRUE(testi().isEmpty());
    EXPECT_TRUE(menu.chiamate(u"ScriviValCond"_s).empty());
    EXPECT_EQ(menu.chiamate(u"InviaComando"_s).size(), 1u);
}

// The running check precedes everything else: the launch returns -1 with no row queued and no
// command sent.
TEST_P(LancioStampa_, StampaInCorsoSenzaAttesa)
{
    menu.impostaPrgInEsecuzione(InEsecuzione, true);
    EXPECT_EQ(lancia(), -1);
    EXPECT_EQ(testi(), QStringList{u"Programma di stampa già in esecuzione\r\nChiuderlo e poi rilanciare la stampa"_s});
    EXPECT_TRUE(righe().isEmpty());
    EXPECT_TRUE(menu.chiamate(u"InviaComando"_s).empty());
}

TEST_P(LancioStampa_, StampaInCorsoConAttesaSiPuoRinunciare)
{
    menu.impostaPrgInEsecuzione(InEsecuzione, true);
    // Answers are numbered from 1, so the count of the buttons is the last one: 2 here.
    rispondi = [](const MessaggioMostrato &m) { return m.pulsanti.size(); };  // "Annulla"
    EXPECT_EQ(lancia(-1, -1), -1);
    ASSERT_EQ(Messaggi::mostrati().size(), 1);
    EXPECT_EQ(Messaggi::mostrati().first().pulsanti, (QStringList{u"&Ok"_s, u"Annulla"_s}));
    EXPECT_TRUE(menu.chiamate(u"InviaComando"_s).empty());
}

TEST_P(LancioStampa_, StampaInCorsoConAttesaRiprendeQuandoFinisce)
{
    menu.impostaPrgInEsecuzione(InEsecuzione, true);
    int domande = 0;
    rispondi = [&](const MessaggioMostrato &) {
        // The first answer finds the print still running, so the launch asks again. The second
        // clears the flag before answering, and the next check lets the launch go on: two
        // questions, one command.
        if (++domande == 2)
            menu.impostaPrgInEsecuzione(InEsecuzione, false);  // the user closed it meanwhile
        return 1;
    };
    EXPECT_EQ(lancia(-1, -1), 0);
    EXPECT_EQ(domande, 2);
    EXPECT_EQ(menu.chiamate(u"InviaComando"_s).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Motori, LancioStampa_, prova::motori(), prova::nomeMotore);

// ---- the wait for the start ----

class PostLancio : public LancioStampa_ {};

TEST_P(PostLancio, RisultatoDellUltimoLancio)
{
    // A text left as the result of the last launch is enough to fail the wait with -1.
    menu.impostaRisultatoUltLancio(u"RisUltPrgLanc"_s, u"non trovato"_s);
    EXPECT_EQ(postLancio(), -1);
    EXPECT_EQ(testi(), QStringList{u"Non è stato possibile lanciare in esecuzione il programma di stampa"_s});
}

TEST_P(PostLancio, NonPartito)
{
    // "Partito" answers 0 for started, 1 for not yet and 2 for a failed start. A 2 ends the wait
    // at once, hence the single question expected below.
    menu.impostaRispostaFunzione(u"Partito"_s, 2);
    EXPECT_EQ(postLancio(), -1);
    EXPECT_EQ(testi(), QStringList{u"Il programma di stampa non è partito correttamente"_s});
    EXPECT_EQ(menu.chiamate(u"EseguiFunzione"_s).size(), 1u);
}

TEST_P(PostLancio, PartitoAlTerzoTentativo)
{
    int volte = 0;
    menu.impostaFunzione(u"Partito"_s, [&](const QString &, QVariant &chiave) {
        EXPECT_EQ(chiave, QVariant(u"Stafat"_s));
        // The answers are 1, 1 and 0, so the wait ends on the third question.
        return ++volte < 3 ? 1 : 0;
    });
    shell().gsKeyPrgPrim = u"Stafat"_s;
    EXPECT_EQ(postLancio(), 0);
    EXPECT_EQ(volte, 3);
    EXPECT_TRUE(testi().isEmpty());
    const auto letture = menu.chiamate(u"LeggiVar"_s);
    ASSERT_FALSE(letture.empty());
    EXPECT_EQ(letture.back().argomenti.at(0), QVariant(u"ID:Stafat"_s));
}

TEST_P(PostLancio, MaiPartitoDopoLAttesaMassima)
{
    // 0 and fractions below 1 wait one second; the menu is asked with pauses between. (A blank
    // key reads as a missing one, as every INI read of the program does: the default 10 s.)
    for (const char16_t *tempo : {u"0", u"0,4", u"-3"}) {
        ASSERT_TRUE(Funzioni::IniScrivi(u"Base"_s, u"TempoMaxCarStampa"_s, QString::fromUtf16(tempo), stato().gsFileIni));
        int volte = 0;
        menu.impostaFunzione(u"Partito"_s, [&](const QString &, QVariant &) { return ++volte, 1; });
        QElapsedTimer t;
        t.start();
        // Running out of time gives 0, not -1: the user gets a message, but the caller does not
        // see a failed launch.
        EXPECT_EQ(postLancio(), 0);
        EXPECT_GE(t.elapsed(), 950);
        EXPECT_LT(t.elapsed(), 1600);
        // The bound allows one question for each pause in the second, plus one at the start and
        // one at the end. More would mean the menu is asked without pausing.
        EXPECT_LE(volte, 1000 / LancioStampa::PausaAttesaMs + 2);
        EXPECT_EQ(testi(), QStringList{u"Il programma di stampa è in debug o ha dei problemi a partire"_s});
    }
}

// The wait holds nothing up: the call asks the menu once and returns; the next questions come
// from a timer and the result from the event loop, even when the first answer settles it.
TEST_P(PostLancio, LAttesaTornaSubitoERispondeDopo)
{
    struct Caso {
        const char *nome;
        QList<int> risposte;  // of "Partito", one per question
        int esito;
        QStringList testi;
    };
    const Caso casi[] = {
        {"partito subito", {0}, 0, {}},
        {"non partito", {2}, -1, {u"Il programma di stampa non è partito correttamente"_s}},
        {"partito al terzo", {1, 1, 0}, 0, {}},
        {"non partito al secondo", {1, 2}, -1, {u"Il programma di stampa non è partito correttamente"_s}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        int domande = 0;
        // Past the end of the list the answer is 0, so a question too many ends the wait and shows
        // up in the count below instead of going on until the timeout.
        menu.impostaFunzione(u"Partito"_s, [&](const QString &, QVariant &) { return c.risposte.value(domande++, 0); });
        auto esito = std::make_shared<std::optional<int>>();
        LancioStampa::PostLancioStampaDoc(u"Stafat"_s, [esito](int e) { *esito = e; });
        // No event loop has run since the call, so a result here would mean the callback was
        // called from inside it. That must not happen even for {0} and {2}, which are settled by
        // the first question.
        EXPECT_FALSE(esito->has_value());
        EXPECT_EQ(domande, 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return esito->has_value(); }, 5000));
        EXPECT_EQ(**esito, c.esito);
        EXPECT_EQ(domande, c.risposte.size());
        EXPECT_EQ(testi(), c.testi);
    }
}

// While the program waits for the print program its own timers go on, and the caller's callback
// comes once.
TEST_P(PostLancio, IlProgrammaProsegueDuranteLAttesa)
{
    bool partito = false;
    int domande = 0;
    menu.impostaFunzione(u"Partito"_s, [&](const QString &, QVariant &) { return ++domande, partito ? 0 : 1; });
    int richiami = 0;
    LancioStampa::PostLancioStampaDoc(u"Stafat"_s, [&](int e) {
        EXPECT_EQ(e, 0);
        ++richiami;
    });
    // Questions asked at 0, 1 and 2 pauses still get 1, and one after the third gets 0, which is
    // why at least three are expected. The timer can fire only if the wait leaves the event loop
    // free.
    QTimer::singleShot(3 * LancioStampa::PausaAttesaMs, [&] { partito = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return richiami > 0; }, 5000));
    EXPECT_GE(domande, 3);
    // Three more pauses give a repeated callback the time to show itself.
    QTest::qWait(3 * LancioStampa::PausaAttesaMs);
    EXPECT_EQ(richiami, 1);
    EXPECT_TRUE(testi().isEmpty());
}

// These tests neither fill nor read DocDaElab, so they run on SQLite alone. Deriving from
// LancioStampa_ brings in its helpers but not its tests, which stay registered under their own
// suite.
INSTANTIATE_TEST_SUITE_P(Motori, PostLancio, ::testing::Values(Motore::SQLite), prova::nomeMotore);

}  // namespace
