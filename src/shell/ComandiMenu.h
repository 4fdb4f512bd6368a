#pragma once
// The commands the menu sends, as the link with the menu (CollegamentoMenu.h) hands them over:
// EseguiComandoMenu asks the open header windows before a "fine" and then runs the command word
// through EseguiComandoClient.
//
// Command words, in any case, and their answers:
//   "fine"            close the program: "" when every window went, otherwise the refusal
//                     ("No Chiudi", or "Maschera Modal" when a modal window blocked the close;
//                     "No Chiudi" while start-up is still running)
//   "esiste"          true (a Boolean)
//   "ritornoa"        back to the window named by the parameter (or refresh the help host)  ""
//   "attiva"          make the entry psKeySec current and open its "/F" window               ""
//   "preppassaa"      every window declares itself to the menu (PassaA)                       ""
//   "passaa"          open the window named by the parameter                                   ""
//   "keyprgprim"      gsKeyPrgPrim;  "keyprgsec" gsKeyPrgSec
//   "paramprgclie"    "$Default$";   "comandoprgclie" ""
//   "FEInvio", "FEAttesa", "FEInfo"   the e-invoice hub's results (parameter: a list; element
//                     2 the result code, 0 = done; 3 the text, count or XML; 6 the count sent) ""
//                     A good "FEInfo" goes to the waiting window whatever its text (the window
//                     judges it); with none waiting it is dropped, with a word to the clerk when
//                     the window that asked has closed meanwhile.
//   any other word    nothing                                                                 ""
// No exception leaves a command: failures are shown or sent to the menu, and the menu always
// gets its answer.
#include "shell/CollegamentoMenu.h"
#include "suite/ui/ZedOvoro.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QWidget;

namespace ComandiMenu {

// A window that asked the e-invoice hub for an invoice's information: "FEInfo" delivers the
// answer to the window in shell().gfrmAttesaFeInfo while it still waits, and to nobody otherwise.
class AttesaFeInfo {
public:
    virtual ~AttesaFeInfo() = default;
    virtual bool attendeFeInfo() const = 0;
    virtual void FeInfoLetto(const QVariant &xml) = 0;
};

// A window is about to send its request to the hub: it becomes the one waiting (in place of any
// other) and the launch keys the menu asks meanwhile become "FatEl" and "Appo".
void AttendiFeInfo(QWidget *finestra);
// The window closes: it waits no more. When its request was still pending (`inAttesa`) the reply
// that comes afterwards finds nobody, and the clerk is told it was not read.
void FineAttesaFeInfo(QWidget *finestra, bool inAttesa);

void EseguiComandoMenu(const QString &psIdMenu, const QString &psKeySec, const QString &psCom,
                       const QVariant &pvParam, QVariant &pvRitComando);
void EseguiComandoClient(const QString &psIdMenu, const QString &psKeySec, const QString &psCom,
                         const QVariant &pvParam, QVariant &pvRitComando);
// Asks one header window whether the program may close: no question when it has no sub-window
// open; otherwise the innermost window open under it is brought forward and "Richiesta di
// chiusura del programma" is asked ("Conferma"/"Annulla"). rifiuto 1 refuses (also for no
// answer), 0 consents.
void ChiediChiusuraFatt(QWidget *finestra, int &rifiuto);

}  // namespace ComandiMenu

// The help service's wrapper: creates the service, receives its events.
class scZuvUtilPrg : public EventiZedOvoro {
public:
    // Makes the service (the one on the company database by default; an empty function: the
    // program runs without help and decoding service).
    static std::function<std::unique_ptr<ZedOvoro>()> &fabbricaZedOvoro();

    scZuvUtilPrg();
    ~scZuvUtilPrg() override;
    ZedOvoro *ogZedOvoro() const { return m_zedOvoro.get(); }

    void ClsMainMenuFrm() override;
    void ClsPrepDecod(const QString &psId, const QString &psKeyBase, const QString &psCampo, const QVariant &pvValore,
                      const QVariant &pvSoloDecod, const QVariant &pvSqlNoFiltro, QVariant &pvRitorno) override;
    void LanciaKeyPrim(const QString &psLanciaKeyPrim) override;
    void LanciaKeySec(const QString &psLanciaKeySec) override;

private:
    std::unique_ptr<ZedOvoro> m_zedOvoro;
};
