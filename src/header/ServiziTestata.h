#pragma once
// What the invoice header window asks of the windows and services built around it: the automatic
// expense rows and its own commands (sub-windows, print, restore…). Each is installed by the part
// of the program that provides it; until then a command it cannot run says so plainly and changes
// nothing.
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace Testata {

// The invoice as the expense steps read it, taken from the header at each step.
struct FatturaSpeseTestata {
    // One side of a change: the invoice as last shown or saved (all blank for a new one), or as
    // the header shows it now.
    struct Lato {
        QString segnoDoc;   // the document sign
        QString cliente;
        QString pagamento;
        QString moneta;
        QString speseBan;   // the bank-charge switch
        QString bolli;      // the stamp-duty switch
        QString spesaClie;  // the customer's own expense code
    };
    int anno = 0;
    int32_t numRif = 0;
    Lato base;
    Lato ora;
    QString iva;                  // the invoice's VAT code
    bool cassaPrev = false;       // the customer pays the social-security fund
    bool spesaClieAutom = false;  // the customer's expense is added by itself (company setting)
};

// The invoice's automatic expense rows (bank charges, stamp duty, the customer's and the
// social-security fund's expense, the standard expenses), provided by the expense management of the
// program; each step is handed the invoice's values it works on. In a change the steps run inside
// the save's transaction, after a new invoice is written without one. A failure is thrown (the
// window rolls the save back and shows it); true when expense rows changed and the footer must be
// computed again. Without one installed the expenses are left as they are.
class SpeseTestata {
public:
    virtual ~SpeseTestata() = default;
    // The payment's bank-charge row after a change of customer, payment, bank-charge switch,
    // currency or document sign.
    virtual bool VerAggCambioSpesePag(const FatturaSpeseTestata &) = 0;
    // The payment's stamp-duty row after a change of customer, payment, stamp-duty switch,
    // currency or document sign.
    virtual bool VerAggCambioSpesePerc(const FatturaSpeseTestata &) = 0;
    // The customer's own expense row (its code changed) and the social-security fund's when missing.
    virtual bool AggSpesaClie(const FatturaSpeseTestata &) = 0;
    // The standard, fund and customer expenses of a newly written invoice.
    virtual bool AggSpeseStandard(const FatturaSpeseTestata &) = 0;
};
// Makes the expense services of a new window; by default none (nullptr).
std::function<std::unique_ptr<SpeseTestata>()> &fabbricaSpese();

// The notice of a command whose window or routines nobody installed: "La gestione delle spese
// non è disponibile".
QString TestoNonDisponibile(const QString &chiave);

// Installs the header window as the program's window of the three invoice kinds.
void installa();

}  // namespace Testata
