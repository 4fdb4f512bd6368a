#include "header/FattTest.h"
#include "suite/core/Servizi.h"

#include "calc/CalcoliValute.h"
#include "calc/ColliPeso.h"
#include "calc/TotaliFattura.h"
#include "common/Ambiente.h"
#include "common/Blocchi.h"
#include "common/Messaggi.h"
#include "common/ui/Decodifica.h"
#include "common/ui/UtilitaUi.h"
#include "header/FattTestInterno.h"
#include "header/UtilDocFattGest.h"
#include "shell/MsgCom.h"
#include "shell/Respiro.h"
#include "suite/core/Funzioni.h"

#include <QPointer>
#include <QScopedValueRollback>
#include <QCoreApplication>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace FattTestInterno;

// The windows the header opens on the invoice it shows, and what it does when they close: the
// detail lines (under the invoice's lock, on the working copies of its rows), the expenses (under
// the lock), the due dates and the other data of the electronic invoice.

namespace Testata {

namespace {
template <typename T>
struct ServizioFabbricaFinestra {
    using Tipo = std::function<std::unique_ptr<T>()>;
    static Tipo predefinito() { return {}; }
};
template <typename T>
std::function<std::unique_ptr<T>()> &fabbrica()
{
    return servizi().di<ServizioFabbricaFinestra<T>>();
}
}  // namespace

std::function<std::unique_ptr<FinestraDettaglio>()> &fabbricaDettaglio() { return fabbrica<FinestraDettaglio>(); }
std::function<std::unique_ptr<FinestraSpese>()> &fabbricaFinestraSpese() { return fabbrica<FinestraSpese>(); }
std::function<std::unique_ptr<FinestraScadenze>()> &fabbricaScadenze() { return fabbrica<FinestraScadenze>(); }
std::function<std::unique_ptr<FinestraFeAltro>()> &fabbricaFeAltro() { return fabbrica<FinestraFeAltro>(); }

}  // namespace Testata

namespace {

constexpr int kDettaglio = 1, kSpese = 2, kScadenze = 3, kFeAltro = 4;

// The window of the key cannot be made here: said plainly, nothing changes.
bool nonDisponibile(const QString &chiave)
{
    frmMsgCom::msgCom(Testata::TestoNonDisponibile(chiave), u"&Ok"_s);
    return false;
}

// The first refusals of an expenses, due-date or e-invoice command, told to the clerk: no window
// to open (`disponibile` false), a header to save first. True when refused.
bool rifiutata(frmFattTest &w, bool disponibile, const QString &chiave, const QString &salvaPrima)
{
    if (!disponibile)
        return !nonDisponibile(chiave);
    if (w.InVar()) {
        frmMsgCom::msgCom(salvaPrima, u"&Ok"_s);
        return true;
    }
    return false;
}

// The window kept in `tenuta`, made on its first use (the shell sees it as `proprieta`); false
// when there is none to make.
template <typename T>
bool finestraTenuta(std::unique_ptr<T> &tenuta, const std::function<std::unique_ptr<T>()> &fabbrica, QWidget *&proprieta)
{
    if (!tenuta && fabbrica) {
        tenuta = fabbrica();
        if (tenuta)
            proprieta = tenuta->finestra();
    }
    return tenuta != nullptr;
}

// Holds a window of an earlier opening until the events in flight are done with it.
template <typename T>
class Custode : public QObject {
public:
    explicit Custode(std::unique_ptr<T> finestra) : m_finestra(std::move(finestra)) {}

private:
    std::unique_ptr<T> m_finestra;
};

// A window made anew for this opening in `tenuta` (the shell sees it as `proprieta`); the one of
// the last opening, closed by now, goes once the events in flight are done with it. A new window
// shows exactly what a new window shows: nothing of the invoice or line of an earlier opening
// can remain on it. False when there is none to make.
template <typename T>
bool finestraNuova(std::unique_ptr<T> &tenuta, const std::function<std::unique_ptr<T>()> &fabbrica, QWidget *&proprieta)
{
    if (!fabbrica)
        return false;
    if (tenuta) {
        proprieta = nullptr;
        (new Custode<T>(std::move(tenuta)))->deleteLater();
    }
    tenuta = fabbrica();
    if (tenuta)
        proprieta = tenuta->finestra();
    return tenuta != nullptr;
}

// Whether `codice` is one of the items of the comma list `elenco` (case and blanks ignored); a
// blank code is none of them.
bool inElenco(const QString &codice, const QString &elenco)
{
    if (Funzioni::Vuoto(codice))
        return false;
    const QStringList voci = elenco.split(u',');
    return std::any_of(voci.cbegin(), voci.cend(), [&](const QString &v) { return uguale(v, codice); });
}

// "S" when the invoice is subject to withholding tax (a percentage above 0 in `percentuale`).
QString soggRitAcc(const QString &percentuale) { return Funzioni::ValDbl(percentuale) > 0 ? u"S"_s : u"N"_s; }

}  // namespace

