#pragma once
// The chooser of a reader-file profile, as the detail window reaches it: a list of the INI
// sections that describe a layout of article files (caller word "Bar") or of serial files (any
// other word). The document add-ons provide the window through the factory below; the detail
// window fills `dati`, asks it to fill its list, shows it while it is itself disabled and, once
// it has closed, loads the chosen section when the clerk confirmed one (`obOk`).
#include <QString>
#include <functional>
#include <memory>

class FinestraBase;

namespace Dettaglio {

struct DatiSceltaLettura {
    bool obOk = false;        // out: the clerk chose a section
    QString osLettArtDafile;  // in: the section in use, preselected; out: the chosen section
    QString osDaChi;          // in: "Bar" articles, anything else serials
    QString osKeySec;         // in: the menu key of the caller
};

class FinestraSceltaLettura {
public:
    virtual ~FinestraSceltaLettura() = default;
    DatiSceltaLettura dati;
    virtual FinestraBase *finestra() = 0;
    // Fills the list from `dati`; false when no section has the caller's prefix.
    virtual bool mostra() = 0;
};

// Empty until the document add-ons install it.
std::function<std::unique_ptr<FinestraSceltaLettura>()> &fabbricaSceltaLettura();

// How the program or document a profile names to run before its file is read is opened: by the
// desktop, as a double click opens it (a test puts its own).
std::function<void(const QString &)> &apriPrimaDellaLettura();

}  // namespace Dettaglio
