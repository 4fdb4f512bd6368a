// The state a row takes from its article's levels once the article is read: whether the
// quantity is mandatory, which level commands are open, and the stock display.
#include "detail/FattDett.h"

#include "detail/FattDettInterno.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/StatoProgramma.h"

#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

void frmFattDett::StatoLivelliArticolo(bool pbMostraLiv, const QString &segnalazione)
{
    const bool conLivelli = !Funzioni::Vuoto(osLivGruppo1) || !Funzioni::Vuoto(osLivGruppo2);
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
    if (!InErrore(txt(20)) && !Funzioni::Vuoto(txt(20)->text()))
        MostraDispGiac();
}
