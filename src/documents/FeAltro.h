#pragma once
// frmFEAltro, "Altri dati per Fattura Elettronica": the data an electronic invoice needs beyond
// the invoice itself, for one invoice (header mode: its FatTestFe row, opened by the header
// window) or for one stored line (line mode: its row of the working copy FatDetFeApp, opened by
// the detail window; it reaches FatDetFe with the lines).
//
// Each data column is bound to one box of the txt array by its index (msNomeCampo, miTipoCampo):
// the five reference blocks (purchase order, contract, agreement, reception, linked invoices)
// at block·100 + 10 … 70, the delivery note at 510 and 520, the header's own data at 610 to 890
// and the line's at 910 to 970. Option groups, the check box and the two lists write their codes
// into hidden boxes of the array, which are what the row stores.
//
// The window reads the row once when it loads and writes it once, in one transaction, when the
// clerk saves ("&Salva"); a row that does not exist is created by the first save. "&Esci" (Esc)
// asks before dropping changes. A failed save shows the error and keeps the window open with what
// was typed; the stored row stays as it was. When the window closes it calls its opener back once.
//
// The recipient code is the exception: "Copia da anag. cliente" takes the customer's code and
// writes it into the invoice header at once (the header's callback brings its box into line).
//
// In header mode the hub page asks the e-invoicing hub about the invoice known by the hub
// identifier txt(870): "Leggi dati ricezione dall'Hub" (oiFeInfo 1) for the SdI's receipt, which
// fills the SdI identifier txt(890) and the reception date and time (txt(880), txtAppo 882 and
// 884) for the next save; "Leggi altri dati dall'Hub" (oiFeInfo 2) for the panel "Altri dati Hub",
// shown only. The request goes to the menu and the answer comes back later, as the menu command
// "FEInfo", to FeInfoLetto. A reply that cannot be read is reported and changes nothing.
#include "detail/FinestraFeAltroRiga.h"
#include "header/SottoFinestre.h"
#include "shell/ComandiMenu.h"
#include "suite/core/GestRec.h"
#include "suite/ui/FinestraBase.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <array>
#include <functional>
#include <map>
#include <vector>

class GestDb;

