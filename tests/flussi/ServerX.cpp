#include "ServerX.h"

#include "support/Attesa.h"

#include <QApplication>
#include <QWidget>
#include <xcb/xtest.h>

#include <algorithm>
#include <utility>

#include <cstdlib>
#include <cstring>


namespace serverx {

xcb_connection_t *connessione()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atomo(const char *nome)
{
    xcb_connection_t *c = connessione();
    if (!c)
        return XCB_ATOM_NONE;
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(nome)), nome), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(r);
    return a;
}

std::vector<quint32> proprieta(xcb_window_t id, const char *nome)
{
    xcb_connection_t *c = connessione();
    const xcb_atom_t a = atomo(nome);
    if (!c || a == XCB_ATOM_NONE || id == XCB_WINDOW_NONE)
        return {};
    xcb_get_property_reply_t *r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, a, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
    std::vector<quint32> valori;
    if (r && r->format == 32) {
        const auto *v = static_cast<const quint32 *>(xcb_get_property_value(r));
        valori.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    free(r);
    return valori;
}

std::vector<quint32> proprieta(const QWidget &w, const char *nome)
{
    return proprieta(static_cast<xcb_window_t>(w.window()->winId()), nome);
}

std::string senzaGestore(int ms)
{
    xcb_connection_t *c = connessione();
    if (!c)
        return "nessun server X avviato (Xvfb manca o non è partito): la piattaforma è " +
               QGuiApplication::platformName().toStdString() + ", e il gestore delle finestre vive sul server X";
    const xcb_window_t radice = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The window manager names on the root a window of its own that names itself: a name left on
    // the root by a window manager that has gone names a window that is no more.
    const auto gestisce = [radice] {
        const std::vector<quint32> w = proprieta(radice, "_NET_SUPPORTING_WM_CHECK");
        return w.size() == 1 && proprieta(w[0], "_NET_SUPPORTING_WM_CHECK") == w;
    };
    if (prova::attendi(gestisce, ms))
        return {};
    return "nessun gestore delle finestre sul server X (openbox non è installato o non è partito): "
           "lo schermo non ha _NET_SUPPORTING_WM_CHECK";
}

// ---- the clerk's mouse and keyboard ----

namespace {

xcb_window_t radice()
{
    xcb_connection_t *c = connessione();
    return c ? xcb_setup_roots_iterator(xcb_get_setup(c)).data->root : xcb_window_t{XCB_WINDOW_NONE};
}

// `w`'s window on the screen, as the X server places it (its inside, without the frame).
QRect sulloSchermo(const QWidget &w)
{
    xcb_connection_t *c = connessione();
    const auto id = static_cast<xcb_window_t>(w.window()->winId());
    xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    xcb_translate_coordinates_reply_t *t =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, radice(), 0, 0), nullptr);
    QRect r;
    if (g && t)
        r = QRect(t->dst_x, t->dst_y, g->width, g->height);
    free(g);
    free(t);
    return r;
}

// The key that types `simbolo` (a keysym) and whether it needs Shift; keycode 0 when none does.
std::pair<xcb_keycode_t, bool> tasto(xcb_keysym_t simbolo)
{
    xcb_connection_t *c = connessione();
    const xcb_setup_t *s = xcb_get_setup(c);
    const int quanti = s->max_keycode - s->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *m = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, s->min_keycode, static_cast<uint8_t>(quanti)), nullptr);
    std::pair<xcb_keycode_t, bool> trovato{0, false};
    if (m) {
        const xcb_keysym_t *simboli = xcb_get_keyboard_mapping_keysyms(m);
        const int perTasto = m->keysyms_per_keycode;
        for (int k = 0; k < quanti && !trovato.first; ++k)
            for (int livello = 0; livello < std::min(perTasto, 2); ++livello)
                if (simboli[k * perTasto + livello] == simbolo) {
                    trovato = {static_cast<xcb_keycode_t>(s->min_keycode + k), livello == 1};
                    break;
                }
    }
    free(m);
    return trovato;
}

xcb_window_t genitore(xcb_window_t id)
{
    xcb_connection_t *c = connessione();
    xcb_query_tree_reply_t *t = xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr);
    const xcb_window_t g = t ? t->parent : xcb_window_t{XCB_WINDOW_NONE};
    free(t);
    return g;
}

// The window of the root's children that holds `id`: the frame the window manager put around it.
xcb_window_t cornice(xcb_window_t id)
{
    for (int livello = 0; livello < 32 && id != XCB_WINDOW_NONE; ++livello) {
        const xcb_window_t g = genitore(id);
        if (g == radice())
            return id;
        id = g;
    }
    return XCB_WINDOW_NONE;
}

void finto(uint8_t tipo, uint8_t dettaglio, QPoint punto = {})
{
    xcb_test_fake_input(connessione(), tipo, dettaglio, XCB_CURRENT_TIME, radice(), static_cast<int16_t>(punto.x()),
                        static_cast<int16_t>(punto.y()), 0);
}

xcb_window_t sotto(QPoint punto)
{
    xcb_connection_t *c = connessione();
    finto(XCB_MOTION_NOTIFY, 0, punto);
    xcb_query_pointer_reply_t *r = xcb_query_pointer_reply(c, xcb_query_pointer(c, radice()), nullptr);
    const xcb_window_t w = r ? r->child : xcb_window_t{XCB_WINDOW_NONE};
    free(r);
    return w;
}

}  // namespace

