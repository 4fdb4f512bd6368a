// The header moving between invoices as a clerk moves it ("Successivo", "Precedente", "Lista"
// then "Seleziona", "Ricerca", "Cancella"): each invoice shown brings its own line grid, open to
// a double click, and "(Varia)" only when it is printed, in its room beside the declaration code.
#include "ProvaTestata.h"

#include "suite/core/Domande.h"
#include "suite/core/StatoProgramma.h"
#include "support/Attesa.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace provatestata {
namespace spostamentitestatatest {
namespace {

// Three invoices of kind "S" in key order: the first and the last printed, the middle one not.
constexpr int kPrima = 1, kMezzo = 4, kUltima = 8;

enum class Via { Successivo, Precedente, Lista };
struct CasoVia {
    const char *nome;
    Via via;
};
const CasoVia kVie[] = {
    {"Successivo", Via::Successivo},
    {"Precedente", Via::Precedente},
    {"ListaESeleziona", Via::Lista},
};

// The part of `c` the clerk sees, in the coordinates of its window: cut by every widget it lies in.
QRect aSchermo(const QWidget *c)
{
    QRect r(c->mapTo(c->window(), QPoint(0, 0)), c->size());
    for (const QWidget *p = c->parentWidget(); p && p != c->window(); p = p->parentWidget())
        r &= QRect(p->mapTo(c->window(), QPoint(0, 0)), p->size());
    return r;
}

// The visible controls of the window (widgets with no visible widget inside them) that `b` lies
// over, other than itself and what holds it.
QStringList copertiDa(const QWidget *b)
{
    QStringList coperti;
    const QRect suo = aSchermo(b);
    if (suo.isEmpty())
        return coperti;
    for (const QWidget *c : b->window()->findChildren<QWidget *>()) {
        if (c == b || !c->isVisible() || c->isAncestorOf(b) || b->isAncestorOf(c))
            continue;
        bool foglia = true;
        for (const QWidget *f : c->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            foglia = foglia && !f->isVisible();
        if (foglia && aSchermo(c).intersects(suo))
            coperti << QString::fromLatin1(c->metaObject()->className()) + u' ' + c->objectName();
    }
    return coperti;
}

template <class P>
class SpostamentiBase : public TestataDbCon<P> {
protected:
    using Base = TestataDbCon<P>;
    using Base::digita;
    using Base::esegui;
    using Base::messaggi;
    using Base::premi;
    using Base::risposte;

    static int anno() { return TestataCore::oggi().year(); }

    void SetUp() override
    {
        Base::SetUp();
        // A click on a row of the list only moves to it.
        stato().gbLisClickNoSel = true;
        // The delete asks through the window's message box, as in the program.
        m_interlocutore = Domande::imposta(&InterlocutoreMsgCom());
        for (const auto &[num, stato] : {std::pair{kPrima, "S"}, {kMezzo, ""}, {kUltima, "S"}})
            esegui(u"UPDATE FatTest SET Stato = ? WHERE Anno = ? AND NumRif = ?"_s,
                   {*stato ? QVariant(QString::fromLatin1(stato)) : QVariant(QMetaType::fromType<QString>()), anno(), num});
    }
    void TearDown() override
    {
        Domande::imposta(m_interlocutore);
        Base::TearDown();
    }

    static bool stampata(int num) { return num != kMezzo; }

    // Invoice `num` searched in a new window of kind "S", at the clerk's screen size.
    frmFattTest *cerca(int num)
    {
        frmFattTest *w = Base::apri(u"S"_s);
        if (!w)
            return nullptr;
        w->resize(1280, 800);
        ricerca(*w, num);
        return w;
    }
    void ricerca(frmFattTest &w, int num)
    {
        if (w.ogComPag.StatoPagina() != 0)
            premi(w, u"Ricerca"_s);
        digita(w, 10, QString::number(num));
        digita(w, 20, QString::number(anno()));
        premi(w, u"Ricerca"_s);
        Base::comandoFinito(w);
    }

    // The clerk goes from the invoice shown to invoice `num` the way of the case.
    void vai(frmFattTest &w, Via via, int num)
    {
        switch (via) {
        case Via::Successivo: premi(w, u"Successivo"_s); break;
        case Via::Precedente: premi(w, u"Precedente"_s); break;
        case Via::Lista: {
            premi(w, u"Lista"_s);
            frmFattTestLis &l = w.listaFatture();
            ASSERT_TRUE(l.isVisible());
            l.tolComlin->pulsante(u"Ricerca"_s)->trigger();
            ModelloRighe *m = l.ogComlin.modello();
            int riga = -1;
            for (int r = 0; r < m->rowCount(); ++r)
                if (m->testo(r, 1) == QString::number(num))
                    riga = r;
            ASSERT_GE(riga, 0) << num;
            // A click puts the list on the row (this installation chooses with "Seleziona").
            const QModelIndex cella = l.dbgRiga->model()->index(riga, 1);
            QTest::mouseClick(l.dbgRiga->viewport(), Qt::LeftButton, {}, l.dbgRiga->visualRect(cella).center());
            ASSERT_EQ(l.ogComlin.RigaCorrente(), riga);
            l.tolComlin->pulsante(u"Seleziona"_s)->trigger();
            break;
        }
        }
        Base::comandoFinito(w);
        ASSERT_EQ(w.txt(10)->text(), QString::number(num)) << messaggi().join(u'|').toStdString();
    }

    // The start and the end of a case's way: printed, through the unprinted one, to printed.
    static std::pair<int, int> estremi(Via via)
    {
        return via == Via::Precedente ? std::pair{kUltima, kPrima} : std::pair{kPrima, kUltima};
    }

    // The articles of the invoice's lines in line order.
    QStringList righeDb(int num)
    {
        QStringList r;
        QSqlQuery q = this->db.EseguiParametri(
            this->chiave, u"SELECT Articolo FROM FatDett WHERE Anno = ? AND NumRif = ? ORDER BY RigDet"_s, {anno(), num});
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    static QStringList righeGriglia(const frmFattTest &w)
    {
        QStringList r;
        const int c = w.DatDett->colonna(u"Articolo"_s);
        for (int i = 0; i < w.DatDett->rowCount(); ++i)
            r << w.DatDett->index(i, c).data().toString();
        return r;
    }

    // The grid shows the lines of invoice `num`, and a double click on one asks for its detail.
    void grigliaDi(frmFattTest &w, int num)
    {
        SCOPED_TRACE(num);
        ASSERT_EQ(w.ogComPag.StatoPagina(), 1);
        const QStringList attese = righeDb(num);
        ASSERT_FALSE(attese.isEmpty());
        EXPECT_TRUE(w.dbgDett->isEnabled());
        EXPECT_EQ(righeGriglia(w), attese);
        messaggi();
        doppioClic(w, static_cast<int>(attese.size()) - 1);
        EXPECT_EQ(w.olPosDett, attese.size() - 1);
        EXPECT_EQ(messaggi(), QStringList{u"La gestione del dettaglio non è disponibile"_s});
        w.olPosDett = -1;
    }
    // No invoice on the page: no line in the grid, nothing to double click.
    void grigliaVuota(frmFattTest &w)
    {
        EXPECT_EQ(w.DatDett->rowCount(), 0);
        EXPECT_FALSE(w.dbgDett->isEnabled());
    }
    static void doppioClic(frmFattTest &w, int riga)
    {
        QTableView *g = w.dbgDett;
        g->scrollTo(w.DatDett->index(riga, 0));
        const QPoint punto = g->visualRect(w.DatDett->index(riga, 0)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, punto);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, punto);
    }

    // "(Varia)" shown exactly on a printed invoice, in the declaration code's row after the code,
    // over no other control.
    void variaDi(frmFattTest &w, int num)
    {
        SCOPED_TRACE(num);
        ASSERT_EQ(w.TasPagine->currentIndex(), 0);
        EXPECT_EQ(w.ComVariaDicInt->isVisible(), stampata(num));
        if (!w.ComVariaDicInt->isVisible())
            return;
        EXPECT_EQ(copertiDa(w.ComVariaDicInt), QStringList());
        const QRect varia(w.ComVariaDicInt->mapTo(&w, QPoint(0, 0)), w.ComVariaDicInt->size());
        const QRect codice(w.txt(310)->mapTo(&w, QPoint(0, 0)), w.txt(310)->size());
        EXPECT_GT(varia.left(), codice.right());
        EXPECT_TRUE(varia.top() <= codice.center().y() && codice.center().y() <= varia.bottom()) << varia.top() << " "
                                                                                                    << codice.top();
    }

private:
    Domande::Interlocutore *m_interlocutore = nullptr;
};

class VieP : public SpostamentiBase<std::tuple<Motore, CasoVia>> {
protected:
    // From a printed invoice the case's way to the unprinted one, then on to the other printed
    // one: `verifica` after each invoice shown. The window, at the last one.
    frmFattTest *percorri(const std::function<void(frmFattTest &, int)> &verifica)
    {
        const Via via = std::get<1>(GetParam()).via;
        const auto [inizio, fine] = estremi(via);
        frmFattTest *w = cerca(inizio);
        if (!w)
            return nullptr;
        verifica(*w, inizio);
        for (int num : {kMezzo, fine}) {
            vai(*w, via, num);
            verifica(*w, num);
        }
        return w;
    }
};

TEST_P(VieP, OgniFatturaMostraLeSueRigheNellaGrigliaAperta)
{
    EXPECT_NE(percorri([this](frmFattTest &w, int num) { grigliaDi(w, num); }), nullptr);
}

TEST_P(VieP, VariaSoloSullaStampataAccantoAlCodiceSenzaCoprireAltro)
{
    frmFattTest *w = percorri([this](frmFattTest &f, int num) { variaDi(f, num); });
    ASSERT_NE(w, nullptr);
    // Wherever the customer page is scrolled, the button stays on it.
    auto *scorre = qobject_cast<QAbstractScrollArea *>(w->PicPagine[0]->parentWidget()->parentWidget());
    ASSERT_NE(scorre, nullptr);
    for (int dove : {scorre->verticalScrollBar()->maximum(), scorre->verticalScrollBar()->minimum()}) {
        scorre->verticalScrollBar()->setValue(dove);
        EXPECT_EQ(copertiDa(w->ComVariaDicInt), QStringList()) << dove;
    }
}

INSTANTIATE_TEST_SUITE_P(Vie, VieP, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kVie)), prova::nomeMotoreCaso);

class SenzaFatturaP : public SpostamentiBase<Motore> {};

TEST_P(SenzaFatturaP, InRicercaEDopoLaCancellazioneLaGrigliaEVuotaEChiusa)
{
    frmFattTest *w = cerca(kPrima);
    ASSERT_NE(w, nullptr);
    grigliaDi(*w, kPrima);
    premi(*w, u"Ricerca"_s);
    grigliaVuota(*w);
    EXPECT_FALSE(w->ComVariaDicInt->isVisible());

    ricerca(*w, kMezzo);
    grigliaDi(*w, kMezzo);
    risposte = {1};
    premi(*w, u"Cancella"_s);
    ASSERT_EQ(messaggi(), QStringList{u"Confermi cancellazione di questa fattura\r\nE di tutti i relativi dettagli"_s});
    ASSERT_EQ(w->ogComPag.StatoPagina(), 0);
    EXPECT_TRUE(righeDb(kMezzo).isEmpty());
    grigliaVuota(*w);

    ricerca(*w, kUltima);
    grigliaDi(*w, kUltima);
    variaDi(*w, kUltima);
}

INSTANTIATE_TEST_SUITE_P(Motori, SenzaFatturaP, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace spostamentitestatatest
}  // namespace provatestata
