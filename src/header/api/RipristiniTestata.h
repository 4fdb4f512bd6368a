#pragma once
// The routines that move an invoice one step back (printed to not printed, posted to printed),
// as the header window's "Ripristino" and "RipriCont" reach them. They belong to the restore and
// de-accounting part of the program, which installs them (fabbricaRipristini); until it does,
// both commands say the restore is not available and change nothing.
//
// Each routine selects by state on its own (printed for the first, posted for the second), takes
// its own locks and transactions and tells the user what it did or refused; the header only
// hands over which invoice and shows the invoice again afterwards.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace Testata {

// Which printed invoices to restore. A bound counts only above 0, a text only when not blank.
struct FiltroRipristino {
    int16_t anno = 0;
    QString fattDocumento;  // document type
    int32_t numRifDa = 0, numRifA = 0;
    QString preDoc;         // prefix
    int32_t numDocDa = 0, numDocA = 0;
};

// One de-accounting run: the inputs select the posted invoices, the outputs say how it went.
class scDeContabFat {
public:
    virtual ~scDeContabFat() = default;

    // ---- inputs ----
    int16_t oiAnno = 0;
    QString osFattDocFat;
    int32_t olNumRifDa = 0, olNumRifA = 0;
    QString osPrefFat;
    int32_t olNumDocDa = 0, olNumDocA = 0;
    // For a caller that already holds the invoices' locks; nobody sets it, and with False (the
    // only mode built) the run takes every lock itself.
    bool obRipri = false;

    // ---- outputs ----
    bool obErrore = false;   // a failure stopped the run
    bool obWarning = false;  // at least one reason is in osErrori
    QString osErrori;        // why invoices were not restored, one per line

    virtual void LanciaDeContab() = 0;
};

class Ripristini {
public:
    virtual ~Ripristini() = default;
    // Whether RipriFatStampate can run: when not, the command says so before asking anything.
    virtual bool RipriFatStampateDisponibile() const { return true; }
    // Restores to "not printed" every printed invoice of the filter.
    virtual void RipriFatStampate(const FiltroRipristino &filtro) = 0;
    // A new de-accounting run with its inputs at their starting values.
    virtual std::unique_ptr<scDeContabFat> nuovoDeContab() = 0;
};

// Makes the restore routines for one command; by default none (nullptr).
std::function<std::unique_ptr<Ripristini>()> &fabbricaRipristini();

}  // namespace Testata
