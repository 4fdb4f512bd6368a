// The price of a detail row: the unit price its article takes from the document's price list (or
// the base list), less the customer's zone discount; the three amount fields kept in step
// (amount from unit price and quantity, or unit price or quantity from the amount) with the
// amount's lire and euro values; and, for articles priced per size and colour, the question
// whether the row counts as a promotion.
#include "detail/FattDett.h"

#include "calc/CalcoliPrezzi.h"
#include "calc/CalcoliSconti.h"
#include "calc/CalcoliValute.h"
#include "common/Ambiente.h"
#include "detail/FattDettInterno.h"
#include "detail/RegoleCampi.h"
#include "shell/MsgCom.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/GestDb.h"
#include "suite/core/StatoProgramma.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <exception>

using namespace Qt::Literals::StringLiterals;
using namespace FattDettInterno;

namespace {


QString testoUnitario(double v, int dec) { return Funzioni::CreaMaschera(v, dec, QString(), false, u"#,##0"_s, u"0"_s); }

}  // namespace

bool frmFattDett::RigaProntaPerPrezzo() const
{
    if (InErrore(txt(20)))
        return false;
    // An article priced by size and colour waits for both of its level codes.
    return !(ArticoloConLivelli() && (vuoto(txt(21)->text()) || vuoto(txt(22)->text())));
}

double frmFattDett::ScontoZonaDoc() const
{
    const Testata::Chiamante *t = contesto.ofrmTest;
    if (!t)
        return 0;
    const QString &moneta = contesto.osMoneta;
    if (uguale(moneta, stato().calcoli.gsCodLira))
        return t->odZonaScontoLire;
    // The zone's amount is kept in euro: a document in another currency takes it at its rate.
    if (t->odZonaSconto == 0 || vuoto(moneta) || uguale(moneta, u"Euro"_s))
        return t->odZonaSconto;
    return Calcoli::ConvDaEuro(t->odZonaSconto, contesto.osCambio, contesto.osMonOper, moneta, true,
                               contesto.oiNumDecMonGes);
}

