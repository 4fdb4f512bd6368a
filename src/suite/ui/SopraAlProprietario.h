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
// clerk works in, as a desktop does for a window that another one greys: up through the window
// that greys it (the sub-window it opened), never to a window it keeps beside that one without
// being greyed by it (the header's list).
//
// A click on a greyed owner changes nothing in the window above it but where the keyboard goes:
// the control being typed in there keeps what was typed, without a check or a commit on leaving
// and without its text selected on coming back (fuocoPerPrimo).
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

// The focus changes a click on a greyed owner causes in the window above it (the keyboard taken
// from its control as the owner is activated, given back as the owner hands the activation on)
// are kept from the control by an application event filter, which must see them before any other:
// a window that installs an application filter of its own (key preview) calls this after.
void fuocoPerPrimo();

}  // namespace SopraAlProprietario
