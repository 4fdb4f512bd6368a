#pragma once
// The invoice header windows as the shell opens them: made, handed their launch keys, loaded,
// shown or brought forward, and followed until they go (the loaded windows and their members by
// name are FinestreCaricate.h, included here for the callers of both).
//
// What the header window must offer (the window class "frmFattTest", made by fabbricaFattTest):
//  - derive from FinestraBase and carry the object name "frmFattTest";
//  - caption "Gestione Fatture" followed by " Dirette e Riepilogative" (kind "N"),
//    " di Accompagnamento" ("S") or " Dettaglianti" ("D"), set by its load from osFattAcc;
//  - the kind it is made for (osFattAcc), handed to fabbricaFattTest;
//  - the sub-window it has open through FinestraBase::sottoFinestraAperta, of kind 1 detail
//    lines, 2 expenses, 3 due dates, 4 e-invoice data; each sub-window answers in turn for its
//    own, so the innermost open window is the one brought forward;
//  - FinestraBase::AttivatoDaAltri (a launcher's request) and FinestraBase::PassaA (its
//    declaration to the menu);
//  - oiLoadOk 1 at the end of a good load, -1 after a failed one.
// A window waiting for the e-invoice hub's information implements ComandiMenu::AttesaFeInfo.
// The shell keeps the loaded flags (giFattAccCaric …) itself and calls ChiusoFrmFatt when a
// header window that had loaded goes: the window need not know the shell.
#include "shell/FinestreCaricate.h"
#include "suite/ui/FinestraBase.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>

namespace Finestre {

// ---- header windows ----
// Makes a new header window for the invoices of kind `osFattAcc` ("N", "S" or "D"): the
// subsystem of the header windows installs its own at start-up. With none installed a header
// window cannot be opened: the program says the window does not exist and closes.
using FabbricaFattTest = std::function<FinestraBase *(const QString &osFattAcc)>;
FabbricaFattTest &fabbricaFattTest();

// Opens the header window named (any case) "frmfatttest" (kind "N"), "frmfatttestacc" ("S") or
// "frmfatttestdett" ("D"), or brings forward the one already open; hands it the launch keys.
// `flagLancio` -1 at start-up and for "attiva", 0 for "passaa" and "ritornoa". Any other name:
// "La form richiesta e' inesistente" and the close of the program.
void ApriFormFatt(const QString &nome, int flagLancio, const QString &keySec, const QString &keyLancia,
                  const QString &keySecLancia, const QString &paramLancia);

// Opens or activates `finestra` (created by the caller), named `nome`, of the kind whose word
// `parolaTipo` its caption contains. True when the window was shown or activated.
bool AttivaForm(QPointer<QWidget> &finestra, const QString &nome, int flagLancio, const QString &keySec,
                const QString &keyLancia, const QString &keySecLancia, const QString &paramLancia,
                const QString &parolaTipo = QString());

}  // namespace Finestre
