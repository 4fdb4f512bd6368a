#pragma once
// Small helpers the header window's source files share; not for use outside the header window.
#include "suite/core/MenuClient.h"
#include "suite/core/StatoProgramma.h"

#include <QString>
#include <QVariant>

namespace FattTestInterno {

// Two codes are the same code whatever their case and surrounding blanks.
inline bool uguale(const QString &a, const QString &b) { return a.trimmed().compare(b, Qt::CaseInsensitive) == 0; }

// An outcome slot that says nothing: the operation succeeded.
inline bool ritVuoto(const QVariant &r) { return !r.isValid() || r.isNull() || r.toString().isEmpty(); }

// A company variable of the menu; empty without a menu.
inline QString variabileMenu(const QString &nome)
{
    MenuClient *menu = stato().menu;
    return menu ? menu->LeggiVar(nome, QString()).toString() : QString();
}

}  // namespace FattTestInterno
