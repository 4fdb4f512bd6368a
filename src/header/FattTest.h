#pragma once
// frmFattTest: the header window of the invoices of one kind (osFattAcc "S" accompanying, "D"
// retail, "N" direct and summary). It shows one FatTest row at a time through the record-page
// engine ComPag: searching, browsing, entering, changing and saving invoice headers. Every
// command goes through ButtonComando; the engine reports its operations to PersPagPri (before)
// and PersPagDop (after).
//
// Layout: the toolbar, the key strip (picTest: reference number and year), the header area
// (PicMain), seven tab pages "(1) Cliente" … "(7) Documenti di Origine" (PicPagine 0 to 6 under
// the tab strip TasPagine), the grid of the invoice's lines (dbgDett) and the totals row; all in
// Qt layouts, so the window reads at 1280×800 and grows with the screen.
#include "header/api/CancellazioneTestata.h"
#include "header/ColonneDett.h"
#include "header/FattTestLis.h"
#include "header/GrigliaDett.h"
#include "header/ImpostazioniTestata.h"
#include "header/NumeroDoc.h"
#include "header/ServiziTestata.h"
#include "header/SottoFinestre.h"
#include "shell/MsgCom.h"
#include "suite/ui/Barra.h"
#include "suite/ui/ComPag.h"
#include "suite/ui/FinestraBase.h"
#include "suite/ui/ModelloRighe.h"

#include <QButtonGroup>
#include <QList>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <array>
#include <memory>
#include <optional>

namespace Impostazioni {
class VariabiliMenu;
}
namespace Comune {
struct ManigliaBlocco;
}

class QFrame;
class QSpacerItem;
class QGridLayout;
class QToolButton;
class Transazione;
class QStackedWidget;
class QTableView;
class QStatusBar;

class frmFattTest : public FinestraBase, public GanciPagina, public TestataLista, public Testata::Chiamante {
    Q_OBJECT
public:
    explicit frmFattTest(QWidget *parent = nullptr);
    ~frmFattTest() override;

    // ---- the open sub-window ----
    // (The invoice kind, the lock key, the chosen line and the detail window's geometry the
    // sub-windows read are the members of Testata::Chiamante.)
    int oiInDett = -1;  // -1 none, 1 detail lines, 2 expenses, 3 due dates, 4 e-invoice data
    QWidget *ofrmFattDett = nullptr;
    QWidget *ofrmSpeseDoc = nullptr;
    QWidget *ofrmScadenze = nullptr;
    QWidget *ofrmFeAltro = nullptr;
    // The one of kind oiInDett, for the shell: the child open through the protocol (FinestraBase),
    // or the window of that kind.
    SottoFinestraAperta sottoFinestraAperta() const override;

    ComPag ogComPag;
    // The window's invoice list (made when first asked for, gone with the window).
    QPointer<frmFattTestLis> ofrmFattTestLis;
    frmFattTestLis &listaFatture();

    // The settings read at load.
    const ImpostazioniTestata &impostazioni() const { return m_imp; }
    const QString &msTitoloFrm() const { return m_titolo; }

    // ---- commands ----
    QString ButtonComando(const QString &psKey) override;
    void AttivatoDaAltri() override;
    Q_INVOKABLE void PassaA() override;

    // ---- what the list window asks ----
    GestDb &dbLista() override;
    QString chiaveDbLista() const override;
    void listaChiusa(frmFattTestLis *lista) override;

    // ---- hooks of the page engine ----
    int PersPagPri(int piOper, QVariant &pvRit, QVariantList &pvArray) override;
    int PersPagDop(int piOper, QVariant &pvRit, QVariantList &pvArray) override;
    // "La Fattura (anno: … - Num.: …) non esiste più: …" of the invoice of that page key.
    QString MsgRecordCancellato(const QVariantList &chiave) override;
    // While a window opened over the header works on the invoice shown (its detail, expenses,
    // due dates, e-invoice data, and whatever those opened in turn), the header stays on it.
    QString MsgFinestreAperte() override;

    // ---- controls other parts address ----
    Barra *tolComPag = nullptr;
    QWidget *picTest = nullptr;
    QWidget *PicDett = nullptr;
    QWidget *PicMain = nullptr;
    QTabBar *TasPagine = nullptr;
    std::array<QWidget *, 7> PicPagine{};
    QPushButton *ComVariaDicInt = nullptr;
    QWidget *FraDicIntenti = nullptr;
    QList<QRadioButton *> OptStatoInvEmail;
    QLabel *labMsgRicerca = nullptr;

    // Shows page p (0 to 6); pbSetFocus -1 puts the focus on the page's first field.
    void SistemaPagina(int piCorrente, int pbSetFocus);
    // The tab strip's click (also raised by Alt+1 to Alt+7).
    void TasPagine_Click();

