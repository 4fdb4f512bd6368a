#pragma once
// The two boxes of the output-choice window's printer frame that send a print to the PDF printer
// ("Nome file Pdf autom.") and have the produced PDF e-mailed ("Invia per Email"). Both act at
// once on the print's options. The window owns the boxes and its events switch; this object
// handles their clicks.
#include <QObject>
#include <QString>
#include <functional>

class OpzStampa;
class QCheckBox;

class PdfAutomatico : public QObject {
    Q_OBJECT
public:
    // Makes the named printer the options' printer (restore off) or, when the options' printer is
    // the named one, puts back the print's saved printer or the system default (restore on).
    // True when it changed the printer.
    using ImpostaStampanteOpz = std::function<bool(const QString &stampante, OpzStampa &opzioni, bool ripristina)>;

    // `eventiSospesi`: the window's events switch (while on, the boxes' clicks do nothing); null
    // uses a switch of this object's own. `visStaAttuale` refreshes the window's status line.
    PdfAutomatico(QCheckBox *ChePdfAutom, QCheckBox *CheInviaEmail, ImpostaStampanteOpz impostaStampante,
                  std::function<void()> visStaAttuale, bool *eventiSospesi = nullptr, QObject *parent = nullptr);

    void impostaOpzioni(OpzStampa *opzioni) { m_opz = opzioni; }

    // Set-up of the window: both boxes clear; both hidden unless a PDF printer is in use, else the
    // e-mail box hidden unless the e-mail option is offered.
    void Prepara();
    // Activation: the boxes from the options' "PdfAutomAbil" and "EmailInvia" (events switch on).
    void Attiva();

    void ChePdfAutom_Click();
    void ImpostaPdfAutom();
    void CheInviaEmail_Click();

    // The PDF printer the settings name ("PDFCreator" wins over "PDF995"); empty for none.
    static QString StampantePdf();

private:
    bool sospeso() const { return *m_eventi; }

    QCheckBox *m_pdf;
    QCheckBox *m_email;
    ImpostaStampanteOpz m_impostaStampante;
    std::function<void()> m_visStaAttuale;
    bool m_eventiPropri = false;
    bool *m_eventi;
    OpzStampa *m_opz = nullptr;
};
