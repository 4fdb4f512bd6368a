// The state display of the header: the hub label and the customer's country.
#include "header/FattTest.h"
#include "header/FattTestInterno.h"

using namespace Qt::Literals::StringLiterals;

void frmFattTest::MostraInvioHub() {}
void frmFattTest::MostraStato(const QVariant &) {}
