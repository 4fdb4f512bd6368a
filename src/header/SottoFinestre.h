#pragma once
// The windows an invoice header opens on the invoice it shows: the detail lines, the document
// expenses, the due dates and the other data of the electronic invoice. They belong to the
// parts of the program built around the header; each provides its window through a factory
// here, and the header reaches it only through these interfaces.
//
// They open as the header's children through the one child-window protocol of the program
// (FinestraBase::apriFiglia, written at the top of suite/ui/FinestraBase.h): the header disabled
// while one is open, its callback (DopoGest…) run exactly once when the window ends, a window
// that fails to load calling nobody back. What the header adds:
//  - It opens one sub-window at a time, after filling the window's context (the members below),
//    and records which one is open in oiInDett (1 detail, 2 expenses, 3 due dates, 4 e-invoice
//    data): that is its answer to the program shell (FinestraBase::sottoFinestraAperta), which
//    asks that window in turn for its own, to bring the innermost forward.
//  - A window hands back what the header reads in its callback in its interface's members (the
//    detail's obAgg and obOk, the e-invoice window's recipient code), written before its close
//    is accepted.
//  - A window that fails to load leaves the header to carry on at once: it gives back the lock
//    it took for the window and is the clerk's again, so it never waits, disabled and holding
//    the invoice's lock, on a window that is not there.
//  - The header owns the window object a factory makes. The detail window is made anew for every
//    use (the one of the last use goes once closed and the events in flight are done with it), so
//    that it shows exactly what a new window shows: nothing of the invoice, line or search of an
//    earlier use can remain on it. The expenses and due-date windows are made on first use and
//    kept: their load builds their grid anew for every use. The e-invoice window is made anew for
//    every use and let go after its callback. A window never deletes itself; the header may
//    delete it only when it is closed, and lets its open child go before it goes.
#include "calc/ColliPeso.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class FinestraBase;

namespace Testata {

// What a sub-window reads of the header that opened it, and writes back to it. A sub-window
// knows its opener only through this class: never through the header window's own class.
class Chiamante {
public:
    virtual ~Chiamante() = default;

    // The zone discount of the invoice whose details this header opened, in the document's
    // currency and in lire; both 0 when none applies. Computed just before the details open.
    QString osZona;
    double odZonaSconto = 0;
    double odZonaScontoLire = 0;

    // The invoice kind of the header: "S" accompanying, "D" retail, "N" direct and summary.
    QString osFattAcc;
    // Key of the document lock the header holds for the invoice shown; empty when none is held.
    QString osRecLock;
    // The line the clerk chose in the header's grid (0-based), the detail window's first line; -1 none.
    long olPosDett = -1;
    // The detail window's size and place, read at its load and written back at its close, so the
    // next use opens as the clerk left it (see Comune::RipristinaPosForm for the values).
    int32_t olFormDettWidth = 0, olFormDettLeft = 0, olFormDettHeight = 0, olFormDettTop = 0;

