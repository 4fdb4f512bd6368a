// The posting runs with no window layer: a clerk of the test's own answers their questions and
// records what they ask and show (the question after the retries, the posting-error window, the
// error boxes, the progress display); nothing reaches the program's message box or windows. With
// no clerk at all, a run shows nothing and takes every question as its last button.
#include "ProvaMovimenti.h"

#include "posting/Sportello.h"
#include "support/NomiCasi.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace provamov {
namespace sportellotest {
namespace {

constexpr int kMov = 1;  // the demo purchase of two articles with lots

// Answers from a queue (the last button when it is empty) and notes everything.
class ImpiegatoRegistra final : public Sportello::Impiegato {
public:
    // One question exactly as it was asked, so that a test can compare its wording, its button
    // labels in order and its title.
    struct Domanda {
        QString testo;
        QStringList pulsanti;
        QString titolo;
    };
    // Answers are button numbers counted from 1, taken from the front. 0 stands for no button at
    // all.
    std::deque<int> risposte;
    std::vector<Domanda> domande;
    std::vector<Sportello::Messaggio> mostrati, diSistema;
    std::vector<Sportello::DatiErrAggMov> finestre;
    QStringList avanzamento;  // the progress display's calls, in order

    // The question is noted before an answer is picked, so it is recorded even when the queue is
    // empty. In that case the number of buttons is itself the last button's number: with Sì and No
    // it returns 2, which is No.
    int chiedi(const QString &testo, const QStringList &pulsanti, const QString &titolo) override
    {
        domande.push_back({testo, pulsanti, titolo});
        if (risposte.empty())
            return static_cast<int>(pulsanti.size());
        const int r = risposte.front();
        risposte.pop_front();
        return r;
    }
    void mostra(const Sportello::Messaggio &m) override { mostrati.push_back(m); }
    void avvisaSistema(const Sportello::Messaggio &m) override { diSistema.push_back(m); }
    void mostraErrAggMov(const Sportello::DatiErrAggMov &d) override { finestre.push_back(d); }
    void ospitaAvanzamento(bool finestraAttiva) override
    {
        avanzamento << (finestraAttiva ? u"ospite finestra"_s : u"ospite elaborazione"_s);
    }
    void apriAvanzamento(Sportello::SedeAvanzamento sede, int64_t totale, const QString &messaggio,
                         const QString &titolo) override
    {
        // The last two texts go into one arg call, so a percent sign inside the message cannot be
        // taken for the title's placeholder. An entry reads like "apri elaborazione 2 message
        // |title".
        avanzamento << u"apri %1 %2 %3 |%4"_s
                           .arg(sede == Sportello::SedeAvanzamento::Elaborazione ? u"elaborazione"_s : u"scelta"_s)
                           .arg(totale)
                           .arg(messaggio, titolo);
    }
    void totaleAvanzamento(int64_t totale, int64_t fatti) override
    {
        avanzamento << u"totale %1 %2"_s.arg(totale).arg(fatti);
    }
    void avanza(int64_t fatti, const QString &messaggio) override
    {
        // A step without text leaves the bare entry "avanza 1", with no trailing space, which lets
        // a test count it by exact match.
        avanzamento << (u"avanza %1"_s.arg(fatti) + (messaggio.isEmpty() ? QString() : u" "_s + messaggio));
    }
    void messaggioAvanzamento(const QString &messaggio) override { avanzamento << u"messaggio "_s + messaggio; }
    void chiudiAvanzamento() override { avanzamento << u"chiudi"_s; }
    // Leaves no entry, so the first and last entries of avanzamento depend on the progress display
    // alone.
    void clessidra(bool) override {}
};

// Puts the recording clerk in place for the length of a test and offers ways to run the demo
// movement with failures injected through guasto.
class SportelloCore : public MovimentiCore {
protected:
    void avvia()
    {
        MovimentiCore::avvia();
        // The clerk installed until now comes back from the call and is kept for chiudi to
        // reinstate.
        m_prima = Sportello::imposta(&impiegato);
        // A window coming up would wait for somebody: close it and fail.
        QObject::connect(&m_guardia, &QTimer::timeout, [] {
            // A modal window runs its own event loop, so the timer still fires while the test is
            // stuck inside the call that opened it. Closing the window lets that call return, and
            // the failure is recorded without ending the test there.
            if (QWidget *w = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a window came up: " << w->objectName().toStdString();
                w->close();
            }
        });
        m_guardia.start(10);
    }
    void chiudi()
    {
        m_guardia.stop();
        // The recording clerk is a member of this fixture and dies with it, so its pointer must
        // not stay installed after the test.
        Sportello::imposta(m_prima);
        MovimentiCore::chiudi();
    }
    // Posts (or un-posts, deleting) the archive detail rows of the movement in the error mode.
    int corsa(bool posting, int16_t modo = ::Movimenti::ModoErrore::Mostra)
    {
        GestRec rec;
        QString tes, righe;
        if (posting)
            return ::Movimenti::AggMov(kAnno, kMov, rec, u"D"_s, true, tes, righe, false, u"0"_s, modo);
        return ::Movimenti::DisAggMov(kAnno, kMov, rec, righe, u"D"_s, true, tes, true, u"2"_s, modo);
    }
    // Every call of line 1 fails with `numero`.
    void rigaUnoFallisce(int numero)
    {
        // The number is captured by value because the function outlives this call: it stays in
        // guasto until another replaces it. Lines other than 1 go through.
        guasto = [numero](const Chiamata &ch) {
            if (ch.rigLiv == 1)
                throw errore(numero);
        };
    }
    int chiamateRigaUno() const
    {
        return static_cast<int>(
            std::count_if(chiamate.begin(), chiamate.end(), [](const Chiamata &c) { return c.rigLiv == 1; }));
    }

