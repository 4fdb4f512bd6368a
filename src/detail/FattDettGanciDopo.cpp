// The line engine's after-hook: what the window does once the engine has carried out an
// operation on a row. It keeps the goods totals in step with each write, shows the data of the
// row made current, sets the window's own toolbar buttons, keeps the display numbers dense after
// a delete and queues the level or lot entry of a row just written (the timer opens those windows
// once the engine's operation is over).
//
// An operation that did not succeed (pvRit not empty) changes nothing here, except that the
// totals are counted again after a failed delete, whose rows the hook of each row had already
// taken out of them.
#include "detail/FattDett.h"
#include "detail/FattDettInterno.h"

#include "common/Ambiente.h"
#include "common/ui/Decodifica.h"
#include "header/UtilDocFattGest.h"
#include "shell/MsgCom.h"
#include "suite/core/GestRec.h"
#include "suite/core/Funzioni.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"

using FattDettInterno::LivelloVuoto;
using FattDettInterno::stessoTesto;
using FattDettInterno::vuoto;

namespace {

bool esitoVuoto(const QVariant &v) { return !v.isValid() || v.isNull() || v.toString().isEmpty(); }

}  // namespace

int frmFattDett::PersLPaDop(int piOper, QVariant &pvRit, QVariantList &pvArray)
{
    switch (piOper) {
    case OpLinPagFineChiave:
        Funzioni::ImpColoreSfondo(txt(10), QColor::fromRgba(stato().colNormale));
        break;
    case OpLinPagPulsanti:
        DopPulsanti(pvArray.isEmpty() ? 0 : pvArray.first().toInt());
        break;
    case OpLinPagNuovo:
        DopNuovo();
        break;
    case OpLinPagSalva:
        if (esitoVuoto(pvRit))
            DopSalva();
        break;
    case OpLinPagScrivi:
        DopScrivi(esitoVuoto(pvRit));
        break;
    case OpLinPagMostra:
        DopMostra();
        break;
    case OpLinPagCancella:
        DopCancella(esitoVuoto(pvRit));
        break;
    default:
        break;
    }
    return 0;
}

void frmFattDett::OrdineTab(const std::vector<int> &indici)
{
    QWidget *prima = nullptr;
    for (int i : indici) {
        QWidget *w = BoxCampo(i);
        if (!w)
            continue;
        if (prima)
            QWidget::setTabOrder(prima, w);
        prima = w;
    }
}

void frmFattDett::DopPulsanti(int statoRiga)
{
    // 1. Focus and entry order.
    if (statoRiga != 2) {
        miPosIns = 0;
        mbInsInMezzo = false;
        ogLinPag->SenzaRidisegno = 0;
        ogLinPag->PosRiga = -1;
        ogLinPag->PosPrimaRiga = -1;
        if (mbOrdIns && miOrdIns.size() > 1)
            OrdineTab(m_ordineTab);  // the designed tab positions back
    } else if (mbOrdIns) {
        if (miOrdIns.size() > 1)
            OrdineTab(miOrdIns);  // a new row is typed in the entry order
        if (!miOrdIns.empty())
            Funzioni::DaiFuoco(BoxCampo(miOrdIns.front()));
    } else {
        Funzioni::DaiFuoco(ogLinPag->PrimoCampo());
    }
    // 2. Row buttons.
    if (!tolLinPag)
        return;
    Barra &b = *tolLinPag;
    if (statoRiga == 1) {
        b.abilita(QStringLiteral("Copia"), true);
        b.abilita(QStringLiteral("Taglia"), true);
        b.abilita(QStringLiteral("Incolla"), miModoCopiaTaglia != 0);
        b.abilita(QStringLiteral("Inserisci"), true);
        b.abilita(QStringLiteral("Tracc"), stessoTesto(txt(18)->text(), QStringLiteral("A")) && b.visibile(QStringLiteral("Tracc")));
        b.abilita(QStringLiteral("FeAltro"), true);
    } else {
        b.abilita(QStringLiteral("Inserisci"), statoRiga == 2);
        for (const QString &k : {QStringLiteral("Copia"), QStringLiteral("Taglia"), QStringLiteral("Incolla"),
                                 QStringLiteral("Tracc"), QStringLiteral("FeAltro")})
            b.abilita(k, false);
    }
    // 3. Level buttons.
    const int s = ogLinPag->Stato();
    if (s == 2 || (s == 1 && (!vuoto(osLivGruppo1) || !vuoto(osLivGruppo2))))
        AbilLivelliCrea();
    else
        b.abilita(QStringLiteral("LivelliCrea"), false);
    b.abilita(QStringLiteral("Livelli"), true);
}

void frmFattDett::DopNuovo()
{
    // 1. A printed invoice takes only descriptive rows, whose note also goes on the fulfilling document.
    if (!vuoto(contesto.osStato)) {
        txt(18)->setText(QStringLiteral("D"));
        txt(100)->clear();
        txt(160)->clear();
        txt(410)->setText(QStringLiteral("S"));
        ogLinPag->Campi(QStringLiteral("CentroDiCosto")).oiObblig = 0;
    } else {
        txt(18)->setText(QStringLiteral("A"));
    }
    mvDesLunga.clear();
    if (stessoTesto(contesto.osDoveStampoDesLung.trimmed(), QStringLiteral("3")) ||
        stessoTesto(contesto.osDoveStampoDesLung.trimmed(), QStringLiteral("4")))
        txt(400)->setText(QStringLiteral("0"));
    if (lab.esiste(195))
        lab(195)->clear();
    AzzDispGiac();
    AggNonText();
    VisualDettDescr(true);
    AbilDescArt(true);
    miArtMostrato = -1;
    for (int i : {20, 26, 23})
        if (label1.esiste(i))
            label1(i)->hide();
    AbilDisabArtRiepil(true);
}

