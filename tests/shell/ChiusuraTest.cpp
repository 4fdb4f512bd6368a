// The close sequence: the sweep and its refusals, the close timer with a modal window open, the
// return to the launcher, windows that fail to load, the deferred focus.
#include "ProvaShell.h"
#include "suite/core/Servizi.h"

#include "shell/Chiusura.h"
#include "shell/ComandiMenu.h"
#include "shell/Finestre.h"
#include "shell/StatoShell.h"
#include "suite/ui/ChiusuraAiuto.h"
#include "suite/ui/ZedOvoro.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using provashell::attendi;
using provashell::RigaAcc;
using provashell::ShellProva;

namespace {


// A window of the program that may refuse to close.
class Finestra : public QWidget {
public:
    explicit Finestra(const QString &titolo, bool rifiuta = false) : m_rifiuta(rifiuta)
    {
        setWindowTitle(titolo);
        setAttribute(Qt::WA_DeleteOnClose);
        show();
    }
    bool m_rifiuta;

protected:
    void closeEvent(QCloseEvent *e) override { m_rifiuta ? e->ignore() : e->accept(); }
};

class Chiusura_ : public ShellProva {
protected:
    void SetUp() override
    {
        ShellProva::SetUp();
        Chiusura::FrmPrincipale();
    }
};

TEST_F(Chiusura_, LaSpazzataSiFermaAlPrimoRifiuto)
{
    QPointer<QWidget> a = new Finestra(u"A"_s);
    QPointer<QWidget> b = new Finestra(u"B"_s);
    QPointer<QWidget> c = new Finestra(u"C"_s, true);
    EXPECT_FALSE(Chiusura::EseguiChiusura());
    // Working from the last loaded window: C refuses, A and B are not even asked.
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(a->isVisible() && b->isVisible() && c->isVisible());
    EXPECT_EQ(Finestre::numeroCaricate(), 4);
    // The program goes on without the closing banner over it.
    EXPECT_FALSE(Chiusura::FrmPrincipale()->isVisible());
    EXPECT_FALSE(Chiusura::terminato());
}

TEST_F(Chiusura_, DueFinestreCheAccettanoELaFine)
{
    QPointer<QWidget> a = new Finestra(u"A"_s);
    QPointer<QWidget> b = new Finestra(u"B"_s);
    EXPECT_TRUE(Chiusura::EseguiChiusura());
    EXPECT_EQ(Finestre::numeroCaricate(), 0);
    EXPECT_TRUE(Chiusura::terminato());
}

// The sweep runs to its end without running the program's other events in the middle: what was
// already queued runs after it.
TEST_F(Chiusura_, LaChiusuraNonEsegueAltriEventiNelFrattempo)
{
    for (const bool rifiuta : {true, false}) {
        SCOPED_TRACE(rifiuta ? "una finestra rifiuta" : "tutte chiuse");
        QPointer<QWidget> a = new Finestra(u"A"_s, rifiuta);
        bool accodato = false;
        QTimer::singleShot(0, qApp, [&] { accodato = true; });
        EXPECT_EQ(Chiusura::EseguiChiusura(), !rifiuta);
        EXPECT_FALSE(accodato);
        EXPECT_TRUE(attendi([&] { return accodato; }));
        delete a.data();
    }
}

TEST_F(Chiusura_, LaFinestraDiAiutoSiChiudeUltima)
{
    // A help window without ChiudiAiuto stays, and the sweep reports it.
    QPointer<QWidget> aiuto = new Finestra(u"Aiuto"_s);
    QPointer<QWidget> a = new Finestra(u"A"_s);
    EXPECT_FALSE(Chiusura::ScaricaForm(frmPrincipale::Caption));
    EXPECT_FALSE(Finestre::caricate().contains(a.data()));
    ASSERT_TRUE(aiuto);
    EXPECT_TRUE(aiuto->isVisible());
}

// A help window that closes when the sweep asks it.
class AiutoChiudibile : public Finestra, public ChiusuraAiuto {
public:
    AiutoChiudibile() : Finestra(u"Aiuto"_s) {}
    void ChiudiAiuto() override { close(); }
};

TEST_F(Chiusura_, LaFinestraDiAiutoCheSiChiudeVaPerUltimaEConLeAltre)
{
    QPointer<QWidget> aiuto = new AiutoChiudibile;
    QPointer<QWidget> a = new Finestra(u"A"_s);
    EXPECT_TRUE(Chiusura::ScaricaForm(frmPrincipale::Caption));
    EXPECT_FALSE(Finestre::caricate().contains(a.data()));
    EXPECT_FALSE(Finestre::caricate().contains(aiuto.data()));
}

TEST_F(Chiusura_, RichiestaConModaleApertaRiprovaOgni100ms)
{
    QDialog domanda;
    bool chiusoDuranteDomanda = false;
    QTimer::singleShot(0, &domanda, [&] { Chiusura::RichiediChiusura(0); });
    QTimer::singleShot(350, &domanda, [&] {
        chiusoDuranteDomanda = Chiusura::terminato();
        domanda.accept();
    });
    domanda.exec();
    EXPECT_FALSE(chiusoDuranteDomanda);
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(attendi([] { return Chiusura::terminato(); }, 1000));
    EXPECT_LT(t.elapsed(), 300);
}

TEST_F(Chiusura_, RichiestaImmediataConModaleNonRiprova)
{
    QDialog domanda;
    QTimer::singleShot(0, &domanda, [&] {
        Chiusura::RichiediChiusura(-1);
        domanda.accept();
    });
    domanda.exec();
    EXPECT_FALSE(attendi([] { return Chiusura::terminato(); }, 400));
}

TEST_F(Chiusura_, AvviaChiusuraAlPrimoTic)
{
    Chiusura::AvviaChiusura();
    EXPECT_FALSE(Chiusura::terminato());
    EXPECT_TRUE(attendi([] { return Chiusura::terminato(); }, 500));
}

TEST_F(Chiusura_, MenuSparitoUnSoloAvviso)
{
    shell().menuLink = std::make_shared<scMenuComandiClie>(ComandiMenu::EseguiComandoMenu);
    stato().menu = menu.get();
    menu->impostaInEsecuzione(false);
    Chiusura::TornaAlMenu();
    EXPECT_EQ(testi(), QStringList{u"Il menu non è più disponibile"_s});
}

class ChiusuraFattura : public ShellProva {};

TEST_F(ChiusuraFattura, LUtenteChiudeLaFinestraETornaAlMenu)
{
    preparaDitta();
    ASSERT_TRUE(avvia(RigaAcc));
    shell().gfrmFattAcc->close();
    EXPECT_EQ(shell().giFattAccCaric, 0);
    EXPECT_EQ(menu->chiamate(u"MostraMenu"_s).size(), 1u);
    ASSERT_EQ(menu->chiamate(u"RilasciaChiave"_s).size(), 1u);
    EXPECT_EQ(menu->chiamate(u"RilasciaChiave"_s).front().argomenti.at(0), QVariant(u"FatAcc"_s));
    EXPECT_TRUE(attendiFine());
    EXPECT_FALSE(menu->registrato());
}

TEST_F(ChiusuraFattura, LanciataDaAltroProgrammaTornaAlLanciatore)
{
    preparaDitta();
    InfoLancio info;
    info.osParam = u"/Ffrmfatttestacc"_s;
    info.osChiLancia = u"Magazzino"_s;
    info.osKeySecLancia = u"MagMov"_s;
    info.osParamLancia = u"12"_s;
    menu->impostaInfoLancio(info);
    ASSERT_TRUE(avvia(u"/MMenuPrincipale /PFatture /Ffrmfatttestacc"_s));  // no entry key
    shell().gfrmFattAcc->close();
    ASSERT_EQ(menu->chiamate(u"TornaALanciatore"_s).size(), 1u);
    EXPECT_EQ(menu->chiamate(u"TornaALanciatore"_s).front().argomenti,
              (QVariantList{u"Magazzino"_s, u"MagMov"_s, u"12"_s}));
    EXPECT_TRUE(menu->chiamate(u"MostraMenu"_s).empty());
    // A blank key is not released.
    EXPECT_TRUE(menu->chiamate(u"RilasciaChiave"_s).empty());
    EXPECT_TRUE(attendiFine());
}

// A header window whose load fails.
class FinestraGuasta : public FinestraBase {
protected:
    void Form_Load() override { throw std::runtime_error("tabella mancante"); }
};

TEST_F(ChiusuraFattura, CaricamentoFallitoChiudeAncheConUnaDomandaAperta)
{
    preparaDitta();
    ASSERT_TRUE(avvia(RigaAcc));
    std::optional<Sostituisci<Finestre::FabbricaFattTest>> guasta;
    guasta.emplace(Finestre::fabbricaFattTest(), [](const QString &) { return new FinestraGuasta; });
    QDialog domanda;
    bool chiusoDuranteDomanda = true;
    QTimer::singleShot(0, &domanda, [&] {
        comando(u"passaa"_s, u"frmfatttestdett"_s);
        QTimer::singleShot(250, &domanda, [&] {
            chiusoDuranteDomanda = Chiusura::terminato();
            domanda.accept();
        });
    });
    domanda.exec();
    guasta.reset();
    EXPECT_FALSE(chiusoDuranteDomanda);
    EXPECT_FALSE(shell().gfrmFattDett);
    EXPECT_EQ(shell().giFattDettCaric, 0);
    // The close was not dropped: it happens as soon as the question is answered.
    EXPECT_TRUE(attendiFine(500));
}

// The help service's host window, visible: a window opened meanwhile gets the focus one tick
// later.
class Ospite : public OspiteZedOvoro {
public:
    bool visibile = true;
    int nascosto = 0;
    bool Visible() const override { return visibile; }
    bool SetFocus() override { return false; }
    void ButtonComando(const QString &) override {}
    void HideFrm() override
    {
        visibile = false;
        ++nascosto;
    }
    QString nomeFinestraAttiva() const override { return QString(); }
};

TEST_F(ChiusuraFattura, FuocoDifferitoAllaFinestraAperta)
{
    preparaDitta();
    ASSERT_TRUE(avvia(RigaAcc));
    Ospite ospite;
    shell().gfrmOspite = &ospite;
    comando(u"attiva"_s, QVariant(), u"FatDett"_s);
    EXPECT_EQ(ospite.nascosto, 1);
    frmPrincipale *p = Chiusura::FrmPrincipale();
    EXPECT_EQ(p->oiFlagVarie, 1);
    EXPECT_EQ(p->osNomeForm, u"frmfatttest"_s);
    // The window itself is remembered: the accompanying window, first of the same name, is not
    // the one that gets the focus.
    EXPECT_EQ(p->ofrmFuoco.data(), shell().gfrmFattDett.data());
    shell().gfrmOspite = nullptr;
}

// Hiding the help service's host does not run the program's other events before the window is
// loaded: the deferred focus is the timer's job.
TEST_F(ChiusuraFattura, NascondereLOspiteNonEsegueAltriEventi)
{
    preparaDitta();
    ASSERT_TRUE(avvia(RigaAcc));
    Ospite ospite;
    shell().gfrmOspite = &ospite;
    bool accodato = false;
    QTimer::singleShot(0, qApp, [&] { accodato = true; });
    comando(u"attiva"_s, QVariant(), u"FatDett"_s);
    EXPECT_EQ(ospite.nascosto, 1);
    EXPECT_FALSE(accodato);
    EXPECT_TRUE(shell().gfrmFattDett && shell().gfrmFattDett->isVisible());
    EXPECT_TRUE(attendi([&] { return accodato; }));
    shell().gfrmOspite = nullptr;
}

}  // namespace
