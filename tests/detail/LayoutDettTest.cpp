// The detail window as the clerk sees it: readable at 1280×800, growing with the screen, with
// its toolbar and pages captioned as the program names them.
#include "ProvaDett.h"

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

TEST_P(LayoutDett, A1280Per800OgniCampoDiOgniPaginaSiVedeIntero)
{
    frmFattDett *w = apri(0, [](Testata::ContestoDettaglio &c) {
        c.osRegimeMargine = u"S"_s;
        c.obNotaVar = true;
    });
    ASSERT_NE(w, nullptr);
    w->resize(1280, 800);
    QTest::qWait(20);
    EXPECT_LE(w->minimumSizeHint().width(), 1280);
    EXPECT_LE(w->minimumSizeHint().height(), 800);
    for (int p = 0; p < 4; ++p) {
        w->TasPagine->setCurrentIndex(p);
        QTest::qWait(5);
        EXPECT_EQ(w->PicPagine->currentIndex(), p);
        int visti = 0;
        for (int i : w->txt.indici()) {
            QLineEdit *box = w->txt(i);
            if (!box->isVisible())
                continue;
            ++visti;
            EXPECT_EQ(box->visibleRegion().boundingRect(), box->rect()) << "pagina " << p << " txt(" << i << ")";
            EXPECT_GE(box->width(), 30) << "txt(" << i << ")";
        }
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
    auto *scorri = w->findChild<QScrollArea *>();
    ASSERT_NE(scorri, nullptr);
    for (int p = 0; p < 4; ++p) {
        w->TasPagine->setCurrentIndex(p);
        QTest::qWait(5);
        EXPECT_FALSE(scorri->horizontalScrollBar()->isVisible()) << "pagina " << p;
        const auto intero = [&](QWidget *c, const QString &testo, int margine) {
            if (!c->isVisible() || testo.isEmpty())
                return;
            EXPECT_GE(c->width(), c->fontMetrics().horizontalAdvance(testo) + margine)
                << "pagina " << p << ": " << testo.toStdString();
            EXPECT_EQ(c->visibleRegion().boundingRect(), c->rect()) << "pagina " << p << ": " << testo.toStdString();
        };
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->frameShape() == QFrame::NoFrame && !l->wordWrap() && !l->parentWidget()->inherits("QStatusBar"))
                intero(l, l->text(), 0);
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
        barra << k + u'=' + (a->toolTip() == a->text() ? QString() : a->toolTip());
    }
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
    EXPECT_EQ(pagine, (QStringList{u"(&1) Principale"_s, u"(&2) Descrizione"_s, u"(&3) Riferimento provenienza"_s,
                                   u"(&4) Altro"_s}));
}

INSTANTIATE_TEST_SUITE_P(Motori, LayoutDett, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace layoutdetttest
}  // namespace provadett
