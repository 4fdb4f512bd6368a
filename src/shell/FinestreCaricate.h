#pragma once
// The program's windows as the shell sees them: which are loaded and in what order, and which
// sub-window each has open. It knows no other part of the shell, so that every part may use it.
//
// Loaded windows. The shell works on the program's windows in the order they were loaded (the
// close sweep unloads from the last one). A top-level window counts as loaded while it is
// visible, or while it is marked loaded (segnaCaricata: the hidden main window, a header window
// hidden behind a search), and until it is closed. Popups and tool tips never count.
//
// Open sub-windows. Which sub-window a window has open the shell asks the window itself
// (FinestraBase::sottoFinestraAperta), down to the innermost one.
#include "suite/ui/FinestraBase.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace Finestre {

// Loaded windows, in load order.
QList<QWidget *> caricate();
int numeroCaricate();
void segnaCaricata(QWidget *w);
// The window is gone for the shell (closed), even before Qt deletes it.
void segnaScaricata(QWidget *w);
// Position of the first loaded window with that object name (any case) whose caption contains
// `testoCaption` (any case; empty: any caption); -1 when none.
int IndiceForm(const QString &nome, const QString &testoCaption = QString());
bool FormCaricata(const QString &nome);
// True when `w` has that object name (any case) and its caption contains `testoCaption` (any
// case; empty: any caption).
bool corrisponde(const QWidget *w, const QString &nome, const QString &testoCaption);

// ---- open sub-windows ----
// The sub-window `w` has open; kind -1 and no window when none, or when `w` is no window of the
// program's base.
FinestraBase::SottoFinestraAperta sottoFinestra(const QWidget *w);
// Shows the innermost window open under `w` (`w` itself when none) and brings back its chain, the
// keyboard in it (SopraAlProprietario::riporta); nothing for none.
void mostraInterna(QWidget *w);

// Brings a window forward with its chain, restored when minimised, and gives it the focus; false
// when it cannot take it (hidden after showing, disabled, or gone).
bool daiFuoco(QWidget *w);

}  // namespace Finestre
