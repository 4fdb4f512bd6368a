#include "header/FattTest.h"

#include "header/FattTestInterno.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"

using namespace Qt::Literals::StringLiterals;
using namespace FattTestInterno;

// The detail-lines grid of the header.

void frmFattTest::MostraDett()
{
}
