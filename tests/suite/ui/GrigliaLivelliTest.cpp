// The level matrix engine: addressing, navigation with wrap-around, current cell and focus,
// cell entry and exit.
#include "ProveUi.h"

#include "suite/ui/GrigliaLivelli.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace griglialivellitest {
namespace {

using namespace prova_ui;

namespace {

// Exercises SorgenteMatrice as the store of cells and GrigliaLivelli as the controller that drives
// a QTableView over it. The first test uses the store alone; the others share a fixture that binds
// one grid to a source of 3 columns by 2 rows. Keys go straight to the grid, and the outcome is
// read back from its current position, its signals, the view's model and the source's cells. Grid
// positions count from 1 with the column first, while model indexes count from 0 with the row
// first.
TEST(SorgenteMatrice, IndirizziECelle)
{
    SorgenteMatrice s({QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L")}, {QStringLiteral("Small"), QString(), QString()},
                      {QStringLiteral("ROS"), QStringLiteral("BLU")}, {});
    EXPECT_EQ(s.C(), 3);
    EXPECT_EQ(s.R(), 2);
    for (int v = 1; v <= 2; ++v)
        for (int h = 1; h <= 3; ++h) {
            const int i = s.IndDaEle(h, v);
            EXPECT_EQ(s.EleDaInd(i, 1), h);
            EXPECT_EQ(s.EleDaInd(i, 2), v);
        }
    // Numbering runs along a row before moving to the next: with 3 columns, column 1 of row 2 is
    // (2 - 1) * 3 + 1 = 4.
    EXPECT_EQ(s.IndDaEle(1, 2), 4);
    EXPECT_EQ(s.cella(2, 2).prezzo, SorgenteMatrice::NessunPrezzo);
    // An axis without levels still has one position.
    SorgenteMatrice sola({QStringLiteral("S"), QStringLiteral("M")}, {}, {}, {});
    EXPECT_EQ(sola.R(), 1);
    // The flag chooses between the real number of levels, 0 here, and the positions the axis
    // occupies, 1.
    EXPECT_EQ(sola.NumTotLiv(2, false), 0);
    EXPECT_EQ(sola.NumTotLiv(2, true), 1);
    EXPECT_EQ(sola.IndDaEle(2, 1), 2);
    SorgenteMatrice vuota({}, {}, {}, {});
    EXPECT_EQ(vuota.C() * vuota.R(), 1);
}

class Matrice : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The layout and both widgets are children of w, which deletes them, so the raw pointers
        // need no cleanup.
        v = new QVBoxLayout(&w);
        vista = new QTableView(&w);
        prezzo = new QLineEdit(&w);
        v->addWidget(vista);
        v->addWidget(prezzo);
        g.Griglia(vista);
        g.Sorgente(&s);
        w.show();
        // QApplication::focusWidget reports a widget of the active window, and the focus checks
        // below depend on it.
        QApplication::setActiveWindow(&w);
    }
    void premi(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, k, m);
        consumato = g.Tasto(&e);
    }
    QString pos() const { return QStringLiteral("%1,%2").arg(g.OrizCor()).arg(g.VertCor()); }

