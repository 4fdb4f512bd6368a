// A clothing invoice as the clerk makes it: a new direct invoice for the town council, a polo shirt
// by size and colour typed into the level matrix with a "10+5" discount, trousers by size typed
// into the level rows, the detail closed; then the header's totals, the stored level rows, the due
// dates and what is left behind, against the demo company's price list L1 worked out by hand.
#include "ProvaFlussi.h"

#include "documents/FattDeLiv.h"
#include "documents/GestLivelli.h"
#include "support/Attesa.h"
#include "support/Tastiera.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace abbigliamentotest {
namespace {

// The demo company's invoices of 2025 are numbers 1 to 8: a new one is number 9.
constexpr int kNuova = 9;

class Abbigliamento : public Flusso {
protected:
    // The level window the detail opened (nullptr while none is open).
    template <class F>
    static F *finestraLivelli(frmFattDett &d)
    {
        F *f = nullptr;
        prova::attendi([&] {
            f = d.mFrmLivelli ? dynamic_cast<F *>(d.mFrmLivelli->finestra()) : nullptr;
            return f != nullptr;
        }, 5000);
        if (f) {
            EXPECT_TRUE(prova::finestraAttiva(f));
        }
        return f;
    }

    // The matrix cell of size `taglia` (across) and colour `colore` (down) made current, the
    // quantity typed into it and Enter.
    static void cella(Documenti::frmGestLivelli &f, const QString &taglia, const QString &colore, const QString &qta)
    {
        QAbstractItemModel *m = f.griglia->model();
        int h = 0, v = 0;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == taglia)
                h = c + 1;
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->headerData(r, Qt::Vertical).toString() == colore)
                v = r + 1;
        ASSERT_GT(h, 0) << taglia.toStdString();
        ASSERT_GT(v, 0) << colore.toStdString();
        f.ogGriglia->ImpCellaCorrente(h, v, true);
        for (const QChar c : qta)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::sendPostedEvents();
    }

    // A new level row of the rows window: size, quantity, F10.
    static void rigaLivello(Documenti::frmFattDeLiv &f, const QString &taglia, const QString &qta)
    {
        if (f.ogLinPag->Stato() != 2)
            prova::premi(f.tolLinPag, u"Nuovo"_s);
        ASSERT_EQ(f.ogLinPag->Stato(), 2);
        prova::digita(f.txt(30), taglia);
        QTest::keyClick(f.txt(30), Qt::Key_Tab);
        prova::digita(f.txt(50), qta);
        QTest::keyClick(f.txt(50), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        QCoreApplication::sendPostedEvents();
    }

    // The stored level rows of the invoice: "article|size|colour|qty|total" by line and level.
    QStringList righeLivelli(int numRif)
    {
        QStringList out;
        QSqlQuery q = db.EseguiParametri(
            k,
            u"SELECT d.Articolo, l.Livello1, l.Livello2, l.Qta, l.ValTotale FROM FatLiv l JOIN FatDett d ON "
            "d.Anno = l.Anno AND d.NumRif = l.NumRif AND d.RigLiv = l.RigLiv WHERE l.Anno = ? AND l.NumRif = ? "
            "ORDER BY d.RigDet, l.Livello1, l.Livello2"_s,
            {kAnno, numRif});
        while (q.next())
            out << u"%1|%2|%3|%4|%5"_s.arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString().trimmed(),
                                           QString::number(q.value(3).toDouble()),
                                           QString::number(q.value(4).toDouble(), 'f', 2));
        return out;
    }
};

