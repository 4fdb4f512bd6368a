// A cell the window's check refuses, in the program's grids, with the real message box on screen
// (not the scripted answerer: the box's own event loop is part of the path) answered by the
// clerk's key. Whatever key or act follows the typing (Esc, Tab, Enter, a click on another cell,
// the window's close), directly or after the cell's search was opened and left with Esc, the
// clerk reads the grid's own message once, and the window goes on: the
// cell again in edit with what was typed (Esc: the edit undone), the code put right, the window
// closed, the invoice stored with it and nothing held. The level matrix, a grid engine of its own
// over the same cell editors, marks a quantity that is no number without a message, and refuses
// to be left without quantities. Run on the offscreen platform and, as X11/…, under the window
// manager (support/conXvfb.sh), where the box takes the keyboard as a desktop gives it.
#include "ProvaFlussi.h"
#include "ServerX.h"

#include "documents/GestLivelli.h"
#include "documents/GrigliaDoc.h"
#include "suite/ui/AiutoRicerca.h"
#include "suite/ui/ModelloRighe.h"
#include "suite/ui/ZedOvoroServizio.h"
#include "shell/MsgCom.h"
#include "support/Attesa.h"
#include "support/NomiCasi.h"
#include "support/Tastiera.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace griglierifiutotest {
namespace {

constexpr int kFattura = 4;  // a stored invoice of the demo company, with its due dates

class RifiutoInGriglia;

// A grid of the program and its refused cell.
struct Griglia {
    const char *nome;
    QString comando;                      // the header's command that opens the window
    QWidget *frmFattTest::*finestra;      // where the header holds it
    bool nuovaRiga;                       // the cell is on a new row ("Nuovo"), else on the first row
    QString campo;                        // the field of the cell's column
    QString rifiutato, messaggio;         // what the clerk types, and what the window answers
    QString giusto;                       // the code the clerk then puts right
    // The invoice's rows of the grid as stored.
    std::function<QStringList(RifiutoInGriglia &)> righe;
};

// What follows the refused typing.
enum class Atto { Esc, Tab, Invio, ClicAltrove, Chiusura };

constexpr Atto kTuttiGliAtti[] = {Atto::Esc, Atto::Tab, Atto::Invio, Atto::ClicAltrove, Atto::Chiusura};

struct CasoRifiuto {
    Griglia griglia;
    Atto atto;
    // Before the act the clerk opens the cell's search (F3) and leaves it with Esc, choosing
    // nothing: what was typed is checked all the same.
    bool ricerca = false;
};

std::string nomeAtto(Atto a)
{
    switch (a) {
    case Atto::Esc: return "Esc";
    case Atto::Tab: return "Tab";
    case Atto::Invio: return "Invio";
    case Atto::ClicAltrove: return "ClicAltrove";
    case Atto::Chiusura: return "Chiusura";
    }
    return {};
}

QString nomeDelCaso(const CasoRifiuto &c)
{
    return QString::fromUtf8(c.griglia.nome) + (c.ricerca ? u"_Ricerca_"_s : u"_"_s) + QString::fromStdString(nomeAtto(c.atto));
}
void PrintTo(const CasoRifiuto &c, std::ostream *os) { *os << nomeDelCaso(c).toStdString(); }

// Who has the keyboard, for a failure's message: Qt's active window and the X server's focus.
std::string tastiera()
{
    const auto descrivi = [](const QWidget *w) {
        return w ? (QString::fromLatin1(w->metaObject()->className()) + u" \""_s + w->windowTitle() + u'"')
                       .toStdString()
                 : std::string("nessuna");
    };
    const xcb_window_t x = serverx::fuoco();
    const QWidget *conFuoco = nullptr;
    for (const QWidget *t : QApplication::topLevelWidgets())
        if (t->internalWinId() && static_cast<xcb_window_t>(t->internalWinId()) == x)
            conFuoco = t;
    return "finestra attiva: " + descrivi(QApplication::activeWindow()) + "; fuoco X: " + descrivi(conFuoco) +
           " (" + std::to_string(x) + ")";
}

// True once window `w` has the keyboard as the clerk's keys find it: on the X server, once the
// window manager gave it the input focus. Qt makes a modal window its active one as it shows it,
// before the window manager gives it the input focus: a box answered then goes without the
// keyboard ever having left its owner, and Qt, which moved its own idea of the active window to
// the box, is told of no focus coming back to the owner.
bool haLaTastiera(const QWidget &w)
{
    return QGuiApplication::platformName() == u"xcb"_s ? serverx::tastieraIn(w) : w.isActiveWindow();
}

// The program's message boxes shown for real while it lives, each answered with Enter (its "Ok")
// once it has the keyboard; their texts kept in order.
class BoxVeri {
public:
    BoxVeri() : m_prima(Messaggi::impostaRisponditore({}))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<frmMsgCom *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box == m_ultimo)
                return;
            // The clerk answers once the box has the keyboard (a window manager gives it a moment
            // after the box shows, longer on a busy machine); a box kept waiting for seconds is
            // answered all the same.
            if (!haLaTastiera(*box) && ++m_attese < 500)
                return;
            m_attese = 0;
            m_ultimo = box;
            testi << (box->LabMessaggio ? box->LabMessaggio->text() : QString());
            QWidget *fuoco = QApplication::focusWidget();
            QTest::keyClick(fuoco && fuoco->window() == box ? fuoco : static_cast<QWidget *>(box), Qt::Key_Return);
        });
        m_timer.start();
    }
    ~BoxVeri() { Messaggi::impostaRisponditore(m_prima); }
    BoxVeri(const BoxVeri &) = delete;
    BoxVeri &operator=(const BoxVeri &) = delete;

    QStringList testi;

