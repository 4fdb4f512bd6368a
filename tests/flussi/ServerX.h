#pragma once
// What the X server holds of the program's windows, read on Qt's own connection to it (what Qt
// asked of the server before has been served), for the tests that run on Qt's X11 platform
// (support/conXvfb.sh starts the server, and a window manager on it where one is installed).
//
//   TEST_P(…, …) {
//       SALTA_SENZA_GESTORE();  // skips, saying why, where no window manager runs
//       …
//       EXPECT_EQ(serverx::proprieta(finestra, "WM_TRANSIENT_FOR"), …);
//   }
#include <QPoint>
#include <QtGlobal>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <string>
#include <vector>

class QWidget;

namespace serverx {

// Qt's connection to the X server; nullptr on another platform.
xcb_connection_t *connessione();

// The atom named `nome` (XCB_ATOM_NONE without a connection).
xcb_atom_t atomo(const char *nome);

// The 32-bit values the X server holds in property `nome` of window `id` (none when it has none).
std::vector<quint32> proprieta(xcb_window_t id, const char *nome);
// The same of `w`'s top-level window.
std::vector<quint32> proprieta(const QWidget &w, const char *nome);

// Why the program's windows are not managed by a window manager, waiting up to `ms` for one to
// take the screen (the root window's _NET_SUPPORTING_WM_CHECK names a window that names itself):
// no X server (another platform), or no window manager on it. Empty when one manages the screen.
std::string senzaGestore(int ms = 5000);

// ---- the clerk's mouse and keyboard, through the X server ----
// The window that has the X server's input focus.
xcb_window_t fuoco();
// True when the keyboard is in `w`'s window (the input focus is its window or one inside it).
bool tastieraIn(const QWidget &w);
// A point of the screen where the clerk's click reaches `w`'s window: none of the program's other
// shown windows covers it (they are moved aside, down and right, when they cover it all).
QPoint scoperto(const QWidget &w);
// The clerk's click at `punto` of the screen: the pointer moved there, the left button pressed
// and released, as the X server's test extension plays them; the window manager sees them as it
// sees a mouse's.
void clic(QPoint punto);
// The clerk's keys for `testo` (printable characters of the keyboard's map, '\t' for Tab and '\r'
// for Enter), typed through the X server's test extension, all at once: they reach the window
// that has the keyboard.
void digita(const QString &testo);
// The clerk's Alt+F4, through the test extension: the window manager closes the window that has
// the keyboard, as its frame's button would.
void altF4();

// ---- the window manager's state of a window ----
// The close of `w`'s window asked of the window manager, as a taskbar asks it (_NET_CLOSE_WINDOW):
// the window manager asks the program to close it, as for its frame's button.
void chiudiDalGestore(const QWidget &w);
// The clerk's minimise of `w`'s window, as its title bar's button asks it (WM_CHANGE_STATE).
void riduci(const QWidget &w);
// WM_STATE of `w`'s window: 1 normal, 3 minimised, 0 withdrawn (or none).
quint32 statoWm(const QWidget &w);
// True when `w`'s window is mapped (viewable) and the window manager neither minimised nor hid it.
bool aVista(const QWidget &w);

}  // namespace serverx

// Skips the test, saying why, when no window manager manages the screen.
#define SALTA_SENZA_GESTORE()                                           \
    if (const std::string motivo_ = serverx::senzaGestore(); !motivo_.empty()) \
    GTEST_SKIP() << motivo_
