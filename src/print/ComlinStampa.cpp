#include "print/ComlinStampa.h"

#include "print/GanciStampa.h"
#include "print/Stampanti.h"
#include "print/VStampa.h"
#include "shell/MsgCom.h"
#include "suite/ui/Barra.h"
#include "suite/ui/SopraAlProprietario.h"

#include <QCloseEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

QFont fontIniziale()
{
    QFont f(u"Arial"_s);
    f.setPointSize(10);
    f.setBold(false);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    return f;
}

QPushButton *pulsante(QWidget *padre, const char *nome, const QString &testo)
{
    auto *b = new QPushButton(testo, padre);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

}  // namespace

FrmComlinStampa::FrmComlinStampa(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FrmComlinStampa"_s);
    setWindowTitle(u"Stampa dati della lista"_s);
    auto *v = new QVBoxLayout(this);
    auto *scelte = new QHBoxLayout;
    fraOrientamento = new QGroupBox(u"Orientamento"_s, this);
    fraOrientamento->setObjectName(u"fraOrientamento"_s);
    auto *vo = new QVBoxLayout(fraOrientamento);
    OptOrientamento[1] = new QRadioButton(u"Verticale"_s, fraOrientamento);
    OptOrientamento[0] = new QRadioButton(u"Orizzontale"_s, fraOrientamento);
    FraTipSta = new QGroupBox(u"Stampa "_s, this);
    FraTipSta->setObjectName(u"FraTipSta"_s);
    auto *vt = new QVBoxLayout(FraTipSta);
    OptTipsta[1] = new QRadioButton(u"Tutte le colonne "_s, FraTipSta);
    OptTipsta[0] = new QRadioButton(u"Solo le colonne visibili"_s, FraTipSta);
    for (int i : {1, 0}) {
        OptOrientamento[i]->setObjectName(u"OptOrientamento"_s + QString::number(i));
        vo->addWidget(OptOrientamento[i]);
        OptTipsta[i]->setObjectName(u"OptTipsta"_s + QString::number(i));
        vt->addWidget(OptTipsta[i]);
    }
    OptOrientamento[1]->setChecked(true);
    OptTipsta[1]->setChecked(true);
    scelte->addWidget(fraOrientamento);
    scelte->addWidget(FraTipSta);
    v->addLayout(scelte);
    labStaAttuale = new QLabel(u"Stampante attuale:"_s, this);
    labStaAttuale->setObjectName(u"labStaAttuale"_s);
    labStaAttuale->setFrameShape(QFrame::Box);
    labStaAttuale->setAlignment(Qt::AlignCenter);
    v->addWidget(labStaAttuale);
    auto *g = new QGridLayout;
    CmdSceFont = pulsante(this, "CmdSceFont", u"Scegli Font"_s);
    comSceStam = pulsante(this, "comSceStam", u"Seleziona Stampante"_s);
    ComUsaDef = pulsante(this, "ComUsaDef", u"Stampante predefinita"_s);
    CmdStampa = pulsante(this, "CmdStampa", u"&STAMPA"_s);
    CmdEsci = pulsante(this, "CmdEsci", u"&ESCI"_s);
    g->addWidget(CmdSceFont, 0, 0);
    g->addWidget(comSceStam, 0, 1);
    g->addWidget(ComUsaDef, 0, 2);
    g->addWidget(CmdStampa, 1, 0);
    g->addWidget(CmdEsci, 1, 2);
    v->addLayout(g);
    for (QPushButton *b : {CmdSceFont, comSceStam, ComUsaDef, CmdStampa, CmdEsci})
        b->setAutoDefault(false);
    connect(CmdStampa, &QPushButton::clicked, this, [this] { CmdStampa_Click(); });
    connect(CmdSceFont, &QPushButton::clicked, this, [this] { CmdSceFont_Click(); });
    connect(comSceStam, &QPushButton::clicked, this, [this] { comSceStam_Click(); });
    connect(ComUsaDef, &QPushButton::clicked, this, [this] { ComUsaDef_Click(); });
    connect(CmdEsci, &QPushButton::clicked, this, [this] { close(); });

    // The preview is a window of the dialog's that printed it: kept above it, closed with it.
    fabbricaAnteprima = [this] {
        auto *anteprima = new FrmVStampa;
        SopraAlProprietario::tieniSopra(*anteprima, *this);
        return anteprima;
    };
    sceltaFont = [this](const QFont &iniziale) -> std::optional<QFont> {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, iniziale, this, u"Scegliere il font per la stampa"_s);
        return ok ? std::optional<QFont>(f) : std::nullopt;
    };
    m_font = fontIniziale();
}