    // The page's registered boxes to the check boxes, combos, options and state label.
    void AggNonText();
    // Enables the header area and the selected page with `pbStatoEmpty`; box 290 only when the
    // invoice is not a summary one.
    void AbilDisabVariaz(bool pbStatoEmpty, bool pbStatoNonStampato);
    // Takes the base values from the boxes (cleared in insert unless `pbDopoIns`).
    void SalDatiBase(bool pbDopoIns);
    // The next free reference number of the year in box 20; written into box 10 with pbImpTxt.
    int32_t RicUltNum(bool pbImpTxt);
    // The window's own write transaction: a change saved with what it carries into the lines, a
    // duplicate with its rows. While it is open the engine writes inside it; closing it either
    // way gives the engine back its own. Opening it again while open does nothing; a failed
    // rollback is no error (the connection has dropped the transaction already).
    void iniziaTransScrittura();
    void confermaTransScrittura();
    void annullaTransScrittura();
    // Whether the invoice shown may still change: neither printed nor posted, and the program
    // not in read-only mode. One that may not is shown as it was issued: nothing of it (footer,
    // withholding, stamp duty, packages, weight, discounts) is worked out again from today's
    // VAT rates, terms or price lists, and its sub-windows only show.
    bool fatturaModificabile();
    // Runs the footer calculation of the shown invoice into the total boxes; true when the
    // totals changed and the header must be saved again. An invoice that may no longer change
    // keeps the totals it was issued with: shown as stored, nothing computed, false.
    bool AggPiede(bool pbSoloImpRitAcc);
    // Fills the detail-lines grid with the shown invoice's lines.
    void MostraDett();

    // ---- command state ----
    bool mbComandoAttivo = false;
    QString msNomeAttivo;
    int miIndiceAttivo = -1;
    // The command at work showed a record (its end replays the entry of the box with the focus).
    bool mbRecordDelComando = false;
    QString msComandoInCorso;
    bool mbInChiusura = false;
    QTimer timComPag;

    // ---- cache of the shown invoice: document type, causals, price list, customer ----
    // Filled by the whole-header decoding when a stored invoice is shown, refreshed group by
    // group by the decoder of a code the user types, reset when a new header starts
    // (ReimpostaCache). Text is blank when its column is Null or its join found nothing.
    QString msMagCausale, msQualeImporto, msTabSconti, msSegnoDoc, msCausaleCont, msNotaVar, msCoPartGruppo,
        msCoPartMastro, msCoPartConto, msPagNotaFissa, msListinoDoc, msDoveStampoDesLung, msRegimeMargine,
        msPrefRegIva, msListinoIvato, msListinoSconto, msListinoScoSomSost, msListinoMoneta, msCauTipoMov,
        msCauCarScar, msCauSegno, msCauProv, msCauDest, msCauDescrizione, msTipOpeMatr, msTipOpeLotto,
        msCliListino, msCliProvv1, msCliProvv2, msCliSpesa, msCliCategoria, msCliZona, msGruppoContr,
        msMastroContr, msContoContr, msPdcClasseAttr, msCliPagamento, msCliPagamento2, msPagamentoDoc,
        msCliDicIntenti, msFEAllegPdf;
    bool mbSplitPay = false, mbCassaPrev = false;
    double mdCauPercRitAcc = 0, mdCliPercRitAcc = 0;
    int32_t mlGgScadCli = 0;
    // Raised by the customer decoding while it writes the customer's defaults: the decoders it
    // runs then open no search window for a code taken from the customer.
    bool mbDecodDiretta = false;
    // Why the customer in the box may not receive this kind of invoice (its inhibit class), as
    // the clerk was told; empty when it may. A new invoice, or a change of customer, is not saved
    // for such a customer.
    QString msClienteInibito;
    // The values a new header (not a duplicate) starts with.
    void ReimpostaCache();
    // Currency of the header (box 400): its exchange operator, decimals and masks of amounts and
    // of unit values, the personal masks ("#,##0.00" style) beside them.
    QString msMonOper, msNumDecMon, msNumDecMonGes, msNumDecMonPers, msNumDecMonGesPers;
    int miNumDecMon = 2, miNumDecMonGes = 2;
    // The text each box held when it last got the focus ("~ç§@*+" when it was in the error
    // colour); the exit compares it to decide whether the field changed.
    QString msValPrec;

    // ---- base values ----
    QString msBaseIva, msBaseScontoCli, msBaseContratto, msBasePreDocOrig, msBaseNumDocOrig, msBaseDataDocOrig,
        msBaseListino, msBasePercProvv1, msBasePercProvv2, msBaseCambio, msBasePreDoc, msBaseNumDoc, msBaseDataDoc,
        msBaseScontoPag, msBaseScoPagSuDett, msBaseSpesaClie, msBaseCliente, msBaseSegnoDoc, msBasePagamento,
        msBaseSpeseBan, msBaseMoneta, msBaseBolli, msBaseMagazzProv, msBaseMagCausale;
    double mdBaseAbbuono = 0, mdBaseAcconto = 0, mdBasePercRitAcc = 0, mdBasePeso = 0, mdTotBolli = 0;

    // The receipt key of the retail invoice last shown.
    int miAnnoScontrino = 0;
    long mlNumRifScontrino = 0;
    int miPaginaCorr = 0;
    int miAbilRW = 1;
    // For each visible mirroring box of page 5, the hidden registered box that holds its column.
    std::map<int, int> miTxtCampo;