class frmFEAltro : public FinestraBase,
                   public Testata::FinestraFeAltro,
                   public Dettaglio::FinestraFeAltroRiga,
                   public ComandiMenu::AttesaFeInfo {
    Q_OBJECT
public:
    explicit frmFEAltro(QWidget *parent = nullptr);
    ~frmFEAltro() override;

    // Both openers see the window itself.
    FinestraBase *finestra() override { return this; }
    // Header mode: loads on `contesto` and shows the window, not modal.
    bool Mostra() override;
    // Line mode: loads on `dati` (the detail window shows it as its child).
    bool CaricaRiga() override;
    bool CancellataDetta() const override { return mbCancellataDetta; }

    // ---- the window's context, from its opener ----
    QString osTestDet = QStringLiteral("T");  // "T" header mode, anything else line mode
    QString osNomeTab, osAnno, osNumRif, osRigLiv, ostiporiga;
    QString osDataRif, osTipoDoc, osLabTipoDoc, osClieForn, osClieFornDesc;
    QString osFECodIPA;    // in and out: the copy from the customer changes it
    QString osFEAllegPdf;  // the customer's attach-PDF choice, for a row not stored yet
    int oiFeInfo = 0;      // pending request to the hub: 0 none, 1 receipt data, 2 further data

    bool modoTestata() const { return osTestDet == u"T"; }

    // ---- controls besides the arrays of the base ----
    ArrayControlli<QLineEdit> txtAppo{"txtAppo"};  // 882 date, 884 time of the SdI reception
    ArrayControlli<QComboBox> combo{"combo"};      // 820 levels in the XML, 860 initial hub status
    QTabWidget *TasPagine = nullptr;
    std::array<QWidget *, 9> PicPagine{};
    QCheckBox *Check1 = nullptr;                 // over txt(650)
    std::array<QRadioButton *, 3> OptFEAllegPdf{};  // over txt(810)
    std::array<QRadioButton *, 3> OptFEHubInvio{};  // over txt(830)
    QLabel *labLivelli = nullptr;
    QPushButton *comOk = nullptr, *ComAnnulla = nullptr, *cmdCopiaDaAnag = nullptr, *comSfoglia = nullptr;
    QPushButton *ComRicDaHub = nullptr, *ComAltriDatHub = nullptr;
    // "Altri dati Hub": hidden until a reply of mode 2 has been read, then shown for good.
    QGroupBox *FraDatiHub = nullptr;
    ArrayControlli<QLabel> labHub{"labHub"};        // 10 … 140 the values read
    ArrayControlli<QCheckBox> CheHub{"CheHub"};     // 60 "Scaricabile:"

    // The page shown (0 to 8) and its showing; with `pbSetFocus` the focus goes to its first field.
    int paginaCorrente() const { return miPagina; }
    void SistemaPagina(int piCorrente, bool pbSetFocus);
    // The text of a data box (single or multi-line).
    QString testo(int indice) const;
    void impostaTesto(int indice, const QString &valore);

    void comOk_Click();
    void ComAnnulla_Click();
    void cmdCopiaDaAnag_Click();
    void comSfoglia_Click();
    void ComRicDaHub_Click();
    void ComAltriDatHub_Click();

    // Sends the request of the pending mode for the hub identifier shown; nothing without either.
    void FatElInfo();
    // ---- ComandiMenu::AttesaFeInfo ----
    bool attendeFeInfo() const override { return oiFeInfo > 0; }
    // Reads the hub's reply in the pending mode; oiFeInfo is 0 afterwards, whatever the reply.
    void FeInfoLetto(const QVariant &pvXml) override;

    // The files the clerk picks for "&Sfoglia" (full paths; none when cancelled). By default the
    // platform's file dialog; tests replace it.
    static std::function<QStringList(QWidget *genitore)> &sceltaFile();

protected:
    void Form_Load() override;
    void Form_Unload(int &cancel) override;
    void closeEvent(QCloseEvent *e) override;
    bool tastoGiu(QKeyEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void txt_GotFocus(int indice) override;
    void txt_LostFocus(int indice) override;
    void txt_KeyUp(int indice, int tastoQt, int shift) override;

private:
    void costruisci();
    // An option group over the hidden box `nascosta`: each option writes its code there.
    void gruppoOpzioni(QWidget *genitore, QBoxLayout *layout, std::array<QRadioButton *, 3> &opzioni,
                       const QString &nome, int nascosta, const std::array<const char16_t *, 3> &voci,
                       const std::array<const char16_t *, 3> &codici);
    void preparaCampi();
    void preparaSchede();
    void MaxLengthCampi();
    void LeggiDati();
    void mostraCodici();
    bool carica2();
    bool variato() const;
    // No change to lose, or the clerk confirmed leaving without saving.
    bool puoUscire() const;
    // The indexes of the data boxes the mode reads and writes, in order.
    std::vector<int> campiDelModo() const;
    void lega(int indice, const QString &colonna, int tipo);
    void cercaContratto(int indice, int tastoQt);
    void lasciaAppo(int indice);
    // The SdI reception as shown ("dd/mm/yyyy[ hh:mm:ss]"), into the hidden box and its two halves.
    void mostraRicezione(const QString &mostrato);
    void mostraPaginaErrata(const QString &nomeArray, int indice);
    void avvisiQuadri();
    // The opener's side of the invoice (the header, or the header of the detail that opened a
    // line's data); nullptr when none was given.
    Testata::Chiamante *testata() const;
    // One write for the invoice, the save's and the customer's code copy's alike: under the
    // invoice's lock, in one transaction that first finds the invoice's header still stored. False,
    // the clerk told why (in use, deleted by another user, a database failure), when nothing was
    // written.
    bool scriviPerFattura(const std::function<void(GestDb &)> &scrittura);
    // The row of the mode's table from the boxes (inside scriviPerFattura).
    void scriviRiga();

    std::array<QString, 5> msQuadro;
    std::map<int, QString> msNomeCampo;
    std::map<int, int> miTipoCampo;
    std::map<int, QString> msTestoCaricato;
    GestRec mgRec;
    QString msKeyRec;
    bool mbRigaEsiste = false;
    bool mbColLivelli = false;    // the header table has the levels column
    std::vector<int> mPagineTab;  // the page each tab shows
    int miPagina = 0;
    bool mbInSchede = false;      // the window itself is moving the tabs
    bool mbUscitaDecisa = false;  // a button has settled the close: no question
    // What told the invoice apart when the window loaded: every write checks it is still that one.
    QString msImpronta;
    // A write found the invoice deleted at another desk and said so: nothing typed here can be
    // stored any more, and the way out asks nothing.
    bool mbCancellataDetta = false;
};
