// The level rows of a line as the clerk enters them one by one: opened from a line of a size and
// colour article of a demo invoice with "Livelli" when the settings choose rows, rows typed and
// saved, a row deleted; the line takes the totals of the stored level rows.
//
// The line of the tests (demo invoice 8, price list L1): the jacket GIU-LAV, sizes 50 and 52 in
// BLU, 5 pieces each at 38,50, no discount: 10 pieces, 385,00. One price for every level.
#include "ProvaLivelli.h"
#include "documents/FattDeLiv.h"
#include "support/Tastiera.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provaliv {
namespace livellirighetest {
namespace {

class Righe : public LivDb<Motore> {
protected:
    frmFattDett *w = nullptr;
    QPointer<Documenti::frmFattDeLiv> f;

    // The rows window opened from the line with "Livelli", once its load has settled.
    void apriRighe()
    {
        w = apriSullaRiga(u"GIU-LAV"_s, 2, [](Testata::ContestoDettaglio &c) { c.obLivGestTab = false; });
        ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
        premi(*w, u"Livelli"_s);
        f = w->mFrmLivelli ? dynamic_cast<Documenti::frmFattDeLiv *>(w->mFrmLivelli->finestra()) : nullptr;
        ASSERT_TRUE(f) << messaggi().join(u'|').toStdString();
        EXPECT_FALSE(w->isEnabled());
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        QCoreApplication::sendPostedEvents();
    }
    // A field typed and left with Tab, as the clerk does.
    void scrivi(int indice, const QString &testo)
    {
        prova::digita(f->txt(indice), testo);
        QTest::keyClick(f->txt(indice), Qt::Key_Tab);
    }
    // A new row of the two levels and a quantity, saved with F10; what F10 leaves to do after.
    void nuovaRiga(const QString &l1, const QString &l2, const QString &qta)
    {
        if (f->ogLinPag->Stato() != 2)
            prova::premi(f->tolLinPag, u"Nuovo"_s);
        ASSERT_EQ(f->ogLinPag->Stato(), 2);
        scrivi(30, l1);
        scrivi(40, l2);
        scrivi(50, qta);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        QCoreApplication::sendPostedEvents();
    }
    void chiudi()
    {
        prova::premi(f->tolLinPag, u"Chiudi"_s);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(f.isNull());
        attendiAzioni(*w);
    }
    // The line as the detail window and its working copy hold it.
    void rigaVale(double qta, double totale)
    {
        EXPECT_EQ(Funzioni::ValDbl(w->txt(30)->text()), qta);
        EXPECT_EQ(Funzioni::ValDbl(w->txt(70)->text()), totale);
        EXPECT_EQ(colonnaRiga(u"Qta"_s).toDouble(), qta);
        EXPECT_EQ(Funzioni::ValDbl(colonnaRiga(u"ValTotale"_s)), totale);
    }
    // "livello1/livello2=unitario:totale" of the line's working level rows.
    QStringList prezziLivelli()
    {
        QStringList out;
        QSqlQuery q = db.EseguiParametri(chiave,
                                         u"SELECT Livello1, Livello2, ValUnitario, ValTotale FROM FatLivApp WHERE Anno = ? "
                                         "AND NumRif = ? AND RigLiv = ? ORDER BY Livello1, Livello2"_s,
                                         {DettCore::kAnno, numRif, rigLiv});
        while (q.next())
            out << u"%1/%2=%3:%4"_s.arg(q.value(0).toString(), q.value(1).toString(),
                                        QString::number(q.value(2).toDouble()), QString::number(q.value(3).toDouble()));
        return out;
    }
};

TEST_P(Righe, DueRigheNuoveSalvateConF10DannoAllaRigaITotaliDeiLivelli)
{
    apriRighe();
    EXPECT_TRUE(f->windowTitle().startsWith(u"Dettagli Livelli Fatture Dirette e Riepilogative"_s))
        << f->windowTitle().toStdString();
    EXPECT_EQ(f->ogLinPag->NumRighe(), 2);
    // Rows there: the clerk starts at the quantity of the first.
    EXPECT_EQ(QApplication::focusWidget(), f->txt(50));
    EXPECT_EQ(f->lab(270)->text(), u"10"_s);
    EXPECT_EQ(f->lab(280)->text(), u"385,00"_s);

    // Two pieces of 46 in NER: the price of the line's other rows, 2 x 38,50 = 77,00.
    nuovaRiga(u"46"_s, u"NER"_s, u"2"_s);
    {
        const QStringList m = messaggi();
        EXPECT_TRUE(m.isEmpty()) << m.join(u'|').toStdString();
    }
    EXPECT_EQ(f->lab(270)->text(), u"12"_s);
    EXPECT_EQ(f->lab(280)->text(), u"462,00"_s);
    // F10 opened the next new row, the clerk on its first level.
    EXPECT_EQ(f->ogLinPag->Stato(), 2);
    EXPECT_EQ(QApplication::focusWidget(), f->txt(30));
    // Three of 48 in GRI: 3 x 38,50 = 115,50.
    nuovaRiga(u"48"_s, u"GRI"_s, u"3"_s);
    EXPECT_EQ(f->lab(270)->text(), u"15"_s);
    EXPECT_EQ(f->lab(280)->text(), u"577,50"_s);
    EXPECT_EQ(prezziLivelli(), (QStringList{u"46/NER=38.5:77"_s, u"48/GRI=38.5:115.5"_s, u"50/BLU=38.5:192.5"_s,
                                            u"52/BLU=38.5:192.5"_s}));

    // Esc drops the empty new row without a question; the window closes on the stored rows.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(f->ogLinPag->Stato(), 1);
    chiudi();
    {
        const QStringList m = messaggi();
        EXPECT_TRUE(m.isEmpty()) << m.join(u'|').toStdString();
    }
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(righeLivelli(), (QStringList{u"46/NER=2"_s, u"48/GRI=3"_s, u"50/BLU=5"_s, u"52/BLU=5"_s}));
    // 10 + 2 + 3 pieces, 385,00 + 77,00 + 115,50: the sums of the stored rows.
    rigaVale(15, 577.5);
}

TEST_P(Righe, UnaRigaCancellataRicalcolaLeAltreColPrezzoDiOgnuna)
{
    apriRighe();
    // The row of 52 deleted: the quantity discount is searched again for 5 pieces and the row
    // left keeps its own price, 5 x 38,50 = 192,50 (not a price nobody saved).
    prova::premi(f->tolLinPag, u"Fine"_s);
    ASSERT_EQ(f->txt(30)->text(), u"52"_s);
    risposte = {1};
    prova::premi(f->tolLinPag, u"Cancella"_s);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(prezziLivelli(), QStringList{u"50/BLU=38.5:192.5"_s});
    EXPECT_EQ(f->lab(270)->text(), u"5"_s);
    EXPECT_EQ(f->lab(280)->text(), u"192,50"_s);
    chiudi();
    rigaVale(5, 192.5);
}

TEST_P(Righe, EscSuUnaRigaNuovaVuotaLaTogliePerUnaScrittaChiede)
{
    apriRighe();
    prova::premi(f->tolLinPag, u"Nuovo"_s);
    ASSERT_EQ(f->ogLinPag->Stato(), 2);
    ASSERT_EQ(QApplication::focusWidget(), f->txt(30));
    QTest::keyClick(f->txt(30), Qt::Key_Escape);
    EXPECT_EQ(f->ogLinPag->Stato(), 1);
    {
        const QStringList m = messaggi();
        EXPECT_TRUE(m.isEmpty()) << m.join(u'|').toStdString();
    }
    // A level typed: the row is the clerk's, Esc drops nothing by itself.
    prova::premi(f->tolLinPag, u"Nuovo"_s);
    scrivi(30, u"46"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(f->ogLinPag->Stato(), 2);
    EXPECT_EQ(f->txt(30)->text(), u"46"_s);
    EXPECT_EQ(righeLivelli(), (QStringList{u"50/BLU=5"_s, u"52/BLU=5"_s}));
}

INSTANTIATE_TEST_SUITE_P(Motori, Righe, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace livellirighetest
}  // namespace provaliv