private:
    Messaggi::Risponditore m_prima;
    QTimer m_timer;
    QPointer<frmMsgCom> m_ultimo;
    int m_attese = 0;
};

class RifiutoInGriglia : public FlussoCon<std::tuple<Motore, CasoRifiuto>> {
public:
    using FlussoCore::scadenzeFattura;
    using FlussoCore::speseFattura;

protected:
    const CasoRifiuto &caso() const { return std::get<1>(GetParam()); }

    // The cell editor that has the keyboard, in grid `g` (nullptr when none).
    static QLineEdit *editor(const QTableView &g)
    {
        auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        return e && g.isAncestorOf(e) ? e : nullptr;
    }
    // The clerk's keys, each to the widget that has the keyboard when it is typed (the first one
    // opens the cell's editor).
    static void digitaInCella(const QString &testo)
    {
        for (const QChar c : testo) {
            QWidget *fuoco = QApplication::focusWidget();
            ASSERT_NE(fuoco, nullptr) << "nessun widget ha la tastiera";
            QTest::keyClicks(fuoco, QString(c));
        }
    }
    // Until the events of what the clerk did are served (boxes answered included).
    static void attendiQuiete() { prova::attendi([] { return false; }, 300); }
};

TEST_P(RifiutoInGriglia, IlMessaggioDellaGrigliaUnaVoltaEPoiSiVaAvanti)
{
    const Griglia &g = caso().griglia;
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    mostraFattura(*w, kFattura);
    const QStringList prima = g.righe(*this);
    const int blocchiPrima = blocchi(kFattura);
    premi(*w, g.comando);
    auto *f = qobject_cast<GrigliaDoc *>(w->*(g.finestra));
    ASSERT_NE(f, nullptr) << testi().join(u'|').toStdString();
    ASSERT_TRUE(prova::attendi([&] { return f->isVisible() && f->isActiveWindow(); }, 5000));
    QPointer<GrigliaDoc> finestra(f);
    QTableView &grid = *f->dbgRiga;
    const int col = f->ogComlin()->modello()->colonna(g.campo);
    ASSERT_GE(col, 0) << g.campo.toStdString();

    // The clerk stands on the cell and types what the window refuses.
    if (g.nuovaRiga) {
        prova::premi(f->tolComlin, u"Nuovo"_s);
    } else {
        grid.setCurrentIndex(grid.model()->index(0, col));
        grid.setFocus();
    }
    QCoreApplication::processEvents();
    const QModelIndex cella = grid.currentIndex();
    ASSERT_EQ(cella.column(), col);
    const QString primaCella = cella.data().toString();
    digitaInCella(g.rifiutato);
    ASSERT_NE(editor(grid), nullptr);
    testi();
    if (caso().ricerca) {
        bool aperta = false;
        ZedOvoroDb::primaDiMostrare() = [&aperta](FrmAiuto *a) {
            aperta = true;
            // The clerk's Esc, once the lookup has the keyboard (or after seconds without it).
            auto *attesa = new QTimer(a);
            QObject::connect(attesa, &QTimer::timeout, a, [a, attesa, volte = 0]() mutable {
                if (!haLaTastiera(*a) && ++volte < 500)
                    return;
                attesa->stop();
                QTest::keyClick(a->filtro(), Qt::Key_Escape);
            });
            attesa->start(10);
        };
        QTest::keyClick(editor(grid), Qt::Key_F3);
        ZedOvoroDb::primaDiMostrare() = nullptr;
        ASSERT_TRUE(aperta);
        if (QGuiApplication::platformName() == u"xcb"_s)
            ASSERT_TRUE(prova::attendi([&] { return f->isActiveWindow() && editor(grid); }, 5000)) << tastiera();
        else
            attiva(*f);
        attendiQuiete();
        ASSERT_NE(editor(grid), nullptr);
        EXPECT_EQ(editor(grid)->text(), g.rifiutato);
        EXPECT_TRUE(testi().isEmpty());
    }
    {
        BoxVeri box;
        switch (caso().atto) {
        case Atto::Esc: QTest::keyClick(editor(grid), Qt::Key_Escape); break;
        case Atto::Tab: QTest::keyClick(editor(grid), Qt::Key_Tab); break;
        case Atto::Invio: QTest::keyClick(editor(grid), Qt::Key_Return); break;
        case Atto::ClicAltrove: {
            const QModelIndex altra = grid.model()->index(cella.row(), col == 0 ? 1 : 0);
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.visualRect(altra).center());
            break;
        }
        case Atto::Chiusura: f->close(); break;
        }
        attendiQuiete();
        ASSERT_TRUE(finestra) << "la finestra non c'è più";
        EXPECT_EQ(box.testi, QStringList{g.messaggio});
    }
    EXPECT_TRUE(testi().isEmpty());
    EXPECT_TRUE(f->isVisible());
    // The window manager gives the window back the keyboard the box took; without one, the
    // clerk's click on it does.
    if (QGuiApplication::platformName() == u"xcb"_s)
        EXPECT_TRUE(prova::attendi([&] { return f->isActiveWindow(); }, 5000)) << tastiera();
    else
        attiva(*f);
    EXPECT_EQ(grid.currentIndex(), cella);
    if (caso().atto == Atto::Esc) {
        // The edit undone: the cell as it was.
        EXPECT_EQ(editor(grid), nullptr);
        EXPECT_EQ(cella.data().toString(), primaCella);
        grid.setFocus();
        digitaInCella(g.giusto);
    } else {
        // The cell again in edit, with what was typed.
        QLineEdit *e = editor(grid);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text(), g.rifiutato);
        e->selectAll();
        QTest::keyClicks(e, g.giusto);
    }
    ASSERT_NE(editor(grid), nullptr);
    QTest::keyClick(editor(grid), Qt::Key_Return);
    attendiQuiete();

    // The window closes on the code put right, with its row written.
    f->close();
    EXPECT_TRUE(prova::attendi([&] { return !finestra || !finestra->isVisible(); }, 5000)) << testi().join(u'|').toStdString();
    comandoFinito(*w);
    // An expense that moved the invoice's total leads to its due dates: the clerk closes them.
    if (frmFattScadenze *s = finestraScadenze(*w)) {
        s->close();
        comandoFinito(*w);
    }
    testi();
    const QStringList dopo = g.righe(*this);
    EXPECT_EQ(dopo.size(), prima.size() + (g.nuovaRiga ? 1 : 0)) << dopo.join(u' ').toStdString();
    EXPECT_EQ(blocchi(kFattura), blocchiPrima);
}

