/*
 * Builds and runs a modal question whose answer is an article code with its two level groups.
 * ChiediArticoloMatricola creates the window, fills it through imposta, waits in exec and reads
 * the answer back while the window still exists. DecodArticolo is the centre: typing, the searches
 * and imposta all end there, and it leaves its verdict in the article box's background colour.
 * comOk_Click reads that colour through inErrore, so the text has to be decoded before it is
 * confirmed.
 */
#include "documents/MatrArt.h"

#include "common/ui/Decodifica.h"
#include "suite/core/Funzioni.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

frmMatrArt::frmMatrArt(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmMatrArt"_s);
    setWindowTitle(u"Richiesta codice articolo abbinato alla matricola"_s);
    // Left only through its two buttons.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint);
    auto *v = new QVBoxLayout(this);
    auto *titolo = new QLabel(u"Richiesta codice articolo della matricola in lettura"_s, this);
    titolo->setStyleSheet(u"font-weight: bold"_s);
    v->addWidget(titolo);
    auto *g = new QGridLayout;
    // Puts a caption in column 0 and its value label, kept as lab[i], across columns 1 to 3. The
    // caption is returned so that it can be hidden along with its value, as labStato is. imposta
    // needs these entries to exist, since operator[] on a missing key would insert a null pointer.
    const auto etichetta = [&](int i, const QString &didascalia, int riga, QGridLayout *dove) {
        QLabel *d = new QLabel(didascalia, this);
        dove->addWidget(d, riga, 0);
        lab[i] = new QLabel(this);
        lab[i]->setObjectName(u"lab%1"_s.arg(i));
        dove->addWidget(lab[i], riga, 1, 1, 3);
        return d;
    };
    etichetta(10, u"Matricola:"_s, 0, g);
    lab[20] = new QLabel(this);
    lab[20]->setObjectName(u"lab20"_s);
    lab[20]->setAlignment(Qt::AlignCenter);
    lab[20]->setStyleSheet(u"font-weight: bold"_s);
    g->addWidget(lab[20], 1, 0, 1, 4);
    labStato = etichetta(40, u"Stato precedente:"_s, 2, g);
    g->addWidget(new QLabel(u"Articolo:"_s, this), 3, 0);
    txt30 = new QLineEdit(this);
    txt30->setObjectName(u"txt30"_s);
    g->addWidget(txt30, 3, 1);
    comHlp30 = new QPushButton(u".."_s, this);
    comHlp30->setObjectName(u"comHlp30"_s);
    comHlp30->setAutoDefault(false);
    // A click here leaves the focus where it is, so it does not set off the decoding done on
    // FocusOut before the search opens.
    comHlp30->setFocusPolicy(Qt::NoFocus);
    g->addWidget(comHlp30, 3, 2);
    lab[30] = new QLabel(this);
    lab[30]->setObjectName(u"lab30"_s);
    g->addWidget(lab[30], 3, 3);
    g->setColumnStretch(3, 1);
    v->addLayout(g);

    picNonUlt = new QWidget(this);
    picNonUlt->setObjectName(u"picNonUlt"_s);
    auto *h = new QHBoxLayout(picNonUlt);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(u"Con movimento successivo in data:"_s, picNonUlt));
    lab[50] = new QLabel(picNonUlt);
    lab[50]->setObjectName(u"lab50"_s);
    h->addWidget(lab[50]);
    h->addWidget(new QLabel(u"con stato:"_s, picNonUlt));
    lab[60] = new QLabel(picNonUlt);
    lab[60]->setObjectName(u"lab60"_s);
    h->addWidget(lab[60], 1);
    v->addWidget(picNonUlt);

    auto *b = new QHBoxLayout;
    b->addStretch(1);
    comOk = new QPushButton(u"&Ok"_s, this);
    comOk->setObjectName(u"comOk"_s);
    comOk->setAutoDefault(false);
    ComAnnulla = new QPushButton(u"&Annulla"_s, this);
    ComAnnulla->setObjectName(u"ComAnnulla"_s);
    ComAnnulla->setAutoDefault(false);
    b->addWidget(comOk);
    b->addWidget(ComAnnulla);
    v->addLayout(b);

    connect(comOk, &QPushButton::clicked, this, [this] { comOk_Click(); });
    connect(ComAnnulla, &QPushButton::clicked, this, [this] {
        // Esc reaches reject() without passing here, and obOk then still has its initial false.
        obOk = false;
        reject();
    });
    connect(comHlp30, &QPushButton::clicked, this, [this] {
        txt30->setFocus();
        int scelto = 0;
        Comune::ApriAiutoRic(u"Articolo"_s, txt30, lab[30], Qt::Key_F2, {}, scelto);
        DecodArticolo(false);
    });
    txt30->installEventFilter(this);
    resize(620, 240);
}

