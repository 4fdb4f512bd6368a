// The PDF and e-mail parameters panel as a clerk uses it (keys and clicks), the menu variables it
// leaves, the commands it sends the menu to store them, and the panel as the login prompt before
// a printed PDF is e-mailed.
#include "EmailProva.h"
#include "print/EmailStampa.h"
#include "suite/core/Errori.h"
#include "print/PannelloPdfEmail.h"
#include "suite/ui/OpzStampa.h"
#include "suite/ui/ZedOvoroFinto.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace emailpannellotest {
namespace {

using prova::AmbienteEmail;

namespace {

constexpr int Tipo = 12;

// A click where the clerk clicks: on the tick box of a check box or option button, else mid-button.
void clic(QAbstractButton *b)
{
    QPoint punto = b->rect().center();
    // Only the horizontal position moves: half the indicator's width plus one pixel, so 16 pixels
    // give 9. A check box wider than its caption ignores clicks on the blank part, where its
    // centre may lie.
    if (qobject_cast<QCheckBox *>(b))
        punto.setX(b->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) / 2 + 1);
    else if (qobject_cast<QRadioButton *>(b))
        punto.setX(b->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) / 2 + 1);
    QTest::mouseClick(b, Qt::LeftButton, {}, punto);
}

// Replaces the box's text as typed, then Enter.
void scrivi(QLineEdit *e, const QString &testo)
{
    e->setFocus();
    // Select all and delete first, so that an empty `testo` leaves the box blank instead of
    // keeping the old text.
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, testo);
    // Enter ends the edit as a clerk would, so whatever the panel does when a box is completed
    // happens here too.
    QTest::keyClick(e, Qt::Key_Return);
}

// Picks the combo's entry `indice` with the arrow keys.
void scegli(QComboBox *c, int indice)
{
    c->setFocus();
    // The loops stop when the entry is reached, so `indice` must exist in the list: past the last
    // entry the key no longer moves the selection and the loop would not end.
    while (c->currentIndex() < indice)
        QTest::keyClick(c, Qt::Key_Down);
    while (c->currentIndex() > indice)
        QTest::keyClick(c, Qt::Key_Up);
}

// Holds a panel inside a shown parent window, with options and menu of its own for each test. The
// tests act through clicks and keys, then compare the menu variables, the log of menu calls and
// the messages collected in amb.testi.
class Pannello : public ::testing::Test {
protected:
    void SetUp() override
    {
        ospite.resize(900, 1200);
        // The parent widget owns the panel and deletes it. `opz` is declared before `ospite`, so
        // the options that the panel points to are still alive at that moment.
        p = new PannelloPdfEmail(&ospite);
        p->ogOpzSta = &opz;
        // A child hidden explicitly stays hidden when its parent is shown, so a visible panel
        // later on is the work of Apri.
        p->hide();
        ospite.show();
    }
    QVariant var(const char *nome) const { return amb.menu.var(QString::fromUtf8(nome)); }
    // The names of the variables written to the menu, in order.
    QStringList scritte() const
    {
        QStringList r;
        // The first argument of a logged ScriviVar call is the variable's name; a variable written
        // twice appears twice.
        for (const auto &c : amb.menu.chiamate(QStringLiteral("ScriviVar")))
            r << c.argomenti.value(0).toString();
        return r;
    }

    prova::StatoProprio statoProprio;
    AmbienteEmail amb;
    OpzStampa opz;
    QWidget ospite;
    PannelloPdfEmail *p = nullptr;
};

}  // namespace