// ---- the level matrix: its own grid engine, the same cell editors ----

class RifiutoInMatrice : public FlussoCon<std::tuple<Motore, Atto>> {
protected:
    Atto atto() const { return std::get<1>(GetParam()); }
};

TEST_P(RifiutoInMatrice, UnaQuantitaNonValidaRestaSegnataEPoiSiVaAvanti)
{
    frmFattTest *w = avviaProgramma(u"Fatture dirette e riepilogative"_s);
    ASSERT_NE(w, nullptr);
    const int numero = prossimoNumero();
    frmFattDett *d = nuovaConDettaglio(*w, u"15-01-0007"_s);
    ASSERT_NE(d, nullptr);
    premi(*d, u"Nuovo"_s);
    azioniFinite(*d);
    scrivi(*d, 20, u"POL-LAV"_s);
    esci(*d, 20);
    prova::premi(d->tolLinPag, u"LivelliCrea"_s);
    QPointer<FinestraBase> f;
    ASSERT_TRUE(prova::attendi([&] {
        f = d->mFrmLivelli ? d->mFrmLivelli->finestra() : nullptr;
        return f && f->isVisible() && f->isActiveWindow();
    }, 5000));
    auto &m = dynamic_cast<Documenti::frmGestLivelli &>(*f);
    m.ogGriglia->ImpCellaCorrente(1, 1, true);
    QCoreApplication::processEvents();
    QTest::keyClicks(QApplication::focusWidget(), u"x"_s);
    auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr);
    testi();
    {
        BoxVeri box;
        switch (atto()) {
        case Atto::Esc: QTest::keyClick(e, Qt::Key_Escape); break;
        case Atto::Tab: QTest::keyClick(e, Qt::Key_Tab); break;
        case Atto::Invio: QTest::keyClick(e, Qt::Key_Return); break;
        case Atto::ClicAltrove: {
            QTableView &g = *m.griglia;
            const QModelIndex altra = g.model()->index(0, g.model()->columnCount() > 1 ? 1 : 0);
            QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier, g.visualRect(altra).center());
            break;
        }
        case Atto::Chiusura: m.close(); break;
        }
        prova::attendi([] { return false; }, 300);
        ASSERT_TRUE(f) << "la finestra non c'è più";
        // A quantity that is no number is marked, not told; a matrix without quantities is not
        // left.
        EXPECT_EQ(box.testi, atto() == Atto::Chiusura
                                 ? QStringList{u"Nessun livello con quantità diversa da 0: impossibile uscire"_s}
                                 : QStringList{});
    }
    EXPECT_TRUE(testi().isEmpty());
    EXPECT_TRUE(f->isVisible());
    const CellaLivello &cella = m.ogGriglia->sorgente()->cella(1, 1);
    // The close counts the cell just typed as left, as Tab, Enter and a click do.
    const bool lasciata = atto() != Atto::Esc;
    EXPECT_EQ(cella.qta, lasciata ? u"x"_s : QString());
    EXPECT_EQ(cella.qtaNonValida, lasciata);

    // The clerk puts the quantity right and leaves with F10: the line takes it.
    if (QGuiApplication::platformName() == u"xcb"_s)
        EXPECT_TRUE(prova::attendi([&] { return f->isActiveWindow(); }, 5000)) << tastiera();
    else
        attiva(*f);
    m.ogGriglia->ImpCellaCorrente(1, 1, true);
    QCoreApplication::processEvents();
    QTest::keyClicks(QApplication::focusWidget(), u"1"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    EXPECT_TRUE(prova::attendi([&] { return !f || !f->isVisible(); }, 5000)) << testi().join(u'|').toStdString();
    azioniFinite(*d);
    EXPECT_TRUE(testi().isEmpty());
    premi(*d, u"Chiudi"_s);
    comandoFinito(*w);
    EXPECT_TRUE(testi().isEmpty());
    const QStringList righe = righeFattura(numero);
    ASSERT_EQ(righe.size(), 1);
    EXPECT_TRUE(righe[0].startsWith(u"A|POL-LAV|1.00|"_s)) << righe[0].toStdString();
}