    // ---- print, e-invoice and receipt launch; restore commands (FattTestStampa.cpp) ----
    // The invoice shown handed to the suite's print program, to be printed or to become an
    // electronic invoice (saved first when needed); afterwards the header goes back to search,
    // or an accompanying-invoice window closes when "EsciDopoStampa" says so.
    void StampaDoc();
    void FattElPA();
    // The retail invoice last shown handed to the suite's receipt program.
    void Scontrino();
    // The invoice shown moved back from printed to not printed, or from posted to printed, by
    // the restore routines; then shown again as they left it.
    void Ripristino();
    void RipriCont();
    // The stored invoice read again into the header, without asking about changes typed in it.
    void RicaricaSenzaDomande();

private:
    // Runs the command of one of the keys above.
    void comandoStampa(const QString &chiave);
    // The steps "Stampa" and "FattElPa" share.
    void lanciaProgrammaStampa(bool pbFattEl);
    // After a restore: the invoice shown again and the active box's got-focus treatment replayed.
    void ricaricaDopoRipristino();

protected:
    void Form_Load() override;
    void Form_Unload(int &cancel) override;
    // The first time: a window too short for its pages and a few of the lines grows, as far as
    // its screen allows.
    void showEvent(QShowEvent *e) override;
    bool tastoGiu(QKeyEvent *e) override;
    void txt_GotFocus(int indice) override;
    void txt_LostFocus(int indice) override;

private:
    // Load stages: settings and captions; fields; engine, toolbar, pages and opening.
    void caricaImpostazioni(Impostazioni::VariabiliMenu &letti);
    void costruisciFinestra();
    void registraCampi();
    void finisciCaricamento();

    // Hook branches.
    void statoPagina(int stato);
    void mostraRecord();
    void nuovoRecord(bool decodifica);
    int verificaChiave();
    int scriviPrima();
    void scriviDopo(QVariant &pvRit, const QVariantList &pvArray);
    void dopoSalvataggio(QVariant &pvRit, const QVariantList &pvArray);
    // The checks and steps other parts of the invoice lifecycle fill; each answers what lets the
    // operation go on (0) or refuses with its message shown.
    int verificaCampi(QVariant &pvRit, QVariantList &pvArray);
    // A decoded code that names nothing ("** INESISTENTE **" where its description goes) and
    // that this save would write: refused with its box, the field's name in pvRit.
    int verificaCodici(QVariant &pvRit);
    // Where the decoding of box `indice` writes what its code names; none for a box that is not
    // a decoded code.
    QWidget *descrizioneCodice(int indice);
    int verificaNumDoc(QVariant &pvRit);
    int verificaSalvataggio(QVariant &pvRit);
    int domandePrimaDiScrivere(QVariant &pvRit);
    int verificaCancellazione(QVariant &pvRit);
    int verificaDuplicazione(QVariant &pvRit);
    void dopoCancellazione(QVariant &pvRit);
    void dopoDuplicazione(QVariant &pvRit, const QVariantList &pvArray);

    // ---- checks of a save and a delete (FattTestControlli.cpp) ----
public:
    // The printed number a save gives up goes back to the register only inside the save's own
    // transaction, after every check: the checks note it, the write runs it. False: refused
    // (the failure is told once the transaction is closed), the caller rolls back.
    bool restituisciNumeroSospeso();
    // osRecLock (Testata::Chiamante's): the lock held for the shown invoice, or the last
    // duplicate while its lines wait in the detail window.
    // The lock the due-dates window took for itself (empty when the header held the invoice
    // already, or no window is open): released when that window closes.
    QString msLockScad;

private:
    // What told the stored invoice shown apart when it was shown (Comune::ImprontaFattura): the
    // header's own writes beside its row (the stamp duty's e-invoice data, the deposit lines)
    // hand it to Comune::VerificaFattura, so that they never land on a new invoice another desk
    // made under its number since. Empty outside a stored invoice.
    QString msImpronta;
    QString *improntaMostrata() { return ogComPag.StatoPagina() == 1 ? &msImpronta : nullptr; }
    // After the save (or before the next one): the give-back's outcome is logged as the database
    // holds it, and a give-back that failed is told, with the save's transaction closed.
    void dopoNumDoc();
    // The journal check of a variation note's reference invoice; false when the save is refused.
    bool riferimentoInPrimaNota();
    // The whole invoice deleted in one transaction, the installed steps' writes (lots, source
    // documents) included, its printed number given back last.
    bool cancellaFattura(const Testata::DocCancellato &doc);
    Testata::DocCancellato docCancellato();
    std::vector<std::unique_ptr<Testata::PassoCancellazione>> m_passiCanc;  // the delete under way
    std::optional<NumeroDoc::DocDaRecuperare> m_numeroSospeso;  // the give-back a save owes
    std::optional<NumeroDoc::EsitoRecupero> m_esitoSospeso;     // what it did inside the transaction
    std::optional<ErroreCorrente> m_erroreSospeso;              // why it could not run

