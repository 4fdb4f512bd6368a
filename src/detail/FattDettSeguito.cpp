// What follows the reading of a row's article: the price, promotion and discount chain of an
// applied article, the agents' commissions, whether the quantity is mandatory and which level
// commands are open, and the stock display.
#include "detail/FattDett.h"

#include "detail/FattDettInterno.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/StatoProgramma.h"

#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;
using namespace FattDettInterno;

namespace {

bool vuoto(const QString &s) { return Funzioni::Vuoto(QVariant(s)); }

}  // namespace

void frmFattDett::CatenaPrezzoArticolo()
{
    if (ArticoloConLivelli()) {
        // Prices come per size and colour later: only the promotion question and the discounts.
        VerificaPromozione();
        ElaboraSconti(false, true, true, true);
        return;
    }
    CercaListino();
    txt(70)->clear();
    ElaboraSconti(true, true, true, false);
    CalcPrezzo(1);
}

void frmFattDett::ProvvigioniDaArticolo(const QVariant &provvigione)
{
    if (uguale(contesto.osEstrProv, u"A"_s))
        txt(180)->setText(ProvvigioneRidotta(provvigione));
    if (uguale(contesto.osEstrProv2, u"A"_s))
        txt(190)->setText(ProvvigioneRidotta(provvigione));
}

void frmFattDett::StatoLivelliArticolo(bool pbMostraLiv, const QString &segnalazione)
{
    const bool conLivelli = !vuoto(osLivGruppo1) || !vuoto(osLivGruppo2);
    ogLinPag->Campi(NomeCampo(30)).oiObblig = conLivelli ? 0 : 1;
    if (conLivelli) {
        tolLinPag->abilita(u"Livelli"_s, true);
        AbilLivelliCrea();
    } else if (ogLinPag->Stato() == 1) {
        tolLinPag->abilita(u"LivelliCrea"_s, false);
        tolLinPag->abilita(u"Livelli"_s, false);
    }
    DisabSeLivelli(false, pbMostraLiv);
    osSegnalGiac = segnalazione;
    if (!InErrore(txt(20)) && !vuoto(txt(20)->text()))
        MostraDispGiac();
}

void frmFattDett::ProvvigioniDaTestata(bool pbApplica)
{
    const auto agente = [this](const QString &modo, double perc, int campo, QString &base) {
        if (uguale(modo, u"N"_s)) {
            base.clear();
            if (campo)
                txt(campo)->clear();
        } else if (!uguale(modo, u"A"_s)) {
            base = Funzioni::Formatta(perc, ogLinPag->MascheraCampo(NomeCampo(180)));
            if (campo)
                txt(campo)->setText(ProvvigioneRidotta(perc));
        }
    };
    if (pbApplica)
        MostraCRicavi(true);
    agente(contesto.osEstrProv, contesto.odPercProvv1, pbApplica ? 180 : 0, msProvvBase1);
    agente(contesto.osEstrProv2, contesto.odPercProvv2, pbApplica ? 190 : 0, msProvvBase2);
}
