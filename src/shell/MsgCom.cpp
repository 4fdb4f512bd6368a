#include "shell/MsgCom.h"
#include "suite/core/Servizi.h"

#include "common/ui/Schermo.h"
#include "shell/FinestreStato.h"
#include "shell/StatoShell.h"
#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/ui/AiutoHtml.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

using namespace Qt::Literals::StringLiterals;

namespace {

namespace {
struct ServizioRisponditore {
    using Tipo = Messaggi::Risponditore;
    static Tipo predefinito() { return {}; }
};
}  // namespace

Messaggi::Risponditore &risponditore() { return servizi().di<ServizioRisponditore>(); }

QList<MessaggioMostrato> &registro()
{
    static QList<MessaggioMostrato> l;
    return l;
}

bool g_aperto = false;

// Twips to pixels of the screen (1440 twips to the inch).
int px(double twips)
{
    const QScreen *s = QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInchX() : 96.0;
    return static_cast<int>(twips * dpi / 1440.0 + 0.5);
}

QRect schermo()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

QRect areaUtile()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Keys the clerk typed before the box came up go to the box, in the order typed. The platform
// has them already, addressed to the window the clerk was typing in; once the box shows it blocks
// that window, and keys addressed to a blocked window are dropped. So before the box shows, what
// is waiting is served with the keys held back (the clicks on the program's windows dropped, as
// the box would), and the keys are handed to the box: Enter answers it as a click on its default
// button would, any other key is the box's to ignore.
class TastiInAnticipo : public QObject {
public:
    TastiInAnticipo()
    {
        // Only a desktop's platform has keys queued ahead; on the headless ones nothing waits, and
        // what a caller posted for the box is left to run once the box is up.
        const QString piattaforma = QGuiApplication::platformName();
        if (piattaforma == u"offscreen"_s || piattaforma == u"minimal"_s)
            return;
        qApp->installEventFilter(this);
        QCoreApplication::processEvents();
        qApp->removeEventFilter(this);
    }
    ~TastiInAnticipo() override { qDeleteAll(m_tenuti); }
    TastiInAnticipo(const TastiInAnticipo &) = delete;
    TastiInAnticipo &operator=(const TastiInAnticipo &) = delete;

    // Hands the keys to `box`: they reach it once it shows.
    void consegna(QWidget *box)
    {
        for (QEvent *e : std::as_const(m_tenuti))
            QCoreApplication::postEvent(box, e);
        m_tenuti.clear();
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (!e->spontaneous())
            return false;
        switch (e->type()) {
        case QEvent::ShortcutOverride:
            // The key is wanted as a key: no shortcut of the window under the box runs on it.
            e->accept();
            return true;
        case QEvent::KeyPress: m_tenuti.append(e->clone()); return true;
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: return true;
        default: return false;
        }
    }

private:
    QList<QEvent *> m_tenuti;
};

}  // namespace

namespace Messaggi {

Risponditore impostaRisponditore(Risponditore r)
{
    Risponditore prima = std::move(risponditore());
    risponditore() = std::move(r);
    return prima;
}

const QList<MessaggioMostrato> &mostrati() { return registro(); }
void azzeraMostrati() { registro().clear(); }
bool boxAperto() { return g_aperto; }

namespace {
struct ServizioSegnale {
    using Tipo = std::function<void()>;
    static Tipo predefinito() { return [] { QApplication::beep(); }; }
};
}  // namespace

std::function<void()> &segnale() { return servizi().di<ServizioSegnale>(); }

QString titoloProgramma()
{
    const QString t = QGuiApplication::applicationDisplayName();
    return t.isEmpty() ? u"Fatture"_s : t;
}

int sistema(const QString &testo, QMessageBox::Icon icona, const QString &titolo)
{
    MessaggioMostrato m;
    m.tipo = MessaggioMostrato::Tipo::Sistema;
    m.testo = testo;
    m.pulsanti = {u"OK"_s};
    m.titolo = titolo.isEmpty() ? titoloProgramma() : titolo;
    m.icona = icona;
    m.risposta = 1;
    if (risponditore()) {
        risponditore()(m);
    } else {
        QMessageBox box(icona, m.titolo, testo, QMessageBox::Ok);
        box.exec();
    }
    registro().append(m);
    return 1;
}

}  // namespace Messaggi