TEST_F(Pannello, SiApreConIValoriEISalvataggiTranneLePassword)
{
    amb.var({{"UsaPdfCreator", QStringLiteral("S")},
             {"PdfNomeFile", QStringLiteral("/dati/fatture.pdf")},
             {"EmailTo1", QStringLiteral("uno@esempio.it")},
             {"EmailTo2", QStringLiteral("due@esempio.it")},
             {"EmailToNum", 0},
             {"EmailServerSMTP", QStringLiteral("smtp.ditta.it")},
             {"EmailNumPorta", 587},
             {"EmailNumTesto", 0},
             {"EmailInd", QStringLiteral("vendite@ditta.it")},
             {"EmailCentro", QStringLiteral("Vendite")},
             {"EmailTipoInvio", QString()},
             {"EmailFlagNotifica", true},
             {"StampeEmail", QStringLiteral("S")}});
    // The temporary recipient belongs to this print, so it is read from the options and not from
    // the menu.
    opz.ScriviValore(QStringLiteral("EmailToTemp"), Tipo, QStringLiteral("temp@cliente.it"));
    p->Apri();

    EXPECT_TRUE(p->isVisible());
    // The key is the field number plus 100 for each configuration after the first, so 15, 115 and
    // 215 are the three passwords. They start unticked, which keeps a password from being stored
    // unless the clerk asks for it.
    for (auto it = p->ChePdfEmailSalva.cbegin(); it != p->ChePdfEmailSalva.cend(); ++it)
        EXPECT_EQ(it.value()->isChecked(), it.key() % 100 != 15) << it.key();
    EXPECT_TRUE(p->ChePdfEmailVal[1]->isChecked());
    EXPECT_FALSE(p->ChePdfEmailVal[2]->isChecked());
    // EmailFlagNotifica is set as a bool and StampeEmail as the letter S; both forms must end up
    // as a tick.
    EXPECT_TRUE(p->ChePdfEmailVal[13]->isChecked());
    EXPECT_TRUE(p->ChePdfEmailVal[16]->isChecked());
    EXPECT_EQ(p->txt[1003]->text(), QStringLiteral("/dati/fatture.pdf"));
    // A slot of 0 shows slot 1.
    EXPECT_EQ(p->slotDestinatario(), 1);
    EXPECT_TRUE(p->txt[1005]->isVisible());
    EXPECT_FALSE(p->txt[1505]->isVisible());
    // No configuration number: single mode, configuration 1 from the plain names.
    EXPECT_FALSE(p->numerato());
    EXPECT_TRUE(p->PicEmailAttiva[0]->isVisible());
    EXPECT_FALSE(p->PicEmailAttiva[1]->isVisible());
    EXPECT_EQ(p->txt[1011]->text(), QStringLiteral("smtp.ditta.it"));
    EXPECT_EQ(p->txt[1019]->text(), QStringLiteral("587"));
    // A text number of 0 means no text and is shown as a blank box.
    EXPECT_EQ(p->txt[1017]->text(), QString());
    EXPECT_EQ(p->txt[1008]->text(), QStringLiteral("vendite@ditta.it"));  // the address alone, no display name
    EXPECT_TRUE(p->OptPETipoInvio[0]->isChecked());                       // empty type: Sendmail
    EXPECT_EQ(p->txt[1520]->text(), QStringLiteral("temp@cliente.it"));
    // Opening also writes the corrected slot back to the menu, so a panel that is just opened
    // already leaves a trace in the call log.
    EXPECT_EQ(var("EmailToNum"), QVariant(1));

    clic(p->ComPEDesel);
    for (QCheckBox *c : p->ChePdfEmailSalva)
        EXPECT_FALSE(c->isChecked());
    // "Select all" keeps the passwords out as well, so they can be ticked only one by one.
    clic(p->ComPESel);
    EXPECT_FALSE(p->ChePdfEmailSalva[115]->isChecked());
    EXPECT_TRUE(p->ChePdfEmailSalva[114]->isChecked());
}