bool frmFattTest::InVar()
{
    return ogComPag.StatoPagina() != 1 || !ogComPag.CampiVariati().isEmpty();
}

void frmFattTest::riprendiTestata(bool pbFocus)
{
    setEnabled(true);
    show();
    if (pbFocus)
        activateWindow();
    olPosDett = -1;
}

FinestraBase::SottoFinestraAperta frmFattTest::sottoFinestraAperta() const
{
    // The child open through the protocol, of the kind oiInDett records when it is one of the four.
    if (const SottoFinestraAperta figlia = FinestraBase::sottoFinestraAperta(); figlia.finestra)
        return {oiInDett > 0 ? oiInDett : figlia.tipo, figlia.finestra};
    switch (oiInDett) {
    case -1: return {};
    case kDettaglio: return {oiInDett, ofrmFattDett};
    case kSpese: return {oiInDett, ofrmSpeseDoc};
    case kScadenze: return {oiInDett, ofrmScadenze};
    case kFeAltro: return {oiInDett, ofrmFeAltro};
    default: return {oiInDett, nullptr};
    }
}

bool frmFattTest::apriSottoFinestra(Testata::SottoFinestra &f, int quale, const std::function<bool()> &carica,
                                    void (frmFattTest::*dopo)(), const std::function<void()> &seFallisce)
{
    oiInDett = quale;
    const auto fallita = [&] {
        seFallisce();
        if (oiInDett == quale)
            oiInDett = -1;
    };
    bool aperta = false;
    try {
        aperta = apriFiglia(
            f.finestra(),
            [this, dopo] {
                try {
                    (this->*dopo)();
                } catch (const std::exception &e) {
                    frmMsgCom::MsgErrfrm(erroreDa(e));
                }
            },
            carica);
    } catch (...) {
        fallita();
        throw;
    }
    if (!aperta)
        fallita();
    return aperta;
}

void frmFattTest::fineSottoFinestra(bool scadenze)
{
    if (!mbInChiusura)
        timComPag.start();
    oiInDett = -1;
    if (scadenze && EsisteScad())
        GestScadenziario();
}

bool frmFattTest::fatturaModificabile() { return Funzioni::Vuoto(txt(110)->text()) && oiAbilRW != 0; }

// ---- detail lines ----

bool frmFattTest::GestDettaglio(bool pbDopoDup, int piGestDupl)
{
    if (!Testata::fabbricaDettaglio())
        return nonDisponibile(u"dettaglio"_s);
    if (InVar()) {
        const int statoPrima = ogComPag.StatoPagina();
        {
            // The clerk asked for the lines: the save made on their way shows no due dates, the
            // detail's close leads to them.
            const QScopedValueRollback<bool> versoDettaglio(mbSalvaVersoDettaglio, true);
            ButtonComando(u"Salva"_s);
        }
        // A new invoice once saved goes on to its lines by itself (the save's own command end);
        // a refused save has told why.
        if (statoPrima == 2)
            return oiInDett == kDettaglio;
        if (InVar()) {
            frmMsgCom::msgCom(u"Dati Variati: salvataggio NON riuscito"_s, u"&Ok"_s);
            return false;
        }
    }
    const bool scadenze = std::exchange(mbScadenzeDopoSalva, false);
    const bool aperto = apriDettaglio(pbDopoDup, piGestDupl);
    // No lines to lead to them: the due dates the save moved are shown now.
    if (!aperto && scadenze && oiInDett <= 0)
        GestScadenziario();
    return aperto;
}

