#include "header/FattTest.h"

#include "header/FattTestInterno.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"

using namespace Qt::Literals::StringLiterals;
using namespace FattTestInterno;

// The duplication of an invoice, the defaults of a new one and the header totals.

int frmFattTest::verificaDuplicazione(QVariant &pvRit)
{
    // A copy of the header without its lines would be a different invoice: until the copy of
    // the lines is available the duplication is refused.
    frmMsgCom::msgCom(u"La duplicazione della fattura non è disponibile"_s, u"&Ok"_s);
    pvRit = 1;
    return 1;
}

void frmFattTest::dopoDuplicazione(QVariant &, const QVariantList &)
{
}

bool frmFattTest::AggPiede(bool)
{
    // The footer calculation is not yet run from the header.
    return false;
}