ErroreCorrente erroreDa(const std::exception &e, const QString &origine)
{
    ErroreCorrente c;
    c.origine = origine;
    c.numero = Funzioni::NumErrore(e);
    c.descrizione = Funzioni::DescrizioneErrore(e);
    c.rifiuto = dynamic_cast<const Rifiuto *>(&e) != nullptr;
    return c;
}

QString TestoErroreProcedura(const QString &procedura, const std::exception &e, const QString &passo)
{
    const ErroreCorrente c = erroreDa(e);
    QString t = procedura + u" Errore n°"_s + QString::number(Funzioni::NumErrore(c.numero)) + u" :"_s + c.descrizione;
    if (!passo.isEmpty())
        t += u" in: "_s + passo;
    return t;
}

QString TestoErrore(const ErroreCorrente &corrente, const std::optional<QString> &descrizione,
                    const std::optional<int> &numero, const QString &pri, const QString &dop, bool perMenu)
{
    QString d;
    if (descrizione) {
        d = *descrizione;
    } else if (perMenu) {
        d = corrente.origine.isEmpty() ? corrente.descrizione : corrente.origine;
    } else {
        d = corrente.descrizione;
        if (!corrente.origine.isEmpty())
            d += u" - "_s + corrente.origine;
    }
    const int n = numero ? *numero : Funzioni::NumErrore(corrente.numero);
    return pri + u"Errore("_s + QString::number(n) + u"): "_s + d + dop;
}