FrmComlinStampa::~FrmComlinStampa()
{
    // A job still running loses the options it was reading: it is stopped, and the print state
    // is given back here since its end will reach nobody.
    if (m_lavoro && !m_lavoro->finita()) {
        disconnect(m_lavoro, nullptr, this, nullptr);
        m_lavoro->ogOpzSta = nullptr;
        m_lavoro->Ferma();
        Comlin::statoStampa() = 0;
    }
}

void FrmComlinStampa::mostra(const ListaDaStampare &lista)
{
    m_lista = lista;
    m_motore = lista.ogComlin;
    const bool apertura = !isVisible();
    if (apertura)
        carica();
    // A window of the list's window: kept above it, brought back to the front by a click on it,
    // closed with it (its "&STAMPA" would print a list no longer there).
    if (lista.finestra)
        SopraAlProprietario::tieniSopra(*this, *lista.finestra);
    // Placed at each opening from the list's window, never from where it was last: a window
    // manager that puts a window shown again by its inner corner would move it down by its title
    // bar each time.
    if (apertura)
        posiziona();
    show();
    raise();
    activateWindow();
}

void FrmComlinStampa::posiziona()
{
    QWidget *lista = m_lista && m_lista->finestra ? m_lista->finestra->window() : nullptr;
    if (!lista || !lista->isVisible())
        return;  // the system places it
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
    // The dialog's frame is taken as wide as the list's: the same window manager draws both.
    const QRect fuori = lista->frameGeometry();
    const QRect dentro = lista->geometry();
    const QSize ingombro = size() + (fuori.size() - dentro.size());
    constexpr int kDistanza = 8;
    int x = fuori.center().x() - ingombro.width() / 2;
    int y = fuori.top() + (fuori.height() - ingombro.height()) / 2;
    const QScreen *s = lista->screen();
    const QRect schermo = s ? s->availableGeometry() : QRect();
    Barra *barra = m_motore ? m_motore->barra() : nullptr;
    if (barra && barra->isVisible()) {
        const QRect comandi(barra->mapToGlobal(QPoint(0, 0)), barra->size());
        y = std::max(y, comandi.bottom() + 1 + kDistanza);
        // No room under the toolbar on the screen: above it, when there is room there.
        if (schermo.isValid() && y + ingombro.height() > schermo.bottom() + 1 &&
            comandi.top() - kDistanza - ingombro.height() >= schermo.top())
            y = comandi.top() - kDistanza - ingombro.height();
    }
    if (schermo.isValid()) {
        x = std::clamp(x, schermo.left(), std::max(schermo.left(), schermo.right() + 1 - ingombro.width()));
        y = std::clamp(y, schermo.top(), std::max(schermo.top(), schermo.bottom() + 1 - ingombro.height()));
    }
    // The frame's corner at (x, y), given as the inner corner under a frame as the list's: a move
    // to the frame's corner would put the inner corner there at the first showing, when the
    // dialog's own frame is not known yet, and the title bar a frame higher, over the toolbar.
    setGeometry(QRect(QPoint(x, y) + (dentro.topLeft() - fuori.topLeft()), size()));
}

void FrmComlinStampa::carica()
{
    m_font = fontIniziale();
    VisStaAttuale();
}

