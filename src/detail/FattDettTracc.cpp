// The lots of the current line: the traceability window opened on it and its callback, and what
// the lots need when the detail window is left without saving.
#include "detail/FattDett.h"

#include "detail/FattDettInterno.h"
#include "detail/FinestraTracciabilita.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FinestraBase.h"

using namespace Qt::StringLiterals;

using FattDettInterno::uguale;

Dettaglio::DocLotti frmFattDett::DocPerLotti() const
{
    return {AnnoDoc(), NumRifDoc(), contesto.osLottoTipOpe, contesto.osMagazzino, contesto.osIntest, contesto.oiTracQtaVer};
}

bool frmFattDett::ComandoTracc(QString &psKey)
{
    if (ogLinPag->Stato() == 2) {
        // A new row without levels is saved first and its lots follow the save; one with levels
        // gets its levels first.
        if (!ArticoloConLivelli()) {
            AccodaAzione(7);
            psKey = u"Salva"_s;
        } else {
            frmMsgCom::msgCom(u"Salvare i dati prima di andare nella gestione rintracciabilità"_s, u"&Ok"_s);
        }
        return false;
    }
    miStatoTracc = 1;
    if (GestTracc(true, false))
        return true;
    psKey.clear();
    return false;
}

bool frmFattDett::GestTracc(bool pbMessaggi, bool pbDaInsNonCtrl)
{
    const int comando = miStatoTracc == 2 ? 2 : 1;
    miStatoTracc = 0;
    const auto rifiuta = [&](const QString &testo) {
        if (pbMessaggi)
            frmMsgCom::msgCom(testo, u"&Ok"_s);
        return false;
    };
    if (!uguale(msGestRintraccia, u"S"_s) && !uguale(msGestRintraccia, u"O"_s))
        return rifiuta(u"Articolo per cui non è abilitata la rintracciabilità"_s);
    if (!pbDaInsNonCtrl) {
        const bool nuova = ogLinPag->Stato() == 2;
        if ((nuova || ogLinPag->CampiVariatiPresenti()) && (ArticoloConLivelli() || !nuova))
            return rifiuta(u"Salvare i dati prima di andare nella gestione rintracciabilità"_s);
    }
    const auto &fabbrica = Dettaglio::fabbricaTracciabilita();
    if (!fabbrica)
        return rifiuta(u"La gestione dei lotti non è disponibile"_s);
    if (mFrmTracc)
        return false;
    std::unique_ptr<Dettaglio::FinestraTracciabilita> f = fabbrica();
    if (!f)
        return false;
    const StatoProgramma &g = stato();
    Dettaglio::DatiTracciabilita &d = f->dati;
    d.contesto = contesto;
    d.osRigLiv = lab(15)->text();
    d.osArticolo = txt(20)->text().trimmed();
    d.osDescArt = txt(26)->text();
    d.osUm = txt(140)->text();
    d.osDescUm = lab(140)->text();
    d.odQtaTot = Funzioni::ValDbl(txt(30)->text());
    d.osFileTracc = g.gsTabRintr;
    d.osFileTraccApp = g.gsTabRintrApp;
    d.osTipoFileTracApp = u"fa"_s;
    d.osArtClassi = msArtClassi;
    d.osFlagGestRintraccia = msGestRintraccia;
    d.osKeySec = osKeySec;
    d.osParam = osParam;
    d.osChiaveBlocco = chiaveBlocco();
    Dettaglio::LuoghiRiga luoghi;
    if (const auto &regole = Dettaglio::regoleLottiRiga())
        luoghi = regole->Luoghi(DocPerLotti());
    d.osMagaScar = luoghi.magaScar;
    d.osMagaCar = luoghi.magaCar;
    d.osGruppoCliForn = luoghi.gruppo;
    d.osMastroCliForn = luoghi.mastro;
    d.osContoCliForn = luoghi.conto;
    // A summary or printed invoice shows its lots only.
    d.oiAbilRW = uguale(contesto.osRiepilogativa, u"S"_s) || !Funzioni::Vuoto(contesto.osStato) ? 0 : oiAbilRW;
    miComDopoTracc = comando;
    mFrmTracc = std::move(f);
    bool aperta = false;
    try {
        aperta = FattDettInterno::apriFinestraRiga<Dettaglio::FinestraTracciabilita>(
            *this, mFrmTracc, [this] { DopoGestTracc(); }, [](Dettaglio::FinestraTracciabilita &t) {
                t.finestra()->carica();
                return true;
            });
    } catch (...) {
        miComDopoTracc = 0;
        throw;
    }
    // A window that did not load leaves nothing to complete.
    if (!aperta)
        miComDopoTracc = 0;
    return aperta;
}

void frmFattDett::DopoGestTracc()
{
    // The window calls back from its own close: it is let go once that has returned.
    FattDettInterno::lasciaFinestraRiga(FattDettInterno::finestraRigaChiusa(*this, mFrmTracc));
    const int comando = std::exchange(miComDopoTracc, 0);
    if (comando == 2 && ogLinPag->Stato() == 1) {
        // The row written before the lots: a new row follows it, as after any insertion.
        miPosIns = Funzioni::ValInt(txt(10)->text()) + (mbInsInMezzo ? 0 : 1);
        QString k;
        CompletaInserisci(k);
        ButtonComando(k);
    }
}

void frmFattDett::LottiDopoScarto()
{
    if (auto &regole = Dettaglio::regoleLottiRiga())
        regole->LottiDopoScarto(DocPerLotti());
}
