// The declaration of intent on the header: the frame of the customer page that shows how much of
// the invoice's declaration is used and what remains, and the change frame over it that writes a
// new declaration and note straight into a printed or posted invoice.
#include "header/FattTest.h"
#include "header/FattTestInterno.h"

#include "calc/DichIntenti.h"
#include "common/Ambiente.h"
#include "common/Messaggi.h"
#include "common/UtilitaDb.h"
#include "common/ui/Decodifica.h"
#include "shell/MsgCom.h"
#include "shell/StatoShell.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/GestRec.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;
using namespace FattTestInterno;

namespace {

// The twin offset of the change frame.
constexpr int kCambio = 5000;
// The used-amount and residual labels, which turn red over the limit.
constexpr int kImportiColorati[] = {312, 314, 316, 319};

// Keeps the change frame and "(Varia)" over the page frame whenever the page frame moves, is
// resized or shown, and whenever one of them is shown.
class SeguiCornice : public QObject {
public:
    SeguiCornice(QObject *genitore, std::function<void()> posiziona) : QObject(genitore), m_posiziona(std::move(posiziona)) {}

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        switch (ev->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show: m_posiziona(); break;
        default: break;
        }
        return QObject::eventFilter(obj, ev);
    }

private:
    std::function<void()> m_posiziona;
};

void coloreTesto(QLabel *l, uint32_t colore) { FattTestInterno::coloreTesto(l, ColoreSuite(colore)); }

void coloreFondo(QLabel *l, const QColor &colore)
{
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colore);
    l->setPalette(p);
}

}  // namespace

void frmFattTest::costruisciDicIntenti(QGridLayout *pagina)
{
    // The same controls twice: on the page, and 5000 higher in the change frame.
    const auto riempi = [this](QGroupBox *fra, int off) {
        auto *gd = new QGridLayout(fra);
        // Margins as close as the pages': the letter's row is as wide as the frame allows.
        gd->setContentsMargins(6, 4, 6, 4);
        descrizione(310 + off, casella(310 + off, gd, u"Codice:"_s));
        const std::pair<int, const char *> importi[] = {
            {312, "Fatture:"}, {314, "Ddt:"}, {316, "Ordini:"}, {318, "Importo:"}, {319, "Residuo:"}};
        for (const auto &[i, didascalia] : importi) {
            QLabel *l = etichettaValore(i + off, gd, QString::fromUtf8(didascalia));
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            l->setFrameShape(QFrame::Box);
            l->setFrameShadow(QFrame::Plain);
            coloreTesto(l, stato().glColBlu);
        }
        // The letter's text is a sentence: a row of its own, the frame's whole width.
        QLineEdit *lettera = casella(520 + off, gd, u"Lettera d'intenti:"_s);
        const int riga = gd->rowCount();
        gd->removeWidget(label1(520 + off));
        gd->removeWidget(lettera);
        gd->addWidget(label1(520 + off), riga, 0, Qt::AlignRight | Qt::AlignVCenter);
        gd->addWidget(lettera, riga, 1, 1, -1);
        // Set from the record or the declaration, it reads from its start, not its end.
        connect(lettera, &QLineEdit::textChanged, lettera, [lettera] {
            if (!lettera->hasFocus())
                lettera->setCursorPosition(0);
        });
        return gd;
    };
    auto *base = new QGroupBox(u"Dichiarazione d'intenti"_s, PicPagine[0]);
    base->setObjectName(u"FraDicIntentiBase"_s);
    FraDicIntentiBase = base;
    riempi(base, 0);
    pagina->addWidget(base, 20, 0, 1, -1);
    mlColLabDicInt = label1(310)->palette().color(QPalette::Window);

    // The page's scrolling view: what lies on it scrolls with the page and is cut where the page
    // is, but is not locked with it.
    QWidget *vista = PicPagine[0]->parentWidget();
    auto *cambio = new QGroupBox(u"Dichiarazione d'intenti"_s, vista);
    cambio->setObjectName(u"FraDicIntenti"_s);
    cambio->setAutoFillBackground(true);
    FraDicIntenti = cambio;
    QGridLayout *gc = riempi(cambio, kCambio);
    ComSalDicIntenti = new QPushButton(u"Salva Dic. Intenti"_s, cambio);
    ComSalDicIntenti->setObjectName(u"ComSalDicIntenti"_s);
    ComAnnDicIntenti = new QPushButton(u"Annulla"_s, cambio);
    ComAnnDicIntenti->setObjectName(u"ComAnnDicIntenti"_s);
    const int riga = gc->rowCount();
    gc->addWidget(ComSalDicIntenti, riga, 4);
    gc->addWidget(ComAnnDicIntenti, riga, 5);
    cambio->hide();

    ComVariaDicInt = new QPushButton(u"(Varia)"_s, vista);
    ComVariaDicInt->setObjectName(u"ComVariaDicInt"_s);
    ComVariaDicInt->hide();
    // Its room at the end of the declaration code's row, so that it covers no other control. The
    // room asks for no width of its own: on a narrow page the descriptions beside the codes keep
    // theirs.
    QWidget *rigaCodice = txt(310)->parentWidget();
    if (auto *riga = qobject_cast<QBoxLayout *>(rigaCodice->layout())) {
        const QSize pulsante = ComVariaDicInt->sizeHint();
        m_postoVaria = new QSpacerItem(pulsante.width(), pulsante.height(), QSizePolicy::Maximum, QSizePolicy::Fixed);
        riga->addItem(m_postoVaria);
    }

    connect(ComVariaDicInt, &QPushButton::clicked, this, [this] { ComVariaDicInt_Click(); });
    connect(ComSalDicIntenti, &QPushButton::clicked, this, [this] { ComSalDicIntenti_Click(); });
    connect(ComAnnDicIntenti, &QPushButton::clicked, this, [this] { ComAnnDicIntenti_Click(); });

    auto *segui = new SeguiCornice(this, [this] { posizionaDicIntenti(); });
    for (QObject *o : std::initializer_list<QObject *>{base, rigaCodice, PicPagine[0], ComVariaDicInt, FraDicIntenti})
        o->installEventFilter(segui);
}

