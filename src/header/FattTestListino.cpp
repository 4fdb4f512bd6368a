// Price list, currency and exchange rate of the header; the price list and payment an invoice should have.
#include "header/FattTest.h"
#include "header/FattTestInterno.h"

using namespace Qt::Literals::StringLiterals;

void frmFattTest::MostraListino(bool) {}
void frmFattTest::MostraMoneta(bool, bool, bool) {}
void frmFattTest::MostraCambioMoneta(bool) {}
void frmFattTest::AbilListino(bool, bool) {}
QString frmFattTest::QualeListino() { return txt(200)->text(); }
void frmFattTest::QualePagam() {}
