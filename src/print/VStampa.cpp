/*
 * Shows one page image at a time and turns the arrow clicks into either a reload from the page
 * folder or a request to the job for more. The job draws into m_pagina and calls paginaDisegnata
 * to put it on screen; imaMuovi_Click saves that image before leaving it, then moves PagCorr. The
 * page counters live in the job, so window and job both work on PagCorr, UltPag and PagRichiesta.
 * The job must be attached with ogStampa first, and closeEvent detaches it. A separate small
 * dialog picks the zoom with a live sample.
 */
#include "print/VStampa.h"

#include "print/GanciStampa.h"
#include "shell/MsgCom.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/ui/Comlin.h"
#include "suite/ui/OpzStampa.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

// The arrows' pictures, active and greyed, in the order of the arrows.
QIcon iconaFreccia(const QStyle *s, int freccia)
{
    static const QStyle::StandardPixmap icone[] = {QStyle::SP_MediaSkipBackward, QStyle::SP_ArrowLeft,
                                                   QStyle::SP_ArrowRight, QStyle::SP_MediaSkipForward};
    // Arrows count from 1 and the table from 0, so arrow 1 takes SP_MediaSkipBackward and arrow 4
    // SP_MediaSkipForward. There is no range check: the caller must pass 1 to 4.
    return s->standardIcon(icone[freccia - 1]);
}

// Compared with the text of LabMsg in imaMuovi_Click, so the message label doubles as the
// end-of-print mark. Changing this wording alone would let "next" go on asking a finished job for
// pages.
const QString kTerminata = u"Stampa Terminata"_s;

}  // namespace

// Builds the window with Esci and the arrows disabled; they are released later through abilitaEsci
// and abilitaFreccia. Closing deletes the window, so pointers to it must not be used afterwards.
FrmVStampa::FrmVStampa(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(u"FrmVStampa"_s);
    setWindowTitle(u"Visualizzazione Stampa"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    PicTasti = new QWidget(this);
    PicTasti->setObjectName(u"PicTasti"_s);
    PicTasti->setAutoFillBackground(true);
    PicTasti->setBackgroundRole(QPalette::Button);
    auto *tasti = new QHBoxLayout(PicTasti);
    ComEsci = new QPushButton(u"&Esci"_s, PicTasti);
    ComEsci->setObjectName(u"ComEsci"_s);
    ComEsci->setEnabled(false);
    tasti->addWidget(ComEsci);
    // Slot 0 of imaMuovi stays null so that the index equals the arrow number passed to
    // imaMuovi_Click.
    for (int i = 1; i <= 4; ++i) {
        imaMuovi[i] = new QToolButton(PicTasti);
        imaMuovi[i]->setObjectName(u"imaMuovi"_s + QString::number(i));
        imaMuovi[i]->setAutoRaise(true);
        imaMuovi[i]->setEnabled(false);
        tasti->addWidget(imaMuovi[i]);
        connect(imaMuovi[i], &QToolButton::clicked, this, [this, i] { imaMuovi_Click(i); });
    }
    labPage = new QLabel(u"Pag.000"_s, PicTasti);
    labPage->setObjectName(u"labPage"_s);
    tasti->addWidget(labPage);
    LabMsg = new QLabel(PicTasti);
    LabMsg->setObjectName(u"LabMsg"_s);
    tasti->addWidget(LabMsg, 1);
    v->addWidget(PicTasti);
    PicPrinc = new QScrollArea(this);
    PicPrinc->setObjectName(u"PicPrinc"_s);
    PicPrinc->setBackgroundRole(QPalette::Dark);
    PicSec = new QLabel;
    PicSec->setObjectName(u"PicSec"_s);
    PicSec->setAutoFillBackground(true);
    PicSec->setStyleSheet(u"background: white"_s);
    PicPrinc->setWidget(PicSec);
    PicPrinc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    v->addWidget(PicPrinc, 1);
    connect(ComEsci, &QPushButton::clicked, this, [this] { ComEsci_Click(); });
    obAttivo = true;
    SistImgFrecce();
    resize(900, 700);
    // Scaled by the print windows' own factor ("StaVid"); a failure leaves it as it is.
    try {
        double fattore = -2;
        Comune::RidimForm(this, false, fattore);
    } catch (...) {
    }
}

FrmVStampa::~FrmVStampa()
{
    // A preview deleted without closing still lets its job go.
    if (m_lavoro)
        m_lavoro->StaccaAnteprima(nullptr);
}

QScrollBar *FrmVStampa::hscPosOri() const { return PicPrinc->horizontalScrollBar(); }
QScrollBar *FrmVStampa::vscPosVert() const { return PicPrinc->verticalScrollBar(); }

// Empty both before the attach and when the temporary folder could not be created. In the second
// case saving a page fails and memoriaEsaurita switches memorisation off.
QString FrmVStampa::cartellaPagine() const { return m_cartella && m_cartella->isValid() ? m_cartella->path() : QString(); }

QString FrmVStampa::filePagina(int pagina) const
{
    const QString c = cartellaPagine();
    // Numbers are padded to at least three digits: page 7 gives pagina.007.png, page 1000 gives
    // pagina.1000.png.
    return c.isEmpty() ? QString() : QDir(c).filePath(QString::asprintf("pagina.%03d.png", pagina));
}

// Attaches a job and resets its counters to page 1 with nothing saved. A null job only clears the
// link, leaving the folder and the picture as they are.
void FrmVStampa::ogStampa(LavoroStampa *lavoro)
{
    m_lavoro = lavoro;
    if (!lavoro)
        return;
    m_cartella = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(u"anteprima-XXXXXX"_s));
    lavoro->UltPagMem = 0;
    lavoro->PagCorr = 1;
    lavoro->PagRichiesta = 1;
    mostraNumero(lavoro->PagCorr);
    // 0 means no lower limit from the options; it also remains when PaginaDa cannot be converted
    // to a number.
    m_primaPagina = 0;
    if (lavoro->ogOpzSta) {
        QVariant v;
        lavoro->ogOpzSta->LeggiValore(u"PaginaDa"_s, 12, v);
        try {
            m_primaPagina = Funzioni::ValInt(v);
        } catch (const std::exception &) {
            m_primaPagina = 0;
        }
    }
}