// ---- keys typed ahead of the box ----

class TastiInAnticipo : public RifiutoInGriglia {};

// The clerk types a refused code, Tab, two letters and Enter all at once, as fast typing does: the
// box comes up among them. The keys after Tab are not lost: Enter answers the box ("&Ok"), and the
// cell is in edit again with what was typed. Only on X11, where the keys come from the X server.
TEST_P(TastiInAnticipo, LInvioBattutoPrimaDelBoxLoChiude)
{
    if (QGuiApplication::platformName() != u"xcb"_s)
        GTEST_SKIP() << "i tasti vengono dal server X";
    SALTA_SENZA_GESTORE();
    const Griglia &g = caso().griglia;
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    mostraFattura(*w, kFattura);
    premi(*w, g.comando);
    auto *f = qobject_cast<GrigliaDoc *>(w->*(g.finestra));
    ASSERT_NE(f, nullptr) << testi().join(u'|').toStdString();
    ASSERT_TRUE(prova::attendi([&] { return f->isVisible() && f->isActiveWindow() && serverx::tastieraIn(*f); }, 5000));
    QTableView &grid = *f->dbgRiga;
    prova::premi(f->tolComlin, u"Nuovo"_s);
    QCoreApplication::processEvents();
    ASSERT_EQ(grid.currentIndex().column(), f->ogComlin()->modello()->colonna(g.campo));

    // The box shown for real, not answered by the test; one left up for long is closed, as a
    // failure.
    const Messaggi::Risponditore prima = Messaggi::impostaRisponditore({});
    Messaggi::azzeraMostrati();
    bool rimasto = false;
    QTimer guarda;
    guarda.setSingleShot(true);
    QObject::connect(&guarda, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<frmMsgCom *>(QApplication::activeModalWidget())) {
            rimasto = true;
            box->ComEsegui.at(0)->click();
        }
    });
    guarda.start(400);
    serverx::digita(g.rifiutato + u"\tTR\r"_s);
    prova::attendi([&] { return !Messaggi::mostrati().isEmpty(); }, 3000);
    attendiQuiete();
    guarda.stop();
    Messaggi::impostaRisponditore(prima);
    EXPECT_FALSE(rimasto) << "il box è rimasto aperto";
    ASSERT_EQ(Messaggi::mostrati().size(), 1);
    EXPECT_EQ(Messaggi::mostrati().first().testo, g.messaggio);
    EXPECT_EQ(Messaggi::mostrati().first().risposta, 1);
    EXPECT_TRUE(f->isVisible());
    QLineEdit *e = editor(grid);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text(), g.rifiutato);
    QTest::keyClick(e, Qt::Key_Escape);
    testi();
}

