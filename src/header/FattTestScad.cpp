// The customer's overdue open items.
#include "header/FattTest.h"
#include "header/FattTestInterno.h"

using namespace Qt::Literals::StringLiterals;

void frmFattTest::MostraScad(bool) {}
void frmFattTest::ScadenzeVis(bool) {}