frmMsgCom::frmMsgCom(const QString &psLabel, const QStringList &pulsanti, const QString &titolo, int piLargForm,
                     int piLatiForm, const std::optional<double> &pvFontSize, int piComDefault,
                     const std::optional<int> &pvWidthCom, bool pbSempreTxt, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"frmMsgCom"_s);
    setWindowTitle(titolo);
    setModal(true);

    // The box is scaled by its own screen factor ("Risoluzione Video"/"MsgCom", resolved at
    // start); a factor still to resolve (-2) is resolved here once and kept for the next
    // messages. Before start-up has read the settings (0) the box shows as designed. The scaling
    // takes the designed sizes and fonts; a font size or a button width the caller gives is used
    // as given.
    const double scala = stato().gdRisVidMsg == 0 ? 1.0 : Comune::RidimForm(this, true, stato().gdRisVidMsg);
    const auto design = [scala](double twips) { return px(twips * scala); };
    if (QFont carattere = font(); scala != 1 && carattere.pointSizeF() > 0) {
        carattere.setPointSizeF(carattere.pointSizeF() * scala);
        setFont(carattere);
    }

    LabMessaggio = new QLabel(this);
    LabMessaggio->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    txtMessaggio = new QPlainTextEdit(this);
    txtMessaggio->setReadOnly(true);
    txtMessaggio->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMessaggio->hide();
    if (pvFontSize) {
        QFont f = LabMessaggio->font();
        f.setPointSizeF(*pvFontSize);
        LabMessaggio->setFont(f);
        txtMessaggio->setFont(f);
    }

    const int larghezzaPulsante = pvWidthCom ? px(*pvWidthCom) : design(1515);
    const int altezzaPulsante = design(435);
    const int n = static_cast<int>(pulsanti.size());
    // The default button is the one that has the focus at opening: Enter presses it, as a click
    // would, whatever the number of buttons.
    const int predefinito = piComDefault >= 1 && piComDefault <= n ? piComDefault - 1 : 0;
    for (int i = 0; i < n; ++i) {
        auto *b = new QPushButton(pulsanti.at(i), this);
        b->setFixedSize(larghezzaPulsante, altezzaPulsante);
        b->setAutoDefault(false);
        b->setDefault(i == predefinito);
        connect(b, &QPushButton::clicked, this, [this, i] { premi(i); });
        ComEsegui << b;
    }

    // Width: the buttons, or the text, or the widest the window may be.
    const int massima = schermo().width() * piLargForm / 100;
    const int totalePulsanti = n * (larghezzaPulsante + px(400));
    const int lati = px(piLatiForm);
    const QFontMetrics fm(LabMessaggio->font());
    const QRect naturale = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignHCenter, psLabel);
    int larghezza = massima;
    QSize etichetta = naturale.size();
    if (totalePulsanti > naturale.width() + lati) {
        m_daiPulsanti = true;
        larghezza = totalePulsanti;
    } else if (naturale.width() + lati > massima) {
        LabMessaggio->setWordWrap(true);
        etichetta = fm.boundingRect(QRect(0, 0, massima, 100000), Qt::AlignHCenter | Qt::TextWordWrap, psLabel).size();
        etichetta.setWidth(massima);
    } else {
        larghezza = naturale.width() + lati;
    }
    LabMessaggio->setText(psLabel);

    // Height: the text and the buttons, unless the screen cannot hold it.
    const int sopraEtichetta = design(180);
    const int voluta = sopraEtichetta + etichetta.height() + px(290) + altezzaPulsante + px(150);
    const int disponibile = areaUtile().height();
    int altezza = voluta;
    int sopraPulsanti = 0;
    if (voluta > disponibile || pbSempreTxt) {
        altezza = disponibile;
        LabMessaggio->hide();
        txtMessaggio->show();
        sopraPulsanti = altezza - altezzaPulsante - px(290);
        const int sopraTesto = design(120);
        txtMessaggio->setGeometry(0, sopraTesto, larghezza, sopraPulsanti - sopraTesto - px(290));
        txtMessaggio->setPlainText(psLabel);
    } else {
        sopraPulsanti = sopraEtichetta + etichetta.height() + px(290);
        altezza = sopraPulsanti + altezzaPulsante + px(150);
        LabMessaggio->setGeometry((larghezza - etichetta.width()) / 2, sopraEtichetta, etichetta.width(),
                                  etichetta.height());
    }

    // Buttons: 400 twips apart when they set the width, otherwise sharing it evenly.
    const int spazio = m_daiPulsanti ? px(400) : (n > 0 ? (larghezza - n * larghezzaPulsante) / n : 0);
    int sinistra = spazio / 2;
    for (QPushButton *b : std::as_const(ComEsegui)) {
        b->move(sinistra, sopraPulsanti);
        sinistra += larghezzaPulsante + spazio;
    }
    setFixedSize(larghezza, altezza);

    // The default button is first in the tab order, so it has the focus when the window opens.
    if (n > 0) {
        QPushButton *primo = ComEsegui.at(predefinito);
        primo->setFocus();
        for (QPushButton *b : std::as_const(ComEsegui))
            if (b != primo)
                setTabOrder(primo, b);
    }
    const QRect s = schermo();
    move(s.x() + (s.width() - larghezza) / 2, s.y() + (s.height() - altezza) / 2);
}

void frmMsgCom::premi(int indice) { done(indice + 1); }

