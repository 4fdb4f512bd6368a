// The message box: answers by key and frame, a second box while one is open, the layout, the
// error texts.
#include "ProvaShell.h"

#include "common/Ambiente.h"
#include "shell/StatoShell.h"
#include "shell/MsgCom.h"
#include "suite/core/Errori.h"
#include "support/NomiCasi.h"
#include "support/Stampa.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using provashell::ShellProva;

namespace {

// Fixture for the tests of the box itself. With no responder set, msgCom() opens its modal window
// and blocks, and conFinestra() acts on it from inside that loop. The layout tests build the box
// directly instead and measure it without showing it.
class MsgCom_ : public ShellProva {
protected:
    void SetUp() override
    {
        ShellProva::SetUp();
        Messaggi::impostaRisponditore({});  // the real window
    }

    // Shows the box and, once it is on screen, runs `azione` on it; returns the answer.
    int conFinestra(const std::function<void(frmMsgCom *)> &azione, const QStringList &pulsanti, int predefinito = 1)
    {
        // The timer is set before the blocking call below and fires once the box's own event loop
        // runs. The action must end by closing the box, because msgCom() does not return until
        // then.
        QTimer::singleShot(0, [azione] {
            auto *box = qobject_cast<frmMsgCom *>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            azione(box);
        });
        // A missing second or third button is passed as nullopt, not as an empty text. The 80 is
        // the largest width as a percentage of the screen and the 600 a margin in twips, the same
        // values costruisci() uses.
        return frmMsgCom::msgCom(u"Domanda"_s, pulsanti.value(0),
                                 pulsanti.size() > 1 ? std::optional<QString>(pulsanti.at(1)) : std::nullopt,
                                 pulsanti.size() > 2 ? std::optional<QString>(pulsanti.at(2)) : std::nullopt,
                                 std::nullopt, 80, false, 600, std::nullopt, predefinito);
    }
};

// One key press on a box with the first `pulsanti` buttons. Both risposta and predefinito count
// buttons from 1, and a risposta of 0 means that no button was chosen.
struct CasoTasto {
    int pulsanti;
    Qt::Key tasto;
    int risposta;
    int predefinito = 1;
};

QString nomeTasto(Qt::Key k) { return k == Qt::Key_Return ? u"Invio"_s : k == Qt::Key_Escape ? u"Esc"_s : QString::number(k); }
// The name is made of the inputs, which differ in every case of the table, because GoogleTest
// refuses two cases with the same name in a suite.
QString nomeDelCaso(const CasoTasto &c)
{
    return u"%1 pulsanti %2 predefinito %3"_s.arg(c.pulsanti).arg(nomeTasto(c.tasto)).arg(c.predefinito);
}
// GoogleTest finds this overload by the argument's type and uses it in failure messages; without
// it a struct would be printed as raw bytes.
void PrintTo(const CasoTasto &c, std::ostream *os)
{
    prova::stampaCampi(os, c.pulsanti, nomeTasto(c.tasto), c.risposta, c.predefinito);
}

class Tasti : public MsgCom_, public ::testing::WithParamInterface<CasoTasto> {};

// The box of a refused serial ("&Ok", "Ok a &tutte", "&Interrompi") and the questions: Enter
// answers the default button, the one with the focus at opening, as a click on it would.
TEST_P(Tasti, InvioEEsc)
{
    const QStringList tutti = {u"&Ok"_s, u"Ok a &tutte"_s, u"&Interrompi"_s};
    bool rimasta = false;
    const int r = conFinestra(
        [&rimasta](frmMsgCom *box) {
            QTest::keyClick(box, GetParam().tasto);
            // keyClick delivers the key before it returns, so a box still visible here has not
            // taken it. It is then closed with a click, so that the case fails on rimasta instead
            // of hanging in the modal loop.
            rimasta = box->isVisible();
            if (rimasta)
                box->ComEsegui.at(2)->click();
        },
        tutti.mid(0, GetParam().pulsanti), GetParam().predefinito);
    EXPECT_EQ(r, GetParam().risposta);
    EXPECT_FALSE(rimasta) << "la finestra è rimasta aperta";
}

// Esc gives 0 with one or three buttons, but 2 with two, where the second button is the refusal.
// Enter gives the default button; a default of 4 among three buttons is out of range and falls
// back to the first.
INSTANTIATE_TEST_SUITE_P(MsgCom, Tasti,
                         ::testing::Values(CasoTasto{1, Qt::Key_Return, 1}, CasoTasto{1, Qt::Key_Escape, 0},
                                           CasoTasto{2, Qt::Key_Return, 1}, CasoTasto{2, Qt::Key_Escape, 2},
                                           CasoTasto{2, Qt::Key_Return, 2, 2}, CasoTasto{3, Qt::Key_Return, 1}, CasoTasto{3, Qt::Key_Escape, 0},
                                           CasoTasto{3, Qt::Key_Return, 3, 3}, CasoTasto{3, Qt::Key_Return, 1, 4}),
                         prova::nomeCaso);

// Closing from the frame follows the same rule as Esc: 0 for the single button, 2 for a pair.
TEST_F(MsgCom_, ChiusaDallaCorniceENessunaRisposta)
{
    EXPECT_EQ(conFinestra([](frmMsgCom *box) { box->close(); }, {u"&Ok"_s}), 0);
    EXPECT_EQ(conFinestra([](frmMsgCom *box) { box->close(); }, {u"&Si"_s, u"&No"_s}), 2);
}

TEST_F(MsgCom_, PulsanteConIlFuoco)
{
    QWidget *fuoco2 = nullptr, *fuoco4 = nullptr;
    QPushButton *secondo = nullptr, *primo = nullptr;
    conFinestra(
        [&](frmMsgCom *box) {
            // The focus is read while the box is open, before the click that closes it.
            fuoco2 = box->focusWidget();
            secondo = box->ComEsegui.at(1);
            box->ComEsegui.at(1)->click();
        },
        {u"&Si"_s, u"&No"_s}, 2);
    // The boxes are closed by now, so the pointers are compared as addresses and must not be
    // dereferenced.
    EXPECT_EQ(fuoco2, secondo);
    conFinestra(
        [&](frmMsgCom *box) {
            fuoco4 = box->focusWidget();
            primo = box->ComEsegui.at(0);
            box->ComEsegui.at(0)->click();
        },
        {u"&Si"_s, u"&No"_s}, 4);
    EXPECT_EQ(fuoco4, primo);
}

TEST_F(MsgCom_, UnaSecondaDomandaConLaPrimaApertaRisponde0)
{
    int seconda = -1;
    const int prima = conFinestra(
        [&](frmMsgCom *box) {
            // The call is made from inside the first box's event loop and has to return at once
            // with 0; if it opened a window of its own, nothing here would close it.
            seconda = frmMsgCom::msgCom(u"Un'altra"_s, u"&Si"_s, u"&No"_s);
            box->ComEsegui.at(0)->click();
        },
        {u"&Si"_s, u"&No"_s});
    EXPECT_EQ(prima, 1);
    EXPECT_EQ(seconda, 0);
    ASSERT_EQ(Messaggi::mostrati().size(), 2);
    // The refused box is first in the record although it was asked second: the outer one is
    // recorded when it is answered, after this.
    EXPECT_TRUE(Messaggi::mostrati().first().rifiutato);
    EXPECT_EQ(Messaggi::mostrati().first().testo, u"Un'altra"_s);
}

TEST_F(MsgCom_, LaSpiaDeiTestRispondeERegistra)
{
    // The responder answers with the number of buttons it was given, so the result also tells how
    // many the box would have: 3 for a, b and c, 1 for the plain message.
    Messaggi::impostaRisponditore([](const MessaggioMostrato &m) { return m.pulsanti.size(); });
    EXPECT_EQ(frmMsgCom::msgCom(u"Tre"_s, u"a"_s, u"b"_s, u"c"_s, u"Titolo"_s), 3);
    EXPECT_EQ(frmMsgCom::msg(u"Uno"_s), 1);
    ASSERT_EQ(Messaggi::mostrati().size(), 2);
    EXPECT_EQ(Messaggi::mostrati().at(0).titolo, u"Titolo"_s);
    EXPECT_EQ(Messaggi::mostrati().at(1).pulsanti, QStringList{u"&Ok"_s});
    // A third button without a second one is not shown.
    EXPECT_EQ(frmMsgCom::msgCom(u"Solo"_s, u"a"_s, std::nullopt, u"c"_s), 1);
}

// ---- layout ----

frmMsgCom *costruisci(const QString &testo, const QStringList &pulsanti, bool sempreTesto = false,
                      std::optional<int> larghezzaPulsante = std::nullopt)
{
    // The caller owns the box. Sizes are worked out by the constructor, so the tests can read them
    // without showing the window. sempreTesto asks for the text box even for a short message, and
    // larghezzaPulsante is in twips.
    return new frmMsgCom(testo, pulsanti, u"t"_s, 80, 600, std::nullopt, 1, larghezzaPulsante, sempreTesto);
}

// A twip is 1/1440 of an inch; adding 0.5 before the cast rounds to the nearest pixel. At 96 dots
// per inch 3000 twips are 200 pixels and 400 are 26.67, so 27.
int px(int twips) { return static_cast<int>(twips * QGuiApplication::primaryScreen()->logicalDotsPerInchX() / 1440.0 + 0.5); }

TEST_F(MsgCom_, TestoCortoETrePulsantiLarghi)
{
    std::unique_ptr<frmMsgCom> box(costruisci(u"Ok?"_s, {u"a"_s, u"b"_s, u"c"_s}, false, 3000));
    EXPECT_TRUE(box->guidataDaiPulsanti());
    // The text is narrower than the buttons, so they set the width. Each takes its own width plus
    // a gap, both rounded before they are added: at 96 dots per inch 3 * (200 + 27) = 681.
    EXPECT_EQ(box->width(), 3 * (px(3000) + px(400)));
    // Half a gap stays to the left of the first button, with integer division: 27 / 2 = 13.
    EXPECT_EQ(box->ComEsegui.at(0)->x(), px(400) / 2);
}

TEST_F(MsgCom_, TestoMedioRestringeLaFinestra)
{
    std::unique_ptr<frmMsgCom> box(costruisci(u"Un messaggio di media lunghezza per la prova"_s, {u"&Ok"_s}));
    EXPECT_FALSE(box->guidataDaiPulsanti());
    const int schermo = QGuiApplication::primaryScreen()->geometry().width();
    EXPECT_LT(box->width(), schermo * 80 / 100);
    EXPECT_EQ(box->width(), box->LabMessaggio->width() + px(600));
    // The box has not been shown, so isVisible() would be false for every child. isVisibleTo()
    // tells whether the label would appear with it.
    EXPECT_TRUE(box->LabMessaggio->isVisibleTo(box.get()));
}

TEST_F(MsgCom_, RigaLunghissimaVaACapo)
{
    // Every fifth x becomes a space, which leaves 80 words of four letters: a line too long for
    // the screen, but with places to break it.
    std::unique_ptr<frmMsgCom> box(costruisci(QString(400, u'x').replace(u"xxxxx"_s, u"xxxx "_s), {u"&Ok"_s}));
    EXPECT_EQ(box->width(), QGuiApplication::primaryScreen()->geometry().width() * 80 / 100);
    EXPECT_TRUE(box->LabMessaggio->wordWrap());
    // At the maximum width the label takes the whole box, without the 600 twips added around a
    // shorter text.
    EXPECT_EQ(box->LabMessaggio->width(), box->width());
}

TEST_F(MsgCom_, TestoAltoOSempreTestoUsaLaCasella)
{
    QStringList righe;
    for (int i = 0; i < 300; ++i)
        righe << u"riga %1"_s.arg(i);
    // Two ways to the same layout: 300 lines too tall for a label, and a short text with
    // sempreTesto set.
    for (const auto &[testo, sempre] : {std::pair{righe.join(u"\r\n"_s), false}, std::pair{u"corto"_s, true}}) {
        std::unique_ptr<frmMsgCom> box(costruisci(testo, {u"&Ok"_s}, sempre));
        EXPECT_FALSE(box->LabMessaggio->isVisibleTo(box.get()));
        EXPECT_TRUE(box->txtMessaggio->isVisibleTo(box.get()));
        EXPECT_TRUE(box->txtMessaggio->isReadOnly());
        // The text box gives its lines back separated by a plain newline, so the expected text is
        // converted before comparing.
        EXPECT_EQ(box->txtMessaggio->toPlainText(), QString(testo).replace(u"\r\n"_s, u"\n"_s));
        EXPECT_EQ(box->height(), QGuiApplication::primaryScreen()->availableGeometry().height());
        // The button stands 290 twips above the bottom edge, and the box takes the whole available
        // height even for the short text.
        EXPECT_EQ(box->ComEsegui.at(0)->y() + box->ComEsegui.at(0)->height() + px(290), box->height());
    }
}

// The box's own screen factor scales the designed sizes and fonts; what the caller gives is
// used as given.
TEST_F(MsgCom_, IlFattoreDelMessaggioScalaLaFinestra)
{
    // Takes a double because px() would cut the fraction off a scaled size. 1515 * 1.5 is 2272.5
    // twips, 152 pixels at 96 dots per inch, while 2272 would round to 151.
    const auto pxd = [](double twips) {
        return static_cast<int>(twips * QGuiApplication::primaryScreen()->logicalDotsPerInchX() / 1440.0 + 0.5);
    };
    const double carattere = QApplication::font().pointSizeF();
    stato().gdRisVidMsg = 1.5;
    std::unique_ptr<frmMsgCom> scalata(costruisci(u"Ok?"_s, {u"a"_s}));
    EXPECT_EQ(scalata->ComEsegui.at(0)->width(), pxd(1515 * 1.5));
    EXPECT_EQ(scalata->ComEsegui.at(0)->height(), pxd(435 * 1.5));
    EXPECT_DOUBLE_EQ(scalata->LabMessaggio->font().pointSizeF(), carattere * 1.5);
    std::unique_ptr<frmMsgCom> larga(costruisci(u"Ok?"_s, {u"a"_s}, false, 3000));
    EXPECT_EQ(larga->ComEsegui.at(0)->width(), px(3000));

    // Still to resolve: the general factor of the settings, kept for the next messages.
    StatoProgramma &amb = stato();
    const double generale = amb.gdRisVidGen;
    amb.gdRisVidGen = 1.25;
    // The value -2 marks a factor not worked out yet. Building a box replaces it with gdRisVidGen,
    // so 1.25 is expected in gdRisVidMsg afterwards.
    stato().gdRisVidMsg = -2;
    std::unique_ptr<frmMsgCom> risolta(costruisci(u"Ok?"_s, {u"a"_s}));
    // The general factor is put back before the checks, as the box has already taken its size from
    // it.
    amb.gdRisVidGen = generale;
    EXPECT_DOUBLE_EQ(stato().gdRisVidMsg, 1.25);
    EXPECT_EQ(risolta->ComEsegui.at(0)->width(), pxd(1515 * 1.25));

    // Scaling switched off, or the settings not read yet: as designed.
    for (const double fattore : {-1.0, 0.0}) {
        stato().gdRisVidMsg = fattore;
        std::unique_ptr<frmMsgCom> spenta(costruisci(u"Ok?"_s, {u"a"_s}));
        EXPECT_EQ(spenta->ComEsegui.at(0)->width(), px(1515));
        EXPECT_DOUBLE_EQ(spenta->LabMessaggio->font().pointSizeF(), carattere);
        // Unlike -2, neither value is replaced: the box is drawn at factor 1 and the setting stays
        // as it was.
        EXPECT_DOUBLE_EQ(stato().gdRisVidMsg, fattore);
    }
}

// ---- error texts ----

struct CasoErrore {
    const char16_t *origine;
    bool perMenu;
    const char16_t *atteso;
};

QString nomeDelCaso(const CasoErrore &c)
{
    // Tests the first character, which is the terminator when the origin is empty.
    return (*c.origine ? u"con origine"_s : u"senza origine"_s) + (c.perMenu ? u" per il menu"_s : QString());
}
void PrintTo(const CasoErrore &c, std::ostream *os) { prova::stampaCampi(os, c.origine, c.perMenu, c.atteso); }

class TestiErrore : public ::testing::TestWithParam<CasoErrore> {};

TEST_P(TestiErrore, DescrizioneEOrigine)
{
    // The error carries 3146 but the call passes 5, and the expected texts show that the number
    // given by the caller wins.
    const ErroreCorrente e{3146, u"D"_s, QString::fromUtf16(GetParam().origine)};
    EXPECT_EQ(TestoErrore(e, std::nullopt, 5, QString(), QString(), GetParam().perMenu), QString::fromUtf16(GetParam().atteso));
}

// For the user the origin follows the description, "D - X"; for the menu it takes its place, "X".
// Without an origin both forms fall back to the description alone.
INSTANTIATE_TEST_SUITE_P(MsgCom, TestiErrore,
                         ::testing::Values(CasoErrore{u"X", false, u"Errore(5): D - X"}, CasoErrore{u"", false, u"Errore(5): D"},
                                           CasoErrore{u"X", true, u"Errore(5): X"}, CasoErrore{u"", true, u"Errore(5): D"}),
                         prova::nomeCaso);

TEST(TestoErrore_, TestiPrimaEDopoENumeroDellErrore)
{
    const ErroreCorrente e = erroreDa(ErroreDb(3022, u"chiave doppia"_s));
    // With no number passed, the error's own 3022 is used. The last two texts are put before and
    // after the whole message, outside "Errore(...)". In the next call "altro" replaces the
    // description.
    EXPECT_EQ(TestoErrore(e, std::nullopt, std::nullopt, u"Salvo: "_s, u"."_s), u"Salvo: Errore(3022): chiave doppia."_s);
    EXPECT_EQ(TestoErrore(e, u"altro"_s, 7, QString(), QString()), u"Errore(7): altro"_s);
}

class ErroriMenu : public ShellProva {};

TEST_F(ErroriMenu, AlMenuOQuiSeIlMenuNonCE)
{
    stato().menu = menu.get();
    MsgErrMenu(ErroreCorrente{5, u"D"_s, u"X"_s});
    ASSERT_EQ(menu->messaggiMenu().size(), 1);
    EXPECT_EQ(menu->messaggiMenu().first(), u"Errore(5): X"_s);
    EXPECT_TRUE(testi().isEmpty());
    // The menu object is still set but no longer running, so the second error must be shown here
    // instead of being sent to it.
    menu->impostaInEsecuzione(false);
    MsgErrMenu(ErroreCorrente{5, u"D"_s, QString()});
    EXPECT_EQ(testi(), QStringList{u"Errore(5): D"_s});
}

TEST_F(ErroriMenu, MsgErrfrmEMsgErrBox)
{
    const ErroreCorrente e{3260, u"occupato"_s, u"Blocchi"_s};
    frmMsgCom::MsgErrfrm(e);
    MsgErrBox(e);
    ASSERT_EQ(Messaggi::mostrati().size(), 2);
    // Both calls give the same text through different windows: the first is recorded as a MsgCom
    // box with one button, the second with the warning icon of a QMessageBox.
    EXPECT_EQ(Messaggi::mostrati().at(0).tipo, MessaggioMostrato::Tipo::MsgCom);
    EXPECT_EQ(Messaggi::mostrati().at(0).pulsanti, QStringList{u"&Ok"_s});
    EXPECT_EQ(Messaggi::mostrati().at(1).icona, QMessageBox::Warning);
    EXPECT_EQ(testi(), (QStringList{u"Errore(3260): occupato - Blocchi"_s, u"Errore(3260): occupato - Blocchi"_s}));
}

}  // namespace