TEST_F(Pannello, InModalitaNumerataMostraLaConfigurazioneScelta)
{
    // A configuration number in EmailTipoNum switches the panel to the names with a suffix.
    // EmailServerSMTP without one is set to "vecchio" to show that it is then ignored.
    amb.var({{"EmailTipoNum", 2},
             {"EmailToNum", 3},
             {"EmailTo3", QStringLiteral("tre@esempio.it")},
             {"EmailTipoInvio1", QString()},
             {"EmailTipoInvio2", QString()},
             {"EmailTipoInvio3", QStringLiteral("E")},
             {"EmailServerSMTP1", QStringLiteral("smtp1")},
             {"EmailServerSMTP2", QStringLiteral("smtp2")},
             {"EmailLogin3", QStringLiteral("login3")},
             {"EmailUsaSSL3", QStringLiteral("S")},
             {"EmailServerSMTP", QStringLiteral("vecchio")}});
    p->Apri();
    EXPECT_TRUE(p->numerato());
    EXPECT_EQ(p->configurazione(), 2);
    // The combo counts from 0 and the configurations from 1.
    EXPECT_EQ(p->CboEmailTipoNum->currentIndex(), 1);
    EXPECT_FALSE(p->PicEmailAttiva[0]->isVisible());
    EXPECT_TRUE(p->PicEmailAttiva[1]->isVisible());
    EXPECT_TRUE(p->txt[1515]->isVisible());
    EXPECT_EQ(p->txt[1011]->text(), QStringLiteral("smtp1"));
    // Each configuration's boxes lie 100 above those of the one before: the server is 1011, 1111
    // and 1211, and the login of the third is 1214.
    EXPECT_EQ(p->txt[1111]->text(), QStringLiteral("smtp2"));
    EXPECT_EQ(p->txt[1214]->text(), QStringLiteral("login3"));
    EXPECT_TRUE(p->ChePdfEmailVal[220]->isChecked());
    EXPECT_TRUE(p->OptPETipoInvio[0]->isChecked());   // configuration 1, empty: Sendmail
    // The option buttons come in groups of five, one group for each configuration. The fifth of
    // the second group is 5 + 4 = 9, and See, the fourth, is 10 + 3 = 13 in the third group. An
    // empty type means Sendmail in the first configuration but "Non usato" in the second.
    EXPECT_TRUE(p->OptPETipoInvio[9]->isChecked());   // configuration 2, empty: "Non usato"
    EXPECT_TRUE(p->OptPETipoInvio[13]->isChecked());  // configuration 3: See
    // Slot 3 is a valid one, so opening must not reset it to 1 as it does with 0.
    EXPECT_FALSE(amb.menu.var(QStringLiteral("EmailToNum")) == QVariant(1));

    // The clerk looks at configuration 3.
    scegli(p->CboEmailTipoNum, 2);
    EXPECT_EQ(p->configurazione(), 3);
    EXPECT_TRUE(p->PicEmailAttiva[2]->isVisible());
    EXPECT_FALSE(p->PicEmailAttiva[1]->isVisible());
}

// Both ports lie above 32767, the largest signed 16-bit number, so a conversion through a short
// integer would fail or change them.
TEST_F(Pannello, UnaPortaOltre32767SiMostraESiScrive)
{
    // A server's port may be any up to 65535: the panel shows and keeps it as it is.
    amb.var({{"EmailNumPorta", 50025}});
    p->Apri();
    EXPECT_EQ(p->txt[1019]->text(), QStringLiteral("50025"));
    scrivi(p->txt[1019], QStringLiteral("65535"));
    clic(p->ComPEOk);
    EXPECT_TRUE(amb.testi.isEmpty()) << amb.testi.join(u'|').toStdString();
    // Stored as a number, not as the text that was typed.
    EXPECT_EQ(var("EmailNumPorta"), QVariant(65535));
}

