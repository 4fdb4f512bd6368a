#pragma once
// What the invoice header window asks of the windows and services built around it: the automatic
// expense rows and its own commands (sub-windows, print, restore…). Each is installed by the part
// of the program that provides it; until then a command it cannot run says so plainly and changes
// nothing.
#include <QString>
#include <functional>
#include <map>
#include <memory>

class frmFattTest;

namespace Testata {

// The invoice's automatic expense rows (bank charges, stamp duty, the customer's and the
// social-security fund's expense, the standard expenses), provided by the expense management of the
// program; each step reads what it needs from the window (flags, base values, boxes). In a change
// the steps run inside the save's transaction, after a new invoice is written without one. A
// failure is thrown (the window rolls the save back and shows it); true when expense rows changed
// and the footer must be computed again. Without one installed the expenses are left as they are.
class SpeseTestata {
public:
    virtual ~SpeseTestata() = default;
    // The payment's bank-charge row after a change of customer, payment, bank-charge switch,
    // currency or document sign.
    virtual bool VerAggCambioSpesePag(frmFattTest &) = 0;
    // The payment's stamp-duty row after a change of customer, payment, stamp-duty switch,
    // currency or document sign.
    virtual bool VerAggCambioSpesePerc(frmFattTest &) = 0;
    // The customer's own expense row (its code changed) and the social-security fund's when missing.
    virtual bool AggSpesaClie(frmFattTest &) = 0;
    // The standard, fund and customer expenses of a newly written invoice.
    virtual bool AggSpeseStandard(frmFattTest &) = 0;
};
// Makes the expense services of a new window; by default none (nullptr).
std::function<std::unique_ptr<SpeseTestata>()> &fabbricaSpese();

// The notice of a command whose window or routines nobody installed: "La gestione delle spese
// non è disponibile".
QString TestoNonDisponibile(const QString &chiave);

// Installs the header window as the program's window of the three invoice kinds.
void installa();

}  // namespace Testata
