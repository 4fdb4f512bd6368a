// The header's "Dettaglio" command opens the detail window of the program on the invoice shown.
#include "ProvaDett.h"

#include "detail/ServiziDett.h"
#include "header/FattTest.h"
#include "suite/ui/ZedOvoroServizio.h"
#include "support/Attesa.h"

#include <QAction>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provadett {
namespace testatadetttest {
namespace {

class TestataDett : public DettDb {
protected:
    void SetUp() override
    {
        DettDb::SetUp();
        decodifica.Inizializza(nullptr, &menu, &db, chiave, Qt::white, Qt::red, u"p"_s, u"dd/mm/yyyy"_s);
        stato().zedOvoro = &decodifica;
        Dettaglio::installa();
    }
    void TearDown() override
    {
        testataVera.reset();
        Testata::fabbricaDettaglio() = {};
        stato().zedOvoro = nullptr;
        DettDb::TearDown();
    }
    int blocchiDi(qint32 numRif)
    {
        return valore(u"SELECT COUNT(*) FROM LockGest WHERE Tipo = 'F' AND Anno = ? AND NumReg = ?"_s, {kAnno, numRif})
            .toInt();
    }
    ZedOvoroDb decodifica;
    std::unique_ptr<frmFattTest> testataVera;
};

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
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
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

}  // namespace
}  // namespace testatadetttest
}  // namespace provadett
