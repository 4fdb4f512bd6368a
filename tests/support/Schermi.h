#pragma once
// The screens of the headless tests, and whether a window shows what it holds.
//
// Under the offscreen platform the test programs see two screens: the platform's own primary
// screen, as every test before had it, and beside it, far to the right so that no window reaches
// it by chance, a second screen of 1280 × 800 named "1280x800", the smallest screen the windows
// are drawn for. A test puts a window on it (suSchermo) before the window is shown; a window that
// sizes itself to its screen then reads that screen, as it would on the clerk's machine.
#include <QString>
#include <QStringList>

class QLineEdit;
class QScreen;
class QWidget;

namespace prova {

// Called by main before the application is built: gives the offscreen platform its screens
// through a configuration file of the run (argc and argv gain the platform's switch). Nothing
// when another platform was asked for. The file is removed once the application is up
// (schermiPronti).
void preparaSchermi(int &argc, char **&argv);
void schermiPronti();

// The 1280 × 800 screen; nullptr when the platform is not the offscreen one set up here.
QScreen *schermo1280x800();
// True when the program runs on the offscreen platform (where the screen above exists).
bool suOffscreen();

// Puts a window that is not shown yet on `schermo`, at the top left of its free area.
void suSchermo(QWidget &finestra, QScreen &schermo);

// The visible controls of `finestra` that a clerk could not read or reach whole, one line each
// ("QLabel 'Disponib.:' fuori dalla finestra"), empty when there are none. A control counts when
// it shows a caption or a box: a label with text, a button with text, a text box, a combo, a
// spin or date box, a check box. Each must lie inside the window and be wholly visible (not cut
// by a scroll area's viewport, a splitter or its parents); a scroll area that holds one must not
// show a horizontal scroll bar; an unframed single-line label and a button must be wide enough
// for their whole text. Framed labels show values and show what fits.
QStringList controlliTagliati(QWidget &finestra);

// The width a text box needs to show `testo` whole (its frame and margins included).
int larghezzaPerTesto(const QLineEdit &box, const QString &testo);

}  // namespace prova
