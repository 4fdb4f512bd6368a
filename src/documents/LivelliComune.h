#pragma once
// What the two level windows of a line (the matrix and the rows window) share: the header they
// show, the level table they write, the texts of prices, amounts and quantities, the price
// search of a pair of levels and its price-list look-up, the conversion of an amount into lire
// and euro, the discount keys and memory of the line, and the stock shown for a pair of levels.
#include "calc/CalcoliMagazzino.h"
#include "calc/CalcoliRicercaSconti.h"
#include "calc/CalcoliValute.h"
#include "detail/FinestraLivelli.h"

#include <QString>
#include <optional>

class FinestraBase;
class QLineEdit;
class QWidget;

namespace Documenti::Livelli {

// The code of a level that a group the article lacks stands for.
extern const QString Vuoto;
// The noted text of a field that showed the error colour on entry: leaving it is always a change.
extern const QString MarcaNonValido;

// The level table named by the caller, as the schema spells it: a name that is no table is
// refused before any statement is written with it.
QString tabella(const Comune::DbDitta &d, const QString &nome);
// The level table `tabella` (as tabella gives it) read through its key, a line's rows and never
// the whole table, whatever few rows the statistics claim.
QString perChiave(const Comune::DbDitta &d, const QString &tabella);

QString testoPrezzo(const Dettaglio::DatiLivelli &dati, double v);
QString testoImporto(const Dettaglio::DatiLivelli &dati, double v);
QString testoQta(const Dettaglio::DatiLivelli &dati, double v);

// The invoice and the line, shown and never edited: the boxes and labels of the header (and the
// hidden keys 600 and 10) made in `pannello`, then filled from `dati`.
void costruisciIntestazione(FinestraBase &f, QWidget *pannello);
void mostraIntestazione(FinestraBase &f, const Dettaglio::DatiLivelli &dati);

Calcoli::ChiaviSconto chiavi(const Dettaglio::DatiLivelli &dati);
// The line's discount memory as the window starts: the price-list discount of the line (none on
// a promotion price), the party's and the article's.
Calcoli::ScontiRiga scontiIniziali(const Dettaglio::DatiLivelli &dati);

// The discount boxes of a level window (120 customer, 90 article, 100 quantity, 110 table, 80
// total, and the percentage in lab(80)), shared by both windows:
//  - sbiancaSconti: the boxes take the line's discounts again (emptied on a promotion price);
//  - impostaSconti: every discount source worked out for the total quantity `qtaTot` (the
//    quantity and table discounts searched again when their mode asks), a discount's price put
//    into the price box (60), and what the searches found kept as the line's.
void sbiancaSconti(FinestraBase &f, const Dettaglio::DatiLivelli &dati);
void impostaSconti(FinestraBase &f, Calcoli::FinestraPrezzo *finestra, Dettaglio::DatiLivelli &dati,
                   Calcoli::ScontiRiga &sconti, double qtaTot, bool ricalcola);

// The total discount of a level window, the same in both: each window derives from it and gives
// itself, the place of its percentage, its status message and its prices worked out again.
class ScontoTotale {
public:
    virtual ~ScontoTotale() = default;

    // Box 80 joined from the four boxes into the cascade text of the total discount, then shown.
    void CalcScontoTot(bool aggPrezzo);
    // The percentage of box 80 into lab(80) and percSconto(), the box painted in the error colour
    // and "Sconto non valido" said when the text is no discount (the percentage then 0); the
    // prices worked out again when `aggPrezzo`.
    void MostraScontoTot(bool aggPrezzo);
    // The exit of discount box `indice`: when `cambiato`, the total (80) shown again, or joined
    // again from one of the four boxes (90 to 120), with the prices. Any other box is left alone.
    void UscitaSconto(int indice, bool cambiato);

protected:
    virtual FinestraBase &finestraSconto() = 0;
    virtual double &percSconto() = 0;
    virtual void messaggio(const QString &t) = 0;
    virtual void prezziDaSconto() = 0;
};

// An amount of the document in lire and euro.
Calcoli::EsitoConvValuta lireEuro(const Testata::ContestoDettaglio &c, double importo);

// The list price of a pair of levels for the line's party (`conto`), falling back on the base
// list when the settings say so; 0 when none. `modo` gets the discount mode of the price found.
double prezzoListino(const Dettaglio::DatiLivelli &dati, const QString &conto, const QString &livello1,
                     const QString &livello2, QString *modo = nullptr);

// F3 on a unit price: the article's price lists for the pair at the invoice date; the price
// chosen, as the document's unit price (VAT in or out as the document's prices are), or nothing
// when the clerk chose none.
std::optional<QString> prezzoDaListino(const Dettaglio::DatiLivelli &dati, QLineEdit *articolo, QLineEdit *prezzo,
                                       const QString &livello1, const QString &livello2);
// F7 on a unit price: the typed price taken as the other kind and turned into the document's.
QString prezzoIvaInvertita(const Dettaglio::DatiLivelli &dati, const QString &prezzo);

// Availability and stock of a pair into lab(130) and lab(140), "Giacenza negativa" (label1(140))
// shown for a stock below 0 when `segnala`; nothing shown without figures (no warehouse year or
// no pair).
void mostraGiacenza(FinestraBase &f, const Dettaglio::DatiLivelli &dati, const std::optional<Calcoli::Giacenza> &g,
                    bool segnala);

}  // namespace Documenti::Livelli
