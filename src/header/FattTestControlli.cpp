#include "header/FattTest.h"

#include "header/FattTestInterno.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"

using namespace Qt::Literals::StringLiterals;
using namespace FattTestInterno;

// The checks of a save and of a delete, and what follows a delete.

int frmFattTest::verificaSalvataggio(QVariant &pvRit)
{
    Q_UNUSED(pvRit);
    // A new header takes the next free number of its year before any check.
    if (txt(10)->text() == u"0"_s)
        RicUltNum(true);
    return 0;
}

int frmFattTest::verificaCampi(QVariant &, QVariantList &)
{
    // The date, warehouse and lot checks of a save are added with the lifecycle checks.
    return 0;
}

int frmFattTest::verificaNumDoc(QVariant &)
{
    // The printed-number checks come with the document-number validity service.
    return 0;
}

int frmFattTest::verificaCancellazione(QVariant &pvRit)
{
    // Deleting a header alone would leave its lines, due dates and expenses behind: until the
    // deletion of the whole document is available the delete is refused.
    frmMsgCom::msgCom(u"La cancellazione della fattura non è disponibile"_s, u"&Ok"_s);
    pvRit = 1;
    return 1;
}

void frmFattTest::dopoCancellazione(QVariant &)
{
}

bool frmFattTest::restituisciNumeroSospeso()
{
    return true;
}
