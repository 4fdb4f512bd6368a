/*
 * Footer totals flow from scCalcPiedeFat into a ScadUtil request, and the dates and amounts that
 * come back become RataScadenza rows for the table named in tabScad. ScissionePagamenti decides on
 * the way whether VAT enters the request. Amounts travel through the calculators as double and
 * return to Valuta when the instalments are built. Only a successful result of CalcolaScadenze
 * should reach ScriviScadenze, which deletes the stored rows whatever the new list holds.
 */
#include "documents/RigeneraScadenze.h"

#include "calc/CalcPiedeFat.h"
#include "calc/CalcoliValute.h"
#include "calc/ScadUtil.h"
#include "common/FatturaPresente.h"
#include "common/ui/Decodifica.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClient.h"
#include "suite/core/StatoProgramma.h"

#include <QSqlQuery>
#include <QVariantList>

using namespace Qt::Literals::StringLiterals;

namespace Documenti {

// The euro code must match exactly, case included, apart from outer blanks. On a match the amount
// comes back untouched and neither the rate nor the operator is looked at.
Valuta ImportoEuroScadenza(Valuta importo, const QString &moneta, const QString &cambio, const QString &monOper,
                           const Comune::DbDitta &ditta)
{
    if (moneta.trimmed() == stato().calcoli.gsCodEuro.trimmed())
        return importo;
    Calcoli::ArgConvValuta a;
    a.importo = importo.aDouble();
    a.cambio = Funzioni::ValDbl(cambio);
    a.operatore = monOper;
    a.moneta = moneta;
    a.arrotLire = a.arrotEuro = a.arrotMoneta = true;
    return Valuta::daDouble(Calcoli::ConvValuta(a, &ditta).euro);
}

bool ScissionePagamenti(const QString &causale, MenuClient *menu)
{
    // campi goes in holding column names and comes back with their values in the same positions,
    // so index 3 is SplitPay and index 0 is IvaGruppo. Reordering the list means changing both
    // indexes below.
    QVariant nessuno;
    QVariantList campi{u"IvaGruppo"_s, u"IvaMastro"_s, u"IvaConto"_s, u"SplitPay"_s};
    if (Comune::DecodCampi(u"Causale"_s, causale, nessuno, {}, FormaValore::Testo, QString(), &campi) == 0)
        return false;
    if (!Funzioni::UgualeTesto(campi.value(3).toString().trimmed(), u"S"))
        return false;
    // Without a menu the company's group reads as empty, and the causal's own VAT group alone
    // decides.
    const QString gruppoSplit = menu ? menu->LeggiVar(u"CauCon.GruppoIvaSplit"_s, QString()).toString() : QString();
    return !Funzioni::Vuoto(campi.value(0)) || !Funzioni::Vuoto(gruppoSplit);
}

Esito<ScadenzeCalcolate> CalcolaScadenze(const Comune::DbDitta &ditta, const FatturaScadenze &f, const QDate &dataRif)
{
    if (!dataRif.isValid())
        return Esito<ScadenzeCalcolate>::fallito(0, u"Data non valida"_s);

    scCalcPiedeFat piede(ditta);
    piede.osTabTesta = f.tabTesta;
    piede.osTabDett = f.tabDett;
    piede.osTabLiv = f.tabLiv;
    piede.osTabSpese = f.tabSpese;
    piede.CalcPiedeFat(f.anno, f.numRif, false, -1);
    // The totals of piede are used only past this check, so a footer with errors never feeds the
    // generator.
    if (piede.oiNumErrori >= 1)
        return Esito<ScadenzeCalcolate>::fallito(0, u"Errori nel calcolo del piede - "_s + piede.osErrori);

    ScadUtil::RichiestaScadenze rq;
    // The footer numbers its expense due dates from 1, not 0. With none, rq.spese keeps its
    // default.
    const int16_t nSpese = piede.oiSpeseScadNum();
    if (nSpese >= 1) {
        rq.spese = ScadUtil::SpeseScadenze::Date;
        for (int16_t i = 1; i <= nSpese; ++i)
            rq.speseDate.push_back(piede.odSpeseScad(i));
    }
    Funzioni::DividiConto(f.clieForn.trimmed(), rq.gruppo, rq.mastro, rq.conto);
    // Under split payment the customer pays the VAT to the treasury, not to us.
    const bool split = ScissionePagamenti(f.causaleCoge, ditta.menu);
    // VAT and the rest travel separately. With 1220 to pay, of which 220 is VAT, importo is 1000
    // and iva is 220, or 0 under split payment.
    rq.iva = split ? 0.0 : piede.odTotIva.aDouble();
    rq.importo = (piede.odTotPagare - piede.odTotIva).aDouble();
    rq.dataDoc = dataRif;
    rq.pagamento = f.pagamento;
    rq.numDec = static_cast<int16_t>(f.numDecMon);
    rq.arrotSpesa = Valuta::daDouble(0.1);
    rq.tipoArrot = u"5"_s;

    const ScadUtil::RisultatoScadenze r = ScadUtil::CalcScadenze(ditta, rq);
    if (r.errori.numero() >= 1)
        return Esito<ScadenzeCalcolate>::fallito(0, u"Errori nel calcolo delle scadenze - "_s + r.errori.testo());
    // Terms that give no due date would leave the invoice without any: refused like an error.
    if (r.date.empty())
        return Esito<ScadenzeCalcolate>::fallito(
            0, u"Errori nel calcolo delle scadenze - Nessuna scadenza dal pagamento "_s + f.pagamento);

    ScadenzeCalcolate s;
    s.decorrenza = r.decorrenza;
    // date and importi run in parallel: item i of each makes instalment i.
    for (size_t i = 0; i < r.date.size(); ++i) {
        const Valuta importo = Valuta::daDouble(r.importi.at(i));
        s.rate.push_back({r.date[i], importo, ImportoEuroScadenza(importo, f.moneta, f.cambio, f.monOper, ditta)});
    }
    return s;
}

// An empty s.rate would clear the invoice's due dates and put nothing in their place;
// CalcolaScadenze refuses that case beforehand.
void ScriviScadenze(const Comune::DbDitta &ditta, const FatturaScadenze &f, const ScadenzeCalcolate &s)
{
    Transazione t(ditta.db, ditta.chiave);
    // Stands before the delete, so a check that throws leaves the stored rows untouched.
    Comune::VerificaFattura(ditta, f.anno, f.numRif);
    ditta.db.EseguiParametri(ditta.chiave, u"DELETE FROM "_s + f.tabScad + u" WHERE Anno = ? AND NumRif = ?"_s,
                             {f.anno, f.numRif});
    const QString inserisci = u"INSERT INTO "_s + f.tabScad +
                              u" (Anno, NumRif, DataScad, Importo, ImportoEuro, StDatRifPag, DataRifPag)"
                              " VALUES (?, ?, ?, ?, ?, 'S', ?)"_s;
    // A missing start date is bound as a null of date type instead of an invalid date.
    const QVariant decorrenza = s.decorrenza.isValid() ? QVariant(s.decorrenza) : QVariant(QMetaType::fromType<QDate>());
    for (const RataScadenza &r : s.rate)
        ditta.db.EseguiParametri(ditta.chiave, inserisci,
                                 {f.anno, f.numRif, r.data, r.importo.aTestoSql(), r.importoEuro.aTestoSql(), decorrenza});
    t.conferma();
}

}  // namespace Documenti