TEST_F(Pannello, OkScriveNelMenuQuelloCheIlClerkHaDigitato)
{
    // A real folder, because Ok refuses SSL when the stunnel directory does not exist.
    QTemporaryDir stunnel;
    amb.var({{"EmailServerSMTP", QStringLiteral("vecchio")}});
    p->Apri();
    scrivi(p->txt[1011], QStringLiteral("smtp.ditta.it"));
    scrivi(p->txt[1014], QStringLiteral("vendite"));
    scrivi(p->txt[1015], QStringLiteral("Segreta.1"));
    scrivi(p->txt[1019], QStringLiteral("587"));
    scrivi(p->txt[1017], QStringLiteral("2"));
    // See has to be chosen along with the SSL box below, since the checks refuse SSL with another
    // sending type.
    clic(p->OptPETipoInvio[3]);  // See
    clic(p->ChePdfEmailVal[20]);
    scrivi(p->txt[1021], stunnel.path());
    clic(p->ChePdfEmailVal[2]);
    // The second slot must be selected before its address is typed: box 1505 is hidden while slot
    // 1 is shown.
    scegli(p->CboEmailToNum, 1);
    scrivi(p->txt[1505], QStringLiteral("due@esempio.it"));
    scrivi(p->txt[1520], QStringLiteral("temp@cliente.it"));
    clic(p->ComPEOk);

    EXPECT_TRUE(amb.testi.isEmpty()) << amb.testi.join(u'|').toStdString();
    EXPECT_FALSE(p->isVisible());
    // Single mode: configuration 1 under the plain names.
    EXPECT_EQ(var("EmailServerSMTP"), QStringLiteral("smtp.ditta.it"));
    EXPECT_EQ(var("EmailLogin"), QStringLiteral("vendite"));
    EXPECT_EQ(var("EmailPwd"), QStringLiteral("Segreta.1"));
    EXPECT_EQ(var("EmailNumPorta"), QVariant(587));
    EXPECT_EQ(var("EmailNumTesto"), QVariant(2));
    EXPECT_EQ(var("EmailTipoInvio"), QStringLiteral("E"));
    EXPECT_EQ(var("EmailUsaSSL"), QStringLiteral("S"));
    EXPECT_EQ(var("EmailDirStunnel"), stunnel.path());
    EXPECT_EQ(var("UsaPdf995"), QStringLiteral("S"));
    // An unticked box is written as N, not left unset.
    EXPECT_EQ(var("UsaPdfCreator"), QStringLiteral("N"));
    EXPECT_EQ(var("EmailToNum"), QVariant(2));
    // EmailTo receives the address of the chosen slot, here the second, so readers of the plain
    // name need not know about slots.
    EXPECT_EQ(var("EmailTo"), QStringLiteral("due@esempio.it"));
    EXPECT_EQ(var("EmailFlagNotifica"), QVariant(false));
    // Written even in single mode. It is this value that makes the next opening use the numbered
    // names.
    EXPECT_EQ(var("EmailTipoNum"), QVariant(1));
    // The temporary address goes back to the print's options and is not kept as a general setting.
    EXPECT_EQ(opz.Valore(QStringLiteral("EmailToTemp")), QStringLiteral("temp@cliente.it"));
    // Ok changes the running menu only; the command that stores the settings permanently belongs
    // to the Save button.
    EXPECT_FALSE(scritte().contains(QStringLiteral("ScriviIniComuni")));

    // From now on the panel works on the numbered names.
    p->Apri();
    EXPECT_TRUE(p->numerato());
    // The panel now reads EmailServerSMTP1, which nobody has written, so the box is blank although
    // EmailServerSMTP still holds the server. Recipient slots have the same names in both modes,
    // so the address typed before is still there.
    EXPECT_EQ(p->txt[1011]->text(), QString());
    EXPECT_EQ(p->txt[1505]->text(), QStringLiteral("due@esempio.it"));
    // A blank port is stored as 0 and shown blank.
    scrivi(p->txt[1019], QString());
    clic(p->ComPEOk);
    EXPECT_EQ(var("EmailNumPorta1"), QVariant(0));
    p->Apri();
    EXPECT_EQ(p->txt[1019]->text(), QString());
}

TEST_F(Pannello, SalvaECancellaMandanoAlMenuIlCodiceDeiCampiSpuntati)
{
    p->Apri();
    clic(p->ComPEDesel);
    // Ticks the fields with keys below 100 one by one, the password included; those of the second
    // and third configuration stay clear.
    for (auto it = p->ChePdfEmailSalva.cbegin(); it != p->ChePdfEmailSalva.cend(); ++it)
        if (it.key() < 100)
            clic(it.value());
    clic(p->OptPEDove[1]);
    // The code is a letter for the place chosen, g here and p for the other button, followed by 22
    // positions for each configuration: 1 + 3 × 22 = 67 characters. S is a ticked field and N a
    // clear one; X fills the positions that report neither. The order is fixed, so a field moved
    // by one position would store or delete another setting.
    const QString codice = QStringLiteral("g") + QString(22, u'S') + QStringLiteral("XXXXXNXNNNNNXNNXNNNNNX").repeated(2);
    ASSERT_EQ(codice.size(), 67);
    EXPECT_EQ(p->SalvaCancIniPE(), codice);

    clic(p->ComPESalva);
    // A leading plus asks the menu to store the marked settings, a leading minus to delete them.
    EXPECT_EQ(var("ScriviIniComuni"), QStringLiteral("+") + codice + QStringLiteral("V"));
    EXPECT_FALSE(p->isVisible());
    // The values must be in the menu before the command, otherwise the old ones would be stored.
    EXPECT_TRUE(scritte().indexOf(QStringLiteral("EmailServerSMTP")) < scritte().indexOf(QStringLiteral("ScriviIniComuni")));

    // Empties the call log, so that what follows shows the deletion alone.
    amb.menu.azzeraChiamate();
    p->Apri();
    clic(p->OptPEDove[0]);
    clic(p->ComPECanc);
    // Nothing typed is stored: only the two commands reach the menu.
    EXPECT_EQ(scritte(), (QStringList{QStringLiteral("ScriviIniComuni"), QStringLiteral("LeggiIniComuni")}));
    EXPECT_TRUE(var("ScriviIniComuni").toString().startsWith(u'-'));
    // Opening again has restored the default ticks: fourteen S, then N in position 15 for the
    // password.
    EXPECT_TRUE(var("ScriviIniComuni").toString().startsWith(QStringLiteral("-pSSSSSSSSSSSSSSNS")));  // password flag 15 clear
    // After a deletion the menu is told to read its settings again, so that it does not go on with
    // the deleted values.
    EXPECT_EQ(var("LeggiIniComuni"), QVariant(1));
    EXPECT_FALSE(p->isVisible());
}