    // ---- questions, after-save pipeline and propagation (FattTestSalva.cpp) ----
public:
    // What the questions before a write found changed and the user wants in the lines (mbAgg…,
    // miAggProvv 1 every line, 2 the lines with the old percentage), and the changes that drive
    // the expenses, due dates and totals. They live until the pipeline after the same save.
    bool mbAggIva = false, mbAggScontoCli = false, mbAggScontoPag = false, mbAggContratto = false, mbAggDocOrig = false;
    int miAggProvv1 = 0, miAggProvv2 = 0;
    int miAggScad = 0;  // 1 payment removed: its due dates go; 2 payment changed: they are shown again
    bool mbAggSpesePag = false, mbAggSpesePerc = false, mbCambioCliente = false, mbCambioBolli = false,
         mbCambioAbbuono = false, mbCambioAcconto = false, mbCambioPeso = false;
    // A new invoice got expense rows: its footer is computed when its lines come back.
    bool mbAggPiede = false;
    // The save just made changed the payment terms or the total of an invoice with due dates:
    // the due-dates window opens once the save's command is over.
    bool mbScadenzeDopoSalva = false;
    // A save made on the way to the detail lines: the due dates wait for the lines' close.
    bool mbSalvaVersoDettaglio = false;
    // Whether the invoice shown has due dates.
    bool EsisteScad();

private:
    // The steps after a save in variation, in the pipeline's order; each throws on failure (its
    // writes are left to the rollback) and tells whether it changed lines (pbModifDett) or
    // the footer must be computed again (pbAggPiede).
    void VerAggCambioIva(bool &pbModifDett, bool &pbAggPiede);
    void VerAggCambioScoCli(bool &pbModifDett, bool &pbAggPiede);
    void VerAggCambioContratto();
    void VerAggCambioDataOrig();
    void VerAggCambioProvv(bool &pbModifDett);
    void VerAggCambioSpesePag(bool &pbModifDett, bool &pbAggPiede);
    void VerAggCambioSpesePerc(bool &pbModifDett, bool &pbAggPiede);
    void AggSpesaClie(bool &pbModifDett, bool &pbAggPiede);
    void AggModCambio(bool &pbModifDett);
    void AggScadenze();
    void AggSpeseStandard(bool &pbAggPiede);
    // What the save did to the invoice's totals.
    struct TotaliDelSalvataggio {
        bool totaleCambiato = false;    // stored with the header, in its transaction, TotDocum moved
        std::optional<QString> errori;  // the footer's errors: the header is stored without them
    };
    // With pbAggPiede, the last step: the invoice's totals and stamp duty computed from its
    // stored rows and written into its header, in the save's transaction.
    void RegistraTotali(bool pbAggPiede, TotaliDelSalvataggio &totali);
    // Runs the steps inside the save's transaction and commits; at the first failure clears
    // that step's flags, rolls back and then shows the error, which it gives back (nothing when
    // committed).
    std::optional<QString> eseguiPipeline(bool &pbModifDett, bool &pbAggPiede, TotaliDelSalvataggio &totali);
    Testata::SpeseTestata *spese();
    std::unique_ptr<Testata::SpeseTestata> m_spese;
    bool m_speseCercate = false;

    // ---- duplication, new-record defaults and totals (FattTestDuplica.cpp) ----
public:
    // Gives "Duplica" again once the first phase of a duplication has returned, so that the
    // engine writes the copy as a fresh command.
    QTimer TimDupl;
    int miDuplInCorso = 0;  // 1 once a first phase has run in this window

private:
    void TimDupl_Timer();
    // Writes the first phase's copy: new number of the working year, fields of the source alone
    // emptied.
    void preparaCopia();
    // Copies the source invoice's lines, levels, e-invoice data and expenses to the duplicate,
    // inside the transaction that wrote its header; commits all or rolls all back. The lines go
    // to the working copy for the detail window when there is one, else straight to the archive.
    bool DuplRigheDett();
    // The totals on the page formatted as the engine shows them; the withholding-tax amount and
    // the total in the company currency.
    void AggTotali(bool pbSoloImpRitAcc);
    // The footer totals show `decimali` decimals, trailing zeros included ("2,50"), as every
    // amount of the invoice's currency does.
    void ImpDecimaliTotali(int decimali);
    void MostraTotMon();
    void MostraRitAcc();


