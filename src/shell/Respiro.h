#pragma once
// The program answering while a long run of one of its windows goes on (a reader file's load, the
// copy of an invoice with thousands of serials into the working tables), with nothing the clerk
// does meanwhile reaching it.
#include "shell/Avanzamento.h"
#include "shell/FinestreStato.h"
#include "suite/core/GestDb.h"
#include "suite/core/StatoProgramma.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

// Lets the program answer the window manager and paint what changed (a progress window just
// shown above all) in the middle of a long run: the events that are no timer and no socket's are
// served, so no deferred action of a window and no menu command starts in the middle. What the
// clerk does meanwhile goes nowhere: keys and clicks are dropped, as a modal window drops them;
// the close of a window is the run's guard's (GuardiaChiusure).
// Outside any write transaction, unless the run holds its own open on purpose, so that a failure
// or a kill midway leaves nothing half-written (`nellaTransazione`: the header's copy of an
// invoice into the working tables, in blocks); what is served meanwhile writes nothing.
class Respiro : public QObject {
public:
    static void lascia(bool nellaTransazione = false)
    {
        const StatoProgramma &g = stato();
        if (!nellaTransazione && g.gestDb && g.gestDb->LivelloTrans(g.gsKeyDb) > 0)
            return;
        Respiro filtro;
        QCoreApplication::instance()->installEventFilter(&filtro);
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
        QCoreApplication::instance()->removeEventFilter(&filtro);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove: return true;
        default: return false;
        }
    }
};

// While a long run goes on, no window of the program goes without its own close. The window
// manager's close of any of them (Alt+F4, the frame's button, a taskbar's) is refused: a close
// event merely swallowed counts as accepted, and the window would go in the middle of the run,
// its own questions unasked. The progress window's close asks the run to stop instead, as
// "Interrompi" does (fermata), and the window stays until the run ends. A box asked in the
// middle of the run (then the modal window, the progress one put away) keeps its close: no
// answer is an answer of its own.
class GuardiaChiusure : public QObject {
public:
    GuardiaChiusure() { QCoreApplication::instance()->installEventFilter(this); }
    ~GuardiaChiusure() override { QCoreApplication::instance()->removeEventFilter(this); }
    GuardiaChiusure(const GuardiaChiusure &) = delete;
    GuardiaChiusure &operator=(const GuardiaChiusure &) = delete;
    // The clerk closed the progress window: the run stops at its next step.
    bool fermata() const { return m_fermata; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // The program's own closes are its business; the window manager's come spontaneous.
        if (e->type() != QEvent::Close || !e->spontaneous() || !o->isWidgetType())
            return false;
        const auto *w = static_cast<const QWidget *>(o);
        if (w == Avanzamento::globale().finestra())
            m_fermata = true;
        else if (w == QApplication::activeModalWidget())
            return false;
        e->ignore();
        return true;
    }

private:
    bool m_fermata = false;
};
