/*
 * Edits the extra data of an electronic invoice, either for the whole invoice (Mostra) or for one
 * of its lines (CaricaRiga). The controls are built once; each load then binds box numbers to
 * columns and kinds in msNomeCampo and miTipoCampo, and reading, saving and the search for changes
 * follow those maps. LeggiDati opens a record that stays open until Form_Unload, because
 * scriviRiga writes through it. Saving runs from comOk_Click through scriviPerFattura, which holds
 * the lock and the transaction, to scriviRiga. Hub data is asked for in FatElInfo and arrives
 * later in FeInfoLetto, with oiFeInfo telling which answer is awaited.
 */
#include "documents/FeAltro.h"
#include "common/Blocchi.h"
#include "suite/core/Servizi.h"

#include "common/RispostaHub.h"
#include "common/FatturaPresente.h"
#include "common/TabelleCodici.h"
#include "common/UtilitaDb.h"
#include "common/ui/Decodifica.h"
#include "shell/EventoSicuro.h"
#include "shell/MsgCom.h"
#include "shell/StatoShell.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;
using Eventi::sicuro;

namespace {

// Column kinds, numbered as the database's type codes.
constexpr int kTesto = 10, kMemo = 12, kData = 8, kValuta = 5, kIntero = 3, kLungo = 4, kDoppio = 7;

// At least two decimals and at most eight: 1.5 is shown with two, 0.123456789 with eight. The -8
// given to the rounding in scriviRiga goes with this mask, so the two should change together.
const QString kMascDoppio = u"#,##0.00######"_s;

// The euro mask of the settings, or a plain one with two decimals when none is set, so an amount
// still gets a format.
QString mascEuro()
{
    const QString m = stato().gsMascEuroZ;
    return m.isEmpty() ? u"#,##0.00"_s : m;
}

QColor colore(quint32 c) { return QColor::fromRgba(c); }

// The invoice shown, as either opener hands it over.
template <class C>
void prendiDocumento(frmFEAltro &w, const C &c)
{
    // A template because the header's context and the line's data are separate types that merely
    // use the same field names; a field renamed in one of them stops this from compiling.
    w.osAnno = c.osAnno;
    w.osNumRif = c.osNumRif;
    w.osDataRif = c.osDataRif;
    w.osTipoDoc = c.osTipoDoc;
    w.osLabTipoDoc = c.osLabTipoDoc;
    w.osClieForn = c.osClieForn;
    w.osClieFornDesc = c.osClieFornDesc;
}

QPushButton *pulsante(const QString &didascalia, const QString &nome, QWidget *genitore)
{
    auto *b = new QPushButton(didascalia, genitore);
    b->setObjectName(nome);
    return b;
}

// The codes of the levels list, in the order of its entries.
const std::array<const char16_t *, 5> kCodiciLivelli = {u"", u"N", u"S", u"L", u"F"};

}  // namespace

frmFEAltro::frmFEAltro(QWidget *parent) : FinestraBase(parent)
{
    setObjectName(u"frmFEAltro"_s);
    setWindowTitle(u"Altri dati per Fattura Elettronica"_s);
    // Column prefixes of the five reference blocks, in page order. The bindings, the query and the
    // save warnings build names from them: block 1 with "CIG" gives FEContrCIG.
    msQuadro = {u"FEOrdAcq"_s, u"FEContr"_s, u"FEConv"_s, u"FERicez"_s, u"FEFatCol"_s};
    costruisci();
}

frmFEAltro::~frmFEAltro()
{
    // Destroyed while open: the header's callback still finds the code it reads back.
    finisciFiglia();
}

namespace {
// Keeps the file dialog behind a function that can be replaced, so comSfoglia_Click can run
// without opening a dialog. The default one returns an empty list when the clerk cancels.
struct ServizioSceltaFile {
    using Tipo = std::function<QStringList(QWidget *)>;
    static Tipo predefinito()
    {
        return [](QWidget *genitore) {
        return QFileDialog::getOpenFileNames(genitore, u"File da Caricare"_s, QString(), u"Tutti i files (*.*)"_s);
    };
    }
};
}  // namespace

// Gives back a reference, so assigning to the result replaces the file picker for later calls as
// well.
std::function<QStringList(QWidget *)> &frmFEAltro::sceltaFile() { return servizi().di<ServizioSceltaFile>(); }

// ---- layout ----

void frmFEAltro::gruppoOpzioni(QWidget *genitore, QBoxLayout *layout, std::array<QRadioButton *, 3> &opzioni,
                               const QString &nome, int nascosta, const std::array<const char16_t *, 3> &voci,
                               const std::array<const char16_t *, 3> &codici)
{
    // Each option writes its code into the hidden box `nascosta`, and that box is what gets saved.
    // The slot hangs on clicked, which setChecked does not emit; mostraCodici therefore selects an
    // option with click(), or the hidden box would keep its old code.
    for (size_t i = 0; i < 3; ++i) {
        auto *o = new QRadioButton(QString::fromUtf16(voci[i]), genitore);
        o->setObjectName(nome + u"_"_s + QString::number(i));
        opzioni[i] = o;
        layout->addWidget(o);
        const QString codice = QString::fromUtf16(codici[i]);
        connect(o, &QRadioButton::clicked, this, [this, nascosta, codice] { txt(nascosta)->setText(codice); });
    }
}