const auto kAtti = ::testing::ValuesIn(kTuttiGliAtti);
std::string nomeMatrice(const ::testing::TestParamInfo<std::tuple<Motore, Atto>> &info)
{
    return std::string(nomeDelCaso(std::get<0>(info.param))) + "_" + nomeAtto(std::get<1>(info.param));
}
INSTANTIATE_TEST_SUITE_P(Griglie, RifiutoInMatrice, ::testing::Combine(::testing::Values(Motore::SQLite), kAtti),
                         nomeMatrice);
INSTANTIATE_TEST_SUITE_P(X11, RifiutoInMatrice, ::testing::Combine(::testing::Values(Motore::SQLite), kAtti),
                         nomeMatrice);

std::vector<CasoRifiuto> casi()
{
    const Griglia griglie[] = {
        {"Spese", u"Spese"_s, &frmFattTest::ofrmSpeseDoc, true, u"Spesa"_s, u"9"_s, u"Codice Spesa non valido"_s,
         u"TR"_s, [](RifiutoInGriglia &t) { return t.speseFattura(kFattura); }},
        {"Scadenze", u"Scadenziario"_s, &frmFattTest::ofrmScadenze, false, u"TipoScad"_s, u"ZZ"_s,
         u"Codice Tipo Pagamento non valido"_s, u"RD"_s,
         [](RifiutoInGriglia &t) { return t.scadenzeFattura(kFattura); }},
    };
    std::vector<CasoRifiuto> c;
    for (const Griglia &g : griglie)
        for (bool ricerca : {false, true})
            for (Atto a : kTuttiGliAtti)
                c.push_back({g, a, ricerca});
    return c;
}

// On SQLite only: the path does not depend on the engine.
INSTANTIATE_TEST_SUITE_P(Griglie, RifiutoInGriglia,
                         ::testing::Combine(::testing::Values(Motore::SQLite), ::testing::ValuesIn(casi())),
                         prova::nomeMotoreCaso);
INSTANTIATE_TEST_SUITE_P(X11, RifiutoInGriglia,
                         ::testing::Combine(::testing::Values(Motore::SQLite), ::testing::ValuesIn(casi())),
                         prova::nomeMotoreCaso);
// The expenses' code left with Tab only: the path is the message box's, whatever grid refused.
INSTANTIATE_TEST_SUITE_P(X11, TastiInAnticipo,
                         ::testing::Combine(::testing::Values(Motore::SQLite), ::testing::Values(casi().at(1))),
                         prova::nomeMotoreCaso);

}  // namespace
}  // namespace griglierifiutotest
}  // namespace provaflussi