void FrmVStampa::mostraNumero(int pagina) { labPage->setText(u"Pag."_s + QString::asprintf("%03d", pagina)); }

void FrmVStampa::paginaDisegnata()
{
    PicSec->setPixmap(QPixmap::fromImage(m_pagina));
    // The scroll area does not resize its widget, so the label must take the image's size for the
    // scroll bars to cover the whole page.
    PicSec->resize(m_pagina.size());
    if (m_lavoro)
        mostraNumero(m_lavoro->PagCorr);
}

void FrmVStampa::abilitaFreccia(int freccia, bool abilitata)
{
    // Besides the range, this keeps out the null slot 0. The picture is not redrawn here:
    // SistImgFrecce has to follow for the greyed look to match.
    if (freccia >= 1 && freccia <= 4)
        imaMuovi[freccia]->setEnabled(abilitata);
}

void FrmVStampa::SistImgFrecce()
{
    for (int i = 1; i <= 4; ++i) {
        const QIcon icona = iconaFreccia(style(), i);
        imaMuovi[i]->setIcon(imaMuovi[i]->isEnabled() ? icona
                                                      : QIcon(icona.pixmap(QSize(24, 24), QIcon::Disabled)));
    }
}

void FrmVStampa::abilitaEsci() { ComEsci->setEnabled(true); }

void FrmVStampa::messaggio(const QString &testo) { LabMsg->setText(testo); }

void FrmVStampa::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Arrows may have been enabled or disabled since their pictures were last made.
    SistImgFrecce();
}

// Needs an attached job, which imaMuovi_Click has already checked. The file is read into a local
// image, so a failed read leaves m_pagina and the displayed picture untouched.
bool FrmVStampa::mostraPagina()
{
    mostraNumero(m_lavoro->PagCorr);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QImage letta;
    const bool ok = letta.load(filePagina(m_lavoro->PagCorr), "PNG");
    QApplication::restoreOverrideCursor();
    if (!ok)
        return false;
    m_pagina = letta;
    paginaDisegnata();
    return true;
}

