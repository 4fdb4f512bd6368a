// The declaration of intent on the header.
#include "header/FattTest.h"
#include "header/FattTestInterno.h"

using namespace Qt::Literals::StringLiterals;

void frmFattTest::MostraPdcDicIntenti(bool, bool, int) {}
double frmFattTest::ImpCambiatoCodDic(int) { return 0; }
void frmFattTest::ComVariaDicInt_Click() {}
void frmFattTest::ComSalDicIntenti_Click() {}
void frmFattTest::ComAnnDicIntenti_Click() {}
