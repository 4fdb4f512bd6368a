// The detail window opened on an invoice's working copy.
#include "ProvaDett.h"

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

INSTANTIATE_TEST_SUITE_P(Motori, CaricaDett, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace provadett