// Builds the pages of both modes once; preparaSchede later chooses which become tabs. The box
// numbers are not free: the hundreds lead to the page, so 230 is the document date on page 2, 610
// to 750 lie on page 6, the 800s on page 7 and the 900s on page 8. campiDelModo and
// mostraPaginaErrata depend on this numbering.
void frmFEAltro::costruisci()
{
    auto *v = new QVBoxLayout(this);

    // The invoice: shown, never edited.
    auto *fisso = new QHBoxLayout;
    auto *picFisso = new QWidget(this);
    picFisso->setObjectName(u"picFisso"_s);
    auto *g = new QGridLayout(picFisso);
    g->setContentsMargins(0, 0, 0, 0);
    // Boxes from 1000 up are bound to no column, so loading and saving the record pass them by;
    // Form_Load fills them from the opener's data.
    const auto casella = [&](int indice, const QString &didascalia, int riga, int col) {
        g->addWidget(new QLabel(didascalia, picFisso), riga, col);
        g->addWidget(txt.imposta(indice, new QLineEdit(picFisso)), riga, col + 1);
    };
    casella(1000, u"Numero Rif.:"_s, 0, 0);
    casella(1010, u"Del:"_s, 0, 2);
    casella(1020, u"Tipo documento:"_s, 1, 0);
    g->addWidget(lab.imposta(1020, new QLabel(picFisso)), 1, 2, 1, 2);
    casella(1030, u"Cliente/Forn.:"_s, 2, 0);
    g->addWidget(lab.imposta(1030, new QLabel(picFisso)), 2, 2, 1, 2);
    casella(1040, u"Cod.dest.FE(IPA):"_s, 3, 0);
    picFisso->setEnabled(false);
    fisso->addWidget(picFisso, 1);
    // Placed outside picFisso, which is disabled as a whole, so that the button can still be used.
    cmdCopiaDaAnag = pulsante(u"Copia da anag. cliente"_s, u"cmdCopiaDaAnag"_s, this);
    fisso->addWidget(cmdCopiaDaAnag, 0, Qt::AlignBottom);
    v->addLayout(fisso);

    TasPagine = new QTabWidget(this);
    TasPagine->setObjectName(u"TasPagine"_s);
    v->addWidget(TasPagine, 1);

    // Pages start hidden and outside the tab widget, since which of them belong there depends on
    // the mode of each load.
    const auto nuovaPagina = [&](int p) {
        auto *w = new QWidget(this);
        w->setObjectName(u"PicPagine_%1"_s.arg(p));
        w->hide();
        PicPagine[static_cast<size_t>(p)] = w;
        return w;
    };
    // The box is created without a parent and gets one when its form layout joins the page.
    const auto riga = [&](QFormLayout *f, int indice, const QString &didascalia) {
        QLineEdit *t = txt.imposta(indice, new QLineEdit);
        f->addRow(didascalia, t);
        return t;
    };
    const auto righe = [&](QFormLayout *f, int indice, const QString &didascalia, int altezza) {
        QPlainTextEdit *t = txtm.imposta(indice, new QPlainTextEdit);
        // Tab moves on to the next field instead of putting a tab character into the text.
        t->setTabChangesFocus(true);
        t->setFixedHeight(altezza);
        f->addRow(didascalia, t);
        return t;
    };
    // Hidden boxes carry the codes behind options, lists and split fields, so that loading, saving
    // and variato can treat them as ordinary text.
    const auto nascosta = [&](QWidget *genitore, int indice) {
        QLineEdit *t = txt.imposta(indice, new QLineEdit(genitore));
        t->hide();
        return t;
    };

    // Pages 0 to 4: the reference blocks.
    static const char16_t *titoli[5] = {u"Dati Ordine Acquisto", u"Dati Contratto", u"Dati Convenzione",
                                        u"Dati Ricezione", u"Dati Fatture Collegate"};
    for (int b = 0; b < 5; ++b) {
        QWidget *p = nuovaPagina(b);
        auto *pv = new QVBoxLayout(p);
        auto *tit = new QLabel(QString::fromUtf16(titoli[b]), p);
        QFont font = tit->font();
        font.setBold(true);
        tit->setFont(font);
        pv->addWidget(tit);
        auto *f = new QFormLayout;
        // Block b owns the boxes from b*100+10 to b*100+70 and the captions 2.1.(b+2): block 0 is
        // 2.1.2 with boxes 10 to 70, block 4 is 2.1.6 with boxes 420 to 470.
        const int base = b * 100;
        const QString n = u"2.1.%1"_s.arg(b + 2);
        // Linked invoices, block 4, take no code from the contracts table, so box 410 does not
        // exist. Other loops over the codes stop before that block for the same reason.
        if (b < 4) {
            auto *h = new QHBoxLayout;
            QLineEdit *cod = txt.imposta(base + 10, new QLineEdit);
            QPushButton *hlp = comHlp.imposta(base + 10, new QPushButton(u".."_s));
            hlp->setFixedWidth(hlp->fontMetrics().horizontalAdvance(u"...."_s) + 8);
            hlp->setFocusPolicy(Qt::NoFocus);
            // The button stands for F2 in the code box, one of the keys cercaContratto accepts.
            connect(hlp, &QPushButton::clicked, this, [this, base] { FrmTastoTxt(base + 10, Qt::Key_F2); });
            h->addWidget(cod);
            h->addWidget(hlp);
            h->addWidget(lab.imposta(base + 10, new QLabel), 1);
            f->addRow(u"Codice (da tab. contratti):"_s, h);
        }
        riga(f, base + 20, n + u".2 - Identificativo documento:"_s);
        riga(f, base + 30, n + u".3 - Data documento:"_s);
        riga(f, base + 40, n + u".4 - Numero linea:"_s);
        riga(f, base + 50, n + u".5 - Codice Commessa / Convenzione:"_s);
        riga(f, base + 60, n + u".6 - Codice CUP:"_s);
        riga(f, base + 70, n + u".7 - Codice CIG:"_s);
        pv->addLayout(f);
        pv->addStretch();
    }

    // Page 5: the delivery note.
    {
        QWidget *p = nuovaPagina(5);
        auto *pv = new QVBoxLayout(p);
        auto *tit = new QLabel(u"Dati DDT"_s, p);
        QFont font = tit->font();
        font.setBold(true);
        tit->setFont(font);
        pv->addWidget(tit);
        auto *f = new QFormLayout;
        riga(f, 510, u"2.1.8.1 - Numero documento:"_s);
        riga(f, 520, u"2.1.8.2 - Data documento:"_s);
        pv->addLayout(f);
        pv->addStretch();
    }

    // Page 6: the header's other data.
    {
        QWidget *p = nuovaPagina(6);
        auto *pg = new QGridLayout(p);
        auto *sx = new QFormLayout;
        riga(sx, 610, u"Codice Progressivo univoco:"_s);
        riga(sx, 620, u"1.2.6 - Riferimento Amministrazione:"_s);
        auto *bollo = new QGroupBox(u"Dati Bollo"_s, p);
        auto *fb = new QFormLayout(bollo);
        riga(fb, 630, u"2.1.1.6.1 - Bollo Virtuale:"_s);
        riga(fb, 640, u"2.1.1.6.2 - Importo bollo:"_s);
        sx->addRow(bollo);
        Check1 = new QCheckBox(u"2.1.1.12 - Articolo 73:"_s, p);
        Check1->setObjectName(u"Check1_650"_s);
        sx->addRow(Check1);
        nascosta(p, 650);
        righe(sx, 660, u"2.1.1.11 - Descrizione Causale:"_s, 60);
        riga(sx, 670, u"2.1.7.1 - Fase stato avanzamento lavori:"_s);
        riga(sx, 680, u"Norma di riferimento (non più usato):"_s);
        auto *dx = new QFormLayout;
        auto *princ = new QGroupBox(u"Fattura principale"_s, p);
        auto *fp = new QFormLayout(princ);
        riga(fp, 690, u"2.1.10.1 - Numero fattura:"_s);
        riga(fp, 700, u"2.1.10.1 - Data fattura:"_s);
        dx->addRow(princ);
        auto *pag = new QGroupBox(u"Dati pagamento"_s, p);
        auto *fq = new QFormLayout(pag);
        righe(fq, 710, u"2.4.2.1 - Beneficiario:"_s, 60);
        riga(fq, 720, u"2.4.2.8 - Cognome quietanzante:"_s);
        riga(fq, 730, u"2.4.2.9 - Nome quiet.:"_s);
        riga(fq, 740, u"2.4.2.10 - Cod.fisc. quietanzante:"_s);
        riga(fq, 750, u"2.4.2.11 - Titolo quietanzante:"_s);
        dx->addRow(pag);
        pg->addLayout(sx, 0, 0);
        pg->addLayout(dx, 0, 1);
        pg->setRowStretch(1, 1);
    }

    // Page 7: attachments, the XML and the hub.
    {
        QWidget *p = nuovaPagina(7);
        auto *pg = new QGridLayout(p);
        auto *all = new QHBoxLayout;
        QPlainTextEdit *allegati = txtm.imposta(800, new QPlainTextEdit(p));
        allegati->setTabChangesFocus(true);
        allegati->setLineWrapMode(QPlainTextEdit::NoWrap);
        allegati->setFixedHeight(80);
        all->addWidget(allegati, 1);
        comSfoglia = pulsante(u"&Sfoglia"_s, u"comSfoglia_800"_s, p);
        all->addWidget(comSfoglia, 0, Qt::AlignTop);
        pg->addWidget(new QLabel(u"Eventuali allegati:"_s, p), 0, 0, 1, 2);
        pg->addLayout(all, 1, 0, 1, 2);

        auto *pdf = new QGroupBox(u"Allegare pdf nel file XML"_s, p);
        auto *hp = new QVBoxLayout(pdf);
        gruppoOpzioni(pdf, hp, OptFEAllegPdf, u"OptFEAllegPdf"_s, 810,
                      {u"In base alla scelta in stampa", u"Sempre", u"Mai"}, {u"D", u"S", u"M"});
        nascosta(p, 810);
        pg->addWidget(pdf, 2, 0);

        auto *liv = new QFormLayout;
        labLivelli = new QLabel(u"Livelli su xml:"_s, p);
        QComboBox *c820 = combo.imposta(820, new QComboBox(p));
        // The entries must keep the order of kCodiciLivelli, since the position is the only link:
        // entry 3, "Prezzi sui livelli", stores "L".
        c820->addItems({u"Standard"_s, u"No articolo principale"_s, u"Solo articolo principale"_s,
                        u"Prezzi sui livelli"_s, u"Prezzo su riga articolo"_s});
        // `activated` comes only from a choice by the clerk, not from setCurrentIndex; code that
        // moves the list has to write box 820 itself, as mostraCodici does.
        connect(c820, &QComboBox::activated, this, [this](int i) {
            txt(820)->setText(i >= 0 && i < 5 ? QString::fromUtf16(kCodiciLivelli[static_cast<size_t>(i)]) : QString());
        });
        liv->addRow(labLivelli, c820);
        nascosta(p, 820);
        pg->addLayout(liv, 2, 1);

        auto *hub = new QGroupBox(u"Invio all'Hub"_s, p);
        auto *fh = new QFormLayout(hub);
        auto *opz = new QHBoxLayout;
        gruppoOpzioni(hub, opz, OptFEHubInvio, u"OptFEHubInvio"_s, 830,
                      {u"Stato iniziale", u"Attesa invio", u"Inviato"}, {u"", u"A", u"I"});
        fh->addRow(opz);
        nascosta(hub, 830);
        riga(fh, 840, u"Terminale di invio:"_s);
        nascosta(hub, 850);
        QComboBox *c860 = combo.imposta(860, new QComboBox(hub));
        // The entries are built in preparaCampi as code, dash, text. The first two characters are
        // taken back as the code, which holds as long as the codes are two characters long.
        connect(c860, &QComboBox::activated, this, [this](int) { txt(860)->setText(combo(860)->currentText().left(2)); });
        fh->addRow(u"Stato iniziale:"_s, c860);
        nascosta(hub, 860);
        riga(fh, 870, u"Id:"_s)->setReadOnly(true);
        auto *ric = new QHBoxLayout;
        // 882 shows the date and 884 the time of the one value kept in hidden box 880:
        // mostraRicezione splits it, lasciaAppo joins it again.
        ric->addWidget(txtAppo.imposta(882, new QLineEdit(hub)));
        ric->addWidget(txtAppo.imposta(884, new QLineEdit(hub)));
        fh->addRow(u"Ricezione SDI: Data e ora: "_s, ric);
        nascosta(hub, 880);
        riga(fh, 890, u"Numero:"_s);
        auto *bh = new QHBoxLayout;
        ComRicDaHub = pulsante(u"Leggi dati ricezione dall'Hub"_s, u"ComRicDaHub"_s, hub);
        ComAltriDatHub = pulsante(u"Leggi altri dati dall'Hub"_s, u"ComAltriDatHub"_s, hub);
        bh->addWidget(ComRicDaHub);
        bh->addWidget(ComAltriDatHub);
        fh->addRow(bh);
        pg->addWidget(hub, 3, 0, 1, 2);

        // The further data of the hub: blue boxed values, two columns.
        FraDatiHub = new QGroupBox(u"Altri dati Hub"_s, p);
        FraDatiHub->setObjectName(u"FraDatiHub"_s);
        auto *gd = new QGridLayout(FraDatiHub);
        static const std::pair<int, const char16_t *> voci[] = {
            {10, u"Nome file:"},           {20, u"Stato:"},
            {30, u"Data creazione:"},      {40, u"Data modifica:"},
            {50, u"Data e ora Consegna:"}, {60, u"Scaricabile:"},
            {70, u"Conservazione: Stato:"}, {80, u"Conservazione: Data:"},
            {90, u"Scarto: data ricezione:"}, {100, u"Scarto: Data consegna:"},
            {110, u"Codice destinatario:"}, {120, u"Notifica: File:"},
            {130, u"Tipo:"},               {140, u"Data:"},
        };
        int n = 0;
        for (const auto &[indice, didascalia] : voci) {
            // Two caption and value pairs to a row: the sixth entry, n = 5, goes to row 2, column
            // 2. Each entry's own number, not its place, is the key FeInfoLetto uses to fill it.
            const int r = n / 2, c = (n % 2) * 2;
            ++n;
            if (indice == 60) {
                QCheckBox *che = CheHub.imposta(indice, new QCheckBox(QString::fromUtf16(didascalia), FraDatiHub));
                che->setLayoutDirection(Qt::RightToLeft);
                // Shown, not changed: the hub says it.
                che->setAttribute(Qt::WA_TransparentForMouseEvents);
                che->setFocusPolicy(Qt::NoFocus);
                gd->addWidget(che, r, c, 1, 2, Qt::AlignLeft);
                continue;
            }
            gd->addWidget(new QLabel(QString::fromUtf16(didascalia), FraDatiHub), r, c);
            QLabel *valore = labHub.imposta(indice, new QLabel(FraDatiHub));
            valore->setFrameShape(QFrame::Box);
            valore->setTextInteractionFlags(Qt::TextSelectableByMouse);
            QPalette pal = valore->palette();
            pal.setColor(QPalette::WindowText, Qt::blue);
            valore->setPalette(pal);
            gd->addWidget(valore, r, c + 1);
        }
        gd->setColumnStretch(1, 1);
        gd->setColumnStretch(3, 1);
        // Stays hidden until FeInfoLetto has values to put in it.
        FraDatiHub->hide();
        pg->addWidget(FraDatiHub, 4, 0, 1, 2);
        pg->setRowStretch(5, 1);
    }

    // Page 8: the line's other data.
    {
        QWidget *p = nuovaPagina(8);
        auto *pv = new QVBoxLayout(p);
        auto *f = new QFormLayout;
        riga(f, 910, u"2.2.1.7 - Data inizio periodo di riferimento servizio prestato:"_s);
        riga(f, 920, u"2.2.1.8 - Data fine periodo di riferimento servizio prestato:"_s);
        riga(f, 930, u"2.2.1.15 - Riferimento Amministrazione:"_s);
        pv->addLayout(f);
        auto *altri = new QGroupBox(u"Altri dati gestionali"_s, p);
        auto *fa = new QFormLayout(altri);
        riga(fa, 940, u"2.2.1.16.1 - Tipo dato:"_s);
        riga(fa, 950, u"2.2.1.16.2 - Riferimento testo:"_s);
        riga(fa, 960, u"2.2.1.16.3 - Riferimento numero:"_s);
        riga(fa, 970, u"2.2.1.16.4 - Riferimento data:"_s);
        pv->addWidget(altri);
        pv->addStretch();
    }

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    comOk = pulsante(u"&Salva"_s, u"comOk"_s, this);
    ComAnnulla = pulsante(u"&Esci"_s, u"ComAnnulla"_s, this);
    pulsanti->addWidget(comOk);
    pulsanti->addWidget(ComAnnulla);
    v->addLayout(pulsanti);

    // Writes S or N only on a click. A column that was blank therefore stays blank while the clerk
    // leaves the box alone, though it looks the same as N.
    connect(Check1, &QCheckBox::clicked, this, [this](bool su) { txt(650)->setText(su ? u"S"_s : u"N"_s); });
    // The handlers run inside `sicuro` because an exception must not leave a slot and travel
    // through Qt's event loop, which does not support it.
    connect(comOk, &QPushButton::clicked, this, [this] { sicuro([&] { comOk_Click(); }); });
    connect(ComAnnulla, &QPushButton::clicked, this, [this] { sicuro([&] { ComAnnulla_Click(); }); });
    connect(cmdCopiaDaAnag, &QPushButton::clicked, this, [this] { sicuro([&] { cmdCopiaDaAnag_Click(); }); });
    connect(comSfoglia, &QPushButton::clicked, this, [this] { sicuro([&] { comSfoglia_Click(); }); });
    connect(ComRicDaHub, &QPushButton::clicked, this, [this] { sicuro([&] { ComRicDaHub_Click(); }); });
    connect(ComAltriDatHub, &QPushButton::clicked, this, [this] { sicuro([&] { ComAltriDatHub_Click(); }); });
    // mbInSchede is set while the code itself adds, removes or selects tabs; without it those
    // moves would be taken for a choice by the clerk. The tab's position is not the page number:
    // mPagineTab translates it, and in line mode position 6 is page 8.
    connect(TasPagine, &QTabWidget::currentChanged, this, [this](int tab) {
        if (mbInSchede || tab < 0 || tab >= static_cast<int>(mPagineTab.size()))
            return;
        const int p = mPagineTab[static_cast<size_t>(tab)];
        if (p == miPagina)
            return;
        miPagina = p;
        sicuro([&] { SistemaPagina(p, true); });
    });
    resize(1000, 640);
}

