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

}  // namespace serverx

// Skips the test, saying why, when no window manager manages the screen.
#define SALTA_SENZA_GESTORE()                                           \
    if (const std::string motivo_ = serverx::senzaGestore(); !motivo_.empty()) \
    GTEST_SKIP() << motivo_