bool frmFattTest::apriDettaglio(bool pbDopoDup, int piGestDupl)
{
    if (oiInDett > 0)
        return false;
    // The invoice's copy into the working tables and the window's first read take their time
    // with many lines or serials: the hourglass from the clerk's command until the lines show.
    const Comune::ClessidraAccesa clessidra;
    if (!finestraNuova(m_finDettaglio, Testata::fabbricaDettaglio(), ofrmFattDett))
        return nonDisponibile(u"dettaglio"_s);

    const int anno = Funzioni::ValInt(txt(20)->text());
    const qint32 numero = Funzioni::ValLong(txt(10)->text());
    if (!pbDopoDup) {
        // A line with thousands of serials is copied in blocks, between which the program answers
        // the window manager and paints; the clerk's keys and clicks meanwhile go nowhere and the
        // windows' closes are refused, as during a serial file's load.
        const GuardiaChiusure guardia;
        if (!UtilDocFattGest::CopiaDocInApp(Comune::blocchi(), tipoDocFattura(), descDocFattura(), anno, numero, u"F"_s,
                                            osRecLock, [] { Respiro::lascia(true); })) {
            // The handle of a lock not taken is forgotten (another user's row is never touched).
            Comune::blocchi().SbloccaDoc(&osRecLock, true);
            return false;
        }
    }
    // A copy made here for lines that do not open goes back before the lock does: no working
    // copy outlives its lock. (A duplicate's copy is its only one: it stays, as the duplicate's
    // lines.)
    const auto nonAperto = [this, pbDopoDup, anno, numero] {
        if (!pbDopoDup)
            UtilDocFattGest::ScartaCopia(Comune::blocchi(), anno, numero, osRecLock);
        Comune::blocchi().SbloccaDoc(&osRecLock, true);
    };
    try {
        scontoZona();
        Testata::ContestoDettaglio c;
        riempiContestoDettaglio(c, piGestDupl);
        m_finDettaglio->contesto = c;
    } catch (...) {
        nonAperto();
        throw;
    }

    Testata::FinestraDettaglio &d = *m_finDettaglio;
    d.obCancellata = false;
    return apriSottoFinestra(
        d, kDettaglio,
        [&d] {
            if (!d.Carica())
                return false;
            d.Mostra();
            return true;
        },
        &frmFattTest::dopoDettaglio,
        // Nothing was edited: the working copy goes, the invoice is free again.
        nonAperto);
}

void frmFattTest::dopoDettaglio()
{
    DopoGestDettaglio(m_finDettaglio && m_finDettaglio->obAgg, m_finDettaglio && m_finDettaglio->obOk);
}

void frmFattTest::riempiDocumento(Testata::DocumentoTestata &d)
{
    d.osAnno = txt(20)->text();
    d.osNumRif = txt(10)->text();
    d.osDataRif = txt(30)->text();
    d.osTipoDoc = txt(40)->text();
    d.osLabTipoDoc = lab(40)->text();
    d.osClieForn = txt(80)->text();
    d.osClieFornDesc = lab(80)->text();
}

void frmFattTest::scontoZona()
{
    odZonaSconto = 0;
    odZonaScontoLire = 0;
    osZona = txt(591)->text();
    if (!uguale(stato().gsScoZona, u"S"_s) || Funzioni::Vuoto(osZona))
        return;
    QVariant sconto;
    QVariantList campi{u"ScontoLire"_s};
    try {
        if (Comune::DecodCampi(u"Zona"_s, osZona.trimmed(), sconto, {}, FormaValore::Testo, u"Sconto"_s, &campi) == 0)
            return;
    } catch (const std::exception &) {
        // An unreadable zone gives no discount.
        return;
    }
    odZonaSconto = Funzioni::ValDbl(sconto);
    odZonaScontoLire = Funzioni::ValDbl(campi.value(0));
}

