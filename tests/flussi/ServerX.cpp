#include "ServerX.h"

#include "support/Attesa.h"

#include <QGuiApplication>
#include <QWidget>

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
    const xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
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

}  // namespace serverx
