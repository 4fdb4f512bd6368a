#pragma once
// What the shell's tests (and the menu's, which run the shell) do around a program's windows: read
// the texts its message box showed, and close every window it left open.
#include "shell/MsgCom.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace provashell {

// Texts shown since the last call (message boxes and system boxes), then forgotten.
inline QStringList testiMostrati()
{
    QStringList t;
    for (const MessaggioMostrato &m : Messaggi::mostrati())
        t << m.testo;
    Messaggi::azzeraMostrati();
    return t;
}

// Deletes every top-level window still there (one may delete another, hence the guards) and what
// waits to be deleted later.
inline void chiudiFinestre()
{
    QList<QPointer<QWidget>> finestre;
    for (QWidget *w : QApplication::topLevelWidgets())
        finestre << w;
    for (const QPointer<QWidget> &w : finestre)
        delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace provashell
