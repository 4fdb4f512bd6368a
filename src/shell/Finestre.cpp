#include "shell/Finestre.h"
#include "suite/core/Servizi.h"

#include "shell/Chiusura.h"
#include "shell/StatoShell.h"
#include "shell/MsgCom.h"
#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/MenuClient.h"
#include "suite/ui/ZedOvoro.h"

#include <QApplication>
#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace Finestre {

namespace {

// The mark Funzioni::MostraForm reads to know that a window has already been loaded.
const char *const kCaricataFunzioni = "Funzioni.caricata";

// The hidden opener of the header windows: through the window base's child protocol it learns,
// exactly once per window, when a header window goes (closed, or destroyed).
FinestraBase *apritore()
{
    static QPointer<FinestraBase> a;
    if (!a) {
        a = new FinestraBase;
        a->setObjectName(u"shell.apritore"_s);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, a, [] { delete a.data(); });
    }
    return a;
}

struct Tipo {
    QString nome;     // the window name of the kind
    QString lettera;  // osFattAcc
    QString parola;   // the word its caption contains
    QPointer<QWidget> StatoShell::*finestra;
    int StatoShell::*caricata;
};

const QList<Tipo> &tipi()
{
    static const QList<Tipo> t = {
        {u"frmfatttest"_s, u"N"_s, u"dirett"_s, &StatoShell::gfrmFattDir, &StatoShell::giFattDirCaric},
        {u"frmfatttestacc"_s, u"S"_s, u"accomp"_s, &StatoShell::gfrmFattAcc, &StatoShell::giFattAccCaric},
        {u"frmfatttestdett"_s, u"D"_s, u"dettagl"_s, &StatoShell::gfrmFattDett, &StatoShell::giFattDettCaric},
    };
    return t;
}

// A header window of the kind went: its flag is cleared and, when it had loaded, the close
// sequence hands control back and asks for the program's close.
void quandoScaricata(QPointer<FinestraBase> w, int indiceTipo)
{
    if (!w)
        return;
    const Tipo &tipo = tipi().at(indiceTipo);
    if (shell().*tipo.finestra == w)
        shell().*tipo.caricata = 0;
    segnaScaricata(w);
    if (azzeramentoInCorso() || Chiusura::terminato() || QCoreApplication::closingDown())
        return;
    if (w->oiLoadOk == 1)
        Chiusura::ChiusoFrmFatt(w, -1);
}

// The current entry's launch information; none without a menu.
std::optional<InfoLancio> infoLancio()
{
    if (!stato().menu)
        return std::nullopt;
    return stato().menu->InfoLancio();
}

// Hands the launch keys and the entry's switches to a window of the program's base; any other
// window has none to take.
void consegnaChiavi(QWidget *w, const QString &keySec, const QString &keyLancia, const QString &keySecLancia,
                    const QString &paramLancia, const std::optional<InfoLancio> &info)
{
    auto *f = qobject_cast<FinestraBase *>(w);
    if (!f)
        return;
    f->osKeySec = keySec;
    f->osKeyLancia = keyLancia;
    f->osKeySecLancia = keySecLancia;
    f->osParamLancia = paramLancia;
    f->osParam = info ? info->osParam : QString();
}

// Keys and AttivatoDaAltri for an activated window when a launcher asked; failures ignored.
void daLanciatore(QWidget *attiva, const QString &keySec, const QString &keyLancia, const QString &keySecLancia,
                  const QString &paramLancia)
{
    if (Funzioni::Vuoto(keyLancia, Funzioni::TipoDato::Testo) || !attiva)
        return;
    try {
        consegnaChiavi(attiva, keySec, keyLancia, keySecLancia, paramLancia, infoLancio());
        if (auto *f = qobject_cast<FinestraBase *>(attiva))
            f->AttivatoDaAltri();
    } catch (...) {
    }
}

}  // namespace

// ---- header windows ----

namespace {
struct ServizioFabbricaFattTest {
    using Tipo = FabbricaFattTest;
    static Tipo predefinito() { return {}; }
};
}  // namespace

FabbricaFattTest &fabbricaFattTest() { return servizi().di<ServizioFabbricaFattTest>(); }

void ApriFormFatt(const QString &nomeDato, int flagLancio, const QString &keySec, const QString &keyLancia,
                  const QString &keySecLancia, const QString &paramLancia)
{
    const QString nome = nomeDato.trimmed();
    const auto trovato = std::find_if(tipi().cbegin(), tipi().cend(), [&](const Tipo &t) { return Funzioni::UgualeTesto(t.nome, nome); });
    if (nome.isEmpty() || trovato == tipi().cend()) {
        Chiusura::MsgChiudiPrg(u"La form richiesta e' inesistente"_s, std::nullopt, -1);
        return;
    }
    const Tipo &tipo = *trovato;
    const int indiceTipo = static_cast<int>(trovato - tipi().cbegin());
    QPointer<QWidget> &variabile = shell().*tipo.finestra;
    if (!variabile) {
        // No header window installed: there is no such window to open.
        if (!fabbricaFattTest()) {
            Chiusura::MsgChiudiPrg(u"La form richiesta e' inesistente"_s, std::nullopt, -1);
            return;
        }
        FinestraBase *w = fabbricaFattTest()(tipo.lettera);
        if (!w)
            return;
        if (w->objectName().isEmpty())
            w->setObjectName(u"frmFattTest"_s);
        w->setAttribute(Qt::WA_DeleteOnClose);
        apritore()->apriFiglia(w, [p = QPointer<FinestraBase>(w), indiceTipo] { quandoScaricata(p, indiceTipo); });
        variabile = w;
    }

    if (shell().*tipo.caricata != 0) {
        const FinestraBase::SottoFinestraAperta aperta = sottoFinestra(variabile);
        const bool dettagliante = tipo.lettera == u"D";
        switch (aperta.tipo) {
        case 1: mostraInterna(aperta.finestra); break;
        case 2: mostraInterna(aperta.finestra); return;
        case 3:
        case 4:
            if (!dettagliante) {
                mostraInterna(aperta.finestra);
                return;
            }
            break;
        default: break;
        }
    }
    AttivaForm(variabile, u"frmfatttest"_s, flagLancio, keySec, keyLancia, keySecLancia, paramLancia, tipo.parola);
}

