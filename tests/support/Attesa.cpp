/*
 * Polls a condition while running the event loop in slices of at most 10 ms, testing it before the
 * clock.
 */
#include "support/Attesa.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

namespace prova {

bool attendi(const std::function<bool()> &condizione, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!condizione()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents leaves deleteLater objects waiting, so their deletion is asked for here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

bool finestraAttiva(QWidget *w, int ms)
{
    return w && attendi([w] { return QApplication::activeWindow() == w->window(); }, ms);
}

}  // namespace prova