void frmFattTest::posizionaDicIntenti()
{
    if (!FraDicIntentiBase || !FraDicIntenti || !ComVariaDicInt)
        return;
    QWidget *vista = FraDicIntenti->parentWidget();
    const QPoint origine = FraDicIntentiBase->mapTo(vista, QPoint(0, 0));
    const QSize misura = FraDicIntentiBase->size().expandedTo(FraDicIntenti->sizeHint());
    if (FraDicIntenti->geometry() != QRect(origine, misura))
        FraDicIntenti->setGeometry(QRect(origine, misura));
    FraDicIntenti->raise();
    if (!m_postoVaria)
        return;
    // The room follows the button's size (a font scaled after the load changes it).
    const QSize pulsante = ComVariaDicInt->sizeHint();
    QWidget *rigaCodice = txt(310)->parentWidget();
    if (m_postoVaria->sizeHint() != pulsante) {
        m_postoVaria->changeSize(pulsante.width(), pulsante.height(), QSizePolicy::Maximum, QSizePolicy::Fixed);
        rigaCodice->layout()->invalidate();
        rigaCodice->layout()->activate();
    }
    const QRect posto = m_postoVaria->geometry();
    const QRect dove(rigaCodice->mapTo(vista, posto.topLeft()), posto.size());
    if (ComVariaDicInt->geometry() != dove)
        ComVariaDicInt->setGeometry(dove);
    ComVariaDicInt->raise();
}

void frmFattTest::NotaDicIntenti(int piApp)
{
    if (Funzioni::Vuoto(txt(80)))
        return;
    QString g, m, c;
    Funzioni::DividiConto(txt(80)->text(), g, m, c);
    const int16_t numero = m_imp.mbEsistePdcDicIntenti && !Funzioni::Vuoto(txt(310 + piApp))
                               ? static_cast<int16_t>(Funzioni::ValInt(txt(310 + piApp)->text()))
                               : int16_t(0);
    const Calcoli::NotaDichInt n = Calcoli::PrepNotaDichInt(Comune::dittaCorrente(), g, m, c, msCliDicIntenti,
                                                            u"DichIntentiTab"_s, QString(), numero);
    if (n.errore) {
        Comune::Messaggi::mostra(*n.errore);
        return;
    }
    txt(520 + piApp)->setText(n.testo);
}

