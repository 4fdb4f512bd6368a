#pragma once
// "Scelta della modalità di stampa": where a list print goes (printer, screen preview, file,
// fixed-length file or printer port) and with which options. The window edits the print's options
// in place: every click and every field left writes its value at once; there is no cancel and
// nothing to read back. It also chooses the printer with its bin and paper, and saves or deletes
// the options in the INI files (the panel "Salva op&zioni stampa" / "Canc. op&zioni stampa").
#include "common/ui/Schermo.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class OpzStampa;
class PannelloPdfEmail;
class PdfAutomatico;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;

class FrmSceltaStam : public QDialog, public Comune::ChiaveRisVid {
    Q_OBJECT
public:
    explicit FrmSceltaStam(QWidget *parent = nullptr);
    ~FrmSceltaStam() override;

    // The options being edited (not owned). The caller sets it before VisDecodOk.
    OpzStampa *ogOpzSta = nullptr;
    // 1000 while the window only asks for the e-mail login.
    int oiRichDatiEmail = 0;
    const QString osRisVidKey = QStringLiteral("StaVid");
    QString chiaveRisVid() const override { return osRisVidKey; }

    // A new use of the window: every control back to its designed state, the printer lists read
    // again. Runs before the caller attaches the options.
    void Form_Load();
    // False, after its message, while a list print runs; otherwise loads every control from the
    // options and answers true.
    bool VisDecodOk();
    // The status line from the options.
    void VisStaAttuale();
    void VisOpzVideo();
    void VisOpzFile();
    void VisOpzFissa();

    // ---- printer, bin and paper ----
    void ImpostaCboCassetti();
    void ImpostaCboTipoCarta();
    void GetPaperList(bool pbSettaCbo);
    void SceltaStampante(bool pbPredefinita);

    // ---- options panel ----
    void MettiValOpz();
    void SelDeselSalOpz(bool pbSelez);
    bool pannelloInCancellazione() const { return m_cancella; }

    // ---- handlers (also what the code runs after setting a control) ----
    void OptStampaSu_Click(int indice);
    void ComOpz_Click(int indice);
    void ComUsaDef_Click();
    void griPorte_Click();
    void cboCassetti_Click();
    void cboTipoCarta_Click();
    void ComSalOpz_Click() { apriPannello(false); }
    void ComCancOpz_Click() { apriPannello(true); }
    void comOk_Click();
    void ComAnnulla_Click();

    // ---- controls ----
    QGroupBox *Fra0 = nullptr;  // "Stampa su: "
    std::array<QRadioButton *, 4> OptStampaSu{};
    QStackedWidget *pilaOpz = nullptr;
    std::array<QGroupBox *, 4> FraOpz{};
    QLabel *LabStaAttuale = nullptr;
    QLabel *labTotStamp = nullptr;
    QCheckBox *CheNumPag = nullptr;
    QPushButton *ComChiudi = nullptr, *ComSalOpz = nullptr, *ComCancOpz = nullptr, *ComUsaDef = nullptr;
    // printer frame
    QTableWidget *GriPri = nullptr;
    QComboBox *cboCassetti = nullptr, *cboTipoCarta = nullptr;
    QPushButton *ComPaperSize = nullptr;
    QCheckBox *CheForzaVert = nullptr;
    QCheckBox *ChePdfAutom = nullptr, *CheInviaEmail = nullptr;
    QPushButton *ComParIniPE = nullptr;
    std::array<QPushButton *, 4> ComOpz{};  // 0 hidden "Opzioni", 1 preview, 2 file, 3 fixed-length destination
    // page fields by their index: 10, 20 (printer frame), 30, 40 (preview frame)
    QLineEdit *txt(int indice) const;
    // preview frame
    QLabel *labFatt = nullptr, *LabMemVid = nullptr;
    // file frame
    QLabel *LabFileName = nullptr, *LabFileForm = nullptr;
    QGroupBox *FraSepCampi = nullptr, *FraDelimStr = nullptr;
    std::array<QRadioButton *, 4> OptSepCampi{};
    std::array<QRadioButton *, 3> OptDelimStr{};
    QCheckBox *CheNumNoForm = nullptr;
    // fixed-length frame
    QTableWidget *GriPorte = nullptr;
    QLabel *LabFileStampaFis = nullptr;
    QLineEdit *TxtFisColonne = nullptr, *TxtFisRighe = nullptr, *TxtFisMrAlt = nullptr, *TxtFisMrBas = nullptr;
    QLineEdit *TxtFisCodIniComp = nullptr, *TxtFisCodFinComp = nullptr;
    QCheckBox *CheFisUtilComp = nullptr;
    // options panel
    QWidget *PicSalPar = nullptr;
    QGroupBox *FraQualeIni = nullptr;
    QRadioButton *OptIniPers = nullptr, *OptIniStd = nullptr, *OptSalInStamp = nullptr, *OptSalInDef = nullptr;
    std::array<QCheckBox *, 25> Che{};
    std::array<QLabel *, 25> LabDaSalvare{};
    std::array<QLabel *, 23> LabValParam{};
    QPushButton *comOk = nullptr, *ComAnnulla = nullptr, *ComSelTutto = nullptr, *ComDeSelTutto = nullptr;

    // The events switch of the PDF boxes: while on, their click handlers do nothing.
    bool eventiPdfSospesi = false;
    // The PDF and e-mail parameters panel ("Par ini Pdf/Email" shows it over the whole window).
    PannelloPdfEmail *PicPdfEmail = nullptr;
    // What the boxes "Nome file Pdf autom." and "Invia per Email" do.
    PdfAutomatico *pdfAutomatico = nullptr;
    void ComParIniPE_Click();

    // ---- what the window asks the desktop for (tests answer in its place) ----
    // The save dialog: title, start folder, the name it holds, filter ("Name|*.a;*.b|…") and the
    // 1-based filter index (in and out). Nothing when the user cancels.
    using DialogoFile = std::function<std::optional<QString>(QWidget *padre, const QString &titolo,
                                                             const QString &cartella, const QString &nome,
                                                             const QString &filtro, int &indiceFiltro)>;
    static DialogoFile &dialogoFile();
    // The preview options: zoom percent (50 … 180) and page memorisation, changed in place; false
    // when the user closed the window without confirming.
    using FinestraZoom = std::function<bool(QWidget *padre, int &percento, bool &memorizza)>;
    static FinestraZoom &finestraZoom();

signals:
    // The window was shown (its activation): the PDF boxes are set from the options then.
    void attivata();
    void unloaded();

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void reject() override;
    void accept() override;

private:
    void costruisci();
    QWidget *costruisciPannello();
    void riempiGriglie();
    // The closing checks; false (after the message) keeps the window open.
    bool Form_Unload();
    void chiudi();
    void apriPannello(bool cancella);
    void txt_LostFocus(int indice);
    void txt_GotFocus(QLineEdit *box);
    void fissa_LostFocus(QLineEdit *box);
    void OptSepCampi_Click(int indice);
    void OptDelimStr_Click(int indice);
    // The printer the bins and papers are for: name and current paper code.
    QString stampanteLista(int *cartaAttuale) const;
    void destinazioneFissa(const QString &destinazione);

    QList<QLineEdit *> m_txt;  // 10, 20, 30, 40
    QString m_noCassetti;      // ",a,b," or "tutte" or ""
    QString m_codFileNome;     // the name the file dialog holds
    int m_indiceFiltro = 0;
    bool m_cancella = false;
    bool m_attivata = false;
};
