// The header's commands that hand the invoice shown to other programs of the suite (printing,
// electronic invoice, receipt) and those that move it one step back (from printed, from posted).
//
// This program prints nothing itself: the print program finds its work in a DocDaElab row and in
// shared values of the menu, started by the command "SelezioneDaFile" sent through the menu; the
// receipt program reads the invoice's key from two shared values after "ScontrDaFattDett".
#include "common/ui/UtilitaUi.h"
#include "suite/core/Servizi.h"
#include "header/FattTest.h"
#include "header/FattTestInterno.h"
#include "header/api/RipristiniTestata.h"
#include "shell/LancioStampa.h"
#include "shell/Respiro.h"
#include "shell/StatoShell.h"
#include "suite/core/Funzioni.h"
#include "suite/core/Piani.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using FattTestInterno::uguale;

namespace {

void erroreNelPasso(const QString &procedura, const std::exception &e, const QString &passo)
{
    frmMsgCom::msgCom(TestoErroreProcedura(u"!("_s + procedura + u")"_s, e, passo), u"&Ok"_s);
}

MenuClient &menuCollegato()
{
    if (!stato().menu)
        throw ErroreMenu(ErroreMenu::NonInEsecuzione, u"Il menu principale non è in esecuzione"_s);
    return *stato().menu;
}

// The restore routines of this command; none (and the user told so) when nobody installed them.
std::unique_ptr<Testata::Ripristini> ripristini(const QString &chiave)
{
    const auto &fabbrica = Testata::fabbricaRipristini();
    std::unique_ptr<Testata::Ripristini> r = fabbrica ? fabbrica() : nullptr;
    if (r && chiave == u"ripristino"_s && !r->RipriFatStampateDisponibile())
        r.reset();
    if (!r)
        frmMsgCom::msgCom(Testata::TestoNonDisponibile(chiave), u"&Ok"_s);
    return r;
}

}  // namespace

void frmFattTest::comandoStampa(const QString &chiave)
{
    const QString k = chiave.toLower();
    if (k == u"stampa")
        StampaDoc();
    else if (k == u"fattelpa")
        FattElPA();
    else if (k == u"scontrino")
        Scontrino();
    else if (k == u"ripristino")
        Ripristino();
    else if (k == u"ripricont")
        RipriCont();
}

void frmFattTest::RicaricaSenzaDomande()
{
    const QVariant msgAnn = ogComPag.LeggiVar(u"MsgAnn"_s);
    ogComPag.ScriviVar(u"MsgAnn"_s, u"N"_s);
    ButtonComando(u"Annulla"_s);
    ogComPag.ScriviVar(u"MsgAnn"_s, msgAnn);
}

// ---- print and electronic invoice ----

void frmFattTest::StampaDoc() { lanciaProgrammaStampa(false); }

void frmFattTest::FattElPA() { lanciaProgrammaStampa(true); }

