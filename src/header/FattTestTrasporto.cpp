// The page-5 switches between a code's data and the invoice's own text; the contract marks.
#include "header/FattTest.h"
#include "header/FattTestInterno.h"

using namespace Qt::Literals::StringLiterals;

void frmFattTest::AbilDestin(bool) {}
void frmFattTest::AbilCauTras(bool) {}
void frmFattTest::AbilAspetto(bool) {}
void frmFattTest::AbilResi(bool) {}
void frmFattTest::AbilTrasporto(bool) {}
void frmFattTest::AbilVettore(bool) {}
void frmFattTest::VerContrDoppio() {}