    // ---- sub-windows: detail lines, expenses, due dates, e-invoice data (FattTestSottoFinestre.cpp) ----
public:
    // Whether the header has changes to save first: always outside a variation (nothing stored
    // is shown, or it is not written yet), in a variation when a field changed.
    bool InVar();
    // Each opens its window on the invoice shown (see SottoFinestre.h) and answers whether the
    // command is in the window's hands now (it calls back when it closes); false when refused,
    // with the reason told, or silently while another sub-window is open. GestDettaglio first
    // saves a changed header; pbDopoDup: a duplication has prepared the working copy and its lock.
    bool GestDettaglio(bool pbDopoDup, int piGestDupl);
    // The detail's opening once the header is saved: the working copy under the invoice's lock
    // (unless a duplication prepared it), then the window.
    bool apriDettaglio(bool pbDopoDup, int piGestDupl);
    bool GestSpese();
    bool GestScadenziario();
    bool GestFeAltro();
    // The header's callbacks, run once when the window they belong to has ended.
    void DopoGestDettaglio(bool pbAgg, bool pbOk);
    // Whether the page shows the invoice the detail window was opened on.
    bool mostraFatturaDelDettaglio() const;
    void DopoGestSpese();
    void DopoGestScadenziario();
    void DopoGestFeAltro();
    // The windows made so far (kept; the e-invoice one only until its callback).
    Testata::FinestraDettaglio *finestraDettaglio() const { return m_finDettaglio.get(); }
    Testata::FinestraSpese *finestraSpese() const { return m_finSpese.get(); }
    Testata::FinestraScadenze *finestraScadenze() const { return m_finScadenze.get(); }
    Testata::FinestraFeAltro *finestraFeAltro() const { return m_finFeAltro.get(); }

private:
    void riempiContestoDettaglio(Testata::ContestoDettaglio &c, int piGestDupl);
    // The invoice shown into a sub-window's context.
    void riempiDocumento(Testata::DocumentoTestata &d);
    // Takes the "F" lock of the invoice shown into `chiave`; false when refused (the user was
    // told, and the handle of a lock not taken is forgotten).
    bool bloccaFattura(QString &chiave);
    // Whether osRecLock holds the lock of the invoice shown.
    bool bloccoProprio();
    // The handle of osRecLock when it names the invoice shown, whether it still holds the lock or
    // a check found its row gone since (deleted by another hand); nullptr otherwise.
    const Comune::ManigliaBlocco *manigliaPropria();
    // False when the lock osRecLock held on the invoice shown was found gone: the clerk is told
    // in the words of the check that found it, and nothing may be written as if it were held.
    bool bloccoNonPerso();
    // Inside the save's transaction: the lock row osRecLock holds on the invoice shown (when it
    // holds one) is still there; throws otherwise.
    void verificaBloccoTenuto();
public:
    bool bloccaPerScrivere(QString &presa, QString &tenuta) override;
    void codiceDestinatarioRegistrato(const QString &codice) override;
private:
    // Whether the invoice shown is still stored, read again before a command works on it (not
    // on a new or copied one). When another user has deleted it, the clerk is told, the locks
    // this window holds on it are let go and the header goes back to search: false. With
    // `aggiorna`, a header another user changed since it was shown (and unchanged here) is shown
    // again as stored, and the clerk told so, before the command goes on with it.
    // "Deleted by another user" includes a new invoice another desk made under the same year and
    // number since: it is told apart by its creation stamp.
    bool fatturaRegistrata(bool aggiorna);
    // The invoice shown is gone: the clerk is told unless `detto` (a window on it has told so
    // already), the locks this window holds on it go, and the header leaves it for the search
    // without asking about what was typed on it.
    void lasciaFatturaCancellata(bool detto);
    // Back from `finestra` on an invoice deleted at another desk meanwhile: the sub-window ends
    // and the header goes to the search (true); false when the invoice is still there.
    bool lasciataDopoSottoFinestra(const Testata::SottoFinestra *finestra);
    // Whether the stored invoice shown may be changed or deleted from here: no other program holds
    // it (when one does, the in-use message has told the clerk who). A lock this program holds on
    // it (the window's, or a command's) lets it go.
    bool fatturaLibera();
    void scontoZona();
    // Opens sub-window `f` of kind `quale` as the header's child: `carica` loads and shows it,
    // `dopo` is the header's callback (a failure in it is told, not passed on). A window that
    // fails to load, or throws, leaves the header to `seFallisce` at once (oiInDett still
    // `quale`), then with no sub-window open. True when the window is open.
    bool apriSottoFinestra(Testata::SottoFinestra &f, int quale, const std::function<bool()> &carica,
                           void (frmFattTest::*dopo)(), const std::function<void()> &seFallisce);
    // The detail's callback, with how its window ended.
    void dopoDettaglio();
    // What every callback does first: the header enabled and shown again, no grid row chosen.
    void riprendiTestata(bool pbFocus);
    // What every callback does last: the command's end re-armed (not while the header unloads)
    // and no sub-window open; with `scadenze`, then, the due dates of an invoice that has some
    // shown to the clerk (not rebuilt), once the window that moved what they share out is gone.
    void fineSottoFinestra(bool scadenze = false);
    std::unique_ptr<Testata::FinestraDettaglio> m_finDettaglio;
    std::unique_ptr<Testata::FinestraSpese> m_finSpese;
    std::unique_ptr<Testata::FinestraScadenze> m_finScadenze;
    std::unique_ptr<Testata::FinestraFeAltro> m_finFeAltro;