    // Before a window writes data of the invoice shown: its lock, taken into `presa` for the
    // write (the caller lets it go after), or left empty when this program holds it already;
    // `tenuta` receives the key of the lock the write runs under either way, whose row the write
    // checks inside its transaction (empty: none to check). False when another program holds it
    // (the clerk has been told it is in use).
    virtual bool bloccaPerScrivere(QString &presa, QString &tenuta)
    {
        presa.clear();
        tenuta.clear();
        return true;
    }
    // Another window of this program stored the invoice's e-invoice recipient code in the header
    // row: the header shows it and stands on it as on what it read (no change of its own to save,
    // none by another user to report).
    virtual void codiceDestinatarioRegistrato(const QString &) {}
};

// Any of the four windows: the window the header opens as its child, and the program shell
// brings forward while it is open.
class SottoFinestra {
public:
    virtual ~SottoFinestra() = default;
    virtual FinestraBase *finestra() = 0;
    // Since its last load, a write of the window found the invoice deleted at another desk (or
    // another invoice under its number) and the clerk was told so.
    virtual bool CancellataDetta() const { return false; }
};

// ---- the detail lines window ----

// What the header hands to the detail window before its load, in the order it fills them.
// Header boxes are named by index and the FatTest column bound to them.
struct ContestoDettaglio {
    Chiamante *ofrmTest = nullptr;
    QString osParam;
    int oiAggTest = 0;   // kind of header change the lines must follow (0: none)
    int oiGestDupl = 0;  // 1 after a duplication: the working copy is already prepared
    QString osAnno, osNumRif, osDataRif, osFattDocum, osLabFattDocum, osPreDoc, osNumDoc, osDataDoc;
    QString osIntest, osIntTipo, osIntRagSoc, osIntRagSoc2, osCategoria, osZonaCli;
    QString osRiferimClie;  // the customer's reference of the invoice (RifCli)
    // The revenue account of the lines: the customer's counter-account, or the causal's
    // counterpart when the causal is listed among the revenue causals.
    QString osGruppoMer, osMastroMer, osContoMer;
    QString osQualeImporto, osTabSconti, osListino, osListIvato, osListSconto, osListModSconto;
    bool obCercaListBase = false;
    QString osListBase, osListBaseIvato, osMoneta, osCambio, osScontoClie, osScontoPag;
    bool obScontoPagInDet = false;
    QString osMagazzino, osDescMagaz, osStato, osRiepilogativa, osLingua;
    int oiRidPercAgenti = 0;
    QString osIvaTest, osPrzIvato;
    int oiNumDecMon = 2;
    QString osNumDecMon, osNumDecMonPers;
    int oiNumDecMonGes = 2;
    QString osNumDecMonGes, osNumDecMonGesPers, osNumDecQta, osMonOper, osEstrProv, osEstrProv2;
    double odPercProvv1 = 0, odPercProvv2 = 0;
    QString osDoveStampoDesLung, osProvenienza, osRegimeMargine;
    QString osCauzAttNoCalc, osCauzAttNoSconti, osConaseSocio, osMatrUnica;
    int oiMatrLungMin = 0;
    QString osTipOpe;
    bool obMatrGest = false;
    QString osMatrGuastoNoScar, osMatrSegnTipOpe, osTipoMov, osTipoMovMag, osVersoMovim, osSegnoMovim, osCausProv,
        osCausDest, osLabMagCausale, osLottoTipOpe;
    bool obTracQtaDivBloc = false;
    int oiTracQtaVer = 1;
    QString osDefParDaClassi, osModVisLotti, osVisLottiOrd;
    bool obVisLottiScad = false;
    QString osSoggRitAcc;
    bool obNoRaeeAutom = false;
    QString osMagaNoGiac, osDettOrdIns, osDettOrdInsTab, osDettOrdCol, osContratto;
    bool obContrDiversi = false;
    QString osPreDocOrig, osNumDocOrig, osDataDocOrig;
    bool obOrigDiversi = false;
    QString osNotaVarDataObblig, osNotaVarVerEsiste;
    bool obNotaVar = false;
    bool obColliDec = false;
    QString osKeySec;
    bool obLivGestTab = false, obLivelliInsGest = false, obCodBarLostFocusSalva = false;
    int oiPosPicLiv = 4;
    QString osLiv1VertOriz;
    int oiCodBarLunArt = 7;
    // The header's rules for the weight, packages and package discount, which the close stores
    // with the lines.
    ColliPeso::Regole oRegoleColliPeso;
};

class FinestraDettaglio : public SottoFinestra {
public:
    ContestoDettaglio contesto;
    // Loads the window on the context; false when the load failed.
    virtual bool Carica() = 0;
    // Shows the loaded window, not modal.
    virtual void Mostra() = 0;

