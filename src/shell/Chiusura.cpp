/*
 * Runs the shutdown of the program from a main window that stays hidden until the sweep begins.
 * Requests either arm that window's close timer or make one attempt at once; both end in the same
 * routine, which closes the loaded windows, drops the database and the menu link, and then calls a
 * replaceable end-of-program action. The list of loaded windows decides what still has to go, and
 * the shared shell state carries the flags and the reason for a refusal. Handlers for closed
 * windows hand control back to the menu or launcher before asking for the close.
 */
#include "shell/Chiusura.h"
#include "suite/core/Servizi.h"

#include "common/Ambiente.h"
#include "shell/CollegamentoMenu.h"
#include "shell/FinestreCaricate.h"
#include "shell/FinestreStato.h"
#include "shell/StatoShell.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/ui/ChiusuraAiuto.h"
#include "suite/ui/FunzioniUi.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

// ---- frmPrincipale ----

frmPrincipale::frmPrincipale(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(u"frmPrincipale"_s);
    // The sweep recognises this window by its title, so the title must stay equal to Caption or
    // the window would be closed along with the others.
    setWindowTitle(Caption);
    lblChiusura = new QLabel(u"Chiusura in corso"_s, this);
    lblChiusura->setAlignment(Qt::AlignCenter);
    lblChiusura->setFrameStyle(QFrame::Box | QFrame::Plain);
    QFont f = lblChiusura->font();
    f.setPointSize(24);
    f.setBold(true);
    lblChiusura->setFont(f);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblChiusura);
    // Fifteen twips make one pixel here: 4575 / 15 = 305, 3885 / 15 = 259, 4095 / 15 = 273 and 615
    // / 15 = 41.
    setGeometry(305, 259, 273, 41);  // 4575, 3885 twips; 4095 x 615
    // The timer repeats, but its slot stops it first, so each start gives one tick unless the slot
    // starts it again.
    timChiudi.setSingleShot(false);
    timChiudi.setInterval(1);
    timVarie.setInterval(1);
    connect(&timChiudi, &QTimer::timeout, this, &frmPrincipale::timChiudi_Timer);
    connect(&timVarie, &QTimer::timeout, this, &frmPrincipale::timVarie_Timer);
    Form_Load();
}

void frmPrincipale::Form_Load() { oiTmpAttesa = 3000; }

void frmPrincipale::timChiudi_Timer()
{
    timChiudi.stop();
    // The attempt receives oiChiudi by reference and sets it to 0, so the value is kept to restore
    // the modal check for a retry. The guarded pointer covers the window going away during the
    // attempt.
    const int ricordato = oiChiudi;
    QPointer<frmPrincipale> vivo(this);
    if (Chiusura::ProvaChiusura(oiChiudi))
        return;
    if (!vivo)
        return;
    // A modal window blocked the attempt: retry after oiTmpAttesa, except after a wait of 3 s
    // (the load-time value), which is not repeated.
    oiChiudi = ricordato;
    if (timChiudi.interval() == 3000) {
        timChiudi.setInterval(1);
        return;
    }
    // With oiTmpAttesa at 100 the first tick comes after 1 ms and later ones every 100 ms until
    // the modal window is gone. With 3000 there is one more try after 3 s, then the timer stays
    // stopped.
    timChiudi.setInterval(oiTmpAttesa);
    timChiudi.start();
}

void frmPrincipale::timVarie_Timer()
{
    timVarie.stop();
    if (oiFlagVarie == 1) {
        // The window remembered when the focus was deferred, not the first window of that name:
        // the three header windows share one name.
        QWidget *w = ofrmFuoco;
        // An index above 0 rules out a window no longer loaded (-1) and also the one loaded first
        // (0).
        if (w && Finestre::caricate().indexOf(w) > 0) {
            Finestre::daiFuoco(w);
            return;
        }
    }
    oiFlagVarie = 0;
}