    ImpiegatoRegistra impiegato;

private:
    Sportello::Impiegato *m_prima = nullptr;
    QTimer m_guardia;
};

// ---- the question after the retries ----

struct CasoDomanda {
    const char *nome;
    bool posting;
    // 1 is Sì, 2 is No, and 0 is neither button, which the run treats like No.
    int risposta;  // the clerk's answer
    int attese;    // calls of line 1
    int esito;     // the run's result
};

using DomandaSenzaFinestre = MovimentiCon<std::tuple<Motore, CasoDomanda>, SportelloCore>;

TEST_P(DomandaSenzaFinestre, TheClerkIsAskedAfterTheLastAttemptAndFollowsTheProgressOfTheRun)
{
    const CasoDomanda &c = std::get<1>(GetParam());
    int fallite = 0;
    // Line 1 is locked for the first round of attempts and goes through on the next.
    const int tentativi = c.posting ? 10 : 11;
    guasto = [&](const Chiamata &ch) {
        if (ch.rigLiv == 1 && fallite < tentativi) {
            ++fallite;
            throw errore(3260);
        }
    };
    impiegato.risposte = {c.risposta};
    EXPECT_EQ(corsa(c.posting), c.esito);
    EXPECT_EQ(chiamateRigaUno(), c.attese);

    // Must stop the test when it fails, since the checks below index the first question. It also
    // shows that one round of attempts leads to one question, not one per attempt.
    ASSERT_EQ(impiegato.domande.size(), 1u);
    EXPECT_EQ(impiegato.domande[0].testo,
              u"Dati in uso da altri: RIPROVARE\r\n(In caso contrario i dati delle sintesi movimenti potrebbero non "
              u"essere giusti)"_s);
    EXPECT_EQ(impiegato.domande[0].pulsanti, (QStringList{u"&Sì"_s, u"&No"_s}));
    EXPECT_EQ(impiegato.domande[0].titolo, QString());

    const QString messaggio = c.posting ? u"Aggiornamento movimenti in corso: Righe di dettaglio"_s
                                        : u"Disaggiornamento movimenti in corso: Righe di dettaglio"_s;
    // The leading space belongs to the title and counts in the exact comparison below.
    const QString titolo = c.posting ? u" Aggiornamento Movimenti"_s : u" Disaggiornamento Movimenti"_s;
    const QStringList &av = impiegato.avanzamento;
    ASSERT_FALSE(av.isEmpty());
    // The total of 2 is the movement's two detail lines.
    EXPECT_EQ(av.first(), u"apri elaborazione 2 %1 |%2"_s.arg(messaggio, titolo));
    EXPECT_EQ(av.last(), u"chiudi"_s) << "the run closes the display it opened";
    EXPECT_TRUE(av.contains(u"messaggio %1\r\nDati bloccati tentativo n. 10"_s.arg(messaggio)));
    EXPECT_EQ(av.count(u"avanza 1"_s), 1);

    EXPECT_TRUE(impiegato.mostrati.empty());
    EXPECT_TRUE(impiegato.finestre.empty());
    EXPECT_TRUE(messaggi().isEmpty()) << "nothing reached the program's message box";
}

INSTANTIATE_TEST_SUITE_P(
    Motori, DomandaSenzaFinestre,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoDomanda{"PostingYesRetries", true, 1, 11, 0},
                                         CasoDomanda{"PostingNoGivesTheLineUp", true, 2, 10, 3260},
                                         CasoDomanda{"UnpostingNoAnswerGivesTheLineUp", false, 0, 11, 3260})),
    prova::nomeMotoreCaso);

// ---- the posting-error window and the error boxes ----

using SenzaFinestre = MovimentiCon<Motore, SportelloCore>;