    // ---- detail grid and header events (FattTestDett.cpp) ----
public:
    // The lines of the shown invoice, read a page at a time (enabled on a stored invoice only).
    GrigliaDett *dbgDett = nullptr;
    ModelloRighe *DatDett = nullptr;
    // Widths, number formats and screen zoom of the grid's columns; a column missing is skipped.
    void FormatColDett();
    // Double click on the grid: the current line's position into olPosDett, then "Dettaglio".
    void dbgdett_DblClick();

private:
    QWidget *creaGrigliaDett();
    // Reads the column setting (at load).
    void DettOrdCol();
    // The grid shows no lines (a new invoice being prepared).
    void svuotaDett();
    // The grid's rows and state from the record the page now shows (at every move of the page).
    void grigliaDelRecord();
    std::unique_ptr<ColonneDett> m_colonneDett;
    QString msMascQtaZ, msMascImpZ, msMascGestZ;

public:
    // The ".." buttons beside the boxes that have a lookup, by box index: the box's F2.
    std::map<int, QToolButton *> ComHlp;
    // "Inizio/Fine Anno" beside the year: 0 the first invoice of that year, 1 the last.
    std::array<QToolButton *, 2> ComAnno{};
    void ComAnno_Click(int indice);
    void ComHlp_Click(int indice);
    // The red bar along the lower edge of the selected tab.
    QFrame *PicEvid = nullptr;

protected:
    // F2 to F5 without Shift, F11 and F12 open the lookup of the box's field.
    void txt_KeyUp(int indice, int tastoQt, int shift) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void creaPulsantiRicerca();
    void spostaEvid();

    void fineComando();
    bool ConfermaDupl();

    // Field construction helpers.
    QLineEdit *casella(int indice, QGridLayout *griglia, const QString &didascalia, int larghezza = 0);
    QLineEdit *nascosta(int indice);
    QLabel *etichettaValore(int indice, QGridLayout *griglia, const QString &didascalia);
    QLabel *descrizione(int indice, QLineEdit *accanto);
    QCheckBox *casellaSpunta(int indice, QGridLayout *griglia, const QString &didascalia);
    QComboBox *combo(int indice, QGridLayout *griglia, const QString &didascalia, const QStringList &voci);
    void aggiungiRiga(QGridLayout *griglia, QWidget *didascalia, QWidget *campo);
    // A check box, combo or option changed: its hidden box takes the code.
    void specchioCambiato(int indice, const QString &valore);

    // ---- state display and field locking; transport switches; contract marks; whole-header
    // decoding (FattTestStato.cpp, FattTestTrasporto.cpp, FattTestMostra.cpp) ----
public:
    // The hub label from the database.
    void MostraInvioHub();
    // Puts the ISO code of the customer's country before the text of lab(84).
    void MostraStato(const QVariant &pvStato);
    // The visible boxes of a page-5 row enabled (the invoice's own text) or locked (the code's).
    void AbilDestin(bool pbAbil);
    void AbilCauTras(bool pbAbil);
    void AbilAspetto(bool pbAbil);
    void AbilResi(bool pbAbil);
    void AbilTrasporto(bool pbAbil);
    void AbilVettore(bool pbAbil);
    // Shows or hides the marks of lines whose contract or reference invoice differs from the header's.
    void VerContrDoppio();
    // Decodes the whole stored header shown, in one query, into its labels, twins and the cache.
    void MostraTutto();
    // The reference-document box of a variation note shown or hidden.
    void MostraDocNotaCred();
    // "Note Cliente", raised by a customer note the settings point out.
    QLabel *labNoteCliente = nullptr;
    // The moved warehouse (field 290), hidden on a summary invoice made from delivery notes; the
    // reference invoice of a variation note (fields 570, 580, 590 and its mark label1(582)).
    QWidget *PicMagMov = nullptr;
    QWidget *PicDocOrig = nullptr;
    // The country's ISO code, one blank and the number; the number alone without a code.
    static QString ConIso(const QString &iso, const QString &numero);
    // "Note Cliente" shown or hidden for the customer's note as the settings ask; a blank setting
    // leaves it as it is.
    void MostraAvvisoNota(const QString &nota);
    // "Chiuso" and the customer's name in red for a closed account, blue for an open one.
    void MostraChiuso(bool pbChiuso);
    // The customer's credit limit on the customer page and the customer-note page: money, as the
    // amounts beside it; blank when the customer has none.
    void MostraFido(const QVariant &fido);
    // Nothing decoded: descriptions, customer data, page-5 boxes and the cache as a new header has them.
    void SvuotaDecodifica();

private:
    // The labels and boxes only the state display and the decoding fill.
    void creaControlliStato();
    // The stored header read by the decoding, joined to its code tables (none when the invoice
    // is gone); its columns by qualified name.
    class TestataDecodificata;
    void mostraDecodificata(const TestataDecodificata &r);
    // A page-5 group: its visible boxes take the code table's columns or, without a code, the
    // invoice's own texts; then its switch.
    void mostraGruppoAccomp(const TestataDecodificata &r, int codice, const QString &chiave,
                            const std::vector<std::pair<int, QString>> &boxColonna, void (frmFattTest::*abil)(bool));

