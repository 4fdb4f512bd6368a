// The toolbar of the windows lays its buttons out on as many rows as the width needs: every
// button the program shows stays on screen and clickable, in its order; on a wide window they
// sit on one row; a hidden button takes no room and stays hidden.
#include "suite/ui/Barra.h"
#include "support/NomiCasi.h"
#include "support/Tastiera.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace barratest {
namespace {

using namespace Qt::Literals::StringLiterals;

// A window as the program's are: the bar at the top, a page below that takes what is left.
class FinestraConBarra : public QWidget {
public:
    FinestraConBarra()
    {
        auto *v = new QVBoxLayout(this);
        v->setContentsMargins(0, 0, 0, 0);
        barra = new Barra(this);
        v->addWidget(barra);
        pagina = new QPlainTextEdit(this);
        v->addWidget(pagina, 1);
        for (int i = 0; i < 10; ++i)
            barra->aggiungi(u"Pulsante%1"_s.arg(i), u"(%1) Pulsante numero %1"_s.arg(i));
    }
    Barra *barra = nullptr;
    QPlainTextEdit *pagina = nullptr;
};

// The keys of the shown buttons in the order the clerk reads them: row by row, left to right.
QStringList inOrdineDiLettura(Barra &barra)
{
    QList<QAction *> mostrati;
    for (const QString &k : barra.chiavi())
        if (barra.visibile(k))
            mostrati << barra.pulsante(k);
    std::sort(mostrati.begin(), mostrati.end(), [&](QAction *a, QAction *b) {
        const QPoint pa = barra.widgetForAction(a)->pos();
        const QPoint pb = barra.widgetForAction(b)->pos();
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QStringList out;
    for (QAction *a : mostrati)
        out << a->data().toString();
    return out;
}

struct CasoLarghezza {
    const char *nome;
    // The window's width: `parti` hundredths of the one row the buttons need, or the widest
    // button alone when 0.
    int parti;
    int righe;
};

class LarghezzaBarra : public ::testing::TestWithParam<CasoLarghezza> {};

TEST_P(LarghezzaBarra, OgniPulsanteSiVedeESiPremeNelSuoOrdine)
{
    const CasoLarghezza &c = GetParam();
    FinestraConBarra w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Measured on screen, in the buttons' own style.
    const int unaRiga = w.barra->sizeHint().width();
    const int larghezza = c.parti > 0 ? unaRiga * c.parti / 100 : w.barra->minimumSizeHint().width();
    w.resize(larghezza, 600);
    QTest::qWait(0);

    EXPECT_EQ(prova::pulsantiASchermo(w.barra).size(), c.righe);
    EXPECT_EQ(inOrdineDiLettura(*w.barra), w.barra->chiavi());
    // The bar takes the height of its rows; the page starts below it.
    EXPECT_EQ(w.barra->height(), w.barra->heightForWidth(larghezza));
    EXPECT_GE(w.pagina->y(), w.barra->geometry().bottom());

    // The last button, wherever it went, answers the click with its key.
    QSignalSpy comandi(w.barra, &Barra::comando);
    QWidget *ultimo = w.barra->widgetForAction(w.barra->pulsante(u"Pulsante9"_s));
    QTest::mouseClick(ultimo, Qt::LeftButton);
    ASSERT_EQ(comandi.size(), 1);
    EXPECT_EQ(comandi.at(0).at(0).toString(), u"Pulsante9"_s);
}

INSTANTIATE_TEST_SUITE_P(Finestra, LarghezzaBarra,
                         ::testing::Values(CasoLarghezza{"PiuLargaDelBisogno", 150, 1},
                                           CasoLarghezza{"GiustaPerUnaRiga", 100, 1},
                                           CasoLarghezza{"DueTerzi", 66, 2},
                                           CasoLarghezza{"UnPulsantePerRiga", 0, 10}),
                         prova::nomeCaso);

// A button the window hides leaves no gap, stays hidden however the window is resized, and comes
// back in its place when shown again.
TEST(Barra, UnPulsanteNascostoNonOccupaPostoERestaNascosto)
{
    FinestraConBarra w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.resize(w.barra->sizeHint().width() + 100, 600);
    QTest::qWait(0);
    Barra &b = *w.barra;
    const auto x = [&](const char16_t *k) { return b.widgetForAction(b.pulsante(QString::fromUtf16(k)))->x(); };
    const int postoDelSecondo = x(u"Pulsante2");

    b.mostra(u"Pulsante2"_s, false);
    QTest::qWait(0);
    QWidget *nascosto = b.widgetForAction(b.pulsante(u"Pulsante2"_s));
    EXPECT_FALSE(nascosto->isVisible());
    EXPECT_EQ(x(u"Pulsante3"), postoDelSecondo);
    for (const int larghezza : {300, 3000, 800}) {
        w.resize(larghezza, 600);
        QTest::qWait(0);
        prova::pulsantiASchermo(&b);
        EXPECT_FALSE(nascosto->isVisible()) << larghezza;
    }

    w.resize(b.sizeHint().width() + 100, 600);
    b.mostra(u"Pulsante2"_s, true);
    QTest::qWait(0);
    EXPECT_TRUE(nascosto->isVisible());
    EXPECT_EQ(x(u"Pulsante2"), postoDelSecondo);
    EXPECT_EQ(inOrdineDiLettura(b), b.chiavi());
}

}  // namespace
}  // namespace barratest
