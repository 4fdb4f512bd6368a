// The levels of a line entered in a level window: the window opened on the current line with the
// line's context, the totals of its saved level rows taken back into the line, and the command
// that was pending when it opened completed once it has closed.
#include "detail/FattDett.h"

#include "detail/FattDettInterno.h"
#include "detail/FinestraLivelli.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/Barra.h"
#include "suite/ui/FinestraBase.h"
#include "suite/ui/LinPag.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace FattDettInterno;

bool frmFattDett::ComandoLivelli(QString &psKey)
{
    // "LivelliCrea" gives every pair of levels its row at the load; "Livelli" does not.
    const bool crea = uguale(psKey, u"LivelliCrea"_s);
    if (!ArticoloConLivelli()) {
        frmMsgCom::msgCom(u"Articolo senza gestione livelli"_s, u"&Ok"_s);
        return true;
    }
    if (crea)
        oiLivelliCrea = 1;
    if (ogLinPag->Stato() == 2) {
        // A new row is saved first; the level entry follows the save.
        if (!crea && ogLinPag->oiAbilRW() == 0) {
            frmMsgCom::msgCom(u"Documento già stampato: Impossibile inserire articoli"_s, u"&Ok"_s);
            return true;
        }
        if (!crea)
            oiLivelliCrea = -1;
        psKey = u"Salva"_s;
        return false;
    }
    miCmdSalva = crea ? 2 : 3;
    return GestLivelli(true);
}

bool frmFattDett::GestLivelli(bool pbMessaggi)
{
    const auto rifiuta = [&](const QString &testo) {
        if (pbMessaggi)
            frmMsgCom::msgCom(testo, u"&Ok"_s);
        miCmdSalva = 0;
        return false;
    };
    if (!ArticoloConLivelli())
        return rifiuta(u"Articolo senza gestione livelli"_s);
    const std::optional<QStringList> variati = ogLinPag->CampiVariati();
    if (variati && !variati->isEmpty())
        return rifiuta(u"Salvare i dati prima di andare nella gestione livelli"_s);
    const auto &fabbrica = Dettaglio::fabbricaLivelli();
    if (!fabbrica)
        return rifiuta(u"La gestione dei livelli non è disponibile"_s);
    bool matrice = contesto.obLivGestTab && oiLivelliCrea == 1;
    std::unique_ptr<Dettaglio::FinestraLivelli> finestra =
        matrice && mFrmMatriceTenuta ? std::move(mFrmMatriceTenuta)
                                     : fabbrica(matrice ? Dettaglio::TipoFinestraLivelli::Matrice : Dettaglio::TipoFinestraLivelli::Righe);
    // Where the rows window is not there, the matrix edits the same rows.
    if (!finestra && !matrice) {
        matrice = true;
        finestra = mFrmMatriceTenuta ? std::move(mFrmMatriceTenuta) : fabbrica(Dettaglio::TipoFinestraLivelli::Matrice);
    }
    if (!finestra)
        return rifiuta(u"La gestione dei livelli non è disponibile"_s);

    Dettaglio::DatiLivelli &d = finestra->dati;
    // Nothing handed over or back at an earlier opening of a kept window remains.
    d = Dettaglio::DatiLivelli();
    d.contesto = contesto;
    d.contesto.osKeySec = osKeySec;
    d.oiAnnoMag = miAnnoMag;
    d.osRigLiv = lab(15)->text();
    d.osArticolo = txt(20)->text();
    d.osDescArt = TestoCampo(26);
    d.osUm = txt(140)->text();
    d.osDescUm = lab(140)->text();
    // The line's own code, as its VAT box shows it: a line may be under another code than its
    // article's (a declaration of intent, a header's code).
    d.osIva = txt(130)->text();
    d.odPercIva = odPercIva;
    const double fatCon = Funzioni::ValDbl(txt(150)->text());
    d.odFatCon = fatCon == 0 ? 1 : fatCon;
    d.osLivGruppo1 = osLivGruppo1;
    d.osLivGruppo2 = osLivGruppo2;
    d.osFlagLivLis = osFlagLivLis;
    d.osArtGruppo = osArtGruppo;
    d.osArtSottoGru = osArtSottoGru;
    d.osSegnalGiac = osSegnalGiac;
    d.osDetScontoClie = txt(100)->text();
    d.osDetScontoTab = txt(90)->text();
    d.osDetScontoArt = txt(110)->text();
    d.osDetScontoQta = txt(120)->text();
    d.osDetScontoTot = txt(80)->text();
    d.osPromozione = TestoCampo(175);
    d.odPercRidProvv = mdPercRidProvv;
    d.odPercRidProvvQta = mdPercRidProvvQta;
    const QString tipo = contesto.ofrmTest ? contesto.ofrmTest->osFattAcc.trimmed().toUpper() : QString();
    d.osDecTitolo = tipo == u"S"_s ? u" di Accompagnamento"_s
                    : tipo == u"D"_s ? u" Dettaglianti"_s
                                     : u" Dirette e Riepilogative"_s;
    d.osFileDocLiv = stato().gsTabLivApp;
    d.osChiaveBlocco = chiaveBlocco();
    d.obDisabTermPrz = mbTermSenzaPrezzi.value_or(false);
    d.obDisabTermVisPrz = false;
    // A summary or printed invoice is shown, never changed.
    d.AbilRw = uguale(contesto.osRiepilogativa, u"S"_s) || !Funzioni::Vuoto(contesto.osStato) ? 0 : ogLinPag->oiAbilRW();
    d.oiLivelliCrea = oiLivelliCrea;
    d.obAggiorna = false;

    mFrmLivelli = std::move(finestra);
    mbFrmLivelliMatrice = matrice;
    const auto abilitaImmagini = [this](bool abilita) {
        for (QWidget *p : PicDett)
            if (p)
                p->setEnabled(abilita);
    };
    abilitaImmagini(false);
    bool aperta = false;
    try {
        aperta = apriFinestraRiga<Dettaglio::FinestraLivelli>(*this, mFrmLivelli, [this] { DopoGestLivelli(); },
                                                              [](Dettaglio::FinestraLivelli &f) {
                                                                  f.finestra()->carica();
                                                                  return true;
                                                              });
    } catch (...) {
        abilitaImmagini(true);
        miCmdSalva = 0;
        throw;
    }
    if (!aperta) {
        // The window told the clerk why it did not load; the pending command is dropped.
        abilitaImmagini(true);
        miCmdSalva = 0;
    }
    return aperta;
}

