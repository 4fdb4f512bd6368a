// The windows of a detail line on the smallest screen they are drawn for, 1280 × 800, at the size
// they open with (never maximised): the detail window on each of its pages, the line's lots
// window and the article lookup. Every caption and every box is seen whole, a date box shows a
// whole date, and the lookup's columns show what they hold.
#include "ProvaTracc.h"

#include "suite/ui/AiutoRicerca.h"
#include "support/Schermi.h"
#include "support/TestoVisibile.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace provadett {
namespace finestreschermotest {
namespace {

// What a view of a window is checked for: its name for the messages, the window, and its date
// boxes.
using Verifica = std::function<void(const QString &vista, QWidget &finestra, const QList<QLineEdit *> &date)>;

class FinestreSchermo;
struct CasoFinestra {
    const char *nome;
    void (FinestreSchermo::*esamina)(QScreen &schermo, const Verifica &verifica);
};
void PrintTo(const CasoFinestra &c, std::ostream *os) { *os << c.nome; }

class FinestreSchermo : public tracc::Tracciabilita<std::tuple<Motore, CasoFinestra>> {
public:
    // The detail window on the invoice's lot line, moved to the screen as it opened.
    frmFattDett *dettaglio(QScreen &schermo)
    {
        frmFattDett *w = apriSullaRiga(u"A"_s);
        if (w) {
            prova::suSchermo(*w, schermo);
            QTest::qWait(20);
        }
        return w;
    }

    void esaminaDettaglio(QScreen &schermo, const Verifica &verifica)
    {
        frmFattDett *w = dettaglio(schermo);
        ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
        for (int p = 0; p < w->TasPagine->count(); ++p) {
            w->TasPagine->setCurrentIndex(p);
            QTest::qWait(5);
            verifica(w->TasPagine->tabText(p), *w, {w->txt(620), w->txt(660)});
        }
    }

    // The line's lots window, from the detail window on the screen, moved to the screen as it opened.
    void apriLotti(QScreen &schermo, QPointer<Documenti::FrmMovTracc> &f)
    {
        frmFattDett *w = dettaglio(schermo);
        ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
        f = tracc(*w);
        ASSERT_TRUE(f) << messaggi().join(u'|').toStdString();
        prova::suSchermo(*f, schermo);
        QTest::qWait(20);
    }

    void esaminaLotti(QScreen &schermo, const Verifica &verifica)
    {
        QPointer<Documenti::FrmMovTracc> f;
        ASSERT_NO_FATAL_FAILURE(apriLotti(schermo, f));
        // The lot row allocated first, with where it came from: movement 901 of 28/09/2024.
        ASSERT_TRUE(f->PicOrigine->isVisible());
        EXPECT_EQ(f->txt(340)->text(), u"28/09/2024"_s);
        verifica(u"lotti"_s, *f, {f->txt(70), f->txt(130), f->txt(170), f->txt(310), f->txt(340)});
        // The lot's description box holds the longest description of the lots whole.
        QSqlQuery q = this->db.EseguiParametri(this->chiave, u"SELECT Descrizione FROM Lotti ORDER BY LENGTH(Descrizione) DESC LIMIT 1"_s, {});
        ASSERT_TRUE(q.next());
        const QString lunga = q.value(0).toString();
        f->txt(60)->setText(lunga);
        EXPECT_GE(f->txt(60)->width(), prova::larghezzaPerTesto(*f->txt(60), lunga)) << lunga.toStdString();
        chiudi(f);
    }

    // The lot rows of the line in the lots window's grid: each description read whole.
    void esaminaGrigliaLotti(QScreen &schermo, const Verifica &verifica)
    {
        // The line's lots described as the longest description of the lots.
        const QString lunga = valore(u"SELECT Descrizione FROM Lotti ORDER BY LENGTH(Descrizione) DESC LIMIT 1"_s).toString();
        ASSERT_GT(lunga.size(), 20);
        esegui(u"UPDATE Lotti SET Descrizione = ? WHERE Articolo = 'SIL-ACR'"_s, {lunga});
        QPointer<Documenti::FrmMovTracc> f;
        ASSERT_NO_FATAL_FAILURE(apriLotti(schermo, f));
        verifica(u"griglia dei lotti"_s, *f, {});
        const QTableView &g = *f->dbgRiga;
        const QAbstractItemModel *m = g.model();
        const int c = prova::colonnaTitolata(g, u"Descrizione"_s);
        ASSERT_GE(c, 0);
        int descritte = 0;
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString d = m->index(r, c).data().toString();
            if (d.isEmpty())
                continue;
            ++descritte;
            EXPECT_TRUE(prova::testoIntero(g, c, d)) << "larga " << g.columnWidth(c) << ": " << d.toStdString();
        }
        EXPECT_GT(descritte, 0);
        chiudi(f);
    }