void frmFattTest::riempiContestoDettaglio(Testata::ContestoDettaglio &c, int piGestDupl)
{
    const auto t = [this](int i) { return txt(i)->text(); };
    const auto l = [this](int i) { return lab(i)->text(); };
    const ImpostazioniTestata &imp = m_imp;

    c.ofrmTest = this;
    c.osParam = osParam;
    c.oiAggTest = 0;  // the header's changes reach the lines through its own save
    c.oiGestDupl = piGestDupl;
    c.osAnno = t(20);
    c.osNumRif = t(10);
    c.osDataRif = t(30);
    c.osFattDocum = t(40);
    c.osLabFattDocum = l(40);
    c.osPreDoc = t(50);
    c.osNumDoc = t(60);
    c.osDataDoc = t(70);
    c.osIntest = t(80);
    c.osIntTipo = t(86);
    c.osIntRagSoc = l(80);
    c.osIntRagSoc2 = l(81);
    c.osCategoria = msCliCategoria;
    c.osZonaCli = msCliZona;
    c.osRiferimClie = t(90);
    // Revenue of the lines: the causal's counterpart when the causal is a revenue one.
    const bool ricavoDaCausale = inElenco(msCausaleCont, imp.msCausalePerRicavo) && !msCoPartGruppo.isEmpty();
    c.osGruppoMer = ricavoDaCausale ? msCoPartGruppo : msGruppoContr;
    c.osMastroMer = ricavoDaCausale ? msCoPartMastro : msMastroContr;
    c.osContoMer = ricavoDaCausale ? msCoPartConto : msContoContr;
    c.osQualeImporto = oppure(msQualeImporto.trimmed(), u"L"_s);
    c.osTabSconti = msTabSconti;
    c.osListino = t(200);
    c.osListIvato = msListinoIvato;
    c.osListSconto = msListinoSconto;
    c.osListModSconto = msListinoScoSomSost;
    c.obCercaListBase = imp.mbCercaListBase && !uguale(imp.msListinoPrincipale, t(200));
    c.osListBase = imp.msListinoPrincipale;
    c.osListBaseIvato = imp.msListinoPrincIvato;
    c.osMoneta = t(400);
    c.osCambio = t(410);
    c.osScontoClie = t(240);
    c.osScontoPag = t(imp.mbScontoColli ? 234 : 230);
    c.obScontoPagInDet = uguale(t(235), u"S"_s);
    c.osMagazzino = t(290);
    c.osDescMagaz = l(290);
    c.osStato = t(110);
    c.osRiepilogativa = t(100);
    c.osLingua = t(560);
    c.oiRidPercAgenti = imp.miRidPercAgenti;
    c.osIvaTest = t(270);
    c.osPrzIvato = t(210);
    c.oiNumDecMon = miNumDecMon;
    c.osNumDecMon = msNumDecMon;
    c.osNumDecMonPers = msNumDecMonPers;
    c.oiNumDecMonGes = miNumDecMonGes;
    c.osNumDecMonGes = msNumDecMonGes;
    c.osNumDecMonGesPers = msNumDecMonGesPers;
    c.osNumDecQta = msMascQtaZ;
    c.osMonOper = msMonOper;
    c.osEstrProv = t(470);
    c.osEstrProv2 = t(515);
    c.odPercProvv1 = Funzioni::ValDbl(t(490));
    c.odPercProvv2 = Funzioni::ValDbl(t(510));
    c.osDoveStampoDesLung = msDoveStampoDesLung;
    c.osProvenienza = t(126);
    c.osRegimeMargine = msRegimeMargine;
    c.osCauzAttNoCalc = imp.msCauzAttNoCalc;
    c.osCauzAttNoSconti = imp.msCauzAttNoSconti;
    c.osConaseSocio = msPdcClasseAttr;  // the customer's member mark, from its configured class attribute
    c.osMatrUnica = imp.msMatrUnica;
    c.oiMatrLungMin = imp.miMatrLungMin;
    c.osTipOpe = msTipOpeMatr;
    c.obMatrGest = !Funzioni::Vuoto(msTipOpeMatr) && imp.mbMatrGest;
    c.osMatrGuastoNoScar = imp.msMatrGuastoNoScar;
    c.osMatrSegnTipOpe = imp.msMatrSegnTipOpe;
    c.osTipoMov = msMagCausale;
    c.osTipoMovMag = msCauTipoMov;
    c.osVersoMovim = msCauCarScar;
    c.osSegnoMovim = msCauSegno;
    c.osCausProv = msCauProv;
    c.osCausDest = msCauDest;
    c.osLabMagCausale = msCauDescrizione;
    c.osLottoTipOpe = msTipOpeLotto;
    c.obTracQtaDivBloc = imp.mbQtaDivBloc;
    c.oiTracQtaVer = imp.miQtaVer;
    c.osDefParDaClassi = imp.msDefParDaClassi;
    c.osModVisLotti = imp.msModVisLotti;
    c.osVisLottiOrd = imp.msVisLottiOrd;
    c.obVisLottiScad = imp.mbVisLottiScad;
    c.osSoggRitAcc = soggRitAcc(t(275));
    c.obNoRaeeAutom = inElenco(msMagCausale, imp.msNoRaeeAutom);
    c.osMagaNoGiac = imp.msMagaNoGiac;
    c.osDettOrdIns = imp.msDettOrdIns;
    c.osDettOrdInsTab = imp.msDettOrdInsTab;
    c.osDettOrdCol = imp.msDettOrdCol;
    c.osContratto = t(1400);
    c.obContrDiversi = !label1(1402)->isHidden();
    c.osPreDocOrig = t(570);
    c.osNumDocOrig = t(580);
    c.osDataDocOrig = t(590);
    c.obOrigDiversi = !label1(582)->isHidden();
    c.osNotaVarDataObblig = imp.msNotaVarDataObblig;
    c.osNotaVarVerEsiste = imp.msNotaVarVerEsiste;
    // A document type without causal ("T") is a variation note when its sign is negative.
    const QString notaVar = oppure(msNotaVar.trimmed(), u"T"_s);
    c.obNotaVar = uguale(notaVar, u"S"_s) || (uguale(notaVar, u"T"_s) && msSegnoDoc.trimmed() == u"-");
    c.obColliDec = imp.mbColliDec;
    c.osKeySec = osKeySec;
    c.obLivGestTab = imp.mbLivGestTab;
    c.obLivelliInsGest = imp.mbLivelliInsGest;
    c.obCodBarLostFocusSalva = imp.mbCodBarLostFocusSalva;
    c.oiPosPicLiv = imp.miPosPicLiv;
    c.osLiv1VertOriz = imp.msLiv1VertOriz;
    c.oiCodBarLunArt = imp.miCodBarLunArt;
    c.oRegoleColliPeso = regoleColliPeso();
}

