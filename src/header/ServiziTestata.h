#pragma once
// What the invoice header window asks of the windows and services built around it: the decoding
// and exit treatment of its fields and its own commands (sub-windows, print, restore…). Each is
// installed by the part of the program that provides it; until then the window decodes nothing
// more than its plain fields, and a command it cannot run says so plainly and changes nothing.
#include <QString>
#include <functional>
#include <map>
#include <memory>

class frmFattTest;

namespace Testata {

// Decoding and field exit of the header's boxes.
class CampiTestata {
public:
    virtual ~CampiTestata() = default;
    // Decodes the whole shown header (descriptions, cached attributes of the invoice).
    virtual void MostraTutto(frmFattTest &) {}
    // The customer's overdue items; `mostra` true also shows the warning label.
    virtual void MostraScad(frmFattTest &, bool) {}
    // The VAT code's description.
    virtual void MostraIva(frmFattTest &, bool) {}
    // Decodes the values a new header starts with.
    virtual void DecodDefault(frmFattTest &) {}
    // Shows or hides the header's markers of lines whose contract or reference invoice differs
    // from the header's.
    virtual void VerContrDoppio(frmFattTest &) {}
    // Exit treatment of the box txt(indice); the default formats a bound box with its mask and
    // checks its size and kind. True when the value is right.
    virtual bool EsciCampo(frmFattTest &finestra, int indice);
};
// Makes the field services of a new window (by default the plain ones above).
std::function<std::unique_ptr<CampiTestata>()> &fabbricaCampi();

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

// The window's own commands by key in lower case ("dettaglio", "spese", "scadenziario",
// "stampa", "ripristino", "fattelpa", "feAltro", "ripricont", "scontrino", "calcvuoti").
using ComandoTestata = std::function<void(frmFattTest &)>;
std::map<QString, ComandoTestata> &comandi();
// The notice of a command that nobody installed: "La stampa non è disponibile".
QString TestoNonDisponibile(const QString &chiave);

// Installs the header window as the program's window of the three invoice kinds.
void installa();

}  // namespace Testata
