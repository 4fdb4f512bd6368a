/*
 * Opens the output-choice window through a function kept among the program's services, which
 * installaScelta fills in and SceltaStampa calls, so callers need no knowledge of the window's
 * class.
 */
#include "print/FrmSceltaStam.h"
#include "print/GanciStampa.h"
#include "print/SceltaStampa.h"
#include "print/ScrittoriFile.h"
#include "print/ServiziStampa.h"
#include "suite/core/Servizi.h"
#include "suite/ui/FileStampa.h"
#include "suite/ui/FunzioniUi.h"
#include "suite/ui/OpzStampa.h"

#include <QPointer>

namespace Stampa {

namespace {
struct ServizioFinestraScelta {
    using Tipo = FinestraScelta;
    static Tipo predefinito() { return {}; }
};
}  // namespace

FinestraScelta &finestraScelta() { return servizi().di<ServizioFinestraScelta>(); }

bool SceltaStampa(OpzStampa &opzioni, QWidget *padre)
{
    const FinestraScelta &f = finestraScelta();
    return f && f(opzioni, padre);
}

namespace {

bool mostraScelta(OpzStampa &opzioni, QWidget *padre)
{
    FrmSceltaStam finestra(padre);
    finestra.Form_Load();
    // The options are attached before the check below and detached after the modal run, so the
    // window keeps no pointer to the caller's object once the user has finished.
    finestra.ogOpzSta = &opzioni;
    if (!finestra.VisDecodOk())
        return false;
    Funzioni::MostraForm(&finestra, -1, 1);
    finestra.ogOpzSta = nullptr;
    return true;
}

}  // namespace

void installaScelta()
{
    // Assigning again replaces the earlier function, so a repeated call does no harm.
    finestraScelta() = mostraScelta;
    // The list-print dialog's "Seleziona Stampante" opens the window installed above.
    sceltaUscita() = [](OpzStampa &opzioni, QWidget *padre) { SceltaStampa(opzioni, padre); };
    FileStampa::scrittore() = ScriviListaSuFile;
}

}  // namespace Stampa