bool AttivaForm(QPointer<QWidget> &finestra, const QString &nome, int flagLancio, const QString &keySec,
                const QString &keyLancia, const QString &keySecLancia, const QString &paramLancia,
                const QString &parolaTipo)
{
    bool ospiteNascosto = false;
    OspiteZedOvoro *ospite = shell().gfrmOspite;
    try {
        const int posizione = IndiceForm(nome, parolaTipo);
        bool carica = posizione <= 0;
        if (!carica) {
            QWidget *trovata = caricate().at(posizione);
            if (!trovata->isVisible())
                trovata->show();
            QWidget *attiva = QApplication::activeWindow();
            if (corrisponde(attiva, nome, parolaTipo)) {
                if (ospite && ospite->Visible() && ospite->SetFocus())
                    return true;
                if (daiFuoco(attiva)) {
                    daLanciatore(attiva, keySec, keyLancia, keySecLancia, paramLancia);
                    return true;
                }
            }
            if (daiFuoco(trovata)) {
                daLanciatore(QApplication::activeWindow() ? QApplication::activeWindow() : trovata, keySec, keyLancia,
                             keySecLancia, paramLancia);
                return true;
            }
            if (ospite && ospite->Visible() && !Funzioni::UgualeTesto(ospite->nomeFinestraAttiva(), nome)) {
                ospite->HideFrm();
                ospiteNascosto = true;
                carica = true;
            } else {
                QWidget *attivaOra = QApplication::activeWindow() ? QApplication::activeWindow() : trovata;
                daiFuoco(attivaOra);
                daLanciatore(attivaOra, keySec, keyLancia, keySecLancia, paramLancia);
                return true;
            }
        }

        // Load path.
        if (ospite && ospite->Visible()) {
            ospite->HideFrm();
            ospiteNascosto = true;
        }
        QWidget *w = finestra;
        if (!w)
            return false;
        // One reading of the entry serves the way to show the window and its switches.
        const std::optional<InfoLancio> info = infoLancio();
        int modo = 0;
        bool numerico = false;
        stato().gsStatoFinestra.trimmed().toInt(&numerico);
        if (numerico)
            modo = Funzioni::ValInt(stato().gsStatoFinestra);
        else if (info)
            modo = Funzioni::ValInt(info->osTipoForm);
        consegnaChiavi(w, keySec, keyLancia, keySecLancia, paramLancia, info);

        auto *caricabile = dynamic_cast<Funzioni::FinestraCaricabile *>(w);
        bool caricata = true;
        if (caricabile) {
            try {
                caricabile->carica();
            } catch (const std::exception &) {
                caricata = false;
            }
        }
        const auto *base = qobject_cast<const FinestraBase *>(w);
        if (!caricata || (base && base->oiLoadOk == -1)) {
            // A window whose load failed goes, and so does the program; the retrying close,
            // so that a message still on screen does not leave the program without a window.
            QPointer<QWidget> p = w;
            w->close();
            if (p)
                segnaScaricata(p);
            Chiusura::RichiediChiusura(0);
            return false;
        }
        w->setProperty(kCaricataFunzioni, true);
        segnaCaricata(w);
        for (const Tipo &t : tipi())
            if (shell().*t.finestra == w)
                shell().*t.caricata = 1;

        const Funzioni::EsitoMostra esito = Funzioni::MostraForm(w, flagLancio != 0 ? modo : -1, 0);
        if (!esito.mostrata) {
            MsgErrMenu(ErroreCorrente{esito.errore, esito.testo, {}}, u"Impossibile aprire il programma richiesto"_s,
                       esito.errore);
            QPointer<QWidget> p = w;
            w->close();
            if (p)
                segnaScaricata(p);
            return false;
        }
        if (ospiteNascosto) {
            frmPrincipale *principale = Chiusura::FrmPrincipale();
            principale->oiFlagVarie = 1;
            principale->osNomeForm = nome;
            principale->ofrmFuoco = w;
            principale->timVarie.start();
        }
        return true;
    } catch (const ErroreMenu &e) {
        MsgErrMenu(erroreDa(e));
        Chiusura::RichiediChiusura(0);
    } catch (const std::exception &e) {
        MsgErrMenu(erroreDa(e));
        Chiusura::RichiediChiusura(0);
    }
    return false;
}

}  // namespace Finestre
