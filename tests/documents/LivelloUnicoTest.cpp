// The single-level panel of a line: a line of a size and colour article with one level row shows
// its level pair on the line and keeps its amount fields open; a line with more level rows hides
// the panel, locks the amount fields and shows the marker "Livelli"; the panel's row follows the
// line when the line is saved; the two codes typed on a new line give it the default quantity.
#include "ProvaLivelli.h"
#include "support/AltroBanco.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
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

// The panel's level row is the working copy's: once another hand deleted the invoice's lock row
// and another program took the lock, its write (called directly: the clerk reaches it only after
// the line's own write, which checks the lock first) is refused in the words of the lines' close,
// and the row keeps its quantity.
TEST_P(Pannello, SenzaIlBloccoDellaFatturaLaRigaDelPannelloNonSiScrive)
{
    frmFattDett *w = apriSullaRiga(u"GIU-LAV"_s, 1);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    ASSERT_EQ(righeLivelli(), QStringList{u"46/NER=1"_s});
    digita(*w, 30, u"3"_s);
    QTest::keyClick(w->txt(30), Qt::Key_Tab);
    messaggi();
    prova::AltroBanco altro;
    ASSERT_NO_FATAL_FAILURE(altro.prende(db, chiave, menu, DettCore::kAnno, numRif));
    w->SalDatiLiv();
    const QStringList detti = messaggi();
    EXPECT_TRUE(prova::rifiutoSenzaBlocco(detti)) << detti.join(u'|').toStdString();
    EXPECT_EQ(righeLivelli(), QStringList{u"46/NER=1"_s});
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

// ---- the default quantity of a new line whose two level codes are typed on the panel ----

struct CasoQtaDef {
    const char16_t *nome;
    const char16_t *qtaDef;  // the program parameter "QtaDef"
    const char16_t *qta;     // what the clerk types in the quantity before the codes; null: nothing
    double attesa;           // the line's quantity once both codes are typed
};

const CasoQtaDef kQtaDef[] = {
    {u"SenzaParametroLaQuantitaVuotaDiventaUno", u"", nullptr, 1},
    {u"ConParametroLaQuantitaSvuotataPrendeIlParametro", u"3", u"", 3},
    {u"UnaQuantitaScrittaResta", u"", u"5", 5},
    {u"ConParametroUnaQuantitaScrittaResta", u"3", u"5", 5},
};

class QtaDefPannello : public LivDb<std::tuple<Motore, CasoQtaDef>> {
protected:
    const CasoQtaDef &caso() const { return std::get<1>(GetParam()); }
};

TEST_P(QtaDefPannello, IDueCodiciScrittiDannoLaQuantitaPredefinita)
{
    const CasoQtaDef &c = caso();
    menu.impostaParPers(u"Fatture"_s, u"QtaDef"_s, QString::fromUtf16(c.qtaDef));
    frmFattDett *w = apriSullaRiga(u"GIU-LAV"_s, 1);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    nuovaRigaDi(*w, u"GIU-LAV"_s);
    ASSERT_TRUE(w->picLivelli->isVisible());
    if (c.qta) {
        digita(*w, 30, QString::fromUtf16(c.qta));
        QTest::keyClick(w->txt(30), Qt::Key_Tab);
    }
    digita(*w, 21, u"48"_s);
    QTest::keyClick(w->txt(21), Qt::Key_Tab);
    digita(*w, 22, u"GRI"_s);
    QTest::keyClick(w->txt(22), Qt::Key_Tab);
    attendiAzioni(*w);
    EXPECT_EQ(Funzioni::ValDbl(w->txt(30)->text()), c.attesa) << w->txt(30)->text().toStdString();
    // The amount follows the quantity: the invoice's list gives the jacket 59,90 a piece.
    EXPECT_EQ(Funzioni::ValDbl(w->txt(60)->text()), 59.9);
    EXPECT_DOUBLE_EQ(Funzioni::ValDbl(w->txt(70)->text()), c.attesa * 59.9);
    // The tab after the second code went on to the quantity, as the detail's keyboard order
    // goes; the codes stay.
    EXPECT_EQ(QApplication::focusWidget(), w->txt(30))
        << [&] {
               for (int i : w->txt.indici())
                   if (w->txt(i) == QApplication::focusWidget())
                       return i;
               return -1;
           }();
    EXPECT_EQ(w->txt(21)->text(), u"48"_s);
    EXPECT_EQ(w->txt(22)->text(), u"GRI"_s);

    // Saved, the line and its one level row carry that quantity; no level window opens.
    premi(*w, u"Salva"_s);
    attendiAzioni(*w);
    {
        const QStringList m = messaggi();
        EXPECT_TRUE(m.isEmpty()) << m.join(u'|').toStdString();
    }
    EXPECT_EQ(w->mFrmLivelli, nullptr);
    const QVariantList chiave{DettCore::kAnno, numRif};
    EXPECT_EQ(valore(u"SELECT d.Qta FROM FatDettApp d WHERE d.Anno = ? AND d.NumRif = ? AND d.Articolo = 'GIU-LAV' AND "
                     "EXISTS (SELECT 1 FROM FatLivApp l WHERE l.Anno = d.Anno AND l.NumRif = d.NumRif AND l.RigLiv = d.RigLiv "
                     "AND l.Livello1 = '48')"_s,
                     chiave)
                  .toDouble(),
              c.attesa);
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatLivApp WHERE Anno = ? AND NumRif = ? AND Livello1 = '48'"_s, chiave).toInt(), 1);
    EXPECT_EQ(valore(u"SELECT Qta FROM FatLivApp WHERE Anno = ? AND NumRif = ? AND Livello1 = '48' AND Livello2 = 'GRI'"_s,
                     chiave)
                  .toDouble(),
              c.attesa);
}

INSTANTIATE_TEST_SUITE_P(Livelli, QtaDefPannello, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kQtaDef)),
                         prova::nomeMotoreCaso);

