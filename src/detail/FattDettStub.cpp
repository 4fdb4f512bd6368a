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

QString frmFattDett::ButtonComando(const QString &psKey)
{
    if (uguale(psKey, u"EsciNoSalva"_s)) {
        mbSalvaUscita = false;
        return ogLinPag->EseguiComando(u"Chiudi"_s);
    }
    return ogLinPag->EseguiComando(psKey);
}

void frmFattDett::tollinPag_ButtonClick(const QString &psKey) { ButtonComando(psKey); }

void frmFattDett::ChiudiFrm()
{
    mbChiusoDaMenu = true;
    close();
}

void frmFattDett::MenuFrm() { FinestraBase::MenuFrm(); }

void frmFattDett::DatRefresh() {}

QVariant frmFattDett::ovField(int piColIndex, const QString &psProprieta)
{
    Q_UNUSED(piColIndex);
    Q_UNUSED(psProprieta);
    return {};
}

QString frmFattDett::ovfrmBookmark() const { return msBookmark; }

void frmFattDett::ovfrmBookmark(const QString &psBookmark) { msBookmark = psBookmark; }

void frmFattDett::AttivatoDaAltri() {}

int frmFattDett::PersLPaPri(int piOper, QVariant &pvRit, QVariantList &pvArray)
{
    Q_UNUSED(piOper);
    Q_UNUSED(pvRit);
    Q_UNUSED(pvArray);
    return 0;
}

int frmFattDett::PersLPaDop(int piOper, QVariant &pvRit, QVariantList &pvArray)
{
    Q_UNUSED(piOper);
    Q_UNUSED(pvRit);
    Q_UNUSED(pvArray);
    return 0;
}

void frmFattDett::CercaPrezzo() {}

bool frmFattDett::Form_KeyDown(QKeyEvent *e)
{
    Q_UNUSED(e);
    return false;
}

bool frmFattDett::tastoGiu(QKeyEvent *e) { return Form_KeyDown(e) || FinestraBase::tastoGiu(e); }

void frmFattDett::dbgRiga_DblClick() {}

void frmFattDett::dbgRiga_RowColChange(int LastRow, int LastCol)
{
    Q_UNUSED(LastRow);
    Q_UNUSED(LastCol);
}

void frmFattDett::ComTipoRic_Click() {}

void frmFattDett::ColBackAutoSalva() {}

void frmFattDett::com_Click(int Index) { Q_UNUSED(Index); }

void frmFattDett::ComHlp_Click(int Index) { Q_UNUSED(Index); }

void frmFattDett::PosDoppioClick() {}

bool frmFattDett::ArtDescrToApp() { return true; }

void frmFattDett::GotTxtActive() {}

void frmFattDett::LostTxtActive() {}

void frmFattDett::TasPagine_Click() { SistemaPagina(TasPagine->currentIndex(), false); }

void frmFattDett::SistemaPagina(int piCorrente, bool pbSetFocus)
{
    Q_UNUSED(pbSetFocus);
    if (piCorrente >= 0 && piCorrente < PicPagine->count())
        PicPagine->setCurrentIndex(piCorrente);
}

void frmFattDett::TextSpost_Click(int Index) { Q_UNUSED(Index); }

void frmFattDett::TextSpost_GotFocus(int Index) { Q_UNUSED(Index); }

void frmFattDett::OptTipoCesPrest_Click(int Index) { Q_UNUSED(Index); }

void frmFattDett::timLinPag_Timer() { miStatoTim.clear(); }

QString frmFattDett::RicUltNum() { return {}; }

void frmFattDett::CalcTotDocum() {}

void frmFattDett::SpostaRighe(const QString &psCampo, const QString &psFile, int piNumRecIni, int piNumMuovi,
                              qint32 plSpostatmp, std::optional<int> pvCopiaTaglia)
{
    Q_UNUSED(psCampo);
    Q_UNUSED(psFile);
    Q_UNUSED(piNumRecIni);
    Q_UNUSED(piNumMuovi);
    Q_UNUSED(plSpostatmp);
    Q_UNUSED(pvCopiaTaglia);
}

void frmFattDett::RenumRighe(GestRec &pgRecDat, const QString &psRecDat, const QString &psCampo, int piNumRecIni)
{
    Q_UNUSED(pgRecDat);
    Q_UNUSED(psRecDat);
    Q_UNUSED(psCampo);
    Q_UNUSED(piNumRecIni);
}

void frmFattDett::CompletaInserisci(QString &psKey) { psKey = u"Nuovo"_s; }

void frmFattDett::AnnullaIns(bool pbSempre) { Q_UNUSED(pbSempre); }

void frmFattDett::CopiaTagliaDett(int piCopiaTaglia) { Q_UNUSED(piCopiaTaglia); }

void frmFattDett::IncollaDett() {}

bool frmFattDett::AzzeraCopiaTaglia() { return true; }

void frmFattDett::IncollaDaTaglia(const QString &psCampo, const QString &psFile)
{
    Q_UNUSED(psCampo);
    Q_UNUSED(psFile);
}

int frmFattDett::IncollaDaCopia(const QString &psCampo, const QString &psFile)
{
    Q_UNUSED(psCampo);
    Q_UNUSED(psFile);
    return 0;
}

qint32 frmFattDett::FlaggatiPrimaDiPunt(qint32 plPrimaDaSpost, const QString &psCampo, const QString &psFile)
{
    Q_UNUSED(plPrimaDaSpost);
    Q_UNUSED(psCampo);
    Q_UNUSED(psFile);
    return 0;
}

void frmFattDett::ImpostaAbilRW(int piAbilRW) { oiAbilRW = piAbilRW; }

void frmFattDett::AbilLivelliCrea() {}

void frmFattDett::ImpParamCom(bool pbAgg) { Q_UNUSED(pbAgg); }

void frmFattDett::ContaCarNota() {}