TEST_P(SenzaFinestre, AFailingLineReachesThePostingErrorWindowWithItsMovementAndLine)
{
    rigaUnoFallisce(3146);
    EXPECT_EQ(corsa(true), 3146);
    ASSERT_EQ(impiegato.finestre.size(), 1u);
    const Sportello::DatiErrAggMov &d = impiegato.finestre[0];
    EXPECT_EQ(d.titolo, u"Errore durante l'Aggiornamento"_s);
    EXPECT_EQ(d.errore, u"Errore (3146) errore di prova 3146"_s);
    EXPECT_EQ(d.numReg, u"1"_s);
    EXPECT_EQ(d.articolo, u"SIL-ACR"_s);
    // The expected date is read from the movement's header, so the check does not depend on which
    // day the demo data carries.
    EXPECT_EQ(d.dataReg,
              valore(u"SELECT DataReg FROM MovMagTes WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kMov})
                  .toDate()
                  .toString(u"dd/MM/yyyy"_s));
    EXPECT_FALSE(d.qta.isEmpty());
    // One call for each line: unlike 3260, error 3146 is neither retried nor turned into a
    // question.
    EXPECT_EQ(chiamate.size(), 2u) << "the run went on with the next line";
    EXPECT_TRUE(impiegato.domande.empty());
    EXPECT_TRUE(messaggi().isEmpty());
}

TEST_P(SenzaFinestre, AFailureOutsideALineReachesTheSystemBox)
{
    EXPECT_NE(::Movimenti::CopiaRigheMov(kAnno, kMov, u"MovMagNessuna"_s, u"MovMagDettApp"_s), 0);
    ASSERT_EQ(impiegato.diSistema.size(), 1u);
    EXPECT_EQ(impiegato.diSistema[0].genere, Sportello::Messaggio::Genere::Errore);
    // Only the start is compared, leaving the rest of the error's text open.
    EXPECT_TRUE(impiegato.diSistema[0].testo.startsWith(u"Errore(3146): "_s)) << impiegato.diSistema[0].testo.toStdString();
    EXPECT_TRUE(impiegato.mostrati.empty());
    EXPECT_TRUE(messaggi().isEmpty());
}

TEST_P(SenzaFinestre, ANoticeReachesTheClerkWithItsText)
{
    // Only the working tables may be emptied this way.
    ::Movimenti::CancMovApp(kAnno, kMov, u"MovMagDett"_s);
    ASSERT_EQ(impiegato.mostrati.size(), 1u);
    EXPECT_EQ(impiegato.mostrati[0].genere, Sportello::Messaggio::Genere::Avviso);
    EXPECT_EQ(impiegato.mostrati[0].testo, u"Nome File non valido"_s);
    // The refusal comes before any deletion: both archive lines are still there.
    EXPECT_EQ(conta(u"MovMagDett"_s, kMov), 2);
    EXPECT_TRUE(messaggi().isEmpty());
}

TEST_P(SenzaFinestre, AReadRolledBackReachesTheErrorBoxWithItsNumber)
{
    // The last argument is a suffix to MovMagDett, as the message below shows. The result of 0
    // could pass for a real total, so the box is what reveals the failure.
    EXPECT_EQ(::Movimenti::CalcTotMov(u"Q"_s, kAnno, kMov, u"Nessuna"_s), 0);
    ASSERT_EQ(impiegato.mostrati.size(), 1u);
    EXPECT_EQ(impiegato.mostrati[0].genere, Sportello::Messaggio::Genere::Errore);
    EXPECT_EQ(impiegato.mostrati[0].testo, u"Errore(13): Tabella delle righe del movimento sconosciuta: MovMagDettNessuna"_s);
    EXPECT_TRUE(impiegato.diSistema.empty());
    EXPECT_TRUE(messaggi().isEmpty());
}

// ---- nobody installed ----

TEST_P(SenzaFinestre, WithNoClerkARunShowsNothingAndTakesEveryQuestionAsItsLastButton)
{
    // From here the recording clerk is out of use; chiudi still puts back the one that preceded
    // it.
    Sportello::imposta(nullptr);
    EXPECT_EQ(Sportello::chiedi(u"Movimento in uso"_s, {u"Riprova"_s, u"Continua"_s, u"Esci"_s}), 3);

    rigaUnoFallisce(3260);
    EXPECT_EQ(corsa(true), 3260) << "the question after the retries is answered No";
    EXPECT_EQ(chiamateRigaUno(), 10) << "no second round of attempts";
    // Cleared so that the count of 2 below covers the un-posting run alone, one call per line.
    chiamate.clear();
    rigaUnoFallisce(3146);
    EXPECT_EQ(corsa(false), 3146) << "the failing line is given up without a window";
    EXPECT_EQ(chiamate.size(), 2u);

    EXPECT_TRUE(messaggi().isEmpty());
    // The program's own progress display must not open in place of the absent clerk's.
    EXPECT_FALSE(Avanzamento::globale().aperto());
    EXPECT_TRUE(impiegato.domande.empty() && impiegato.finestre.empty() && impiegato.avanzamento.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Motori, SenzaFinestre, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace sportellotest
}  // namespace provamov
