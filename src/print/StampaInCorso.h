#pragma once
// frmStampaInCorso, "Stampa ordini in corso": the window a list print shows while it runs, with
// the page being produced and the button that stops the print. The print job attaches itself
// (ogStampa) and asks it, before e-mailing a printed PDF, for the e-mail login
// (ChiediEmailLogPwd); while the PDF is sent it says so, and its button stops the send.
#include "common/ui/Schermo.h"
#include "suite/ui/LavoroStampa.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

class frmStampaInCorso : public QWidget, public ProgressoStampa, public Comune::ChiaveRisVid {
    Q_OBJECT
public:
    explicit frmStampaInCorso(QWidget *parent = nullptr);

    QString osRisVidKey = QStringLiteral("StaVid");
    QString chiaveRisVid() const override { return osRisVidKey; }
    LavoroStampa *lavoro() const { return m_lavoro; }

    // ProgressoStampa
    void ogStampa(LavoroStampa *lavoro) override { m_lavoro = lavoro; }
    void paginaInStampa(int pagina) override;
    InvioEmail::Esito ChiediEmailLogPwd() override;
    void invioEmailInCorso() override;
    QWidget *finestra() override { return this; }

    QLabel *lblStamp = nullptr;
    QLabel *LblPrePag = nullptr;
    QLabel *LblPag = nullptr;
    QLabel *PicTesk = nullptr;
    QPushButton *ComSTampa = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void ComStampa_Click();
    QPointer<LavoroStampa> m_lavoro;
};
