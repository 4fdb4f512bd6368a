#pragma once
// frmFattDett: the detail lines window of one invoice. The header opens it (Testata's factory)
// on the working copy of the invoice's lines (FatDettApp and its companion tables), which the
// header prepared under the invoice's lock; the window edits those rows one at a time through
// the line engine LinPag, with itself as the engine's hooks (PersLPaPri before an operation,
// PersLPaDop after it). When it closes it writes the working copy back in one transaction, or
// discards it, and leaves how it went (obAgg, obOk) for the header's callback, which its close
// runs once (the child-window protocol of FinestraBase).
//
// Every line field is addressed by the index of its control (txt(30) the quantity, txt(20) the
// article …); msNomeCampo gives the column each index shows. Every command, from the toolbar, a
// key, another window or a deferred action, goes through ButtonComando.
//
// Layout: toolbar, the invoice's identity strip (picFisso), the totals row, the grid (dbgRiga)
// with the level panel beside it, the row area (one of three panels by row type: article rows
// with four tab pages, descriptive rows, command rows) and the status bar; all in Qt layouts.
#include "calc/CalcoliRicercaSconti.h"
#include "detail/CodiceABarre.h"
#include "detail/CodiciDecodificati.h"
#include "detail/FinestraCompetenza.h"
#include "detail/FileDaOrdi.h"
#include "detail/FinestraTracciabilita.h"
#include "detail/FinestraFeAltroRiga.h"
#include "detail/FinestraLivelli.h"
#include "detail/FinestraNotaLingua.h"
#include "detail/FinestraMatricole.h"
#include "detail/FinestraSceltaLettura.h"
#include "detail/LetturaFile.h"
#include "detail/MatricoleRiga.h"
#include "header/SottoFinestre.h"
#include "suite/core/Valuta.h"
#include "suite/ui/Barra.h"
#include "suite/ui/FinestraBase.h"
#include "suite/ui/Ganci.h"
#include "suite/ui/LinPag.h"

#include <QList>
#include <QPointer>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QVariant>
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QStatusBar;
class QStackedWidget;
class QGroupBox;
class QGridLayout;
class GestRec;