// Common end of a failed save or a failed read: memorisation goes off for the rest of the job, and
// "next" is the one arrow not disabled here.
void FrmVStampa::memoriaEsaurita()
{
    Messaggi::sistema(u"Non c'è abbastanza memoria per memorizzare le pagine:\n"
                      u"Provare con una dimensione di caratteri minore.\n"
                      u"MEMORIZZAZIONE DISABILITATA"_s);
    LavoroStampa &j = *m_lavoro;
    j.MemPagine = false;
    for (int i : {1, 2, 4})
        imaMuovi[i]->setEnabled(false);
    SistImgFrecce();
    // Override cursors are stacked, so one restore would not be enough if several are pending.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    // Without page files the job can only go forward, so the position returns to its newest page.
    j.PagCorr = j.UltPag;
    mostraNumero(j.PagCorr);
}

void FrmVStampa::imaMuovi_Click(int indice)
{
    if (!m_lavoro)
        return;
    LavoroStampa &j = *m_lavoro;
    hscPosOri()->setValue(0);
    vscPosVert()->setValue(0);
    // The newest page is kept before it is left.
    if (j.PagCorr == j.UltPag && j.PagCorr > j.UltPagMem && j.MemPagine) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // With pages 1 to 3 drawn and UltPagMem 2, leaving page 3 writes pagina.003.png and raises
        // UltPagMem to 3. Coming back to page 3 later does not write it again.
        const bool salvata = m_pagina.save(filePagina(j.PagCorr), "PNG");
        QApplication::restoreOverrideCursor();
        if (!salvata)
            return memoriaEsaurita();
        j.UltPagMem = j.PagCorr;
    }
    // First page that can be shown: PaginaDa 5 gives 5, while 0 gives 1.
    const int primo = std::max(1, m_primaPagina);
    bool letta = true;
    switch (indice) {
    case 1:
        if (j.MemPagine && j.PagCorr >= m_primaPagina) {
            j.PagCorr = primo;
            letta = mostraPagina();
        }
        break;
    case 2:
        if (j.MemPagine && j.PagCorr > primo) {
            --j.PagCorr;
            letta = mostraPagina();
        }
        break;
    case 3:
        // Advanced before the tests, which therefore look at the wanted page. With UltPag 3, going
        // from 2 to 3 reloads a file, while going from 3 to 4 asks the job.
        ++j.PagCorr;
        if (j.PagCorr <= j.UltPag && j.MemPagine) {
            letta = mostraPagina();
        } else if (LabMsg->text().compare(kTerminata, Qt::CaseInsensitive) != 0) {
            mostraNumero(j.PagCorr);
            // The request and the blank image must be ready before Prosegui, which lets the job go
            // on and draw into m_pagina.
            j.PagRichiesta = j.PagCorr;
            m_pagina.fill(Qt::white);
            PicSec->clear();
            j.Prosegui();
        } else {
            // The print has ended, so the advance is undone and the last page stays on display.
            --j.PagCorr;
        }
        break;
    case 4:
        if (j.MemPagine) {
            j.PagCorr = j.UltPag;
            letta = mostraPagina();
        }
        break;
    default:
        break;
    }
    if (!letta)
        memoriaEsaurita();
}

void FrmVStampa::ComEsci_Click()
{
    if (m_lavoro) {
        m_lavoro->AnteprimaChiusa = true;
        m_lavoro->Interrompi = 2;
        // A print still running stops here; the window goes once it has ended.
        m_lavoro->Prosegui();
    }
    // m_lavoro is tested again because it is a QPointer and becomes null if the job is deleted
    // during Prosegui. If close is called while the job is unfinished, closeEvent still refuses
    // it.
    if (Comlin::statoStampa() != 1 || !m_lavoro || m_lavoro->finita())
        close();
}

