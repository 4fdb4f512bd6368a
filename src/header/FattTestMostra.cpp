// The whole stored header decoded when it is shown.
#include "header/FattTest.h"
#include "header/FattTestInterno.h"

using namespace Qt::Literals::StringLiterals;

void frmFattTest::MostraTutto() {}
void frmFattTest::MostraDocNotaCred() {}