class frmFattDett : public FinestraBase,
                    public Testata::FinestraDettaglio,
                    public GanciLinea,
                    public Calcoli::FinestraPrezzo,
                    public Dettaglio::FinestraMatricoleCodice {
    Q_OBJECT
    Q_PROPERTY(int oiLivelliCrea MEMBER oiLivelliCrea)
public:
    explicit frmFattDett(QWidget *parent = nullptr);
    ~frmFattDett() override;

    // ---- what the header and the shell reach ----
    // Testata::FinestraDettaglio: loads the window on `contesto`; false when the load failed
    // (the header then carries on, with nobody called back).
    bool Carica() override;
    void Mostra() override;
    FinestraBase *finestra() override { return this; }

    // The windows of a line (accrual period, e-invoice data …) open as its children through
    // apriFiglia, their load and show as its load: the shell finds the one open through
    // FinestraBase::sottoFinestraAperta.
    int oiLivelliCrea = 0;             // level entry with creation pending (-2 … 1)

    // The line engine (made anew by every load; never null) and the controls it drives.
    std::unique_ptr<LinPag> ogLinPag;
    Barra *tolLinPag = nullptr;
    QTableView *dbgRiga = nullptr;
    QTimer timLinPag;
    QStatusBar *staMessaggi = nullptr;
    QTabBar *TasPagine = nullptr;
    QStackedWidget *PicPagine = nullptr;  // the four pages under TasPagine
    QWidget *picFisso = nullptr;
    QWidget *picLivelli = nullptr;
    QWidget *PicDocOrig = nullptr;
    QWidget *PicBeneUsato = nullptr;
    QStackedWidget *PicDettStack = nullptr;  // holds the three row panels, one shown
    std::array<QWidget *, 3> PicDett{};      // 0 article and goods rows, 1 descriptive, 2 command
    std::array<QWidget *, 8> PicDati{};      // 0 article strip, 1-4 pages, 5 descr., 6 markers, 7 command
    QPushButton *ComTipoRic = nullptr;
    std::array<QPushButton *, 6> ComTipoRiga{};
    std::map<int, QPushButton *> com;      // com(117) "Date competenza"
    std::array<QRadioButton *, 5> OptTipoCesPrest{};
    std::array<QLineEdit *, 2> TextSpost{};
    std::array<QLabel *, 2> labNumCar{};
    std::map<int, QLabel *> labdec;        // labdec(540)

    // The "Messaggio" panel of the status bar.
    void MostraMessaggio(const QString &testo);
    QString TestoMessaggio() const;

    // ---- commands and outside requests ----
    QString ButtonComando(const QString &psKey) override;
    void tollinPag_ButtonClick(const QString &psKey);
    void ChiudiFrm() override;
    void MenuFrm() override;
    void DatRefresh() override;
    QVariant ovField(int piColIndex, const QString &psProprieta);
    QString ovfrmBookmark() const;
    void ovfrmBookmark(const QString &psBookmark);
    void AttivatoDaAltri() override;

    // ---- hooks of the line engine ----
    int PersLPaPri(int piOper, QVariant &pvRit, QVariantList &pvArray) override;
    int PersLPaDop(int piOper, QVariant &pvRit, QVariantList &pvArray) override;

    // Calcoli::FinestraPrezzo: the price search of the current line for the discounts.
    void CercaPrezzo() override;

    // ---- load, entry order and grid columns ----
    void DettOrdIns();
    void DettOrdInsTab();
    void DettOrdInsRip();
    void DettOrdCol();

    // ---- grid record source and column personalisation ----
    QString PrepSql();
    QString NomeColEspr(const QString &psNomeCampo);
    void PersColonne();

    // ---- close ----
    void Form_Resize();

    // ---- keys, grid events ----
    bool Form_KeyDown(QKeyEvent *e);
    void dbgRiga_DblClick();
    void ComTipoRic_Click();
    void ColBackAutoSalva();
    void com_Click(int Index);
    void ComHlp_Click(int Index);
    void PosDoppioClick();
    bool ArtDescrToApp();
    void GotTxtActive();
    void LostTxtActive();

    // ---- field entry and exit ----
    void txt_GotFocus(int indice) override;
    void txt_KeyUp(int indice, int tastoQt, int shift) override;
    void txtRiga_GotFocus();
    void txt_LostFocus(int indice) override;
    void MostraBeneUsato();

    // ---- pages and deferred actions ----
    void TasPagine_Click();
    void SistemaPagina(int piCorrente, bool pbSetFocus);
    void TextSpost_Click(int Index);
    void TextSpost_GotFocus(int Index);
    void OptTipoCesPrest_Click(int Index);
    void timLinPag_Timer();

    // ---- next row number, totals ----
    // "" when the new row got its numbers; otherwise the engine's key check, row unnumbered.
    QString RicUltNum();
    void CalcTotDocum();

    // ---- row order, copy and paste ----
    void SpostaRighe(const QString &psCampo, const QString &psFile, int piNumRecIni, int piNumMuovi,
                     qint32 plSpostatmp, std::optional<int> pvCopiaTaglia = std::nullopt);
    void RenumRighe(GestRec &pgRecDat, const QString &psRecDat, const QString &psCampo, int piNumRecIni);
    void CompletaInserisci(QString &psKey);
    void AnnullaIns(bool pbSempre);
    void CopiaTagliaDett(int piCopiaTaglia);
    void IncollaDett();
    bool AzzeraCopiaTaglia();
    void IncollaDaTaglia(const QString &psCampo, const QString &psFile);
    int IncollaDaCopia(const QString &psCampo, const QString &psFile);
    qint32 FlaggatiPrimaDiPunt(qint32 plPrimaDaSpost, const QString &psCampo, const QString &psFile);

    // ---- field state by row type ----
    void ComTipoRiga_Click(int Index);
    void VisualDettDescr(bool pbFocus);
    void CampiObblig(bool pbObbl);
    void NoObblManuale(bool pbObbl);
    void AbilDescArt(bool pbAbil);
    void DisCampiLiv(bool pbAbilDisab);
    void AbilDisabArtRiepil(bool pbAbilDisab);
    void DisabCampiTerminale();

    // ---- row decoders and non-text fields ----
    void AggNonText();
    void Cob_Click(int Index);
    void che_Click(int Index);
    QString CheToLet(int piIndex);
    void MostraIva();
    void MostraUM();
    void MostraCRicavi(bool pbModif);
    // The VAT code of field 130 and the revenue account of field 160 decoded into their labels:
    // true when found (blank: false); `valori` the fields read. `ricerca`: an unknown code opens
    // the search.
    bool DecodIva(QStringList &valori, bool ricerca);
    bool DecodConto(QStringList &valori, bool ricerca);
    void MostraCentroDiCosto();
    void MostraTipoDocProv();
    // The first code box of the row (VAT code, revenue account, unit, cost centre, used good,
    // contract) whose non-blank code names no row of its table, decoded without a search;
    // nothing when every one names a row or is blank.
    std::optional<int> CodiceInesistente();
    // What a save refused for that box says: the window's own words, or "Codice inesistente: "
    // and the field's caption.
    static QString TestoCodiceInesistente(int campo);

    // ---- edit mode, command-row parameter, note counter ----
    // The edit mode (0 read-only, 1 read-write) applied to the window: the property's "let".
    void ImpostaAbilRW(int piAbilRW);
    void AbilLivelliCrea();
    void ImpParamCom(bool pbAgg);
    void ContaCarNota();

protected:
    void Form_Load() override;
    void Form_Unload(int &cancel) override;
    bool tastoGiu(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

public:
    // ---- load, layout, close ----
    // The column of each bound control index; empty for an index that shows no column.
    std::map<int, QString> msNomeCampo;
    QString NomeCampo(int indice) const;
    // Settings read by the load.
    QString msZonaCliSoci, msContoAcq, msContoVen, msRicavoSoci;
    double mdDivPezziConf = 1;
    QString msLabLarg, msLabAlt, msLabLung;
    bool mbQtaDaDimen = false;
    QString msQtaDaDimUML, msQtaDaDimUMQ, msQtaDaDimUMC;
    QString msNotaDimensioniUML, msNotaDimensioniUMQ, msNotaDimensioniUMC;
    double mdQtaDimenRapp = 1000;
    QString msSegnSottoScorta = QStringLiteral("N");
    QString msMostraCostoUltimo;
    QString msNotaLinguaStampa, msNotaLinguaSotto;
    bool mbRigaDescInXML = true, mbRigaDescInStampa = true, mbRigaDescAltroXArt = true;
    QStringList mvCodStampa;   // print codes behind the entries of cob(410), cob(430), cob(435)
    QStringList mvCodComando;  // command codes behind the entries of cob(900)
    int miAnnoMag = 0;
    QColor mlColLabArticolo;
    // Entry order and grid columns.
    bool mbOrdIns = false;
    std::vector<int> miOrdIns, miOrdInsTab, miOrdInsRip;
    bool mbOrdCol = false;
    QStringList msOrdColCampo, msOrdColAs;
    std::vector<int> miOrdColLarg;
    // Engine and toolbar set-up.
    QString msSqlDett;
    bool mbLettArtDafile = false, mbLettMatrDafile = false;
    int mlPicLivTop = 0, mlPicLivLeft = 0;
    // Close.
    bool mbSalvaUscita = true;    // leaving writes the lines back; "EsciNoSalva" clears it
    bool mbChiusoDaMenu = false;  // the close came from the menu layer
    bool mbInScarico = false;     // the window has closed: field events do nothing
    // The key of the invoice's lock handle when no header window opened the details (the
    // header's own key is used otherwise).
    QString osRecLock;
    // Reading lines or serial numbers from a reader's file: loads the article (serial) profile of
    // the section; at the window's load (pbPulsante) every check applies and the toolbar button
    // shows exactly when the profile is usable. True when it is.
    bool ImpLetDaFile(const QString &psParag, bool pbPulsante);
    bool ImpLetDaFileMatr(const QString &psParag, bool pbPulsante);
    Dettaglio::ProfiloLettura mProfiloArt, mProfiloMatr;
    // Field `piNumCampo` of a separated or quoted record under the article (serial) profile.
    QString LeggiCampo(const QString &psRiga, int piNumCampo) const;
    // The profile chooser for "Bar" (articles) or "Matr" (serials), this window disabled until
    // it closes; its callback loads the chosen profile.
    void MostraSceIniLetFile(const QString &psDaChi);
    void DopoSceIniLetFile(const QString &psDaChi);
    std::unique_ptr<Dettaglio::FinestraSceltaLettura> mFrmSceltaLettura;
    // A right click on the toolbar's reader-file buttons opens their chooser; with Ctrl and Alt
    // held, anywhere on the toolbar, it saves the window's size for the next openings
    // (SalvaDimensioni). `pos` is in the toolbar's coordinates.
    void tolLinPag_MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPoint &pos);
    void collegaSceltaLettura();
    // The window's size (and place) into the settings the header reads at its load:
    // "Configurazioni"/"FatDettLarg" and "FatDettAlt", then "Dimensioni maschera salvate".
    void SalvaDimensioni();
    // The current row holds data not saved.
    bool InVar();
    // During a load, a new row after the row the load stored last.
    void RigaDopoUltimaLetta();
    // One record of an article file entered into the current new row, which is then saved; the
    // error that stopped it otherwise.
    std::optional<QString> AggDettArt(QString &psArticolo, double pdQta, double pdImp, int piQualeImp);
    // A record of a serial file that needs a new row ("A", "B" article code or barcode, "M" the
    // article of a serial) entered into it, which is then saved.
    std::optional<QString> InsDettArt(const QString &psArticolo, QChar psTipoCod, double pdQta, double pdImp,
                                      int piQualeImp);
    // The end of a load: the file closed and set aside, kept or asked for by the profile (always
    // asked with pbChiedi); kept, with the records listed, when any record was not loaded.
    void FineLetCodBar(bool pbChiedi = false);
    // With pbAgg the empty new row is also cancelled and the grid read again.
    void FineLetMatr(bool pbAgg, bool pbChiedi = false);
    Dettaglio::FileLettore mFileLettura;
    QStringList mRecordScartati;     // records of the load in progress that were not loaded
    // The file of a finished load: kept, with the records listed, when any was not loaded;
    // otherwise set aside, kept or asked for by the profile. False when setting it aside failed
    // (the clerk was told).
    bool FileFinito(const Dettaglio::ProfiloLettura &p, bool pbChiedi, int bottoneDefault);
    // Reader files this opening loaded and set aside: their lines are only in the working copy.
    // They are deleted once it is written back into the invoice and put back at their place when
    // it is discarded.
    struct FileMessoDaParte {
        QString origine, daParte;
    };
    std::vector<FileMessoDaParte> mFileDaParte;
    // Before a load: a file set aside for this invoice whose lines a save recorded (the program
    // stopped between the save and the deletion) is deleted, and its record with it; then, when
    // no file is at the profile's place, a file set aside by an edit whose lines never reached
    // the invoice (the program stopped, or the next opening dropped its working copy) is put back
    // there, to be loaded once. True when a recorded file was the profile's own file: its lines
    // are in the invoice already.
    bool RiprendiFileDaParte(const Dettaglio::ProfiloLettura &p);
    // The files set aside by this opening, as the save records them.
    QStringList FileDaParteSalvati() const;
    // After the working copy was written back into the invoice (committed), or discarded.
    void FileLettiNellaFattura();
    void FileLettiScartati();
    QString msMatrSospesa, msArtSospeso;  // a serial waiting for the new row of its article
    QString msRecordSospeso;
    qint32 mlRigLivSospesa = 0;  // the row added last when the serial started waiting
    // The serials of the serial-file load in progress and what became of them, for the account at
    // its end; and the clerk's word on the boxes of its refusals: "Ok a tutte" silences the boxes
    // that follow, "Interrompi" (or no answer) too, and ends the load.
    struct EsitiLetturaMatr {
        qint64 lette = 0, caricate = 0, rifiutate = 0;
        QString primaRifiutata, motivoPrima;
        bool senzaAvvisi = false, interrotta = false;
    };
    EsitiLetturaMatr mEsitiMatr;
    // A serial of the load inserted or refused, counted; a refusal told in its words, with "&Ok",
    // "Ok a &tutte" and "&Interrompi", unless the clerk silenced them.
    void EsitoMatrLetta(const QString &matricola, const Dettaglio::EsitoMatrIns &esito);
    void MatrRifiutata(const QString &matricola, const QString &testo);
    // A value read from a file entered into field `indice` as the clerk enters it (focus, text,
    // exit rules); a field that cannot take it is passed over.
    void EntraCampoLetto(int indice, const QString &testo);
    // A record entered into the new row (article, then quantity and amount unless the article
    // has levels) with the article searched by barcode (1) or code (0) or the clerk's mode, then
    // saved; the reason when the row was not stored.
    std::optional<QString> EntraRecord(const QString &testoArticolo, std::optional<int> modoRicerca, double pdQta,
                                       double pdImp, int piQualeImp);
    // Articles to reorder written when the lines are kept ("DaOrdi"): every article line that
    // takes its article's stock below the minimum goes to its supplier's reorder file.
    void AggDaOrdi();
    // The lots the discarded edits touched, evaluated again: not available yet.
    void LottiDopoScarto();
    // The designed tab position of entry box txt(indice): its place among the entry boxes in
    // the window's focus chain as laid out; -1 for an index that is no entry box.
    int TabIndex(int indice) const;

    // ---- commands, keys, pages and deferred actions ----
    // The deferred actions waiting for timLinPag, first to run first.
    std::deque<int> miStatoTim;
    int miPaginaCorr = -1;
    QString msBookmark;
    bool mbInsInMezzo = false;  // the next new row goes in the middle, at miPosIns
    int miPosIns = 0;
    int miComDopoLiv = 0, miComDopoTracc = 0, miCmdSalva = 0, miStatoTracc = 0;
    bool mbLetturaInCorso = false, mbLettMatrInCorso = false;
    bool mbNoCambioRiga = false;
    int mlPosRigaLiv = -1, miPosPrimaRigaLiv = -1;
    bool mbInsInMezzoPrec = false;  // mbInsInMezzo kept during a command, given back at its end
    QString msCtlAttivo;            // "txt" when an entry box was active as the command started
    bool mbAttesaArticolo = false;  // a double click waits for the row's article to be shown
    // The entry field being processed (-1 none), kept by the field rules.
    int miCampoInElab = -1;
    // Queues a deferred action (never replacing one that waits): windows before the
    // continuation of a reader-file load or of a levy row (5, 6, 9), each action once.
    void AccodaAzione(int piStato);
    // A double click on a row whose article is not shown yet: its levels or lots open once the
    // article is shown (ArticoloMostrato).
    void AttendiArticolo();
    void ArticoloMostrato();
    // The article of the current row has managed levels.
    bool ArticoloConLivelli() const;
    void dbgRiga_SelChange();
    // Positions the grid on the 0-based row `plPos` (beyond the last: the last; below 0: stays).
    void PosizionaRiga(long plPos);
    // Services of later parts of the program; until they exist each says it is not available.
    bool GestLivelli(bool pbMessaggi);
    // The commands of the line's windows (their rows in detail/FinestreRiga.h), as the toolbar,
    // the Alt keys and ButtonComando give them. True when the command is done; false when the
    // line engine still runs `psKey` as the command leaves it ("Salva" when a new row must be
    // saved first, empty when nothing is left to run).
    bool ComandoLivelli(QString &psKey);
    bool ComandoMatricole(QString &psKey);
    bool ComandoTracc(QString &psKey);
    bool ComandoFeAltro(QString &psKey);
    bool ComandoLettura(QString &psKey);
    // "MatrGest": the serials window of the current article line, this window disabled
    // meanwhile; true when it opened.
    bool GestMatricole(bool pbMessaggi);
    // The serials window has closed (or failed to load): this window is given back to the clerk.
    void DopoGestMatricole();
    std::unique_ptr<Dettaglio::FinestraMatricole> mFrmMatricole;
    // A code read for serials: an article code, an article barcode or a serial with its article.
    Dettaglio::CodiceLetto MatrTipoCod(const QString &psArticolo, const Dettaglio::ProfiloMatricole &profilo);
    // The document's serial settings, by which a code read for serials is classified.
    Dettaglio::ImpostazioniMatricole ImpMatricole() const;
    // Dettaglio::FinestraMatricoleCodice: the last row's article and the article question.
    // The row added last, with its article of the master and the article's level groups; when that
    // row is the levy row added after an article's row, the article's row. Nothing when neither is.
    struct UltimaRiga {
        qint32 rigLiv = 0;
        QString articolo, livGruppo1, livGruppo2;
    };
    std::optional<UltimaRiga> UltRigaArticolo();
    // How the invoice keeps its amounts, for the rows written outside the line engine.
    Dettaglio::ValoriDoc ValoriDocumento() const;
    QString ArtUltRiga(const QString &psMatricola, const QString &psTipoRic, QString &psLivGruppo1,
                       QString &psLivGruppo2, qint32 &plRigLiv) override;
    QString ChiediArt(const QString &psMatricola, const QString &psTipoRic, const QString &psArticolo,
                      const QString &psStato, bool pbEnabArt, bool pbNonUlt, const QDate &ptUltData,
                      const QString &psUltTipOpe, QString &psLivGruppo1, QString &psLivGruppo2) override;
    // The traceability window of the current line, this window disabled meanwhile; true when
    // it opened.
    bool GestTracc(bool pbMessaggi, bool pbDaInsNonCtrl);
    // That window has closed: this window back, and the command it interrupted completed.
    void DopoGestTracc();
    // The traceability window while open.
    std::unique_ptr<Dettaglio::FinestraTracciabilita> mFrmTracc;
    // The invoice as the lot rules take it.
    Dettaglio::DocLotti DocPerLotti() const;
    // The e-invoice extra data of the current stored line, this window disabled meanwhile;
    // true when the window opened.
    bool GestFeAltro();
    // That window has closed: this window is given back to the clerk.
    void DopoGestFeAltro();
    void LeggiDaFileBarCode();
    void LeggiDaFileMatricole();
    void InsVarRigaRAEE();
    void DopoInsVarRigaRAEE();
    void CreaRigArtRAEE();
    void RicDaOrdi();
    // F11: the article's texts in other languages offered in a picker, this window disabled
    // meanwhile; the picker's close calls DopoChiediNotaLingua, which writes a chosen text into
    // the line's note with the print code of "NotaLinguaDove".
    void ChiediNotaLingua();
    void DopoChiediNotaLingua();
    std::unique_ptr<Dettaglio::FinestraNotaLingua> mFrmNotaLingua;
    // "Date competenza": the accrual window of the current line, this window disabled meanwhile.
    void MostraCompetenza();
    // The accrual window has closed: a confirmed kind and period go into the line's fields, as
    // if typed (the line engine saves them with the row).
    void DopoCompetenza();
    // The accrual window while open (one at a time).
    std::unique_ptr<Dettaglio::FinestraCompetenza> mFrmCompetenza;
    // The e-invoice data window of a line while open.
    std::unique_ptr<Dettaglio::FinestraFeAltroRiga> mFrmFeAltro;
    // The level windows of a line: the totals of the saved level rows become the line's (which
    // is then saved), and the window's close gives this window back and completes the pending
    // command; the level window while open.
    void AggQtaPrzLivelli(double pdQta, double pdPrezzo, const Dettaglio::DatiLivelli &pfrm);
    void DopoGestLivelli();
    std::unique_ptr<Dettaglio::FinestraLivelli> mFrmLivelli;
    bool mbFrmLivelliMatrice = false;  // the open level window is the matrix
    // The matrix once closed, kept hidden and loaded afresh at its next opening: building it
    // costs more than loading it.
    std::unique_ptr<Dettaglio::FinestraLivelli> mFrmMatriceTenuta;

    // ---- row order, copy and paste; edit mode ----
    int miModoCopiaTaglia = 0;  // rows marked: 0 none, 1 copy, 2 cut
    bool mbInsRAEEInCorso = false;
    // An invoice holds at most this many rows: moves park rows 10000 above their place.
    static constexpr int MaxRigheDoc = 9999;
    struct ChiaveDoc {
        int anno = 0;
        qint32 numero = 0;
    };
    // The invoice shown (fields 600 and 610, else the context).
    ChiaveDoc chiaveDoc() const;
    // The invoice's rows (with `filtro`, " AND …" with its values, only those).
    qint64 contaRighe(const QString &filtro = {}, const QVariantList &parFiltro = {}) const;
    // True when the invoice has room for `nuove` more rows; otherwise tells the clerk.
    bool PostoPerRighe(qint64 nuove);
    // The window only shows rows: a printed invoice, or the read-only mode.
    bool SoloVisualizzazione() const;

    // ---- line hooks, numbering, totals ----
    QString msTipoRigaPrec = QStringLiteral("A");
    bool mbInCampiVar = false;
    qint32 mlMaxRigLiv = 0;
    int miRigDetMostrata = -1;
    int miArtMostrato = -1;
    QString msLiv1Prec, msLiv2Prec;
    int miFaseRAEE = 0;
    bool mbRAEEDaCreare = false;
    double mdQtaRAEE = 0;
    QString msArtRAEEDaCreare;
    qint32 mlRigLivRAEENuova = 0;
    qint32 mlRigLivArtRAEE = 0;  // RigLiv of the article row whose levy row is pending
    bool mbAggVisRAEE = false;
    QString msArtRAEE, msArtRAEEMostrato;
    // Which rows count in the goods totals, as the invoice footer counts them: article and goods
    // rows ("A", "M") that are no gift ("S", "I"); any other gift flag, a blank one included, is goods.
    static bool RigaContaNeiTotali(const QString &tipoRiga, const QString &omaggio);
    // The invoice's year and number (txt(600), txt(610)).
    qint16 AnnoDoc() const;
    qint32 NumRifDoc() const;
    Valuta mcTotMerce;           // goods total shown in lab(288), in the document currency
    double mdTotQta = 0;         // total quantity shown in lab(289)
    qint64 mlRigheGriglia = 0;   // the rows of the grid's statement, counted with the totals
    Valuta mdValTotPrec;         // what the stored row counted in the totals before its write
    double mdQtaPrec = 0;
    int miRigDetCanc = 0;        // RigDet of the one row being deleted; 0 for a selection
    bool mbSalvaDaLivelli = false;
    QString msGestRintraccia;    // traceability of the row's article ("N" without lot operation)
    QString msAvvisoDopoScrittura;  // a warning of the write, shown once its transaction is over
    // Services of the levels, articles and add-ons of a row that this window offers in part.
    void NascondiPicLiv();
    void SalDatiLiv();
    void AggVisRighe(int plRipoRiga);
    // 0: the selected rows (or the current one) may be deleted; 1 a summary row, 2 a row from
    // another document, 3 a printed invoice's goods row; psTesto a text to show with the code.
    int DettNonCanc(QString &psTesto);
    void AggSelRAEE();
    void AggRigaRAEE();
    void CancRigaRAEE(const QString &psArtRaee);
    // The article row `plRigLivArt` names levy row `plRigLivRaee`, or none.
    void CollegaRAEE(qint32 plRigLivArt, qint32 plRigLivRaee);
    void ScollegaRAEE(qint32 plRigLivArt);
    // Both write the link (null: none) in the working copy in a transaction of their own, under
    // the lock check of every write of the copy; refused, they throw and write nothing.
    void ScriviLegameRAEE(qint32 plRigLivArt, const QVariant &rigLivRaee);
    // The pending levy row will not be made: its article row names none.
    void AbbandonaRAEE();
    // The unit price of the row's article from a price list (kind "L") or a cost, in the
    // document's currency.
    double PrezzoDaListino(const QString &psQualeImporto, const QString &psListino, const QString &psListIvato);
    // The hooks' steps by operation.
    int PriCampiVar(QVariant &pvRit);
    int PriControllo(QVariant &pvRit);
    void PriNuovo();
    int PriSalva(QVariant &pvRit);
    void PriScrivi();
    int PriCancella(QVariant &pvRit);
    void PriCancRiga();
    void DopPulsanti(int statoRiga);
    void DopNuovo();
    void DopSalva();
    void DopScrivi(bool scritta);
    void DopMostra();
    void DopCancella(bool cancellate);
    void RifiutoRiga(const QString &testo, bool conStato);
    // The stored value of a column of the engine's current record (Null kept), and as a text.
    QVariant ValoreSalvato(const QString &colonna) const;
    QString TestoSalvato(const QString &colonna) const;
    // The level rows, serial numbers, e-invoice line data and (with `lotti`) lot rows of one row.
    void CancellaDipendenti(qint32 rigLiv, bool lotti);
    void MostraTotali(const QString &schemaMerce);
    void TotaliRigaCambiata(Valuta valPrec, double qtaPrec, bool contaOra, Valuta valOra, double qtaOra,
                            const QString &schemaMerce);
    // The entry boxes of the indices chained in that tab order.
    void OrdineTab(const std::vector<int> &indici);

    // ---- field entry, validation, row type, decoders ----
    std::map<int, QString> msValEntrata;  // text of each field when it got the focus
    bool mbCampiLivAbil = true;
    bool mbCampiImportoAbil = true;
    int miHelpArt = 0;
    int miAggCombo = 0;
    // What the article of the current row set (read by the child windows).
    QString osLivGruppo1, osLivGruppo2, osFlagLivLis, osArtGruppo, osArtSottoGru, osIva, osSegnalGiac;
    bool obInRichMatr = false;
    // The codes decoded since the load (VAT, units, accounts, cost centres, document types).
    Dettaglio::CodiciDecodificati mCodiciDecod;
    bool mbInAiutoArt = false;     // the article search opened from field 20 is open
    // A key whose press ran one of the window's own commands: its release does nothing more.
    int miTastoGiaUsato = 0;
    // The field whose exit rules run: only a code the clerk just left may open the search
    // window when it does not exist; a row merely shown decodes quietly.
    int miCampoInUscita = -1;
    std::optional<bool> mbTermSenzaPrezzi;  // this terminal may not touch prices
    bool mbSalvaAutoFatto = false; // the new row was saved once on leaving the article
    double odPercIva = 0;          // VAT rate of the row's VAT code
    QString msCompGiornMensConto, msCdcObblig;  // of the revenue account last decoded
    // The article of the row, as the entry rules read it.
    QString msArtUM, msArtUMAcq, msArtUMVen, msFatConAcq = QStringLiteral("1"), msFatConVen = QStringLiteral("1");
    QString msArtSettore, msDescArt;
    QVariant mvDesLunga;
    double mdPercRidProvv = -2, mdPercRidProvvQta = -2;
    // The text of field `indice`, one-line or multi-line box; empty for an index without a box.
    QString TestoCampo(int indice) const;
    void ScriviCampo(int indice, const QString &testo);
    QWidget *BoxCampo(int indice) const;
    bool InErrore(const QWidget *box) const;
    void SegnaErrore(QWidget *box, const QString &messaggio);
    bool cob_KeyDown(int Index, int &KeyCode, int Shift);
    // Brings the article of the current row into the window: with pbRicArt the row takes the
    // article's values, prices and discounts; without it a stored row is only shown (see the
    // article section below).
    void MostraArticolo(bool pbRicArt, bool pbHelp, bool pbMostraLiv);
    void DisabSeLivelli(bool pbFocus, bool pbModArt);
    // The single-level panel applies to the row: its level pair loaded into the panel.
    bool LivelloUnico();
    bool eventFilter(QObject *obj, QEvent *ev) override;
    // F3 on the unit price: the price of a price list, less the customer's zone discount.
    void PrezzoDaListino();
    // The total already invoiced to this customer for this article in the other invoices.
    QVariant CalcTotArtFatPrec();
    void MostraUltCosto();

    // ---- article of a line ----
    // What the row's article leaves for the other row rules and for the child windows.
    std::array<QString, 5> msArtClassi;        // the article's class codes, for the lots window
    // The level codes a scanned code brought, shown once the article is in the row.
    std::optional<Dettaglio::ArticoloDaCodice> mArtDaCodice;
    // The article columns MostraArticolo reads, in one request.
    struct ArticoloLetto;
    // The decoding of a code typed in apply mode: as a code or barcode of an article, else as a
    // scanned code with levels. False when no article was found (the run stops).
    bool DecodArticoloDigitato(QVariantList &campi);
    // A row without article code; false when the terminal may not enter one.
    bool MostraRigaSenzaArticolo(bool pbRicArt);
    // The memory, displays and (in apply mode) row fields of an article that was found.
    void MostraRigaArticolo(const ArticoloLetto &a, bool pbRicArt, bool pbMostraLiv);
    void ScriviRigaDaArticolo(const ArticoloLetto &a);
    QString ContoRicaviArticolo(const ArticoloLetto &a) const;
    // The summary invoice refuses articles with managed levels and articles that move stock.
    void ControllaRiepilogativa(const ArticoloLetto &a);
    void NoteDaArticolo();
    void DimensioniDaArticolo(const ArticoloLetto &a);
    // After a scanned code: its levels, stock, price, discounts and default quantity.
    void SeguitoCodBarre();
    // Built with the level panel rules.
    void LivQtaDef();

    // ---- price, discounts and promotion of a row ----
    // The row may look for a price: its article is not in error, and an article priced by size
    // and colour has both level codes.
    bool RigaProntaPerPrezzo() const;
    // The unit price of the row's article from the document's price list (the base list when
    // allowed and the first gives none), less the zone discount, into txt(60); a failure is shown.
    void CercaListino();
    // The amount fields in step: piBaseCalc 1 from the unit price, 2 from the amount, 0 from the
    // unit price when there is one, else from the amount; then the lire and euro values.
    void CalcPrezzo(int piBaseCalc);
    void CalcDaUnitario();
    void CalcDaTotale();
    // The customer's zone discount per unit, in the document's currency.
    double ScontoZonaDoc() const;
    // An article priced by size and colour with a promotion running in the document's list: asks
    // whether the row counts as a promotion.
    void VerificaPromozione();
    // The discount search of the row: blank the discounts first, recompute the amount after, let
    // the search overwrite filled discounts, go on (without quantity discount) for a row that is
    // not ready for a price.
    void ElaboraSconti(bool pbAzzSconti, bool pbAggPrezzi = true, bool pbRicalcSconti = true,
                       bool pbRicalcLivQta = false);
    // A changed quantity of a row that is no promotion: its quantity discount searched again, the
    // discounts worked out again when one applies now or one applied before.
    void ScontoQtaDaQuantita();
    // The total discount joined from the four discounts (and the payment's), then shown.
    void CalcScontoTot(bool pbAggPrezzo);
    // Checks and shows the total discount as one percentage in lab(80); recomputes the amount
    // and the agents' commissions when asked.
    void MostraScontoTot(bool pbAggPrezzo, bool pbAggProvvAge);
    void SbiancaSconti();
    // Forgets the discounts remembered for the row.
    void AzzMemSconti();
    // Forgets them and reads the article's own discount again.
    void AzzRicSconto();
    // A commission percentage lowered by the row's total discount, as field 180 shows it.
    QString ProvvigioneRidotta(const QVariant &provvigione);
    Calcoli::ChiaviSconto ChiaviScontoRiga() const;
    // What follows the reading of an applied article: price list, discounts and amount (only the
    // promotion question and the discounts for an article priced by size and colour).
    void CatenaPrezzoArticolo();
    // Agents whose commission comes from the article ("A") take `provvigione`, lowered by the discount.
    void ProvvigioniDaArticolo(const QVariant &provvigione);
    // The quantity is mandatory unless the article has levels; the level commands; the stock.
    void StatoLivelliArticolo(bool pbMostraLiv, const QString &segnalazione);
    // The agents' base commissions from the header ("N" none, "A" the article's); with
    // `pbApplica` also the revenue account decoded and the commission fields written.
    void ProvvigioniDaTestata(bool pbApplica);
    // The discounts remembered for the row ("N": not searched yet).
    QString osArtSconto, osArtLisSconto, osArtLisModSconto = QStringLiteral("N");
    QString osScontoQta, osModScontoQta = QStringLiteral("N");
    QString osScontoTab, osModScontoTab = QStringLiteral("N");
    double odQtaPrezzo = 0, odTabPrezzo = 0;
    double mdPrezzoTrovato = 0;  // the unit price of the last search, zone discount taken off
    // The discount state ImpostaSconti works on while it runs (a price search writes into it).
    Calcoli::ScontiRiga *mpScontiInCorso = nullptr;
    // Kept by the article reading: the agents' base commissions and the deposit flag.
    QString msProvvBase1, msProvvBase2, msCauzione;

    // ---- quantity from dimensions, stock display ----
    // Goods sold by length, surface or volume ("QtaDaDimen"): the quantity from the packages and
    // their dimensions by the kind of the row's unit, the dimension note below the row, then
    // the quantity's own exit rules.
    void CalcQtaDaDimens();
    // Stock on hand and availability of the row's article in the invoice's warehouse (and in all
    // counted warehouses), with the negative-stock and minimum-stock warnings.
    void MostraDispGiac();
    // Blank stock and availability figures, no warning shown.
    void AzzDispGiac();

protected:
    void changeEvent(QEvent *e) override;

private:
    // ---- commands, keys, pages and deferred actions (private) ----
    QString comando(QString psKey);
    // msCtlAttivo from the window's active control; the index of the entry box, -1 for none.
    int leggiCtlAttivo();
    void collegaEventiComandi();
    void selezioneCambiata();
    // ---- row order, copy and paste (private) ----
    bool rifiutaCopiaIncolla(const QString &testoModifiche);
    void azzeraMarche();
    void finePrelievo();
    QList<qint32> righeScelte();

    // ---- load, layout, close (private) ----
    void costruisci();
    QWidget *creaFisso();
    QWidget *creaTotali();
    QWidget *creaRigaArticolo();
    QWidget *creaPagina1();
    QWidget *creaPagina2();
    QWidget *creaPagina3();
    QWidget *creaPagina4();
    QWidget *creaPannelloDescrittivo();
    QWidget *creaPannelloComando();
    QWidget *creaPannelloLivelli();
    void creaBarra();
    void collegaEventi();
    QLineEdit *nuovoTxt(int indice, QWidget *genitore, bool visibile = true);
    QLabel *nuovoLab(int indice, QWidget *genitore);
    QWidget *nuovoPannello(int indice);
    QLabel *nuovaDidascalia(int indice, const QString &testo, QWidget *genitore);
    void caricaPrima();
    void caricaImpostazioni();
    bool caricaMotore();
    void DefinisciCampi();
    void impostaBarra();
    void scriviFisso();
    QString chiaveBlocco() const;
    // Inside a write's transaction: the invoice's lock row this program holds is still there, or
    // taken again when no program holds the invoice now (Comune::GestoreBlocchi::VerificaORiprendi);
    // else it throws and the write changes nothing: the working copy under the same year and
    // number may be another desk's once the lock was taken away.
    void VerificaBlocco() const;
    void richiama(bool pbAgg, bool pbOk);
    bool m_costruita = false;
    bool m_richiamato = false;
    std::vector<int> m_ordineTab;

    // ---- articles to reorder ----
    // Appends one line to a supplier's reorder file (the file in use: retried, then the clerk
    // may give the line up; any other failure is told and the line is lost).
    void ScriviDaOrdi(const QString &psFile, const QString &psArticolo, const QString &psDescr,
                      const std::optional<double> &pvQta, const QString &psNote);
    // The article's supplier file and minimum stock; nothing after a failure, which is told once
    // and switches the reorder files off.
    std::optional<Dettaglio::ArticoloDaOrdi> ArticoloPerDaOrdi(const QString &articolo);
};