    // ---- single-code decoders; price list, currency and exchange rate; price-list and payment
    // choice (FattTestCodici.cpp, FattTestListino.cpp) ----
public:
    void MostraPagamento(bool pbModif);
    void MostraBanca(bool pbModif);
    void MostraFeBanca(bool pbModif);
    void MostraIva(bool pbModif);
    void MostraLingua(bool pbModif);
    void MostraModPag(bool pbModif);
    void MostraContratto(bool pbModif);
    void MostraMagazzino(int piIndex, bool pbModif);
    void MostraAgente(int piIndex, int piProvv, int piTxtProvv, bool pbModif);
    void MostraIndAmmin(bool pbModif, bool pbFocus);
    void MostraDestinazione(bool pbModif, bool pbFocus);
    void MostraVettore(bool pbModif, bool pbFocus);
    void MostraCauTrasp(bool pbModif, bool pbFocus);
    void MostraAspetto(bool pbModif, bool pbFocus);
    void MostraResa(bool pbModif, bool pbFocus);
    void MostraTrasporto(bool pbModif, bool pbFocus);
    // Box 234 takes the cascade of the payment discount (230) and the package discount (232).
    void SommaScontiPagColli();
    void MostraListino(bool pbModif);
    void MostraMoneta(bool pbModif, bool pbMostraCambio, bool pbDataOggi);
    void MostraCambioMoneta(bool pbDataOggi);
    void AbilListino(bool pbModifica, bool pbNonStampato);
    // The price list an invoice should have (possibly blank); writes nothing.
    QString QualeListino();
    // Writes the payment the invoice should have into box 220 and decodes it.
    void QualePagam();
    // The panel of the status bar ("DescrCampo", "Messaggio").
    QLabel *pannelloStato(const QString &chiave) const;

    // ---- customer decoding and defaults; declaration of intent; overdue items
    // (FattTestCliente.cpp, FattTestDicIntenti.cpp, FattTestScad.cpp) ----
public:
    void MostraCliente(bool pbModif, bool pbCalcScad);
    void MostraPdcDicIntenti(bool pbModif, bool pbFaiHelp, int piApp);
    // The amount of the shown invoice to count against the declaration typed in 310 + piPasso.
    double ImpCambiatoCodDic(int piPasso);
    void ComVariaDicInt_Click();
    void ComSalDicIntenti_Click();
    void ComAnnDicIntenti_Click();
    // F2 in the note box (520, or 5520 in the change frame): the note of the customer's
    // declaration typed beside it (all its active ones when none) written into the box.
    void NotaDicIntenti(int piApp);
    // The change frame's buttons and the page frame (FraDicIntenti is its twin over it).
    QPushButton *ComSalDicIntenti = nullptr;
    QPushButton *ComAnnDicIntenti = nullptr;
    QWidget *FraDicIntentiBase = nullptr;
    // The customer's overdue items; `pbMostraScad` also evaluates the warning (insert only).
    void MostraScad(bool pbMostraScad);
    void ScadenzeVis(bool pbVis);

private:
    // The customer's controls: name lines, address, VAT number, telephone, the closed mark, the
    // note flag and the overdue warning in the header area; risk and credit limit on the customer
    // page; the note, the overdue row and its button on the customer-note page.
    void costruisciCliente(QGridLayout *testata, QGridLayout *pagCliente, QGridLayout *pagNota);
    // The customer's columns read by one decoding, in the order MostraCliente reads them.
    QVariantList campiCliente() const;
    // Builds the declaration frame on the customer page (in `pagina`) and, on the page's
    // scrolling view rather than on the page so that they stay usable on a printed invoice whose
    // page is locked, the change frame laid over it and "(Varia)" in the room kept for it beside
    // the declaration code.
    void costruisciDicIntenti(QGridLayout *pagina);
    // Lays the change frame and "(Varia)" over the page frame where it is now.
    void posizionaDicIntenti();
    // "(Varia)" shown or hidden for the invoice on the page, with tab `pagina` selected.
    void mostraVariaDicInt(int pagina);
    // The room kept for "(Varia)" in the row of the declaration code.
    QSpacerItem *m_postoVaria = nullptr;
    bool m_misuraFatta = false;  // the opening height has been settled (showEvent)
    // The back colour "Codice:" has when the window loads.
    QColor mlColLabDicInt;

    // ---- field focus, change and combo events; lookups; exit checks; change dispatch;
    // document-type decoding (FattTestEventi.cpp, FattTestAiuto.cpp, FattTestDoc.cpp) ----
public:
    void Cob_Click(int indice);
    // Runs the decoder of the field just left.
    void VerificaCambiati(int piIndex);
    // Decodes the values a new invoice starts with.
    void DecodDefault();
    void MostraFattDoc(bool pbModif);
    void ImpTilToopIntest();