    // The line's VAT code decoded at its longest, a non-taxable code with its nature: "(N3.5)"
    // read at the end of the description.
    void esaminaDescrizioneIva(QScreen &schermo, const Verifica &verifica)
    {
        frmFattDett *w = dettaglio(schermo);
        ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
        w->TasPagine->setCurrentIndex(0);
        w->txt(130)->setText(u"8C"_s);
        w->lab(130)->setText(valore(u"SELECT Descrizione FROM TabIva WHERE Iva = '8C'"_s).toString());
        QTest::qWait(5);
        verifica(u"Codice IVA 8C"_s, *w, {});
        const QLabel *l = w->lab(130);
        ASSERT_TRUE(l->text().endsWith(u"(N3.5)"_s)) << l->text().toStdString();
        ASSERT_TRUE(l->isVisible());
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width()) << l->text().toStdString();
        EXPECT_EQ(l->visibleRegion().boundingRect(), l->rect());
    }

    // F2 on the article box of the detail window: the lookup of the articles over it.
    void esaminaRicerca(QScreen &schermo, const Verifica &verifica)
    {
        frmFattDett *w = dettaglio(schermo);
        ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
        bool vista = false;
        ZedOvoroDb::primaDiMostrare() = [&](FrmAiuto *f) {
            QTimer::singleShot(0, f, [&, f] {
                vista = true;
                verifica(u"ricerca"_s, *f, {});
                colonneIntere(*f);
                f->ChiudiAiuto();
            });
        };
        w->txt(20)->setFocus();
        QTest::keyClick(w->txt(20), Qt::Key_F2);
        EXPECT_TRUE(vista);
    }

    // Every loaded row shows its code, description, barcode and unit whole, with no horizontal
    // scroll bar.
    static void colonneIntere(FrmAiuto &f)
    {
        QTableView &g = *f.griglia();
        ASSERT_GT(g.model()->rowCount(), 10);
        ASSERT_EQ(g.model()->columnCount(), 4);
        EXPECT_FALSE(g.horizontalScrollBar()->isVisible());
        for (int c = 0; c < g.model()->columnCount(); ++c) {
            EXPECT_EQ(prova::primoTitoloTagliato(g), -1);
            for (int r = 0; r < g.model()->rowCount(); ++r) {
                const QString t = g.model()->index(r, c).data().toString();
                EXPECT_TRUE(prova::testoIntero(g, c, t))
                    << "colonna " << c << " larga " << g.columnWidth(c) << ": " << t.toStdString();
            }
        }
        EXPECT_LE(g.horizontalHeader()->length(), g.viewport()->width());
    }
};

TEST_P(FinestreSchermo, AllaMisuraDiAperturaOgniDidascaliaEOgniCasellaSiVedonoInteri)
{
    if (!prova::suOffscreen())
        GTEST_SKIP() << "the 1280 x 800 screen is the offscreen platform's";
    QScreen *schermo = prova::schermo1280x800();
    ASSERT_NE(schermo, nullptr);
    const QRect libero = schermo->availableGeometry();
    ASSERT_EQ(libero.size(), QSize(1280, 800));
    int viste = 0;
    const CasoFinestra &caso = std::get<1>(GetParam());
    (this->*caso.esamina)(*schermo, [&](const QString &vista, QWidget &f, const QList<QLineEdit *> &date) {
        ++viste;
        const std::string v = vista.toStdString();
        EXPECT_EQ(f.screen(), schermo) << v;
        EXPECT_FALSE(f.isMaximized()) << v;
        EXPECT_TRUE(libero.contains(f.frameGeometry())) << v << ": " << f.frameGeometry().width() << "x"
                                                        << f.frameGeometry().height();
        EXPECT_EQ(prova::controlliTagliati(f).join(u"\n"_s).toStdString(), "") << v;
        for (QLineEdit *d : date) {
            EXPECT_TRUE(d->isVisible()) << v << " " << d->objectName().toStdString();
            EXPECT_GE(d->width(), prova::larghezzaPerTesto(*d, u"31/12/2026"_s)) << v << " " << d->objectName().toStdString();
        }
    });
    EXPECT_GT(viste, 0);
    EXPECT_EQ(messaggi(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Schermo1280x800, FinestreSchermo,
                         ::testing::Combine(prova::motori(),
                                            ::testing::Values(CasoFinestra{"Dettaglio", &FinestreSchermo::esaminaDettaglio},
                                                              CasoFinestra{"LottiDellaRiga", &FinestreSchermo::esaminaLotti},
                                                              CasoFinestra{"DescrizioniNellaGrigliaDeiLotti",
                                                                           &FinestreSchermo::esaminaGrigliaLotti},
                                                              CasoFinestra{"DescrizioneIva8C", &FinestreSchermo::esaminaDescrizioneIva},
                                                              CasoFinestra{"RicercaArticoli", &FinestreSchermo::esaminaRicerca})),
                         prova::nomeMotoreCaso);

}  // namespace
}  // namespace finestreschermotest
}  // namespace provadett
