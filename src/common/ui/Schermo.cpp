/*
 * Places windows on a screen and scales them from an 800 x 600 layout. Geometry questions start
 * from the screen of the given window, then fall back to the primary screen and last to an assumed
 * 800 x 600. RidimForm drives the scaling: it settles a factor from its argument, the settings or
 * the screen, fits it to the room left, passes it to RidimControlli and stores it in window
 * properties, which tell a second load to leave the controls alone. Saving and restoring a window
 * share one set of number codes. The rest reads session variables and rearranges date text.
 */
#include "common/ui/Schermo.h"

#include "common/Ambiente.h"
#include "common/IniSegnale.h"
#include "suite/core/Funzioni.h"
#include "suite/ui/FinestraBase.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>
#include <QWidget>
#include <cmath>

namespace Comune {

namespace {

QScreen *schermoDi(const QWidget *w)
{
    if (w && w->screen())
        return w->screen();
    return QGuiApplication::primaryScreen();
}

QRect geometriaSchermo(const QWidget *w)
{
    QScreen *s = schermoDi(w);
    return s ? s->geometry() : QRect(0, 0, 800, 600);
}

// The flags of the first exception that matches the control.
int flagDi(const QWidget *w, const QList<Eccezione> &eccezioni)
{
    // The greedy first group splits at the last underscore before the final digits: "txt_1_12"
    // gives the array "txt_1" and the index 12.
    static const QRegularExpression elemento(QStringLiteral("^(.+)_(\\d+)$"));
    const QString nome = w->objectName();
    const auto m = elemento.match(nome);
    for (const Eccezione &e : eccezioni) {
        // An entry that spells out the whole object name matches whatever its index says; the
        // array form is tried after it. Between several matching entries the list order decides.
        if (nome.compare(e.nome, Qt::CaseInsensitive) == 0)
            return e.flag;
        if (m.hasMatch() && m.captured(1).compare(e.nome, Qt::CaseInsensitive) == 0 &&
            (e.indice == -1 || e.indice == m.captured(2).toInt()))
            return e.flag;
    }
    return 0;
}

QFont scala(QFont f, double fattore)
{
    // A font sized in pixels reports a point size of -1, so the two cases stay apart. The floor of
    // 1 is there because QFont refuses a pixel size of 0 or less.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * fattore);
    else if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(f.pixelSize() * fattore))));
    return f;
}

// Whether a layout of the parent places the control.
bool inLayout(const QWidget *w)
{
    const QWidget *p = w->parentWidget();
    if (!p || !p->layout())
        return false;
    // Widgets in nested layouts still have the outer widget as their parent, so the search
    // descends into sub-layouts. It is a std::function because the lambda calls itself.
    std::function<bool(const QLayout *)> cerca = [&](const QLayout *l) {
        for (int i = 0; i < l->count(); ++i) {
            QLayoutItem *it = l->itemAt(i);
            if (it->widget() == w)
                return true;
            if (it->layout() && cerca(it->layout()))
                return true;
        }
        return false;
    };
    return cerca(p->layout());
}

// The window's own key in "Risoluzione Video", or "" when it has none.
QString chiavePropria(const QWidget *finestra)
{
    // A blank key falls through to the second rule; one that is not blank is returned untrimmed.
    if (const auto *c = dynamic_cast<const ChiaveRisVid *>(finestra)) {
        const QString propria = c->chiaveRisVid();
        if (!propria.trimmed().isEmpty())
            return propria;
    }
    if (const auto *fb = qobject_cast<const FinestraBase *>(finestra))
        return stato().gsOpzP + u'-' + fb->osKeySec;
    return QString();
}

}  // namespace

BarraTask StatoBarraTask(const QWidget *finestra)
{
    BarraTask b;
    QScreen *s = schermoDi(finestra);
    if (!s)
        return b;
    const QRect g = s->geometry(), a = s->availableGeometry();
    // QRect's bottom and right are the last pixel inside. On a screen 1080 high with 1040
    // available, the bottoms are 1079 and 1039, so the bar runs from 1040 to 1079. One edge is
    // reported, the bottom being tried first.
    if (a.bottom() < g.bottom()) {
        b.bordo = 3;
        b.sopra = a.bottom() + 1, b.sotto = g.bottom(), b.sinistra = g.left(), b.destra = g.right();
    } else if (a.top() > g.top()) {
        b.bordo = 1;
        b.sopra = g.top(), b.sotto = a.top() - 1, b.sinistra = g.left(), b.destra = g.right();
    } else if (a.left() > g.left()) {
        b.bordo = 0;
        b.sopra = g.top(), b.sotto = g.bottom(), b.sinistra = g.left(), b.destra = a.left() - 1;
    } else if (a.right() < g.right()) {
        b.bordo = 2;
        b.sopra = g.top(), b.sotto = g.bottom(), b.sinistra = a.right() + 1, b.destra = g.right();
    }
    return b;
}

int AltezzaUtile(const QWidget *finestra)
{
    const QRect g = geometriaSchermo(finestra);
    const BarraTask b = StatoBarraTask(finestra);
    if (!b.nascostaAuto && b.bordo == 3)
        return b.sopra - g.top();
    return g.height();
}

