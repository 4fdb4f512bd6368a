/*
 * Carries out the commands of the menu and the events of the help service. EseguiComandoMenu is
 * the way in: for "fine" it may refuse at once or after asking the open header windows, and
 * otherwise it passes the word on to EseguiComandoClient, which runs it and fills in the answer.
 * The hub's results end in a message or in the window waiting for them. Both halves work on the
 * shared shell() state, where the launch keys written by scZuvUtilPrg or AttendiFeInfo are the
 * ones the menu later reads.
 */
#include "shell/ComandiMenu.h"
#include "suite/core/Servizi.h"

#include "shell/Chiusura.h"
#include "shell/Finestre.h"
#include "shell/FinestreStato.h"
#include "shell/StatoShell.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/ui/ZedOvoroServizio.h"

#include <QApplication>

using namespace Qt::Literals::StringLiterals;

// ---- the command words ----

namespace ComandiMenu {

namespace {

// Gives an invalid QVariant past the end of the list, and for a parameter that is no list at all,
// so callers may ask for an element the menu did not send. The index must not be negative.
QVariant elemento(const QVariant &param, int i)
{
    const QVariantList l = param.toList();
    return i < l.size() ? l.at(i) : QVariant();
}

// The hub's result code says "done": 0 as a number or as the text "0".
bool esitoOk(const QVariant &codice)
{
    // The blank test comes first: a code that Vuoto finds blank counts as a failure, whatever
    // number ValDbl would make of it.
    return !Funzioni::Vuoto(codice, Funzioni::TipoDato::Testo) && Funzioni::ValDbl(codice) == 0;
}

void messaggio(const QString &testo)
{
    frmMsgCom::msgCom(testo, u"&Ok"_s);
}

// On failure element 3 holds the error text, while on success the same position holds the result
// proper.
QString testoErroreHub(const QString &titolo, const QVariant &param)
{
    return titolo + u"\r\nErr: "_s + elemento(param, 2).toString() + u" - "_s + elemento(param, 3).toString();
}

void FEInvio(const QVariant &param)
{
    if (!esitoOk(elemento(param, 2))) {
        messaggio(testoErroreHub(u"Errore nell'invio delle fatture"_s, param));
        return;
    }
    QString testo = u"Inviate "_s + Funzioni::Formatta(elemento(param, 6), u"#,##0"_s).trimmed() + u" fatture"_s;
    const QVariant nonInviate = elemento(param, 3);
    if (!Funzioni::Vuoto(nonInviate, Funzioni::TipoDato::Testo))
        testo += u"\r\nFatture non inviate per errori"_s + nonInviate.toString();
    messaggio(testo);
}

void FEAttesa(const QVariant &param)
{
    if (!esitoOk(elemento(param, 2))) {
        messaggio(testoErroreHub(u"Errore nella richiesta di fatture in attesa"_s, param));
        return;
    }
    // A count of 0 is not announced: the clerk sees a message only when invoices are waiting.
    const QVariant quante = elemento(param, 3);
    if (Funzioni::ValDbl(quante) > 0)
        messaggio(u"Ci sono "_s + quante.toString() + u" fatture in attesa"_s);
}

void FEInfo(const QVariant &param)
{
    if (!esitoOk(elemento(param, 2))) {
        messaggio(testoErroreHub(u"Errore nella richiesta informazioni"_s, param));
        return;
    }
    const QVariant xml = elemento(param, 3);
    // Delivered to the window that asked, if it still waits, even blank: the window says what is
    // wrong with it.
    auto *attesa = dynamic_cast<AttesaFeInfo *>(shell().gfrmAttesaFeInfo.data());
    // The cast gives null both for no window and for one that does not implement AttesaFeInfo;
    // both fall through to the notice below. An exception from the window is dropped, so the
    // command still returns to the menu.
    if (attesa && attesa->attendeFeInfo()) {
        try {
            attesa->FeInfoLetto(xml);
        } catch (...) {
        }
        return;
    }
    // Cleared before the message, so one abandoned request gives one notice.
    if (shell().feInfoSenzaFinestra) {
        shell().feInfoSenzaFinestra = false;
        messaggio(u"Risposta dell'Hub non letta: la finestra che l'aveva chiesta è stata chiusa"_s);
    }
}

void ritornoa(const QVariant &param)
{
    const QString nome = param.toString();
    // With no loaded window of that name nothing is opened: a visible help host is refreshed and
    // the active window gets the focus back. Failures here are ignored.
    if (Funzioni::Vuoto(nome, Funzioni::TipoDato::Testo) || !Finestre::FormCaricata(nome)) {
        try {
            if (OspiteZedOvoro *ospite = shell().gfrmOspite; ospite && ospite->Visible())
                ospite->ButtonComando(u"Aggiorna"_s);
            if (QWidget *attiva = QApplication::activeWindow())
                Finestre::daiFuoco(attiva);
        } catch (...) {
        }
        return;
    }
    // The blank launch keys matter: AttivaForm then brings the window forward without replacing
    // the keys it already holds.
    Finestre::ApriFormFatt(nome, 0, QString(), QString(), QString(), QString());
}

// "attiva" and "passaa": the window of the entry, or the one named, with the launch keys.
void apri(const QString &nome, int flagLancio, const QString &psKeySec, bool daVoce)
{
    MenuClient *menu = stato().menu;
    try {
        // Thrown rather than shown here, so that a missing menu and a failure of the client reach
        // the clerk through the same handler.
        if (!menu)
            throw ErroreMenu(ErroreMenu::NonInEsecuzione, u"Il menu non è in esecuzione"_s);
        // Must come before InfoLancio, which describes the current entry: in the other order the
        // window would get the name and keys of the entry that was current before.
        if (daVoce)
            menu->AttivaDaId(psKeySec);
        const InfoLancio info = menu->InfoLancio();
        const QString finestra = daVoce ? Funzioni::ParamComando(info.osParam, u"F"_s).trimmed() : nome;
        Finestre::ApriFormFatt(finestra, flagLancio, psKeySec, info.osChiLancia, info.osKeySecLancia,
                               info.osParamLancia);
    } catch (const ErroreMenu &e) {
        MsgErrMenu(erroreDa(e));
    }
}

}  // namespace

void AttendiFeInfo(QWidget *finestra)
{
    shell().gfrmAttesaFeInfo = finestra;
    // A new request cancels the notice still owed for an earlier window that closed.
    shell().feInfoSenzaFinestra = false;
    shell().gsKeyPrgPrim = u"FatEl"_s;
    shell().gsKeyPrgSec = u"Appo"_s;
}

void FineAttesaFeInfo(QWidget *finestra, bool inAttesa)
{
    // Only the registered window can end the wait; if another has taken its place, the late close
    // of the first leaves the newer wait untouched.
    if (!finestra || shell().gfrmAttesaFeInfo != finestra)
        return;
    shell().gfrmAttesaFeInfo = nullptr;
    shell().feInfoSenzaFinestra = inAttesa;
}

void EseguiComandoMenu(const QString &psIdMenu, const QString &psKeySec, const QString &psCom,
                       const QVariant &pvParam, QVariant &pvRitComando)
{
    if (Funzioni::UgualeTesto(psCom, u"fine"_s)) {
        // A close that arrives while start-up waits for the menu would take the database and the
        // menu link from under it: refused, the menu may ask again.
        if (shell().avvioInCorso) {
            pvRitComando = u"No Chiudi"_s;
            return;
        }
        // The reason of an earlier refusal does not carry over to this request.
        shell().gsMotivoNoChiudi.clear();
        int rifiuto = 0;
        // The pairs hold references, so each flag and pointer is read when its turn comes: a
        // window that goes while an earlier question is on screen is skipped.
        const std::pair<int &, QPointer<QWidget> &> tipi[] = {{shell().giFattDirCaric, shell().gfrmFattDir},
                                                               {shell().giFattAccCaric, shell().gfrmFattAcc},
                                                               {shell().giFattDettCaric, shell().gfrmFattDett}};
        for (const auto &[caricata, finestra] : tipi) {
            // After the first refusal the remaining windows are not asked, and the later calls
            // cannot overwrite rifiuto with a consent.
            if (rifiuto == 0 && caricata == 1 && finestra)
                ChiediChiusuraFatt(finestra, rifiuto);
        }
        if (rifiuto != 0) {
            pvRitComando = Funzioni::Vuoto(shell().gsMotivoNoChiudi, Funzioni::TipoDato::Testo) ? u"No Chiudi"_s
                                                                                             : shell().gsMotivoNoChiudi;
            return;
        }
    }
    EseguiComandoClient(psIdMenu, psKeySec, psCom, pvParam, pvRitComando);
}

void ChiediChiusuraFatt(QWidget *finestra, int &rifiuto)
{
    const FinestraBase::SottoFinestraAperta aperta = Finestre::sottoFinestra(finestra);
    // Type -1 means no sub-window is open, so there is nothing to confirm.
    if (aperta.tipo == -1) {
        rifiuto = 0;
        return;
    }
    Finestre::mostraInterna(aperta.finestra);
    const int risposta = frmMsgCom::msgCom(u"Richiesta di chiusura del programma"_s, u"Conferma"_s, u"Annulla"_s);
    // Button 1 is "Conferma"; any other result, such as 2 for "Annulla", becomes a refusal.
    rifiuto = risposta == 1 ? 0 : 1;
}

void EseguiComandoClient(const QString &psIdMenu, const QString &psKeySec, const QString &psCom,
                         const QVariant &pvParam, QVariant &pvRitComando)
{
    Q_UNUSED(psIdMenu);
    // The default answer, kept by every word that sets none and by unknown words.
    pvRitComando = QString();
    // The word is lowered once, so the literals below must be written in lower case: "FEInvio" is
    // matched as "feinvio".
    const QString parola = psCom.toLower();
    if (parola == u"fine") {
        shell().gbInChiusura = true;
        Chiusura::impostaFineInCorso(true);
        Chiusura::EseguiChiusura();
        Chiusura::impostaFineInCorso(false);
        // Success is judged by what is left: 0 loaded windows keep the empty answer, 1 or more
        // turn it into the refusal.
        const int rimaste = Finestre::numeroCaricate();
        shell().gbInChiusura = false;
        if (rimaste > 0)
            pvRitComando = Funzioni::Vuoto(shell().gsMotivoNoChiudi, Funzioni::TipoDato::Testo) ? u"No Chiudi"_s
                                                                                            : shell().gsMotivoNoChiudi;
    } else if (parola == u"esiste") {
        pvRitComando = true;
    } else if (parola == u"ritornoa") {
        ritornoa(pvParam);
    } else if (parola == u"attiva") {
        // The name is left empty because the entry supplies it. With -1 AttivaForm shows a newly
        // loaded window in the manner set by gsStatoFinestra or the entry; the 0 of "passaa"
        // leaves that choice out.
        apri(QString(), -1, psKeySec, true);
    } else if (parola == u"preppassaa") {
        for (QWidget *w : Finestre::caricate()) {
            // The try is inside the loop, so a window that fails does not keep the others from
            // declaring themselves.
            try {
                if (auto *f = qobject_cast<FinestraBase *>(w))
                    f->PassaA();
            } catch (...) {
            }
        }
    } else if (parola == u"passaa") {
        apri(pvParam.toString(), 0, psKeySec, false);
    } else if (parola == u"keyprgprim") {
        pvRitComando = shell().gsKeyPrgPrim;
    } else if (parola == u"keyprgsec") {
        pvRitComando = shell().gsKeyPrgSec;
    } else if (parola == u"paramprgclie") {
        pvRitComando = u"$Default$"_s;
    } else if (parola == u"comandoprgclie") {
        pvRitComando = QString();
    } else if (parola == u"feinvio") {
        FEInvio(pvParam);
    } else if (parola == u"feattesa") {
        FEAttesa(pvParam);
    } else if (parola == u"feinfo") {
        FEInfo(pvParam);
    }
}

}  // namespace ComandiMenu

