#pragma once
// Program-wide settings the utility functions read: which engine the company database runs on
// (it decides how SQL literals are written), the working date (it completes partial dates and
// two-digit years), the field colours the window helpers paint with, and the separators the
// program shows numbers and times with. Start-up fills it once; tests change it and put it back.
#include "suite/core/Motore.h"

#include <QDateTime>
#include <QString>

namespace Funzioni {

struct Contesto {
    // Engine of the connected company database.
    Motore motore = Motore::SQLite;
    // The working date of the menu, with the time of day it carries (today at midnight until
    // start-up reads it). Readers use its date; an invalid value counts as today.
    QDateTime dataLavoro = QDateTime(QDate::currentDate(), QTime(0, 0));
    // Field background colours as 0xAARRGGBB values (the window helpers paint with them): normal,
    // wrong or locked field (pure red), field with the focus (light cyan, the suite's default).
    quint32 colNormale = 0xFFFFFFFF;
    quint32 colErrore = 0xFFFF0000;
    quint32 colFocus = 0xFF80FFFF;
    // The program shows numbers and times the Italian way.
    QString sepDec = QStringLiteral(",");
    QString sepOra = QStringLiteral(":");
};

// The one instance.
Contesto &contesto();

}  // namespace Funzioni