void frmMatrArt::imposta(const Dettaglio::DomandaArticolo &d)
{
    lab[10]->setText(d.osMatricola);
    lab[20]->setText(d.osDescr);
    lab[40]->setText(d.osStatoPrec);
    const bool stato = !Funzioni::Vuoto(d.osStatoPrec);
    labStato->setVisible(stato);
    lab[40]->setVisible(stato);
    picNonUlt->setVisible(d.obNonUlt);
    lab[50]->setText(d.obNonUlt && d.otUltData.isValid() ? d.otUltData.toString(u"dd/MM/yyyy"_s) : QString());
    lab[60]->setText(d.obNonUlt ? d.osTipOpeSucc : QString());
    txt30->setText(d.osArticolo);
    // Must follow setText, because the decoding reads the box. With false, an unknown proposed
    // code is only marked.
    DecodArticolo(false);
    obEnabArt(d.obEnabArt);
}

void frmMatrArt::obEnabArt(bool pbAbil)
{
    txt30->setEnabled(pbAbil);
    lab[30]->setEnabled(pbAbil);
    comHlp30->setEnabled(pbAbil);
}

// The background colour is the only record of a failed decoding, so painting the box elsewhere
// would change what Ok accepts.
bool frmMatrArt::inErrore() const
{
    return Funzioni::ColoreSfondo(txt30) == QColor::fromRgba(stato().colErrore);
}

void frmMatrArt::DecodArticolo(bool pbFaiHelp)
{
    QVariantList campi{u"LivGruppo1"_s, u"LivGruppo2"_s};
    // campi goes in holding field names and is read back as their values, only when the lookup
    // returns -1. An empty box skips the lookup.
    const bool trovato = !Funzioni::Vuoto(txt30->text()) &&
                         Comune::DecodCodiceTxt(u"Articolo"_s, txt30, lab[30], {}, !pbFaiHelp, 0, QString(), &campi) == -1;
    if (trovato) {
        Funzioni::ImpColoreSfondo(txt30, QColor::fromRgba(stato().colNormale));
        osLivGruppo1 = campi.value(0).toString();
        osLivGruppo2 = campi.value(1).toString();
    } else {
        // Groups of an earlier article must not stay beside a code that was not found.
        osLivGruppo1.clear();
        osLivGruppo2.clear();
        if (!Funzioni::Vuoto(txt30->text())) {
            lab[30]->setText(u"** INESISTENTE **"_s);
            Funzioni::ImpColoreSfondo(txt30, QColor::fromRgba(stato().colErrore));
        } else {
            lab[30]->clear();
        }
    }
}

void frmMatrArt::comOk_Click()
{
    // Emptiness is tested apart because DecodArticolo never paints an empty box in the error
    // colour.
    if (Funzioni::Vuoto(txt30->text()) || inErrore())
        return;
    obOk = true;
    accept();
}

bool frmMatrArt::eventFilter(QObject *o, QEvent *e)
{
    // The event is not consumed, so the line edit still handles its own loss of focus.
    if (o == txt30 && e->type() == QEvent::FocusOut)
        DecodArticolo(true);
    if (o == txt30 && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Only Shift, Ctrl and Alt count, so the keypad's Enter, which carries KeypadModifier, is
        // still accepted.
        const bool senzaMod = (k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
        if (senzaMod && k->key() >= Qt::Key_F2 && k->key() <= Qt::Key_F7) {
            int scelto = 0;
            Comune::ApriAiutoRic(u"Articolo"_s, txt30, lab[30], k->key(), {}, scelto);
            DecodArticolo(false);
            return true;
        }
        if (senzaMod && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // The key is consumed here, so the Return that ends the typing does not also reach the
            // dialog.
            DecodArticolo(true);
            comOk->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

std::optional<Dettaglio::RispostaArticolo> ChiediArticoloMatricola(const Dettaglio::DomandaArticolo &d, QWidget *genitore)
{
    frmMatrArt f(genitore);
    f.imposta(d);
    f.exec();
    // Decided on obOk, which only comOk_Click sets to true; every other way out yields nullopt.
    if (!f.obOk)
        return std::nullopt;
    return Dettaglio::RispostaArticolo{f.osArticolo(), f.osLivGruppo1, f.osLivGruppo2};
}
