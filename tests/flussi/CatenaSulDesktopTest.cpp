// An invoice's windows as a desktop with a window manager keeps them, on Qt's X11 platform under
// the X server and window manager of the test's own (ctest runs these tests through
// support/conXvfb.sh), driven through the X server as the clerk's mouse and keyboard drive them:
// - the clerk's click on a greyed owner (a window another one keeps greyed) leaves the keyboard in
//   the topmost window of its chain, where the keys typed next land;
// - a chain the window manager minimised (all of it, whichever window's minimise the clerk
//   pressed) comes back whole when the menu activates the program again, the keyboard in the
//   topmost window.
// - the clerk's click on a greyed owner changes nothing in the window above but where the keyboard
//   goes: the cell or box being typed in keeps what was typed, no check runs on it, and the keys
//   typed next go on from there;
// - the header's list, open beside the header, is never where a click on the greyed header sends
//   the keyboard: the window the header is greyed by is.
// What counts is what the X server holds (the input focus, the windows' WM_STATE and
// _NET_WM_STATE, their mapping), not what Qt was told. Where no window manager runs, the tests
// skip, saying why.
#include "ProvaFlussi.h"
#include "ServerX.h"

#include "documents/FattMatr.h"
#include "documents/FrmCompetenza.h"
#include "documents/SpeseDoc.h"
#include "support/Attesa.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace catenasuldesktoptest {
namespace {

// An invoice's windows open one over the other, as the clerk left them: the header first, the
// topmost (the one the clerk works in) last; and the box of the topmost the clerk is in.
struct Catena {
    std::vector<QPointer<QWidget>> finestre;
    QPointer<QLineEdit> box;
};

class CatenaSulDesktop;

struct CasoCatena {
    const char *nome;
    // Starts the program and opens the chain as the clerk does.
    std::function<Catena(CatenaSulDesktop &)> apri;
    int cliccata;      // the greyed window the clerk clicks: its place in the chain
    QString scritto;   // what the clerk types then
    int ridotta;       // the window whose minimise the clerk presses: its place in the chain
    QString prima = {};  // what the clerk has typed in the box before the click
};

void PrintTo(const CasoCatena &c, std::ostream *os) { *os << c.nome; }

// Counts the activations of a window.
struct Attivazioni : QObject {
    explicit Attivazioni(QWidget &w) { w.installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        quante += e->type() == QEvent::WindowActivate;
        return false;
    }
    int quante = 0;
};

std::string titolo(const QWidget *w) { return w ? w->window()->windowTitle().toStdString() : "nessuna finestra"; }

class CatenaSulDesktop : public FlussoCon<std::tuple<Motore, CasoCatena>> {
public:
    // A new invoice's detail on a new line of VIT-M6-30, the clerk in its Quantità.
    Catena dettaglio()
    {
        frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
        frmFattDett *d = w ? nuovaConDettaglio(*w, u"15-01-0008"_s) : nullptr;
        if (!d)
            return {};
        premi(*d, u"Nuovo"_s);
        azioniFinite(*d);
        scrivi(*d, 20, u"VIT-M6-30"_s);
        esci(*d, 20);
        return {{w, d}, entra(*d, d->txt(30))};
    }
    // The stored invoice 4's detail and, over it, its first line's accrual dates counted by days,
    // the clerk in the first date.
    Catena competenza()
    {
        frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
        if (!w)
            return {};
        mostraFattura(*w, 4);
        premi(*w, u"Dettaglio"_s);
        frmFattDett *d = FlussoCore::dettaglio(*w);
        if (!d)
            return {};
        QTest::mouseClick(d->com.at(117), Qt::LeftButton);
        auto *c = d->mFrmCompetenza ? dynamic_cast<Documenti::FrmCompetenza *>(d->mFrmCompetenza->finestra()) : nullptr;
        if (!c || !prova::attendi([&] { return c->isVisible(); }, 5000))
            return {};
        QTest::mouseClick(c->Opt[1], Qt::LeftButton);
        return {{w, d, c}, entra(*c, c->txt(10))};
    }