// ---- opening ----

bool frmFEAltro::Mostra()
{
    // Header mode. The two line fields are emptied so that nothing of a line is left in them, and
    // the table falls back to FatTestFe when the context names none. On false the load has failed,
    // the clerk has been told and the window is not shown.
    const Testata::ContestoFeAltro &c = contesto;
    osParam = c.osParam;
    osKeySec = c.osKeySec;
    osTestDet = c.osTestDet;
    osNomeTab = c.osNomeTab.isEmpty() ? u"FatTestFe"_s : c.osNomeTab;
    prendiDocumento(*this, c);
    osRigLiv.clear();
    ostiporiga.clear();
    osFECodIPA = c.osFECodIPA;
    osFEAllegPdf = c.osFEAllegPdf;
    if (!carica2())
        return false;
    show();
    raise();
    activateWindow();
    return true;
}

bool frmFEAltro::CaricaRiga()
{
    // Line mode, forced with "D" whatever the caller holds. Unlike Mostra it only loads: showing
    // the window is left to the caller, which should do so only on true.
    const Dettaglio::DatiFeAltroRiga &d = dati;
    osParam = d.osParam;
    osKeySec = d.osKeySec;
    osTestDet = u"D"_s;
    osNomeTab = d.osNomeTab.isEmpty() ? u"FatDetFeApp"_s : d.osNomeTab;
    prendiDocumento(*this, d);
    osRigLiv = d.osRigLiv;
    ostiporiga = d.ostiporiga;
    osFECodIPA.clear();
    osFEAllegPdf.clear();
    return carica2();
}