void frmFattTest::DopoGestDettaglio(bool pbAgg, bool pbOk)
{
    if (oiInDett != kDettaglio)
        return;
    riprendiTestata(false);
    if (pbOk && ogComPag.StatoPagina() == 1 && ogComPag.ConfrontaRegistrato() == ComPag::Registrato::Cancellato) {
        // Deleted at another desk while the lines were open (its number perhaps given to a new
        // invoice since): the lines went nowhere and the header has nothing left to show. The
        // close has told the clerk when it found so writing the lines back.
        mbAggPiede = false;
        fineSottoFinestra();
        lasciaFatturaCancellata(m_finDettaglio && m_finDettaglio->obCancellata);
        return;
    }
    // The close stored the totals and stamp duty of the invoice the detail opened, with its
    // lines. What follows here works on the invoice the page shows: only when that is still the
    // detail's own, never on another.
    const bool propria = mostraFatturaDelDettaglio();
    if (pbOk) {
        if (propria && (pbAgg || mbAggPiede)) {
            // The page stands on what the close stored, as on what it read: the totals and, on
            // an invoice neither printed nor posted, the weight, packages and package discount
            // by the rules the close was handed.
            QStringList registrate;
            if (pbAgg) {
                if (m_finDettaglio && fatturaModificabile())
                    registrate = ColliPeso::colonne(m_finDettaglio->contesto.oRegoleColliPeso);
                ogComPag.AllineaRegistrato(TotaliFattura::colonne() + registrate);
                if (registrate.contains(u"Peso"_s))
                    mdBasePeso = Funzioni::ValDbl(txt(1210)->text());
                if (registrate.contains(u"ScontoPag"_s))
                    msBaseScontoPag = txt(234)->text();
            }
            // What the close did not store follows the lines here; the header is saved when any
            // of it moved (the footer answers only whether its totals changed).
            const bool totali = AggPiede(false);
            // A printed or posted invoice keeps the packages, weight and discounts it was issued
            // with: nothing is recounted from its lines.
            if (fatturaModificabile())
                RicalcolaColliPeso(registrate);
            if (totali || InVar())
                ButtonComando(u"Salva"_s);
            MostraPdcDicIntenti(false, true, 0);
        }
        mbAggPiede = false;
        Comune::blocchi().SbloccaDoc(&osRecLock, true);
        MostraDett();
        VerContrDoppio();
    } else {
        // The working copy is not back in order: the lock stays on the invoice, so nobody
        // else changes it before the copy is dealt with.
        mbAggPiede = false;
    }
    fineSottoFinestra(propria);
}

bool frmFattTest::mostraFatturaDelDettaglio() const
{
    if (!m_finDettaglio)
        return true;
    const Testata::ContestoDettaglio &c = m_finDettaglio->contesto;
    return Funzioni::ValInt(c.osAnno) == Funzioni::ValInt(txt(20)->text())
           && Funzioni::ValLong(c.osNumRif) == Funzioni::ValLong(txt(10)->text());
}

// ---- expenses ----

bool frmFattTest::bloccaFattura(QString &chiave)
{
    int modo = -1;
    QString utente, gestione = u"F"_s, varie;
    Comune::GestoreBlocchi &blocchi = Comune::blocchi();
    if (blocchi.BloccaDoc(u"S"_s, tipoDocFattura(), Funzioni::ValInt(txt(20)->text()),
                          static_cast<qint32>(Funzioni::ValLong(txt(10)->text())), modo, true, chiave, descDocFattura(),
                          utente, gestione, varie) == Comune::EsitoBlocco::Preso)
        return true;
    // The handle of a lock not taken is forgotten (another user's row is never touched).
    if (!chiave.isEmpty())
        blocchi.SbloccaDoc(&chiave, true);
    return false;
}

const Comune::ManigliaBlocco *frmFattTest::manigliaPropria()
{
    const Comune::ManigliaBlocco *mia = osRecLock.isEmpty() ? nullptr : Comune::blocchi().maniglia(osRecLock);
    return mia && uguale(mia->tipo, tipoDocFattura()) && mia->anno == Funzioni::ValInt(txt(20)->text()) &&
                   mia->numReg == Funzioni::ValLong(txt(10)->text())
               ? mia
               : nullptr;
}

bool frmFattTest::bloccoProprio()
{
    const Comune::ManigliaBlocco *mia = manigliaPropria();
    return mia && mia->detenuto;
}

bool frmFattTest::bloccoNonPerso()
{
    const Comune::ManigliaBlocco *mia = manigliaPropria();
    if (!mia || !mia->perso)
        return true;
    // The check that found the row gone says so again: the same words at every attempt.
    try {
        Comune::blocchi().VerificaTenuto(osRecLock);
    } catch (const std::exception &e) {
        Comune::Messaggi::MsgErrfrm(e);
    }
    return false;
}