void frmFattDett::CercaListino()
{
    if (!RigaProntaPerPrezzo())
        return;
    try {
        CercaPrezzo();
        txt(60)->setText(testoUnitario(mdPrezzoTrovato, contesto.oiNumDecMonGes));
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
}

void frmFattDett::CercaPrezzo()
{
    if (!RigaProntaPerPrezzo())
        return;
    const auto cerca = [&](const QString &listino, const QString &ivato) {
        return PrezzoDaListino(contesto.osQualeImporto, listino, ivato);
    };
    double prezzo = cerca(contesto.osListino, contesto.osListIvato);
    if (prezzo == 0 && contesto.obCercaListBase)
        prezzo = cerca(contesto.osListBase, contesto.osListBaseIvato);
    mdPrezzoTrovato = Dettaglio::PrezzoConZona(prezzo, ScontoZonaDoc(), msArtSettore);
    // The discount application searched the price: it reads the list's discount from its state.
    if (mpScontiInCorso) {
        mpScontiInCorso->scontoListino = osArtLisSconto;
        mpScontiInCorso->modoListino = osArtLisModSconto;
    }
    const bool promozione = uguale(osArtLisModSconto, u"P"_s) || uguale(osArtLisModSconto, u"Q"_s);
    che(175)->setChecked(promozione);
    ScriviCampo(175, promozione ? u"S"_s : u"N"_s);
}

void frmFattDett::CalcPrezzo(int piBaseCalc)
{
    const double unitario = Funzioni::ValDbl(txt(60)->text());
    if (piBaseCalc != 2 && (piBaseCalc == 1 || unitario != 0))
        CalcDaUnitario();
    else
        CalcDaTotale();

    Calcoli::ArgConvValuta a;
    a.importo = Funzioni::ValDbl(txt(70)->text());
    a.cambio = contesto.osCambio;
    a.operatore = contesto.osMonOper;
    a.moneta = contesto.osMoneta;
    a.arrotLire = a.arrotEuro = true;
    const Calcoli::EsitoConvValuta e = Calcoli::ConvValuta(a);
    lab(290)->setText(Funzioni::Formatta(e.lire, ogLinPag->MascheraCampo(NomeCampo(290))));
    lab(300)->setText(Funzioni::Formatta(e.euro, ogLinPag->MascheraCampo(NomeCampo(300))));
}

namespace {

// The three values the amount rules work on, read from the row's fields.
struct ValoriRiga {
    double qta, unitario, totale, sconto;
};

}  // namespace

// The quantity a line amount buys at the discounted unit price, written into the quantity field;
// nothing when the discount leaves no price to divide by.
static void qtaDaTotale(frmFattDett &w, const ValoriRiga &v)
{
    if (Calcoli::ScontaImporto(v.unitario, v.sconto, false, 0) == 0)
        return;
    const double qta = Calcoli::CalcQtaDaTot(v.unitario, v.totale, v.sconto, stato().calcoli.gbArrUnitIntermedio,
                                             w.contesto.oiNumDecMonGes);
    w.txt(30)->setText(
        Funzioni::CreaMaschera(qta, stato().calcoli.giNumDecQtaAz, QString(), false, u"#,##0"_s, u"^"_s));
}

static ValoriRiga valoriRiga(frmFattDett &w)
{
    return {Funzioni::ValDbl(w.txt(30)->text()), Funzioni::ValDbl(w.txt(60)->text()),
            Funzioni::ValDbl(w.txt(70)->text()), Funzioni::ValDbl(w.lab(80)->text())};
}

void frmFattDett::CalcDaUnitario()
{
    const ValoriRiga v = valoriRiga(*this);
    if (v.qta != 0) {
        const double totale = Calcoli::CalcTotRiga(v.unitario, v.qta, v.sconto, stato().calcoli.gbArrUnitIntermedio,
                                                   contesto.oiNumDecMonGes);
        const double arrotondato = Funzioni::Arrotonda(totale, u"A"_s, 1, -contesto.oiNumDecMon);
        txt(70)->setText(Funzioni::CreaMaschera(arrotondato, contesto.oiNumDecMon, QString(), false, u"#,##0"_s, u"0"_s));
    } else if (v.totale != 0) {
        qtaDaTotale(*this, v);
    }
}

void frmFattDett::CalcDaTotale()
{
    const ValoriRiga v = valoriRiga(*this);
    if (v.qta != 0) {
        const double unitario = Calcoli::CalcUnitDaTot(v.totale, v.qta, v.sconto, false, 0);
        txt(60)->setText(testoUnitario(Funzioni::Arrotonda(unitario, u"A"_s, 1, -contesto.oiNumDecMonGes),
                                       contesto.oiNumDecMonGes));
    } else if (v.unitario != 0) {
        qtaDaTotale(*this, v);
    }
}

void frmFattDett::VerificaPromozione()
{
    const QDate data = QDate::fromString(contesto.osDataRif.trimmed(), u"dd/MM/yyyy"_s);
    const StatoProgramma &s = stato();
    QSqlQuery q = s.gestDb->EseguiParametri(
        s.gsKeyDb,
        u"SELECT Articolo FROM ArtLisPromozioni WHERE Articolo = ? AND Listino = ? AND DataInizioProm <= ? "
        "AND DataFineProm >= ? ORDER BY DataInizioProm DESC LIMIT 1"_s,
        {txt(20)->text(), txt.esiste(700) ? txt(700)->text() : contesto.osListino, data, data});
    const bool trovata = q.next();
    q.finish();
    if (!trovata)
        return;
    const int risposta = frmMsgCom::msgCom(
        u"Ci sono livelli con prezzo in promozione\r\nConsidero questo dettaglio in promozione?"_s, u"Si"_s, u"No"_s,
        std::nullopt, std::nullopt, 80, false, 600, std::nullopt, 1);
    if (risposta != 1)
        return;
    che(175)->setChecked(true);
    ScriviCampo(175, u"S"_s);
    txt(100)->clear();
}
