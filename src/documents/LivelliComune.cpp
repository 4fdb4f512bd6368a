/*
 * Fills the header, discount and stock boxes that two level windows have in common, and works out
 * their discounts, list prices and currency amounts through the Calcoli functions. The controls
 * are reached by index in the window's txt and lab arrays, so costruisciIntestazione has to
 * register the header's boxes before mostraIntestazione writes to them. The discount boxes also
 * hold working state: impostaSconti reads their texts, has them worked out and writes them back,
 * then ScontoTotale joins four of them into box 80. From box 80 comes the percentage, which is
 * stored through percSconto() before the derived window recalculates its prices.
 */
#include "documents/LivelliComune.h"

#include "calc/CalcoliIva.h"
#include "calc/CalcoliPrezzi.h"
#include "calc/CalcoliSconti.h"
#include "common/Ambiente.h"
#include "common/ui/Decodifica.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/GestDb.h"
#include "suite/core/Piani.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FinestraBase.h"
#include "suite/ui/FunzioniUi.h"
#include "suite/ui/ZedOvoro.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace Documenti::Livelli {

const QString Vuoto = u"~ç~"_s;
const QString MarcaNonValido = u"~ç§@*+"_s;

QString tabella(const Comune::DbDitta &d, const QString &nome)
{
    const auto t = d.db.Tabella(d.chiave, nome);
    if (!t)
        throw ErroreDb(NumErr::ErroreMotore, u"Tabella dei livelli inesistente: %1"_s.arg(nome));
    return t->nome;
}

// The wording depends on the engine behind the company's database, so pass the same DbDitta the
// statement will run on.
QString perChiave(const Comune::DbDitta &d, const QString &tabella)
{
    return Piani::PerChiave(d.db.Motore(d.chiave), tabella);
}

// Unit prices take their decimals from oiNumDecMonGes and amounts from oiNumDecMon, so the same
// number can give two different texts; the two functions are not interchangeable.
QString testoPrezzo(const Dettaglio::DatiLivelli &dati, double v)
{
    return Funzioni::CreaMaschera(v, dati.contesto.oiNumDecMonGes, QString(), false, u"#,##0"_s, u"0"_s);
}

QString testoImporto(const Dettaglio::DatiLivelli &dati, double v)
{
    return Funzioni::CreaMaschera(v, dati.contesto.oiNumDecMon, QString(), false, u"#,##0"_s, u"0"_s);
}

QString testoQta(const Dettaglio::DatiLivelli &dati, double v) { return Funzioni::Formatta(v, dati.contesto.osNumDecQta); }

void costruisciIntestazione(FinestraBase &f, QWidget *pannello)
{
    auto *g = new QGridLayout(pannello);
    g->setContentsMargins(0, 0, 0, 0);
    // Creates the box with the panel as its Qt parent, which will delete it, and registers it in
    // the window under its index. The same call therefore serves for the layout below and for the
    // hidden keys, which never enter the grid.
    const auto casella = [&](int indice) { return f.txt.imposta(indice, new QLineEdit(pannello)); };
    const auto etichetta = [&](int indice) { return f.lab.imposta(indice, new QLabel(pannello)); };
    const auto testo = [&](const QString &t) { return new QLabel(t, pannello); };
    g->addWidget(testo(u"Numero Riferimento:"_s), 0, 0);
    g->addWidget(casella(610), 0, 1);
    g->addWidget(testo(u"Del:"_s), 0, 2);
    g->addWidget(casella(620), 0, 3);
    g->addWidget(testo(u"Tipo Doc.:"_s), 0, 4);
    g->addWidget(casella(630), 0, 5);
    g->addWidget(etichetta(630), 0, 6, 1, 2);
    g->addWidget(testo(u"Docum.:"_s), 1, 0);
    g->addWidget(casella(640), 1, 1);
    g->addWidget(casella(650), 1, 2);
    g->addWidget(testo(u"Del:"_s), 1, 4);
    g->addWidget(casella(660), 1, 5);
    g->addWidget(testo(u"Cliente/Fornit.:"_s), 2, 0);
    g->addWidget(casella(670), 2, 1);
    g->addWidget(etichetta(670), 2, 2, 1, 3);
    g->addWidget(etichetta(680), 2, 5, 1, 3);
    g->addWidget(testo(u"Riferim. Cliente:"_s), 3, 0);
    g->addWidget(casella(690), 3, 1);
    g->addWidget(testo(u"Listino:"_s), 3, 2);
    g->addWidget(casella(700), 3, 3);
    g->addWidget(testo(u"Moneta:"_s), 3, 4);
    g->addWidget(casella(710), 3, 5);
    g->addWidget(testo(u"Cambio:"_s), 3, 6);
    g->addWidget(casella(720), 3, 7);
    g->addWidget(testo(u"Articolo:"_s), 4, 0);
    g->addWidget(casella(20), 4, 1);
    g->addWidget(etichetta(20), 4, 2, 1, 3);
    g->addWidget(testo(u"UM"_s), 4, 5);
    g->addWidget(casella(21), 4, 6);
    g->addWidget(etichetta(21), 4, 7);
    g->addWidget(testo(u"Cod.Iva:"_s), 5, 0);
    g->addWidget(etichetta(22), 5, 1);
    // The keys of the line's rows, kept hidden.
    for (int i : {600, 10})
        casella(i)->hide();
    // Disabling the panel disables every child at once, so the clerk can neither focus nor edit a
    // box, while setText from mostraIntestazione still works.
    pannello->setEnabled(false);
}

