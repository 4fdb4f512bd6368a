#pragma once
// The line step the posting runs call for each line (AggRigaMov unless replaced). Tests put a
// step of their own here to see which lines reach it and to make a line fail; the runs are the
// same either way.
#include "posting/Movimenti.h"
#include "suite/core/GestRec.h"

#include <functional>
#include <vector>

namespace Movimenti {

using PassoRiga = std::function<int(const QString &oper, bool archivio, GestRec &rec, const QString &chiaveTes,
                                    const QString &chiaveRighe, const QString &tipoRighe, bool aggForArt,
                                    int16_t modoValScar, double &valScaLire, double &valSca, bool aggProg,
                                    bool aggCosti, double &totMov, QString &modoRip)>;
// The step in use; an empty function puts AggRigaMov back.
PassoRiga &passoRiga();

// The reads AggRigaMov, with its warehouse and cost steps on, makes first for the line on which
// `chiaveRighe` stands (none for a line that moves no stock), so that a run can send them with
// the beginning of the line's transaction.
std::vector<GestRec::Lettura> LettureRigaMov(const QString &oper, bool archivio, const GestRec &rec,
                                             const QString &chiaveTes, const QString &chiaveRighe,
                                             const QString &tipoRighe);

}  // namespace Movimenti
