/*
 * Builds three small windows in code and leaves their contents to whoever shows them. The
 * connection splash is a single window held in shell().gfrmConn: FrmConn makes it when needed,
 * ChiudiFrmConn closes it and clears the link, and SplashFrmConn wraps both for the common message
 * services. The progress window lays out its counters at once when they change, so that the next
 * paint shows them whole. The posting-error window builds its fields from one table and hands them
 * out by number.
 */
#include "shell/FinestreStato.h"

#include "common/ui/Schermo.h"
#include "shell/StatoShell.h"
#include "shell/StileProgramma.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

QLabel *etichetta(const QString &testo, double punti, bool grassetto, QWidget *parent)
{
    auto *l = new QLabel(testo, parent);
    QFont f = l->font();
    f.setPointSizeF(punti);
    f.setBold(grassetto);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// The style's small picture of that kind, read as PNG from the toolkit's own resources (see
// StileProgramma); where the resource is missing the style gives it as it always does.
QPixmap iconaStile(const QWidget *w, QStyle::StandardPixmap tipo, const QString &risorsa, int lato)
{
    // lato counts only for the fallback icon; a picture found in the resources keeps its own size.
    const QPixmap p = PixmapStileComune(risorsa);
    return p.isNull() ? w->style()->standardIcon(tipo).pixmap(lato, lato) : p;
}

QLabel *riquadro(QLabel *l)
{
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    return l;
}

}  // namespace

// ---- frmConn ----

frmConn::frmConn(QWidget *parent) : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"frmConn"_s);
    setWindowTitle(u"Connessione al database"_s);
    // Closing deletes the window, so a link to it must be a guarded pointer or be cleared, as
    // ChiudiFrmConn does.
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(p);
    setAutoFillBackground(true);

    imgAccess = new QLabel(this);
    imgAccess->setPixmap(iconaStile(this, QStyle::SP_DriveHDIcon, u"harddrive-16.png"_s, 32));
    imgLogo = new QLabel(this);
    imgLogo->setPixmap(iconaStile(this, QStyle::SP_ComputerIcon, u"computer-16.png"_s, 96));
    // Logo, title, version and date start hidden; the splash adapter or MostraVersione shows them
    // when they are wanted.
    imgLogo->hide();
    labTitolo = etichetta(u"Ledrano"_s, 20.25, true, this);
    labTitolo->hide();
    labVersione = etichetta(u"Versione 9.99"_s, 14.25, true, this);
    labVersione->hide();
    LabDataVer = etichetta(u"del 06/11/1998"_s, 14.25, false, this);
    LabDataVer->hide();
    txtNomeDb = new QLineEdit(this);
    txtNomeDb->setReadOnly(true);
    QFont f = txtNomeDb->font();
    f.setPointSize(12);
    f.setBold(true);
    txtNomeDb->setFont(f);

    auto *griglia = new QGridLayout(this);
    griglia->addWidget(imgAccess, 0, 0, Qt::AlignTop | Qt::AlignLeft);
    griglia->addWidget(imgLogo, 0, 1, 3, 1, Qt::AlignCenter);
    griglia->addWidget(labTitolo, 0, 2);
    griglia->addWidget(labVersione, 1, 2);
    griglia->addWidget(LabDataVer, 2, 2);
    griglia->addWidget(txtNomeDb, 3, 0, 1, 3);
    resize(462, 220);
}

frmConn::~frmConn() = default;