TEST_F(Pannello, RileggiMostraDiNuovoIValoriDelMenu)
{
    amb.var({{"EmailLogin", QStringLiteral("vendite")}});
    p->Apri();
    scrivi(p->txt[1014], QStringLiteral("altro"));
    // This button throws away what was typed and shows the menu's present values, without asking
    // the menu to read anything.
    clic(p->ComPeDatiCor);
    EXPECT_EQ(p->txt[1014]->text(), QStringLiteral("vendite"));
    scrivi(p->txt[1014], QStringLiteral("altro"));
    // This one sends the menu the read command first and then refills the boxes.
    clic(p->ComPERileggi);
    EXPECT_EQ(var("LeggiIniComuni"), QVariant(1));
    EXPECT_EQ(p->txt[1014]->text(), QStringLiteral("vendite"));
}

TEST_F(Pannello, AnnullaChiedeConfermaENonScriveNulla)
{
    p->Apri();
    scrivi(p->txt[1011], QStringLiteral("smtp.ditta.it"));
    // Opening writes to the menu itself, so the log is emptied here for the check at the end to
    // concern the cancel alone.
    amb.menu.azzeraChiamate();
    // Queued answers to the panel's questions: 2 declines and leaves the panel open, 1 confirms
    // and closes it.
    amb.risposte = {2};
    clic(p->ComPEAnnulla);
    EXPECT_EQ(amb.testi, QStringList{QStringLiteral("Confermi uscita senza salvataggio")});
    EXPECT_TRUE(p->isVisible());
    amb.risposte = {1};
    clic(p->ComPEAnnulla);
    EXPECT_FALSE(p->isVisible());
    EXPECT_TRUE(scritte().isEmpty());
}

TEST_F(Pannello, UnRifiutoDelMenuSiVedeENonEsceDalPulsante)
{
    p->Apri();
    // Set after opening, because Apri writes variables too and would already run into the failure.
    amb.menu.impostaGuasto(QStringLiteral("ScriviVar"), QStringLiteral("file ini non scrivibile"));
    // The error has to be caught inside the button's handler: Qt does not support exceptions that
    // travel out through its event dispatching.
    clic(p->ComPESalva);
    ASSERT_EQ(amb.testi.size(), 1);
    EXPECT_TRUE(amb.testi[0].contains(QStringLiteral("file ini non scrivibile")));
    // The panel stays open, so the clerk does not lose what was typed.
    EXPECT_TRUE(p->isVisible());
}

// ---- the checks before storing ----

namespace {

struct CasoControllo {
    const char *nome;
    // Brings the panel to an invalid state; `cartella` is an existing folder for the cases that
    // need one. The click on Ok is made by the test.
    std::function<void(PannelloPdfEmail &, const QString &cartella)> azione;
    QString messaggio;
};

class ControlloP : public Pannello, public ::testing::WithParamInterface<CasoControllo> {};

}  // namespace

