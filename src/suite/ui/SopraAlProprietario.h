#pragma once
// A window the window manager keeps above its owner's window: a click on the owner (greyed while
// the window is open, or not) brings the window back to the front instead of hiding it behind.
//
// On X11 the window manager learns a window's owner only from the window's WM_TRANSIENT_FOR
// property, and Qt's X11 platform writes it only for the dialog-like window types (Qt::Dialog,
// Qt::Tool, Qt::Sheet…): a transient parent given to a plain Qt::Window never reaches the X
// server. So such a window becomes a Qt::Dialog, keeping the title bar, window menu, minimise,
// maximise and close buttons a plain window has; it is neither modal nor a Qt child of its owner
// (the owner's disabling would grey it too, the owner's end delete it).
//
// A greyed owner does not keep the keyboard: the window manager activates the window the clerk
// clicks, greyed or not, and the keys typed next would reach nothing. An owner that is activated
// while disabled hands the activation on at once to the topmost window of its chain, the one the
// clerk works in, as a desktop does for a window that another one greys.
//
// No window outlives the window it belongs to: an owner that is closed (by the clerk, by the
// window manager's close button even while it is greyed, by the program) first closes the windows
// it has open, each through its own close, which keeps typed data as that window always does
// (saved, or dropped only once the clerk confirms). A window that refuses to close (the clerk
// cancels its question, a print still running) keeps its owner open too.
class QWidget;

namespace SopraAlProprietario {

// Makes the top-level window `finestra` a window of `proprietario`'s window from its next showing
// on (every showing, until another owner is given). Nothing when the owner's window was never
// shown (the shell's hidden opener of the program's first window) or is `finestra` itself.
void tieniSopra(QWidget &finestra, QWidget &proprietario);

// Brings back the chain of `finestra`'s window (its first owner and every window kept above it, at
// any depth) as the clerk left it: each window minimised is restored (the window manager minimises
// an owner with its windows, whichever of them the clerk minimised), all are raised, owner first,
// and the topmost one from `finestra` up (the first one not greyed) is activated. Hidden windows
// stay hidden. Answers the window activated.
QWidget *riporta(QWidget &finestra);

}  // namespace SopraAlProprietario