void FrmComlinStampa::VisStaAttuale()
{
    QPrinter attuale(QPrinter::ScreenResolution);
    if (!m_opzioni.osNomeStampante.trimmed().isEmpty())
        attuale.setPrinterName(m_opzioni.osNomeStampante.trimmed());
    labStaAttuale->setText(m_opzioni.DescStampante(attuale));
}

void FrmComlinStampa::CmdSceFont_Click()
{
    if (!sceltaFont)
        return;
    // Cancelled: the font stays as it was.
    if (const std::optional<QFont> f = sceltaFont(fontIniziale()))
        m_font = *f;
}

void FrmComlinStampa::comSceStam_Click()
{
    int tipo = 3;
    m_opzioni.Inizializza(tipo, true);
    if (const Stampa::SceltaUscita &scegli = Stampa::sceltaUscita())
        scegli(m_opzioni, this);
    VisStaAttuale();
}

void FrmComlinStampa::ComUsaDef_Click()
{
    // The system's default printer, by leaving the name empty: it is never changed here.
    const QPrinterInfo predefinita = QPrinterInfo::defaultPrinter();
    m_opzioni.osNomeStampante.clear();
    m_opzioni.osNomePorta = predefinita.isNull() ? QString() : predefinita.location();
    VisStaAttuale();
}

void FrmComlinStampa::CmdStampa_Click()
{
    if (Comlin::statoStampa() == 1) {
        Messaggi::sistema(u"Si può lanciare solo una stampa alla volta"_s);
        return;
    }
    if (!m_lista)
        return;
    // The list as its grid shows it now (rows searched again, columns moved): the grid gives it.
    if (m_motore)
        m_lista = m_motore->DatiStampa();
    const int orientamento = OptOrientamento[0]->isChecked() ? 2 : OptOrientamento[1]->isChecked() ? 1 : -1;
    const QString colonne = OptTipsta[0]->isChecked() ? u"V"_s : OptTipsta[1]->isChecked() ? u"T"_s : QString();
    if (orientamento == -1 && fraOrientamento->isEnabled()) {
        Messaggi::sistema(u"Scegliere un' orientamento"_s);
        OptOrientamento[0]->setFocus();
        return;
    }
    if (colonne.isEmpty() && FraTipSta->isEnabled()) {
        Messaggi::sistema(u"Scegliere un tipo di stampa"_s);
        OptTipsta[0]->setFocus();
        return;
    }
    // The dialog says why in its own words.
    if (m_opzioni.oiStaVid == 0 && !Stampanti::ImpostaStampanteStampa(m_opzioni, false)) {
        frmMsgCom::msgCom(u"Impossibile impostare la stampante predefinita\nper stampare su "_s +
                              m_opzioni.osNomeStampante +
                              u" uscire dal programma e rientrare\nOppure scegliere un'altra stampante"_s,
                          u"&Ok"_s);
        return;
    }
    auto *lavoro = new LavoroStampa;
    lavoro->ofrmVStampa = fabbricaAnteprima;
    lavoro->ofrmStampaInCorso = m_lista->ofrmStampaInCorso;
    lavoro->ogOpzSta = &m_opzioni;
    m_lavoro = lavoro;
    connect(lavoro, &LavoroStampa::terminata, this, &FrmComlinStampa::stampaTerminata);
    // The job has a copy of the list: the dialog keeps its own for the next "&STAMPA".
    Comlin::statoStampa() = 1;
    lavoro->Avvia(*m_lista, m_font, orientamento, colonne);
}

void FrmComlinStampa::stampaTerminata(const InvioEmail::Esito &esito)
{
    Comlin::statoStampa() = 0;
    m_lavoro = nullptr;
    if (!esito.riuscito && !esito.errore.isEmpty())
        frmMsgCom::msg(esito.errore);
}

void FrmComlinStampa::closeEvent(QCloseEvent *e)
{
    QDialog::closeEvent(e);
    Stampa::finestraChiusa();
}