void frmFattTest::MostraPdcDicIntenti(bool pbModif, bool pbFaiHelp, int piApp)
{
    if (!m_imp.mbEsistePdcDicIntenti)
        return;
    const int off = piApp;
    const Comune::DbDitta ditta = Comune::dittaCorrente();
    const bool clienteVuoto = Funzioni::Vuoto(txt(80));
    const bool numeroVuoto = Funzioni::Vuoto(txt(310 + off));
    const QString contoCliente = txt(80)->text();
    const auto parti = [&contoCliente] {
        QString g, m, c;
        Funzioni::DividiConto(contoCliente, g, m, c);
        return std::array<QString, 3>{g, m, c};
    };
    const auto nota = [&](int16_t codice) {
        const auto [g, m, c] = parti();
        Calcoli::NotaDichInt n = Calcoli::PrepNotaDichInt(ditta, g, m, c, msCliDicIntenti, u"DichIntentiTab"_s, QString(), codice);
        if (n.errore)
            Comune::Messaggi::mostra(*n.errore);
        // "NO" too is taken whole; a plain display never overwrites the stored note.
        if (pbModif)
            txt(520 + off)->setText(n.testo);
        lab(318 + off)->setText(importoEuro(n.importo));
        return n.importo;
    };

    if (clienteVuoto || numeroVuoto) {
        for (int i : {310, 312, 314, 316, 319})
            lab(i + off)->clear();
        for (int i : kImportiColorati)
            coloreTesto(lab(i + off), stato().glColBlu);
        coloreFondo(label1(310 + off), mlColLabDicInt);
        if (!clienteVuoto)
            nota(0);  // all the customer's active declarations
        else if (pbModif)
            txt(520 + off)->clear();
        return;
    }

    // Used amounts. The totals are computed for the typed number even when the customer has no
    // such declaration (the decoding then marks its box).
    const int trovata = Comune::DecodCodiceTxt(u"PdcDicIntenti"_s, txt(310 + off), lab(310 + off),
                                               {Funzioni::TogliFormato(contoCliente, u"conto"_s)}, false, 0, QString(),
                                               nullptr, Filtro(), QString(), 0, std::nullopt, -1, pbFaiHelp);
    // The mark "Salva Dic. Intenti" refuses.
    Funzioni::ImpColoreSfondo(txt(310 + off),
                              ColoreSuite(trovata == -1 ? stato().glColSfondo : stato().glColErrore));
    const auto [g, m, c] = parti();
    const auto codice = static_cast<int16_t>(Funzioni::ValInt(txt(310 + off)->text()));
    const Calcoli::TotaliDichInt usati =
        Calcoli::CalcTotDichInt(ditta, Calcoli::CacheDichInt::programma(), {g, m, c, codice}, true);
    for (const Comune::Messaggi::Messaggio &e : usati.errori)
        Comune::Messaggi::mostra(e);
    const double fatture = usati.fatture + ImpCambiatoCodDic(off);
    lab(312 + off)->setText(importoEuro(fatture));
    lab(314 + off)->setText(importoEuro(usati.ddt));
    lab(316 + off)->setText(importoEuro(usati.ordini));

    // Declared amount, residual and limit.
    const double dichiarato = nota(codice);
    const QString calcRes = m_imp.msDicIntentiCalcRes.trimmed();
    double residuo = dichiarato - fatture;
    if (!uguale(calcRes, u"F"_s))
        residuo -= usati.ddt;
    if (!uguale(calcRes, u"F"_s) && !uguale(calcRes, u"D"_s))
        residuo -= usati.ordini;
    lab(319 + off)->setText(importoEuro(residuo));
    // The limit always counts all three, whatever the residual leaves out.
    const bool oltre = Comune::ConfrValArrot(dichiarato, fatture + usati.ddt + usati.ordini, -8) < 0;
    for (int i : kImportiColorati)
        coloreTesto(lab(i + off), oltre ? stato().glColErrore : stato().glColBlu);
    coloreFondo(label1(310 + off), oltre ? ColoreSuite(stato().glColErrore) : mlColLabDicInt);
}