    // The source and the window are declared before g, so g is destroyed first, while the view and
    // source handed to it still exist.
    SorgenteMatrice s{{QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L")}, {}, {QStringLiteral("ROS"), QStringLiteral("BLU")}, {}};
    QWidget w;
    QVBoxLayout *v = nullptr;
    QTableView *vista = nullptr;
    QLineEdit *prezzo = nullptr;
    GrigliaLivelli g;
    bool consumato = false;
};

TEST_F(Matrice, NavigazioneConRiavvolgimento)
{
    struct Caso {
        int h, v;
        Qt::Key tasto;
        Qt::KeyboardModifiers mod;
        const char *dopo;
    };
    // Plain PageDown and PageUp step by column and carry into the next or previous row; Down and
    // Up step by row and carry into the neighbouring column, so Down from 2,2 passes the last row
    // and lands on 3,1. With Ctrl one coordinate moves and the other is kept.
    const Caso casi[] = {
        {3, 1, Qt::Key_PageDown, Qt::NoModifier, "1,2"}, {3, 2, Qt::Key_PageDown, Qt::NoModifier, "1,1"},
        {1, 2, Qt::Key_PageUp, Qt::NoModifier, "3,1"},   {1, 1, Qt::Key_PageUp, Qt::NoModifier, "3,2"},
        {2, 2, Qt::Key_Down, Qt::NoModifier, "3,1"},     {3, 2, Qt::Key_Down, Qt::NoModifier, "1,1"},
        {2, 1, Qt::Key_Up, Qt::NoModifier, "1,2"},       {1, 1, Qt::Key_Up, Qt::NoModifier, "3,2"},
        {2, 2, Qt::Key_Home, Qt::NoModifier, "1,1"},     {1, 1, Qt::Key_End, Qt::NoModifier, "3,2"},
        {2, 2, Qt::Key_PageUp, Qt::ControlModifier, "1,2"}, {2, 1, Qt::Key_PageDown, Qt::ControlModifier, "3,1"},
        {2, 2, Qt::Key_Up, Qt::ControlModifier, "2,1"},  {2, 1, Qt::Key_Down, Qt::ControlModifier, "2,2"},
    };
    for (const auto &c : casi) {
        g.ImpCellaCorrente(c.h, c.v);
        premi(c.tasto, c.mod);
        EXPECT_TRUE(consumato);
        EXPECT_EQ(pos(), QString::fromLatin1(c.dopo)) << c.h << "," << c.v << " key " << c.tasto;
    }
    premi(Qt::Key_A);
    EXPECT_FALSE(consumato);
}

TEST_F(Matrice, SenzaSecondoAsseSuEGiuNonSpostano)
{
    SorgenteMatrice riga({QStringLiteral("S"), QStringLiteral("M")}, {}, {}, {});
    g.Sorgente(&riga);
    // With a single row Down is left unconsumed and the position stays at 1,1, which is why the
    // first PageDown gives 2,1 and the second wraps.
    premi(Qt::Key_Down);
    EXPECT_FALSE(consumato);
    premi(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_FALSE(consumato);
    premi(Qt::Key_PageDown);
    EXPECT_EQ(pos(), QStringLiteral("2,1"));
    premi(Qt::Key_PageDown);
    EXPECT_EQ(pos(), QStringLiteral("1,1"));
}

TEST_F(Matrice, CellaCorrenteSenzaRubareIlFuoco)
{
    QSignalSpy prima(&g, &GrigliaLivelli::cellaStaPerCambiare);
    QSignalSpy dopo(&g, &GrigliaLivelli::cellaCambiata);
    QSignalSpy f6(&g, &GrigliaLivelli::richiestaF6);
    prezzo->setFocus();
    // Without a host hook the grid resolves the key itself.
    g.navigazione = nullptr;
    premi(Qt::Key_PageDown);
    EXPECT_EQ(QApplication::focusWidget(), prezzo);
    ASSERT_EQ(prima.count(), 1);
    EXPECT_EQ(prima.at(0).at(0).toInt(), 1);  // the old cell, for the panel to be saved into it
    ASSERT_EQ(dopo.count(), 1);
    EXPECT_EQ(dopo.at(0).at(0).toInt(), 2);
    // Model index 0,1 is grid cell 2,1, the one just entered; the cell left behind must lose its
    // highlight.
    EXPECT_EQ(vista->model()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), stato().colFocus);
    EXPECT_FALSE(vista->model()->index(0, 0).data(Qt::BackgroundRole).isValid());
    // F6 is announced by signal yet reported as not consumed.
    premi(Qt::Key_F6);
    EXPECT_FALSE(consumato);
    EXPECT_EQ(f6.count(), 1);
    // The current cell follows a click.
    vista->setCurrentIndex(vista->model()->index(1, 2));
    EXPECT_EQ(pos(), QStringLiteral("3,2"));
    // The host may take a key first.
    g.navigazione = [](QKeyEvent *e, int &h, int &v) {
        if (e->key() != Qt::Key_Home)
            return false;
        h = 2;
        v = 1;
        return true;
    };
    premi(Qt::Key_Home);
    EXPECT_EQ(pos(), QStringLiteral("2,1"));
}

TEST_F(Matrice, EntrataEUscitaDellaCella)
{
    QSignalSpy lasciata(&g, &GrigliaLivelli::cellaLasciata);
    g.EntrataCella(1, 1);
    EXPECT_TRUE(g.UscitaCella(1, 1, QStringLiteral("1234,5")));
    // Leaving a cell stores the text regrouped, with a dot for thousands and a comma for decimals.
    EXPECT_EQ(s.cella(1, 1).qta, QStringLiteral("1.234,5"));
    ASSERT_EQ(lasciata.count(), 1);
    EXPECT_TRUE(lasciata.at(0).at(2).toBool());
    g.EntrataCella(1, 1);
    // The text equals what the cell held on entry, so the signal's third argument, the changed
    // flag, is false.
    g.UscitaCella(1, 1, QStringLiteral("1.234,5"));
    EXPECT_FALSE(lasciata.at(1).at(2).toBool());
    g.EntrataCella(2, 1);
    EXPECT_FALSE(g.UscitaCella(2, 1, QStringLiteral("3x")));
    EXPECT_TRUE(s.cella(2, 1).qtaNonValida);
    EXPECT_TRUE(g.CelleNonValide());
    EXPECT_EQ(vista->model()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), stato().colErrore);
    // A cell entered while invalid counts as changed when left, even with the same text.
    g.EntrataCella(2, 1);
    EXPECT_TRUE(g.UscitaCella(2, 1, QStringLiteral("3")));
    EXPECT_TRUE(lasciata.last().at(2).toBool());
    EXPECT_FALSE(g.CelleNonValide());
    // 1234.5 from cell 1,1 plus 3 from cell 2,1.
    EXPECT_DOUBLE_EQ(g.TotaleQta(), 1237.5);
    // Typed in the grid, through its editor.
    vista->setCurrentIndex(vista->model()->index(1, 0));
    vista->setFocus();
    vista->edit(vista->currentIndex());
    // Opening the editor moves the focus to it, which is how the test gets hold of it.
    auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr);
    e->setText(QStringLiteral("2"));
    QTest::keyClick(e, Qt::Key_Return);
    // Qt's item delegate commits on Return through a queued call, so the cell is not updated until
    // events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(s.cella(1, 2).qta, QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(g.TotaleQta(), 1239.5);
    g.ModoAbil(0);
    EXPECT_FALSE(vista->model()->flags(vista->model()->index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_EQ(vista->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("L"));
}

}  // namespace

}  // namespace
}  // namespace griglialivellitest
