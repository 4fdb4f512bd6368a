// Where the list-print dialog opens on a desktop: on Qt's X11 platform, under the window manager
// conXvfb.sh starts, the frame the window manager gives the dialog read from the X server. The
// first opening in a program sits where every later one does, below its list's toolbar: the
// dialog's own frame is not known before its first showing, and the offscreen platform of the
// other tests draws no frame at all.
#include "ProvaFlussi.h"
#include "ServerX.h"

#include "header/FattTestLis.h"
#include "print/ComlinStampa.h"
#include "suite/ui/Barra.h"
#include "suite/ui/FinestreStampa.h"
#include "support/Attesa.h"
#include "support/Tastiera.h"

#include <QTest>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>
#include <ostream>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace posizionestampatest {
namespace {

// A list of the header whose "Stampa" opens the dialog.
struct CasoLista {
    const char *nome;
    bool scadenze;  // the invoice's due dates ("Scadenziario"), else the invoice list ("Lista")
};

void PrintTo(const CasoLista &c, std::ostream *os) { *os << c.nome; }

const CasoLista CasiLista[] = {
    {"ListaFatture", false},
    {"Scadenziario", true},
};

// The place of window `id`'s inner corner on the screen, as the X server has it.
std::optional<QPoint> angolo(xcb_window_t id)
{
    xcb_connection_t *c = serverx::connessione();
    if (!c)
        return std::nullopt;
    const xcb_window_t radice = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_translate_coordinates_reply_t *r =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, radice, 0, 0), nullptr);
    if (!r)
        return std::nullopt;
    const QPoint p(r->dst_x, r->dst_y);
    free(r);
    return p;
}

// The frame the window manager gives the top-level window of `w` once it shows it: its place on
// the screen widened by the window manager's _NET_FRAME_EXTENTS (left, right, top, bottom).
std::optional<QRect> cornice(const QWidget &w)
{
    xcb_connection_t *c = serverx::connessione();
    const auto id = static_cast<xcb_window_t>(w.window()->winId());
    xcb_get_window_attributes_reply_t *a =
        c ? xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr) : nullptr;
    const bool vista = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    free(a);
    const std::vector<quint32> bordi = serverx::proprieta(id, "_NET_FRAME_EXTENTS");
    xcb_get_geometry_reply_t *g = vista ? xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr) : nullptr;
    const std::optional<QPoint> p = angolo(id);
    std::optional<QRect> r;
    if (g && p && bordi.size() == 4) {
        const int sx = static_cast<int>(bordi[0]), dx = static_cast<int>(bordi[1]), su = static_cast<int>(bordi[2]),
                  giu = static_cast<int>(bordi[3]);
        r = QRect(p->x() - sx, p->y() - su, g->width + sx + dx, g->height + su + giu);
    }
    free(g);
    return r;
}

// The frame once the window manager has placed the window: the same at two readings 200 ms apart.
std::optional<QRect> corniceFerma(const QWidget &w)
{
    std::optional<QRect> prima, ora;
    prova::attendi([&] {
        prima = ora;
        ora = cornice(w);
        return ora && prima == ora;
    }, 5000);
    return prima == ora ? ora : std::nullopt;
}

std::string testo(const QRect &r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

class DialogoDiStampa : public FlussoCon<std::tuple<Motore, CasoLista>> {
protected:
    const CasoLista &caso() const { return std::get<1>(GetParam()); }
};

TEST_P(DialogoDiStampa, SiApreDallaPrimaVoltaSottoLaBarraDellaListaDoveSiRiapre)
{
    SALTA_SENZA_GESTORE();
    // The program makes its dialog at its first "Stampa": as in a program just started, there is
    // none yet (the tests run one program after another in one process).
    delete dynamic_cast<FrmComlinStampa *>(FinestreStampa::finestre().dialogo);
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    mostraFattura(*w, 4);
    QWidget *lista = nullptr;
    Barra *barra = nullptr;
    if (caso().scadenze) {
        premi(*w, u"Scadenziario"_s);
        frmFattScadenze *s = finestraScadenze(*w);
        ASSERT_NE(s, nullptr) << testi().join(u'|').toStdString();
        lista = s;
        barra = s->tolComlin;
    } else {
        prova::premi(w->tolComPag, u"Lista"_s);
        frmFattTestLis *l = w->ofrmFattTestLis;
        ASSERT_NE(l, nullptr);
        prova::premi(l->tolComlin, u"Ricerca"_s);
        lista = l;
        barra = l->tolComlin;
    }
    ASSERT_TRUE(corniceFerma(*lista)) << "la lista non si vede";
    std::vector<QRect> posti;
    for (int volta = 1; volta <= 3; ++volta) {
        prova::premi(barra, u"Stampa"_s);
        auto *dialogo = dynamic_cast<FrmComlinStampa *>(FinestreStampa::finestre().dialogo);
        ASSERT_TRUE(dialogo && dialogo->isVisible()) << volta;
        const std::optional<QRect> d = corniceFerma(*dialogo);
        ASSERT_TRUE(d) << volta << ": il gestore delle finestre non mostra il dialogo";
        const std::optional<QPoint> l = angolo(static_cast<xcb_window_t>(lista->winId()));
        ASSERT_TRUE(l);
        const QRect comandi(*l + barra->mapTo(lista, QPoint(0, 0)), barra->size());
        EXPECT_FALSE(d->intersects(comandi)) << volta << ": dialogo " << testo(*d) << ", barra " << testo(comandi);
        posti.push_back(*d);
        QTest::mouseClick(dialogo->CmdEsci, Qt::LeftButton);
        ASSERT_TRUE(prova::attendi([&] { return !cornice(*dialogo); }, 5000)) << volta;
    }
    EXPECT_EQ(testo(posti[0]), testo(posti[2]));
    EXPECT_EQ(testo(posti[1]), testo(posti[2]));
}

// On SQLite only: where a window opens does not depend on the engine.
INSTANTIATE_TEST_SUITE_P(X11, DialogoDiStampa,
                         ::testing::Combine(::testing::Values(Motore::SQLite), ::testing::ValuesIn(CasiLista)),
                         prova::nomeMotoreCaso);

}  // namespace
}  // namespace posizionestampatest
}  // namespace provaflussi
