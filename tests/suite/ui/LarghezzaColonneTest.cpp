// Column widths from twips: a grid column keeps the characters it was drawn for in the grid's
// own font, never hides its heading, and a hidden column stays hidden.
#include "suite/ui/LarghezzaColonne.h"
#include "support/NomiCasi.h"
#include "support/TestoVisibile.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <gtest/gtest.h>
#include <memory>

namespace larghezzacolonnetest {
namespace {

using namespace Funzioni;
using namespace Qt::Literals::StringLiterals;
using prova::testoIntero;
using prova::titoloIntero;

namespace {

// A grid of `titoli.size()` columns with those headings, in a font of `punti` points.
std::unique_ptr<QTableView> griglia(const QStringList &titoli, int punti)
{
    auto g = std::make_unique<QTableView>();
    auto *m = new QStandardItemModel(1, static_cast<int>(titoli.size()), g.get());
    m->setHorizontalHeaderLabels(titoli);
    g->setModel(m);
    QFont f = g->font();
    f.setPointSize(punti);
    g->setFont(f);
    return g;
}

// ---- the grid's font ----

struct CasoCarattere {
    const char *nome;
    int punti;
};

class LarghezzaPerCarattere : public ::testing::TestWithParam<CasoCarattere> {};

TEST_P(LarghezzaPerCarattere, UnaDataEIlNumeroDellImportoSiLeggonoInteriELeProporzioniRestano)
{
    auto g = griglia({u"Sc"_s, u"Im"_s, u"De"_s}, GetParam().punti);
    ImpLarghezzaColonna(*g, 0, 1000);  // a due date
    ImpLarghezzaColonna(*g, 1, 1400);  // an amount
    ImpLarghezzaColonna(*g, 2, 4000);  // a description
    EXPECT_TRUE(testoIntero(*g, 0, u"04/03/2026"_s)) << g->columnWidth(0);
    EXPECT_TRUE(testoIntero(*g, 1, u"1.234.567,89"_s)) << g->columnWidth(1);
    // The widths keep the ratios of the table (to the rounding of a pixel).
    EXPECT_NEAR(g->columnWidth(2) * 1000.0 / g->columnWidth(0), 4000, 4000.0 / g->columnWidth(0));
    EXPECT_NEAR(g->columnWidth(1) * 1000.0 / g->columnWidth(0), 1400, 1400.0 / g->columnWidth(0));
}

TEST_P(LarghezzaPerCarattere, UnCaratterePiuGrandeAllargaLaColonna)
{
    auto piccola = griglia({u"A"_s}, GetParam().punti);
    auto grande = griglia({u"A"_s}, GetParam().punti * 3 / 2);
    ImpLarghezzaColonna(*piccola, 0, 2500);
    ImpLarghezzaColonna(*grande, 0, 2500);
    EXPECT_GT(grande->columnWidth(0), piccola->columnWidth(0));
}

TEST_P(LarghezzaPerCarattere, GriglieInCaratteriDiversiAlternateHannoCiascunaLaSuaMisura)
{
    auto piccola = griglia({u"A"_s, u"B"_s}, GetParam().punti);
    auto grande = griglia({u"A"_s, u"B"_s}, GetParam().punti * 2);
    ImpLarghezzaColonna(*piccola, 0, 2500);
    ImpLarghezzaColonna(*grande, 0, 2500);
    ImpLarghezzaColonna(*piccola, 1, 2500);
    ImpLarghezzaColonna(*grande, 1, 2500);
    EXPECT_EQ(piccola->columnWidth(1), piccola->columnWidth(0));
    EXPECT_EQ(grande->columnWidth(1), grande->columnWidth(0));
    EXPECT_GT(grande->columnWidth(1), piccola->columnWidth(1));
}

INSTANTIATE_TEST_SUITE_P(Carattere, LarghezzaPerCarattere,
                         ::testing::Values(CasoCarattere{"da 7 punti", 7}, CasoCarattere{"da 9 punti", 9},
                                           CasoCarattere{"da 12 punti", 12}, CasoCarattere{"da 16 punti", 16}),
                         prova::nomeCaso);

// ---- headings ----

struct CasoTitolo {
    const char *nome;
    const char16_t *titolo;
    double twips;
    bool allargata;  // wider than its twips give
};

class LarghezzaETitolo : public ::testing::TestWithParam<CasoTitolo> {};

TEST_P(LarghezzaETitolo, IlTitoloSiLeggeInteroSenzaAllargareLeColonneCheLoContengono)
{
    const CasoTitolo &c = GetParam();
    // Column 1 has the same width and a one-letter heading: the width of the twips alone.
    auto g = griglia({QString::fromUtf16(c.titolo), u"X"_s}, 9);
    ImpLarghezzaColonna(*g, 0, c.twips);
    ImpLarghezzaColonna(*g, 1, c.twips);
    EXPECT_TRUE(titoloIntero(*g, 0)) << g->columnWidth(0);
    EXPECT_EQ(g->columnWidth(0) > g->columnWidth(1), c.allargata) << g->columnWidth(0) << " " << g->columnWidth(1);
}

INSTANTIATE_TEST_SUITE_P(
    Titolo, LarghezzaETitolo,
    ::testing::Values(CasoTitolo{"un titolo lungo su una colonna stretta la allarga", u"Codice_Pagamento_FE", 400, true},
                      CasoTitolo{"il titolo di una colonna di un carattere la allarga", u"TipoAddebito", 300, true},
                      CasoTitolo{"un titolo corto lascia la larghezza della tabella", u"Iva", 1200, false},
                      CasoTitolo{"una colonna larga resta com e", u"Descrizione", 2500, false}),
    prova::nomeCaso);

TEST(LarghezzaColonne, UnaColonnaNascostaRestaNascostaEZeroTwipNonCambianoLaLarghezza)
{
    auto g = griglia({u"Anno"_s, u"Numero"_s}, 9);
    g->setColumnHidden(0, true);
    ImpLarghezzaColonna(*g, 0, 1500);
    EXPECT_TRUE(g->isColumnHidden(0));
    const int prima = g->columnWidth(1);
    ImpLarghezzaColonna(*g, 1, 0);
    ImpLarghezzaColonna(*g, 1, -15);
    EXPECT_EQ(g->columnWidth(1), prima);
    // A width of 0 pixels keeps the column out of sight, heading or not.
    ImpLarghezzaColonnaPx(*g, 1, 0);
    EXPECT_EQ(g->columnWidth(1), 0);
    // Out of the grid: nothing.
    ImpLarghezzaColonna(*g, 7, 1000);
    ImpLarghezzaColonna(*g, -1, 1000);
    EXPECT_EQ(g->model()->columnCount(), 2);
}

TEST(LarghezzaColonne, UnTitoloCambiatoDopoLaLarghezzaAllargaLaColonna)
{
    auto g = griglia({u"Lu"_s, u"Al"_s}, 9);
    ImpLarghezzaColonna(*g, 0, 300);
    ImpLarghezzaColonna(*g, 1, 300);
    g->setColumnHidden(1, true);
    const int stretta = g->columnWidth(0);
    // The grid keeps its headings whole by itself: the new caption widens its column at once.
    g->model()->setHeaderData(0, Qt::Horizontal, u"Lunghezza del collo"_s);
    g->model()->setHeaderData(1, Qt::Horizontal, u"Altezza del collo"_s);
    EXPECT_GT(g->columnWidth(0), stretta);
    EXPECT_TRUE(titoloIntero(*g, 0));
    EXPECT_TRUE(g->isColumnHidden(1));
    // Asked again, it changes nothing and leaves the hidden column hidden.
    const int larga = g->columnWidth(0);
    AllargaAlTitolo(*g, 0);
    AllargaAlTitolo(*g, 1);
    EXPECT_EQ(g->columnWidth(0), larga);
    EXPECT_TRUE(titoloIntero(*g, 0));
    EXPECT_TRUE(g->isColumnHidden(1));
}

}  // namespace

// ---- what changes after the widths were set ----

namespace {

// The window's font grows after its grid took its widths (the window scaled to the screen): the
// columns take the new font's measure and no heading is cut.
TEST(LarghezzaColonne, UnCarattereCresciutoDopoRifaLeLarghezzeDaiTwip)
{
    auto g = griglia({u"Scadenza"_s, u"Codice_Pagamento_FE"_s, u"X"_s}, 8);
    ImpLarghezzaColonna(*g, 0, 1000);
    ImpLarghezzaColonna(*g, 1, 400);
    ImpLarghezzaColonna(*g, 2, 2500);
    const int prima = g->columnWidth(2);
    QFont f = g->font();
    f.setPointSize(20);
    g->setFont(f);
    QCoreApplication::processEvents();
    EXPECT_GT(g->columnWidth(2), prima * 2) << "the twips are converted again for the larger font";
    EXPECT_EQ(prova::primoTitoloTagliato(*g), -1);
    EXPECT_TRUE(testoIntero(*g, 0, u"04/03/2026"_s));
}

// A grid whose columns never got a width in twips (a lookup window) widens to its headings once
// asked to, and keeps them whole when its captions and columns change.
TEST(LarghezzaColonne, UnaGrigliaSenzaTwipTieneITitoliInteri)
{
    auto g = griglia({u"NrPrgIntenti"_s, u"ImportoDichIntenti"_s, u"Attivo"_s}, 11);
    g->horizontalHeader()->setDefaultSectionSize(40);
    for (int c = 0; c < 3; ++c)
        g->setColumnWidth(c, 40);
    ASSERT_NE(prova::primoTitoloTagliato(*g), -1);
    TitoliSempreInteri(*g);
    EXPECT_EQ(prova::primoTitoloTagliato(*g), -1);
    g->model()->setHeaderData(2, Qt::Horizontal, u"Dichiarazione attiva"_s);
    EXPECT_EQ(prova::primoTitoloTagliato(*g), -1);
    QFont f = g->font();
    f.setPointSize(22);
    g->setFont(f);
    QCoreApplication::processEvents();
    EXPECT_EQ(prova::primoTitoloTagliato(*g), -1);
}

}  // namespace

}  // namespace
}  // namespace larghezzacolonnetest