// Turns a failed load into a message and a false result, so that neither opener has to catch
// anything.
bool frmFEAltro::carica2()
{
    try {
        carica();
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
        return false;
    }
    return true;
}

// Binds a box to a column and its kind. A box without a binding is neither read, nor saved, nor
// counted as changed.
void frmFEAltro::lega(int indice, const QString &colonna, int tipo)
{
    msNomeCampo[indice] = colonna;
    miTipoCampo[indice] = tipo;
}

// Starts from empty maps at each load because the mode decides the bindings: FERifAmmin, for
// instance, belongs to box 620 for the invoice and to box 930 for a line.
void frmFEAltro::preparaCampi()
{
    msNomeCampo.clear();
    miTipoCampo.clear();
    for (int b = 0; b < 5; ++b) {
        const QString &q = msQuadro[static_cast<size_t>(b)];
        const int base = b * 100;
        if (b < 4)
            lega(base + 10, q + u"Cod"_s, kTesto);
        lega(base + 20, q + u"IdDoc"_s, kTesto);
        lega(base + 30, q + u"Data"_s, kData);
        lega(base + 40, q + u"NumItem"_s, kTesto);
        lega(base + 50, q + u"CodComm"_s, kTesto);
        lega(base + 60, q + u"CUP"_s, kTesto);
        lega(base + 70, q + u"CIG"_s, kTesto);
    }
    lega(510, u"FeDDTNumero"_s, kTesto);
    lega(520, u"FeDDTData"_s, kData);
    // Cleared before the mode is looked at, since line mode leaves this method early and must not
    // find the value of an earlier load.
    mbColLivelli = false;
    if (!modoTestata()) {
        lega(910, u"FEDataInizPer"_s, kData);
        lega(920, u"FEDataFinePer"_s, kData);
        lega(930, u"FERifAmmin"_s, kTesto);
        lega(940, u"FEAltriTipo"_s, kTesto);
        lega(950, u"FEAltriRifTesto"_s, kTesto);
        lega(960, u"FEAltriRifNumero"_s, kDoppio);
        lega(970, u"FEAltriRifData"_s, kData);
        return;
    }
    lega(610, u"FEProgr"_s, kTesto);
    lega(620, u"FERifAmmin"_s, kTesto);
    lega(630, u"FENumeroBollo"_s, kTesto);
    lega(640, u"FEImportoBollo"_s, kValuta);
    lega(650, u"FEArt73"_s, kTesto);
    lega(660, u"FECausaleDesc"_s, kTesto);
    lega(670, u"FEFaseRiferim"_s, kIntero);
    lega(680, u"FENormaDiRiferimento"_s, kTesto);
    lega(690, u"FEFatPrincNr"_s, kTesto);
    lega(700, u"FEFatPrincData"_s, kData);
    lega(710, u"FEBeneficiario"_s, kTesto);
    lega(720, u"FeCognoQuiet"_s, kTesto);
    lega(730, u"FeNomeQuiet"_s, kTesto);
    lega(740, u"FeCFQuiet"_s, kTesto);
    lega(750, u"FeTitoloQuiet"_s, kTesto);
    lega(800, u"FEAllegati"_s, kMemo);
    lega(810, u"FEAllegPdf"_s, kTesto);
    // Not each database has this column. Box 820 is bound only when it is there; otherwise the
    // load and the save would ask for a field that does not exist.
    mbColLivelli = Comune::EsisteCampoDb(u"FatTestFE"_s, u"FENoStampaLivelli"_s);
    if (mbColLivelli) {
        lega(820, u"FENoStampaLivelli"_s, kTesto);
        const bool livelli = stato().gsGesTaglie == u"S";
        labLivelli->setVisible(livelli);
        combo(820)->setVisible(livelli);
    }
    lega(840, u"FEHubTermInvio"_s, kTesto);
    lega(850, u"FEFileXML"_s, kTesto);
    lega(830, u"FEHubInvio"_s, kTesto);
    lega(860, u"FEHubStatoIniz"_s, kTesto);
    lega(870, u"FEIdHub"_s, kTesto);
    lega(880, u"FEDataRicSdi"_s, kData);
    lega(890, u"FEidentificativoSdi"_s, kTesto);
    QComboBox *c = combo(860);
    c->clear();
    // The states are loaded only while the shared table is still empty. Of these the list offers
    // the ones whose phase contains "I", and a state with no phase entry is left out.
    const Comune::StatiFE &st = Comune::statiFE().codici.isEmpty() ? Comune::CaricaStatiFE() : Comune::statiFE();
    for (qsizetype i = 0; i < st.codici.size(); ++i)
        if (i < st.fasi.size() && st.fasi[i].contains(u"I"_s, Qt::CaseInsensitive))
            c->addItem(st.codici[i] + u" - "_s + st.testi.value(i));
    // Qt selects the first entry as soon as a list receives one. Nothing may look chosen until
    // mostraCodici has found the stored code.
    c->setCurrentIndex(-1);
}

void frmFEAltro::preparaSchede()
{
    mbInSchede = true;
    // removeTab takes a page out without deleting it, so the same widgets can be added again for
    // the next load.
    while (TasPagine->count() > 0)
        TasPagine->removeTab(0);
    for (QWidget *p : PicPagine)
        p->hide();
    static const char16_t *nomi[8] = {u"(1) Ordine Acquisto", u"(2) Contratto", u"(3) Convenzione",
                                      u"(4) Ricezione", u"(5) Fatture Collegate", u"(6) - DDT",
                                      u"(7) Altri Dati", u"(8) Dati Hub"};
    mPagineTab.clear();
    // The invoice gets eight tabs for pages 0 to 7; a line gets seven, pages 0 to 5 and then 8.
    // mPagineTab records the page behind each position.
    for (int t = 0; t < (modoTestata() ? 8 : 7); ++t) {
        // In line mode the seventh tab shows the line's own data.
        const int p = (!modoTestata() && t == 6) ? 8 : t;
        TasPagine->addTab(PicPagine[static_cast<size_t>(p)], QString::fromUtf16(nomi[t]));
        mPagineTab.push_back(p);
    }
    // Pages of the other mode stay out of the way (hidden, never reached).
    for (int p : modoTestata() ? std::vector<int>{8} : std::vector<int>{6, 7}) {
        // A page that was once a tab still belongs to the tab widget's inner stack; it is moved
        // back under the window before being hidden.
        PicPagine[static_cast<size_t>(p)]->setParent(this);
        PicPagine[static_cast<size_t>(p)]->hide();
    }
    mbInSchede = false;
}

// The order matters: MaxLengthCampi and LeggiDati walk the maps that preparaCampi fills, and
// SistemaPagina needs the page list of preparaSchede. oiLoadOk becomes 1 only at the end, so a
// window whose load broke off closes without asking about changes.
void frmFEAltro::Form_Load()
{
    FormLoadPri();
    mbUscitaDecisa = false;
    setWindowTitle(u"Altri dati per Fattura Elettronica"_s + (modoTestata() ? u" - Testata"_s : u" - Dettagli"_s));
    preparaCampi();
    preparaSchede();
    oiFeInfo = 0;
    MaxLengthCampi();
    txt(1000)->setText(osNumRif);
    txt(1010)->setText(osDataRif);
    txt(1020)->setText(osTipoDoc);
    lab(1020)->setText(osLabTipoDoc);
    txt(1030)->setText(osClieForn);
    lab(1030)->setText(osClieFornDesc);
    txt(1040)->setText(osFECodIPA);
    // The imprint is taken before the data is read: should the invoice be replaced by another
    // between the two steps, the check in scriviPerFattura still has the earlier one to compare
    // with.
    msImpronta.clear();
    mbCancellataDetta = false;
    try {
        if (GestDb *db = stato().gestDb)
            msImpronta = Comune::ImprontaFattura(Comune::DbDitta{*db, stato().gsKeyDb}, Funzioni::ValInt(osAnno),
                                                 Funzioni::ValLong(osNumRif));
    } catch (const std::exception &) {
        // Unread: the first write's check takes the invoice as it finds it stored then.
    }
    LeggiDati();
    FormLoadDop();
    // A line whose type is "D" opens on the line's own data; other lines and the invoice open on
    // the first page.
    miPagina = (!modoTestata() && ostiporiga == u"D") ? 8 : 0;
    SistemaPagina(miPagina, false);
    oiLoadOk = 1;
}