void mostraIntestazione(FinestraBase &f, const Dettaglio::DatiLivelli &dati)
{
    const Testata::ContestoDettaglio &c = dati.contesto;
    // Each index listed here and in the label table below has its control made in
    // costruisciIntestazione; a new entry needs both places.
    const std::pair<int, QString> caselle[] = {
        {600, c.osAnno},        {610, c.osNumRif},  {630, c.osFattDocum}, {620, c.osDataRif},   {640, c.osPreDoc},
        {690, c.osRiferimClie}, {650, c.osNumDoc},  {660, c.osDataDoc},   {670, c.osIntest},    {700, c.osListino},
        {710, c.osMoneta},      {720, c.osCambio},  {10, dati.osRigLiv},  {20, dati.osArticolo}, {21, dati.osUm}};
    for (const auto &[i, testo] : caselle)
        f.txt(i)->setText(testo);
    const std::pair<int, QString> etichette[] = {{630, c.osLabFattDocum}, {670, c.osIntRagSoc}, {680, c.osIntRagSoc2},
                                                 {20, dati.osDescArt},    {21, dati.osDescUm},   {22, dati.osIva}};
    for (const auto &[i, testo] : etichette)
        f.lab(i)->setText(testo);
}

// The party, its category and the discount table come from the document, the article and its
// groups from the line.
Calcoli::ChiaviSconto chiavi(const Dettaglio::DatiLivelli &dati)
{
    Calcoli::ChiaviSconto k;
    k.tipo = dati.contesto.osIntTipo;
    k.articolo = dati.osArticolo;
    k.conto = dati.contesto.osIntest;
    k.categoria = dati.contesto.osCategoria;
    k.artGruppo = dati.osArtGruppo;
    k.artSottoGru = dati.osArtSottoGru;
    k.schema = dati.contesto.osTabSconti;
    return k;
}

Calcoli::ScontiRiga scontiIniziali(const Dettaglio::DatiLivelli &dati)
{
    const Testata::ContestoDettaglio &c = dati.contesto;
    Calcoli::ScontiRiga s;
    if (!Funzioni::UgualeTesto(dati.osPromozione, u"S"_s)) {
        s.modoListino = c.osListModSconto;
        s.scontoListino = c.osListSconto;
    } else {
        // On a promotion the line gets mode "P" and an empty discount, whatever the price list
        // carries.
        s.modoListino = u"P"_s;
        s.scontoListino.clear();
    }
    // The document's own list discount is kept even on a promotion, so the two pairs differ just
    // when osPromozione is "S".
    s.modoListinoDoc = c.osListModSconto;
    s.scontoListinoDoc = c.osListSconto;
    s.scontoCliente = dati.osDetScontoClie;
    s.scontoArticolo = dati.osDetScontoArt;
    return s;
}

void sbiancaSconti(FinestraBase &f, const Dettaglio::DatiLivelli &dati)
{
    // A promotion empties the total in box 80 as well as its four sources; the discounts held in
    // dati stay as they are.
    const bool promo = Funzioni::UgualeTesto(dati.osPromozione, u"S"_s);
    const std::pair<int, QString> caselle[] = {{90, dati.osDetScontoArt},
                                               {120, dati.osDetScontoClie},
                                               {100, dati.osDetScontoQta},
                                               {110, dati.osDetScontoTab},
                                               {80, dati.osDetScontoTot}};
    for (const auto &[i, testo] : caselle)
        f.txt(i)->setText(promo ? QString() : testo);
}

