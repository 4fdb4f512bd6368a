/*
 * Edits the PDF and e-mail settings that the menu keeps as named variables, inside a host window
 * or in a dialog that asks for the login before sending. MostraIniPE fills the boxes from the
 * variables and AggIniPE writes them back, so the first must run before the second; the save and
 * delete buttons also send the menu a request with one letter per setting. Up to three sending
 * configurations share the numbering of the boxes, 100 apart. oiRichDatiEmail decides how the work
 * ends: 0 hides the panel, another value hides its whole window.
 */
#include "print/PannelloPdfEmail.h"

#include "print/EmailStampa.h"
#include "shell/MsgCom.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/MenuClient.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"
#include "suite/ui/OpzStampa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

namespace {

// The flags of the settings each sending configuration has of its own.
constexpr int FlagConfigurazione[] = {6, 19, 17, 11, 10, 14, 15, 8, 12, 9, 18, 20, 21};
const QString Ok = QStringLiteral("&Ok");

int avviso(const QString &testo) { return frmMsgCom::msgCom(testo, Ok); }

bool conferma(const QString &testo)
{
    // Only the answer 1 confirms; every other result of the message counts as a refusal.
    return frmMsgCom::msgCom(testo, QStringLiteral("&Sì"), QStringLiteral("&No"), std::nullopt, std::nullopt, 80,
                             false, 600, std::nullopt, 1) == 1;
}

MenuClient *menu() { return stato().menu; }

// The value of a menu variable as text. A missing menu and an invalid or null value all give an
// empty string, so the boxes come up blank instead of failing.
QString leggiVarMenu(const QString &nome)
{
    MenuClient *m = menu();
    if (!m)
        return QString();
    const QVariant v = m->LeggiVar(nome, QString());
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// Without a menu the write is dropped silently. The INI buttons send their requests through here
// too, as writes to ScriviIniComuni and LeggiIniComuni.
void scriviVarMenu(const QString &nome, const QVariant &valore)
{
    if (MenuClient *m = menu())
        m->ScriviVar(nome, QString(), valore);
}

QString sN(bool b) { return b ? QStringLiteral("S") : QStringLiteral("N"); }
bool eS(const QString &v) { return Funzioni::UgualeTesto(v.trimmed(), u"S"); }

// A setting number as the boxes show it: blank for 0.
QString numeroMostrato(const QString &v)
{
    const int n = Funzioni::ValInt(v);
    return n == 0 ? QString() : QString::number(n);
}

// A port reaches 65535, past a 16-bit number: it is kept as a long one.
QString portaMostrata(const QString &v)
{
    const long n = Funzioni::ValLong(v);
    return n == 0 ? QString() : QString::number(n);
}

// Runs a button's work; a failure (the menu refusing a command, say) is shown, never thrown
// out of the event.
template <class F>
void protetto(F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
}

}  // namespace

PannelloPdfEmail::PannelloPdfEmail(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PicPdfEmail"));
    costruisci();
}

// Builds the controls once and files the numbered ones in maps, which is how the other methods
// find them. A setting with flag f has its save box under f and, when it is a text, its field
// under 1000 + f; configuration k (0 to 2) adds 100 * k. The login of the second configuration,
// flag 14, is field 1114 with save box 114. The recipients are the exception: 1005, 1505 and 1515
// share save box 5, and 1520 has none.
void PannelloPdfEmail::costruisci()
{
    auto *principale = new QVBoxLayout(this);
    auto *titolo = new QLabel(QStringLiteral("Parametri per stampe pdf ed email"), this);
    principale->addWidget(titolo);

    auto *griglia = new QGridLayout;
    principale->addLayout(griglia);
    griglia->addWidget(new QLabel(QStringLiteral("Salvare"), this), 0, 3);
    int riga = 1;

    const auto salva = [this](QWidget *padre, int flag) {
        auto *c = new QCheckBox(padre);
        c->setObjectName(QStringLiteral("ChePdfEmailSalva_%1").arg(flag));
        c->setToolTip(QStringLiteral("Salvare"));
        ChePdfEmailSalva.insert(flag, c);
        return c;
    };
    const auto casella = [this](QWidget *padre, int indice, const QString &didascalia) {
        auto *c = new QCheckBox(didascalia, padre);
        c->setObjectName(QStringLiteral("ChePdfEmailVal_%1").arg(indice));
        ChePdfEmailVal.insert(indice, c);
        return c;
    };
    const auto campo = [this](QWidget *padre, int indice) {
        auto *e = new QLineEdit(padre);
        e->setObjectName(QStringLiteral("txt_%1").arg(indice));
        txt.insert(indice, e);
        return e;
    };
    const auto cerca = [this](QWidget *padre, int indice) {
        auto *b = new QPushButton(QStringLiteral("Cerca"), padre);
        b->setObjectName(QStringLiteral("ComCerca_%1").arg(indice));
        ComCerca.insert(indice, b);
        connect(b, &QPushButton::clicked, this, [this, indice] { ComCerca_Click(indice); });
        return b;
    };
    // The row counter comes by reference and is advanced here, so the same helpers fill the main
    // grid and the grid of each configuration page, each with its own counter.
    const auto rigaCasella = [&](QGridLayout *g, int &r, QWidget *padre, int indice, int flag, const QString &didascalia) {
        g->addWidget(casella(padre, indice, didascalia), r, 0, 1, 3);
        g->addWidget(salva(padre, flag), r, 3);
        ++r;
    };
    const auto rigaCampo = [&](QGridLayout *g, int &r, QWidget *padre, int indice, int flag, const QString &didascalia,
                               bool conCerca) {
        g->addWidget(new QLabel(didascalia, padre), r, 0);
        g->addWidget(campo(padre, indice), r, 1);
        if (conCerca)
            g->addWidget(cerca(padre, indice), r, 2);
        g->addWidget(salva(padre, flag), r, 3);
        ++r;
    };

    rigaCasella(griglia, riga, this, 1, 1, QStringLiteral("Usa PdfCreator"));
    rigaCasella(griglia, riga, this, 2, 2, QStringLiteral("Usa Pdf995"));
    rigaCampo(griglia, riga, this, 1003, 3, QStringLiteral("Percorso file per pdf"), true);
    rigaCasella(griglia, riga, this, 4, 4, QStringLiteral("Apertura automatica file pdf dopo la stampa"));

    // The three recipient slots share one row; the combo chooses the one shown.
    griglia->addWidget(new QLabel(QStringLiteral("Indir. Email a cui si invia"), this), riga, 0);
    auto *destinatari = new QHBoxLayout;
    for (int indice : {1005, 1505, 1515})
        destinatari->addWidget(campo(this, indice));
    griglia->addLayout(destinatari, riga, 1);
    CboEmailToNum = new QComboBox(this);
    CboEmailToNum->setObjectName(QStringLiteral("CboEmailToNum"));
    CboEmailToNum->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    griglia->addWidget(CboEmailToNum, riga, 2);
    griglia->addWidget(salva(this, 5), riga, 3);
    ++riga;

    griglia->addWidget(new QLabel(QStringLiteral("Indir. temporaneo"), this), riga, 0);
    griglia->addWidget(campo(this, 1520), riga, 1);
    ComHlp1520 = new QPushButton(QStringLiteral("..."), this);
    ComHlp1520->setObjectName(QStringLiteral("ComHlp_1520"));
    griglia->addWidget(ComHlp1520, riga, 2);
    ++riga;
    txt[1520]->installEventFilter(this);

    rigaCampo(griglia, riga, this, 1007, 7, QStringLiteral("File di log email"), true);
    rigaCasella(griglia, riga, this, 13, 13, QStringLiteral("Richiedere notifica email ricevuta "));
    rigaCasella(griglia, riga, this, 16, 16, QStringLiteral("Abilitare opzione richiesta invio email"));

    griglia->addWidget(new QLabel(QStringLiteral("Configurazione di invio email Attiva"), this), riga, 0);
    CboEmailTipoNum = new QComboBox(this);
    CboEmailTipoNum->setObjectName(QStringLiteral("CboEmailTipoNum"));
    CboEmailTipoNum->addItems({QStringLiteral("Scelta 1"), QStringLiteral("Scelta 2"), QStringLiteral("Scelta 3")});
    griglia->addWidget(CboEmailTipoNum, riga, 1);
    griglia->addWidget(salva(this, 22), riga, 3);
    ++riga;

    // One page per sending configuration, each in its own row. All three exist at all times, so
    // loading, checking and saving can reach the hidden ones; MostraEmailTipoCor leaves a single
    // one visible.
    for (int k = 0; k < 3; ++k) {
        auto *pic = new QWidget(this);
        pic->setObjectName(QStringLiteral("PicEmailAttiva_%1").arg(k));
        PicEmailAttiva[k] = pic;
        auto *g = new QGridLayout(pic);
        int r = 0;
        auto *tipo = new QGroupBox(QStringLiteral("Tipo Invio"), pic);
        auto *tipoLayout = new QHBoxLayout(tipo);
        const QString nomiTipo[] = {QStringLiteral("Sendmail"), QStringLiteral("CDO"), QStringLiteral("Outlook"),
                                    QStringLiteral("See"), QStringLiteral("Non usato")};
        // Five numbers are reserved per configuration: 0-3, 5-9 and 10-14. The first has no "Non
        // usato" button, so number 4 is not in the map and must not be looked up with [].
        for (int i = 0; i < (k == 0 ? 4 : 5); ++i) {
            auto *o = new QRadioButton(nomiTipo[i], tipo);
            o->setObjectName(QStringLiteral("OptPETipoInvio_%1").arg(5 * k + i));
            OptPETipoInvio.insert(5 * k + i, o);
            tipoLayout->addWidget(o);
        }
        g->addWidget(tipo, r, 0, 1, 3);
        g->addWidget(salva(pic, 100 * k + 6), r, 3);
        ++r;
        const int b = 100 * k;
        rigaCampo(g, r, pic, 1008 + b, b + 8, QStringLiteral("Indirizzo email di chi invia"), false);
        rigaCampo(g, r, pic, 1009 + b, b + 9, QStringLiteral("Descriz. email di invio(centro)"), false);
        rigaCampo(g, r, pic, 1010 + b, b + 10, QStringLiteral("Tipo server (Solo per CDO)"), false);
        rigaCampo(g, r, pic, 1011 + b, b + 11, QStringLiteral("Server SMTP"), false);
        rigaCampo(g, r, pic, 1012 + b, b + 12, QStringLiteral("Indirizzo di replay"), false);
        rigaCampo(g, r, pic, 1014 + b, b + 14, QStringLiteral("Login Email"), false);
        rigaCampo(g, r, pic, 1015 + b, b + 15, QStringLiteral("Pwd Email"), false);
        // The echo mode changes only the display: text() still gives the password as typed, and
        // AggIniPE writes that.
        txt[1015 + b]->setEchoMode(QLineEdit::Password);
        rigaCampo(g, r, pic, 1017 + b, b + 17, QStringLiteral("Numero testo da usare"), false);
        rigaCampo(g, r, pic, 1018 + b, b + 18, QStringLiteral("Descriz. per l'oggetto email"), false);
        rigaCampo(g, r, pic, 1019 + b, b + 19, QStringLiteral("Numero porta SMTP"), false);
        rigaCasella(g, r, pic, 20 + b, b + 20, QStringLiteral("Usa SSL per l'invio dell'email"));
        rigaCampo(g, r, pic, 1021 + b, b + 21, QStringLiteral("Directory stunnel"), true);
        // Whole numbers: a value that is not one marks its box, and the field check refuses it.
        for (int indice : {1017 + b, 1019 + b}) {
            QLineEdit *e = txt[indice];
            // Only the port is checked as Lungo, because 65535 does not fit a 16-bit number. In
            // the second configuration the port is field 1119 and the text number 1117.
            const Funzioni::TipoCampo tipo = indice == 1019 + b ? Funzioni::TipoCampo::Lungo : Funzioni::TipoCampo::Intero;
            connect(e, &QLineEdit::editingFinished, this, [e, tipo] { Funzioni::EsciCampo(e, tipo); });
        }
        griglia->addWidget(pic, riga, 0, 1, 4);
        ++riga;
    }

    auto *dove = new QGroupBox(QStringLiteral("Dove salvare"), this);
    auto *doveLayout = new QHBoxLayout(dove);
    OptPEDove[0] = new QRadioButton(QStringLiteral("Parametri di questo terminale"), dove);
    OptPEDove[1] = new QRadioButton(QStringLiteral("Parametri comuni a tutti i terminali"), dove);
    for (int i = 0; i < 2; ++i) {
        OptPEDove[i]->setObjectName(QStringLiteral("OptPEDove_%1").arg(i));
        doveLayout->addWidget(OptPEDove[i]);
    }
    // The choice becomes the first letter of the code built by SalvaCancIniPE, p for this terminal
    // or g for the common parameters. It starts on the terminal's own.
    OptPEDove[0]->setChecked(true);
    principale->addWidget(dove);

    auto *pulsanti = new QGridLayout;
    principale->addLayout(pulsanti);
    // Fills the member pointer it receives by reference, so the connections below have to come
    // after these calls.
    const auto pulsante = [&](QPushButton *&p, const char *nome, const QString &didascalia, int r, int c) {
        p = new QPushButton(didascalia, this);
        p->setObjectName(QString::fromLatin1(nome));
        pulsanti->addWidget(p, r, c);
    };
    pulsante(ComPEOk, "ComPEOk", QStringLiteral("&Ok"), 0, 0);
    pulsante(ComPEAnnulla, "ComPEAnnulla", QStringLiteral("&Annulla"), 0, 1);
    pulsante(ComPESalva, "ComPESalva", QStringLiteral("&Salva su file Ini"), 0, 2);
    pulsante(ComPECanc, "ComPECanc", QStringLiteral("&Cancella su file Ini"), 0, 3);
    pulsante(ComPERileggi, "ComPERileggi", QStringLiteral("&Rileggi da file Ini"), 1, 0);
    pulsante(ComPeDatiCor, "ComPeDatiCor", QStringLiteral("Ri&leggi dati correnti"), 1, 1);
    pulsante(ComPESel, "ComPESel", QStringLiteral("S&eleziona tutto"), 1, 2);
    pulsante(ComPEDesel, "ComPEDesel", QStringLiteral("&Deseleziona tutto"), 1, 3);

    // Handlers that read or write the menu run inside protetto, because an exception must not
    // travel through Qt's event dispatch. The two buttons that only tick or untick save boxes go
    // without it.
    connect(ComPEOk, &QPushButton::clicked, this, [this] { protetto([this] { ComPEOk_Click(); }); });
    connect(ComPEAnnulla, &QPushButton::clicked, this, [this] { protetto([this] { ComPEAnnulla_Click(); }); });
    connect(ComPESalva, &QPushButton::clicked, this, [this] { protetto([this] { ComPESalva_Click(); }); });
    connect(ComPECanc, &QPushButton::clicked, this, [this] { protetto([this] { ComPECanc_Click(); }); });
    connect(ComPERileggi, &QPushButton::clicked, this, [this] { protetto([this] { ComPERileggi_Click(); }); });
    connect(ComPeDatiCor, &QPushButton::clicked, this, [this] { protetto([this] { MostraIniPE(); }); });
    connect(ComPESel, &QPushButton::clicked, this, [this] { PESelDeselSalOpz(true); });
    connect(ComPEDesel, &QPushButton::clicked, this, [this] { PESelDeselSalOpz(false); });
    // Does the same as F2 pressed in the field without modifiers.
    connect(ComHlp1520, &QPushButton::clicked, this, [this] {
        protetto([this] {
            int colonna = 0;
            Stampa::CercaEmailCliente(txt[1520], nullptr, Qt::Key_F2, Qt::NoModifier, QStringLiteral("x1"), false, colonna);
        });
    });
    // activated comes only from a user's choice, not from setCurrentIndex, so the two methods can
    // move the combos themselves without being called back.
    connect(CboEmailTipoNum, &QComboBox::activated, this, [this] { MostraEmailTipoCor(false); });
    connect(CboEmailToNum, &QComboBox::activated, this, [this] { MostraEmailToCor(false); });

    // Enter in a field confirms the field only: no button of the panel is a dialog's default.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    // The state until MostraIniPE runs: first configuration, first recipient. Passing true moves
    // the combos to these numbers and hides the other pages and fields.
    m_tipoCor = 1;
    m_toCor = 1;
    MostraEmailTipoCor(true);
    MostraEmailToCor(true);
}

bool PannelloPdfEmail::eventFilter(QObject *o, QEvent *e)
{
    // F2-F5 in the temporary recipient box (Shift excluded) look a customer's address up.
    if (o == txt.value(1520) && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() >= Qt::Key_F2 && k->key() <= Qt::Key_F5 && !(k->modifiers() & Qt::ShiftModifier)) {
            protetto([&] {
                int colonna = 0;
                Stampa::CercaEmailCliente(txt[1520], nullptr, k->key(), k->modifiers(), QStringLiteral("x1"), false, colonna);
            });
            // The key is consumed even when the lookup failed, so neither the field nor the window
            // acts on it as well.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// The ending of the variable names. With numbered configurations the login of the second one is
// EmailLogin2; without numbering there is one set, plain EmailLogin. MostraIniPE decides which of
// the two applies.
QString PannelloPdfEmail::suffisso(int configurazione) const
{
    return m_numerato ? QString::number(configurazione) : QString();
}

// True for the settings that exist once per configuration. The others, such as flag 7 for the log
// file, have a save box only in the first block.
bool PannelloPdfEmail::IndInVet(int piCheck)
{
    return std::find(std::begin(FlagConfigurazione), std::end(FlagConfigurazione), piCheck) !=
           std::end(FlagConfigurazione);
}

// Selecting all leaves the password out, and unticks it if it was ticked: its save boxes 15, 115
// and 215 all give 15 modulo 100. It is therefore marked for saving or deleting only when the user
// ticks it by hand afterwards.
void PannelloPdfEmail::PESelDeselSalOpz(bool pbSelez)
{
    for (auto it = ChePdfEmailSalva.begin(); it != ChePdfEmailSalva.end(); ++it)
        it.value()->setChecked(pbSelez && it.key() % 100 != 15);
}

// Starts each opening afresh: the ticks of the last use are replaced, and MostraIniPE overwrites
// whatever was typed but not confirmed.
void PannelloPdfEmail::Apri()
{
    setVisible(true);
    raise();
    PESelDeselSalOpz(true);
    MostraIniPE();
}

// The argument gives the direction: false takes the number from the combo, true moves the combo to
// the stored number. Only the chosen recipient field stays visible; the other two keep their text
// and are still written by AggIniPE.
void PannelloPdfEmail::MostraEmailToCor(bool pbAggCob)
{
    if (!pbAggCob)
        m_toCor = CboEmailToNum->currentIndex() + 1;
    // Brings the number into range before it serves as an index. A stored 7 becomes 3, hence combo
    // index 2 and field 1515; a combo with nothing selected gives -1 + 1 = 0, which becomes 1.
    m_toCor = std::clamp(m_toCor, 1, 3);
    if (pbAggCob)
        CboEmailToNum->setCurrentIndex(m_toCor - 1);
    const int indici[] = {1005, 1505, 1515};
    for (int i = 0; i < 3; ++i)
        txt[indici[i]]->setVisible(i == m_toCor - 1);
}

// Works as MostraEmailToCor does, for the configuration pages. ComPEOk_Click later uses m_tipoCor
// to pick the configuration whose login data must be complete.
void PannelloPdfEmail::MostraEmailTipoCor(bool pbAggCob)
{
    if (!pbAggCob)
        m_tipoCor = CboEmailTipoNum->currentIndex() + 1;
    m_tipoCor = std::clamp(m_tipoCor, 1, 3);
    if (pbAggCob)
        CboEmailTipoNum->setCurrentIndex(m_tipoCor - 1);
    for (int i = 0; i < 3; ++i)
        PicEmailAttiva[i]->setVisible(i == m_tipoCor - 1);
}

// Replaces the contents of the boxes with the current menu variables. It also sets m_numerato, on
// which the names and the number of configurations written by AggIniPE depend.
void PannelloPdfEmail::MostraIniPE()
{
    ChePdfEmailVal[1]->setChecked(eS(Stampa::LeggiValEmail(QStringLiteral("UsaPdfCreator"))));
    ChePdfEmailVal[2]->setChecked(eS(Stampa::LeggiValEmail(QStringLiteral("UsaPdf995"))));
    ChePdfEmailVal[4]->setChecked(eS(Stampa::LeggiValEmail(QStringLiteral("CreatorAutosaveStart"))));
    txt[1003]->setText(Stampa::LeggiValEmail(QStringLiteral("PdfNomeFile")));
    txt[1005]->setText(Stampa::LeggiValEmail(QStringLiteral("EmailTo1")));
    txt[1505]->setText(Stampa::LeggiValEmail(QStringLiteral("EmailTo2")));
    txt[1515]->setText(Stampa::LeggiValEmail(QStringLiteral("EmailTo3")));

    m_toCor = std::max(1, static_cast<int>(Funzioni::ValInt(Stampa::LeggiValEmail(QStringLiteral("EmailToNum")))));
    MostraEmailToCor(true);

    m_tipoCor = std::max(0, static_cast<int>(Funzioni::ValInt(Stampa::LeggiValEmail(QStringLiteral("EmailTipoNum")))));
    if (m_tipoCor == 0) {
        scriviVarMenu(QStringLiteral("EmailToNum"), 1);
        m_tipoCor = std::max(0, static_cast<int>(Funzioni::ValInt(Stampa::LeggiValEmail(QStringLiteral("EmailTipoNum")))));
    }
    // A positive EmailTipoNum means numbered variables, one set per configuration. Otherwise only
    // the first page is loaded, and later written, under the plain names.
    m_numerato = m_tipoCor > 0;
    if (!m_numerato)
        m_tipoCor = 1;
    MostraEmailTipoCor(true);

    for (int c = 1; c <= (m_numerato ? 3 : 1); ++c) {
        const int k = c - 1, b = 100 * k;
        const QString s = suffisso(c);
        const auto leggi = [&](const char *nome) { return Stampa::LeggiValEmail(QString::fromLatin1(nome) + s); };
        const QString tipo = leggi("EmailTipoInvio");
        // Buttons count from 5 * k, so an O in the third configuration (k = 2) selects 5 * 2 + 2 =
        // 12. An empty type means "Non usato" in the second and third configurations; in the
        // first, which has no such button, it stays on Sendmail, as an unknown letter does in all
        // three.
        int scelto = 5 * k;  // Sendmail
        if (Funzioni::UgualeTesto(tipo, u"C"))
            scelto = 5 * k + 1;
        else if (Funzioni::UgualeTesto(tipo, u"O"))
            scelto = 5 * k + 2;
        else if (Funzioni::UgualeTesto(tipo, u"E"))
            scelto = 5 * k + 3;
        else if (tipo.isEmpty() && k > 0)
            scelto = 5 * k + 4;
        OptPETipoInvio[scelto]->setChecked(true);

        // These two come straight from the menu variables, not through Stampa::LeggiValEmail like
        // the fields that follow.
        txt[1008 + b]->setText(leggiVarMenu(QStringLiteral("EmailInd") + s));
        txt[1012 + b]->setText(leggiVarMenu(QStringLiteral("EmailReplay") + s));
        txt[1009 + b]->setText(leggi("EmailCentro"));
        txt[1010 + b]->setText(leggi("EmailSMTPtipo"));
        txt[1011 + b]->setText(leggi("EmailServerSMTP"));
        txt[1014 + b]->setText(leggi("EmailLogin"));
        txt[1015 + b]->setText(leggi("EmailPwd"));
        txt[1018 + b]->setText(leggi("EmailPersOggetto"));
        txt[1021 + b]->setText(leggi("EmailDirStunnel"));
        txt[1017 + b]->setText(numeroMostrato(leggi("EmailNumTesto")));
        txt[1019 + b]->setText(portaMostrata(leggi("EmailNumPorta")));
        ChePdfEmailVal[20 + b]->setChecked(eS(leggi("EmailUsaSSL")));
    }

    txt[1007]->setText(Stampa::LeggiValEmail(QStringLiteral("EmailFileLog")));
    const QString notifica = Stampa::LeggiValEmail(QStringLiteral("EmailFlagNotifica"));
    // AggIniPE stores a boolean, which QVariant turns into the text true; -1 and 1 are accepted as
    // a yes as well.
    ChePdfEmailVal[13]->setChecked(Funzioni::UgualeTesto(notifica, u"true") || notifica == u"-1" || notifica == u"1");
    ChePdfEmailVal[16]->setChecked(eS(Stampa::LeggiValEmail(QStringLiteral("StampeEmail"))));
    Funzioni::ImpColoreSfondo(txt[1017], QColor::fromRgba(stato().colNormale));

    // The temporary recipient belongs to the print's options, not to the menu. Without options, or
    // when temp is left invalid, the field is emptied, so no address of an earlier print lingers
    // in it.
    QVariant temp;
    if (ogOpzSta)
        ogOpzSta->LeggiValore(QStringLiteral("EmailToTemp"), Stampa::TipoNome, temp);
    txt[1520]->setText(temp.isValid() ? temp.toString() : QString());
}

// Writes the boxes to the menu variables, including those on hidden pages when the configurations
// are numbered. Ok goes no further than this; ComPESalva_Click adds the request for the INI file.
void PannelloPdfEmail::AggIniPE()
{
    scriviVarMenu(QStringLiteral("UsaPdfCreator"), sN(ChePdfEmailVal[1]->isChecked()));
    scriviVarMenu(QStringLiteral("UsaPdf995"), sN(ChePdfEmailVal[2]->isChecked()));
    scriviVarMenu(QStringLiteral("CreatorAutosaveStart"), sN(ChePdfEmailVal[4]->isChecked()));
    scriviVarMenu(QStringLiteral("PdfNomeFile"), txt[1003]->text());
    scriviVarMenu(QStringLiteral("EmailTo1"), txt[1005]->text());
    scriviVarMenu(QStringLiteral("EmailTo2"), txt[1505]->text());
    scriviVarMenu(QStringLiteral("EmailTo3"), txt[1515]->text());
    scriviVarMenu(QStringLiteral("EmailToNum"), m_toCor);
    const int slot[] = {1005, 1505, 1515};
    // EmailTo repeats the chosen recipient under a name without a slot number: with m_toCor at 2
    // it takes the text of field 1505. The clamp in MostraEmailToCor keeps this index between 0
    // and 2.
    scriviVarMenu(QStringLiteral("EmailTo"), txt[slot[m_toCor - 1]]->text());

    for (int c = 1; c <= (m_numerato ? 3 : 1); ++c) {
        const int k = c - 1, b = 100 * k;
        const QString s = suffisso(c);
        const auto scrivi = [&](const char *nome, const QVariant &v) { scriviVarMenu(QString::fromLatin1(nome) + s, v); };
        // The reverse of the letters read by MostraIniPE, with S when no other button is checked.
        // The test k > 0 must come before the lookup of 5 * k + 4: for the first configuration []
        // would insert a null pointer for the missing button, and isChecked would be called on it.
        QString tipo = QStringLiteral("S");
        if (OptPETipoInvio[5 * k + 1]->isChecked())
            tipo = QStringLiteral("C");
        else if (OptPETipoInvio[5 * k + 2]->isChecked())
            tipo = QStringLiteral("O");
        else if (OptPETipoInvio[5 * k + 3]->isChecked())
            tipo = QStringLiteral("E");
        else if (k > 0 && OptPETipoInvio[5 * k + 4]->isChecked())
            tipo.clear();
        scrivi("EmailTipoInvio", tipo);
        scrivi("EmailInd", txt[1008 + b]->text());
        scrivi("EmailCentro", txt[1009 + b]->text());
        scrivi("EmailSMTPtipo", txt[1010 + b]->text());
        scrivi("EmailServerSMTP", txt[1011 + b]->text());
        scrivi("EmailReplay", txt[1012 + b]->text());
        scrivi("EmailLogin", txt[1014 + b]->text());
        scrivi("EmailPwd", txt[1015 + b]->text());
        scrivi("EmailNumTesto", static_cast<int>(Funzioni::ValInt(txt[1017 + b]->text())));
        scrivi("EmailPersOggetto", txt[1018 + b]->text());
        scrivi("EmailNumPorta", static_cast<int>(Funzioni::ValLong(txt[1019 + b]->text())));
        // Unticked is stored as an empty text here, not as N; eS reads both as not ticked.
        scrivi("EmailUsaSSL", ChePdfEmailVal[20 + b]->isChecked() ? QStringLiteral("S") : QString());
        scrivi("EmailDirStunnel", txt[1021 + b]->text());
    }

    scriviVarMenu(QStringLiteral("EmailFileLog"), txt[1007]->text());
    scriviVarMenu(QStringLiteral("EmailFlagNotifica"), ChePdfEmailVal[13]->isChecked());
    scriviVarMenu(QStringLiteral("StampeEmail"), sN(ChePdfEmailVal[16]->isChecked()));
    if (ogOpzSta)
        ogOpzSta->ScriviValore(QStringLiteral("EmailToTemp"), Stampa::TipoNome, txt[1520]->text());
    scriviVarMenu(QStringLiteral("EmailTipoNum"), CboEmailTipoNum->currentIndex() + 1);
}

// Builds the code for the INI requests: one letter for the place, then 22 letters for each of
// three configurations, 67 in all. S marks a ticked setting, N an unticked one, X a shared setting
// that has no box in the second and third blocks. Flag 8 of the second configuration is box 108
// and lands at index 1 + 22 + 7 = 30, counting from 0. The position identifies the setting, so no
// letter may be skipped.
QString PannelloPdfEmail::SalvaCancIniPE() const
{
    QString codice = OptPEDove[1]->isChecked() ? QStringLiteral("g") : QStringLiteral("p");
    for (int c = 1; c <= 3; ++c)
        for (int flag = 1; flag <= 22; ++flag) {
            if (c > 1 && !IndInVet(flag)) {
                codice += u'X';
                continue;
            }
            const QCheckBox *box = ChePdfEmailSalva.value(100 * (c - 1) + flag);
            codice += box && box->isChecked() ? u'S' : u'N';
        }
    return codice;
}

// Looks first for fields marked as invalid, then applies the SSL rules. The first failure shows
// its message and answers false, and the callers then write nothing.
bool PannelloPdfEmail::CtrlTxtValidi()
{
    QString nomeArray;
    int indice = 0;
    if (Funzioni::VerCampiForm(this, QColor::fromRgba(stato().colErrore), nomeArray, indice) > 0) {
        avviso(QStringLiteral("ci sono dei dati non validi"));
        // contains is asked first because [] on an unknown number would add an empty entry and
        // return a null pointer.
        if (nomeArray == u"txt" && txt.contains(indice))
            txt[indice]->setFocus();
        return false;
    }
    // All three configurations are checked, hidden ones too, so an entry on a page out of sight
    // can block Ok. For k = 1 the SSL box is 120, the See button 8 and the folder field 1121. The
    // empty folder is tested before its existence because QDir takes an empty path as the working
    // directory.
    for (int k = 0; k < 3; ++k) {
        if (!ChePdfEmailVal[20 + 100 * k]->isChecked())
            continue;
        QString errore;
        const QString cartella = txt[1021 + 100 * k]->text();
        if (!OptPETipoInvio[5 * k + 3]->isChecked())
            errore = QStringLiteral("L'uso di SSL è possibile solo usando tipo invio 'See'");
        else if (Funzioni::Vuoto(cartella))
            errore = QStringLiteral("Con l'uso di SSL è obbligatorio inserire la directory stunnel");
        else if (!QDir(cartella).exists())
            errore = QStringLiteral("La directory stunnel è inesistente");
        if (!errore.isEmpty()) {
            avviso(errore);
            return false;
        }
    }
    return true;
}

// With 0 the panel sits inside another window: it hides itself and reports through chiuso. During
// a login request it hides the whole dialog instead, which ends the exec started by RichDatiEmail.
void PannelloPdfEmail::termina()
{
    if (oiRichDatiEmail == 0) {
        setVisible(false);
        emit chiuso();
    } else {
        window()->hide();
    }
}

void PannelloPdfEmail::ComPEOk_Click()
{
    if (!CtrlTxtValidi())
        return;
    // Written before the completeness test below, so the values stay in the menu variables even
    // when the dialog remains open for missing data.
    AggIniPE();
    if (oiRichDatiEmail != 1000) {
        termina();
        return;
    }
    // The offset of the active configuration: with m_tipoCor at 2 it is 100, so login, password
    // and server are fields 1114, 1115 and 1111. One recipient is enough, either the chosen slot
    // or the temporary one.
    const int b = 100 * ((m_numerato ? m_tipoCor : 1) - 1);
    const int slot[] = {1005, 1505, 1515};
    const bool completi = !Funzioni::Vuoto(txt[1014 + b]->text()) && !Funzioni::Vuoto(txt[1015 + b]->text()) &&
                          !Funzioni::Vuoto(txt[1011 + b]->text()) &&
                          (!Funzioni::Vuoto(txt[slot[m_toCor - 1]]->text()) || !Funzioni::Vuoto(txt[1520]->text()));
    if (completi)
        termina();
    else
        avviso(QStringLiteral("mancano dati obbligatori per l'invio dell'email"));
}

void PannelloPdfEmail::ComPEAnnulla_Click()
{
    if (oiRichDatiEmail == 1000) {
        if (conferma(QStringLiteral("Confermi annullamento invio email"))) {
            // 200 tells RichDatiEmail not to send. It has to be set before termina hides the
            // window and, not being 0, it also makes termina close the dialog rather than just the
            // panel.
            oiRichDatiEmail = 200;
            termina();
        }
        return;
    }
    if (conferma(QStringLiteral("Confermi uscita senza salvataggio")))
        termina();
}

void PannelloPdfEmail::ComPESalva_Click()
{
    if (!CtrlTxtValidi())
        return;
    AggIniPE();
    // AggIniPE has already run, so the menu holds the new values when the request arrives. The
    // plus asks to save the settings marked S; the minus in ComPECanc_Click asks to delete them.
    // During a login request the panel then stays open, and the user still has to answer with Ok
    // or Annulla.
    scriviVarMenu(QStringLiteral("ScriviIniComuni"), QStringLiteral("+") + SalvaCancIniPE() + QStringLiteral("V"));
    if (oiRichDatiEmail != 1000)
        termina();
}

// Uses only the ticks and the chosen place, so the fields are neither checked nor written first.
// The reread comes after the deletion so that it finds the INI files as the deletion left them.
void PannelloPdfEmail::ComPECanc_Click()
{
    scriviVarMenu(QStringLiteral("ScriviIniComuni"), QStringLiteral("-") + SalvaCancIniPE() + QStringLiteral("V"));
    scriviVarMenu(QStringLiteral("LeggiIniComuni"), 1);
    if (oiRichDatiEmail != 1000)
        termina();
}

// The menu has to reread its files before MostraIniPE, which would otherwise show the old
// variables. Changes typed in the boxes are lost without a question. "Rileggi dati correnti" does
// only the second step.
void PannelloPdfEmail::ComPERileggi_Click()
{
    scriviVarMenu(QStringLiteral("LeggiIniComuni"), 1);
    MostraIniPE();
}

void PannelloPdfEmail::ComCerca_Click(int indice)
{
    QLineEdit *box = txt.value(indice);
    if (!box)
        return;
    // 1021, 1121 and 1221 all give 21 and choose the stunnel folder of their configuration; 1003
    // and 1007 go on to choose a file name.
    if (indice % 100 == 21) {
        const QString scelta = QFileDialog::getExistingDirectory(this, QStringLiteral("Directory per stunnel"), box->text());
        if (!scelta.isEmpty())
            box->setText(QDir::toNativeSeparators(scelta));
        return;
    }
    const bool log = indice == 1007;
    const QString scelta = QFileDialog::getSaveFileName(
        this, log ? QStringLiteral("Nome del file per log") : QStringLiteral("Nome del file per pdf"), box->text(),
        log ? QStringLiteral("Testo (*.txt)") : QString());
    // An empty answer means the user cancelled, and the field keeps its text.
    if (!scelta.isEmpty())
        box->setText(scelta);
}

// Expects oiRichDatiEmail at 1000 and the panel inside a QDialog. The boxes are filled before exec
// starts, and exec returns once termina has hidden the window. The 200 left by a confirmed Annulla
// gives false; the value then goes back to 0, the ordinary use of the panel.
bool PannelloPdfEmail::RichDatiEmail()
{
    Apri();
    avviso(QStringLiteral("Login o password non valida per spedizione email"));
    if (auto *finestra = qobject_cast<QDialog *>(window()))
        finestra->exec();
    const bool invia = oiRichDatiEmail != 200;
    oiRichDatiEmail = 0;
    return invia;
}

bool Stampa::ChiediDatiEmail(OpzStampa *opzioni, bool prepara)
{
    bool invia = false;
    {
        // The dialog owns the panel and lives only in this block, so both are gone before the
        // e-mail is prepared.
        QDialog finestra;
        finestra.setWindowTitle(QStringLiteral("Parametri per stampe pdf ed email"));
        auto *layout = new QVBoxLayout(&finestra);
        auto *pannello = new PannelloPdfEmail(&finestra);
        layout->addWidget(pannello);
        // The options must be attached before RichDatiEmail runs, because its Apri already reads
        // the temporary recipient from them.
        pannello->ogOpzSta = opzioni;
        pannello->oiRichDatiEmail = 1000;
        invia = pannello->RichDatiEmail();
    }
    // A preparation that fails is no choice of the clerk's: its reason reaches the caller.
    if (prepara && invia && opzioni)
        Stampa::PreparaEmail(*opzioni, QString());
    return invia;
}