TEST_P(ControlloP, RifiutaENonScriveNulla)
{
    QTemporaryDir cartella;
    p->Apri();
    amb.menu.azzeraChiamate();
    GetParam().azione(*p, cartella.path());
    clic(p->ComPEOk);
    // Exactly one message: the first check that fails ends the storing, and nothing has been
    // written by then.
    EXPECT_EQ(amb.testi, QStringList{GetParam().messaggio});
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(scritte().isEmpty()) << scritte().join(u',').toStdString();
}

// The sending type is checked before the folder, so CDO with a valid folder is still refused for
// its type. The checks cover all three configurations even in single mode: the third has no type
// set, hence not See, and its SSL box alone blocks Ok although the first configuration is in
// order.
INSTANTIATE_TEST_SUITE_P(
    Email, ControlloP,
    ::testing::Values(
        CasoControllo{"SSL con CDO anche con cartella valida",
                      [](PannelloPdfEmail &p, const QString &c) {
                          clic(p.OptPETipoInvio[1]);
                          clic(p.ChePdfEmailVal[20]);
                          scrivi(p.txt[1021], c);
                      },
                      QStringLiteral("L'uso di SSL è possibile solo usando tipo invio 'See'")},
        CasoControllo{"SSL senza cartella stunnel",
                      [](PannelloPdfEmail &p, const QString &) {
                          clic(p.OptPETipoInvio[3]);
                          clic(p.ChePdfEmailVal[20]);
                      },
                      QStringLiteral("Con l'uso di SSL è obbligatorio inserire la directory stunnel")},
        CasoControllo{"SSL con cartella inesistente",
                      [](PannelloPdfEmail &p, const QString &c) {
                          clic(p.OptPETipoInvio[3]);
                          clic(p.ChePdfEmailVal[20]);
                          scrivi(p.txt[1021], c + QStringLiteral("/manca"));
                      },
                      QStringLiteral("La directory stunnel è inesistente")},
        CasoControllo{"SSL della terza configurazione anche in modo singolo",
                      [](PannelloPdfEmail &p, const QString &) {
                          // The third configuration's page must be on view before its box can be
                          // clicked.
                          scegli(p.CboEmailTipoNum, 2);
                          clic(p.ChePdfEmailVal[220]);
                      },
                      QStringLiteral("L'uso di SSL è possibile solo usando tipo invio 'See'")},
        CasoControllo{"porta non numerica", [](PannelloPdfEmail &p, const QString &) { scrivi(p.txt[1019], QStringLiteral("abc")); },
                      QStringLiteral("ci sono dei dati non validi")}),
    prova::nomeCaso);

// ---- the login prompt before sending ----

namespace {

struct CasoRichiesta {
    const char *nome;
    // What the clerk does in the prompt (the panel of the modal window).
    std::function<void(PannelloPdfEmail &)> azione;
    std::deque<int> risposte;  // answers to the messages after the opening one
    // The expected answer of ChiediDatiEmail: true lets the e-mail go out, false cancels it.
    bool invia;
    QStringList messaggi;  // shown after the opening one
};

// Does not use Pannello, because ChiediDatiEmail opens a window with a panel of its own, which the
// test has to find while it runs.
class RichiestaP : public ::testing::TestWithParam<CasoRichiesta> {
protected:
    void SetUp() override
    {
        amb.invioCompleto();
        opz.ScriviValore(QStringLiteral("EmailInvia"), Tipo, true);
    }
    prova::StatoProprio statoProprio;
    AmbienteEmail amb;
    OpzStampa opz;
};

}  // namespace

TEST_P(RichiestaP, DecideSeLaStampaVieneInviata)
{
    const CasoRichiesta &c = GetParam();
    // The first answer is for the opening message about the login; the answers of the case come
    // after it, in the order the questions appear.
    amb.risposte = {1};
    amb.risposte.insert(amb.risposte.end(), c.risposte.begin(), c.risposte.end());
    bool agito = false;
    // ChiediDatiEmail does not return until its window is closed, so the clerk's part must be
    // scheduled beforehand and runs inside the window's event loop. An ASSERT in here leaves only
    // the lambda, not the test.
    QTimer::singleShot(0, [&] {
        auto *finestra = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(finestra);
        auto *p = finestra->findChild<PannelloPdfEmail *>();
        ASSERT_TRUE(p);
        agito = true;
        c.azione(*p);
        if (finestra->isVisible()) {  // a case that leaves the prompt open fails, not hangs
            ADD_FAILURE() << "prompt still open";
            finestra->done(0);
        }
    });
    const bool invia = Stampa::ChiediDatiEmail(&opz);
    // Shows that the lambda got as far as the panel; without it a prompt that never appeared could
    // pass unnoticed.
    EXPECT_TRUE(agito);
    EXPECT_EQ(invia, c.invia);
    ASSERT_FALSE(amb.testi.isEmpty());
    // Taken off the list, so that the rest can be compared with the case's own messages.
    EXPECT_EQ(amb.testi.takeFirst(), QStringLiteral("Login o password non valida per spedizione email"));
    EXPECT_EQ(amb.testi, c.messaggi);
    // Prepared only when sent.
    EXPECT_EQ(opz.Valore(QStringLiteral("EmailServerSMTP")).isValid(), c.invia);
}

