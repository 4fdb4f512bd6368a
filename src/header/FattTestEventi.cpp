// Focus, change and combo events of the header's fields; the change dispatch.
#include "header/FattTest.h"
#include "header/FattTestInterno.h"

using namespace Qt::Literals::StringLiterals;

void frmFattTest::Cob_Click(int) {}
void frmFattTest::VerificaCambiati(int) {}
void frmFattTest::DecodDefault() {}