void frmConn::showEvent(QShowEvent *e)
{
    // Centred on the screen wherever it was placed.
    if (const QScreen *s = QGuiApplication::primaryScreen()) {
        // The whole screen is taken, from its own origin: at 1920 by 1080 a window of 462 by 220
        // goes to x 729, y 430.
        const QRect r = s->geometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    QWidget::showEvent(e);
}

// Returns the splash in use or makes a new one, without showing it. The cast holds only while
// nothing but a frmConn is stored in gfrmConn.
frmConn *FrmConn()
{
    if (!shell().gfrmConn)
        shell().gfrmConn = new frmConn;
    return static_cast<frmConn *>(shell().gfrmConn.data());
}

void ChiudiFrmConn()
{
    if (QWidget *w = shell().gfrmConn) {
        // The deletion set off by close() comes later, from the event loop; clearing the link now
        // makes the next FrmConn build a new window instead of filling the one going away.
        w->close();
        shell().gfrmConn = nullptr;
    }
}

// Gives the message services one adapter for the whole run. It holds no window: each mostra asks
// FrmConn, so a splash closed in between is made again.
Comune::Messaggi::Splash &SplashFrmConn()
{
    class Adattatore : public Comune::Messaggi::Splash {
    public:
        void mostra(const Comune::Messaggi::DatiSplash &d) override
        {
            frmConn *f = FrmConn();
            if (!d.didascalia.isEmpty())
                f->setWindowTitle(d.didascalia);
            f->txtNomeDb->setText(d.testo);
            // -1 shows, 1 hides and any other value leaves the label as it was; the title below
            // follows the same rule.
            if (d.logo == -1 || d.logo == 1)
                f->imgLogo->setVisible(d.logo == -1);
            if (d.titolo == -1 || d.titolo == 1)
                f->labTitolo->setVisible(d.titolo == -1);
            // A blank text keeps the earlier title. Unlike version and date, a title text does not
            // make its label visible.
            if (!d.testoTitolo.trimmed().isEmpty())
                f->labTitolo->setText(d.testoTitolo);
            if (!d.versione.trimmed().isEmpty()) {
                f->labVersione->setText(d.versione);
                f->labVersione->show();
            }
            if (!d.dataVersione.trimmed().isEmpty()) {
                f->LabDataVer->setText(d.dataVersione);
                f->LabDataVer->show();
            }
            f->show();
            // A splash already on screen shows the new text at once (a window's load changes it
            // within one step of the start-up); one just shown is painted by the event loop
            // before the next step runs.
            f->repaint();
        }
        void chiudi() override { ChiudiFrmConn(); }
    };
    static Adattatore a;
    return a;
}

// ---- frmInElab ----

frmInElab::frmInElab(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"frmInElab"_s);
    setWindowTitle(u"In Elaborazione"_s);
    // The counters live in this inner panel, which starts hidden: showing the dialog alone shows
    // none of them until its user shows PicMsgElab.
    PicMsgElab = new QWidget(this);
    PicMsgElab->hide();
    LabMsgElab = riquadro(etichetta(u"in Elaborazione"_s, 18, false, PicMsgElab));
    LabFatti = riquadro(etichetta(u"1"_s, 12, true, PicMsgElab));
    LabDi = etichetta(u"di"_s, 9.75, false, PicMsgElab);
    labDaFare = riquadro(etichetta(u"999999"_s, 12, true, PicMsgElab));
    proDaFare = new QProgressBar(PicMsgElab);
    auto *contatori = new QHBoxLayout;
    contatori->addStretch();
    contatori->addWidget(LabFatti);
    contatori->addWidget(LabDi);
    contatori->addWidget(labDaFare);
    contatori->addStretch();
    auto *interno = new QVBoxLayout(PicMsgElab);
    interno->addWidget(LabMsgElab);
    interno->addLayout(contatori);
    interno->addWidget(proDaFare);
    auto *esterno = new QVBoxLayout(this);
    esterno->addWidget(PicMsgElab);
    resize(581, 194);
    Comune::RidimFormDaImpostazioni(this);
}