    // Invoice 4 with the header's list open beside it (the header clicked again after it) and its
    // detail, the clerk in the first line's Quantità.
    Catena listaEDettaglio()
    {
        frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
        if (!w)
            return {};
        mostraFattura(*w, 4);
        frmFattTestLis *l = listaCercata(*w);
        if (!l)
            return {};
        // The clerk's click on the header, beside the list, then "Dettaglio".
        Attivazioni attivazioni(*w);
        serverx::clic(serverx::scoperto(*w));
        if (!prova::attendi([&] { return attivazioni.quante > 0 && w->isActiveWindow(); }, 5000)) {
            ADD_FAILURE() << "il clic sulla testata non è arrivato";
            return {};
        }
        premi(*w, u"Dettaglio"_s);
        frmFattDett *d = FlussoCore::dettaglio(*w);
        if (!d)
            return {};
        return {{w, d}, entra(*d, d->txt(30))};
    }
    // Invoice 8's expenses, a new row, the clerk in its code's cell with nothing typed yet.
    Catena spesa()
    {
        frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
        if (!w)
            return {};
        mostraFattura(*w, 8);
        premi(*w, u"Spese"_s);
        auto *s = qobject_cast<frmSpeseDoc *>(w->ofrmSpeseDoc);
        if (!s || !s->isVisible())
            return {};
        attiva(*s);
        prova::premi(s->tolComlin, u"Nuovo"_s);
        return {{w, s}, cellaAperta(*s, *s->dbgRiga, s->colonna(u"Spesa"_s))};
    }
    // A new invoice's detail with a line of TRA-18V and, over it, the line's serials: a new row,
    // the clerk in its serial's cell with nothing typed yet.
    Catena matricola()
    {
        frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
        frmFattDett *d = w ? nuovaConDettaglio(*w, u"15-01-0008"_s) : nullptr;
        if (!d)
            return {};
        rigaArticolo(*d, u"TRA-18V"_s, u"2"_s);
        vaiARiga(*d, u"TRA-18V"_s);
        prova::premi(d->tolLinPag, u"MatrGest"_s);
        auto *f = d->mFrmMatricole ? dynamic_cast<frmFattMatr *>(d->mFrmMatricole->finestra()) : nullptr;
        if (!f || !prova::attendi([&] { return f->isVisible(); }, 5000))
            return {};
        attiva(*f);
        prova::premi(f->tolComlin, u"Nuovo"_s);
        return {{w, d, f}, cellaAperta(*f, *f->dbgRiga, f->colonna(u"Matricola"_s))};
    }

protected:
    const CasoCatena &caso() const { return std::get<1>(GetParam()); }

    // The cell of column `colonna` of `griglia`'s current row opened for typing, empty.
    static QLineEdit *cellaAperta(GrigliaDoc &g, QTableView &griglia, int colonna)
    {
        griglia.setFocus(Qt::MouseFocusReason);
        const QModelIndex i = griglia.model()->index(std::max(0, griglia.currentIndex().row()), colonna);
        griglia.setCurrentIndex(i);
        griglia.edit(i);
        auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (!e || e->window() != &g)
            return nullptr;
        e->clear();
        return e;
    }

