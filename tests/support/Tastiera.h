#pragma once
// What a clerk does with the keyboard and the toolbar of a window, as the window tests do it:
// types into a box (focus, everything selected, the keys; Backspace to empty it) and clicks a
// toolbar button, which must be there and enabled.
#include "suite/ui/Barra.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace prova {

inline void digita(QWidget *box, const QString &testo)
{
    box->setFocus();
    if (auto *l = qobject_cast<QLineEdit *>(box))
        l->selectAll();
    else if (auto *m = qobject_cast<QPlainTextEdit *>(box))
        m->selectAll();
    if (testo.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        QTest::keyClicks(box, testo);
}

inline void premi(Barra *barra, const QString &chiave)
{
    QAction *a = barra->pulsante(chiave);
    ASSERT_NE(a, nullptr) << chiave.toStdString();
    ASSERT_TRUE(a->isEnabled()) << chiave.toStdString();
    a->trigger();
}

}  // namespace prova