void frmFEAltro::MaxLengthCampi()
{
    try {
        GestDb *db = stato().gestDb;
        if (!db)
            return;
        for (const auto &[indice, tipo] : miTipoCampo) {
            // Only single-line text boxes are limited: dates and numbers have no text length, and
            // the multi-line boxes 660 and 710 are not in `txt`. FeInfoLetto also counts on the
            // limit of box 890 to refuse an identifier that is too long.
            if (tipo != kTesto || indice % 10 != 0 || !txt.esiste(indice))
                continue;
            // A size of zero or less is taken as unknown, and the box keeps Qt's own limit.
            const int n = db->DimensioneCampo(stato().gsKeyDb, osNomeTab, msNomeCampo[indice]);
            if (n > 0)
                txt(indice)->setMaxLength(n);
        }
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
}

// ---- pages ----

void frmFEAltro::SistemaPagina(int piCorrente, bool pbSetFocus)
{
    miPagina = piCorrente;
    // A page that is not among the tabs of this mode moves nothing. The flag around
    // setCurrentIndex keeps the change from coming back through currentChanged and moving the
    // focus.
    const auto it = std::find(mPagineTab.begin(), mPagineTab.end(), piCorrente);
    if (it != mPagineTab.end()) {
        mbInSchede = true;
        TasPagine->setCurrentIndex(static_cast<int>(it - mPagineTab.begin()));
        mbInSchede = false;
    }
    if (!pbSetFocus)
        return;
    // The box that receives the cursor: page 1 gives 110, while page 4 starts at 420 because it
    // has no code box. A page left at 0 keeps the focus where it is.
    int primo = 0;
    if (piCorrente <= 2)
        primo = piCorrente * 100 + 10;
    else if (piCorrente == 4)
        primo = 420;
    else if (piCorrente == 5)
        primo = 510;
    else if (piCorrente == 6)
        primo = 610;
    else if (piCorrente == 8)
        primo = 910;
    if (primo > 0 && txt.esiste(primo))
        txt(primo)->setFocus(Qt::OtherFocusReason);
}

// ---- data boxes ----

QString frmFEAltro::testo(int indice) const
{
    // Multi-line texts are stored with their lines ended by CR LF.
    if (txtm.esiste(indice))
        return txtm(indice)->toPlainText().replace(u'\n', u"\r\n"_s);
    // A number that has no box reads as empty text instead of failing, so callers may ask for any
    // bound number.
    return txt.esiste(indice) ? txt(indice)->text() : QString();
}

void frmFEAltro::impostaTesto(int indice, const QString &valore)
{
    // The reverse of testo(): the stored CR LF becomes the single line feed the editor works with.
    // A number without a box is ignored.
    if (txtm.esiste(indice))
        txtm(indice)->setPlainText(QString(valore).replace(u"\r\n"_s, u"\n"_s));
    else if (txt.esiste(indice))
        txt(indice)->setText(valore);
}

std::vector<int> frmFEAltro::campiDelModo() const
{
    std::vector<int> v;
    for (const auto &[indice, colonna] : msNomeCampo) {
        if (indice >= 1000)
            continue;
        // Below 610 lie the reference blocks and the delivery note, common to both modes; from 610
        // to 909 the invoice's data; from 910 the line's. So 520 is taken in both modes, 690 only
        // for the invoice, 930 only for a line.
        const bool scelto = indice < 610 || (modoTestata() ? indice < 910 : indice >= 910);
        if (scelto)
            v.push_back(indice);
    }
    return v;
}

// ---- load ----

void frmFEAltro::LeggiDati()
{
    try {
        GestDb *db = stato().gestDb;
        if (!db)
            throw std::runtime_error("Database non disponibile");
        const QString &t = osNomeTab;
        // One row can name four different contracts, so Contratti is joined four times, each time
        // under its own alias, and each description comes back under the block's prefix, such as
        // FEOrdAcqDescr.
        QString sql = u"SELECT "_s + t + u".*"_s;
        static const char16_t *alias[4] = {u"Acquisti", u"Contratti", u"Convenzioni", u"Ricezioni"};
        for (int b = 0; b < 4; ++b)
            sql += u", "_s + QString::fromUtf16(alias[b]) + u".Descrizione AS "_s + msQuadro[static_cast<size_t>(b)]
                + u"Descr"_s;
        sql += u" FROM "_s + t;
        for (int b = 0; b < 4; ++b) {
            const QString a = QString::fromUtf16(alias[b]);
            // The second block's alias is the table's own name, so it is written without AS. These
            // are LEFT JOINs: a blank or unknown code must not make the row itself vanish, which
            // would look like data never saved.
            sql += u" LEFT JOIN Contratti"_s + (a == u"Contratti" ? QString() : u" AS "_s + a) + u" ON "_s + t + u"."_s
                + msQuadro[static_cast<size_t>(b)] + u"Cod = "_s + a + u".Contratto"_s;
        }
        sql += u" WHERE "_s + t + u".Anno = "_s + Funzioni::ValSql(Funzioni::ValInt(osAnno), Funzioni::TipoDato::Intero)
            + u" AND "_s + t + u".NumRif = "_s + Funzioni::ValSql(Funzioni::ValLong(osNumRif), Funzioni::TipoDato::Lungo);
        // For a line, RigLiv completes the key; scriviRiga writes the same three columns when it
        // inserts a row.
        if (!modoTestata())
            sql += u" AND "_s + t + u".RigLiv = "_s
                + Funzioni::ValSql(Funzioni::ValLong(osRigLiv), Funzioni::TipoDato::Lungo);
        // Opened as a dynaset and not closed here: scriviRiga edits or inserts through the same
        // msKeyRec.
        msKeyRec = mgRec.ApriRec(*db, stato().gsKeyDb, QString(), sql, GestRec::Dynaset);

        if (mgRec.SenzaRec(msKeyRec)) {
            // No row yet is a normal case: the first save will insert it. Until then the choice
            // about the PDF comes from the opener.
            mbRigaEsiste = false;
            if (modoTestata())
                txt(810)->setText(osFEAllegPdf);
        } else {
            for (int i : campiDelModo()) {
                const QString &col = msNomeCampo[i];
                const QVariant grezzo = mgRec.LeggiCampoGrezzo(msKeyRec, col);
                // Box 880 holds date and time together. A time of exactly 00:00:00 counts as no
                // time: the date alone is shown and the time box stays empty.
                if (i == 880) {
                    QString mostrato;
                    if (!grezzo.isNull()) {
                        const QDateTime dt = grezzo.toDateTime();
                        mostrato = dt.time() == QTime(0, 0) ? dt.date().toString(u"dd/MM/yyyy"_s)
                                                            : dt.toString(u"dd/MM/yyyy hh:mm:ss"_s);
                    }
                    mostraRicezione(mostrato);
                    continue;
                }
                QString valore;
                // Null gives an empty box. The numbers take the same masks txt_LostFocus applies,
                // so passing through a box without typing keeps the text that variato compares.
                switch (miTipoCampo[i]) {
                case kData:
                    if (!grezzo.isNull())
                        valore = grezzo.toDate().toString(u"dd/MM/yyyy"_s);
                    break;
                case kDoppio:
                    if (!grezzo.isNull())
                        valore = Funzioni::Formatta(grezzo, kMascDoppio);
                    break;
                case kValuta:
                    if (!grezzo.isNull())
                        valore = Funzioni::Formatta(grezzo, mascEuro());
                    break;
                case kIntero:
                case kLungo:
                    if (!grezzo.isNull())
                        valore = Funzioni::Formatta(grezzo, u"#"_s);
                    break;
                default:
                    valore = grezzo.isNull() ? QString() : grezzo.toString();
                    break;
                }
                impostaTesto(i, valore);
            }
            // Taken from the joined columns; a code that matches no contract gives an empty
            // description.
            for (int b = 0; b < 4; ++b)
                lab(b * 100 + 10)->setText(
                    mgRec.LeggiCampoRec(msKeyRec, msQuadro[static_cast<size_t>(b)] + u"Descr"_s).toString());
            mbRigaEsiste = true;
        }
        if (modoTestata())
            mostraCodici();
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
    // The texts variato compares with. They are taken after mostraCodici, so the codes it puts in
    // order on opening do not count as changes by the clerk. Boxes from 1000 up are left out
    // because they cannot be edited.
    msTestoCaricato.clear();
    for (const auto &[indice, colonna] : msNomeCampo)
        if (indice < 1000)
            msTestoCaricato[indice] = testo(indice);
}

// The option groups, the check box and the lists show the codes of their hidden boxes; each
// writes its code back, so what they cannot show is stored as they show it.
void frmFEAltro::mostraCodici()
{
    // Only "S", in either case, ticks the box; the tick is set without touching hidden box 650.
    Check1->setChecked(txt(650)->text().toUpper() == u"S");
    // A blank or unknown code falls on the first option. click() runs the option's slot, so the
    // hidden box is rewritten too: a blank 810 becomes "D".
    const QString pdf = txt(810)->text().toUpper();
    const int iPdf = pdf == u"S" ? 1 : pdf == u"M" ? 2 : 0;
    OptFEAllegPdf[static_cast<size_t>(iPdf)]->click();
    const QString liv = txt(820)->text().toUpper();
    int iLiv = 0;
    for (int i = 1; i < 5; ++i)
        if (liv == QString::fromUtf16(kCodiciLivelli[static_cast<size_t>(i)]))
            iLiv = i;
    // Moving the list from code does not emit `activated`, so the hidden box has to be written
    // here as well. An unknown code ends at entry 0 and is stored as blank.
    combo(820)->setCurrentIndex(iLiv);
    txt(820)->setText(QString::fromUtf16(kCodiciLivelli[static_cast<size_t>(iLiv)]));
    const QString hub = txt(830)->text().toUpper();
    const int iHub = hub == u"A" ? 1 : hub == u"I" ? 2 : 0;
    OptFEHubInvio[static_cast<size_t>(iHub)]->click();
    // Here the hidden box is not rewritten: a stored code that is not among the entries shows as
    // nothing chosen, yet stays in box 860 and is saved as it was.
    QComboBox *c = combo(860);
    c->setCurrentIndex(-1);
    const QString stato860 = txt(860)->text();
    if (!Funzioni::Vuoto(QVariant(stato860)))
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).left(2) == stato860) {
                c->setCurrentIndex(i);
                break;
            }
}

