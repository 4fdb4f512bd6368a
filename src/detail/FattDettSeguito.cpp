// What follows the reading of a row's article: the price, promotion and discount chain of an
// applied article and the agents' commissions.
#include "detail/FattDett.h"

#include "detail/FattDettInterno.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/StatoProgramma.h"

#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;
using namespace FattDettInterno;

void frmFattDett::CatenaPrezzoArticolo()
{
    if (ArticoloConLivelli()) {
        // Prices come per size and colour later: only the promotion question and the discounts.
        VerificaPromozione();
        ElaboraSconti(false, true, true, true);
        // A row the clerk counts as a promotion takes no customer discount: the discount step
        // must not bring back the one the answer blanked.
        if (uguale(TestoCampo(175), u"S"_s) && !txt(100)->text().isEmpty()) {
            txt(100)->clear();
            CalcScontoTot(true);
        }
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