void impostaSconti(FinestraBase &f, Calcoli::FinestraPrezzo *finestra, Dettaglio::DatiLivelli &dati,
                   Calcoli::ScontiRiga &sconti, double qtaTot, bool ricalcola)
{
    // The members are filled by position: customer, article, quantity, table, price. The same
    // object carries the results back to the same boxes below. Box 80 is not written here, so the
    // total has to be joined separately with CalcScontoTot.
    Calcoli::TestiSconto t{f.txt(120)->text(), f.txt(90)->text(), f.txt(100)->text(), f.txt(110)->text(),
                           f.txt(60)->text()};
    Calcoli::ImpostaSconti(Comune::dittaCorrente(), finestra, t, chiavi(dati), qtaTot, dati.contesto.osMoneta, sconti,
                           dati.contesto.oiNumDecMonGes, ricalcola, false);
    f.txt(120)->setText(t.cliente);
    f.txt(90)->setText(t.articolo);
    f.txt(100)->setText(t.quantita);
    f.txt(110)->setText(t.tabella);
    f.txt(60)->setText(t.prezzo);
    // What the searches found belongs to the line.
    const auto trovato = [](const Calcoli::ScontoTrovato &s) {
        // Modes "N" and "T" count as nothing found: the line then keeps the quantity or table
        // discount it had, even if the boxes now show something else.
        return !Funzioni::UgualeTesto(s.modo, u"N"_s) && !Funzioni::UgualeTesto(s.modo, u"T"_s);
    };
    if (trovato(sconti.qta))
        dati.osDetScontoQta = sconti.qta.sconto;
    if (trovato(sconti.tab))
        dati.osDetScontoTab = sconti.tab.sconto;
}

void ScontoTotale::CalcScontoTot(bool aggPrezzo)
{
    FinestraBase &f = finestraSconto();
    // The texts are joined in the order article, customer, quantity, table, which is not the order
    // of the box numbers.
    f.txt(80)->setText(
        Calcoli::UnisciSconti({f.txt(90)->text(), f.txt(120)->text(), f.txt(100)->text(), f.txt(110)->text()}));
    MostraScontoTot(aggPrezzo);
}

void ScontoTotale::MostraScontoTot(bool aggPrezzo)
{
    FinestraBase &f = finestraSconto();
    bool errore = false;
    const double perc = Calcoli::CalcPercSconto(f.txt(80)->text(), &errore, 0, 6);
    const double valida = errore ? 0 : perc;
    // Up to 12 significant digits without trailing zeros, and a decimal comma: 14.5 is shown as
    // "14,5" and 10 as "10".
    f.lab(80)->setText(QString::number(valida, 'g', 12).replace(u'.', u','));
    Funzioni::ImpColoreSfondo(f.txt(80), QColor::fromRgba(errore ? stato().colErrore : stato().colNormale));
    // Stored before prezziDaSconto runs, so the window's prices can use the new percentage. After
    // a bad text this is 0, and the prices are still worked out again; the text itself stays in
    // box 80 to be corrected.
    percSconto() = valida;
    if (errore)
        messaggio(u"Sconto non valido"_s);
    if (aggPrezzo)
        prezziDaSconto();
}

void ScontoTotale::UscitaSconto(int indice, bool cambiato)
{
    if (!cambiato)
        return;
    // A total typed by hand is only evaluated. Joining the four boxes here would overwrite what
    // the clerk has just typed.
    if (indice == 80)
        MostraScontoTot(true);
    else if (indice == 90 || indice == 100 || indice == 110 || indice == 120)
        CalcScontoTot(true);
}

Calcoli::EsitoConvValuta lireEuro(const Testata::ContestoDettaglio &c, double importo)
{
    Calcoli::ArgConvValuta a;
    a.importo = importo;
    a.cambio = c.osCambio;
    a.operatore = c.osMonOper;
    // Without a currency on the document the field keeps the default that ArgConvValuta gives it.
    if (!Funzioni::Vuoto(c.osMoneta))
        a.moneta = c.osMoneta;
    a.arrotLire = a.arrotEuro = true;
    return Calcoli::ConvValuta(a);
}