// ---- one level code typed ----

struct CasoUnCodice {
    const char16_t *nome;
    const char16_t *articolo;
    const char16_t *qtaDef;  // the program parameter "QtaDef"
    const char16_t *attesa;  // the quantity once the first code is typed
};

// GIU-LAV has sizes and colours; PAN-LAV sizes only, its second level the empty marker "~ç~".
const CasoUnCodice kUnCodice[] = {
    {u"DueGruppiIlSoloPrimoCodiceLasciaLaQuantitaVuota", u"GIU-LAV", u"", u""},
    {u"DueGruppiIlSoloPrimoCodiceNonPrendeIlParametro", u"GIU-LAV", u"3", u""},
    {u"UnGruppoIlCodiceDaLaQuantitaUno", u"PAN-LAV", u"", u"1"},
    {u"UnGruppoIlCodiceDaLaQuantitaDelParametro", u"PAN-LAV", u"3", u"3"},
};

class QtaDefUnCodice : public LivDb<std::tuple<Motore, CasoUnCodice>> {};

// The default quantity needs both codes; "~ç~" stands for the second where the article has none.
TEST_P(QtaDefUnCodice, LaQuantitaPredefinitaVuoleEntrambiICodici)
{
    const CasoUnCodice &c = std::get<1>(GetParam());
    const QString articolo = QString::fromUtf16(c.articolo);
    menu.impostaParPers(u"Fatture"_s, u"QtaDef"_s, QString::fromUtf16(c.qtaDef));
    frmFattDett *w = apriSullaRiga(u"GIU-LAV"_s, 1);
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    nuovaRigaDi(*w, articolo);
    ASSERT_TRUE(w->picLivelli->isVisible());
    const bool unGruppo = articolo == u"PAN-LAV"_s;
    EXPECT_EQ(w->txt(22)->text(), unGruppo ? u"~ç~"_s : QString());
    EXPECT_EQ(w->txt(22)->isVisible(), !unGruppo);
    ASSERT_TRUE(w->txt(30)->text().trimmed().isEmpty());
    digita(*w, 21, u"48"_s);
    QTest::keyClick(w->txt(21), Qt::Key_Tab);
    attendiAzioni(*w);
    EXPECT_EQ(w->txt(30)->text().trimmed(), QString::fromUtf16(c.attesa));
    EXPECT_TRUE(messaggi().isEmpty());
    if (!unGruppo)
        return;
    // Saved, its one level row carries the quantity under the empty second level.
    premi(*w, u"Salva"_s);
    attendiAzioni(*w);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(valore(u"SELECT Qta FROM FatLivApp WHERE Anno = ? AND NumRif = ? AND Livello1 = '48' AND Livello2 = '~ç~'"_s,
                     {DettCore::kAnno, numRif})
                  .toDouble(),
              Funzioni::ValDbl(QString::fromUtf16(c.attesa)));
}

INSTANTIATE_TEST_SUITE_P(Livelli, QtaDefUnCodice, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kUnCodice)),
                         prova::nomeMotoreCaso);

}  // namespace
}  // namespace livellounicotest
}  // namespace provaliv
