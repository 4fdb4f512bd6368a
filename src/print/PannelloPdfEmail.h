#pragma once
// The panel "Parametri per stampe pdf ed email": edits the PDF and e-mail settings the menu keeps
// (which PDF printer, where PDF files go, up to three sending configurations, the recipients, the
// log file, the notification request) and asks the menu to store them in, delete them from, or
// read them again from the INI files, field by field as the "Salvare" boxes say.
//
// The output-choice window shows it above everything else ("Par ini Pdf/Email": Apri()); the
// same panel serves as the login prompt before a printed PDF is e-mailed (RichDatiEmail).
// In normal use the panel hides itself when done; as the prompt it hides its window, which ends
// the prompt.
#include <QMap>
#include <QWidget>

class OpzStampa;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class PannelloPdfEmail : public QWidget {
    Q_OBJECT
public:
    explicit PannelloPdfEmail(QWidget *parent = nullptr);

    // The print's options (the temporary recipient "EmailToTemp" lives there); may be null.
    OpzStampa *ogOpzSta = nullptr;
    // 0 normal use, 1000 the panel is the login prompt, 200 the prompt was cancelled.
    int oiRichDatiEmail = 0;

    // Shows the panel, ticks every save flag but the passwords', shows the current values.
    void Apri();
    // The login prompt (oiRichDatiEmail set to 1000 by the caller): opens the panel, says the
    // login is not valid, shows the window modally; true unless the user cancelled the sending.
    bool RichDatiEmail();

    void MostraIniPE();
    void AggIniPE();
    QString SalvaCancIniPE() const;
    bool CtrlTxtValidi();
    static bool IndInVet(int piCheck);
    void PESelDeselSalOpz(bool pbSelez);
    void MostraEmailToCor(bool pbAggCob);
    void MostraEmailTipoCor(bool pbAggCob);

    // The configuration (1-3) and recipient slot (1-3) shown.
    int configurazione() const { return m_tipoCor; }
    int slotDestinatario() const { return m_toCor; }
    bool numerato() const { return m_numerato; }

    // ---- controls, by their array index (object names "txt_1011", "ChePdfEmailSalva_115") ----
    QMap<int, QLineEdit *> txt;
    QMap<int, QCheckBox *> ChePdfEmailVal;
    QMap<int, QCheckBox *> ChePdfEmailSalva;
    QMap<int, QRadioButton *> OptPETipoInvio;
    QMap<int, QPushButton *> ComCerca;
    QRadioButton *OptPEDove[2] = {};
    QWidget *PicEmailAttiva[3] = {};
    QComboBox *CboEmailTipoNum = nullptr;
    QComboBox *CboEmailToNum = nullptr;
    QPushButton *ComHlp1520 = nullptr;
    QPushButton *ComPEOk = nullptr, *ComPEAnnulla = nullptr, *ComPESalva = nullptr, *ComPECanc = nullptr,
                *ComPERileggi = nullptr, *ComPeDatiCor = nullptr, *ComPESel = nullptr, *ComPEDesel = nullptr;

    void ComPEOk_Click();
    void ComPEAnnulla_Click();
    void ComPESalva_Click();
    void ComPECanc_Click();
    void ComPERileggi_Click();
    void ComCerca_Click(int indice);

signals:
    // The panel hid itself in normal use (done with it).
    void chiuso();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void costruisci();
    // Ends the panel: hides it in normal use, its window as the prompt.
    void termina();
    QString suffisso(int configurazione) const;

    int m_tipoCor = 1;
    int m_toCor = 1;
    bool m_numerato = false;
};

namespace Stampa {

// The login request before the job e-mails a printed PDF: says "Login o password non valida per
// spedizione email" and shows the PDF/e-mail parameters as a modal prompt; false when the user
// cancels the sending there. With `prepara`, then runs PreparaEmail on `opzioni` (no recipient
// given): a failure of it reaches the caller as its exception, so that it is told and never taken
// for the clerk's cancel. `opzioni` may be null (the prompt then has no temporary recipient, and
// nothing is prepared).
bool ChiediDatiEmail(OpzStampa *opzioni, bool prepara = true);

}  // namespace Stampa
