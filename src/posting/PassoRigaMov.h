#pragma once
// The line step the posting runs call for each line (AggRigaMov unless replaced). Tests put a
// step of their own here to see which lines reach it and to make a line fail; the runs are the
// same either way.
#include "posting/Movimenti.h"

#include <functional>

namespace Movimenti {

using PassoRiga = std::function<int(const QString &oper, bool archivio, GestRec &rec, const QString &chiaveTes,
                                    const QString &chiaveRighe, const QString &tipoRighe, bool aggForArt,
                                    int16_t modoValScar, double &valScaLire, double &valSca, bool aggProg,
                                    bool aggCosti, double &totMov, QString &modoRip)>;
// The step in use; an empty function puts AggRigaMov back.
PassoRiga &passoRiga();

}  // namespace Movimenti
