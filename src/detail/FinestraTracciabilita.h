#pragma once
// The traceability window of a detail line, as the detail window reaches it: the clerk records
// from which lots the line's quantity comes (or into which lots it goes) and how much each lot
// gives. The document add-ons provide the window through the factory below. The detail window
// fills `dati`, has the window load and shows it while it is itself disabled; the window writes
// only the line's working lot rows (and the lot masters and states), which reach the archive
// with the detail window's save.
#include "header/SottoFinestre.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class FinestraBase;

namespace Dettaglio {

// What the detail window hands over.
struct DatiTracciabilita {
    // The invoice and its lot settings, as the header hands them to the detail window: its year
    // and numbers, its causal (the warehouse movement shown), its warehouse (where the lots come
    // from) and its customer (where they go), the lot operation and the lot settings.
    Testata::ContestoDettaglio contesto;
    // The line.
    QString osRigLiv, osArticolo, osDescArt, osUm, osDescUm;
    double odQtaTot = 0;              // the quantity the lots must cover
    // The lot rows: archive and working table, and the working table's code in lot balances.
    QString osFileTracc, osFileTraccApp, osTipoFileTracApp;
    std::array<QString, 5> osArtClassi;
    QString osFlagGestRintraccia;     // "S" traced, "O" obligatory
    // Where the line's lots leave from and go to, and the owner of lots it creates.
    QString osMagaScar, osMagaCar, osGruppoCliForn, osMastroCliForn, osContoCliForn;
    QString osKeySec, osParam;
    // The key of the invoice's lock the working copy is held under: each write of the line's lot
    // rows checks its row inside the write's transaction (empty: none is checked).
    QString osChiaveBlocco;
    int oiAbilRW = 1;                 // 0 read-only
    // An unload into production: the kinds of the origin and destination causals ("M"
    // warehouse, "N" production) and the bill-of-materials mode; with "M", "N" and 2 or 3 the
    // line names the lot it produces. "S" in `osNascondiLottoProd` hides that lot all the same.
    // The detail window leaves them unset: an invoice line produces nothing.
    QString osCausProv, osCausDest, osNascondiLottoProd;
    int oiDistBase = 0;
};

class FinestraTracciabilita {
public:
    virtual ~FinestraTracciabilita() = default;
    DatiTracciabilita dati;
    // The window itself, which the caller loads (from `dati`) and opens as its child.
    virtual FinestraBase *finestra() = 0;
};

// Empty until the document add-ons install it; the detail window then says the lots are not
// available.
std::function<std::unique_ptr<FinestraTracciabilita>()> &fabbricaTracciabilita();

// The invoice whose lines are edited, as the lot rules of the detail window need it.
struct DocLotti {
    int16_t anno = 0;
    int32_t numRif = 0;
    QString tipOpe;      // the invoice's lot operation
    QString magazzino;   // its warehouse
    QString intest;      // its customer account
    int qtaVer = 1;      // the lot quantity check mode
};

// Where the invoice's lots leave from and go to, and the owner of lots it creates.
struct LuoghiRiga {
    QString magaScar, magaCar, gruppo, mastro, conto;
};

// The lot rules the detail window applies to its lines, provided by the document add-ons with
// the window. Failures of the database are thrown to the caller.
class RegoleLottiRiga {
public:
    virtual ~RegoleLottiRiga() = default;
    virtual LuoghiRiga Luoghi(const DocLotti &doc) = 0;
    // Whether deleting line `rigLiv` would leave a lot it loaded with less loaded than unloaded:
    // the message when it would, empty otherwise.
    virtual QString VerCancLottiRiga(const DocLotti &doc, int32_t rigLiv) = 0;
    // Runs `cancella` (which removes the line's working lot rows) and re-evaluates the lots
    // those rows named, in the caller's transaction.
    virtual void CancellaLottiRiga(const DocLotti &doc, int32_t rigLiv, const std::function<void()> &cancella) = 0;
    // The edit is thrown away: the lots it changed get back the state of the stored invoice.
    virtual void LottiDopoScarto(const DocLotti &doc) = 0;
};

// Empty until the document add-ons install them; the detail window then deletes lot rows without
// touching the lots' states.
std::shared_ptr<RegoleLottiRiga> &regoleLottiRiga();

}  // namespace Dettaglio