double frmFattTest::ImpCambiatoCodDic(int piPasso)
{
    if (ogComPag.StatoPagina() == 2)
        return 0;
    // A stored number that is Null counts as 0: an invoice given its first declaration is
    // counted under it like one moved from another declaration.
    GestRec &rec = ogComPag.GestRecordset();
    const QString k = ogComPag.ChiaveRecordset();
    const qint64 salvato = k.isEmpty() || !rec.Aperto(k)
                               ? 0
                               : rec.LeggiCampoRec(k, u"PdcDicIntenti"_s, Funzioni::TipoDato::Lungo).toLongLong();
    const qint64 digitato = Funzioni::ValLong(txt(310 + piPasso)->text());
    if (digitato == 0 || digitato == salvato)
        return 0;
    const double totale = Funzioni::ValDbl(lab(170)->text());
    return uguale(msSegnoDoc, u"-"_s) ? -totale : totale;
}

void frmFattTest::ComVariaDicInt_Click()
{
    posizionaDicIntenti();
    FraDicIntenti->show();
    ComVariaDicInt->hide();
    txt(310 + kCambio)->setText(txt(310)->text());
    txt(520 + kCambio)->setText(txt(520)->text());
    for (int i : {310, 312, 314, 316, 318, 319})
        lab(i + kCambio)->setText(lab(i)->text());
    coloreFondo(label1(310 + kCambio), label1(310)->palette().color(QPalette::Window));
    Funzioni::ImpFocus(txt(310 + kCambio));
}

void frmFattTest::ComSalDicIntenti_Click()
{
    try {
        if (Funzioni::ColoreSfondo(txt(310 + kCambio)) == ColoreSuite(stato().glColErrore)) {
            frmMsgCom::msgCom(u"Codice dichiarazione d'intenti non valida"_s, u"&Ok"_s, std::nullopt, std::nullopt,
                              std::nullopt, 80, false, 600);
            return;
        }
        const Comune::DbDitta ditta = Comune::dittaCorrente();
        const Motore motore = ditta.db.Motore(ditta.chiave);
        const QString tabella = stato().gsTabTesta.isEmpty() ? u"FatTest"_s : stato().gsTabTesta;
        const QString chiaveRiga =
            u" Where Anno = "_s + Funzioni::ValSql(txt(20)->text(), Funzioni::TipoDato::Intero, motore) + u" AND NumRif = "_s
            + Funzioni::ValSql(txt(10)->text(), Funzioni::TipoDato::Lungo, motore);
        ditta.db.Esegui(ditta.chiave,
                        u"Update "_s + tabella + u" Set PdcDicIntenti = "_s
                            + Funzioni::ValSql(txt(310 + kCambio)->text(), Funzioni::TipoDato::Intero, motore)
                            + u", ElePdcDicIntenti = "_s
                            + Funzioni::ValSql(txt(520 + kCambio)->text(), Funzioni::TipoDato::Testo, motore) + chiaveRiga);
        if (ditta.db.RigheToccate(ditta.chiave) == 1) {
            // The page shows the invoice as it is now stored: the invoice is not counted a second
            // time under its new number, and leaving the page asks to save nothing.
            ogComPag.MostraChiave({Funzioni::ValInt(txt(20)->text()), Funzioni::ValLong(txt(10)->text())});
            txt(310)->setText(txt(310 + kCambio)->text());
            txt(520)->setText(txt(520 + kCambio)->text());
            MostraPdcDicIntenti(false, true, 0);
        } else {
            frmMsgCom::msgCom(u"La fattura non è stata aggiornata"_s, u"&Ok"_s, std::nullopt, std::nullopt, std::nullopt,
                              80, false, 600);
        }
        ComVariaDicInt->show();
        FraDicIntenti->hide();
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
}

void frmFattTest::ComAnnDicIntenti_Click()
{
    ComVariaDicInt->show();
    FraDicIntenti->hide();
}
