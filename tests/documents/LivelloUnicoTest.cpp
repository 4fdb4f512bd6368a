// The single-level panel of a line: a line of a size and colour article with one level row shows
// its level pair on the line and keeps its amount fields open; a line with more level rows hides
// the panel, locks the amount fields and shows the marker "Livelli"; the panel's row follows the
// line when the line is saved.
#include "ProvaLivelli.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provaliv {
namespace livellounicotest {
namespace {

class Pannello : public LivDb<Motore> {};

TEST_P(Pannello, UnaSolaRigaDiLivelloSiScriveSullaRiga)
{
    // Invoice 7: one jacket of size 46, colour NER.
    frmFattDett *w = apriSullaRiga(u"GIU-LAV"_s, 1);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    ASSERT_TRUE(w->picLivelli);
    EXPECT_TRUE(w->picLivelli->isVisible());
    EXPECT_EQ(w->txt(21)->text(), u"46"_s);
    EXPECT_EQ(w->txt(22)->text(), u"NER"_s);
    EXPECT_EQ(w->lab(21)->text(), u"Taglia 46"_s);
    EXPECT_EQ(w->lab(22)->text(), u"Nero"_s);
    EXPECT_EQ(w->label1(21)->text(), u"Taglie:"_s);
    EXPECT_EQ(w->label1(22)->text(), u"Colori:"_s);
    EXPECT_TRUE(w->txt(30)->isEnabled());
    EXPECT_TRUE(w->label1(20)->isVisible());

    // The quantity typed on the line goes into its only level row when the line is saved:
    // 1 becomes 3, the row keeps its levels.
    digita(*w, 30, u"3"_s);
    QTest::keyClick(w->txt(30), Qt::Key_Tab);
    premi(*w, u"Salva"_s);
    attendiAzioni(*w);
    EXPECT_EQ(righeLivelli(), QStringList{u"46/NER=3"_s}) << messaggi().join(u'|').toStdString();
    EXPECT_EQ(colonnaRiga(u"Qta"_s).toDouble(), 3.0);
    EXPECT_EQ(Funzioni::ValDbl(colonnaRiga(u"ValTotale"_s)), sommaLivelli(u"ValTotale"_s));
}

TEST_P(Pannello, PiuRigheDiLivelloChiudonoGliImporti)
{
    // Invoice 8: sizes 50 and 52 in BLU.
    frmFattDett *w = apriSullaRiga(u"GIU-LAV"_s, 2);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    EXPECT_FALSE(w->picLivelli->isVisible());
    EXPECT_TRUE(w->txt(21)->text().isEmpty());
    for (int i : {30, 60, 70, 80})
        EXPECT_FALSE(w->txt(i)->isEnabled()) << i;
    EXPECT_TRUE(w->label1(20)->isVisible());
}

TEST_P(Pannello, SenzaPosizioneDelPannelloOgniRigaVaAllaFinestra)
{
    frmFattDett *w = apriSullaRiga(u"GIU-LAV"_s, 1, [](Testata::ContestoDettaglio &c) { c.oiPosPicLiv = 0; });
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    EXPECT_FALSE(w->picLivelli->isVisible());
    EXPECT_FALSE(w->txt(30)->isEnabled());
    EXPECT_TRUE(w->label1(20)->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Motori, Pannello, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace livellounicotest
}  // namespace provaliv
