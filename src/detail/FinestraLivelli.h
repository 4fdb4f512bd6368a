#pragma once
// The level windows of a detail line, as the detail window reaches them: the level matrix (one
// quantity cell per size and colour) and the level-rows window. The document add-ons provide
// them through the factory below; the detail window fills `dati`, opens the window as its child
// while it is itself disabled and, once the window has closed, takes back the totals when the
// window saved level rows (`obAggiorna`).
#include "header/SottoFinestre.h"

#include <QString>
#include <functional>
#include <memory>

class FinestraBase;

namespace Dettaglio {

// What the detail window hands over (in) and reads back when the window has closed (out).
struct DatiLivelli {
    Testata::ContestoDettaglio contesto;        // in: the invoice and its price settings
    int oiAnnoMag = 0;                          // in: warehouse year of the stock figures
    QString osRigLiv, osArticolo, osDescArt;    // in: the line and its article
    QString osUm, osDescUm, osIva;              // in: unit, its description, VAT code
    double odPercIva = 0, odFatCon = 1;         // in: VAT rate, conversion factor (never 0)
    QString osLivGruppo1, osLivGruppo2;         // in: the article's level groups
    QString osFlagLivLis;                       // in: "0" one price, "1" by level 1, else by cell
    QString osArtGruppo, osArtSottoGru;         // in: the article's group, for the discounts
    QString osSegnalGiac;                       // in: "S"/"B": a negative stock is flagged
    QString osPromozione;                       // in: "S": the line's price is a promotion
    QString osDecTitolo;                        // in: appended to the caption
    QString osFileDocLiv;                       // in: the level table (the working copy)
    // in: the key of the invoice's lock the working copy is held under: the save checks its row
    // inside its transaction (empty: none is checked).
    QString osChiaveBlocco;
    bool obDisabTermPrz = false;                // in: prices may not be changed here
    bool obDisabTermVisPrz = false;             // in: prices are hidden here
    int AbilRw = 1;                             // in: 0 read-only
    int oiLivelliCrea = 0;                      // in: 1 every pair of levels gets its row at the load
    // in/out: the line's discount texts; a save puts the window's back.
    QString osDetScontoArt, osDetScontoClie, osDetScontoQta, osDetScontoTab, osDetScontoTot;
    double odPercRidProvv = 0, odPercRidProvvQta = 0;  // in/out: commission reductions
    bool obAggiorna = false;                    // out: level rows were saved; the line follows
    double odQta = 0, odPrezzo = 0;             // out: totals of the stored level rows
};

class FinestraLivelli {
public:
    virtual ~FinestraLivelli() = default;
    DatiLivelli dati;
    // The window itself, which the caller opens as its child.
    virtual FinestraBase *finestra() = 0;
};

enum class TipoFinestraLivelli { Matrice, Righe };

// Empty until the document add-ons install it; a kind the add-ons do not provide gives nullptr.
std::function<std::unique_ptr<FinestraLivelli>(TipoFinestraLivelli)> &fabbricaLivelli();

}  // namespace Dettaglio