void frmFattTest::verificaBloccoTenuto()
{
    if (manigliaPropria())
        Comune::blocchi().VerificaTenuto(osRecLock);
}

QString frmFattTest::MsgRecordCancellato(const QVariantList &chiave)
{
    // The key's parts: the kind, the year, the number.
    return u"La Fattura (anno: %1 - Num.: %2) non esiste più: è stata cancellata da un altro utente"_s.arg(
        chiave.value(1).toString(), chiave.value(2).toString());
}

QString frmFattTest::MsgFinestreAperte()
{
    // The protocol's own record of the window open: it ends before the window's callback runs,
    // so the callback may leave the invoice as any command does.
    if (!FinestraBase::sottoFinestraAperta().finestra)
        return {};
    return u"La fattura n. %1/%2 ha finestre aperte: chiuderle prima di passare a un'altra fattura"_s.arg(
        txt(10)->text().trimmed(), txt(20)->text().trimmed());
}

bool frmFattTest::fatturaRegistrata(bool aggiorna)
{
    if (ogComPag.StatoPagina() != 1)
        return true;
    switch (ogComPag.ConfrontaRegistrato()) {
    case ComPag::Registrato::Cancellato:
        lasciaFatturaCancellata(false);
        return false;
    case ComPag::Registrato::Cambiato:
        if (aggiorna && !InVar()) {
            RicaricaSenzaDomande();
            frmMsgCom::msgCom(u"La fattura è stata modificata da un altro utente: si mostrano i dati salvati"_s, u"&Ok"_s);
        }
        return ogComPag.StatoPagina() == 1;
    case ComPag::Registrato::Uguale: break;
    }
    return true;
}

void frmFattTest::lasciaFatturaCancellata(bool detto)
{
    if (!detto)
        frmMsgCom::msgCom(MsgRecordCancellato({txt(5)->text(), txt(20)->text(), txt(10)->text()}), u"&Ok"_s);
    // Nothing is left to hold: the locks of the invoice go, and the header leaves it without
    // asking about what was typed on it.
    for (QString *chiave : {&osRecLock, &msLockScad})
        if (!chiave->isEmpty())
            Comune::blocchi().SbloccaDoc(chiave, true);
    const QVariant msgAnn = ogComPag.LeggiVar(u"MsgAnn"_s);
    ogComPag.ScriviVar(u"MsgAnn"_s, u"N"_s);
    ogComPag.ComandoBarra(u"Ricerca"_s);
    ogComPag.ScriviVar(u"MsgAnn"_s, msgAnn);
}

bool frmFattTest::bloccaPerScrivere(QString &presa, QString &tenuta)
{
    presa.clear();
    tenuta.clear();
    if (!bloccoNonPerso())
        return false;
    if (bloccoProprio()) {
        tenuta = osRecLock;
        return true;
    }
    // Another window of this program holds it; else it is taken for the write alone.
    tenuta = Comune::blocchi().chiaveDelDoc(tipoDocFattura(), Funzioni::ValInt(txt(20)->text()),
                                            static_cast<qint32>(Funzioni::ValLong(txt(10)->text())));
    if (!tenuta.isEmpty())
        return true;
    if (!bloccaFattura(presa))
        return false;
    tenuta = presa;
    return true;
}

void frmFattTest::codiceDestinatarioRegistrato(const QString &codice)
{
    txt(710)->setText(codice);
    ogComPag.AllineaBase(txt(710), ComPag::Allineamento::Registrato);
}

bool frmFattTest::fatturaLibera()
{
    // A lock of this header found gone since: nothing goes on as if it were held, nor takes the
    // invoice anew over the edit it left.
    if (!bloccoNonPerso())
        return false;
    if (Comune::blocchi().detieneDoc(tipoDocFattura(), Funzioni::ValInt(txt(20)->text()),
                                     static_cast<qint32>(Funzioni::ValLong(txt(10)->text()))))
        return true;
    // Taken and let go at once: only whether another program holds it matters here.
    QString chiave;
    if (!bloccaFattura(chiave))
        return false;
    Comune::blocchi().SbloccaDoc(&chiave, true);
    return true;
}