// ---- the close sequence ----

namespace Chiusura {

frmPrincipale *FrmPrincipale()
{
    if (!shell().gfrmPrincipale) {
        auto *f = new frmPrincipale;
        shell().gfrmPrincipale = f;
        // Registering the window as loaded makes it appear in the sweep's list, which is why the
        // sweep is told to spare it.
        Finestre::segnaCaricata(f);
    }
    return static_cast<frmPrincipale *>(shell().gfrmPrincipale.data());
}

namespace {
struct ServizioFineProgramma {
    using Tipo = std::function<void()>;
    static Tipo predefinito() { return [] { QCoreApplication::quit(); }; }
};
}  // namespace

// Returns a reference to the stored action, so a caller can replace what ends the program; an
// empty function means nothing is called.
std::function<void()> &fineProgramma() { return servizi().di<ServizioFineProgramma>(); }

bool terminato() { return shell().programmaTerminato; }
bool fineInCorso() { return shell().fineInCorso; }
void impostaFineInCorso(bool inCorso) { shell().fineInCorso = inCorso; }

// With oiChiudi at 0 the timer skips the VerModale check and its retry; EseguiChiusura still
// refuses while a modal widget is active.
bool AvviaChiusura()
{
    frmPrincipale *f = FrmPrincipale();
    f->oiChiudi = 0;
    f->timChiudi.start();
    return true;
}

void RichiediChiusura(int modo)
{
    // The flag is local, so a blocked attempt leaves nothing behind that would start a retry.
    if (modo == -1) {
        int flag = 1;
        ProvaChiusura(flag);
        return;
    }
    // The pointer is tested first because FrmPrincipale() would otherwise create a new main window
    // just to close it.
    frmPrincipale *f = shell().gfrmPrincipale ? FrmPrincipale() : nullptr;
    if (!f) {
        Messaggi::sistema(u"Non riesco a chiudere il programma"_s);
        return;
    }
    f->oiChiudi = 1;
    f->oiTmpAttesa = 100;
    // Stopping and resetting the interval brings a pending 100 ms retry forward to 1 ms, and
    // repeated requests share a single timer.
    f->timChiudi.stop();
    f->timChiudi.setInterval(1);
    f->timChiudi.start();
}

// True means that the close was attempted, not that it succeeded: a window's refusal also gives
// true, so the timer does not retry it. False means that a modal window blocked the attempt. The
// flag is 0 on return either way.
bool ProvaChiusura(int &flag)
{
    if (flag == 0) {
        EseguiChiusura();
        return true;
    }
    bool modale = false;
    try {
        modale = Funzioni::VerModale(Finestre::caricate());
    } catch (...) {
        modale = false;  // a failed check counts as no modal window
    }
    if (modale) {
        flag = 0;
        return false;
    }
    EseguiChiusura();
    flag = 0;
    return true;
}

bool EseguiChiusura()
{
    frmPrincipale *f = shell().gfrmPrincipale ? FrmPrincipale() : nullptr;
    if (f) {
        // A non-modal window cannot come up over a modal one: the close waits for it.
        if (QApplication::activeModalWidget()) {
            shell().gsMotivoNoChiudi = u"Maschera Modal"_s;
            return false;
        }
        f->show();
        f->raise();
    }
    bool tutte = false;
    try {
        // The main window is spared because it shows the banner and owns the timer that may be
        // running this very call.
        tutte = ScaricaForm(frmPrincipale::Caption);
    } catch (...) {
        tutte = false;
    }
    if (!tutte) {
        // The program goes on: the banner must not stay over it.
        if (f)
            f->hide();
        return false;
    }
    try {
        // The links go after the windows, since a closing invoice window still needs the menu to
        // return control and release its key.
        RilasciaCollegamenti();
        if (f) {
            Finestre::segnaScaricata(f);
            f->timChiudi.stop();
            f->timVarie.stop();
            f->hide();
            // Deletion is deferred because this may run inside the window's own timer slot, which
            // must return before the object is destroyed.
            f->deleteLater();
        }
        shell().programmaTerminato = true;
        if (fineProgramma())
            fineProgramma()();
        return true;
    } catch (const std::exception &e) {
        MsgErrBox(erroreDa(e));
        return false;
    }
}

bool ScaricaForm(const QString &risparmia)
{
    bool risultato = true;
    int risparmiate = 0;
    bool aiutoVisto = false;
    int posizioneRifiuto = -1;
    try {
        for (;;) {
            const QList<QWidget *> finestre = Finestre::caricate();
            const int n = static_cast<int>(finestre.size());
            if (risparmiate >= n)
                break;
            // Counts back from the end, past the spared windows. With [main, A, Aiuto, B], B
            // closes at index 3, Aiuto is spared at 2, A closes at 3 - 1 - 1 = 1, main is spared
            // at 0, and the loop ends with 2 spared of 2.
            QWidget *w = finestre.at(n - 1 - risparmiate);
            const QString caption = w->windowTitle();
            if (caption.compare(risparmia, Qt::CaseInsensitive) == 0) {
                ++risparmiate;
            } else if (caption.compare(u"Aiuto"_s, Qt::CaseInsensitive) == 0) {
                aiutoVisto = true;
                ++risparmiate;
            } else {
                // close() may delete the widget, so the guarded pointer decides whether it still
                // has to be marked as unloaded.
                QPointer<QWidget> p = w;
                const bool chiusa = w->close();
                if (chiusa && p)
                    Finestre::segnaScaricata(p);
                // The list is read afresh on each pass, and an unchanged count is what signals a
                // refusal; without this stop the loop would ask the same window forever.
                if (Finestre::numeroCaricate() == n) {
                    posizioneRifiuto = n - 1;
                    break;
                }
            }
        }
        if (posizioneRifiuto >= 0) {
            const QList<QWidget *> finestre = Finestre::caricate();
            if (posizioneRifiuto > 0 && posizioneRifiuto < finestre.size()) {
                finestre.at(posizioneRifiuto)->show();
                finestre.at(posizioneRifiuto)->raise();
            }
            return false;
        }
        if (aiutoVisto) {
            for (QWidget *w : Finestre::caricate()) {
                if (w->windowTitle().compare(u"Aiuto"_s, Qt::CaseInsensitive) != 0)
                    continue;
                const int n = Finestre::numeroCaricate();
                QPointer<QWidget> p = w;
                if (auto *a = dynamic_cast<ChiusuraAiuto *>(w))
                    a->ChiudiAiuto();
                // A help window still loaded with the count unchanged has refused, and one that
                // does not implement ChiusuraAiuto counts the same way.
                if (p && Finestre::numeroCaricate() == n) {
                    risultato = false;
                    p->show();
                    break;
                }
            }
        }
    } catch (...) {
        // The sweep ends here with the result it had.
    }
    return risultato;
}

// Can be called twice: the second call finds the menu pointer null and the link already moved out,
// and skips both.
void RilasciaCollegamenti()
{
    StatoProgramma &s = stato();
    s.gsKeyDb.clear();
    s.keyDbDao.clear();
    try {
        // The shared pointer is cleared before its owner is reset, so no one can reach the
        // database through it during or after destruction.
        s.gestDb = nullptr;
        shell().gestDb.reset();
    } catch (...) {
    }
    if (MenuClient *menu = stato().menu) {
        try {
            menu->Deregistra();
        } catch (...) {
        }
    }
    stato().menu = nullptr;
    // The link may be serving the very command that closes the program: it goes once that
    // command has been answered.
    if (std::shared_ptr<scMenuComandiClie> link = std::move(shell().menuLink)) {
        if (MenuClient *client = link->ogMenuClient())
            client->impostaRicevitore(nullptr);
        QTimer::singleShot(0, qApp, [link]() mutable { link.reset(); });
    }
}

void PreparaChiusura(bool rilascia)
{
    if (rilascia)
        RilasciaCollegamenti();
}

void TornaAlMenu()
{
    MenuClient *menu = stato().menu;
    try {
        // A missing menu is turned into the same exception as a failed call, so both give the user
        // one message.
        if (!menu)
            throw ErroreMenu(ErroreMenu::NonInEsecuzione, u"Il menu non è in esecuzione"_s);
        menu->MostraMenu(u"Tutti"_s);
    } catch (const ErroreMenu &) {
        Messaggi::sistema(u"Il menu non è più disponibile"_s);
        return;
    }
    try {
        // The menu's window is brought forward by the menu itself (MostraMenu); its process id
        // is read as the program always did, but no other program's window is activated from here.
        menu->LeggiVar(u"MenuProcId"_s, QString());
    } catch (...) {
    }
}

void TornaAlLanciatore(const QString &keyLancia, const QString &keySecLancia, const QString &paramLancia)
{
    // Unlike TornaAlMenu, this lets the error reach the caller, which chooses the message.
    if (!shell().menuLink || !shell().menuLink->ogMenuClient())
        throw ErroreMenu(ErroreMenu::NonInEsecuzione, u"Il menu non è in esecuzione"_s);
    shell().menuLink->ogMenuClient()->TornaALanciatore(keyLancia, keySecLancia, paramLancia);
}

void MsgChiudiPrg(const QString &prompt, std::optional<QMessageBox::Icon> stile, int chiudi)
{
    ChiudiFrmConn();
    try {
        // A system box needs no window of the program to own it.
        Messaggi::sistema(prompt, stile.value_or(QMessageBox::NoIcon));
        if (chiudi == -1)
            Chiusura::RichiediChiusura(0);
    } catch (const std::exception &e) {
        // If showing the message fails, the close is requested whatever the value of chiudi.
        MsgErrMenu(erroreDa(e), prompt);
        Chiusura::RichiediChiusura(0);
    }
}

void ChiusaFinestraDiServizio()
{
    const QList<QWidget *> caricate = Finestre::caricate();
    // A header counts as open only if it both still exists and is in the loaded list; one that is
    // merely awaiting deletion does not keep the program running.
    for (const QPointer<QWidget> &testata : {shell().gfrmFattDir, shell().gfrmFattAcc, shell().gfrmFattDett})
        if (testata && caricate.contains(testata.data()))
            return;
    RichiediChiusura(0);
}

void ChiusoFrmFatt(const FinestraBase *finestra, int flag)
{
    const QString keyLancia = finestra ? finestra->osKeyLancia : QString();
    // Control goes back only for a nonzero flag and when no close is already under way; an empty
    // launcher key means the menu, otherwise the launcher.
    if (flag != 0 && !shell().gbInChiusura) {
        if (Funzioni::Vuoto(keyLancia, Funzioni::TipoDato::Testo)) {
            TornaAlMenu();
        } else {
            try {
                TornaAlLanciatore(keyLancia, finestra->osKeySecLancia, finestra->osParamLancia);
            } catch (const ErroreMenu &) {
                Messaggi::sistema(u"Il menu non è più disponibile"_s);
            }
        }
    }
    // While the menu's "fine" closes the windows the flag is its own: a second header window
    // closing in the same sweep must not give control back to the menu either.
    if (!fineInCorso())
        shell().gbInChiusura = false;
    RichiediChiusura(0);
    // The request above only starts the timer, so the menu is normally still linked here and the
    // key can be released before the sweep drops it.
    try {
        const QString keySec = finestra ? finestra->osKeySec : QString();
        if (!keySec.trimmed().isEmpty() && stato().menu)
            stato().menu->RilasciaChiave(keySec);
    } catch (...) {
    }
}

}  // namespace Chiusura
