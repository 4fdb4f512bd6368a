#pragma once
// The serial-number windows of a detail line, as the detail window reaches them. The document
// add-ons provide them through the factories below.
//  - The serials window of a line: the detail window fills `dati` and opens the window as its
//    child (FinestraBase::apriFiglia, itself disabled meanwhile, with `apri` as the load);
//    the window edits the line's rows of the serial working table and ends by closing, which
//    calls the detail window back. Nothing of the line itself changes.
//  - The article question of a read serial: asked and answered before the call returns.
#include "header/SottoFinestre.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class FinestraBase;
class QWidget;

namespace Dettaglio {

// What the detail window hands to the serials window.
struct DatiMatricole {
    // The invoice (shown above the grid), its movement type and its serial settings, as the
    // header hands them to the detail window.
    Testata::ContestoDettaglio contesto;
    // The line.
    QString osRigLiv, osArticolo, osDescArt, osUm, osDescUm, osIva;
    QString osFileMatrApp;  // the serial working table
    // The key of the invoice's lock the detail window's working copy is held under: each write of
    // the serials checks its row inside the write's transaction (empty: none is checked).
    QString osChiaveBlocco;
    int oiAnnoMov = 0;
    QDate otDataMov;  // the document date, or the invoice date when it has none
    // Launch data of the caller.
    QString osParam, osKeySec, osKeyAttivazione;
    int oiAbilRW = 1;  // 0: the serials are only shown (a summary or printed invoice)
};

class FinestraMatricole {
public:
    virtual ~FinestraMatricole() = default;
    DatiMatricole dati;
    // The window itself, which the caller opens as its child.
    virtual FinestraBase *finestra() = 0;
    // The load of apriFiglia: the window on `dati`, shown, not modal; false when it failed (the
    // window told the clerk why and stays unshown).
    virtual bool apri() = 0;
};

// Empty until the document add-ons install it; the detail window then says the serials are not
// available.
std::function<std::unique_ptr<FinestraMatricole>()> &fabbricaMatricole();

// The article question of a read serial.
struct DomandaArticolo {
    QString osMatricola, osDescr, osStatoPrec;  // reason and previous state ("" hides it)
    QString osArticolo;                         // proposed
    bool obEnabArt = true;                      // false: only confirm or cancel
    bool obNonUlt = false;                      // a later movement is shown
    QDate otUltData;
    QString osTipOpeSucc;
    QString osKeySec;
};
struct RispostaArticolo {
    QString osArticolo, osLivGruppo1, osLivGruppo2;
};
// Asks it over `genitore` and waits for the answer; nothing when the clerk cancelled. Empty until
// installed.
using ChiediArticolo = std::function<std::optional<RispostaArticolo>(const DomandaArticolo &, QWidget *genitore)>;
ChiediArticolo &fabbricaDomandaArticolo();

}  // namespace Dettaglio