void SalvaPosForm(const QWidget *finestra, int &larghezza, int &altezza, int &sinistra, int &sopra)
{
    sinistra = 0;
    sopra = 0;
    // Tested first, since a maximised window may also be as wide as the screen and would then be
    // saved as -1.
    if (finestra->isMaximized()) {
        larghezza = altezza = -2;
        return;
    }
    const QRect g = geometriaSchermo(finestra);
    if (finestra->width() == g.width()) {
        larghezza = -1;
    } else {
        larghezza = finestra->width();
        sinistra = finestra->x();
    }
    if (finestra->height() == g.height()) {
        altezza = -1;
    } else {
        altezza = finestra->height();
        sopra = finestra->y();
    }
}

void RipristinaPosForm(QWidget *finestra, int larghezza, int altezza, int sinistra, int sopra)
{
    if (larghezza == -2 || altezza == -2) {
        finestra->setWindowState(finestra->windowState() | Qt::WindowMaximized);
        return;
    }
    // Read once, before any move, so both axes are measured on the same screen even if the first
    // move carries the window onto another.
    const QRect g = geometriaSchermo(finestra);
    // The full width (height) of the window's own screen, from that screen's edge.
    if (larghezza == -1) {
        finestra->move(g.left(), finestra->y());
        finestra->resize(g.width(), finestra->height());
    } else {
        if (larghezza != 0)
            finestra->resize(larghezza, finestra->height());
        if (sinistra != 0)
            finestra->move(sinistra, finestra->y());
    }
    if (altezza == -1) {
        finestra->move(finestra->x(), g.top());
        finestra->resize(finestra->width(), g.height());
    } else {
        if (altezza != 0)
            finestra->resize(finestra->width(), altezza);
        if (sopra != 0)
            finestra->move(finestra->x(), sopra);
    }
}

bool ElencaSessioniTS()
{
    return !qEnvironmentVariableIsEmpty("XDG_SESSION_ID") || !qEnvironmentVariableIsEmpty("SSH_CONNECTION");
}

