#pragma once
// The close of the program, and the hidden main window that runs it.
//
// Every way to the end goes through one sequence: the "Chiusura in corso" banner, the unload of
// every window from the last loaded one, the release of the database and of the menu
// registration, and the unload of the main window, after which the program ends. A close is
// refused while a modal window (a question, a message) is on screen; the close timer retries.
//
// Routes:
//  - AvviaChiusura (a failed start): the timer fires at once, no modal check, no retry;
//  - RichiediChiusura(0) (an invoice window closed, a fatal error): modal check, retried every
//    100 ms while a modal window is open; RichiediChiusura(-1): one attempt now, no retry;
//  - ChiusaFinestraDiServizio (a print window went): RichiediChiusura(0), but only when no window
//    the clerk works in (an invoice header, with its list) is left;
//  - EseguiChiusura directly (the menu's "fine"), whose outcome and gsMotivoNoChiudi make the
//    answer to the menu.
// A window that refuses to unload stops the sweep; the program then goes on (the banner hidden
// again) and the refusal is not retried.
//
// The main window's second timer gives the focus to a window one tick after it was opened while
// the help service's host window had to be hidden.
//
// The close knows the loaded windows and the link with the menu; the menu's commands and the
// header windows call it, never the other way round.
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class FinestraBase;

class frmPrincipale : public QWidget {
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Form Principale del programma");

    explicit frmPrincipale(QWidget *parent = nullptr);

    QLabel *lblChiusura;
    QTimer timChiudi;
    QTimer timVarie;
    int oiChiudi = 0;       // 1: the next attempt first looks for a modal window
    int oiTmpAttesa = 0;    // retry interval of the close timer, ms (3000 after load)
    int oiFlagVarie = 0;    // 1: a deferred focus is pending
    QString osNomeForm;     // name of the window to focus
    QPointer<QWidget> ofrmFuoco;  // the window to focus itself

    void Form_Load();
    void timChiudi_Timer();
    void timVarie_Timer();
};

namespace Chiusura {

// The main window in use; loads it (hidden) when there is none.
frmPrincipale *FrmPrincipale();

bool AvviaChiusura();
void RichiediChiusura(int modo);
bool ProvaChiusura(int &flag);
bool EseguiChiusura();
// Unloads the program's windows from the last loaded one, sparing the window with the caption
// `risparmia` and the help windows ("Aiuto", which are asked last through ChiudiAiuto). True when
// every other window went.
bool ScaricaForm(const QString &risparmia = QString());
// Releases, ignoring failures: the database, the menu registration and the menu link.
void RilasciaCollegamenti();
void PreparaChiusura(bool rilascia);
// Brings the menu back ("Il menu non è più disponibile" when it is gone).
void TornaAlMenu();
void TornaAlLanciatore(const QString &keyLancia, const QString &keySecLancia, const QString &paramLancia);
// A window that serves the clerk's work (the list print, its preview, its progress) went: the
// program is asked to close only when no invoice header window is loaded any more (its list
// goes with it), so closing a print never takes the invoice away.
void ChiusaFinestraDiServizio();
// An invoice window closed: control back to its launcher (or the menu), the program's close
// requested, the window's key released.
void ChiusoFrmFatt(const FinestraBase *finestra, int flag);

// Shows the prompt in a system box and, when `chiudi` is -1, requests the close of the program.
void MsgChiudiPrg(const QString &prompt, std::optional<QMessageBox::Icon> stile = std::nullopt, int chiudi = 0);

// True while the menu's "fine" closes the program's windows.
bool fineInCorso();
void impostaFineInCorso(bool inCorso);

// What happens once the main window is unloaded (default: the event loop ends).
std::function<void()> &fineProgramma();
// True once the main window has been unloaded in this run.
bool terminato();

}  // namespace Chiusura