TEST_P(Abbigliamento, MatriceERigheDiLivelloFannoITotaliDellaFattura)
{
    frmFattTest *w = avviaProgramma(u"Fatture dirette e riepilogative"_s);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(prossimoNumero(), kNuova);
    // The town council: price list L1, payment BB30, no bank charges, no agent.
    frmFattDett *d = nuovaConDettaglio(*w, u"15-01-0007"_s);
    ASSERT_NE(d, nullptr);

    // The polo shirt: its discount on the line, then "Gest. livelli con Creazione" saves the new
    // line and opens the matrix.
    premi(*d, u"Nuovo"_s);
    azioniFinite(*d);
    scrivi(*d, 20, u"POL-LAV"_s);
    esci(*d, 20);
    scrivi(*d, 80, u"10+5"_s);
    esci(*d, 80);
    premi(*d, u"LivelliCrea"_s);
    QPointer<Documenti::frmGestLivelli> m = finestraLivelli<Documenti::frmGestLivelli>(*d);
    ASSERT_TRUE(m) << testi().join(u'|').toStdString();
    // Sizes across, colours down; quantities within each level's stock (BLU 5, NER 6 a size),
    // 19 pieces in all: the clothes' quantity discount starts at 20.
    cella(*m, u"L"_s, u"BLU"_s, u"3"_s);
    cella(*m, u"L"_s, u"NER"_s, u"4"_s);
    cella(*m, u"M"_s, u"BLU"_s, u"1"_s);
    cella(*m, u"M"_s, u"NER"_s, u"5"_s);
    cella(*m, u"S"_s, u"BLU"_s, u"2"_s);
    cella(*m, u"S"_s, u"NER"_s, u"4"_s);
    // L1 prices per size: L 15,50, M and S 14,00; "10+5" leaves 0,90 x 0,95 = 0,855 of each.
    //   L BLU 3 x 15,50 = 46,50 x 0,855 = 39,7575 -> 39,76
    //   L NER 4 x 15,50 = 62,00 x 0,855 = 53,01
    //   M BLU 1 x 14,00 = 14,00 x 0,855 = 11,97
    //   M NER 5 x 14,00 = 70,00 x 0,855 = 59,85
    //   S BLU 2 x 14,00 = 28,00 x 0,855 = 23,94
    //   S NER 4 x 14,00 = 56,00 x 0,855 = 47,88
    //   19 pieces, 39,76 + 53,01 + 11,97 + 59,85 + 23,94 + 47,88 = 236,41
    EXPECT_EQ(m->lab(270)->text(), u"19,00"_s);
    EXPECT_EQ(m->lab(280)->text(), u"236,41"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    // Closed: hidden, the detail window keeps it for the next opening.
    EXPECT_TRUE(prova::attendi([&] { return m.isNull() || !m->isVisible(); }, 5000));
    azioniFinite(*d);
    EXPECT_EQ(testi(), QStringList());

    // The trousers: "Gestione livelli" (without creation) saves the new line and opens its
    // level rows.
    premi(*d, u"Nuovo"_s);
    azioniFinite(*d);
    scrivi(*d, 20, u"PAN-LAV"_s);
    esci(*d, 20);
    premi(*d, u"Livelli"_s);
    QPointer<Documenti::frmFattDeLiv> r = finestraLivelli<Documenti::frmFattDeLiv>(*d);
    ASSERT_TRUE(r) << testi().join(u'|').toStdString();
    // L1 prices per size: 48 at 24,00, 54 at 26,50.
    //   48: 2 x 24,00 = 48,00; 54: 3 x 26,50 = 79,50; 5 pieces, 127,50
    rigaLivello(*r, u"48"_s, u"2"_s);
    rigaLivello(*r, u"54"_s, u"3"_s);
    EXPECT_EQ(r->lab(270)->text(), u"5,00"_s);
    EXPECT_EQ(r->lab(280)->text(), u"127,50"_s);
    // Esc drops the blank new row; "Chiudi" hands the rows' totals to the line.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents();
    prova::premi(r->tolLinPag, u"Chiudi"_s);
    EXPECT_TRUE(prova::attendi([&] { return r.isNull(); }, 5000));
    azioniFinite(*d);
    EXPECT_EQ(testi(), QStringList());

    premi(*d, u"Chiudi"_s);
    comandoFinito(*w);
    EXPECT_EQ(testi(), QStringList());

    // Six rows of the matrix with the typed quantities, two of the rows window (the trousers
    // have no colour: their second level is the empty one, "~ç~"). The lines carry their levels'
    // sums; the unit price follows from the total:
    // 236,41 / 19 = 12,4426, before the discount's 0,855 = 14,5528 -> 14,55.
    EXPECT_EQ(righeFattura(kNuova), (QStringList{u"A|POL-LAV|19.00|14.55|10+5|22|236.41"_s,
                                                 u"A|PAN-LAV|5.00|25.50||22|127.50"_s}));
    EXPECT_EQ(righeLivelli(kNuova),
              (QStringList{u"POL-LAV|L|BLU|3|39.76"_s, u"POL-LAV|L|NER|4|53.01"_s, u"POL-LAV|M|BLU|1|11.97"_s,
                           u"POL-LAV|M|NER|5|59.85"_s, u"POL-LAV|S|BLU|2|23.94"_s, u"POL-LAV|S|NER|4|47.88"_s,
                           u"PAN-LAV|48|~ç~|2|48.00"_s, u"PAN-LAV|54|~ç~|3|79.50"_s}));
    // Taxable: the level rows' sum, 236,41 + 127,50 = 363,91 (no expense);
    // VAT 22%: 363,91 x 0,22 = 80,0602 -> 80,06; total 363,91 + 80,06 = 443,97.
    EXPECT_EQ(speseFattura(kNuova), QStringList());
    EXPECT_EQ(centesimi(u"TotMerce"_s, kNuova), 36391);
    EXPECT_EQ(centesimi(u"TotImpon"_s, kNuova), 36391);
    EXPECT_EQ(std::llround(valore(u"SELECT SUM(ValTotale) FROM FatLiv WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNuova})
                               .toDouble() * 100.0),
              centesimi(u"TotImpon"_s, kNuova));
    EXPECT_EQ(centesimi(u"TotIva"_s, kNuova), 8006);
    EXPECT_EQ(centesimi(u"TotDocum"_s, kNuova), 44397);
    EXPECT_EQ(w->lab(150)->text(), u"363,91"_s);
    EXPECT_EQ(w->lab(160)->text(), u"80,06"_s);
    EXPECT_EQ(w->lab(170)->text(), u"443,97"_s);

    rigeneraScadenze(*w);
    EXPECT_EQ(testi(), QStringList());
    // BB30: one due date 30 days from the invoice's date, 14/03/2025 + 30 = 13/04/2025, for the
    // whole amount to pay (nothing withheld or paid on account): 443,97.
    EXPECT_EQ(scadenzeFattura(kNuova), QStringList{u"13/04/2025|443.97"_s});
    EXPECT_EQ(std::llround(valore(u"SELECT SUM(Importo) FROM FatScadenze WHERE Anno = ? AND NumRif = ?"_s,
                                  {kAnno, kNuova}).toDouble() * 100.0),
              centesimi(u"TotDocum"_s, kNuova));
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
    EXPECT_EQ(blocchi(kNuova), 0);
    EXPECT_EQ(righeDiLavoro(kNuova), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, Abbigliamento, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace abbigliamentotest
}  // namespace provaflussi
