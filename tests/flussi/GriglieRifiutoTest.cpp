// A cell the window's check refuses, in the program's grids, with the real message box on screen
// (not the scripted answerer: the box's own event loop is part of the path) answered by the
// clerk's key. Whatever key or act follows the typing (Esc, Tab, Enter, a click on another cell,
// the window's close), the clerk reads the grid's own message once, and the window goes on: the
// cell again in edit with what was typed (Esc: the edit undone), the code put right, the window
// closed, the invoice stored with it and nothing held. Run on the offscreen platform and, as
// X11/…, under the window manager (support/conXvfb.sh), where the box takes the keyboard as a
// desktop gives it.
#include "ProvaFlussi.h"

#include "documents/GrigliaDoc.h"
#include "suite/ui/ModelloRighe.h"
#include "shell/MsgCom.h"
#include "support/Attesa.h"
#include "support/NomiCasi.h"
#include "support/Tastiera.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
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

struct CasoRifiuto {
    Griglia griglia;
    Atto atto;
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
    return QString::fromUtf8(c.griglia.nome) + u'_' + QString::fromStdString(nomeAtto(c.atto));
}
void PrintTo(const CasoRifiuto &c, std::ostream *os) { *os << nomeDelCaso(c).toStdString(); }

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
            // after the box shows); a box kept waiting too long is answered all the same.
            if (!box->isActiveWindow() && ++m_attese < 50)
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
        EXPECT_TRUE(prova::attendi([&] { return f->isActiveWindow(); }, 5000));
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
    testi();
    const QStringList dopo = g.righe(*this);
    EXPECT_EQ(dopo.size(), prima.size() + (g.nuovaRiga ? 1 : 0)) << dopo.join(u' ').toStdString();
    EXPECT_EQ(blocchi(kFattura), blocchiPrima);
}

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
        for (Atto a : {Atto::Esc, Atto::Tab, Atto::Invio, Atto::ClicAltrove, Atto::Chiusura})
            c.push_back({g, a});
    return c;
}

// On SQLite only: the path does not depend on the engine.
INSTANTIATE_TEST_SUITE_P(Griglie, RifiutoInGriglia,
                         ::testing::Combine(::testing::Values(Motore::SQLite), ::testing::ValuesIn(casi())),
                         prova::nomeMotoreCaso);
INSTANTIATE_TEST_SUITE_P(X11, RifiutoInGriglia,
                         ::testing::Combine(::testing::Values(Motore::SQLite), ::testing::ValuesIn(casi())),
                         prova::nomeMotoreCaso);

}  // namespace
}  // namespace griglierifiutotest
}  // namespace provaflussi
