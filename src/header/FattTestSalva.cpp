#include "header/FattTest.h"

#include "header/FattTestInterno.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"

using namespace Qt::Literals::StringLiterals;
using namespace FattTestInterno;

// The questions before a header is written and what follows a save: header changes carried into
// the lines, expenses and due dates.

int frmFattTest::domandePrimaDiScrivere(QVariant &)
{
    // No header change is carried into the lines yet, so there is nothing to ask: the engine
    // writes the header in its own transaction.
    return 0;
}

bool frmFattTest::propagaModifiche()
{
    // Header changes are not yet carried into the lines, expenses and due dates.
    return true;
}

void frmFattTest::dopoSalvataggio(QVariant &pvRit, const QVariantList &pvArray)
{
    if (!ritVuoto(pvRit) || !pvArray.value(0).toBool())
        return;
    if (!propagaModifiche()) {
        pvRit = u"1"_s;
        return;
    }
    // The values against which the next changes are measured are those just saved.
    SalDatiBase(false);
}