// ---- field entry ----

void frmFEAltro::txt_GotFocus(int indice)
{
    FinestraBase::txt_GotFocus(indice);
    if (!txt.esiste(indice) || !miTipoCampo.count(indice))
        return;
    QLineEdit *box = txt(indice);
    const QColor normale = colore(stato().colNormale);
    switch (miTipoCampo[indice]) {
    case kDoppio: Funzioni::EsciCampo(box, Funzioni::TipoCampo::Doppio, kMascDoppio); break;
    case kValuta: Funzioni::EntraCampo(box, Funzioni::TipoCampo::Valuta, normale); break;
    case kIntero: Funzioni::EntraCampo(box, Funzioni::TipoCampo::Intero, normale); break;
    case kLungo: Funzioni::EntraCampo(box, Funzioni::TipoCampo::Lungo, normale); break;
    case kData: Funzioni::EntraCampo(box, Funzioni::TipoCampo::Data, normale); break;
    default: Funzioni::EntraCampo(box, Funzioni::TipoCampo::Testo, normale); break;
    }
    // The decimal kind does not go through EntraCampo above, so the colour of the focused box is
    // set here.
    if (miTipoCampo[indice] == kDoppio)
        ImpColGotFocus(box);
    box->selectAll();
}

void frmFEAltro::txt_LostFocus(int indice)
{
    FinestraBase::txt_LostFocus(indice);
    if (!txt.esiste(indice) || !miTipoCampo.count(indice))
        return;
    QLineEdit *box = txt(indice);
    // The four contract codes are decoded into the label beside them and need no formatting.
    if (indice == 10 || indice == 110 || indice == 210 || indice == 310) {
        Comune::DecodCodiceTxt(u"Contratti"_s, box, lab(indice));
        return;
    }
    switch (miTipoCampo[indice]) {
    case kDoppio: Funzioni::EsciCampo(box, Funzioni::TipoCampo::Doppio, kMascDoppio); break;
    case kValuta: Funzioni::EsciCampo(box, Funzioni::TipoCampo::Valuta, mascEuro()); break;
    case kIntero: Funzioni::EsciCampo(box, Funzioni::TipoCampo::Intero, u"#"_s); break;
    case kLungo: Funzioni::EsciCampo(box, Funzioni::TipoCampo::Lungo, u"#"_s); break;
    // Only colours a wrong date and lets the focus go on; comOk_Click finds the colour later and
    // refuses the save.
    case kData: Funzioni::VerDataTxt(box, Funzioni::Reazione::Colore, colore(stato().colNormale)); break;
    default: Funzioni::EsciCampo(box, Funzioni::TipoCampo::Testo); break;
    }
}

void frmFEAltro::txt_KeyUp(int indice, int tastoQt, int shift)
{
    if (shift == 0)
        cercaContratto(indice, tastoQt);
}

// Opens the contract search for the four code boxes on F2 to F7. Any other box or key is ignored,
// so callers may pass on whatever they receive.
void frmFEAltro::cercaContratto(int indice, int tastoQt)
{
    if (indice != 10 && indice != 110 && indice != 210 && indice != 310)
        return;
    if (tastoQt < Qt::Key_F2 || tastoQt > Qt::Key_F7)
        return;
    int scelto = 0;
    Comune::ApriAiutoRic(u"Contratti"_s, txt(indice), lab(indice), tastoQt, {}, scelto);
}

void frmFEAltro::mostraRicezione(const QString &mostrato)
{
    // Splits at the first space: the part before it goes to 882, the rest to 884. Without a space
    // the whole text is the date and the time is emptied. The colours are reset at the end, or the
    // mark of a wrong entry now replaced would still block the save.
    txt(880)->setText(mostrato);
    const qsizetype spazio = mostrato.indexOf(u' ');
    txtAppo(882)->setText(spazio < 0 ? mostrato : mostrato.left(spazio).trimmed());
    txtAppo(884)->setText(spazio < 0 ? QString() : mostrato.mid(spazio + 1).trimmed());
    for (int a : {882, 884})
        Funzioni::ImpColoreSfondo(txtAppo(a), colore(stato().colNormale));
}

// The date and time of the SdI reception: checked on leaving, joined into the hidden box only
// when both are right.
void frmFEAltro::lasciaAppo(int indice)
{
    QLineEdit *box = txtAppo(indice);
    ImpColLostFocus(box);
    QString errore;
    const QColor normale = colore(stato().colNormale);
    if (indice == 882)
        Funzioni::VerDataTxt(box, Funzioni::Reazione::Colore, normale, &errore);
    else
        Funzioni::VerOraTxt(box, u"hh:mm:ss"_s, Funzioni::Reazione::Colore, 0, normale, &errore);
    // The trim matters: with an empty time the result is the date alone, and with both boxes empty
    // it is blank, which scriviRiga stores as null.
    if (errore.isEmpty())
        txt(880)->setText((txtAppo(882)->text() + u" "_s + txtAppo(884)->text()).trimmed());
}

// The two reception boxes live in txtAppo and not in `txt`, so their focus is followed here. The
// event still goes on to the base class: nothing is swallowed.
bool frmFEAltro::eventFilter(QObject *obj, QEvent *ev)
{
    if (isEnabled()) {
        const int i = txtAppo.indiceDi(obj);
        if (i >= 0 && ev->type() == QEvent::FocusIn) {
            ImpColGotFocus(txtAppo(i));
            txtAppo(i)->selectAll();
        } else if (i >= 0 && ev->type() == QEvent::FocusOut) {
            // Focus lost to another window or to a popup is not leaving the field; a check at that
            // moment would mark a value the clerk is still typing.
            const auto r = static_cast<QFocusEvent *>(ev)->reason();
            if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
                sicuro([&] { lasciaAppo(i); });
        }
    }
    return FinestraBase::eventFilter(obj, ev);
}

bool frmFEAltro::tastoGiu(QKeyEvent *e)
{
    const int k = e->key();
    const auto mod = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (k == Qt::Key_Escape && mod == Qt::NoModifier) {
        sicuro([&] { ComAnnulla_Click(); });
        return true;
    }
    // Alt+1 to Alt+6 choose a tab by position, counted from 0: Alt+3 opens tab 2. The key counts
    // as handled even when there is no such tab.
    if (mod == Qt::AltModifier && k >= Qt::Key_1 && k <= Qt::Key_6) {
        const int tab = k - Qt::Key_1;
        if (tab < TasPagine->count())
            TasPagine->setCurrentIndex(tab);
        return true;
    }
    QWidget *fuoco = QApplication::focusWidget();
    // Empties the list and its hidden code together; with the list alone emptied, the old code
    // would still be saved.
    if (k == Qt::Key_Delete && !(mod & Qt::ShiftModifier)) {
        for (int i : {820, 860})
            if (fuoco == combo(i)) {
                combo(i)->setCurrentIndex(-1);
                txt(i)->clear();
                return true;
            }
    }
    if (k >= Qt::Key_F2 && k <= Qt::Key_F7 && !(mod & Qt::ShiftModifier)) {
        const int i = txt.indiceDi(fuoco);
        if (i == 10 || i == 110 || i == 210 || i == 310) {
            cercaContratto(i, k);
            return true;
        }
    }
    return FinestraBase::tastoGiu(e);
}

