#include "detail/FattDett.h"

#include "detail/FattDettInterno.h"
#include "suite/core/GestRec.h"

#include <QKeyEvent>
#include <QStackedWidget>
#include <QTabBar>

using namespace Qt::Literals::StringLiterals;
using namespace FattDettInterno;

// Minimal bodies of the window's routines that are not written yet: each keeps the window usable
// (commands go to the engine, the hooks let every operation go on, the rest does nothing). A
// routine written in its own file leaves this one.

void frmFattDett::CercaPrezzo() {}

void frmFattDett::txt_GotFocus(int indice) { FinestraBase::txt_GotFocus(indice); }

void frmFattDett::txt_KeyUp(int indice, int tastoQt, int shift)
{
    Q_UNUSED(indice);
    Q_UNUSED(tastoQt);
    Q_UNUSED(shift);
}

void frmFattDett::txtRiga_GotFocus() {}

void frmFattDett::txt_LostFocus(int indice) { FinestraBase::txt_LostFocus(indice); }

void frmFattDett::MostraBeneUsato() {}


void frmFattDett::ComTipoRiga_Click(int Index) { Q_UNUSED(Index); }

void frmFattDett::VisualDettDescr(bool pbFocus) { Q_UNUSED(pbFocus); }

void frmFattDett::CampiObblig(bool pbObbl) { Q_UNUSED(pbObbl); }

void frmFattDett::NoObblManuale(bool pbObbl) { Q_UNUSED(pbObbl); }

void frmFattDett::AbilDescArt(bool pbAbil) { Q_UNUSED(pbAbil); }

void frmFattDett::DisCampiLiv(bool pbAbilDisab) { Q_UNUSED(pbAbilDisab); }

void frmFattDett::AbilDisabArtRiepil(bool pbAbilDisab) { Q_UNUSED(pbAbilDisab); }

void frmFattDett::DisabCampiTerminale() {}

void frmFattDett::AggNonText() {}

void frmFattDett::Cob_Click(int Index) { Q_UNUSED(Index); }

void frmFattDett::che_Click(int Index) { Q_UNUSED(Index); }

QString frmFattDett::CheToLet(int piIndex)
{
    Q_UNUSED(piIndex);
    return {};
}

void frmFattDett::MostraIva() {}

void frmFattDett::MostraUM() {}

void frmFattDett::MostraCRicavi(bool pbModif) { Q_UNUSED(pbModif); }

void frmFattDett::MostraCentroDiCosto() {}

void frmFattDett::MostraTipoDocProv() {}