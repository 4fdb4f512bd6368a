#pragma once
// The accrual window of a detail line, as the detail window reaches it: the window lets the
// clerk choose whether the line's revenue accrues by days or by months over a period, and shows
// how the line's amount splits over the accounting years. The document add-ons provide the
// window through the factory below; the detail window fills `dati`, shows the window while it
// is itself disabled and, once the window has closed, takes back the kind and the two dates
// when the clerk confirmed them (`obOk`).
#include <QString>
#include <functional>
#include <memory>

class FinestraBase;

namespace Dettaglio {

// What the detail window hands over (in) and reads back when the window has closed (out).
struct DatiCompetenza {
    int oiAnno = 0;                              // in: year of the invoice
    QString osNumRif, osDataRif;                 // in: the invoice, shown
    QString osIntest, osIntRagSoc, osIntRagSoc2;  // in: the account and its name, shown
    QString osArticolo, osLabArticolo;           // in: the line's article, shown
    QString osImporto;                           // in: the line's amount as shown, split
    bool obClieForn = true;                      // in: a customer's (true) or supplier's account
    bool obOk = false;                           // out: the clerk confirmed
    QString osTipoComp;                          // in/out: "M" monthly, "G" daily, "" none
    QString osDataCompDa, osDataCompA;           // in/out: the period, as typed
    QString osKeySec;                            // in: the menu key of the caller
};

class FinestraCompetenza {
public:
    virtual ~FinestraCompetenza() = default;
    DatiCompetenza dati;
    // The window itself, which the caller opens as its child.
    virtual FinestraBase *finestra() = 0;
    // Fills the window from `dati`; called after the load and before the window is shown.
    virtual void mostra() = 0;
};

// Empty until the document add-ons install it; the detail window then says the accrual dates
// are not available.
std::function<std::unique_ptr<FinestraCompetenza>()> &fabbricaCompetenza();

}  // namespace Dettaglio