// Ok with a missing password shows a message and keeps the prompt open until the data are
// complete. Cancel asks first, and answer 2 returns to the prompt, where Ok still sends. Closing
// with Esc is not a cancel: no question is asked and the e-mail is prepared with the settings as
// they stand.
INSTANTIATE_TEST_SUITE_P(
    Email, RichiestaP,
    ::testing::Values(
        CasoRichiesta{"dati completi con il solo indirizzo temporaneo",
                      [](PannelloPdfEmail &p) {
                          scrivi(p.txt[1520], QStringLiteral("temp@cliente.it"));
                          clic(p.ComPEOk);
                      },
                      {}, true, {}},
        CasoRichiesta{"password mancante poi digitata",
                      [](PannelloPdfEmail &p) {
                          scrivi(p.txt[1520], QStringLiteral("temp@cliente.it"));
                          scrivi(p.txt[1015], QString());
                          clic(p.ComPEOk);
                          // The refusal must leave the window open, otherwise the second password
                          // would have nowhere to go.
                          EXPECT_TRUE(p.window()->isVisible());
                          scrivi(p.txt[1015], QStringLiteral("Nuova.2"));
                          clic(p.ComPEOk);
                      },
                      {}, true, {QStringLiteral("mancano dati obbligatori per l'invio dell'email")}},
        CasoRichiesta{"annullato con conferma",
                      [](PannelloPdfEmail &p) { clic(p.ComPEAnnulla); }, {1}, false,
                      {QStringLiteral("Confermi annullamento invio email")}},
        CasoRichiesta{"annullamento non confermato poi Ok",
                      [](PannelloPdfEmail &p) {
                          clic(p.ComPEAnnulla);
                          scrivi(p.txt[1005], QStringLiteral("cliente@esempio.it"));
                          clic(p.ComPEOk);
                      },
                      {2}, true, {QStringLiteral("Confermi annullamento invio email")}},
        CasoRichiesta{"finestra chiusa con Esc invia",
                      [](PannelloPdfEmail &p) { QTest::keyClick(p.window(), Qt::Key_Escape); },
                      {}, true, {}}),
    prova::nomeCaso);

TEST(RichiestaEmail, UnaPreparazioneFallitaNonInviaEDiceIlPerche)
{
    prova::StatoProprio statoProprio;
    AmbienteEmail amb;
    amb.invioCompleto();
    // Not a whole number, so reading subject and body throws while everything else needed for
    // sending is present.
    amb.var({{"EmailNumTesto", QStringLiteral("due")}});
    OpzStampa opz;
    opz.ScriviValore(QStringLiteral("EmailInvia"), Tipo, true);
    // The clerk closes the prompt: the settings stay as they are, and the text number is wrong.
    QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    // The failure is no cancel: its reason reaches the print job, which tells it.
    try {
        // Must leave by exception and not by returning false, which would look the same as a clerk
        // who cancelled.
        Stampa::ChiediDatiEmail(&opz);
        ADD_FAILURE() << "a failed preparation must not pass as an answer";
    } catch (const ErroreNumerato &e) {
        EXPECT_EQ(e.numero(), Stampa::ErroreTestoEmail);
    } catch (const std::exception &e) {
        ADD_FAILURE() << "an error of another kind: " << e.what();
    }
    // The prompt does not report the failure itself, so the job that catches it can do so without
    // a second message.
    EXPECT_EQ(amb.testi, QStringList{QStringLiteral("Login o password non valida per spedizione email")});
}

