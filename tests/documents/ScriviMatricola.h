#pragma once
// The clerk's serial typed in the serials window of a line: a new row, the serial typed in its
// cell and confirmed with Enter, the row written with "Salva".
#include "documents/FattMatr.h"
#include "support/Tastiera.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace provamatricole {

inline void scriviMatricola(frmFattMatr &f, const QString &matricola)
{
    prova::premi(f.tolComlin, QStringLiteral("Nuovo"));
    f.dbgRiga->setFocus();
    const QModelIndex i = f.ogComlin()->modello()->index(f.ogComlin()->RigaCorrente(), f.colonna(QStringLiteral("Matricola")));
    f.dbgRiga->setCurrentIndex(i);
    f.dbgRiga->edit(i);
    auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr);
    QTest::keyClicks(e, matricola);
    QTest::keyClick(e, Qt::Key_Return);
    QCoreApplication::processEvents();
    prova::premi(f.tolComlin, QStringLiteral("Salva"));
}

}  // namespace provamatricole