// ---- the recipient code of the customer ----

void frmFEAltro::cmdCopiaDaAnag_Click()
{
    GestDb *db = stato().gestDb;
    if (!db)
        return;
    // The account is kept as one text but PianoConti is keyed by three parts. An account that is
    // not found, or one with a blank code, leaves the invoice's recipient code as it is.
    QString gruppo, mastro, conto;
    Funzioni::DividiConto(osClieForn, gruppo, mastro, conto);
    QSqlQuery q = db->EseguiParametri(stato().gsKeyDb,
                                      u"SELECT FeCodIpa FROM PianoConti WHERE Gruppo = ? AND Mastro = ? AND Conto = ?"_s,
                                      {gruppo, mastro, conto});
    if (!q.next())
        return;
    const QString codice = q.value(0).toString();
    // The reading query is closed before the write starts its transaction on the same database.
    q.finish();
    if (Funzioni::Vuoto(QVariant(codice)))
        return;
    // Stored at once in the invoice's header row, as the window's save stores its own data.
    const bool scritto = scriviPerFattura([&](GestDb &d) {
        d.EseguiParametri(stato().gsKeyDb, u"UPDATE FatTest SET FeCodIpa = ? WHERE Anno = ? AND NumRif = ?"_s,
                          {codice, Funzioni::ValInt(osAnno), Funzioni::ValLong(osNumRif)});
    });
    if (!scritto)
        return;
    // The window and the header take the code only after the write went through. osFECodIPA must
    // be kept current as well, since Form_Unload hands it back to the header.
    osFECodIPA = codice;
    txt(1040)->setText(codice);
    if (Testata::Chiamante *t = testata())
        t->codiceDestinatarioRegistrato(codice);
}

// ---- attachments ----

void frmFEAltro::comSfoglia_Click()
{
    // A picker that has been emptied counts as no choice, the same as a cancelled dialog.
    const QStringList scelti = sceltaFile() ? sceltaFile()(this) : QStringList();
    if (scelti.isEmpty() || Funzioni::Vuoto(QVariant(scelti.first())))
        return;
    // One full path per line.
    QString t = testo(800);
    // A line end is added only where the present text lacks one: "A" followed by the choices B and
    // C becomes three lines, with no blank line between them.
    if (!t.trimmed().isEmpty() && !t.endsWith(u"\r\n"_s))
        t += u"\r\n"_s;
    impostaTesto(800, t + scelti.join(u"\r\n"_s));
}

// ---- save ----

void frmFEAltro::mostraPaginaErrata(const QString &nomeArray, int indice)
{
    if (nomeArray != u"txt" && nomeArray != u"txtappo")
        return;
    // From box number to page: 330 gives page 3 and 690 page 6. Page 6 runs on into the 700s, so
    // from there the number is one too high: 720 goes from 7 to 6, 882 from 8 to 7, 930 from 9 to
    // 8. The display boxes give 10 or more and are turned away.
    int pagina = indice / 100;
    if (pagina > 9)
        return;
    if (pagina > 6)
        --pagina;
    // Moving to the wrong box is only a help after the message the clerk has already seen, so a
    // failure here is dropped.
    try {
        SistemaPagina(pagina, false);
        if (txt.esiste(indice))
            txt(indice)->setFocus(Qt::OtherFocusReason);
        else if (txtAppo.esiste(indice))
            txtAppo(indice)->setFocus(Qt::OtherFocusReason);
    } catch (const std::exception &) {
    }
}

// Only warns, once for each block concerned: the save goes on whatever the clerk reads here.
void frmFEAltro::avvisiQuadri()
{
    for (int b = 0; b < 5; ++b) {
        const int base = b * 100;
        const auto pieno = [&](int i) { return !Funzioni::Vuoto(QVariant(testo(base + i))); };
        // A block counts as identified by its code or its document identifier; block 4 has no code
        // box, so there only the identifier counts. With the CUP in box 260 and both 210 and 220
        // empty, the warning names FEConv.
        const bool chiave = (b < 4 && pieno(10)) || pieno(20);
        const bool compilato = pieno(30) || pieno(40) || pieno(50) || pieno(60) || pieno(70);
        if (compilato && !chiave)
            frmMsgCom::msgCom(u"Quadro "_s + msQuadro[static_cast<size_t>(b)]
                                  + u" con campi compilati senza Codice o Identificativo e quindi non verranno "
                                    u"estratti nel file XML"_s,
                              u"&Ok"_s);
    }
}

// The header window is reached through the context for the invoice and through the line's data for
// a line. It can be null, so callers test it first.
Testata::Chiamante *frmFEAltro::testata() const { return modoTestata() ? contesto.ofrm : dati.ofrmTest; }

// Runs `scrittura` in one transaction under the invoice's lock and tells whether it was committed.
// The window's own state may change only on true; on false the clerk has already had the reason.
bool frmFEAltro::scriviPerFattura(const std::function<void(GestDb &)> &scrittura)
{
    // Under the invoice's lock: while another program holds it nothing is written (the clerk was
    // told it is in use). The header lends its own lock when it holds it (the lines are open).
    QString blocco, tenuto;
    if (Testata::Chiamante *t = testata(); t && !t->bloccaPerScrivere(blocco, tenuto))
        return false;
    // An empty `blocco` means this write has no lock of its own to give back, as when the header
    // lent the one it holds. Each way out after the lock is taken has to pass through here, or the
    // invoice would stay locked.
    const auto libera = [&blocco] {
        if (!blocco.isEmpty())
            Comune::blocchi().SbloccaDoc(&blocco, true);
    };
    try {
        GestDb *db = stato().gestDb;
        if (!db)
            throw std::runtime_error("Database non disponibile");
        // The checks that follow run inside the transaction and ahead of the write, so if one of
        // them throws, `scrittura` has not run.
        Transazione tr(*db, stato().gsKeyDb);
        // The invoice the data is for must still be there, and be the one the window loaded on,
        // not a new invoice another desk made under its number since (the line's data goes to the
        // working copy, whose write-back checks the same).
        Comune::VerificaFattura(Comune::DbDitta{*db, stato().gsKeyDb}, Funzioni::ValInt(osAnno),
                                Funzioni::ValLong(osNumRif), &msImpronta);
        // Only while the lock row the write runs under is still this program's: the header's for
        // the header's data, the working copy's for a line's.
        Comune::blocchi().VerificaSeChiave(modoTestata() ? tenuto : dati.osChiaveBlocco);
        scrittura(*db);
        // The write counts only from here; an exception thrown by `scrittura` skips this step.
        tr.conferma();
    } catch (const Comune::FatturaCancellata &e) {
        // Caught apart from other failures because it cannot be cured by trying again: the flag
        // lets puoUscire close the window without asking about data that has no invoice any more.
        libera();
        mbCancellataDetta = true;
        frmMsgCom::MsgErrfrm(erroreDa(e));
        return false;
    } catch (const std::exception &e) {
        libera();
        // Nothing was written: the clerk keeps what was typed and may try again.
        frmMsgCom::MsgErrfrm(erroreDa(e));
        return false;
    }
    libera();
    return true;
}

void frmFEAltro::scriviRiga()
{
    // An existing row is edited and keeps its key; a new one gets its key columns here, with
    // RigLiv only for a line.
    if (mbRigaEsiste) {
        mgRec.ModificaRec(msKeyRec);
    } else {
        mgRec.NuovoRec(msKeyRec);
        mgRec.ScriviCampoRec(msKeyRec, u"Anno"_s, Funzioni::ValInt(osAnno));
        mgRec.ScriviCampoRec(msKeyRec, u"NumRif"_s, Funzioni::ValLong(osNumRif));
        if (!modoTestata())
            mgRec.ScriviCampoRec(msKeyRec, u"RigLiv"_s, Funzioni::ValLong(osRigLiv));
    }
    for (int i : campiDelModo()) {
        const QString &col = msNomeCampo[i];
        const QString t = testo(i);
        // These columns take the text as it stands, so an emptied one is stored as empty text,
        // whereas the other fields below become null.
        if (modoTestata() && (i == 800 || i == 810 || i == 830 || i == 840 || i == 850 || i == 860 || i == 890)) {
            mgRec.ScriviCampoRec(msKeyRec, col, t);
            continue;
        }
        if (i == 820) {
            if (mbColLivelli)
                mgRec.ScriviCampoRec(msKeyRec, col, t);
            continue;
        }
        if (i == 880) {
            // An empty text, or one that cannot be read as date and time, is stored as null.
            const std::optional<Funzioni::DataOraLetta> d = Funzioni::LeggiDataOra(t.trimmed());
            mgRec.ScriviCampoRec(msKeyRec, col, Funzioni::Vuoto(QVariant(t)) || !d ? QVariant() : QVariant(d->dataOra));
            continue;
        }
        // Done before the conversions, so that a cleared date or number is stored as missing and
        // not as zero.
        if (Funzioni::Vuoto(QVariant(t))) {
            mgRec.ScriviCampoRec(msKeyRec, col, QVariant());
            continue;
        }
        switch (miTipoCampo[i]) {
        case kData: mgRec.ScriviCampoRec(msKeyRec, col, Funzioni::ValData(t)); break;
        case kDoppio:
            mgRec.ScriviCampoRec(msKeyRec, col, Funzioni::Arrotonda(Funzioni::ValDbl(t), u"A"_s, 1, -8));
            break;
        case kValuta: mgRec.ScriviCampoRec(msKeyRec, col, Funzioni::ValCur(t).aDouble()); break;
        case kIntero: mgRec.ScriviCampoRec(msKeyRec, col, static_cast<int>(Funzioni::ValInt(t))); break;
        case kLungo: mgRec.ScriviCampoRec(msKeyRec, col, Funzioni::ValLong(t)); break;
        default: mgRec.ScriviCampoRec(msKeyRec, col, t); break;
        }
    }
    // Completes what ModificaRec or NuovoRec began above; it has to come after the last field.
    mgRec.AggiornaRec(msKeyRec);
}

