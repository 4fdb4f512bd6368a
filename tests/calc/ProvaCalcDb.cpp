/*
 * Makes the demo company copy, dated oggi(), that SetUp opens.
 */
#include "ProvaCalcDb.h"

#include "support/DittaMotori.h"

namespace provacalc {

QString DittaDb::copiaDellaDitta(Motore m) { return prova::copiaDittaDemo(m, oggi()); }

}  // namespace provacalc