    // The clerk in `box` of `w`, its text selected: the keys typed replace it.
    static QLineEdit *entra(QWidget &w, QLineEdit *box)
    {
        attiva(w);
        box->setFocus(Qt::MouseFocusReason);
        box->selectAll();
        return box;
    }
};

TEST_P(CatenaSulDesktop, IlClicSullaFinestraGrigiaLasciaLaTastieraInQuellaInCima)
{
    SALTA_SENZA_GESTORE();
    const Catena c = caso().apri(*this);
    ASSERT_GE(c.finestre.size(), 2u) << testi().join(u'|').toStdString();
    for (const QPointer<QWidget> &f : c.finestre)
        ASSERT_TRUE(f && f->isVisible()) << testi().join(u'|').toStdString();
    QWidget &cima = *c.finestre.back();
    QWidget &grigia = *c.finestre.at(static_cast<size_t>(caso().cliccata));
    ASSERT_FALSE(grigia.isEnabled()) << titolo(&grigia);
    ASSERT_TRUE(prova::attendi([&] { return serverx::tastieraIn(cima); }, 5000)) << titolo(&cima);

    // The click reaches the greyed window (the windows above moved aside where they cover it all),
    // and the window manager activates it: the clerk types once that has happened.
    Attivazioni attivazioni(grigia);
    serverx::clic(serverx::scoperto(grigia));
    ASSERT_TRUE(prova::attendi([&] { return attivazioni.quante > 0; }, 5000)) << "il clic non è arrivato";
    // The keyboard stays in (or comes back to) the topmost window; the keys typed land there.
    EXPECT_TRUE(prova::attendi([&] { return serverx::tastieraIn(cima); }, 3000))
        << "la tastiera è in " << serverx::fuoco() << ", non in \"" << titolo(&cima) << '"';
    serverx::digita(caso().scritto);
    EXPECT_TRUE(prova::attendi([&] { return c.box && c.box->text() == caso().scritto; }, 3000))
        << '"' << (c.box ? c.box->text().toStdString() : std::string()) << "\" in \"" << titolo(&cima)
        << "\" dopo il clic su \"" << titolo(&grigia) << '"';
}

// The clerk halfway through a cell or a box of the topmost window.
class ScritturaSulDesktop : public CatenaSulDesktop {};

TEST_P(ScritturaSulDesktop, IlClicSullaFinestraGrigiaLasciaComEraQuelloCheSiStaScrivendo)
{
    SALTA_SENZA_GESTORE();
    const Catena c = caso().apri(*this);
    ASSERT_GE(c.finestre.size(), 2u) << testi().join(u'|').toStdString();
    ASSERT_TRUE(c.box);
    QWidget &cima = *c.finestre.back();
    QWidget &grigia = *c.finestre.at(static_cast<size_t>(caso().cliccata));
    ASSERT_FALSE(grigia.isEnabled()) << titolo(&grigia);
    ASSERT_TRUE(prova::attendi([&] { return serverx::tastieraIn(cima); }, 5000)) << titolo(&cima);
    serverx::digita(caso().prima);
    ASSERT_TRUE(prova::attendi([&] { return c.box && c.box->text() == caso().prima; }, 3000));
    EXPECT_EQ(testi(), QStringList());

    Attivazioni attivazioni(grigia);
    serverx::clic(serverx::scoperto(grigia));
    ASSERT_TRUE(prova::attendi([&] { return attivazioni.quante > 0; }, 5000)) << "il clic non è arrivato";
    ASSERT_TRUE(prova::attendi([&] { return serverx::tastieraIn(cima); }, 3000))
        << "la tastiera è in " << serverx::fuoco() << ", non in \"" << titolo(&cima) << '"';
    // Nothing was checked, nothing was committed: the same box, as it was, takes the next keys.
    EXPECT_EQ(testi(), QStringList());
    ASSERT_TRUE(c.box) << "la cella è stata chiusa";
    EXPECT_EQ(c.box->text(), caso().prima);
    serverx::digita(caso().scritto);
    EXPECT_TRUE(prova::attendi([&] { return c.box && c.box->text() == caso().prima + caso().scritto; }, 3000))
        << '"' << (c.box ? c.box->text().toStdString() : std::string("cella chiusa")) << "\" in \"" << titolo(&cima)
        << "\" dopo il clic su \"" << titolo(&grigia) << '"';
    EXPECT_EQ(QApplication::focusWidget(), c.box.data());
    EXPECT_EQ(testi(), QStringList());
}

// The chains whose minimise the menu could not undo: the window manager minimises them whole.
class CatenaRidotta : public CatenaSulDesktop {};

TEST_P(CatenaRidotta, LaCatenaRidottaTornaTuttaQuandoIlMenuAttivaIlProgramma)
{
    SALTA_SENZA_GESTORE();
    const Catena c = caso().apri(*this);
    ASSERT_GE(c.finestre.size(), 2u) << testi().join(u'|').toStdString();
    const auto tutte = [&c](const std::function<bool(const QWidget &)> &condizione) {
        return std::all_of(c.finestre.begin(), c.finestre.end(),
                           [&](const QPointer<QWidget> &f) { return f && condizione(*f); });
    };
    QWidget &cima = *c.finestre.back();
    ASSERT_TRUE(prova::attendi([&] { return tutte(serverx::aVista) && serverx::tastieraIn(cima); }, 5000));

    // The window manager minimises the owner with its windows, whichever the clerk minimised.
    serverx::riduci(*c.finestre.at(static_cast<size_t>(caso().ridotta)));
    ASSERT_TRUE(prova::attendi([&] { return tutte([](const QWidget &f) { return serverx::statoWm(f) == 3; }); }, 5000));

    // The clerk chooses the program's entry in the menu again.
    EXPECT_EQ(menu->comando(u"attiva"_s, QVariant(), u"FatAcc"_s), QVariant(QString()));
    prova::attendi([&] { return tutte(serverx::aVista) && serverx::tastieraIn(cima); }, 5000);
    for (const QPointer<QWidget> &f : c.finestre)
        EXPECT_TRUE(serverx::aVista(*f)) << '"' << titolo(f) << "\" non è tornata: WM_STATE "
                                         << serverx::statoWm(*f);
    EXPECT_TRUE(serverx::tastieraIn(cima)) << "la tastiera è in " << serverx::fuoco() << ", non in \"" << titolo(&cima)
                                           << '"';
    // The keys typed land in the topmost window.
    serverx::digita(caso().scritto);
    EXPECT_TRUE(prova::attendi([&] { return c.box && c.box->text() == caso().scritto; }, 3000))
        << '"' << (c.box ? c.box->text().toStdString() : std::string()) << "\" in \"" << titolo(&cima) << '"';
}

const CasoCatena kDettaglio{"TestataSottoIlDettaglio", [](CatenaSulDesktop &t) { return t.dettaglio(); }, 0, u"9"_s, 1};
const CasoCatena kCompetenza{"DettaglioSottoLeDateDiCompetenza", [](CatenaSulDesktop &t) { return t.competenza(); }, 1,
                             u"01/01/2025"_s, 2};
// The header's list beside it: the click on the greyed header goes on to the detail, not to it.
const CasoCatena kLista{"TestataConLaListaSottoIlDettaglio", [](CatenaSulDesktop &t) { return t.listaEDettaglio(); }, 0,
                        u"9"_s, 1};
// Half a code, half a serial, half a quantity typed when the clerk clicks.
const CasoCatena kSpesa{"CodiceSpesaSottoLaTestata", [](CatenaSulDesktop &t) { return t.spesa(); }, 0, u"R"_s, 0,
                        u"T"_s};
const CasoCatena kMatricola{"MatricolaSopraIlDettaglio", [](CatenaSulDesktop &t) { return t.matricola(); }, 1, u"3"_s, 0,
                            u"TR18V-0000"_s};
const CasoCatena kQuantita{"QuantitaNelDettaglio", [](CatenaSulDesktop &t) { return t.dettaglio(); }, 0, u"5"_s, 0,
                           u"2"_s};
// The clerk minimises the header itself.
const CasoCatena kTestataRidotta{"TestataRidottaSottoIlDettaglio", [](CatenaSulDesktop &t) { return t.dettaglio(); },
                                 0, u"9"_s, 0};

// On SQLite only: what the window manager does does not depend on the engine.
INSTANTIATE_TEST_SUITE_P(X11, CatenaSulDesktop,
                         ::testing::Combine(::testing::Values(Motore::SQLite), ::testing::Values(kDettaglio, kCompetenza, kLista)),
                         prova::nomeMotoreCaso);
INSTANTIATE_TEST_SUITE_P(X11, ScritturaSulDesktop,
                         ::testing::Combine(::testing::Values(Motore::SQLite),
                                            ::testing::Values(kSpesa, kMatricola, kQuantita)),
                         prova::nomeMotoreCaso);
INSTANTIATE_TEST_SUITE_P(X11, CatenaRidotta,
                         ::testing::Combine(::testing::Values(Motore::SQLite),
                                            ::testing::Values(kDettaglio, kCompetenza, kTestataRidotta)),
                         prova::nomeMotoreCaso);

}  // namespace
}  // namespace catenasuldesktoptest
}  // namespace provaflussi
