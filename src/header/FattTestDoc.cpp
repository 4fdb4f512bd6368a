// The document type decoded with what it sets on the invoice.
#include "header/FattTest.h"
#include "header/FattTestInterno.h"

using namespace Qt::Literals::StringLiterals;

void frmFattTest::MostraFattDoc(bool) {}
void frmFattTest::ImpTilToopIntest() {}
