// The detail window opened on an invoice's working copy.
#include "ProvaDett.h"

#include "common/Ambiente.h"
#include "common/Blocchi.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provadett {
namespace {

class CaricaDett : public DettDb {};

TEST_P(CaricaDett, SiApreSullaCopiaDiLavoroEMostraLeRigheInOrdine)
{
    const qint32 numRif = fatturaConRighe();
    frmFattDett *w = apri(numRif);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const int attese = righe(u"FatDettApp"_s, numRif);
    ASSERT_GT(attese, 1);
    EXPECT_EQ(w->ogLinPag->NumRighe(), attese);
    EXPECT_EQ(w->ogLinPag->Stato(), 1);
    // The first row by display order is the one shown.
    EXPECT_EQ(w->txt(10)->text(), colonna(u"FatDettApp"_s, u"RigDet"_s, numRif).value(0));
    EXPECT_EQ(w->txt(20)->text(), colonna(u"FatDettApp"_s, u"Articolo"_s, numRif).value(0));
    EXPECT_TRUE(w->windowTitle().startsWith(u"Dettagli Fatture"_s));
    EXPECT_TRUE(messaggi().isEmpty());
}

TEST_P(CaricaDett, LaStessaFinestraSiRicaricaSuUnAltraFatturaConLeSueRighe)
{
    const qint32 prima = fatturaConRighe();
    frmFattDett *w = apri(prima);
    ASSERT_NE(w, nullptr);
    premi(*w, u"Chiudi"_s);
    ASSERT_EQ(testata.ritorni.size(), 1u);
    Comune::blocchi().SbloccaDoc(&chiaveLock, true);

    const qint32 altra =
        valore(u"SELECT NumRif FROM FatDett WHERE Anno = ? AND NumRif <> ? GROUP BY NumRif ORDER BY NumRif LIMIT 1"_s,
               {kAnno, prima})
            .toInt();
    ASSERT_GT(altra, 0);
    ASSERT_TRUE(ricarica(*w, altra));
    EXPECT_EQ(w->txt(610)->text(), QString::number(altra));
    EXPECT_EQ(w->ogLinPag->NumRighe(), righe(u"FatDett"_s, altra));
    EXPECT_EQ(w->txt(20)->text(), colonna(u"FatDettApp"_s, u"Articolo"_s, altra).value(0));
    // One binding per field, as after the first load.
    EXPECT_EQ(std::count_if(w->ogLinPag->TuttiCampi().cbegin(), w->ogLinPag->TuttiCampi().cend(),
                            [](const DescrittoreCampo &d) { return d.colonna == u"Qta"; }),
              1);

    premi(*w, u"Chiudi"_s);
    EXPECT_EQ(testata.ritorni.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Motori, CaricaDett, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace provadett
