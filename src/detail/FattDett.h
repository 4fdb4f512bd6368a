#pragma once
// frmFattDett: the detail lines window of one invoice. The header opens it (Testata's factory)
// on the working copy of the invoice's lines (FatDettApp and its companion tables), which the
// header prepared under the invoice's lock; the window edits those rows one at a time through
// the line engine LinPag, with itself as the engine's hooks (PersLPaPri before an operation,
// PersLPaDop after it). When it closes it writes the working copy back in one transaction, or
// discards it, and calls the header back once (DopoGestDettaglio).
//
// Every line field is addressed by the index of its control (txt(30) the quantity, txt(20) the
// article …); msNomeCampo gives the column each index shows. Every command, from the toolbar, a
// key, another window or a deferred action, goes through ButtonComando.
//
// Layout: toolbar, the invoice's identity strip (picFisso), the totals row, the grid (dbgRiga)
// with the level panel beside it, the row area (one of three panels by row type: article rows
// with four tab pages, descriptive rows, command rows) and the status bar; all in Qt layouts.
#include "calc/CalcoliRicercaSconti.h"
#include "header/SottoFinestre.h"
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
                    public Calcoli::FinestraPrezzo {
    Q_OBJECT
    Q_PROPERTY(int oiInDeLiv MEMBER oiInDeLiv)
    Q_PROPERTY(QWidget *ofrmFattDeLiv MEMBER ofrmFattDeLiv)
    Q_PROPERTY(QWidget *ofrmFattGest MEMBER ofrmFattGest)
    Q_PROPERTY(int oiLivelliCrea MEMBER oiLivelliCrea)
public:
    explicit frmFattDett(QWidget *parent = nullptr);
    ~frmFattDett() override;

    // ---- what the header and the shell reach ----
    // Testata::FinestraDettaglio: loads the window on `contesto`; false when the load failed
    // (the header then calls itself back).
    bool Carica() override;
    void Mostra() override;
    QWidget *finestra() override { return this; }

    int oiInDeLiv = -1;                // level window open: 1, none: -1
    QWidget *ofrmFattDeLiv = nullptr;  // the level window while open
    QWidget *ofrmFattGest = nullptr;   // another management window opened from here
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
    Q_INVOKABLE void AttivatoDaAltri();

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
    QString AggCampoNonPers(const QString &psNomeCampo, const QString &psCampoAs);
    QString NomeColEspr(const QString &psNomeCampo);
    void PersColonne();

    // ---- close ----
    void Form_Resize();

    // ---- keys, grid events ----
    bool Form_KeyDown(QKeyEvent *e);
    void dbgRiga_DblClick();
    void dbgRiga_RowColChange(int LastRow, int LastCol);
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
    void MostraCentroDiCosto();
    void MostraTipoDocProv();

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
    // Reading lines or serial numbers from a reader's file: loads the profile of the section and
    // shows its toolbar button when it is complete. No reader profile exists in this program
    // yet: both answer false and hide the button.
    bool ImpLetDaFile(const QString &psParag, bool pbPulsante);
    bool ImpLetDaFileMatr(const QString &psParag, bool pbPulsante);
    // Articles to reorder written when the lines are kept ("DaOrdi"): not available yet, nothing
    // is written.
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

    // ---- row order, copy and paste; edit mode ----
    int miModoCopiaTaglia = 0;  // rows marked: 0 none, 1 copy, 2 cut
    bool mbInsRAEEInCorso = false;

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
    bool mbAggVisRAEE = false;
    QString msArtRAEE, msArtRAEEMostrato;

    // ---- field entry, validation, row type, decoders ----
    std::map<int, QString> msValEntrata;  // text of each field when it got the focus
    bool mbCampiLivAbil = true;
    bool mbCampiImportoAbil = true;
    int miHelpArt = 0;
    int miAggCombo = 0;
    // What the article of the current row set (read by the child windows).
    QString osLivGruppo1, osLivGruppo2, osFlagLivLis, osArtGruppo, osArtSottoGru, osIva, osSegnalGiac;
    bool obInRichMatr = false;

private:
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
    void richiama(bool pbAgg, bool pbOk);
    bool m_costruita = false;
    bool m_richiamato = false;
    std::vector<int> m_ordineTab;
};