bool frmFattTest::GestSpese()
{
    if (rifiutata(*this, m_finSpese || Testata::fabbricaFinestraSpese(), u"spese"_s,
                  u"Salvare la testata prima di passare alla gestione Spese"_s))
        return false;
    if (oiInDett > 0)
        return false;
    if (!finestraTenuta(m_finSpese, Testata::fabbricaFinestraSpese(), ofrmSpeseDoc))
        return nonDisponibile(u"spese"_s);
    if (!bloccaFattura(osRecLock))
        return false;
    Testata::ContestoSpese &c = m_finSpese->contesto;
    c = {};
    c.ofrmTest = this;
    c.osChiaveBlocco = osRecLock;
    c.osCaption = uguale(osFattAcc, u"S"_s)   ? u" Fatture di Accompagnamento"_s
                  : uguale(osFattAcc, u"D"_s) ? u" Fatture Dettaglianti"_s
                                              : u" Fatture Dirette e Riepilogative"_s;
    c.osKeyAttivazione = Funzioni::ParamComando(stato().rigaComando, u"F"_s).trimmed();
    c.osParam = stato().menu ? stato().menu->InfoLancio().osParam : QString();
    // A printed or posted invoice shows its expenses without changing them.
    c.oiAbilRW = fatturaModificabile() ? oiAbilRW : 0;
    c.osAnnoRif = txt(20)->text();
    c.osNumRif = txt(10)->text();
    c.osIvaTest = txt(270)->text();
    c.osMoneta = txt(400)->text();
    c.osSpesa = msCliSpesa;
    c.oiNumDecMon = miNumDecMon;
    c.osNumDecMon = msNumDecMon;
    c.osSoggRitAcc = soggRitAcc(txt(275)->text());
    c.lancio = {osKeySec, osKeyLancia, osKeySecLancia, osParamLancia};
    Testata::FinestraSpese &f = *m_finSpese;
    apriSottoFinestra(
        f, kSpese, [&f] { return f.TabellaStd(stato().gsTabSpese, true); }, &frmFattTest::DopoGestSpese,
        // A window that could not load gives the header back, and the invoice's lock, at once.
        [this] { DopoGestSpese(); });
    return true;
}

bool frmFattTest::lasciataDopoSottoFinestra(const Testata::SottoFinestra *finestra)
{
    if (ogComPag.StatoPagina() != 1 || ogComPag.ConfrontaRegistrato() != ComPag::Registrato::Cancellato)
        return false;
    // Deleted at another desk while the window was open (its number perhaps given to a new
    // invoice since): nothing is worked out, nor written, for what is stored now, and the header
    // goes back to the search. A refused write of the window has said so already.
    const bool detto = finestra && finestra->CancellataDetta();
    fineSottoFinestra();
    lasciaFatturaCancellata(detto);
    return true;
}

void frmFattTest::DopoGestSpese()
{
    if (oiInDett != kSpese)
        return;
    riprendiTestata(false);
    if (lasciataDopoSottoFinestra(m_finSpese.get()))
        return;
    // The expenses move the footer, and the header is stored with it (the totals of a printed
    // or posted invoice stay as they were printed). A stored total that moved is shown to the
    // clerk with the due dates that share it out, as the detail's close does.
    const QString totalePrima = lab(170)->text();
    if (AggPiede(false))
        ButtonComando(u"Salva"_s);
    // The page held the stored total when the window opened (a changed header is refused
    // first); it is stored again only when the save went through.
    const bool totaleCambiato = lab(170)->text() != totalePrima && !InVar();
    Comune::blocchi().SbloccaDoc(&osRecLock, true);
    fineSottoFinestra(totaleCambiato);
}

// ---- due dates ----

