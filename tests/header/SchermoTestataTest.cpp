// The header window on the smallest screen it is drawn for, 1280 × 800: the descriptions decoded
// beside the codes, above the pages and on each page, are read whole, the longest of their tables
// included; every page is read whole without scrolling, with the lines' grid below it.
#include "ProvaTestata.h"
#include "support/NomiCasi.h"
#include "support/Schermi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

namespace schermotestatatest {
namespace {

using namespace Qt::Literals::StringLiterals;

struct CasoDescrizione {
    const char *nome;
    int pagina;       // the page that shows it; -1: above the pages
    int casella;      // the description's index
    const char *sql;  // the longest description of its table
};

void PrintTo(const CasoDescrizione &c, std::ostream *os) { *os << c.nome; }

const CasoDescrizione CasiDescrizione[] = {
    {"Tipo documento", -1, 40, "SELECT Descrizione FROM FattDocumenti ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Cliente", -1, 80, "SELECT Descrizione FROM PianoConti ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Listino", 0, 200, "SELECT Descrizione FROM Listini ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Condizione di pagamento", 0, 220, "SELECT Descrizione FROM Pagamenti ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Banca", 0, 250, "SELECT Descrizione FROM Banche ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Iva", 0, 270, "SELECT Descrizione FROM TabIva ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Modalita di pagamento", 0, 422,
     "SELECT Descrizione FROM Decodifiche WHERE TipoTab = 'FEModPag' ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Moneta", 1, 400, "SELECT Descrizione FROM Monete ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Agente", 1, 480, "SELECT RagSoc FROM Agenti ORDER BY LENGTH(RagSoc) DESC LIMIT 1"},
    {"Secondo agente", 1, 500, "SELECT RagSoc FROM Agenti ORDER BY LENGTH(RagSoc) DESC LIMIT 1"},
    {"Contratto", 1, 1400, "SELECT Descrizione FROM Contratti ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Lingua", 2, 560, "SELECT Descrizione FROM Lingue ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Indirizzo amministrativo", 2, 595, "SELECT RagSoc FROM IndSped ORDER BY LENGTH(RagSoc) DESC LIMIT 1"},
    {"Dichiarazione d'intenti", 0, 310,
     "SELECT Descrizione FROM PdcDicIntenti ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Banca per bonifici", 1, 700, "SELECT Descrizione FROM Banche ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Magazzino movimentato", 1, 290, "SELECT Descrizione FROM Magazzini ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
};

// The header tests on the 1280 × 800 screen, which only the offscreen platform has.
template <class P>
class SuSchermoPiccolo : public provatestata::TestataDbCon<P> {
protected:
    void SetUp() override
    {
        provatestata::TestataDbCon<P>::SetUp();
        if (!prova::suOffscreen())
            GTEST_SKIP() << "the 1280 x 800 screen is the offscreen platform's";
    }

    // Invoice 2025/`numRif` of the kind in a window put on that screen, at the top left of its free
    // area, at the size the window opens with.
    frmFattTest *mostraSulloSchermo(const QString &tipo, int numRif)
    {
        QScreen *schermo = prova::schermo1280x800();
        frmFattTest *w = schermo ? this->mostra(tipo, numRif) : nullptr;
        if (w) {
            w->setScreen(schermo);
            w->move(schermo->availableGeometry().topLeft());
        }
        return w;
    }
};

using SchermoTestata = SuSchermoPiccolo<std::tuple<Motore, CasoDescrizione>>;

TEST_P(SchermoTestata, LaDescrizionePiuLungaSiLeggeIntera)
{
    const CasoDescrizione &c = std::get<1>(GetParam());
    frmFattTest *w = mostraSulloSchermo(u"S"_s, 4);
    ASSERT_NE(w, nullptr);
    if (c.pagina >= 0)
        w->TasPagine->setCurrentIndex(c.pagina);
    QTest::qWait(20);
    const QString lunga = valore(QString::fromLatin1(c.sql)).toString();
    ASSERT_FALSE(lunga.isEmpty());
    QLabel *l = w->lab(c.casella);
    l->setText(lunga);
    QTest::qWait(5);
    EXPECT_LE(l->fontMetrics().horizontalAdvance(lunga), l->contentsRect().width())
        << lunga.toStdString() << " in " << w->width();
    ASSERT_TRUE(l->isVisible());
    EXPECT_EQ(l->visibleRegion().boundingRect(), l->rect()) << lunga.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Schermo1280x800, SchermoTestata,
                         ::testing::Combine(prova::motori(), ::testing::ValuesIn(CasiDescrizione)), prova::nomeMotoreCaso);

// ---- the pages read whole ----

enum class Misura { Massima, Iniziale };

struct CasoPagina {
    const char *nome;
    const char *tipo;  // the invoice shown: its kind and number in the demo company
    int numRif;
    int pagina;
    Misura misura = Misura::Massima;  // the window maximised, or at the size it opens with
    double puntiInPiu = 0;            // a machine whose fonts are larger by so many points
};

void PrintTo(const CasoPagina &c, std::ostream *os) { *os << c.nome; }

const CasoPagina CasiPagina[] = {
    {"Cliente", "S", 4, 0},
    {"Altri dati", "S", 4, 1},
    {"Altri dati di una nota di credito", "N", 6, 1},
    {"Campi descrittivi", "S", 4, 2},
    {"Note testata", "S", 4, 3},
    {"Dati accompagnamento", "S", 4, 4},
    {"Nota cliente", "S", 4, 5},
    {"Documenti di origine", "S", 4, 6},
    {"Cliente alla misura iniziale", "S", 4, 0, Misura::Iniziale},
    // Printed and sent to the hub: "Inviata" shows above the pages.
    {"Cliente di una fattura stampata alla misura iniziale", "S", 1, 0, Misura::Iniziale},
    {"Altri dati alla misura iniziale", "S", 4, 1, Misura::Iniziale},
    {"Cliente alla misura iniziale con caratteri piu grandi", "S", 4, 0, Misura::Iniziale, 1},
};

// Whether a clerk reads the control: a caption, a box, a button, a grid.
bool siLegge(const QWidget &w)
{
    if (const auto *l = qobject_cast<const QLabel *>(&w))
        return !l->text().isEmpty();
    return qobject_cast<const QAbstractButton *>(&w) || qobject_cast<const QLineEdit *>(&w) ||
           qobject_cast<const QComboBox *>(&w) || qobject_cast<const QPlainTextEdit *>(&w) ||
           qobject_cast<const QTableView *>(&w);
}

using PaginaIntera = SuSchermoPiccolo<std::tuple<Motore, CasoPagina>>;

TEST_P(PaginaIntera, SiLeggeTuttaSenzaScorrereSopraLeRigheDellaFattura)
{
    const CasoPagina &c = std::get<1>(GetParam());
    const QFont caratteri = QApplication::font();
    const auto ripristina = qScopeGuard([caratteri] { QApplication::setFont(caratteri); });
    if (c.puntiInPiu > 0) {
        QFont grandi = caratteri;
        grandi.setPointSizeF(caratteri.pointSizeF() + c.puntiInPiu);
        QApplication::setFont(grandi);
    }
    frmFattTest *w = mostraSulloSchermo(QString::fromLatin1(c.tipo), c.numRif);
    ASSERT_NE(w, nullptr);
    if (c.misura == Misura::Massima)
        w->showMaximized();
    // Every description of the pages as long as its table's longest.
    for (const CasoDescrizione &d : CasiDescrizione)
        w->lab(d.casella)->setText(valore(QString::fromLatin1(d.sql)).toString());
    QTest::keyClick(w, static_cast<Qt::Key>(Qt::Key_1 + c.pagina), Qt::AltModifier);
    QTest::qWait(20);
    ASSERT_EQ(w->TasPagine->currentIndex(), c.pagina);
    if (c.misura == Misura::Massima) {
        ASSERT_EQ(w->frameGeometry().height(), w->screen()->availableGeometry().height());
    }
    EXPECT_TRUE(w->screen()->availableGeometry().contains(w->frameGeometry())) << w->frameGeometry().height();
    // The hub's state of a sent invoice, above the pages, is read whole too.
    if (!valore(u"SELECT Stato FROM FatTest WHERE Anno = 2025 AND NumRif = ?"_s, {c.numRif}).toString().isEmpty()) {
        QLabel *inviata = w->lab(70);
        ASSERT_TRUE(inviata->isVisible());
        EXPECT_EQ(inviata->text(), u"Inviata"_s);
        EXPECT_EQ(inviata->visibleRegion().boundingRect(), inviata->rect());
    }

    QWidget *pagina = w->PicPagine[c.pagina];
    auto *scorre = qobject_cast<QScrollArea *>(pagina->parentWidget()->parentWidget());
    ASSERT_NE(scorre, nullptr);
    EXPECT_FALSE(scorre->verticalScrollBar()->isVisible());
    QStringList tagliati;
    for (QWidget *x : pagina->findChildren<QWidget *>())
        if (x->isVisible() && siLegge(*x) && x->visibleRegion().boundingRect() != x->rect())
            tagliati << QString::fromUtf8(x->metaObject()->className()) + u' ' + x->objectName() + u" '"_s +
                            (qobject_cast<QLabel *>(x) ? qobject_cast<QLabel *>(x)->text() : QString()) + u'\'';
    EXPECT_EQ(tagliati.join(u"\n"_s).toStdString(), "");

    // Below the page, the invoice's lines: a few rows at least.
    QTableView *righe = w->dbgDett;
    ASSERT_TRUE(righe->isVisible());
    EXPECT_EQ(righe->visibleRegion().boundingRect(), righe->rect());
    EXPECT_GE(righe->viewport()->height(), 4 * righe->verticalHeader()->defaultSectionSize());
}

INSTANTIATE_TEST_SUITE_P(Schermo1280x800, PaginaIntera,
                         ::testing::Combine(prova::motori(), ::testing::ValuesIn(CasiPagina)), prova::nomeMotoreCaso);

// ---- the values of an invoice read whole ----

// A value invoice 4 shows at the size the window opens with: whole, from its start; an amount of
// money the Italian way with its two decimals, as the amounts beside it.
struct CasoValore {
    const char *nome;
    int pagina;
    int indice;          // the box txt(indice), or the label lab(indice) when `atteso` is given
    const char *atteso;  // the label's text; nullptr: the box shows the invoice's own value
};

void PrintTo(const CasoValore &c, std::ostream *os) { *os << c.nome; }

const CasoValore CasiValore[] = {
    {"Lettera d'intenti", 0, 520, nullptr},
    {"Fido", 0, 91, "20.000,00"},
    {"Fido della nota cliente", 5, 1655, "20.000,00"},
};

using ValoreIntero = SuSchermoPiccolo<std::tuple<Motore, CasoValore>>;

TEST_P(ValoreIntero, SiLeggeTuttoDallInizio)
{
    const CasoValore &c = std::get<1>(GetParam());
    frmFattTest *w = mostraSulloSchermo(u"S"_s, 4);
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, static_cast<Qt::Key>(Qt::Key_1 + c.pagina), Qt::AltModifier);
    QTest::qWait(20);
    ASSERT_EQ(w->TasPagine->currentIndex(), c.pagina);
    if (c.atteso) {
        QLabel *l = w->lab(c.indice);
        ASSERT_TRUE(l->isVisible());
        EXPECT_EQ(l->text(), QString::fromUtf8(c.atteso));
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width());
        EXPECT_EQ(l->visibleRegion().boundingRect(), l->rect());
        return;
    }
    QLineEdit *box = w->txt(c.indice);
    ASSERT_TRUE(box->isVisible());
    const QString testo = box->text();
    ASSERT_FALSE(testo.isEmpty());
    EXPECT_GE(box->width(), prova::larghezzaPerTesto(*box, testo)) << testo.toStdString();
    EXPECT_EQ(box->visibleRegion().boundingRect(), box->rect());
}

INSTANTIATE_TEST_SUITE_P(Schermo1280x800, ValoreIntero,
                         ::testing::Combine(prova::motori(), ::testing::ValuesIn(CasiValore)), prova::nomeMotoreCaso);

// The page keeps the height it needs; the room a larger window gives goes to the lines' grid.
using GrigliaCresce = SuSchermoPiccolo<Motore>;

TEST_P(GrigliaCresce, LaFinestraPiuAltaAllungaLaGrigliaDelleRighe)
{
    frmFattTest *w = mostraSulloSchermo(u"S"_s, 4);
    ASSERT_NE(w, nullptr);
    QTest::qWait(20);
    QWidget *pagina = w->PicPagine[0];
    const int altezzaFinestra = w->height(), altezzaPagina = pagina->height(), altezzaRighe = w->dbgDett->height();
    w->showMaximized();
    QTest::qWait(20);
    const int crescita = w->height() - altezzaFinestra;
    ASSERT_GT(crescita, 0);
    EXPECT_EQ(pagina->height(), altezzaPagina);
    EXPECT_EQ(w->dbgDett->height(), altezzaRighe + crescita);
}

INSTANTIATE_TEST_SUITE_P(Schermo1280x800, GrigliaCresce, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace schermotestatatest
