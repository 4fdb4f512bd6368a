/*
 * Shows the progress of a print and passes the user's stop request to the job. The job attaches
 * itself through ogStampa, reports its pages through paginaInStampa and announces the sending
 * through invioEmailInCorso, which reuses the same labels and button. The job is held by a
 * QPointer, which turns null when the job is destroyed, so the methods test it before use.
 */
#include "print/StampaInCorso.h"

#include "print/GanciStampa.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

frmStampaInCorso::frmStampaInCorso(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(u"frmStampaInCorso"_s);
    setWindowTitle(u"Stampa ordini in corso"_s);
    auto *v = new QVBoxLayout(this);
    auto *alto = new QHBoxLayout;
    PicTesk = new QLabel(this);
    PicTesk->setObjectName(u"PicTesk"_s);
    PicTesk->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    alto->addWidget(PicTesk);
    lblStamp = new QLabel(u"Stampa ordine in corso."_s, this);
    lblStamp->setObjectName(u"lblStamp"_s);
    alto->addWidget(lblStamp, 1);
    v->addLayout(alto);
    auto *pag = new QHBoxLayout;
    LblPrePag = new QLabel(u"In stampa la pagina:"_s, this);
    LblPrePag->setObjectName(u"LblPrePag"_s);
    LblPag = new QLabel(u"000"_s, this);
    LblPag->setObjectName(u"LblPag"_s);
    LblPrePag->hide();
    LblPag->hide();
    pag->addWidget(LblPrePag);
    pag->addWidget(LblPag, 1);
    v->addLayout(pag);
    ComSTampa = new QPushButton(style()->standardIcon(QStyle::SP_BrowserStop), u"Interrompi la stampa"_s, this);
    ComSTampa->setObjectName(u"ComSTampa"_s);
    ComSTampa->setToolTip(u"Interrompi la stampa"_s);
    v->addWidget(ComSTampa);
    connect(ComSTampa, &QPushButton::clicked, this, [this] { ComStampa_Click(); });
    // Scaled by the print windows' own factor ("StaVid"), from the size its layout gives it; the
    // logo keeps its size. A failure leaves it as it is.
    adjustSize();
    try {
        double fattore = -2;
        Comune::RidimForm(this, false, fattore, {{u"PicTesk"_s, -1, 2}});
    } catch (...) {
    }
}

void frmStampaInCorso::paginaInStampa(int pagina)
{
    // Pads to three digits: page 7 shows as "007", while 1234 is shown whole.
    LblPag->setText(QString::asprintf("%03d", pagina));
    LblPrePag->show();
    LblPag->show();
}

void frmStampaInCorso::ComStampa_Click()
{
    // Only a print still running (its e-mail included) can be stopped.
    if (m_lavoro && !m_lavoro->finita())
        m_lavoro->Ferma();
}

void frmStampaInCorso::invioEmailInCorso()
{
    lblStamp->setText(u"Invio email in corso..."_s);
    LblPrePag->hide();
    LblPag->hide();
    // Just the wording changes: the click still goes to ComStampa_Click and from there to the
    // job's Ferma.
    ComSTampa->setText(u"Interrompi l'invio"_s);
    ComSTampa->setToolTip(u"Interrompi l'invio"_s);
}

// Needs an attached job with options and an installed request function. A false answer from that
// function comes back with an empty reason, whereas a missing piece or an exception comes back
// with a text.
InvioEmail::Esito frmStampaInCorso::ChiediEmailLogPwd()
{
    if (!m_lavoro || !m_lavoro->ogOpzSta)
        return {false, u"opzioni di stampa non disponibili"_s};
    const Stampa::RichiestaEmail &chiedi = Stampa::richiestaEmail();
    if (!chiedi)
        return {false, u"richiesta dei dati email non disponibile"_s};
    try {
        return {chiedi(*m_lavoro->ogOpzSta), QString()};
    } catch (const std::exception &e) {
        const QString perche = QString::fromUtf8(e.what()).trimmed();
        return {false, perche.isEmpty() ? u"dati email non validi"_s : perche};
    }
}

void frmStampaInCorso::closeEvent(QCloseEvent *e)
{
    // Detached before finestraChiusa is called, so a later click on the button finds no job.
    // Closing the window doesn't itself call Ferma.
    m_lavoro = nullptr;
    QWidget::closeEvent(e);
    Stampa::finestraChiusa();
}