void frmFEAltro::comOk_Click()
{
    QString nome;
    int indice = 0;
    // Finds boxes that carry the error colour, left there when the focus went out of them, and
    // returns the array's name and the number mostraPaginaErrata needs. Nothing is written while
    // one is left.
    if (Funzioni::VerCampiForm(this, colore(stato().colErrore), nome, indice) != 0) {
        frmMsgCom::msgCom(u"Dato non valido"_s, u"&Ok"_s);
        mostraPaginaErrata(nome.toLower(), indice);
        return;
    }
    avvisiQuadri();
    if (!scriviPerFattura([this](GestDb &) { scriviRiga(); }))
        return;
    // The row exists from now on. Should the window stay open after all, another save must edit it
    // instead of inserting the same key again.
    mbRigaEsiste = true;
    // variato would still see the saved texts as changed, so without this flag the close would ask
    // whether to leave without saving.
    mbUscitaDecisa = true;
    close();
}

// ---- exit ----

bool frmFEAltro::variato() const
{
    // Compares the present texts with those of the load, so a value changed and then typed back
    // counts as unchanged.
    for (const auto &[indice, prima] : msTestoCaricato)
        if (testo(indice) != prima)
            return true;
    return false;
}

bool frmFEAltro::puoUscire() const
{
    // The question appears only when something has changed and the invoice still exists; only
    // answer 1, the first button, lets the window go.
    return !variato() || mbCancellataDetta
        || frmMsgCom::msgCom(u"Confermi uscita senza salvataggio dei dati"_s, u"&Ok"_s, u"&Annulla"_s, std::nullopt,
                             std::nullopt, 80, false, 600, std::nullopt, 2)
               == 1;
}

void frmFEAltro::ComAnnulla_Click()
{
    if (!puoUscire())
        return;
    // The clerk has already answered; the flag spares a second question in Form_Unload.
    mbUscitaDecisa = true;
    close();
}

void frmFEAltro::Form_Unload(int &cancel)
{
    // A window that never finished loading, or has been closed already, has nothing to ask about
    // and no record to close.
    if (oiLoadOk != 1)
        return;
    // A close from outside the two buttons is an exit: changes are not dropped unasked.
    if (!mbUscitaDecisa && !puoUscire()) {
        // A cancel other than zero keeps the window open, with the record and the typed data as
        // they were.
        cancel = -1;
        return;
    }
    try {
        // A failure in closing the record must not keep the window from closing.
        mgRec.ChiudiRec(msKeyRec);
    } catch (const std::exception &) {
    }
    msKeyRec.clear();
    // The close goes through: what the header's callback reads back.
    if (modoTestata())
        contesto.osFECodIPA = osFECodIPA;
}

void frmFEAltro::closeEvent(QCloseEvent *e)
{
    // The opener (the header, or the detail window for a line) is called back by the common
    // close, as its child.
    FinestraBase::closeEvent(e);
    // An event that was not accepted means the window stays open, so a hub answer may still arrive
    // and oiLoadOk must remain 1.
    if (!e->isAccepted())
        return;
    if (oiLoadOk == 1) {
        // A reply still awaited finds no window any more.
        ComandiMenu::FineAttesaFeInfo(this, oiFeInfo > 0);
        oiFeInfo = 0;
    }
    // Marks the window as closed: a further pass through Form_Unload then returns at once.
    oiLoadOk = -1;
}

// ---- the hub ----

void frmFEAltro::ComRicDaHub_Click()
{
    // The request sent is the same for both buttons; this number alone tells FeInfoLetto how to
    // read the answer, 1 for the reception data and 2 for the further data.
    oiFeInfo = 1;
    FatElInfo();
}

void frmFEAltro::ComAltriDatHub_Click()
{
    oiFeInfo = 2;
    FatElInfo();
}

void frmFEAltro::FatElInfo()
{
    // The hub finds the invoice by its Id, so without one there is nothing to ask.
    const QString idHub = txt(870)->text();
    if (idHub.trimmed().isEmpty() || oiFeInfo <= 0)
        return;
    try {
        MenuClient *menu = stato().menu;
        if (!menu)
            throw ErroreMenu(ErroreMenu::NonInEsecuzione, u"Il menu non è in esecuzione"_s);
        // Three parts parted by "§*": the request's name, the user and the hub's Id.
        const QString richiesta = u"FEInfo-Fatture§*"_s + menu->NomeUtente() + u"§*"_s + idHub;
        // The window is registered as waiting before the command goes out, so that even an
        // immediate answer finds it.
        ComandiMenu::AttendiFeInfo(this);
        menu->InviaComando(u"Tutti"_s, richiesta);
    } catch (const std::exception &e) {
        // Nothing went out: nothing is awaited.
        ComandiMenu::FineAttesaFeInfo(this, false);
        oiFeInfo = 0;
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
}

void frmFEAltro::FeInfoLetto(const QVariant &pvXml)
{
    // Copied before the reset below, which would otherwise wipe out which answer was awaited. An
    // answer that comes when none is awaited finds 0 and goes through neither branch.
    const int modo = oiFeInfo;
    // Read or not, the request is over: a second reply finds nobody waiting.
    oiFeInfo = 0;
    const QString risposta = pvXml.toString();
    if (modo == 1) {
        const Esito<RispostaHub::Ricezione> r = RispostaHub::LeggiRicezione(risposta);
        if (!r) {
            frmMsgCom::msg(r.testo());
            return;
        }
        // Cut to the box, the identifier would be stored wrong.
        if (r->identificativoSdi.size() > txt(890)->maxLength()) {
            frmMsgCom::msg(u"Risposta dell'Hub non letta: l'identificativo SdI \"%1\" supera i %2 caratteri"_s.arg(
                r->identificativoSdi.left(40), QString::number(txt(890)->maxLength())));
            return;
        }
        // Both values are set only after the answer has passed its checks, so a refused answer
        // leaves the boxes as they were. They reach the database with the next save; until then
        // variato counts them as changes.
        txt(890)->setText(r->identificativoSdi);
        mostraRicezione(r->dataOra);
    } else if (modo == 2) {
        const Esito<RispostaHub::AltriDati> r = RispostaHub::LeggiAltriDati(risposta);
        if (!r) {
            frmMsgCom::msg(r.testo());
            return;
        }
        const RispostaHub::AltriDati &a = *r;
        // The numbers match the labels made in costruisci. 60 is missing because it is a check
        // box, set apart below.
        const std::pair<int, const QString *> valori[] = {
            {10, &a.nomeFile},          {20, &a.stato},
            {30, &a.dataCreazione},     {40, &a.dataModifica},
            {50, &a.dataConsegna},      {70, &a.conservazioneStato},
            {80, &a.conservazioneData}, {90, &a.scartoRicezione},
            {100, &a.scartoConsegna},   {110, &a.codiceDestinatario},
            {120, &a.notificaFile},     {130, &a.notificaTipo},
            {140, &a.notificaData},
        };
        for (const auto &[indice, valore] : valori)
            labHub(indice)->setText(*valore);
        CheHub(60)->setChecked(a.scaricabile);
        // The button gives way to the group it filled.
        ComAltriDatHub->hide();
        FraDatiHub->show();
    }
}
