#pragma once
// The clerk's serial typed in the serials window of a line: a new row, the serial typed in its
// cell (and `incollato` pasted after it with Ctrl+V: a tab cannot be typed in a cell) and
// confirmed with Enter, the row written with "Salva".
#include "documents/FattMatr.h"
#include "support/Tastiera.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace provamatricole {

inline void scriviMatricola(frmFattMatr &f, const QString &matricola, const QString &incollato = QString())
{
    prova::premi(f.tolComlin, QStringLiteral("Nuovo"));
    f.dbgRiga->setFocus();
    const QModelIndex i = f.ogComlin()->modello()->index(f.ogComlin()->RigaCorrente(), f.colonna(QStringLiteral("Matricola")));
    f.dbgRiga->setCurrentIndex(i);
    f.dbgRiga->edit(i);
    auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr);
    // A letter beyond ASCII goes as the keyboard gives it: a key with its text.
    for (const QChar c : matricola)
        if (c.unicode() < 0x80)
            QTest::keyClick(e, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
    if (!incollato.isEmpty()) {
        QApplication::clipboard()->setText(incollato);
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    }
    QTest::keyClick(e, Qt::Key_Return);
    QCoreApplication::processEvents();
    prova::premi(f.tolComlin, QStringLiteral("Salva"));
}

}  // namespace provamatricole