void frmFattDett::DopSalva()
{
    if (!mbSalvaDaLivelli && !vuoto(txt(21)->text()) && !vuoto(txt(22)->text()))
        SalDatiLiv();
    if (miFaseRAEE >= 2)
        mlRigLivRAEENuova = Funzioni::ValLong(lab(15)->text());
    if (mbAggVisRAEE) {
        mbAggVisRAEE = false;
        // The grid and the totals follow the levy rows changed outside the engine; the row stays
        // the current one.
        try {
            AggVisRighe(-1);
            UtilDocFattGest::RinumeraRigDet(Comune::dittaCorrente(), AnnoDoc(), NumRifDoc(), stato().gsTabDettApp);
            mbNoCambioRiga = false;
            AggVisRighe(-1);
            CalcTotDocum();
        } catch (const std::exception &) {
            // The rows stay as they are; the next refresh shows them.
        }
    }
    // What the write could not tell while its transaction was open.
    if (!msAvvisoDopoScrittura.isEmpty()) {
        const QString t = msAvvisoDopoScrittura;
        msAvvisoDopoScrittura.clear();
        frmMsgCom::msg(t);
    }
}

void frmFattDett::DopScrivi(bool scritta)
{
    // 1. Running totals: what the stored row counted goes, the written row comes in when it counts.
    if (scritta)
        TotaliRigaCambiata(mdValTotPrec, mdQtaPrec, RigaContaNeiTotali(txt(18)->text(), txt(170)->text()),
                           Funzioni::ValCur(txt(70)->text()), Funzioni::ValDbl(txt(30)->text()), QStringLiteral("#,##0"));
    mdValTotPrec = Valuta();
    mdQtaPrec = 0;
    if (!scritta)
        return;

    // 3. The level or lot entry of the row just written, once the engine is done.
    const bool pannello = picLivelli && picLivelli->isVisibleTo(this);
    if (!(ogLinPag->Stato() == 2 || (!mbSalvaDaLivelli && pannello && vuoto(txt(21)->text()))))
        return;
    const QString liv2 = txt(22)->text();
    if (stessoTesto(stato().gsGesTaglie, QStringLiteral("S")) && (!vuoto(osLivGruppo1) || !vuoto(osLivGruppo2)) &&
        (oiLivelliCrea != 0 || (vuoto(txt(21)->text()) && (vuoto(liv2) || liv2 == LivelloVuoto)))) {
        if (ogLinPag->PosRiga > 0) {
            mlPosRigaLiv = ogLinPag->PosRiga;
            miPosPrimaRigaLiv = ogLinPag->PosPrimaRiga;
            ogLinPag->PosRiga = -1;
            ogLinPag->SenzaRidisegno = 0;
            ogLinPag->PosPrimaRiga = -1;
        }
        if (ogLinPag->Stato() != 2)
            oiLivelliCrea = -2;
        AccodaAzione(1);
    } else if (stessoTesto(msGestRintraccia, QStringLiteral("O"))) {
        AccodaAzione(8);
    }
}

void frmFattDett::DopMostra()
{
    osLivGruppo1.clear();
    osLivGruppo2.clear();
    NascondiPicLiv();
    AggNonText();
    msArtRAEEMostrato.clear();
    const QString tipo = txt(18)->text();
    if (stessoTesto(tipo, QStringLiteral("A")) || stessoTesto(tipo, QStringLiteral("M"))) {
        if (ogLinPag->Stato() != 2) {
            MostraIva();
            MostraArticolo(false, false, true);
            MostraUM();
            MostraCRicavi(false);
            MostraCentroDiCosto();
            MostraBeneUsato();
            MostraScontoTot(false, false);
            MostraTipoDocProv();
            if (stessoTesto(contesto.osRiepilogativa, QStringLiteral("S")))
            {
                const QVariant v = ogLinPag->Recordset().LeggiCampoGrezzo(ogLinPag->NomeRecordset(), QStringLiteral("Articoli.ArtMag"));
                const QString artMag = v.isNull() ? QString() : v.toString();
                AbilDisabArtRiepil(vuoto(artMag) || stessoTesto(artMag, QStringLiteral("N")));
            }
            msArtRAEEMostrato = msArtRAEE;
            if (vuoto(txt(830)->text()))
                lab(830)->clear();
            else
                Comune::DecodCodiceTxt(QStringLiteral("Contratti"), txt(830), lab(830), {}, true);
        }
        ogLinPag->PrimoCampo(txt(20));
    } else {
        ogLinPag->PrimoCampo(stessoTesto(tipo, QStringLiteral("D")) ? BoxCampo(425) : static_cast<QWidget *>(cob(900)));
        ogLinPag->Campi(QStringLiteral("CentroDiCosto")).oiObblig = 0;
    }
    DisabSeLivelli(false, true);
    const auto speciale = [](const QString &t) { return stessoTesto(t, QStringLiteral("D")) || stessoTesto(t, QStringLiteral("C")); };
    VisualDettDescr(!stessoTesto(tipo, msTipoRigaPrec) && (speciale(tipo) || speciale(msTipoRigaPrec)));
    msTipoRigaPrec = tipo;
}

void frmFattDett::DopCancella(bool cancellate)
{
    if (!cancellate) {
        // Nothing went: the totals the removed rows' hooks lowered are counted again.
        CalcTotDocum();
        return;
    }
    // The display numbers close up over the rows that went (one row or a selection alike), in
    // the order the rows keep.
    UtilDocFattGest::RinumeraRigDet(Comune::dittaCorrente(), AnnoDoc(), NumRifDoc(), stato().gsTabDettApp);
    miRigDetCanc = 0;
}