    // The status bar: "DescrCampo" describes the box with the focus, "Messaggio" says why the
    // last field check failed.
    QStatusBar *staMessaggi = nullptr;
    void scriviPannello(const QString &chiave, const QString &testo);
    // A failed field check: the box in the error colour, the reason in "Messaggio".
    void segnaErrore(QLineEdit *box, const QString &messaggio);

private:
    void creaBarraMessaggi();
    bool inErrore(const QWidget *box) const;
    // Every header box tells the engine of a change, typed or written.
    void collegaEventiCampi();
    // Delete in a combo while searching clears it and its hidden box; true when the key was used.
    bool cob_KeyDown(int indice, int tastoQt, Qt::KeyboardModifiers shift);
    // The field being edited (-1 once it is left).
    int miCampoAttivo = -1;
    // The field checks of the exit; false when the exit ends there.
    bool verificaData(int indice);
    void verificaPrefisso();
    void numeroRifZero();

    // ---- returnable containers: deposit lines (FattTestVuoti.cpp) ----
public:
    // "CalcVuoti": replaces the deposit lines (positive quantity) of the stored invoice shown by
    // one line per container article its article lines travel in, at the end of the invoice;
    // under the invoice's lock, refused on a printed or posted invoice, the lines written in one
    // transaction; then the totals, the header saved and the page shown again. True when the
    // stored document total moved (the caller shows the due dates that share it out).
    bool CalcVuoti();
    // Display numbers 1, 2, 3 … of the shown invoice's stored lines in their order; plRigDet gets
    // the last, plRigLiv the highest line id (0 without lines). Writes in the caller's transaction.
    void RenumRigheDet(int32_t &plRigDet, int32_t &plRigLiv);

private:
    // A container article's deposit line before its quantity: unit, factor, VAT, unit price in
    // the invoice's currency, revenue account and its cost centre.
    struct ArticoloCauzione;
    // Reads and prices the container article; nothing (with the reason shown) when it is missing
    // or cannot be priced. Writes nothing.
    std::optional<ArticoloCauzione> DatiArtVuoto(const QString &psArticolo);
    // Adds the deposit line of `pdQta` containers with the next display number and line id (both
    // counters advanced). Writes in the caller's transaction.
    void CreoArtVuoto(const ArticoloCauzione &pArt, double pdQta, int32_t &plRigDet, int32_t &plRigLiv);

    // ---- packages, weight and package discount; origin documents (FattTestColli.cpp,
    // FattTestProvenienza.cpp) ----
public:
    // The package count of the shown invoice's stored lines, as the package box shows it: text
    // in the box's mask (Null, shown empty, when no counted line has a value). Nothing when the
    // lines could not be read: the failure was shown.
    std::optional<QVariant> CalcTotColli();
    // The weight of the stored lines into the weight box (1210).
    void CalcolaPeso();
    // The package count into box 1180 and the discount of its tier into box 232 (emptied when no
    // tier applies).
    void CalcScontoColli();
    // What follows from the lines as the settings ask: the weight, then the package discount
    // and the joined discount, or the package count alone. The parts whose columns are in
    // `registrate` (stored already by the detail window's close) are left as read.
    void RicalcolaColliPeso(const QStringList &registrate = {});
    // The settings and box forms these figures follow, which the detail's close applies too.
    ColliPeso::Regole regoleColliPeso();
    // The ".." beside the package count (1180) and the weight (1210).
    void ComColli_Click(int indice);

    // Fills the seventh page for the stored invoice shown, once until SvuotaProvenienza.
    void MostraProvenienza();
    // The seventh page as for no invoice ("Non ci sono documenti di origine"); the next
    // MostraProvenienza fills it again.
    void SvuotaProvenienza();
    // The origin query of a source header table (one row per source document; parameters: the
    // origin code in upper case, the year and the reference number).
    static QString SqlProvenienza(const QString &testata, bool raggruppata);
    QLabel *labTipoOrigine = nullptr;
    QLabel *labProv = nullptr;
    QLabel *labAccum = nullptr;
    QWidget *picDaOrdine = nullptr;
    QTableView *dbgProvenienza = nullptr;
    ModelloRighe *datProvenienza = nullptr;
    bool mbProvMostrata = false;

private:
    void creaPaginaProvenienza(QGridLayout *pagina);

private:
    // What the page engine holds as its list: the list window, made on its first use.
    class ListaDifferita : public ListaPagina {
    public:
        explicit ListaDifferita(frmFattTest &finestra) : m_finestra(finestra) {}
        void mostraLista() override;
        bool chiaveVicina(int passo, QVariantList &chiave) override;

    private:
        frmFattTest &m_finestra;
    };
    ListaDifferita m_listaDifferita{*this};
    ImpostazioniTestata m_imp;
    QString m_titolo;
    QWidget *m_nascosti = nullptr;
    QStackedWidget *m_pile = nullptr;
    std::map<QGridLayout *, int> m_righe;
    QButtonGroup *m_gruppoEmail = nullptr;
    int miTentativoIns = 0;
    std::unique_ptr<Transazione> m_transScrittura;
    int miAnnoDupl = 0;
    long mlNumRifDupl = 0;
    bool m_aggiornaSpecchi = false;  // the display is filling the controls: no change is the user's
};
