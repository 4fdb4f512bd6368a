// The detail window as the clerk sees it: readable at 1280×800, growing with the screen, with
// its toolbar and pages captioned as the program names them.
#include "ProvaDett.h"
#include "support/NomiCasi.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provadett {
namespace layoutdetttest {
namespace {

class LayoutDett : public DettDb {};

// Each page is brought up in turn at the smallest supported size, and its visible entry boxes are
// measured on the laid-out window.
TEST_P(LayoutDett, A1280Per800OgniCampoDiOgniPaginaSiVedeIntero)
{
    frmFattDett *w = apri(0, [](Testata::ContestoDettaglio &c) {
        c.osRegimeMargine = u"S"_s;
        c.obNotaVar = true;
    });
    ASSERT_NE(w, nullptr);
    w->resize(1280, 800);
    // resize() only posts the layout work; turning the event loop lets it finish before any
    // geometry is read.
    QTest::qWait(20);
    // A minimum above 1280 × 800 would keep the window from shrinking to that screen, whatever
    // resize() asked for.
    EXPECT_LE(w->minimumSizeHint().width(), 1280);
    EXPECT_LE(w->minimumSizeHint().height(), 800);
    for (int p = 0; p < 4; ++p) {
        w->TasPagine->setCurrentIndex(p);
        QTest::qWait(5);
        // The tab bar and the stack of pages are separate widgets; this checks that choosing a tab
        // really switches the page.
        EXPECT_EQ(w->PicPagine->currentIndex(), p);
        int visti = 0;
        for (int i : w->txt.indici()) {
            QLineEdit *box = w->txt(i);
            // Boxes of the pages not in front are not visible either, so each pass measures only
            // the current page.
            if (!box->isVisible())
                continue;
            ++visti;
            // visibleRegion() loses what a parent clips, so a box partly scrolled out of the panel
            // gives a smaller rectangle than its own.
            EXPECT_EQ(box->visibleRegion().boundingRect(), box->rect()) << "pagina " << p << " txt(" << i << ")";
            // A box squeezed to a sliver would still be wholly visible, hence a least width as
            // well.
            EXPECT_GE(box->width(), 30) << "txt(" << i << ")";
        }
        // Without this a page whose boxes were all hidden would pass with nothing measured.
        EXPECT_GT(visti, 0) << "pagina " << p;
    }
    // The grid shows several rows at once.
    EXPECT_GE(w->dbgRiga->viewport()->height(), 5 * w->dbgRiga->verticalHeader()->defaultSectionSize());
}

// Not only the entry boxes: every caption and every button's text on every page is shown whole, and
// the panel under the grid needs no horizontal scroll bar. (Value boxes, framed, show what fits.)
TEST_P(LayoutDett, A1280Per800NessunaDidascaliaETagliata)
{
    frmFattDett *w = apri(0, [](Testata::ContestoDettaglio &c) {
        c.osRegimeMargine = u"S"_s;
        c.obNotaVar = true;
    });
    ASSERT_NE(w, nullptr);
    w->resize(1280, 800);
    QTest::qWait(20);
    // The grid is no QScrollArea, so the search finds the panel under it.
    auto *scorri = w->findChild<QScrollArea *>();
    ASSERT_NE(scorri, nullptr);
    for (int p = 0; p < 4; ++p) {
        w->TasPagine->setCurrentIndex(p);
        QTest::qWait(5);
        EXPECT_FALSE(scorri->horizontalScrollBar()->isVisible()) << "pagina " << p;
        // Hidden widgets and empty texts pass unchecked, which also lets through buttons that
        // carry only an icon. For the rest the text must fit on one line, with `margine` pixels to
        // spare, and the widget must not be clipped.
        const auto intero = [&](QWidget *c, const QString &testo, int margine) {
            if (!c->isVisible() || testo.isEmpty())
                return;
            EXPECT_GE(c->width(), c->fontMetrics().horizontalAdvance(testo) + margine)
                << "pagina " << p << ": " << testo.toStdString();
            EXPECT_EQ(c->visibleRegion().boundingRect(), c->rect()) << "pagina " << p << ": " << testo.toStdString();
        };
        // Only plain captions are measured: framed labels are value boxes, wrapped ones may use
        // several lines, and the status bar has its own layout.
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->frameShape() == QFrame::NoFrame && !l->wordWrap() && !l->parentWidget()->inherits("QStatusBar"))
                intero(l, l->text(), 0);
        // The & only marks the shortcut letter and is not drawn, so it is removed before
        // measuring; 4 pixels allow for the button's border.
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            intero(b, QString(b->text()).remove(u'&'), 4);
    }
}

TEST_P(LayoutDett, LaGrigliaCresceConLoSchermo)
{
    frmFattDett *w = apri();
    ASSERT_NE(w, nullptr);
    w->resize(1280, 800);
    QTest::qWait(20);
    // The size is kept before the second resize, and both directions must grow strictly: space
    // given only to the panel or the margins fails.
    const QSize piccola = w->dbgRiga->size();
    w->resize(1920, 1080);
    QTest::qWait(20);
    EXPECT_GT(w->dbgRiga->width(), piccola.width());
    EXPECT_GT(w->dbgRiga->height(), piccola.height());
}

TEST_P(LayoutDett, BarraEPagineHannoLeDidascalieDelProgramma)
{
    frmFattDett *w = apri();
    ASSERT_NE(w, nullptr);
    QStringList barra;
    for (const QString &k : w->tolLinPag->chiavi()) {
        // A button without a tool tip shows its text instead.
        const QAction *a = w->tolLinPag->pulsante(k);
        // QAction returns its text as tool tip when none is set, so equal strings mean no tip of
        // its own. That is how "Posiz=" comes out with nothing after the sign.
        barra << k + u'=' + (a->toolTip() == a->text() ? QString() : a->toolTip());
    }
    // The joined string pins the order of the keys as well as their tips, so adding, moving or
    // renaming a button means changing it here.
    EXPECT_EQ(barra.join(u'|'),
              u"Nuovo=(N) Nuovo|Salva=(S) Salva|Cancella=(C) Cancella|Annulla=(A) Annulla|Duplica=(D) Duplica|"
              "VarKey=(R) Varia campi chiave|Punta=(P) Puntatore|VaiA=(V) Vai a|Inizio=(I) Inizio Archivio|Posiz=|"
              "Fine=(F) Fine Archivio|Aggiorna=(G) Aggiorna|Trova=(T) Trova|Chiudi=(H) Chiudi|Menu=(M) Menu|"
              "EsciNoSalva=(E) Esci Annullando|Taglia=(X) Taglia|Copia=(O) Copia|Incolla=(W) Incolla|"
              "Inserisci=(F10) Inserisci riga|Livelli=(L) Gestione livelli|LivelliCrea=(K) Gest. livelli con Creazione|"
              "LetturaDaFile=(B) Lettura da File Ascii|MatrGest=(J) Gestione matricole|"
              "LettMatr=(Q) Lettura matricole da file|Tracc=(Z) Gestione lotti|"
              "FeAltro=(U) Altri dati per fattura elettronica"_s);
    QStringList pagine;
    for (int p = 0; p < w->TasPagine->count(); ++p)
        pagine << w->TasPagine->tabText(p);
    // tabText() returns the & too, so the Alt+1 to Alt+4 shortcuts are checked with the titles.
    EXPECT_EQ(pagine, (QStringList{u"(&1) Principale"_s, u"(&2) Descrizione"_s, u"(&3) Riferimento provenienza"_s,
                                   u"(&4) Altro"_s}));
}

INSTANTIATE_TEST_SUITE_P(Motori, LayoutDett, prova::motori(), prova::nomeMotore);

// Each description decoded beside a code holds the longest description of its demo table whole,
// the others showing theirs too.
struct CasoDescrizione {
    const char *nome;
    int pagina;       // the page that shows it
    int casella;      // the description's index
    const char *sql;  // the longest description of its table
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of the struct's raw bytes.
void PrintTo(const CasoDescrizione &c, std::ostream *os) { *os << c.nome; }

// Pages count from 0: 0 is the tab "(&1) Principale" and 3 is "(&4) Altro". The texts come from
// the database, so longer demo data tightens the test by itself.
const CasoDescrizione CasiDescrizione[] = {
    {"Unita di misura", 0, 140, "SELECT Descrizione FROM UnitaMisura ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Codice IVA", 0, 130, "SELECT Descrizione FROM TabIva ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Conto merce", 0, 160, "SELECT Descrizione FROM PianoConti ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Centro di costo", 0, 165, "SELECT Descrizione FROM CentriDiCosto ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
    {"Contratto", 3, 830, "SELECT Descrizione FROM Contratti ORDER BY LENGTH(Descrizione) DESC LIMIT 1"},
};

using DescrizioniDett = DettDbCon<std::tuple<Motore, CasoDescrizione>>;

TEST_P(DescrizioniDett, A1280Per800LaDescrizionePiuLungaSiLeggeIntera)
{
    const CasoDescrizione &c = std::get<1>(GetParam());
    // Inside the lambda `c` is the window's context and hides the case of the same name.
    frmFattDett *w = apri(0, [](Testata::ContestoDettaglio &c) {
        c.osRegimeMargine = u"S"_s;
        c.obNotaVar = true;
    });
    ASSERT_NE(w, nullptr);
    w->resize(1280, 800);
    w->TasPagine->setCurrentIndex(c.pagina);
    QTest::qWait(20);
    // Every description at its longest at once, as a line may show them.
    for (const CasoDescrizione &altra : CasiDescrizione)
        w->lab(altra.casella)->setText(valore(QString::fromLatin1(altra.sql)).toString());
    const QString lunga = valore(QString::fromLatin1(c.sql)).toString();
    // An empty text fits any label and would prove nothing.
    ASSERT_FALSE(lunga.isEmpty());
    QLabel *l = w->lab(c.casella);
    // New texts can make the layout move its labels, so it settles again before measuring.
    QTest::qWait(5);
    ASSERT_TRUE(l->isVisible());
    // contentsRect() leaves out the frame and margins, so the text is held against the room it is
    // really drawn in.
    EXPECT_LE(l->fontMetrics().horizontalAdvance(lunga), l->contentsRect().width()) << lunga.toStdString();
    EXPECT_EQ(l->visibleRegion().boundingRect(), l->rect()) << lunga.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Schermo1280x800, DescrizioniDett,
                         ::testing::Combine(prova::motori(), ::testing::ValuesIn(CasiDescrizione)), prova::nomeMotoreCaso);

}  // namespace
}  // namespace layoutdetttest
}  // namespace provadett
