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