void frmInElab::MostraConteggio(const QString &fatti, const QString &totale, const QString &piuLargo)
{
    // The count boxes are as wide as the widest count from the first paint on: the layout would
    // widen them only after a repaint that comes first, cutting the count ("1.200" as ".20").
    for (QLabel *l : {LabFatti, labDaFare}) {
        // The widest text is put in only to be measured, with the box's own font and frame; the
        // real counts replace it below. For 7 of 1.200, a piuLargo of "1.200" gives both boxes
        // room for five characters.
        l->setText(piuLargo);
        l->setMinimumWidth(l->sizeHint().width());
    }
    LabFatti->setText(fatti);
    labDaFare->setText(totale);
    // The outer layout goes first, as it sets the panel's size, then the panel's own, which places
    // the boxes inside it. Activating works now instead of at the next layout event.
    layout()->activate();
    PicMsgElab->layout()->activate();
}

void frmInElab::showEvent(QShowEvent *e)
{
    if (const QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect r = s->geometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    QDialog::showEvent(e);
}

// ---- frmErrAggMov ----

frmErrAggMov::frmErrAggMov(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmErrAggMov"_s);
    setWindowTitle(u"Errore"_s);
    setModal(true);
    // One row per field: number, caption, grid row and column pair. The number is the key for Lab
    // and Label1 and must be unique, or the later field takes the earlier one's place in the maps.
    const struct {
        int indice;
        const char16_t *didascalia;
        int riga, colonna;
    } campi[] = {
        {10, u"Movimento Numero:", 0, 0}, {20, u"Del:", 0, 1},           {30, u"Causale:", 1, 0},
        {40, u"Unità da: ", 2, 0},        {50, u"Unità a: ", 2, 1},      {60, u"Listino:", 3, 0},
        {70, u"Moneta:", 3, 1},           {80, u"Cambio:", 4, 0},        {90, u"Articolo", 5, 0},
        {100, u"Quantità", 6, 0},         {110, u"Prezzo", 6, 1},        {120, u"Importo", 7, 0},
        {130, u"Qta agg magaz.", 8, 0},   {140, u"Prezzo In Lire", 8, 1}, {150, u"Prezzo in Euro", 9, 0},
    };
    auto *griglia = new QGridLayout;
    QPalette blu;
    blu.setColor(QPalette::WindowText, QColor(0, 0, 255));
    for (const auto &c : campi) {
        auto *didascalia = new QLabel(QString::fromUtf16(c.didascalia), this);
        auto *valore = riquadro(new QLabel(this));
        valore->setAlignment(Qt::AlignCenter);
        valore->setPalette(blu);
        valore->setObjectName(u"Lab_%1"_s.arg(c.indice));
        m_label1[c.indice] = didascalia;
        m_lab[c.indice] = valore;
        // Each field takes two grid columns: "Del:" with colonna 1 has its caption in column 2 and
        // its value in column 3.
        griglia->addWidget(didascalia, c.riga, c.colonna * 2);
        griglia->addWidget(valore, c.riga, c.colonna * 2 + 1);
    }
    labErrore = etichetta(u"Errore durante il disaggiornamento"_s, 13.5, false, this);
    LabMsgErr = riquadro(etichetta(QString(), 12, false, this));
    LabMsgErr->setPalette(blu);
    LabMsgErr->setWordWrap(true);
    comPresegui = new QPushButton(u"Prosegui"_s, this);
    QFont f = comPresegui->font();
    f.setPointSizeF(13.5);
    comPresegui->setFont(f);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(griglia);
    layout->addWidget(labErrore);
    layout->addWidget(LabMsgErr);
    layout->addWidget(comPresegui, 0, Qt::AlignHCenter);
    connect(comPresegui, &QPushButton::clicked, this, &QDialog::accept);
    resize(615, 433);
    Comune::RidimFormDaImpostazioni(this);
}

// Gives null for a number that has no field, such as 15, so callers must keep to the numbers of
// the table or test the result.
QLabel *frmErrAggMov::Lab(int indice) const
{
    const auto it = m_lab.find(indice);
    return it == m_lab.end() ? nullptr : it->second;
}

QLabel *frmErrAggMov::Label1(int indice) const
{
    const auto it = m_label1.find(indice);
    return it == m_label1.end() ? nullptr : it->second;
}
