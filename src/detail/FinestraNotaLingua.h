#pragma once
// The language-notes picker of a detail line, as the detail window reaches it: the window lists
// the article's long descriptions in other languages, and the one the clerk chooses becomes the
// line's note. The document add-ons provide the window through the factory below; the detail
// window fills `dati`, shows the window while it is itself disabled and, once the window has
// closed, takes the chosen text (`osNota`) when the clerk confirmed it (`obOk`).
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class FinestraBase;

namespace Dettaglio {

struct TestoLingua {
    QString tipo;      // the language's name
    QString desLunga;  // the article's long description in it
};

// What the detail window hands over (in) and reads back when the window has closed (out).
struct DatiNotaLingua {
    QString osArticolo, osLabArticolo;  // in: the line's article and its description, shown
    std::vector<TestoLingua> testi;     // in: the texts offered, one per language
    QString osKeySec;                   // in: the menu key of the caller
    bool obOk = false;                  // out: the clerk chose a text
    QString osNota;                     // out: the text chosen
};

class FinestraNotaLingua {
public:
    virtual ~FinestraNotaLingua() = default;
    DatiNotaLingua dati;
    // The window itself, which the caller opens as its child.
    virtual FinestraBase *finestra() = 0;
    // Fills the window from `dati`; called after the load and before the window is shown.
    virtual void ImpGriglia() = 0;
};

// Empty until the document add-ons install it; the detail window then says the language notes
// are not available.
std::function<std::unique_ptr<FinestraNotaLingua>()> &fabbricaNotaLingua();

}  // namespace Dettaglio