void FrmVStampa::closeEvent(QCloseEvent *e)
{
    if (m_lavoro && !m_lavoro->finita()) {
        Messaggi::sistema(u"Non si puo' uscire\nStampa ancora attiva"_s, QMessageBox::Critical,
                          u"Visualizzazione Stampe"_s);
        e->ignore();
        return;
    }
    obAttivo = false;
    // Deletes the folder and its page files, which is why UltPagMem goes back to 0 below.
    m_cartella.reset();
    if (LavoroStampa *j = m_lavoro) {
        j->UltPagMem = 0;
        j->PagCorr = 1;
        j->PagRichiesta = 1;
        j->AnteprimaChiusa = true;
        j->Interrompi = 1;
        if (QWidget *inCorso = j->FormInCorso())
            inCorso->close();
        // Cleared before detaching, so the destructor that follows the close does not detach the
        // job a second time; the local j still reaches it.
        m_lavoro = nullptr;
        j->StaccaAnteprima(nullptr);
    }
    e->accept();
    Stampa::finestraChiusa();
}

// ---- the zoom dialog ----

frmVStaPar::frmVStaPar(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmVStaPar"_s);
    setWindowTitle(u"Grandezza visualizzazione stampe"_s);
    auto *h = new QHBoxLayout(this);
    VsbProp = new QScrollBar(Qt::Vertical, this);
    VsbProp->setObjectName(u"VsbProp"_s);
    VsbProp->setRange(50, 180);
    VsbProp->setSingleStep(5);
    VsbProp->setPageStep(25);
    VsbProp->setValue(50);
    h->addWidget(VsbProp);
    auto *v = new QVBoxLayout;
    LabProp = new QLabel(this);
    LabProp->setObjectName(u"LabProp"_s);
    // A QLabel has no double-click signal, so eventFilter watches for it.
    LabProp->installEventFilter(this);
    v->addWidget(LabProp);
    PicProva = new QLabel(this);
    PicProva->setObjectName(u"PicProva"_s);
    PicProva->setMinimumSize(420, 90);
    PicProva->setAutoFillBackground(true);
    PicProva->setBackgroundRole(QPalette::Base);
    PicProva->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    v->addWidget(PicProva, 1);
    CheMemVid = new QCheckBox(u"Memorizza pagine"_s, this);
    CheMemVid->setObjectName(u"CheMemVid"_s);
    v->addWidget(CheMemVid);
    CmdOk = new QPushButton(u"OK"_s, this);
    CmdOk->setObjectName(u"CmdOk"_s);
    v->addWidget(CmdOk);
    h->addLayout(v, 1);
    connect(VsbProp, &QScrollBar::valueChanged, this, [this] { aggiornaProva(); });
    // The caller reads the choices after the window has hidden itself.
    connect(CmdOk, &QPushButton::clicked, this, [this] { hide(); });
    // The starting value was set before the signal was connected, so the first sample has to be
    // drawn explicitly.
    aggiornaProva();
}

// The sample is based on 10 points: zoom 67 gives 6.7 and zoom 180 gives 18.
double frmVStaPar::dimensioneProva() const { return VsbProp->value() / 100.0 * 10; }

void frmVStaPar::aggiornaProva()
{
    LabProp->setText(QString::number(VsbProp->value()));
    QFont f(u"Arial"_s);
    f.setPointSizeF(dimensioneProva());
    PicProva->setFont(f);
    PicProva->setText(u"Testo di Prova. Grandezza dei Caratteri in stampa, \n"
                      u"usando come Font base Arial di grandezza 10 "_s);
}

bool frmVStaPar::eventFilter(QObject *obj, QEvent *ev)
{
    // A double click on the value: the usual zoom, with the pages kept.
    if (obj == LabProp && ev->type() == QEvent::MouseButtonDblClick) {
        VsbProp->setValue(67);
        // setValue emits nothing when the bar is already at 67, so the sample is refreshed here in
        // either case.
        aggiornaProva();
        CheMemVid->setChecked(true);
        return true;
    }
    return QDialog::eventFilter(obj, ev);
}