void frmFattTest::lanciaProgrammaStampa(bool pbFattEl)
{
    const QString procedura = pbFattEl ? u"FattElPA"_s : u"StampaDoc"_s;
    QString passo;
    try {
        passo = u"Controllo se è in variazione"_s;
        if (InVar()) {
            const int statoPrima = ogComPag.StatoPagina();
            ButtonComando(u"Salva"_s);
            // A new invoice is saved (its lines come next), not printed: the clerk asks again.
            if (statoPrima == 2)
                return;
            if (InVar()) {
                if (!pbFattEl)
                    frmMsgCom::msgCom(u"Salvataggio non riuscito: impossibile stampare"_s, u"&Ok"_s);
                return;
            }
        }

        passo = pbFattEl ? u"Preparazione parametri per il programma di fattura elettronica"_s
                         : u"Preparazione parametri per il programma di stampa"_s;
        const QString statoDoc = txt(110)->text();
        const qint16 tipoStampa = uguale(statoDoc, u"S"_s) || uguale(statoDoc, u"C"_s) ? 2 : 1;
        const QStringList nomi{u"StaFatProgramma"_s, u"StaFatTipoStampa"_s};
        const QVariantList valori{stato().gsOpzP + stato().gsOpzPResto, QVariant::fromValue(tipoStampa)};
        const int16_t anno = Funzioni::ValInt(txt(20)->text());
        const int32_t numRif = Funzioni::ValLong(txt(10)->text());

        passo = u"controllo se il programma di stampa è già aperto"_s;
        shell().gsKeyPrgPrim = u"Stafat"_s;
        if (pbFattEl)
            shell().gsKeyPrgSec = u"ScCo"_s;
        else if (uguale(osFattAcc, u"S"_s))
            shell().gsKeyPrgSec = u"SFaa"_s;
        else if (uguale(osFattAcc, u"D"_s))
            shell().gsKeyPrgSec = u"SFad"_s;
        else
            shell().gsKeyPrgSec = u"SFat"_s;

        passo = u"Lancio programma di stampa"_s;
        // Refused (the print program is running, unfinished requests kept, the queue not
        // written): the user has been told, and the invoice stays shown.
        if (LancioStampa::LanciaStampaDoc(shell().gsKeyPrgPrim, shell().gsKeyPrgSec, stato().gsOpzP, stato().gsOpzPResto,
                                          nomi, valori, -1, anno, numRif, u"TuttiSec"_s, 0) == -1)
            return;

        passo = u"Vado in ricerca (o esco)"_s;
        if (uguale(osFattAcc, u"S"_s) && uguale(m_imp.gsEsciDopoStampa, u"S"_s)) {
            ButtonComando(u"Chiudi"_s);
            return;
        }
        ButtonComando(u"Ricerca"_s);

        passo = u"Controllo se la stampa è partita correttamente"_s;
        // The check waits on the menu by its own timer, once the events the search left pending
        // have run; its outcome is the user's to read, nothing here depends on it.
        QTimer::singleShot(0, this, [] { LancioStampa::PostLancioStampaDoc(u"Stafat"_s, [](int) {}); });
    } catch (const std::exception &e) {
        erroreNelPasso(procedura, e, passo);
    }
}

// ---- receipt ----

void frmFattTest::Scontrino()
{
    QString passo;
    try {
        passo = u"Impostazione anno e numero dello scontrino"_s;
        shell().gsKeyPrgPrim = u"Scontrin"_s;
        shell().gsKeyPrgSec = u"X"_s;
        MenuClient &menu = menuCollegato();
        menu.ScriviValCond(u"ScontrFDAnno"_s, 12, true, QVariant::fromValue(static_cast<qint16>(miAnnoScontrino)));
        menu.ScriviValCond(u"ScontrFDNumRif"_s, 12, true, QVariant::fromValue(static_cast<qint32>(mlNumRifScontrino)));
        passo = u"Richiesta dello scontrino"_s;
        menu.InviaComando(u"Tutti"_s, u"ScontrDaFattDett"_s);
    } catch (const std::exception &e) {
        erroreNelPasso(u"Scontrino"_s, e, passo);
    }
}

// ---- restore commands ----

void frmFattTest::ricaricaDopoRipristino()
{
    try {
        // What the restore wrote is this program's own: the page stands on it, so that a
        // difference left between the stored header and the page is another user's, and the
        // clerk is told of it as before any command on the invoice. The header columns the
        // restores write: the state, the stock movements the print made, a summary invoice's VAT
        // period, the posting's numbers.
        ogComPag.AllineaRegistrato({u"Stato"_s, u"AnnoMovim"_s, u"NumMovim"_s, u"AnnoMovProd"_s, u"NumMovProd"_s,
                                    u"AnnoMovDiBa"_s, u"NumMovDiBa"_s, u"PeriodoIva"_s, u"AnnoIva"_s, u"AnnoCont"_s,
                                    u"NumCont"_s});
        if (!fatturaRegistrata(true))
            return;
        RicaricaSenzaDomande();
        // The same invoice shown again is no change of page state for the engine, yet its
        // buttons (restore, posting restore, lines…) follow the state the restore left.
        statoPagina(ogComPag.StatoPagina());
    } catch (const std::exception &e) {
        erroreNelPasso(u"Ripristino"_s, e, u"Rilettura della fattura"_s);
    }
    try {
        QWidget *attivo = QApplication::focusWidget();
        const int indice = attivo && attivo->window() == this ? indiceTxt(attivo) : -1;
        if (indice >= 0)
            txt_GotFocus(indice);
    } catch (...) {
        // The box's description in the status bar is a courtesy: its failure changes nothing.
    }
}

