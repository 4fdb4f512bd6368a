#pragma once
// Program-wide settings the utility functions read: which engine the company database runs on
// (it decides how SQL literals are written), the working date (it completes partial dates and
// two-digit years), the field colours the window helpers paint with, and the separators the
// program shows numbers and times with. Start-up fills it once; tests change it and put it back.
#include "suite/core/Motore.h"

#include <QColor>
#include <QDateTime>
#include <QString>

namespace Funzioni {

struct Contesto {
    // Engine of the connected company database.
    Motore motore = Motore::SQLite;
    // The working date of the menu, with the time of day it carries (today at midnight until
    // start-up reads it). Readers use its date; an invalid value counts as today.
    QDateTime dataLavoro = QDateTime(QDate::currentDate(), QTime(0, 0));
    // Field background colours: normal, wrong or locked field (pure red), field with the focus
    // (light cyan, the suite's default).
    QColor colNormale = QColor(255, 255, 255);
    QColor colErrore = QColor(255, 0, 0);
    QColor colFocus = QColor(0x80, 0xFF, 0xFF);
    // The program shows numbers and times the Italian way.
    QString sepDec = QStringLiteral(",");
    QString sepOra = QStringLiteral(":");

    // Longer spellings of the three colours, still used by the window base; they name the same
    // values (copying a Contesto copies the values, never the references).
    QColor &coloreNormale = colNormale;
    QColor &coloreErrore = colErrore;
    QColor &coloreFuoco = colFocus;

    Contesto() = default;
    Contesto(const Contesto &o) { *this = o; }
    Contesto &operator=(const Contesto &o)
    {
        motore = o.motore;
        dataLavoro = o.dataLavoro;
        colNormale = o.colNormale;
        colErrore = o.colErrore;
        colFocus = o.colFocus;
        sepDec = o.sepDec;
        sepOra = o.sepOra;
        return *this;
    }
};

// The one instance.
Contesto &contesto();

}  // namespace Funzioni