double prezzoListino(const Dettaglio::DatiLivelli &dati, const QString &conto, const QString &livello1,
                     const QString &livello2, QString *modo)
{
    const Testata::ContestoDettaglio &c = dati.contesto;
    Calcoli::RichiestaPrezzo r;
    r.qualeImporto = c.osQualeImporto;
    r.tipoParte = c.osIntTipo;
    // The party is the caller's argument, not the document's osIntest, so a price can be searched
    // for another account or for none.
    r.conto = conto;
    r.annoCosti = dati.oiAnnoMag;
    r.articolo = dati.osArticolo;
    r.listino = c.osListino;
    r.listinoIvato = c.osListIvato;
    r.rigaIvata = c.osPrzIvato;
    r.dataRif = c.osDataRif;
    r.moneta = c.osMoneta;
    r.decimali = c.oiNumDecMonGes;
    r.fattoreConv = dati.odFatCon;
    r.um = dati.osUm;
    r.aliquotaIva = dati.odPercIva;
    r.flagLivelli = Funzioni::ValInt(dati.osFlagLivLis);
    r.livello1 = livello1;
    r.livello2 = livello2;
    QString sconto, modoTrovato;
    double prezzo = Calcoli::CercaPrezzoArt(Comune::dittaCorrente(), r, sconto, modoTrovato).value_or(0);
    // No price found and a price of 0 are treated alike: both lead to the base list when the
    // settings allow it. The second search changes just the list and its VAT flag; article,
    // levels, date and currency stay the same.
    if (prezzo == 0 && c.obCercaListBase) {
        r.listino = c.osListBase;
        r.listinoIvato = c.osListBaseIvato;
        prezzo = Calcoli::CercaPrezzoArt(Comune::dittaCorrente(), r, sconto, modoTrovato).value_or(0);
    }
    // Holds what the last search left, also when the price returned is 0. The discount text found
    // along with it is dropped.
    if (modo)
        *modo = modoTrovato;
    return prezzo;
}

std::optional<QString> prezzoDaListino(const Dettaglio::DatiLivelli &dati, QLineEdit *articolo, QLineEdit *prezzo,
                                       const QString &livello1, const QString &livello2)
{
    const Testata::ContestoDettaglio &c = dati.contesto;
    int scelto = 0;
    Comune::ApriAiutoRic(u"ArtListino"_s, articolo, prezzo, Qt::Key_F3, {livello1, livello2, QVariant(), c.osDataRif},
                         scelto);
    if (scelto == 0)
        return std::nullopt;
    const RicercaZedOvoro &r = Comune::zedOvoro().Ricerca();
    const bool lire = c.osMoneta == stato().calcoli.gsCodLira;
    double p = Funzioni::ValDbl(r.RetVal(lire ? u"PrezzoLire"_s : u"Prezzo"_s));
    // VAT is converted only when the chosen list and the document differ. With a rate of 22, a net
    // list price of 100 becomes 122 on a document with VAT included, and 122 becomes 100 in the
    // opposite case.
    if (!Funzioni::UgualeTesto(r.RetVal(u"Listino.Ivato"_s).toString(), c.osPrzIvato))
        p = Funzioni::UgualeTesto(c.osPrzIvato, u"S"_s) ? Calcoli::CalcIvato(p, dati.odPercIva, c.oiNumDecMonGes, u"A"_s)
                                                        : Calcoli::ScorporaIva(p, dati.odPercIva, c.oiNumDecMonGes);
    return testoPrezzo(dati, p);
}

// No flag is compared here, so each call converts again: at 22 per cent with VAT included, 100
// gives 122, and a second call on that gives 148.84.
QString prezzoIvaInvertita(const Dettaglio::DatiLivelli &dati, const QString &prezzo)
{
    const Testata::ContestoDettaglio &c = dati.contesto;
    const double p = Funzioni::ValDbl(prezzo);
    return testoPrezzo(dati, Funzioni::UgualeTesto(c.osPrzIvato, u"S"_s)
                                 ? Calcoli::CalcIvato(p, dati.odPercIva, c.oiNumDecMonGes, u"A"_s)
                                 : Calcoli::ScorporaIva(p, dati.odPercIva, c.oiNumDecMonGes));
}

void mostraGiacenza(FinestraBase &f, const Dettaglio::DatiLivelli &dati, const std::optional<Calcoli::Giacenza> &g,
                    bool segnala)
{
    // The figures of the pair shown before must go, and the warning with them, or they would seem
    // to belong to the current one.
    if (!g) {
        f.lab(130)->clear();
        f.lab(140)->clear();
        f.label1(140)->hide();
        return;
    }
    f.lab(130)->setText(testoQta(dati, g->disponibile));
    f.lab(140)->setText(testoQta(dati, g->giacenza));
    // Set on each call, so the warning also disappears when the stock is back to 0 or more. It
    // looks at the stock alone: availability -2 with stock 3 gives no warning.
    f.label1(140)->setVisible(segnala && g->giacenza < 0);
}

}  // namespace Documenti::Livelli