void frmFattTest::Ripristino()
{
    const std::unique_ptr<Testata::Ripristini> routine = ripristini(u"ripristino"_s);
    if (!routine)
        return;
    if (frmMsgCom::msgCom(u"Confermi ripristino della fattura da stato stampato"_s, u"&Ok"_s, u"&Annulla"_s) != 1)
        return;
    // An invoice of tens of thousands of serials is restored in blocks, between which the program
    // answers the window manager; the windows' closes are refused meanwhile.
    const GuardiaChiusure guardia;
    Comune::ClessidraAccesa clessidra;
    try {
        Testata::FiltroRipristino filtro;
        filtro.anno = Funzioni::ValInt(txt(20)->text());
        filtro.fattDocumento = txt(40)->text();
        filtro.numRifDa = filtro.numRifA = Funzioni::ValLong(txt(10)->text());
        filtro.preDoc = txt(50)->text();
        routine->RipriFatStampate(filtro);
    } catch (const std::exception &e) {
        erroreNelPasso(u"Ripristino"_s, e, u"Ripristino della fattura stampata"_s);
    }
    ricaricaDopoRipristino();
}

void frmFattTest::RipriCont()
{
    const std::unique_ptr<Testata::Ripristini> routine = ripristini(u"ripricont"_s);
    if (!routine)
        return;
    const int16_t anno = Funzioni::ValInt(txt(20)->text());
    const int32_t numRif = Funzioni::ValLong(txt(10)->text());

    // A due date of the posting that is paid, in a bank list or held by a user cannot go, and
    // with it the posting cannot: refused before anything is asked.
    int righeBloccate = 0;
    try {
        QSqlQuery q = stato().gestDb->EseguiParametri(
            stato().gsKeyDb,
            // The invoice's postings, then their due dates, through their indexes.
            u"SELECT COUNT(*) AS RigheBloccate FROM "_s +
                Piani::PerIndice(stato().motore, u"MovPnTes"_s, u"MovPnTes_Fattura"_s) + u" CROSS JOIN "_s +
                Piani::PerIndice(stato().motore, u"Scadenze"_s, u"Scadenze_Registrazione"_s) +
                u" WHERE MovPnTes.NumReg = Scadenze.NumReg AND MovPnTes.Anno = Scadenze.AnnoReg"
            " AND MovPnTes.AnnoFat = ? AND MovPnTes.NumRifFat = ?"
            " AND (Scadenze.NumRegPag > 0 OR Scadenze.NumDist > 0 OR Scadenze.Utente IS NOT NULL)"_s,
            {anno, numRif});
        righeBloccate = q.next() ? q.value(0).toInt() : 0;
    } catch (const std::exception &e) {
        erroreNelPasso(u"RipriCont"_s, e, u"Controllo delle scadenze"_s);
        return;
    }
    if (righeBloccate > 0) {
        frmMsgCom::msgCom(u"Ci sono delle scadenze che non si possono eliminare\r\nImpossibile decontabilizzare la fattura"_s,
                          u"&Ok"_s);
        return;
    }

    if (frmMsgCom::msgCom(u"Confermi ripristino della fattura da stato contabilizzato"_s, u"&Ok"_s, u"&Annulla"_s) != 1)
        return;
    Comune::ClessidraAccesa clessidra;
    try {
        std::unique_ptr<Testata::scDeContabFat> deContab = routine->nuovoDeContab();
        deContab->oiAnno = anno;
        deContab->osFattDocFat = txt(40)->text();
        deContab->olNumRifDa = deContab->olNumRifA = numRif;
        deContab->LanciaDeContab();
        if (deContab->obErrore || deContab->obWarning)
            frmMsgCom::msgCom(deContab->osErrori + u"\r\nNel ripristino dalla contabilizzazione"_s, u"&Ok"_s);
    } catch (const std::exception &e) {
        erroreNelPasso(u"RipriCont"_s, e, u"Ripristino dalla contabilizzazione"_s);
    }
    ricaricaDopoRipristino();
}