xcb_window_t fuoco()
{
    xcb_connection_t *c = connessione();
    if (!c)
        return XCB_WINDOW_NONE;
    xcb_get_input_focus_reply_t *r = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t f = r ? r->focus : xcb_window_t{XCB_WINDOW_NONE};
    free(r);
    return f;
}

bool tastieraIn(const QWidget &w)
{
    const auto id = static_cast<xcb_window_t>(w.window()->winId());
    // Up from the focus window to the root: `w`'s window or one of its own holds it.
    xcb_window_t f = fuoco();
    for (int livello = 0; livello < 32 && f != XCB_WINDOW_NONE && f != radice(); ++livello, f = genitore(f))
        if (f == id)
            return true;
    return false;
}

QPoint scoperto(const QWidget &w)
{
    const QWidget *proprio = w.window();
    const auto altre = [proprio] {
        std::vector<QWidget *> l;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t != proprio && t->isVisible() && !t->isMinimized())
                l.push_back(t);
        return l;
    };
    // A point no other window covers as Qt places them, and where the X server finds `w`'s window
    // under the pointer (a window Qt moved may not have moved yet there).
    QPoint punto;
    const auto raggiunta = [&] {
        const QRect r = sulloSchermo(*proprio);
        const std::vector<QWidget *> l = altre();
        for (int y = r.top() + 4; y < r.bottom(); y += 16)
            for (int x = r.left() + 4; x < r.right(); x += 16)
                if (std::none_of(l.begin(), l.end(), [&](QWidget *t) { return t->frameGeometry().contains(x, y); })) {
                    punto = {x, y};
                    return cornice(sotto(punto)) == cornice(static_cast<xcb_window_t>(proprio->winId()));
                }
        return false;
    };
    if (connessione() && !raggiunta()) {
        const QRect r = sulloSchermo(*proprio);
        for (QWidget *t : altre())
            t->move(r.center());
        prova::attendi(raggiunta, 3000);
    }
    return punto;
}

void clic(QPoint punto)
{
    if (!connessione())
        return;
    finto(XCB_MOTION_NOTIFY, 0, punto);
    finto(XCB_BUTTON_PRESS, 1);
    finto(XCB_BUTTON_RELEASE, 1);
    xcb_flush(connessione());
}

void digita(const QString &testo)
{
    if (!connessione())
        return;
    const xcb_keycode_t maiuscole = tasto(0xffe1 /* Shift_L */).first;
    for (const QChar ch : testo) {
        // Tab and Enter by their own keys; a printable character by its symbol.
        const xcb_keysym_t simbolo = ch == u'\t' ? 0xff09 : ch == u'\r' ? 0xff0d : ch.unicode();
        const auto [codice, shift] = tasto(simbolo);
        EXPECT_NE(codice, 0) << "nessun tasto scrive '" << QString(ch).toStdString() << '\'';
        if (!codice)
            continue;
        if (shift)
            finto(XCB_KEY_PRESS, maiuscole);
        finto(XCB_KEY_PRESS, codice);
        finto(XCB_KEY_RELEASE, codice);
        if (shift)
            finto(XCB_KEY_RELEASE, maiuscole);
    }
    xcb_flush(connessione());
}

void altF4()
{
    if (!connessione())
        return;
    const xcb_keycode_t alt = tasto(0xffe9 /* Alt_L */).first, f4 = tasto(0xffc1 /* F4 */).first;
    EXPECT_NE(alt, 0) << "nessun tasto Alt";
    EXPECT_NE(f4, 0) << "nessun tasto F4";
    finto(XCB_KEY_PRESS, alt);
    finto(XCB_KEY_PRESS, f4);
    finto(XCB_KEY_RELEASE, f4);
    finto(XCB_KEY_RELEASE, alt);
    xcb_flush(connessione());
}

// ---- the window manager's state ----

namespace {

// A request about `w`'s window to the window manager, as the root window's listeners take one.
void alGestore(const QWidget &w, const char *tipo, quint32 primo, quint32 secondo = 0)
{
    xcb_connection_t *c = connessione();
    if (!c)
        return;
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = static_cast<xcb_window_t>(w.window()->winId());
    e.type = atomo(tipo);
    e.data.data32[0] = primo;
    e.data.data32[1] = secondo;
    xcb_send_event(c, 0, radice(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&e));
    xcb_flush(c);
}

}  // namespace

void chiudiDalGestore(const QWidget &w)
{
    // As a pager or a taskbar asks it (source 2): the window manager closes the window as its
    // frame's button does, asking the program (WM_DELETE_WINDOW).
    alGestore(w, "_NET_CLOSE_WINDOW", XCB_CURRENT_TIME, 2);
}

void riduci(const QWidget &w)
{
    constexpr quint32 kIconic = 3;
    alGestore(w, "WM_CHANGE_STATE", kIconic);
}

quint32 statoWm(const QWidget &w)
{
    const std::vector<quint32> s = proprieta(w, "WM_STATE");
    return s.empty() ? 0 : s[0];
}

bool aVista(const QWidget &w)
{
    xcb_connection_t *c = connessione();
    if (!c)
        return false;
    const auto id = static_cast<xcb_window_t>(w.window()->winId());
    xcb_get_window_attributes_reply_t *a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
    const bool mappata = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    free(a);
    const std::vector<quint32> stati = proprieta(w, "_NET_WM_STATE");
    const bool nascosta = std::find(stati.begin(), stati.end(), atomo("_NET_WM_STATE_HIDDEN")) != stati.end();
    return mappata && statoWm(w) == 1 && !nascosta;
}

}  // namespace serverx
