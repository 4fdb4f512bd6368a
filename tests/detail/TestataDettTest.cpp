// The header's "Dettaglio" command opens the detail window of the program on the invoice shown,
// at the size it was left with or saved at.
#include "ProvaDett.h"

#include "detail/ServiziDett.h"
#include "header/FattTest.h"
#include "shell/Impostazioni.h"
#include "shell/MsgCom.h"
#include "suite/ui/Barra.h"
#include "suite/ui/ZedOvoroServizio.h"
#include "support/Attesa.h"
#include "support/Schermi.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace provadett {
namespace testatadetttest {
namespace {

template <class P>
class TestataDettCon : public DettDbCon<P> {
protected:
    void SetUp() override
    {
        DettDbCon<P>::SetUp();
        decodifica.Inizializza(nullptr, &this->menu, &this->db, this->chiave, Qt::white, Qt::red, u"p"_s, u"dd/mm/yyyy"_s);
        stato().zedOvoro = &decodifica;
        Dettaglio::installa();
    }
    void TearDown() override
    {
        testataVera.reset();
        Testata::fabbricaDettaglio() = {};
        stato().zedOvoro = nullptr;
        DettDbCon<P>::TearDown();
    }
    int blocchiDi(qint32 numRif)
    {
        return this->valore(u"SELECT COUNT(*) FROM LockGest WHERE Tipo = 'F' AND Anno = ? AND NumReg = ?"_s,
                            {DettCore::kAnno, numRif})
            .toInt();
    }
    // A header window of the invoice's kind, loaded and shown, with invoice `numRif` on it.
    frmFattTest *testataSu(qint32 numRif)
    {
        const QString tipo =
            this->valore(u"SELECT FattAccomp FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {DettCore::kAnno, numRif}).toString();
        testataVera = std::make_unique<frmFattTest>();
        frmFattTest &t = *testataVera;
        t.osFattAcc = tipo.isEmpty() ? u"N"_s : tipo;
        t.carica();
        EXPECT_EQ(t.oiLoadOk, 1) << this->messaggi().join(u'|').toStdString();
        if (t.oiLoadOk != 1)
            return nullptr;
        t.show();
        EXPECT_TRUE(prova::finestraAttiva(&t));
        this->digita(t, 10, QString::number(numRif));
        this->digita(t, 20, QString::number(DettCore::kAnno));
        t.tolComPag->pulsante(u"Ricerca"_s)->trigger();
        EXPECT_TRUE(prova::attendi([&] { return !t.timComPag.isActive(); }, 3000));
        EXPECT_EQ(t.ogComPag.StatoPagina(), 1) << this->messaggi().join(u'|').toStdString();
        this->messaggi();
        return &t;
    }
    // The header's "Dettaglio": the detail window it opened, once shown and settled.
    frmFattDett *dettaglioDa(frmFattTest &t)
    {
        t.tolComPag->pulsante(u"Dettaglio"_s)->trigger();
        auto *d = qobject_cast<frmFattDett *>(t.ofrmFattDett);
        EXPECT_NE(d, nullptr) << this->messaggi().join(u'|').toStdString();
        if (!d || !prova::attendi([&] { return d->isVisible() && d->miStatoTim.empty(); }, 3000))
            return nullptr;
        return d;
    }
    ZedOvoroDb decodifica;
    std::unique_ptr<frmFattTest> testataVera;
};
using TestataDett = TestataDettCon<Motore>;

TEST_P(TestataDett, IlComandoDettaglioDellaTestataApreQuestaFinestraSullaFatturaMostrata)
{
    const qint32 numRif = fatturaConRighe();
    const QString tipo = valore(u"SELECT FattAccomp FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, numRif}).toString();
    testataVera = std::make_unique<frmFattTest>();
    frmFattTest &t = *testataVera;
    t.osFattAcc = tipo.isEmpty() ? u"N"_s : tipo;
    t.carica();
    ASSERT_EQ(t.oiLoadOk, 1) << messaggi().join(u'|').toStdString();
    t.show();
    ASSERT_TRUE(prova::finestraAttiva(&t));
    digita(t, 10, QString::number(numRif));
    digita(t, 20, QString::number(kAnno));
    t.tolComPag->pulsante(u"Ricerca"_s)->trigger();
    ASSERT_TRUE(prova::attendi([&] { return !t.timComPag.isActive(); }, 3000));
    ASSERT_EQ(t.ogComPag.StatoPagina(), 1) << messaggi().join(u'|').toStdString();
    messaggi();

    t.tolComPag->pulsante(u"Dettaglio"_s)->trigger();

    auto *d = qobject_cast<frmFattDett *>(t.ofrmFattDett);
    ASSERT_NE(d, nullptr) << messaggi().join(u'|').toStdString();
    ASSERT_TRUE(prova::attendi([&] { return d->isVisible() && d->miStatoTim.empty(); }, 3000));
    EXPECT_EQ(t.oiInDett, 1);
    EXPECT_FALSE(t.isEnabled());
    EXPECT_EQ(d->txt(610)->text(), QString::number(numRif));
    EXPECT_EQ(d->ogLinPag->NumRighe(), righe(u"FatDett"_s, numRif));
    EXPECT_EQ(blocchiDi(numRif), 1);

    // Closing gives the header back with the invoice free again.
    d->resize(1100, 700);
    d->tolLinPag->pulsante(u"Chiudi"_s)->trigger();
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(prova::attendi([&] { return t.isEnabled() && t.oiInDett == -1; }, 3000));
    EXPECT_EQ(blocchiDi(numRif), 0);
    EXPECT_EQ(righe(u"FatDettApp"_s, numRif), 0);

    // The next time it opens at the size it was left with (a window made for this opening).
    t.tolComPag->pulsante(u"Dettaglio"_s)->trigger();
    d = qobject_cast<frmFattDett *>(t.ofrmFattDett);
    ASSERT_NE(d, nullptr) << messaggi().join(u'|').toStdString();
    ASSERT_TRUE(prova::attendi([&] { return d->isVisible() && d->miStatoTim.empty(); }, 3000));
    EXPECT_EQ(d->size(), QSize(1100, 700));
    d->tolLinPag->pulsante(u"Chiudi"_s)->trigger();
}

INSTANTIATE_TEST_SUITE_P(Motori, TestataDett, prova::motori(), prova::nomeMotore);

// Ctrl + Alt + right click on the toolbar: the window's size goes into the settings the header
// reads when it loads, and the detail window of the next header takes it. The window stands on
// the primary screen (800 wide: a 1100-wide window is never as wide as it) or on the 1280 × 800
// one, and the click falls on a button or on the toolbar's free space.
struct CasoDimensioni {
    const char *nome;
    bool grande;        // on the 1280 × 800 screen
    bool massimizzata;  // else at `posto` (from the screen's corner), `misura` big
    QPoint posto;
    QSize misura;
    bool suPulsante;  // the click on the "Nuovo" button, else on the free space
    const char16_t *larghezza, *altezza;  // what the settings hold then
    QRect riaperta;  // where the window opens the next time (from the screen's corner)
};
void PrintTo(const CasoDimensioni &c, std::ostream *os) { *os << c.nome; }

using DimensioniSalvate = TestataDettCon<std::tuple<Motore, CasoDimensioni>>;

TEST_P(DimensioniSalvate, CtrlAltClicDestroSullaBarraLeSalvaELaTestataSeguenteLeRiprende)
{
    if (!prova::suOffscreen())
        GTEST_SKIP() << "the 1280 x 800 screen is the offscreen platform's";
    const CasoDimensioni &c = std::get<1>(GetParam());
    QScreen *schermo = c.grande ? prova::schermo1280x800() : QGuiApplication::primaryScreen();
    ASSERT_NE(schermo, nullptr);
    const QPoint angolo = schermo->geometry().topLeft();
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    stato().gsFileIni = cartella.filePath(u"fatture.ini"_s);
    stato().gsFileIniBase.clear();
    // Each detail window opens on the clerk's screen.
    Testata::fabbricaDettaglio() = [schermo] {
        auto d = std::make_unique<frmFattDett>();
        prova::suSchermo(*d, *schermo);
        return d;
    };

    const qint32 numRif = fatturaConRighe();
    frmFattTest *t = testataSu(numRif);
    ASSERT_NE(t, nullptr);
    frmFattDett *d = dettaglioDa(*t);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->screen(), schermo);
    if (c.massimizzata) {
        d->showMaximized();
    } else {
        d->move(angolo + c.posto);
        d->resize(c.misura);
    }
    QTest::qWait(20);
    ASSERT_EQ(d->isMaximized(), c.massimizzata);

    std::vector<MessaggioMostrato> mostrati;
    Messaggi::impostaRisponditore([&](const MessaggioMostrato &m) {
        mostrati.push_back(m);
        return 1;
    });
    Barra &barra = *d->tolLinPag;
    QPoint punto(barra.width() - 2, barra.height() - 2);
    if (c.suPulsante)
        punto = barra.widgetForAction(barra.pulsante(u"Nuovo"_s))->geometry().center();
    else
        ASSERT_EQ(barra.childAt(punto), nullptr);
    // A right click with Ctrl alone, or with Shift as well, saves nothing.
    QTest::mouseClick(&barra, Qt::RightButton, Qt::ControlModifier, punto);
    QTest::mouseClick(&barra, Qt::RightButton, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, punto);
    EXPECT_TRUE(mostrati.empty());
    EXPECT_EQ(Impostazioni::LeggiIni(u"Configurazioni"_s, u"FatDettLarg"_s, u"nessuno"_s), u"nessuno"_s);
    QTest::mouseClick(&barra, Qt::RightButton, Qt::ControlModifier | Qt::AltModifier, punto);

    ASSERT_EQ(mostrati.size(), 1u);
    EXPECT_EQ(mostrati[0].testo, u"Dimensioni maschera salvate"_s);
    EXPECT_EQ(mostrati[0].pulsanti, QStringList{u"&Ok"_s});
    EXPECT_EQ(Impostazioni::LeggiIni(u"Configurazioni"_s, u"FatDettLarg"_s, QString()), QString::fromUtf16(c.larghezza));
    EXPECT_EQ(Impostazioni::LeggiIni(u"Configurazioni"_s, u"FatDettAlt"_s, QString()), QString::fromUtf16(c.altezza));

    // The window closed at another size, the header closed: the next header opens the detail
    // window at the saved size.
    if (c.massimizzata)
        d->showNormal();
    d->resize(950, 620);
    d->tolLinPag->pulsante(u"Chiudi"_s)->trigger();
    ASSERT_TRUE(prova::attendi([&] { return t->isEnabled() && t->oiInDett == -1; }, 3000));
    testataVera.reset();

    t = testataSu(numRif);
    ASSERT_NE(t, nullptr);
    d = dettaglioDa(*t);
    ASSERT_NE(d, nullptr);
    QTest::qWait(20);
    EXPECT_EQ(d->isMaximized(), c.massimizzata);
    if (!c.massimizzata) {
        EXPECT_EQ(d->geometry().size(), c.riaperta.size());
    }
    if (!c.massimizzata && !c.riaperta.topLeft().isNull()) {
        EXPECT_EQ(d->pos(), angolo + c.riaperta.topLeft());
    }
    d->tolLinPag->pulsante(u"Chiudi"_s)->trigger();
}

INSTANTIATE_TEST_SUITE_P(
    Dimensioni, DimensioniSalvate,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoDimensioni{"MisuraSenzaPosizione", false, false, {0, 0}, {1100, 700}, true, u"1100", u"700", {0, 0, 1100, 700}},
            CasoDimensioni{"MisuraEPosizione", false, false, {30, 40}, {1100, 700}, false, u"1100;30", u"700;40",
                           {30, 40, 1100, 700}},
            CasoDimensioni{"TuttaLaLarghezza", true, false, {0, 50}, {1280, 700}, true, u"-1", u"700;50", {0, 50, 1280, 700}},
            CasoDimensioni{"TuttaLAltezza", true, false, {100, 0}, {1100, 800}, false, u"1100;4100", u"-1",
                           {100, 0, 1100, 800}},
            CasoDimensioni{"Massimizzata", true, true, {}, {}, false, u"-2", u"-2", {}})),
    prova::nomeMotoreCaso);

}  // namespace
}  // namespace testatadetttest
}  // namespace provadett
