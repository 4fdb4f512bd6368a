#pragma once
// The accounting year a date falls in, from the general ledger's settings: the current year
// ("CoGe.AnnoCorr"), its first and last day ("CoGe.DataInizCont", "CoGe.DataFineCont") and
// whether the previous year is still open ("CoGe.ApertoPrec"). The settings are read through
// `leggiVar`, so the windows read them as their menu variables in force and a run without
// windows straight from the menu.
#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>

namespace Comune {

// 0 current year (or the previous one still open), 1 previous year closed, 3 settings unreadable
// (a failure of `leggiVar` included), 4 before the previous year, 5 after the end of the current
// one. `anno` -1 on entry asks for the year in cases 4 and 5 too; otherwise it is 0 there.
int DateEsCont(const QDate &data, int16_t &anno, const std::function<QVariant(const QString &)> &leggiVar);

// A menu variable read from the program's menu; throws ErroreMenu when no menu is linked.
QVariant VarMenu(const QString &nome);

}  // namespace Comune