bool frmFattTest::GestScadenziario()
{
    if (rifiutata(*this, m_finScadenze || Testata::fabbricaScadenze(), u"scadenziario"_s,
                  u"Salvare la testata prima di passare alla gestione Scadenze"_s))
        return false;
    if (Funzioni::Vuoto(txt(220)->text())) {
        frmMsgCom::msgCom(u"Funzione non disponibile senza condizione di pagamento"_s, u"&Ok"_s);
        return false;
    }
    if (oiInDett > 0)
        return false;
    if (!finestraTenuta(m_finScadenze, Testata::fabbricaScadenze(), ofrmScadenze))
        return nonDisponibile(u"scadenziario"_s);
    // The due dates are rewritten as a whole: nobody else changes the invoice meanwhile. A lock
    // the header already holds (lines waiting to be written back) stays as it is.
    if (!bloccoProprio() && !bloccaFattura(msLockScad))
        return false;
    const StatoProgramma &g = stato();
    Testata::ContestoScadenze &c = m_finScadenze->contesto;
    c = {};
    c.osParam = osParam;
    // The due dates of a printed or posted invoice are in the accounts already: shown only.
    c.oiAbilRW = fatturaModificabile() ? oiAbilRW : 0;
    riempiDocumento(c);
    c.osMoneta = txt(400)->text();
    c.osCambio = txt(410)->text();
    c.osPagamento = txt(220)->text();
    c.osPagamentoLab = lab(220)->text();
    c.osDataDoc = txt(70)->text();
    c.osCUP = txt(1420)->text();
    c.osCIG = txt(1410)->text();
    const Calcoli::InfoMoneta m = Calcoli::LeggiMoneta(Comune::dittaCorrente(), txt(400)->text());
    c.oiNumDecMon = m.numDec;
    c.oiNumDecMonGes = m.numDecGest;
    c.osNumDecMonPers = c.osNumDecMon = Funzioni::CreaMaschera(0, m.numDec, QString(), true, u"#,##0"_s, u"^"_s);
    c.osNumDecMonGesPers = c.osNumDecMonGes =
        Funzioni::CreaMaschera(0, m.numDecGest, QString(), true, u"#,##0"_s, u"^"_s);
    c.osMonOper = m.operatore;
    c.osCausaleCoge = msCausaleCont;
    c.osFileDocTest = g.gsTabTesta;
    c.osFileDocDett = g.gsTabDett;
    c.osFileDocLiv = g.gsTabLiv;
    c.osFileDocSpes = g.gsTabSpese;
    c.osFileDocTestScad = g.gsTabScad;
    c.ofrmTest = this;
    c.osChiaveBlocco = bloccoProprio() ? osRecLock : msLockScad;
    c.lancio = {osKeySec, osKeyLancia, osKeySecLancia, osParamLancia};
    Testata::FinestraScadenze &f = *m_finScadenze;
    apriSottoFinestra(
        f, kScadenze, [&f, &g] { return f.TabellaStd(g.gsTabScad, true); }, &frmFattTest::DopoGestScadenziario,
        // A window that could not load gives the header back, and the lock taken for it, at once.
        [this] { DopoGestScadenziario(); });
    return true;
}

void frmFattTest::DopoGestScadenziario()
{
    if (oiInDett != kScadenze)
        return;
    riprendiTestata(true);
    if (!msLockScad.isEmpty())
        Comune::blocchi().SbloccaDoc(&msLockScad, true);
    if (lasciataDopoSottoFinestra(m_finScadenze.get()))
        return;
    fineSottoFinestra();
}

// ---- other data of the electronic invoice ----

bool frmFattTest::GestFeAltro()
{
    if (rifiutata(*this, static_cast<bool>(Testata::fabbricaFeAltro()), u"fealtro"_s,
                  u"Salvare la testata prima di passare alla gestione altri dati per fattura elettronica"_s))
        return false;
    if (oiInDett > 0)
        return false;
    // Every use has a window of its own; the last one is closed by now.
    m_finFeAltro = Testata::fabbricaFeAltro()();
    if (!m_finFeAltro)
        return nonDisponibile(u"fealtro"_s);
    // An invoice another program holds is refused as in use, as its expenses and due dates are
    // (the window's save takes the lock for its write: bloccaPerScrivere).
    if (!fatturaLibera()) {
        m_finFeAltro.reset();
        return false;
    }
    Testata::ContestoFeAltro &c = m_finFeAltro->contesto;
    c.osParam = osParam;
    c.osKeySec = osKeySec;
    c.ofrm = this;
    c.osTestDet = u"T"_s;
    c.osNomeTab = stato().gsTabTestaFe;
    riempiDocumento(c);
    c.osFECodIPA = txt(710)->text();
    c.osFEAllegPdf = msFEAllegPdf;
    Testata::FinestraFeAltro &f = *m_finFeAltro;
    ofrmFeAltro = f.finestra();
    return apriSottoFinestra(f, kFeAltro, [&f] { return f.Mostra(); }, &frmFattTest::DopoGestFeAltro, [this] {
        ofrmFeAltro = nullptr;
        m_finFeAltro.reset();
    });
}

void frmFattTest::DopoGestFeAltro()
{
    if (oiInDett != kFeAltro)
        return;
    riprendiTestata(true);
    if (!lasciataDopoSottoFinestra(m_finFeAltro.get())) {
        // The window stores a code it takes from the customer in the header row itself (and says
        // so at once: codiceDestinatarioRegistrato): the box follows, and shows no change to save.
        const QString codice = m_finFeAltro ? m_finFeAltro->contesto.osFECodIPA : txt(710)->text();
        if (!uguale(codice, txt(710)->text()))
            codiceDestinatarioRegistrato(codice);
        fineSottoFinestra();
    }
    ofrmFeAltro = nullptr;
    // The window is still inside its closing: it goes once that is over, unless it was destroyed
    // meanwhile (the program ended first): then it must not be deleted a second time.
    if (m_finFeAltro) {
        QPointer<FinestraBase> vista = m_finFeAltro->finestra();
        QMetaObject::invokeMethod(
            qApp, [finestra = m_finFeAltro.release(), vista] { if (vista) delete finestra; }, Qt::QueuedConnection);
    }
}
