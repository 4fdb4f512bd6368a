#pragma once
// The e-invoice extra data of one detail line, as the detail window reaches its window: the
// document add-ons provide the window through the factory below. The detail window fills `dati`
// for a stored line, loads the window (Carica), opens it as its child while it is itself
// disabled, and is called back once when the window has closed. The window edits the line's row
// of the working copy (FatDetFeApp), which reaches the archive with the lines.
#include "header/SottoFinestre.h"

#include <QString>
#include <functional>
#include <memory>

class FinestraBase;

namespace Dettaglio {

// What the detail window hands over: the invoice shown and the line.
struct DatiFeAltroRiga {
    QString osParam, osKeySec;
    QString osNomeTab;  // the working copy of the lines' e-invoice data
    QString osAnno, osNumRif, osDataRif, osTipoDoc, osLabTipoDoc, osClieForn, osClieFornDesc;
    QString osRigLiv;    // the line's permanent id
    QString ostiporiga;  // the line's kind: "A", "M" or "D"
    // The header of the detail: it holds the invoice's lock, and hears of what the window stores
    // in the header row.
    Testata::Chiamante *ofrmTest = nullptr;
    // The key of the invoice's lock the working copy is held under: a write of the line's data
    // checks its row inside the write's transaction (empty: none is checked).
    QString osChiaveBlocco;
};

class FinestraFeAltroRiga {
public:
    virtual ~FinestraFeAltroRiga() = default;
    DatiFeAltroRiga dati;
    // The window itself, which the caller opens as its child.
    virtual FinestraBase *finestra() = 0;
    // Loads the window on `dati`; false when the load failed (the message has been shown).
    virtual bool CaricaRiga() = 0;
};

// Empty until the document add-ons install it; the detail window then says the e-invoice data
// are not available.
std::function<std::unique_ptr<FinestraFeAltroRiga>()> &fabbricaFeAltroRiga();

}  // namespace Dettaglio
