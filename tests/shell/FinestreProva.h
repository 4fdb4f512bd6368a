#pragma once
// What the shell's tests (and the menu's, which run the shell) do around a program's windows: read
// the texts its message box showed, and close every window it left open.
#include "shell/Avvio.h"
#include "shell/MsgCom.h"
#include "support/Attesa.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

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

// Runs the program's start-up with the command line until it ends, its steps served by the event
// loop; true when the first window opened (false also when it did not end within `ms`).
inline bool avviaEAttendi(const QString &riga, int ms = 10000)
{
    auto esito = std::make_shared<std::optional<bool>>();
    Avvio::Main(riga, [esito](bool riuscito) { *esito = riuscito; });
    prova::attendi([esito] { return esito->has_value(); }, ms);
    return esito->value_or(false);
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