// ---- scZuvUtilPrg ----

namespace {
struct ServizioFabbricaZedOvoro {
    using Tipo = std::function<std::unique_ptr<ZedOvoro>()>;
    static Tipo predefinito() { return [] { return std::make_unique<ZedOvoroDb>(); }; }
};
}  // namespace

std::function<std::unique_ptr<ZedOvoro>()> &scZuvUtilPrg::fabbricaZedOvoro() { return servizi().di<ServizioFabbricaZedOvoro>(); }

scZuvUtilPrg::scZuvUtilPrg()
{
    // An empty factory leaves the service null, and ogZedOvoro then returns null. The factory is
    // read only here, so replacing it later does not affect an existing wrapper.
    if (fabbricaZedOvoro())
        m_zedOvoro = fabbricaZedOvoro()();
    if (m_zedOvoro)
        m_zedOvoro->impostaEventi(this);
}

scZuvUtilPrg::~scZuvUtilPrg()
{
    // Runs before the member is destroyed, so the service no longer points at this object while it
    // is being torn down.
    if (m_zedOvoro && m_zedOvoro->OrigineEventi() == this)
        m_zedOvoro->impostaEventi(nullptr);
}

void scZuvUtilPrg::ClsMainMenuFrm() { Chiusura::TornaAlMenu(); }

void scZuvUtilPrg::ClsPrepDecod(const QString &, const QString &, const QString &, const QVariant &, const QVariant &,
                                const QVariant &, QVariant &pvRitorno)
{
    // The same answer for any field or value, held as a 16-bit integer.
    pvRitorno = QVariant::fromValue<qint16>(-1);
}

// Kept for the menu, which reads it back with "keyprgprim"; AttendiFeInfo writes the same field,
// and the last writer wins.
void scZuvUtilPrg::LanciaKeyPrim(const QString &psLanciaKeyPrim) { shell().gsKeyPrgPrim = psLanciaKeyPrim; }

void scZuvUtilPrg::LanciaKeySec(const QString &psLanciaKeySec) { shell().gsKeyPrgSec = psLanciaKeySec; }