void frmMsgCom::keyPressEvent(QKeyEvent *e)
{
    // The help keys open the program's online help.
    if (AiutoHtml::TastiAiutoHtml(e, this)) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmMsgCom::reject()
{
    // Esc and the frame: button 2 when it is the cancel button, otherwise no answer.
    done(ComEsegui.size() == 2 ? 2 : 0);
}

int frmMsgCom::msgCom(const QString &psLabel, const QString &psCom1, const std::optional<QString> &pvCom2,
                      const std::optional<QString> &pvCom3, const std::optional<QString> &pvTitolo, int piLargForm,
                      bool pbSuona, int piLatiForm, const std::optional<double> &pvFontSize, int piComDefault,
                      const std::optional<int> &pvWidthCom, bool pbSempreTxt)
{
    MessaggioMostrato m;
    m.testo = psLabel;
    m.pulsanti << psCom1;
    if (pvCom2) {
        m.pulsanti << *pvCom2;
        if (pvCom3)
            m.pulsanti << *pvCom3;
    }
    m.titolo = pvTitolo ? *pvTitolo : Messaggi::titoloProgramma();
    m.predefinito = piComDefault;
    m.sempreTesto = pbSempreTxt;
    if (g_aperto) {
        // A second message while one is on screen (from a timer, a command of the menu): nothing
        // is shown and the caller gets no answer.
        m.rifiutato = true;
        registro().append(m);
        return 0;
    }
    g_aperto = true;
    struct Chiudi {
        ~Chiudi() { g_aperto = false; }
    } chiudi;
    if (pbSuona && Messaggi::segnale())
        Messaggi::segnale()();
    if (risponditore()) {
        m.risposta = risponditore()(m);
        registro().append(m);
        return m.risposta;
    }
    const bool cursore = QApplication::overrideCursor() != nullptr;
    if (cursore)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    int risposta = 0;
    {
        TastiInAnticipo anticipo;
        QPointer<frmMsgCom> box = new frmMsgCom(psLabel, m.pulsanti, m.titolo, piLargForm, piLatiForm, pvFontSize,
                                                piComDefault, pvWidthCom, pbSempreTxt);
        anticipo.consegna(box);
        risposta = box->exec();
        delete box.data();
    }
    if (cursore)
        QApplication::restoreOverrideCursor();
    m.risposta = risposta;
    registro().append(m);
    return risposta;
}

int frmMsgCom::MsgErrfrm(const ErroreCorrente &corrente, const std::optional<QString> &pvError,
                         const std::optional<int> &pverr, const QString &psMsgAggPri, const QString &psMsgAggDop,
                         const std::optional<QString> &pvTitolo)
{
    // A refusal is no error: the clerk reads its words, without a number.
    const QString testo = corrente.rifiuto && !pvError && !pverr
                              ? psMsgAggPri + corrente.descrizione + psMsgAggDop
                              : TestoErrore(corrente, pvError, pverr, psMsgAggPri, psMsgAggDop);
    return msgCom(testo, u"&Ok"_s, std::nullopt, std::nullopt, pvTitolo);
}

int MsgErrBox(const ErroreCorrente &corrente, const std::optional<QString> &descrizione,
              const std::optional<int> &numero, const QString &pri, const QString &dop)
{
    return Messaggi::sistema(TestoErrore(corrente, descrizione, numero, pri, dop), QMessageBox::Warning);
}

void MsgErrMenu(const ErroreCorrente &corrente, const std::optional<QString> &descrizione,
                const std::optional<int> &numero, const QString &pri, const QString &dop)
{
    QString testo = TestoErrore(corrente, descrizione, numero, pri, dop, true);
    bool mostrato = false;
    if (MenuClient *menu = stato().menu) {
        try {
            QVariant argomento = testo;
            menu->EseguiFunzione(u"MsgBox"_s, u"Tutti"_s, argomento);
            mostrato = true;
        } catch (const ErroreMenu &) {
            // The menu cannot show it: the user still gets to read it here.
        }
    }
    if (!mostrato)
        Messaggi::sistema(testo, QMessageBox::Warning);
    ChiudiFrmConn();
}

Domande::Interlocutore &InterlocutoreMsgCom()
{
    class MsgComPerDomande : public Domande::Interlocutore {
    public:
        int chiedi(const QString &testo, const QStringList &pulsanti, int predefinito) override
        {
            if (pulsanti.isEmpty())
                return frmMsgCom::msgCom(testo, u"&Ok"_s, std::nullopt, std::nullopt, std::nullopt, 80, false, 600,
                                         std::nullopt, predefinito);
            return frmMsgCom::msgCom(testo, pulsanti.at(0),
                                     pulsanti.size() > 1 ? std::optional<QString>(pulsanti.at(1)) : std::nullopt,
                                     pulsanti.size() > 2 ? std::optional<QString>(pulsanti.at(2)) : std::nullopt,
                                     std::nullopt, 80, false, 600, std::nullopt, predefinito);
        }
    };
    static MsgComPerDomande i;
    return i;
}