// ---- a customer's address in the temporary recipient box ----

namespace {

struct CasoIndirizzo {
    const char *nome;
    const char *predefinito;  // "StAltro"/"EmailPredef"; null: not set
    bool scelto;              // a customer chosen in the search
    QString atteso;           // the box afterwards
};

class IndirizzoClienteP : public Pannello, public ::testing::WithParamInterface<CasoIndirizzo> {
protected:
    void SetUp() override
    {
        // The base goes first, since it builds the panel; then the shared state is pointed at the
        // fake, so that the F3 search ends there and opens no real window.
        Pannello::SetUp();
        stato().zedOvoro = &zed;
    }
    ZedOvoroFinto zed;
};

}  // namespace

TEST_P(IndirizzoClienteP, F3CercaIlClienteEScriveLIndirizzo)
{
    const CasoIndirizzo &c = GetParam();
    if (c.predefinito)
        amb.menu.impostaParPers(QStringLiteral("StAltro"), QStringLiteral("EmailPredef"), QString::fromUtf8(c.predefinito));
    // Only the second address gets a description of its own. The column of the third must then
    // show the default, "Commerciale".
    amb.menu.impostaParPers(QStringLiteral("Clienti"), QStringLiteral("DescEmailAmm"), QStringLiteral("Uff. amministrazione"));
    // Left as constructed, the outcome stands for a search closed without a choice.
    ZedOvoroFinto::EsitoRicerca e;
    if (c.scelto) {
        e.genere = ZedOvoroFinto::EsitoRicerca::Genere::Scelto;
        e.codice = QStringLiteral("C001");
        e.descrizione = QStringLiteral("Rossi Srl");
        // The third address is empty on purpose, for the case that prefers it and must fall back
        // to the main one.
        e.campi = {{QStringLiteral("Email"), QStringLiteral("info@rossi.it")},
                   {QStringLiteral("Email2"), QStringLiteral("amm@rossi.it")},
                   {QStringLiteral("Email3"), QString()},
                   {QStringLiteral("Email4"), QStringLiteral("sped@rossi.it")}};
    }
    // Queued before the key is pressed, because the search takes its outcome during the key press.
    zed.accodaRicerca(e);
    p->Apri();
    // An address already in the box: a choice replaces it, a search left without one must keep it.
    scrivi(p->txt[1520], QStringLiteral("prima@esempio.it"));

    // F3 with Shift is not the search key, so no search may have been opened yet.
    QTest::keyClick(p->txt[1520], Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_TRUE(zed.chiamate(QStringLiteral("ApriAiuto")).empty());
    QTest::keyClick(p->txt[1520], Qt::Key_F3);
    ASSERT_EQ(zed.chiamate(QStringLiteral("ApriAiuto")).size(), 1u);
    EXPECT_EQ(zed.chiamate(QStringLiteral("ApriAiuto"))[0].argomenti.value(0), QStringLiteral("Conto"));
    EXPECT_EQ(zed.FrmAiuto().ovLeggiPar(QStringLiteral("NomeCol4")), QStringLiteral("Email4"));
    EXPECT_EQ(zed.FrmAiuto().ovLeggiPar(QStringLiteral("DescCol2")), QStringLiteral("Uff. amministrazione"));
    EXPECT_EQ(zed.FrmAiuto().ovLeggiPar(QStringLiteral("DescCol3")), QStringLiteral("Commerciale"));
    EXPECT_EQ(p->txt[1520]->text(), c.atteso);
    EXPECT_TRUE(amb.testi.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Email, IndirizzoClienteP,
    ::testing::Values(CasoIndirizzo{"principale senza parametro", nullptr, true, QStringLiteral("info@rossi.it")},
                      CasoIndirizzo{"amministrativo per nome", "Amministrativo", true, QStringLiteral("amm@rossi.it")},
                      CasoIndirizzo{"nove vale spedizioni", "9", true, QStringLiteral("sped@rossi.it")},
                      CasoIndirizzo{"preferito vuoto torna al principale", "3", true, QStringLiteral("info@rossi.it")},
                      CasoIndirizzo{"ricerca lasciata senza scelta", "2", false, QStringLiteral("prima@esempio.it")}),
    prova::nomeCaso);

}  // namespace
}  // namespace emailpannellotest
