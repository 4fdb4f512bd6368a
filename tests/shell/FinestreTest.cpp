// Loaded windows and their order, members reached by name, the opening of the header windows
// with a sub-window open, the status windows.
#include "ProvaShell.h"

#include "common/Ambiente.h"
#include "shell/Chiusura.h"
#include "shell/Finestre.h"
#include "shell/FinestreStato.h"
#include "shell/StatoShell.h"
#include "shell/Impostazioni.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using provashell::ShellProva;

namespace {

class Finestre_ : public ShellProva {};

TEST_F(Finestre_, OrdineDiCaricamentoENascoste)
{
    // The shell watches the windows from start-up on, before any of them is shown.
    Finestre::caricate();
    QWidget a, b, c;
    a.setObjectName(u"A"_s);
    b.setObjectName(u"B"_s);
    c.setObjectName(u"C"_s);
    b.show();
    a.show();
    c.show();
    EXPECT_EQ(Finestre::caricate(), (QList<QWidget *>{&b, &a, &c}));
    // Hidden: gone, unless marked loaded.
    a.hide();
    EXPECT_EQ(Finestre::caricate(), (QList<QWidget *>{&b, &c}));
    Finestre::segnaCaricata(&a);
    EXPECT_EQ(Finestre::caricate(), (QList<QWidget *>{&b, &a, &c}));
    Finestre::segnaScaricata(&a);
    EXPECT_EQ(Finestre::IndiceForm(u"a"_s), -1);
    EXPECT_EQ(Finestre::IndiceForm(u"c"_s), 1);
    // Shown again after its close: loaded anew, last.
    a.show();
    EXPECT_EQ(Finestre::caricate(), (QList<QWidget *>{&b, &c, &a}));
}

TEST_F(Finestre_, SenzaTestataInstallataLaFinestraNonEsisteEIlProgrammaSiChiude)
{
    preparaDitta();
    // The program that forgot to install its header window (the fixture puts the double back).
    Finestre::fabbricaFattTest() = {};
    avvia(u"/MMenuPrincipale /PFatture FatDir /Ffrmfatttest"_s);
    EXPECT_EQ(testi(), QStringList{u"La form richiesta e' inesistente"_s});
    EXPECT_TRUE(attendiFine());
}

class Apertura : public ShellProva {
protected:
    void SetUp() override
    {
        ShellProva::SetUp();
        preparaDitta();
        ASSERT_TRUE(avvia(u"/MMenuPrincipale /PFatture FatDir /Ffrmfatttest"_s));
    }
};

TEST_F(Apertura, ConLeScadenzeAperteMostraSoloLeScadenze)
{
    QWidget scadenze;
    QWidget *dir = shell().gfrmFattDir;
    FattTestFinta::di(dir)->oiInDett = 3;
    FattTestFinta::di(dir)->ofrmScadenze = &scadenze;
    FattTestFinta::di(dir)->osKeySec = u"prima"_s;
    comando(u"passaa"_s, u"frmfatttest"_s, u"dopo"_s);
    EXPECT_TRUE(scadenze.isVisible());
    // The keys are not handed over.
    EXPECT_EQ(FattTestFinta::di(dir)->osKeySec, u"prima"_s);
}

TEST_F(Apertura, IlDettaglianteConLeScadenzeAperteAttivaLaTestata)
{
    comando(u"attiva"_s, QVariant(), u"FatDett"_s);
    QWidget *dett = shell().gfrmFattDett;
    ASSERT_TRUE(dett);
    QWidget scadenze;
    FattTestFinta::di(dett)->oiInDett = 3;
    FattTestFinta::di(dett)->ofrmScadenze = &scadenze;
    dett->hide();
    comando(u"passaa"_s, u"frmfatttestdett"_s, u"FatDett"_s);
    // The retail kind has no due-dates window of its own to bring forward: its header comes back.
    EXPECT_FALSE(scadenze.isVisible());
    EXPECT_TRUE(dett->isVisible());
}

TEST_F(Apertura, SenzaLanciatoreLeChiaviRestanoENessunoLaAvvisa)
{
    QWidget *dir = shell().gfrmFattDir;
    comando(u"passaa"_s, u"frmfatttest"_s, u"AltraVoce"_s);
    EXPECT_EQ(FattTestFinta::di(dir)->osKeySec, u"FatDir"_s);
    EXPECT_TRUE(menu->chiamate(u"LeggiValCond"_s).empty());  // AttivatoDaAltri was not called
    EXPECT_TRUE(dir->isVisible());
    EXPECT_EQ(shell().giFattDirCaric, 1);
}

TEST_F(Apertura, FinestraNascostaTornaVisibile)
{
    QWidget *dir = shell().gfrmFattDir;
    dir->hide();
    comando(u"ritornoa"_s, u"frmFattTest"_s);
    EXPECT_TRUE(dir->isVisible());
    EXPECT_EQ(shell().giFattDirCaric, 1);
}

TEST_F(Apertura, AttivataDaUnLanciatoreRiceveLeChiavi)
{
    InfoLancio info;
    info.osParam = u"/Ffrmfatttest"_s;
    info.osChiLancia = u"Ordini"_s;
    info.osKeySecLancia = u"Ord1"_s;
    menu->aggiungiVoce(u"DaOrdini"_s, info);
    menu->ScriviValCond(u"FatAnno"_s, 12, true, 2025);
    comando(u"attiva"_s, QVariant(), u"DaOrdini"_s);
    QWidget *dir = shell().gfrmFattDir;
    EXPECT_EQ(FattTestFinta::di(dir)->osKeyLancia, u"Ordini"_s);
    EXPECT_EQ(FattTestFinta::di(dir)->osKeySec, u"DaOrdini"_s);
    // AttivatoDaAltri read the published invoice.
    EXPECT_FALSE(menu->chiamate(u"LeggiValCond"_s).empty());
}

// ---- status windows ----

TEST_F(Finestre_, SplashCentratoEDimenticatoAllaChiusura)
{
    frmConn *c = FrmConn();
    c->move(0, 0);
    c->show();
    const QRect schermo = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(c->x(), (schermo.width() - c->width()) / 2);
    EXPECT_EQ(c->y(), (schermo.height() - c->height()) / 2);
    EXPECT_EQ(FrmConn(), c);
    ChiudiFrmConn();
    EXPECT_FALSE(shell().gfrmConn);
    EXPECT_NE(FrmConn(), nullptr);  // a later user loads a fresh one
}

TEST_F(Finestre_, MostraVersione)
{
    stato().menu = menu.get();
    menu->impostaVar(u"Versione"_s, u"2.3"_s);
    menu->impostaVar(u"DataVersione"_s, u"01/02/2025"_s);
    Impostazioni::MostraVersione(true, false);
    frmConn *c = FrmConn();
    EXPECT_EQ(c->labVersione->text(), u"Versione 2.3"_s);
    EXPECT_EQ(c->LabDataVer->text(), u"del 01/02/2025"_s);
    EXPECT_FALSE(c->imgAccess->isVisibleTo(c));
    EXPECT_TRUE(c->labTitolo->isVisibleTo(c));
}

TEST_F(Finestre_, AvanzamentoEErroreScalatiEAvanzamentoCentrato)
{
    StatoProgramma &amb = stato();
    const double generale = amb.gdRisVidGen;
    amb.gdRisVidGen = 1.5;
    frmInElab elab;
    frmErrAggMov errore;
    amb.gdRisVidGen = generale;
    EXPECT_DOUBLE_EQ(elab.property("odRisVidVal").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(elab.LabMsgElab->font().pointSizeF(), 18 * 1.5);
    // The taller window may be fitted to the screen: scaled all the same, by the factor applied.
    const double applicato = errore.property("odRisVidVal").toDouble();
    EXPECT_GT(applicato, 1);
    EXPECT_DOUBLE_EQ(errore.comPresegui->font().pointSizeF(), 13.5 * applicato);

    elab.move(0, 0);
    elab.show();
    const QRect schermo = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(elab.x(), (schermo.width() - elab.width()) / 2);
    EXPECT_EQ(elab.y(), (schermo.height() - elab.height()) / 2);
}

TEST_F(Finestre_, ProseguiChiudeLErroreDiAggiornamento)
{
    frmErrAggMov f;
    ASSERT_TRUE(f.Lab(150));
    EXPECT_EQ(f.Label1(10)->text(), u"Movimento Numero:"_s);
    EXPECT_EQ(f.Lab(70)->objectName(), u"Lab_70"_s);
    QTimer::singleShot(0, &f, [&f] { f.comPresegui->click(); });
    EXPECT_EQ(f.exec(), QDialog::Accepted);
    EXPECT_FALSE(f.isVisible());
}

}  // namespace
