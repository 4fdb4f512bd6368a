// The customer decoded with the defaults it gives the invoice.
#include "header/FattTest.h"
#include "header/FattTestInterno.h"

using namespace Qt::Literals::StringLiterals;

void frmFattTest::MostraCliente(bool, bool) {}