QString IndirizzoTS(int &sessione)
{
    QString id = qEnvironmentVariable("XDG_SESSION_ID");
    id.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    // Nine digits fit an int whatever they are; "c12" gives 12, and no digits at all give 0.
    sessione = id.left(9).toInt();
    static const QRegularExpression ipv4(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    for (const char *v : {"SSH_CLIENT", "SSH_CONNECTION"}) {
        const QString primo = qEnvironmentVariable(v).section(u' ', 0, 0).trimmed();
        if (ipv4.match(primo).hasMatch())
            return primo;
    }
    return QStringLiteral("0.0.0.0");
}

int SessioneTS(QString &indirizzo)
{
    if (!ElencaSessioniTS()) {
        indirizzo.clear();
        return 0;
    }
    int sessione = 0;
    indirizzo = IndirizzoTS(sessione);
    return sessione;
}

QString DataTestoSep(const QString &testo)
{
    QString t = testo.trimmed();
    if (t.size() <= 7)
        return t;
    // More than 7 characters remain here, so the index is valid. "2021-05-06 10:20:30.0" loses its
    // ".0" and becomes "06/05/2021 10:20:30".
    if (t.at(t.size() - 2) == u'.')
        t.chop(2);
    return t.mid(8, 2) + u'/' + t.mid(5, 2) + u'/' + t.mid(0, 4) + t.mid(10);
}

double FattoreSchermo(int &larghezza, int &altezza)
{
    const QRect g = geometriaSchermo(nullptr);
    larghezza = g.width();
    altezza = g.height();
    // The tighter axis wins: 1366 x 768 gives 1.7075 and 1.28, hence 1.28.
    const float f = std::min(static_cast<float>(larghezza) / 800.0f, static_cast<float>(altezza) / 600.0f);
    const double r = Funzioni::Arrotonda(static_cast<double>(f), QStringLiteral("A"), 1, -2);
    return r == 0 ? 1.0 : r;
}

double RidimFormDaImpostazioni(QWidget *finestra, bool soloCalcolo)
{
    double fattore = -2;
    return RidimForm(finestra, soloCalcolo, fattore, {});
}

namespace {
// The factor a window was scaled by, set at its first scaling.
const char *const kScalata = "Comune.fattoreScalata";
}  // namespace

double RidimForm(QWidget *finestra, bool soloCalcolo, double &fattore, const QList<Eccezione> &eccezioni)
{
    if (!finestra)
        return 1;
    if (const QVariant gia = finestra->property(kScalata); !soloCalcolo && gia.isValid()) {
        // Scaled at an earlier load: its controls have their scaled sizes and fonts already.
        fattore = gia.toDouble();
        finestra->setProperty("odRisVidVal", fattore);
        return fattore;
    }
    // Set before the early returns below, so a window that is not scaled still reads 1.
    finestra->setProperty("odRisVidVal", 1.0);
    const StatoProgramma &a = stato();
    if (fattore == -2) {
        if (a.gdRisVidGen == -1)
            return 1;
        if (a.gdRisVidGen == -2) {
            const QString chiave = chiavePropria(finestra);
            // The general base is the starting point; the window's own key replaces it unless it
            // too says -2.
            fattore = a.gdRisVidBase;
            if (!chiave.isEmpty()) {
                QString v;
                LeggiIni(QStringLiteral("Risoluzione Video"), chiave, QStringLiteral("-2"), v);
                const double proprio = Funzioni::ValDbl(v);
                if (proprio != -2)
                    fattore = proprio;
            }
        } else {
            fattore = a.gdRisVidGen;
        }
    }
    if (fattore == -1)
        return 1;
    if (fattore == -2)
        fattore = 0;
    // Counts how far the factor must be fitted: from 1 on the height, from 2 on the width too. A
    // computed factor starts at 2, a given one at 0, and a bottom taskbar adds 1.
    int livello = 0;
    if (fattore == 0) {
        int l = 0, h = 0;
        fattore = FattoreSchermo(l, h);
        livello = 2;
    }
    if (fattore <= 0)
        fattore = 1;
    if (fattore != 1 && !soloCalcolo) {
        const QRect g = geometriaSchermo(finestra);
        int limite = g.height();
        const BarraTask b = StatoBarraTask(finestra);
        if (!b.nascostaAuto && b.bordo == 3) {
            limite = b.sopra - g.top();
            ++livello;
        }
        const int sopra = finestra->y() - g.top(), sinistra = finestra->x() - g.left();
        // A window 600 high at the top of a 1080 screen with the bar at 1040: 600 x 1.8 = 1080
        // exceeds 1040, so the factor drops to 1040 / 600 = 1.733.
        if (livello > 0 && (sopra + finestra->height()) * fattore > limite && sopra + finestra->height() > 0)
            fattore = static_cast<double>(limite) / (sopra + finestra->height());
        // Works on the factor already fitted to the height and can only lower it further, so the
        // height still fits.
        if (livello >= 2 && static_cast<float>((sinistra + finestra->width()) * fattore) > g.width() &&
            sinistra + finestra->width() > 0)
            fattore = static_cast<double>(g.width()) / (sinistra + finestra->width());
    }
    finestra->setProperty("odRisVidVal", fattore);
    if (!soloCalcolo) {
        RidimControlli(finestra, fattore, eccezioni);
        // Marked even at a factor of 1, where RidimControlli did nothing; a mere calculation
        // leaves no mark.
        finestra->setProperty(kScalata, fattore);
    }
    return fattore;
}

void RidimControlli(QWidget *finestra, double fattore, const QList<Eccezione> &eccezioni)
{
    if (!finestra || fattore == 1 || fattore <= 0)
        return;
    const QList<QWidget *> controlli = finestra->findChildren<QWidget *>();
    // What each control looks like before: its font (own or inherited) and its place.
    struct Prima {
        QWidget *w;
        QFont font;
        bool fontProprio;
        QRect geometria;
        bool libero;
        int flag;
    };
    // Taken before anything changes: resizing the window runs its layouts and setting its font
    // reaches the children, so values read later could be scaled twice. Child windows are left out
    // because they are placed on their own.
    std::vector<Prima> prima;
    for (QWidget *w : controlli) {
        if (!w->isWindow())
            prima.push_back({w, w->font(), w->testAttribute(Qt::WA_SetFont), w->geometry(), !inLayout(w), flagDi(w, eccezioni)});
    }
    finestra->resize(static_cast<int>(std::lround(finestra->width() * fattore)),
                     static_cast<int>(std::lround(finestra->height() * fattore)));
    finestra->setFont(scala(finestra->font(), fattore));
    for (const Prima &p : prima) {
        // A picture shown at its own size keeps its place, size and look.
        if (const auto *l = qobject_cast<const QLabel *>(p.w); l && !l->pixmap().isNull() && !l->hasScaledContents()) {
            p.w->setFont(p.font);
            continue;
        }
        if (p.flag & 4)
            p.w->setFont(p.font);  // keeps its font against the window's
        else if (p.fontProprio)
            p.w->setFont(scala(p.font, fattore));
        // A control in a layout gets its place from that layout, which would undo a geometry set
        // here.
        if (!p.libero)
            continue;
        // Taken relative to the parent: with 1.5, a control at (10, 20) sized 100 x 30 goes to
        // (15, 30) sized 150 x 45.
        QRect g = p.geometria;
        if (!(p.flag & 1))
            g.moveTopLeft(QPoint(static_cast<int>(std::lround(g.left() * fattore)), static_cast<int>(std::lround(g.top() * fattore))));
        if (!(p.flag & 2))
            g.setSize(QSize(static_cast<int>(std::lround(g.width() * fattore)), static_cast<int>(std::lround(g.height() * fattore))));
        p.w->setGeometry(g);
    }
}

void RidimColGriglia(QTableView *griglia, double fattore)
{
    if (!griglia || !griglia->model())
        return;
    // Multiplies the current widths, so a second call scales them again.
    for (int c = 0; c < griglia->model()->columnCount(); ++c)
        griglia->setColumnWidth(c, static_cast<int>(std::lround(griglia->columnWidth(c) * fattore)));
}

}  // namespace Comune
