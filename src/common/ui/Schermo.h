#pragma once
// Windows on the screen: the taskbar and the usable height, saving and restoring a window's
// geometry, the desktop session, and the scaling of windows to the screen.
//
// Units: Qt pixels (the window system's logical pixels) wherever the suite kept twips; the codes
// keep their meaning (-2 maximised, -1 full width or height, 0 unchanged).
//
// The taskbar is what the window system keeps out of a screen's available geometry
// (QScreen::availableGeometry): the edge where the available area stops short of the screen.
// Whether it auto-hides cannot be told, so it counts as always shown.
//
// Scaling: windows are laid out for 800 x 600. The factor comes from "Risoluzione Video"
// (the state: risVidGen "Generale", risVidBase "PersBase", or the window's own key) or from the
// screen: -1 no scaling, -2 not set (the next source), 0 computed from the screen and fitted on
// both axes, above 0 that factor, fitted vertically above a bottom taskbar only. Scaling
// multiplies the window's size and font (the controls' fonts follow it; a control with a font of
// its own, and one placed outside any layout, is scaled too) unless the exception list says
// otherwise. The window's factor is kept in its property "odRisVidVal"; its own key is its
// osRisVidKey (ChiaveRisVid) when not blank, else the switch P and "-" and the osKeySec of a
// window of the program's base; any other window has none.
#include <QList>
#include <QString>
#include <QVariant>

class QTableView;
class QWidget;

namespace Comune {

// A window with a key of its own in "Risoluzione Video" (the print windows: "StaVid"): its
// osRisVidKey, under which the scaling looks up its factor.
class ChiaveRisVid {
public:
    virtual ~ChiaveRisVid() = default;
    virtual QString chiaveRisVid() const = 0;
};

// ---- taskbar, usable height, geometry ----

struct BarraTask {
    bool nascostaAuto = false;  // auto-hides (never known here: false)
    int bordo = -1;             // 0 left, 1 top, 2 right, 3 bottom; -1 none found
    bool inPrimoPiano = true;
    int sopra = 0, sinistra = 0, destra = 0, sotto = 0;  // its rectangle (pixels), when found
};
// The taskbar of the primary screen (or of the screen of `finestra`).
BarraTask StatoBarraTask(const QWidget *finestra = nullptr);
// The screen height above a visible bottom taskbar (the whole height otherwise).
int AltezzaUtile(const QWidget *finestra = nullptr);

// A window's geometry in four numbers (width, height, left, top) with the codes above, and back.
void SalvaPosForm(const QWidget *finestra, int &larghezza, int &altezza, int &sinistra, int &sopra);
void RipristinaPosForm(QWidget *finestra, int larghezza, int altezza, int sinistra, int sopra);

// The desktop session of the program: its id (0 for the console or when none can be told) and
// the address of the client it is shown on ("" with no session, "0.0.0.0" when unknown).
int SessioneTS(QString &indirizzo);
QString IndirizzoTS(int &sessione);
bool ElencaSessioniTS();

// "2021-05-06" -> "06/05/2021", keeping what follows the date ("T10:20:30"); a last two
// characters starting with "." are dropped; 7 characters or fewer come back trimmed.
QString DataTestoSep(const QString &testo);

// ---- scaling ----

// One entry of an exception list: a control name (its object name, or the name of its control
// array "txt" for "txt_12"), an index (-1 any element) and flags (1 keep position, 2 keep size,
// 4 keep font).
struct Eccezione {
    QString nome;
    int indice = -1;
    int flag = 0;
};

// The factor of the screen: min(width / 800, height / 600) rounded to 2 decimals (1 when 0).
double FattoreSchermo(int &larghezza, int &altezza);
// Resolves the window's factor (in: the factor to resolve, -2 from the settings; out: the factor
// applied), fits it to the screen and scales the window unless `soloCalcolo`. Returns the factor
// applied (1 when nothing is scaled).
// A window is scaled once: its controls keep the sizes and fonts scaled at its first load, so a
// window kept between openings and loaded again is not scaled again (its factor then comes back
// as it was applied the first time), and shows at each opening what a window built anew shows.
double RidimForm(QWidget *finestra, bool soloCalcolo, double &fattore, const QList<Eccezione> &eccezioni = {});
// The same with the factor taken from the settings (-2), as the windows' load does.
double RidimFormDaImpostazioni(QWidget *finestra, bool soloCalcolo = false);
// Scales the window and its controls (nothing for a factor of 1 or 0 or less).
void RidimControlli(QWidget *finestra, double fattore, const QList<Eccezione> &eccezioni = {});
// Scales the column widths of a grid.
void RidimColGriglia(QTableView *griglia, double fattore);

}  // namespace Comune
