// The discounts of a detail row: the article, customer, quantity and table discounts found by
// the discount searches (remembered for the row until something invalidates them), joined into
// the cascaded total discount, checked and shown as one percentage, with the row's amount and the
// agents' commissions following it.
#include "detail/FattDett.h"

#include "calc/CalcoliProvvigioni.h"
#include "calc/CalcoliRicercaSconti.h"
#include "calc/CalcoliSconti.h"
#include "common/Ambiente.h"
#include "common/ui/Decodifica.h"
#include "detail/FattDettInterno.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;
using namespace FattDettInterno;

// The search keys mix two sources: the article is read from the page, while its group, subgroup
// and the document's values come from members. The group members must therefore already belong to
// the article in field 20 when a search runs.
Calcoli::ChiaviSconto frmFattDett::ChiaviScontoRiga() const
{
    Calcoli::ChiaviSconto k;
    k.tipo = contesto.osIntTipo;
    k.articolo = txt(20)->text();
    k.conto = contesto.osIntest;
    k.categoria = contesto.osCategoria;
    k.artGruppo = osArtGruppo;
    k.artSottoGru = osArtSottoGru;
    k.schema = contesto.osTabSconti;
    return k;
}

// Loads the row's remembered search results into one structure, lets ImpostaSconti update it
// together with the field texts, then stores both back and rebuilds the total. A row not ready for
// pricing is left untouched unless pbRicalcLivQta is set.
void frmFattDett::ElaboraSconti(bool pbAzzSconti, bool pbAggPrezzi, bool pbRicalcSconti, bool pbRicalcLivQta)
{
    if (!RigaProntaPerPrezzo()) {
        if (!pbRicalcLivQta)
            return;
        // Its levels will bring their own quantities: no quantity discount for the row as a whole.
        osModScontoQta = u"T"_s;
        osScontoQta.clear();
    }
    // Must come before the texts are read below, so that the calculation starts from emptied
    // fields and the document's customer discount.
    if (pbAzzSconti)
        SbiancaSconti();

    Calcoli::ScontiRiga s;
    s.qta = {odQtaPrezzo, osModScontoQta, osScontoQta, mdPercRidProvvQta};
    s.tab = {odTabPrezzo, osModScontoTab, osScontoTab, mdPercRidProvv};
    s.scontoArticolo = osArtSconto;
    s.modoListino = osArtLisModSconto;
    s.scontoListino = osArtLisSconto;
    s.modoListinoDoc = contesto.osListModSconto;
    s.scontoListinoDoc = contesto.osListSconto;
    s.scontoCliente = contesto.osScontoClie;
    Calcoli::TestiSconto t{txt(100)->text(), txt(110)->text(), txt(120)->text(), txt(90)->text(), txt(60)->text()};
    // The member points at a local structure, so it must not outlive this call: the guard sets it
    // back to null on every way out, an exception included.
    mpScontiInCorso = &s;
    struct Fine {
        Calcoli::ScontiRiga *&p;
        ~Fine() { p = nullptr; }
    } fine{mpScontiInCorso};
    Calcoli::ImpostaSconti(Comune::dittaCorrente(), this, t, ChiaviScontoRiga(), txt(30)->text(), contesto.osMoneta, s,
                           contesto.oiNumDecMonGes, pbRicalcSconti, true);
    // What the searches found stays with the row.
    odQtaPrezzo = s.qta.prezzo;
    osModScontoQta = s.qta.modo;
    osScontoQta = s.qta.sconto;
    mdPercRidProvvQta = s.qta.ridProvv;
    odTabPrezzo = s.tab.prezzo;
    osModScontoTab = s.tab.modo;
    osScontoTab = s.tab.sconto;
    mdPercRidProvv = s.tab.ridProvv;
    osArtLisModSconto = s.modoListino;
    osArtLisSconto = s.scontoListino;
    // The fields are filled before CalcScontoTot, which reads the discounts from them and not from
    // the structure.
    txt(100)->setText(t.cliente);
    txt(110)->setText(t.articolo);
    txt(120)->setText(t.quantita);
    txt(90)->setText(t.tabella);
    txt(60)->setText(t.prezzo);
    CalcScontoTot(pbAggPrezzi);
}

// Repeats only the quantity discount search, and rebuilds the row's discounts when that search
// reports a change. The price is not recalculated here, since pbAggPrezzi is passed as false.
void frmFattDett::ScontoQtaDaQuantita()
{
    if (Funzioni::Vuoto(QVariant(txt(20)->text())) || uguale(TestoCampo(175), u"S"_s))
        return;
    Calcoli::ScontoTrovato trovato{odQtaPrezzo, osModScontoQta, osScontoQta, mdPercRidProvvQta};
    const bool cambiato = Calcoli::CercaScontoQta(Comune::dittaCorrente(), ChiaviScontoRiga(), txt(30)->text(),
                                                  contesto.osMoneta, txt(120)->text(), trovato);
    // Stored before ElaboraSconti, which starts from these members and would otherwise work with
    // the previous result.
    odQtaPrezzo = trovato.prezzo;
    osModScontoQta = trovato.modo;
    osScontoQta = trovato.sconto;
    mdPercRidProvvQta = trovato.ridProvv;
    if (cambiato)
        ElaboraSconti(true, false, false, false);
}

