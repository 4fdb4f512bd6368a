/*
 * Asks for a text in a modal Qt dialog; cancelling gives no value, while confirming an empty box
 * gives an empty text, so callers can tell them apart.
 */
#include "common/ui/MessaggiUi.h"

#include <QApplication>
#include <QInputDialog>

namespace Comune::Messaggi {

std::optional<QString> InputDialogo::chiediTesto(const QString &domanda, const QString &titolo,
                                                 const QString &predefinito)
{
    bool ok = false;
    const QString t = QInputDialog::getText(QApplication::activeWindow(), titolo, domanda, QLineEdit::Normal,
                                            predefinito, &ok);
    if (!ok)
        return std::nullopt;
    return t;
}

}  // namespace Comune::Messaggi
