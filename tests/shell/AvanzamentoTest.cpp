// The progress display as a long run drives it: on frmInElab or on a host window, the message,
// "done di total" written the Italian way, the bar, the program kept from acting while it is
// open, and closing that is safe whatever was open.
#include "shell/Avanzamento.h"
#include "shell/FinestreStato.h"
#include "shell/StatoShell.h"
#include "support/StatoProva.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace avanzamentotest {
namespace {

using namespace Qt::Literals::StringLiterals;

class AvanzamentoTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        av.Chiudi();
        av.ImpostaForm(nullptr);
        delete shell().gfrmInElab.data();
    }
    prova::StatoProprio statoProprio;
    Avanzamento &av = Avanzamento::globale();
};

TEST_F(AvanzamentoTest, OnFrmInElabItShowsMessageCountsAndBarAndKeepsTheProgramStill)
{
    av.ApriSuForm(1234, u"Aggiornamento movimenti in corso: Righe di dettaglio"_s, u" Aggiornamento Movimenti"_s);
    // Held as the program holds it: closing deletes frmInElab at once.
    QPointer<frmInElab> w = av.finestra();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w, shell().gfrmInElab.data());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(w->windowTitle(), u" Aggiornamento Movimenti"_s);
    EXPECT_EQ(w->labDaFare->text(), u"1.234"_s);
    EXPECT_EQ(w->LabFatti->text(), u"0"_s);
    av.Avanza(617);
    av.Messaggio(u"riga\r\nDati bloccati tentativo n. 2"_s);
    EXPECT_EQ(w->LabFatti->text(), u"617"_s);
    EXPECT_EQ(w->LabMsgElab->text(), u"riga\r\nDati bloccati tentativo n. 2"_s);
    EXPECT_EQ(w->proDaFare->value() * 2, w->proDaFare->maximum());
    av.Chiudi();
    // Gone, and with it the hold on the program: no window of it is left on screen.
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(shell().gfrmInElab.data(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(av.aperto());
    EXPECT_EQ(av.finestra(), nullptr);
}

TEST_F(AvanzamentoTest, OnAHostItIsAWindowOfTheHostModalToItAlone)
{
    QWidget host;
    host.show();
    av.ImpostaForm(&host);
    av.Apri(0, u"in corso"_s, u"titolo"_s);
    frmInElab *w = av.finestra();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), &host);
    EXPECT_EQ(w->windowModality(), Qt::WindowModal);
    EXPECT_EQ(w->proDaFare->value(), 0) << "an unknown total draws an empty bar";
    // frmInElab still opens on its own window whatever the host.
    av.ApriSuForm(3, u"altro"_s, QString());
    EXPECT_EQ(av.finestra(), shell().gfrmInElab.data());
    EXPECT_FALSE(w->isVisible());
}

// Each paint of the count boxes: the text painted, and whether the box's width held it.
class CaselleDipinte : public QObject {
public:
    CaselleDipinte() { qApp->installEventFilter(this); }
    ~CaselleDipinte() override { qApp->removeEventFilter(this); }
    QStringList tagliati, dipinti;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        const frmInElab *w = Avanzamento::globale().finestra();
        if (e->type() != QEvent::Paint || !w || (o != w->LabFatti && o != w->labDaFare))
            return false;
        const auto *l = static_cast<const QLabel *>(o);
        dipinti << l->text();
        if (l->contentsRect().width() < l->fontMetrics().horizontalAdvance(l->text()))
            tagliati << l->text();
        return false;
    }
};

// The count of a long run as the clerk first sees it: the window was on screen already with "0",
// and the first count the run paints, far wider, is whole in its box, as is every one after.
TEST_F(AvanzamentoTest, IlConteggioStaInteroNellaSuaCasellaDalPrimoDisegno)
{
    av.ApriSuForm(20000, u"Caricamento matricole da file"_s, u"Caricamento matricole da file"_s);
    frmInElab *w = av.finestra();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    CaselleDipinte caselle;
    for (const qint64 fatti : {1200, 10000, 20000})
        av.Avanza(fatti);
    EXPECT_TRUE(caselle.dipinti.contains(u"1.200"_s)) << caselle.dipinti.join(u' ').toStdString();
    EXPECT_EQ(caselle.tagliati, QStringList()) << "conteggi tagliati";
}

TEST_F(AvanzamentoTest, ClosingWhenNothingIsOpenDoesNothing)
{
    av.Chiudi();
    av.Chiudi();
    EXPECT_FALSE(av.aperto());
    av.Avanza(5, u"nessuno"_s);
    EXPECT_EQ(av.finestra(), nullptr);
    EXPECT_EQ(av.fatti(), 5);
}

}  // namespace
}  // namespace avanzamentotest