    // How the last use ended, read by the header's callback (both false until the window
    // settles its close). obOk: the working copy was written back or discarded in order (the
    // header may release the invoice's lock); obAgg: the lines were written back.
    bool obAgg = false;
    bool obOk = false;
    // The close found the invoice deleted at another desk (or another invoice under its number)
    // and has told the clerk so.
    bool obCancellata = false;
};

// The launch context of the header, which the menu layer reads on the window it opens.
struct Lancio {
    QString osKeySec, osKeyLancia, osKeySecLancia, osParamLancia;
};

// The header's view of a window of one grid on the invoice's rows (expenses, due dates). The
// expenses and due-dates interfaces share it as a virtual base, so one grid-window class can
// implement it for both.
class FinestraGriglia : public SottoFinestra {
public:
    // Builds the grid of the invoice's rows of `tabella` and, with `mostra`, loads and shows the
    // window, not modal. False when it failed to load.
    virtual bool TabellaStd(const QString &tabella, bool mostra) = 0;
};

// ---- the document expenses window ----

struct ContestoSpese {
    Chiamante *ofrmTest = nullptr;
    // The key of the invoice's lock the window writes under: each write checks its row inside the
    // write's transaction (empty: none is checked).
    QString osChiaveBlocco;
    QString osCaption, osKeyAttivazione, osParam;
    int oiAbilRW = 1;  // 0 read-only
    QString osAnnoRif, osNumRif, osIvaTest, osMoneta, osSpesa;
    int oiNumDecMon = 2;
    QString osNumDecMon, osSoggRitAcc;
    Lancio lancio;
};

class FinestraSpese : public virtual FinestraGriglia {
public:
    ContestoSpese contesto;
};

// The invoice shown, as the due-dates and e-invoice windows take it: year, number, date,
// document type with its description, account with its name.
struct DocumentoTestata {
    QString osAnno, osNumRif, osDataRif, osTipoDoc, osLabTipoDoc, osClieForn, osClieFornDesc;
};

// ---- the due-dates window ----

struct ContestoScadenze : DocumentoTestata {
    QString osParam;
    int oiAbilRW = 1;  // 0 read-only: a printed or posted invoice, or a read-only user
    QString osMoneta, osCambio, osPagamento, osPagamentoLab, osDataDoc, osCUP, osCIG;
    int oiNumDecMon = 2, oiNumDecMonGes = 2;
    QString osNumDecMonPers, osNumDecMon, osNumDecMonGesPers, osNumDecMonGes, osMonOper, osCausaleCoge;
    QString osFileDocTest, osFileDocDett, osFileDocLiv, osFileDocSpes, osFileDocTestScad;
    Chiamante *ofrmTest = nullptr;
    // The key of the invoice's lock the window writes under, as for the expenses.
    QString osChiaveBlocco;
    Lancio lancio;
};

class FinestraScadenze : public virtual FinestraGriglia {
public:
    ContestoScadenze contesto;
};

// ---- the e-invoice data window, header mode ----

struct ContestoFeAltro : DocumentoTestata {
    QString osParam, osKeySec;
    Chiamante *ofrm = nullptr;
    QString osTestDet = QStringLiteral("T");
    QString osNomeTab;
    // The recipient code: handed over, and read back by the callback (the window may have taken
    // the customer's and stored it in the header row itself).
    QString osFECodIPA;
    QString osFEAllegPdf;
};

class FinestraFeAltro : public SottoFinestra {
public:
    ContestoFeAltro contesto;
    // Loads and shows the window, not modal; false when it failed to load.
    virtual bool Mostra() = 0;
};

// The factories; empty until the part of the program that provides the window installs one.
// (fabbricaSpese, beside these, makes the automatic expense rows, not a window.)
std::function<std::unique_ptr<FinestraDettaglio>()> &fabbricaDettaglio();
std::function<std::unique_ptr<FinestraSpese>()> &fabbricaFinestraSpese();
std::function<std::unique_ptr<FinestraScadenze>()> &fabbricaScadenze();
std::function<std::unique_ptr<FinestraFeAltro>()> &fabbricaFeAltro();

}  // namespace Testata