void frmFattDett::AggQtaPrzLivelli(double pdQta, double pdPrezzo, const Dettaglio::DatiLivelli &pfrm)
{
    mbSalvaDaLivelli = true;
    struct Fine {
        bool &b;
        ~Fine() { b = false; }
    } fine{mbSalvaDaLivelli};
    txt(30)->setText(Funzioni::CreaMaschera(pdQta, stato().calcoli.giNumDecQtaAz, QString(), false, u"#,##0"_s, u"^"_s));
    txt(70)->setText(Funzioni::CreaMaschera(pdPrezzo, contesto.oiNumDecMon, QString(), false, u"#,##0"_s, u"0"_s));
    txt(110)->setText(pfrm.osDetScontoArt);
    txt(100)->setText(pfrm.osDetScontoClie);
    txt(120)->setText(pfrm.osDetScontoQta);
    txt(90)->setText(pfrm.osDetScontoTab);
    txt(80)->setText(pfrm.osDetScontoTot);
    mdPercRidProvv = pfrm.odPercRidProvv;
    mdPercRidProvvQta = pfrm.odPercRidProvvQta;
    MostraScontoTot(false, true);
    // The unit price follows from the total the level rows make.
    CalcPrezzo(2);
    const bool inMezzo = mbInsInMezzo;
    ButtonComando(u"Salva"_s);
    mbInsInMezzo = inMezzo;
}

void frmFattDett::DopoGestLivelli()
{
    // The window calls back from its own close: it is let go once that has returned.
    std::unique_ptr<Dettaglio::FinestraLivelli> finestra = finestraRigaChiusa(*this, mFrmLivelli);
    // A window let go with this one (its destruction) finds nothing to complete.
    if (!finestra)
        return;
    const bool matrice = mbFrmLivelliMatrice;
    for (QWidget *p : PicDett)
        if (p)
            p->setEnabled(true);
    if (finestra->dati.obAggiorna)
        AggQtaPrzLivelli(finestra->dati.odQta, finestra->dati.odPrezzo, finestra->dati);
    oiLivelliCrea = 0;
    tolLinPag->abilita(u"Livelli"_s, true);
    AbilLivelliCrea();
    DisabSeLivelli(true, true);
    if (mlPosRigaLiv > 0) {
        ogLinPag->Riposiziona(mlPosRigaLiv, miPosPrimaRigaLiv);
        mlPosRigaLiv = miPosPrimaRigaLiv = -1;
        ogLinPag->SenzaRidisegno = 1;
    }
    const int comando = miCmdSalva;
    miCmdSalva = 0;
    if (comando == 1 || comando == 4) {
        // The row whose levels were entered was being inserted: a fresh row follows it.
        miPosIns = Funzioni::ValInt(txt(10)->text()) + (mbInsInMezzo ? 0 : 1);
        QString chiave;
        CompletaInserisci(chiave);
        ButtonComando(chiave);
    }
    // A command completed above may have opened the level windows again meanwhile.
    if (matrice && !mFrmMatriceTenuta && !mFrmLivelli)
        mFrmMatriceTenuta = std::move(finestra);
    else
        lasciaFinestraRiga(std::move(finestra));
}
