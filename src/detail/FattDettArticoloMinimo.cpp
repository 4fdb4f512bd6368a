// What the detail rows need of their prices and discounts until the price rules are written: a
// row's amount follows its quantity, unit price and total discount; the price-list and discount
// searches leave the row as the clerk typed it, and the searches that do not exist say so.
#include "detail/FattDett.h"

#include "calc/CalcoliSconti.h"
#include "calc/CalcoliValute.h"
#include "common/ui/Decodifica.h"
#include "detail/CodiciDecodificati.h"
#include "detail/FattDettInterno.h"
#include "shell/MsgCom.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/GestDb.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;
using namespace FattDettInterno;

void frmFattDett::DisabSeLivelli(bool pbFocus, bool pbModArt)
{
    Q_UNUSED(pbModArt);
    // Articles by size and colour are entered through the level windows, which come later: every
    // row keeps its value fields open.
    const bool primaChiusi = !mbCampiImportoAbil;
    NascondiPicLiv();
    if (label1.esiste(20))
        label1(20)->hide();
    DisCampiLiv(true);
    if (pbFocus && primaChiusi)
        Funzioni::ImpFocus(txt(30));
}

void frmFattDett::CalcPrezzo(int piBaseCalc)
{
    const double qta = Funzioni::ValDbl(txt(30)->text());
    const double sconto = Calcoli::CalcPercSconto(txt(80)->text());
    const double fattore = 1 - sconto / 100;
    const int decTot = contesto.oiNumDecMon, decUni = contesto.oiNumDecMonGes;
    const auto cifre = [](double v, int dec) { return Funzioni::CreaMaschera(v, dec, QString(), false, u"#,##0"_s, u"0"_s); };
    double prezzo = Funzioni::ValDbl(txt(60)->text());
    double totale = Funzioni::ValDbl(txt(70)->text());
    if (piBaseCalc == 2 || (piBaseCalc == 0 && prezzo == 0)) {
        if (qta != 0 && fattore != 0) {
            prezzo = Funzioni::Arrotonda(totale / (qta * fattore), u"A"_s, 1, -decUni);
            txt(60)->setText(cifre(prezzo, decUni));
        }
    } else {
        totale = Funzioni::Arrotonda(qta * prezzo * fattore, u"A"_s, 1, -decTot);
        txt(70)->setText(cifre(totale, decTot));
    }
    Calcoli::ArgConvValuta a;
    a.importo = totale;
    a.cambio = contesto.osCambio;
    a.operatore = contesto.osMonOper;
    a.moneta = contesto.osMoneta;
    a.arrotLire = a.arrotEuro = true;
    const Calcoli::EsitoConvValuta e = Calcoli::ConvValuta(a);
    lab(290)->setText(Funzioni::Formatta(e.lire, ogLinPag->MascheraCampo(NomeCampo(290))));
    lab(300)->setText(Funzioni::Formatta(e.euro, ogLinPag->MascheraCampo(NomeCampo(300))));
}

void frmFattDett::MostraScontoTot(bool pbAggPrezzo, bool pbAggProvvAge)
{
    Q_UNUSED(pbAggProvvAge);
    bool errore = false;
    const double perc = Calcoli::CalcPercSconto(txt(80)->text(), &errore);
    if (errore) {
        SegnaErrore(txt(80), u"Sconto non valido"_s);
        lab(80)->clear();
        return;
    }
    Funzioni::ImpColoreSfondo(txt(80), QColor::fromRgba(stato().colNormale));
    lab(80)->setText(perc == 0 ? QString() : Funzioni::Formatta(perc, u"#,##0.^^"_s));
    if (pbAggPrezzo)
        CalcPrezzo(0);
}

void frmFattDett::CalcScontoTot(bool pbAggPrezzo)
{
    QVariantList sconti;
    if (contesto.obScontoPagInDet && uguale(TestoCampo(75), u"S"_s))
        sconti << contesto.osScontoPag;
    for (int i : {90, 100, 110, 120})
        sconti << txt(i)->text();
    txt(80)->setText(Calcoli::UnisciSconti(sconti));
    MostraScontoTot(pbAggPrezzo, true);
}

void frmFattDett::AzzRicSconto() {}

void frmFattDett::CercaListino() {}

// The price search the discount application asks for belongs to the article rules too.
void frmFattDett::CercaPrezzo() {}

void frmFattDett::ElaboraSconti(bool pbSbianca, bool pbAggPrezzo, bool pbFlag, bool pbLivelli)
{
    Q_UNUSED(pbSbianca);
    Q_UNUSED(pbFlag);
    Q_UNUSED(pbLivelli);
    if (pbAggPrezzo)
        CalcPrezzo(0);
}

// Stand-ins until the promotion, stock display and level panel rules are merged in: a row
// gets no promotion, shows no stock and gets no default level quantity.
void frmFattDett::VerificaPromozione() {}

void frmFattDett::MostraDispGiac() {}

void frmFattDett::LivQtaDef() {}

void frmFattDett::MostraUltCosto() { frmMsgCom::msgCom(u"La ricerca del costo ultimo non è disponibile"_s, u"&Ok"_s); }

QVariant frmFattDett::CalcTotArtFatPrec()
{
    QString gruppo, mastro, conto;
    Funzioni::DividiConto(contesto.osIntest, gruppo, mastro, conto);
    const StatoProgramma &s = stato();
    QSqlQuery q = s.gestDb->EseguiParametri(
        s.keyDb,
        u"SELECT SUM(FatDett.ValTotale) FROM FatDett INNER JOIN FatTest ON FatTest.Anno = FatDett.Anno AND "
        "FatTest.NumRif = FatDett.NumRif WHERE FatTest.GruppoCli = ? AND FatTest.MastroCli = ? AND FatTest.ContoCli = ? "
        "AND FatDett.Articolo = ? AND NOT (FatDett.Anno = ? AND FatDett.NumRif = ?)"_s,
        {gruppo, mastro, conto, txt(20)->text(), Funzioni::ValInt(txt(600)->text()), Funzioni::ValLong(txt(610)->text())});
    const QVariant totale = q.next() ? q.value(0) : QVariant();
    q.finish();
    return Funzioni::Formatta(Funzioni::ValDbl(totale), contesto.osNumDecMon);
}