void frmFattDett::CalcScontoTot(bool pbAggPrezzo)
{
    if (uguale(contesto.osCauzAttNoSconti, u"S"_s) && uguale(msCauzione, u"S"_s)) {
        // A deposit is returned in full: it takes no discount.
        txt(80)->clear();
    } else {
        QVariantList voci;
        // The order of the joined discounts is article, customer, quantity, table; the payment
        // discount, when it applies, comes last.
        for (int i : {110, 100, 120, 90})
            voci << txt(i)->text();
        // The payment discount needs both the row's own tick and the document's setting.
        if (che(75)->isChecked() && contesto.obScontoPagInDet)
            voci << contesto.osScontoPag;
        txt(80)->setText(Calcoli::UnisciSconti(voci));
    }
    MostraScontoTot(pbAggPrezzo, true);
}

// Works from the text already in field 80, without joining the discounts again. The percentage
// goes only to the label; the commissions below are reduced from the text itself.
void frmFattDett::MostraScontoTot(bool pbAggPrezzo, bool pbAggProvvAge)
{
    bool errore = false;
    const double perc = Calcoli::CalcPercSconto(txt(80)->text(), &errore, 0, 6);
    lab(80)->setText(Funzioni::CreaMaschera(perc, 6, QString(), false, u"#,##0"_s, u"^"_s));
    if (errore)
        SegnaErrore(txt(80), u"Sconto non valido"_s);
    else
        Funzioni::ImpColoreSfondo(txt(80), QColor::fromRgba(stato().colNormale));
    if (pbAggPrezzo)
        CalcPrezzo(0);
    if (!pbAggProvvAge)
        return;
    const Comune::DbDitta ditta = Comune::dittaCorrente();
    // AzzMemSconti puts this marker back, so the search is repeated after the row's memory is
    // cleared.
    if (mdPercRidProvv == Calcoli::RidProvvNonCercata) {
        // The commission reduction comes with the table discount: searched once, the discount
        // remembered for the row left as it is.
        Calcoli::ScontoTrovato trovato{odTabPrezzo, osModScontoTab, osScontoTab, mdPercRidProvv};
        Calcoli::CercaScontoTab(ditta, ChiaviScontoRiga(), contesto.osMoneta, QString(), trovato);
        mdPercRidProvv = trovato.ridProvv;
    }
    // Both start from the base commissions, not from what the fields show, so repeated calls do
    // not reduce a commission twice.
    txt(180)->setText(ProvvigioneRidotta(msProvvBase1));
    txt(190)->setText(ProvvigioneRidotta(msProvvBase2));
}

// An empty result stays an empty text instead of becoming a formatted zero. Both agents'
// commissions take the mask of field 180.
QString frmFattDett::ProvvigioneRidotta(const QVariant &provvigione)
{
    const QVariant p = Calcoli::CalcRidProvv(Comune::dittaCorrente(), txt(80)->text(), provvigione,
                                             contesto.oiRidPercAgenti, mdPercRidProvv, mdPercRidProvvQta, osModScontoQta);
    if (Funzioni::Vuoto(p))
        return QString();
    return Funzioni::Formatta(Funzioni::ValDbl(p), ogLinPag->MascheraCampo(NomeCampo(180)));
}

// Touches only the fields on the page; the remembered search results are cleared separately by
// AzzMemSconti.
void frmFattDett::SbiancaSconti()
{
    for (int i : {110, 120, 90, 80})
        txt(i)->clear();
    txt(100)->setText(contesto.osScontoClie);
}

// Forgets what the searches found, leaving the fields on the page as they are.
void frmFattDett::AzzMemSconti()
{
    osArtSconto.clear();
    osArtLisSconto.clear();
    osScontoQta.clear();
    osScontoTab.clear();
    osArtLisModSconto = u"N"_s;
    osModScontoQta = u"N"_s;
    osModScontoTab = u"N"_s;
    mdPercRidProvv = Calcoli::RidProvvNonCercata;
    mdPercRidProvvQta = Calcoli::RidProvvNonCercata;
}

// Clearing comes first because it also empties osArtSconto. The article's discount is then read
// again, and stays empty unless the lookup returns -1.
void frmFattDett::AzzRicSconto()
{
    AzzMemSconti();
    QVariant sconto;
    if (Comune::DecodCampi(u"Articolo"_s, txt(20)->text(), sconto, {}, FormaValore::Testo, u"Sconto"_s) == -1)
        osArtSconto = sconto.toString();
}
