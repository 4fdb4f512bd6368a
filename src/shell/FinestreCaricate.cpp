/*
 * Decides which top-level windows count as loaded and in what order, and brings a window forward
 * with the focus. No list is kept: the marks and a growing order number sit on each window as
 * dynamic properties, so they go away with it. An event filter on the application numbers windows
 * as they are shown; caricate then filters and sorts Qt's own top-level list by those properties.
 * The name search and the count build that list anew at each call.
 */
#include "shell/FinestreCaricate.h"

#include "suite/core/StatoProgramma.h"
#include "suite/ui/FinestraBase.h"
#include "suite/ui/SopraAlProprietario.h"

#include <QApplication>
#include <QEvent>
#include <algorithm>

namespace Finestre {

namespace {

const char *const kOrdine = "shell.ordine";
const char *const kCaricata = "shell.caricata";
const char *const kScaricata = "shell.scaricata";
// The program state the window was first shown under: two programs in one process (tests run a
// second instance beside the first) each see only their own windows.
const char *const kStato = "shell.stato";

// Shared by all program states in the process and only ever raised, so no two windows get the same
// number.
qint64 g_prossimo = 1;

bool finestraDelProgramma(const QWidget *w)
{
    if (!w || !w->isWindow())
        return false;
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::Desktop:
    case Qt::Drawer:
        return false;
    default:
        return true;
    }
}

// The address of the state serves as its identity; 0 while none is installed, which numera takes
// as not yet known.
quintptr statoCorrente() { return statoInstallato() ? reinterpret_cast<quintptr>(&stato()) : 0; }

void numera(QWidget *w)
{
    // Both marks are kept once set: a window hidden and shown again holds its place, and one
    // numbered while no state was installed gets its state at a later call.
    if (!w->property(kOrdine).isValid())
        w->setProperty(kOrdine, g_prossimo++);
    if (!w->property(kStato).isValid() && statoCorrente() != 0)
        w->setProperty(kStato, QVariant::fromValue(statoCorrente()));
}

// Whether the window is one of another program state's.
bool dAltroStato(const QWidget *w)
{
    const QVariant s = w->property(kStato);
    return s.isValid() && s.value<quintptr>() != statoCorrente();
}

// Numbers every window when it is first shown, so that the loaded windows keep their load order.
class Osservatore : public QObject {
public:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (finestraDelProgramma(w)) {
                if (w->property(kScaricata).toBool()) {
                    // Shown again after a close: loaded anew, last in the order.
                    w->setProperty(kScaricata, false);
                    w->setProperty(kOrdine, g_prossimo++);
                }
                numera(w);
            }
        }
        return false;
    }
};

void installaOsservatore()
{
    // The application owns the filter, so this pointer goes null with it and a later application
    // gets a filter of its own.
    static QPointer<QObject> osservatore;
    if (!osservatore && qApp) {
        osservatore = new Osservatore;
        osservatore->setParent(qApp);
        qApp->installEventFilter(osservatore);
    }
}

}  // namespace

bool corrisponde(const QWidget *w, const QString &nome, const QString &parola)
{
    return w && w->objectName().compare(nome, Qt::CaseInsensitive) == 0 &&
           (parola.isEmpty() || w->windowTitle().contains(parola, Qt::CaseInsensitive));
}

// ---- loaded windows ----

QList<QWidget *> caricate()
{
    installaOsservatore();
    QList<QWidget *> l;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!finestraDelProgramma(w) || w->property(kScaricata).toBool() || dAltroStato(w))
            continue;
        if (!w->isVisible() && !w->property(kCaricata).toBool())
            continue;
        // Windows shown before the filter was installed get their number here, in the order Qt
        // lists them.
        numera(w);
        l << w;
    }
    std::sort(l.begin(), l.end(), [](const QWidget *a, const QWidget *b) {
        return a->property(kOrdine).toLongLong() < b->property(kOrdine).toLongLong();
    });
    return l;
}

int numeroCaricate() { return static_cast<int>(caricate().size()); }

void segnaCaricata(QWidget *w)
{
    if (!w)
        return;
    installaOsservatore();
    // Clearing the closed mark keeps the filter from giving the window a new number at its next
    // show.
    w->setProperty(kScaricata, false);
    w->setProperty(kCaricata, true);
    numera(w);
}

void segnaScaricata(QWidget *w)
{
    if (!w)
        return;
    // With the closed mark set, caricate leaves the window out even while it is still visible.
    w->setProperty(kCaricata, false);
    w->setProperty(kScaricata, true);
}

int IndiceForm(const QString &nome, const QString &testoCaption)
{
    const QList<QWidget *> l = caricate();
    for (int i = 0; i < l.size(); ++i)
        if (corrisponde(l.at(i), nome, testoCaption))
            return i;
    return -1;
}

bool FormCaricata(const QString &nome) { return IndiceForm(nome) >= 0; }

// ---- open sub-windows ----

FinestraBase::SottoFinestraAperta sottoFinestra(const QWidget *w)
{
    const auto *f = qobject_cast<const FinestraBase *>(w);
    return f ? f->sottoFinestraAperta() : FinestraBase::SottoFinestraAperta{};
}

void mostraInterna(QWidget *w)
{
    if (QWidget *interna = FinestraBase::finestraInterna(w)) {
        interna->show();
        SopraAlProprietario::riporta(*interna);
    }
}

bool daiFuoco(QWidget *w)
{
    if (!w || !w->isVisible() || !w->isEnabled())
        return false;
    // Minimised with its windows, the window comes back with them.
    SopraAlProprietario::riporta(*w);
    // focusWidget is the child that last had the focus in this window, so the user returns to the
    // same field.
    if (QWidget *f = w->focusWidget())
        f->setFocus(Qt::OtherFocusReason);
    else
        w->setFocus(Qt::OtherFocusReason);
    // Asked again, since the steps above can set off event handlers that hide the window.
    return w->isVisible();
}

}  // namespace Finestre
