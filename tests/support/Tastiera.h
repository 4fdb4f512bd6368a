#pragma once
// What a clerk does with the keyboard and the toolbar of a window, as the window tests do it:
// types into a box (focus, everything selected, the keys; Backspace to empty it) and clicks a
// toolbar button, which must be there and enabled.
#include "suite/ui/Barra.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRect>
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

// Every button of the bar that the program shows is where the clerk can click it: within the
// bar, the bar within its window, no other widget and no other button over it. A button the
// program hides is not shown. Gives the top edges of the rows the shown buttons take.
inline QList<int> pulsantiASchermo(Barra *barra)
{
    QList<int> righe;
    QWidget *finestra = barra->window();
    QList<QRect> occupati;
    for (const QString &k : barra->chiavi()) {
        QWidget *b = barra->widgetForAction(barra->pulsante(k));
        EXPECT_NE(b, nullptr) << k.toStdString();
        if (!b)
            continue;
        if (!barra->visibile(k)) {
            EXPECT_FALSE(b->isVisible()) << k.toStdString();
            continue;
        }
        EXPECT_TRUE(b->isVisible()) << k.toStdString();
        EXPECT_TRUE(barra->rect().contains(b->geometry())) << k.toStdString();
        const QRect suFinestra(b->mapTo(finestra, QPoint(0, 0)), b->size());
        EXPECT_TRUE(finestra->rect().contains(suFinestra)) << k.toStdString();
        EXPECT_EQ(finestra->childAt(suFinestra.center()), b) << k.toStdString();
        for (const QRect &altro : occupati)
            EXPECT_FALSE(altro.intersects(b->geometry())) << k.toStdString();
        occupati << b->geometry();
        if (!righe.contains(b->y()))
            righe << b->y();
    }
    return righe;
}

}  // namespace prova
