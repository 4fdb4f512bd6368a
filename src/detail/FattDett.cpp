/*
 * Creates the controls of the detail window, lays them out and ties their signals to the handlers.
 * The constructor runs costruisci, which stacks the parts returned by the crea functions, then
 * moves two boxes in the tab order, connects the events and records the entry order. The nuovo
 * helpers both create a control and register it under a number, which the later steps use to find
 * it again. Two rules follow: a control must exist before a step asks for it by number, and
 * creation order matters, because Qt puts a new widget at the end of the window's focus chain.
 */
#include "detail/FattDett.h"

#include "detail/FattDettInterno.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using FattDettInterno::sicuro;

// The window's controls and their places. Every control that a field, a caption or a value of the
// row is addressed by gets its array and index here; what the controls do is in the other files.

namespace {

// Red bold text: the markers beside the fields.
void marcatore(QLabel *l)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(p);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
}

// A value label: blue text in a bordered box, as wide as a field.
void etichettaValore(QLabel *l)
{
    l->setFrameShape(QFrame::StyledPanel);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    l->setPalette(p);
    l->setMinimumWidth(60);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

// Where a note is printed: the entries of the print lists.
const QStringList kVociStampa = {QStringLiteral("No Stampa"), QStringLiteral("Solo su doc. Attuale"),
                                 QStringLiteral("Anche sul doc. di Evasione"), QStringLiteral("Solo sul doc. di Evasione")};

void vociStampa(QComboBox *c)
{
    // The item data equals the position: "No Stampa" carries 0 and "Solo sul doc. di Evasione"
    // carries 3. Moving an entry of the list therefore changes the number that goes with its text.
    for (int i = 0; i < kVociStampa.size(); ++i)
        c->addItem(kVociStampa[i], i);
}

// A row of widgets side by side, as one cell of a grid.
QWidget *affiancati(QWidget *genitore, std::initializer_list<QWidget *> widgets, int allunga = 0)
{
    // Moves the widgets into a new cell, so the parent they were created with is only provisional.
    // allunga is the zero-based place of the widget that takes the spare width: with a box, a
    // button and a label, 2 stretches the label. A number outside the list stretches none of them.
    auto *cella = new QWidget(genitore);
    auto *h = new QHBoxLayout(cella);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    int n = 0;
    for (QWidget *w : widgets) {
        w->setParent(cella);
        h->addWidget(w, n == allunga ? 1 : 0);
        ++n;
    }
    return cella;
}

}  // namespace

frmFattDett::frmFattDett(QWidget *parent) : FinestraBase(parent)
{
    setObjectName(u"frmFattDett"_s);
    setWindowTitle(u"Dettagli Fatture"_s);
    ogLinPag = std::make_unique<LinPag>();
    // Single shot with one millisecond: once started, the handler runs one time from the event
    // loop, not inside the code that started it.
    timLinPag.setSingleShot(true);
    timLinPag.setInterval(1);
    connect(&timLinPag, &QTimer::timeout, this, [this] { sicuro([this] { timLinPag_Timer(); }); });
    costruisci();
    // The single-level panel's two codes come just before the quantity in the keyboard order:
    // the clerk goes from the second code on to the quantity.
    QWidget *primaQta = txt(30)->previousInFocusChain();
    // Steps back over widgets that Tab does not reach, such as labels and containers, to the
    // nearest one that it does; reaching the window itself ends the search.
    while (primaQta != this && !(primaQta->focusPolicy() & Qt::TabFocus))
        primaQta = primaQta->previousInFocusChain();
    // Tab then goes primaQta, 21, 22, 30. Both boxes were created by creaPannelloLivelli, before
    // the row area, so without these calls Tab would reach them before the article.
    QWidget::setTabOrder(primaQta, txt(21));
    QWidget::setTabOrder(txt(21), txt(22));
    // Connected only now that the controls are built: adding the first tab to the tab bar already
    // emits currentChanged, which would otherwise call TasPagine_Click before the pages exist.
    collegaEventi();
    // The designed tab positions of the entry boxes, before any entry order changes them.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (const int i = indiceTxt(w); i >= 0 && TabIndex(i) < 0)
            m_ordineTab.push_back(i);
}

frmFattDett::~frmFattDett()
{
    // Destroyed while open: the header's callback runs while what it reads is still here. A
    // window of a line still open is let go first, uncalled.
    finisciFiglia();
    lasciaFiglia();
    // Released in the body, while the other members of this window still exist; otherwise they
    // would go with the members, in reverse order of declaration.
    mFrmCompetenza.reset();
    mFrmNotaLingua.reset();
    mFrmFeAltro.reset();
    mFrmLivelli.reset();
    mFrmMatricole.reset();
}

// Creates a box and registers it under its number. The same number ties the controls of one field
// together across the arrays: 130 is the VAT code's box in txt, its button in comHlp and its
// description in lab. With visibile false the box is hidden, which is needed when it is put in no
// layout: shown, it would lie over the top left corner of its parent.
QLineEdit *frmFattDett::nuovoTxt(int indice, QWidget *genitore, bool visibile)
{
    auto *t = txt.imposta(indice, new QLineEdit(genitore));
    // Wide enough for a code or an amount whatever the layout gives it.
    t->setMinimumWidth(t->fontMetrics().horizontalAdvance(u"00000000"_s));
    if (!visibile)
        t->hide();
    return t;
}

QLabel *frmFattDett::nuovoLab(int indice, QWidget *genitore)
{
    QLabel *l = lab.imposta(indice, new QLabel(genitore));
    etichettaValore(l);
    return l;
}

// The window is only the first parent: adding the panel to a layout or a stack later gives it its
// final one. The number must lie within PicDati, as the index is not checked here.
QWidget *frmFattDett::nuovoPannello(int indice)
{
    QWidget *p = PicDati[static_cast<size_t>(indice)] = new QWidget(this);
    p->setObjectName(u"PicDati_%1"_s.arg(indice));
    return p;
}

QLabel *frmFattDett::nuovaDidascalia(int indice, const QString &testo, QWidget *genitore)
{
    return label1.imposta(indice, new QLabel(testo, genitore));
}

void frmFattDett::MostraMessaggio(const QString &testo)
{
    if (QLabel *p = Funzioni::PannelloMessaggi(staMessaggi, u"Messaggio"_s))
        p->setText(testo);
}

QString frmFattDett::TestoMessaggio() const
{
    const QLabel *p = Funzioni::PannelloMessaggi(staMessaggi, u"Messaggio"_s);
    return p ? p->text() : QString();
}

QString frmFattDett::NomeCampo(int indice) const
{
    const auto it = msNomeCampo.find(indice);
    return it == msNomeCampo.end() ? QString() : it->second;
}

void frmFattDett::costruisci()
{
    auto *radice = new QVBoxLayout(this);
    radice->setContentsMargins(4, 2, 4, 2);
    radice->setSpacing(3);

    creaBarra();
    radice->addWidget(tolLinPag);
    radice->addWidget(creaFisso());
    radice->addWidget(creaTotali());

    // The grid with its row counter, the level panel beside it.
    auto *zonaGriglia = new QWidget(this);
    auto *hg = new QHBoxLayout(zonaGriglia);
    hg->setContentsMargins(0, 0, 0, 0);
    dbgRiga = new QTableView(zonaGriglia);
    dbgRiga->setObjectName(u"dbgRiga"_s);
    dbgRiga->setMinimumHeight(130);
    hg->addWidget(dbgRiga, 1);
    auto *colonnaDestra = new QWidget(zonaGriglia);
    auto *vd = new QVBoxLayout(colonnaDestra);
    vd->setContentsMargins(0, 0, 0, 0);
    txtRiga = new QLineEdit(colonnaDestra);
    txtRiga->setObjectName(u"txtRiga"_s);
    txtRiga->setReadOnly(true);
    txtRiga->setText(u"99999 / 99999"_s);
    txtRiga->setFixedWidth(txtRiga->fontMetrics().horizontalAdvance(u"99999 / 99999"_s) + 14);
    vd->addWidget(txtRiga);
    vd->addStretch(1);
    hg->addWidget(colonnaDestra);
    hg->addWidget(creaPannelloLivelli());

    // The row area: one panel by row type.
    PicDettStack = new QStackedWidget(this);
    PicDettStack->setObjectName(u"PicDettStack"_s);
    PicDett[0] = new QWidget(PicDettStack);
    PicDett[0]->setObjectName(u"PicDett_0"_s);
    auto *v0 = new QVBoxLayout(PicDett[0]);
    v0->setContentsMargins(0, 0, 0, 0);
    v0->addWidget(creaRigaArticolo());
    auto *schede = new QWidget(PicDett[0]);
    auto *hs = new QHBoxLayout(schede);
    hs->setContentsMargins(0, 0, 0, 0);
    TasPagine = new QTabBar(schede);
    TasPagine->setObjectName(u"TasPagine"_s);
    // For each tab: the caption, where & marks the shortcut key, the text stored as tab data,
    // which identifies the tab whatever its caption says, and the tooltip.
    const char *schedeDati[4][3] = {{"(&1) Principale", "Principale", "(1) - Dati Principali dell'articolo"},
                                    {"(&2) Descrizione", "Descrizione", "(2) - Descrizione lunga"},
                                    {"(&3) Riferimento provenienza", "Riferimenti", "(3) - Dati del documento di provenienza"},
                                    {"(&4) Altro", "Altro", "(4) - Altri dati"}};
    for (int i = 0; i < 4; ++i) {
        const int k = TasPagine->addTab(QString::fromUtf8(schedeDati[i][0]));
        TasPagine->setTabData(k, QString::fromUtf8(schedeDati[i][1]));
        TasPagine->setTabToolTip(k, QString::fromUtf8(schedeDati[i][2]));
    }
    hs->addWidget(TasPagine, 1);
    // Markers strip, right of the tabs.
    PicDati[6] = new QWidget(schede);
    PicDati[6]->setObjectName(u"PicDati_6"_s);
    auto *hm = new QHBoxLayout(PicDati[6]);
    hm->setContentsMargins(0, 0, 0, 0);
    for (auto [i, testo] : {std::pair{23, "Descrizione Modificata"}, std::pair{26, "Articolo Manuale"},
                            std::pair{20, "Livelli"}, std::pair{24, "RAEE"}}) {
        QLabel *m = nuovaDidascalia(i, QString::fromUtf8(testo), PicDati[6]);
        marcatore(m);
        m->setFrameShape(QFrame::Box);
        m->hide();
        hm->addWidget(m);
    }
    ComTipoRiga[2] = new QPushButton(u"Riga Comando (F6)"_s, PicDati[6]);
    hm->addWidget(ComTipoRiga[2]);
    hs->addWidget(PicDati[6]);
    v0->addWidget(schede);
    PicPagine = new QStackedWidget(PicDett[0]);
    PicPagine->setObjectName(u"PicPagine"_s);
    // Pages go in by the order of the tabs, so tab 0 belongs to page 0 and tab 3 to page 3; a new
    // tab needs its page at the same place.
    PicPagine->addWidget(creaPagina1());
    PicPagine->addWidget(creaPagina2());
    PicPagine->addWidget(creaPagina3());
    PicPagine->addWidget(creaPagina4());
    v0->addWidget(PicPagine, 1);
    // The same widget is also PicDati[5], as the command panel is PicDati[7]: hiding or disabling
    // it through one array shows in the other.
    PicDett[1] = creaPannelloDescrittivo();
    PicDett[2] = creaPannelloComando();
    // Stack positions follow PicDett: 0 article row, 1 descriptive row, 2 command row.
    for (QWidget *p : PicDett)
        PicDettStack->addWidget(p);

    // The grid takes what the row area leaves; the clerk may move the border.
    auto *divisore = new QSplitter(Qt::Vertical, this);
    divisore->setObjectName(u"divDett"_s);
    divisore->setChildrenCollapsible(false);
    divisore->addWidget(zonaGriglia);
    auto *scorri = new QScrollArea(divisore);
    scorri->setWidget(PicDettStack);
    scorri->setWidgetResizable(true);
    scorri->setFrameShape(QFrame::NoFrame);
    divisore->addWidget(scorri);
    divisore->setStretchFactor(0, 1);
    divisore->setStretchFactor(1, 0);
    radice->addWidget(divisore, 1);

    // Hidden controls outside the panels: the row keys and the values the clerk never types.
    auto *nascosti = new QWidget(this);
    nascosti->setObjectName(u"picTest_0"_s);
    nascosti->hide();
    auto *hn = new QHBoxLayout(nascosti);
    for (int i : {10, 23, 18, 600})
        hn->addWidget(nuovoTxt(i, nascosti));
    for (int i : {15, 290, 300})
        hn->addWidget(nuovoLab(i, nascosti));
    radice->addWidget(nascosti);

    // The panel named Messaggio is the one MostraMessaggio and TestoMessaggio look up; the name
    // must stay the same in all three.
    staMessaggi = Funzioni::CreaBarraMessaggi(this, {u"TipOpe"_s, u"Messaggio"_s, u"Time"_s, u"Date"_s}, u"Messaggio"_s);

    // Readable at 1280×800 from the start; it grows with the screen.
    setMinimumSize(900, 600);
    resize(1180, 760);
    // From here on resizeEvent may call Form_Resize; earlier the controls it could need might not
    // exist.
    m_costruita = true;
}

void frmFattDett::creaBarra()
{
    tolLinPag = new Barra(this);
    tolLinPag->setObjectName(u"tolLinPag"_s);
    connect(tolLinPag, &Barra::comando, this,
            [this](const QString &chiave) { sicuro([&] { tollinPag_ButtonClick(chiave); }); });
}

QWidget *frmFattDett::creaFisso()
{
    picFisso = new QFrame(this);
    picFisso->setObjectName(u"picFisso"_s);
    auto *g = new QGridLayout(picFisso);
    g->setContentsMargins(2, 2, 2, 2);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);
    // The invoice's identity: shown, never typed (the panel is disabled by the load).
    const auto coppia = [&](int riga, int col, const QString &didascalia, std::initializer_list<QWidget *> w,
                            int allunga = 0, int span = 1) {
        // The caption takes column col and the fields the next span columns. The customer, at
        // column 0 with span 5, fills columns 1 to 5, so the next pair on that row starts at
        // column 6.
        auto *d = new QLabel(didascalia, picFisso);
        g->addWidget(d, riga, col, Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(affiancati(picFisso, w, allunga), riga, col + 1, 1, span);
    };
    coppia(0, 0, u"Numero Riferimento:"_s, {nuovoTxt(610, picFisso)});
    coppia(0, 2, u"Del:"_s, {nuovoTxt(620, picFisso)});
    coppia(0, 4, u"Tipo Doc.:"_s, {nuovoTxt(630, picFisso), nuovoLab(630, picFisso)}, 1);
    // A braced list is evaluated from left to right, so box 640 is created, and entered in the
    // focus chain, before 650; the 1 lets 650 stretch, up to the 90 pixels set below.
    coppia(0, 6, u"Docum.:"_s, {nuovoTxt(640, picFisso), nuovoTxt(650, picFisso)}, 1);
    coppia(0, 8, u"Del:"_s, {nuovoTxt(660, picFisso)});
    coppia(1, 0, u"Cliente:"_s, {nuovoTxt(670, picFisso), nuovoLab(670, picFisso), nuovoLab(680, picFisso)}, 1, 5);
    coppia(1, 6, u"Riferim. Cliente:"_s, {nuovoTxt(690, picFisso)});
    coppia(2, 0, u"Listino:"_s, {nuovoTxt(700, picFisso)});
    QLabel *ivati = nuovaDidascalia(700, u"Prezzi Ivati"_s, picFisso);
    marcatore(ivati);
    ivati->hide();
    g->addWidget(ivati, 2, 2, 1, 2);
    coppia(2, 4, u"Moneta:"_s, {nuovoTxt(710, picFisso)});
    coppia(2, 6, u"Cambio:"_s, {nuovoTxt(720, picFisso)});
    for (int i : {610, 620, 640, 660, 700, 710, 720})
        txt(i)->setMaximumWidth(110);
    txt(630)->setMaximumWidth(60);
    txt(650)->setMaximumWidth(90);
    txt(670)->setMaximumWidth(90);
    return picFisso;
}

QWidget *frmFattDett::creaTotali()
{
    auto *riga = new QWidget(this);
    riga->setObjectName(u"picTotali"_s);
    auto *h = new QHBoxLayout(riga);
    h->setContentsMargins(0, 0, 0, 0);
    QLabel *solo = nuovaDidascalia(28, u"Solo Visualizzazione"_s, riga);
    marcatore(solo);
    solo->hide();
    h->addWidget(solo);
    h->addStretch(1);
    h->addWidget(nuovaDidascalia(289, u"Totale Quantità:"_s, riga));
    h->addWidget(nuovoLab(289, riga));
    h->addWidget(nuovaDidascalia(285, u"Totale in"_s, riga));
    h->addWidget(nuovoLab(285, riga));
    h->addWidget(nuovaDidascalia(288, u"Totale Merce:"_s, riga));
    h->addWidget(nuovoLab(288, riga));
    for (int i : {289, 285, 288}) {
        lab(i)->setMinimumWidth(110);
        lab(i)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    return riga;
}

QWidget *frmFattDett::creaRigaArticolo()
{
    nuovoPannello(0);
    auto *h = new QHBoxLayout(PicDati[0]);
    h->setContentsMargins(0, 0, 0, 0);
    ComTipoRic = new QPushButton(u"Ricerca per Codice (F9)"_s, PicDati[0]);
    ComTipoRic->setObjectName(u"ComTipoRic"_s);
    // A click leaves the keyboard focus in the box being edited, and Tab passes the button by.
    ComTipoRic->setFocusPolicy(Qt::NoFocus);
    h->addWidget(ComTipoRic);
    h->addWidget(nuovaDidascalia(19, u"Articolo"_s, PicDati[0]));
    h->addWidget(nuovoTxt(20, PicDati[0]), 1);
    h->addWidget(comHlp.imposta(20, new QPushButton(u".."_s, PicDati[0])));
    h->addWidget(nuovoTxt(26, PicDati[0]), 3);
    ComTipoRiga[0] = new QPushButton(u"Riga Descrittiva (F8)"_s, PicDati[0]);
    h->addWidget(ComTipoRiga[0]);
    return PicDati[0];
}

namespace {

// A page of caption-and-field pairs laid out on a grid: add() puts the next pair on the current
// row; riga() starts a new one.
class Griglia {
public:
    explicit Griglia(QWidget *pagina) : Griglia(new QGridLayout(pagina)) {}
    // A grid nested in the page's own layout: its controls stay the page's children.
    explicit Griglia(QGridLayout *g) : m_g(g)
    {
        m_g->setContentsMargins(4, 4, 4, 4);
        m_g->setHorizontalSpacing(6);
        m_g->setVerticalSpacing(3);
    }
    // A pair takes 1 + span columns. With span 3 at column 0 the caption is in 0, the field in 1
    // to 3, and the next pair starts at 4. A null caption leaves its column empty, so the field
    // still lines up with those above.
    void add(QWidget *didascalia, QWidget *campo, int span = 1)
    {
        if (didascalia)
            m_g->addWidget(didascalia, m_r, m_c, Qt::AlignRight | Qt::AlignVCenter);
        m_g->addWidget(campo, m_r, m_c + 1, 1, span);
        m_c += 1 + span;
    }
    // Uses two rows but one column. Since riga goes down one row by default, a new line of such
    // pairs needs riga(2), or its captions would land on the fields.
    void sopra(QWidget *didascalia, QWidget *campo)
    {
        m_g->addWidget(didascalia, m_r, m_c, Qt::AlignBottom | Qt::AlignLeft);
        m_g->addWidget(campo, m_r + 1, m_c);
        ++m_c;
    }
    void riga(int passo = 1)
    {
        m_r += passo;
        m_c = 0;
    }
    // The next pair at row `r`, column `c`.
    void a(int r, int c)
    {
        // Nothing checks whether the cell is taken: a second pair at the same place would overlap
        // the first.
        m_r = r;
        m_c = c;
    }
    // Gives the spare height to the row below the current one, which keeps the pairs at the top;
    // it belongs after the last pair.
    void fine() { m_g->setRowStretch(m_r + 1, 1); }
    QGridLayout *layout() const { return m_g; }

private:
    QGridLayout *m_g;
    int m_r = 0;
    int m_c = 0;
};

}  // namespace

// Creation order and place on the grid are separate here: c.a() jumps between rows so that a
// control can be created at its turn for Tab and still be shown elsewhere. When a field is added,
// its position in the code sets its tab order and the cursor of the grid sets its cell.
QWidget *frmFattDett::creaPagina1()
{
    nuovoPannello(1);
    QWidget *p = PicDati[1];
    // Three bands, each as wide as its own content: the captions above their fields, the pairs
    // of caption and field four to a row, and the check boxes with the buttons. (One grid for
    // all of them made every column as wide as its widest member in any band, and the page
    // wider than a 1280-pixel screen.) The controls are made in their entry order.
    // The bands are layouts, not frames: every control stays a child of the page itself.
    auto *bande = new QVBoxLayout(p);
    bande->setContentsMargins(0, 0, 0, 0);
    bande->setSpacing(0);
    auto *sopraG = new QGridLayout;
    auto *coppieG = new QGridLayout;
    auto *spunte = new QHBoxLayout;
    bande->addLayout(sopraG);
    bande->addLayout(coppieG);
    bande->addLayout(spunte);
    bande->addStretch(1);
    spunte->setContentsMargins(4, 2, 4, 4);

    const auto hlp = [&](int i) { return comHlp.imposta(i, new QPushButton(u".."_s, p)); };
    const auto campoHlp = [&](int i, bool descr) {
        if (!descr)
            return affiancati(p, {nuovoTxt(i, p), hlp(i)});
        // The code is short: the cell's width goes to its description, read whole even at its
        // table's longest.
        QLineEdit *codice = nuovoTxt(i, p);
        // With the maximum equal to the minimum the box has a fixed width, and the 2 below gives
        // the rest to the label, third in the list.
        codice->setMaximumWidth(codice->minimumWidth());
        return affiancati(p, {codice, hlp(i), nuovoLab(i, p)}, 2);
    };
    // Captions above their fields; the cells with a description share the spare width.
    Griglia g(sopraG);
    // Each call takes the next column: quantity 0, price 1, total discount 2, unit 3, VAT 4,
    // amount 5, gift 6. The stretches set below name columns 3 and 4, so a field inserted earlier
    // shifts them.
    g.sopra(new QLabel(u"Quantità"_s, p), nuovoTxt(30, p));
    g.sopra(new QLabel(u"Prezzo"_s, p), campoHlp(60, false));
    g.sopra(new QLabel(u"Sconto Totale"_s, p), campoHlp(80, true));
    g.sopra(new QLabel(u"Unità di Misura"_s, p), campoHlp(140, true));
    g.sopra(new QLabel(u"Codice IVA"_s, p), campoHlp(130, true));
    g.sopra(new QLabel(u"Importo"_s, p), nuovoTxt(70, p));
    auto *omaggio = cob.imposta(170, new QComboBox(p));
    // No item data here, unlike the print lists: the choice is known by its place or by the letter
    // that begins its text.
    omaggio->addItems({u"N-No"_s, u"S-Omaggio"_s, u"I-Add.solo Iva"_s});
    g.sopra(new QLabel(u"Omaggio"_s, p), omaggio);
    // A quantity, a price and an amount take the width of their longest figure, no more: the
    // width they leave goes to the descriptions (a VAT code's with its nature, "(N3.5)", read whole
    // at the window's opening size).
    for (int i : {30, 60, 70})
        txt(i)->setMaximumWidth(txt(i)->fontMetrics().horizontalAdvance(u"99.999.999,99"_s) + 12);
    // The spare width goes to the descriptions by their tables' longest: a VAT code's (a law's
    // article) about twice a unit's. The total discount's percentage needs none.
    g.layout()->setColumnStretch(3, 1);
    g.layout()->setColumnStretch(4, 2);

    // Pairs: four to a row; the last field of a row (an account with its description) stretches.
    Griglia c(coppieG);
    // Four pairs fill columns 0 to 7: captions in the even ones, fields in the odd ones.
    c.add(nuovaDidascalia(40, u"Colli:"_s, p), nuovoTxt(40, p));
    c.add(new QLabel(u"Sconto Tab:"_s, p), nuovoTxt(90, p));
    c.add(new QLabel(u"Sconto Cliente:"_s, p), nuovoTxt(100, p));
    c.add(new QLabel(u"C/merce:"_s, p), campoHlp(160, true));
    c.riga();
    c.add(new QLabel(u"Pezzi x Conf.:"_s, p), nuovoLab(50, p));
    c.add(new QLabel(u"Sconto Art.:"_s, p), nuovoTxt(110, p));
    c.add(new QLabel(u"Sconto Qta:"_s, p), nuovoTxt(120, p));
    // campoHlp caps this box at eight digits; the minimum set below is larger and wins, as Qt
    // applies the minimum after the maximum.
    c.add(new QLabel(u"C.di Costo:"_s, p), campoHlp(165, true));
    // A formatted account ("01-01-0001") and a cost centre are read whole, whatever the font.
    for (int i : {160, 165})
        txt(i)->setMinimumWidth(txt(i)->fontMetrics().horizontalAdvance(u"00-00-000000"_s) + 12);
    QCheckBox *promo = che.imposta(175, new QCheckBox(p));
    promo->setEnabled(false);
    // Row 4, column 2 is for the promotion; the conversion factor is put before it in the same row
    // further down, with c.a(4, 0).
    c.a(4, 2);
    c.add(new QLabel(u"Promozione:"_s, p), promo);
    spunte->addWidget(che.imposta(75, new QCheckBox(u"Sogg. Sconto Pagamento:"_s, p)));
    c.a(2, 0);
    c.add(new QLabel(u"% provv Ag.1:"_s, p), nuovoTxt(180, p));
    c.add(new QLabel(u"% provv Ag.2:"_s, p), nuovoTxt(190, p));
    c.add(new QLabel(u"Giacenza:"_s, p), nuovoLab(210, p));
    c.add(new QLabel(u"Disponib.:"_s, p), nuovoLab(200, p));
    c.riga();
    // The dimensions (shown when the quantity comes from them).
    for (auto [i, testo] : {std::pair{260, "Lunghezza:"}, std::pair{270, "Larghezza:"}, std::pair{280, "Altezza:"}}) {
        // Caption and box are hidden together, and the caption has the same number as its box, so
        // both can be shown again by that one number.
        QLabel *d = nuovaDidascalia(i, QString::fromUtf8(testo), p);
        QLineEdit *t = nuovoTxt(i, p);
        d->hide();
        t->hide();
        c.add(d, t);
    }
    // Beside the stock it warns of.
    QLabel *negativa = nuovaDidascalia(210, u"Giacenza negativa"_s, p);
    marcatore(negativa);
    negativa->hide();
    c.layout()->addWidget(negativa, 2, 8);
    c.a(4, 0);
    c.add(new QLabel(u"Fatt. di Conv.:"_s, p), nuovoTxt(150, p));
    spunte->addWidget(che.imposta(205, new QCheckBox(u"Sogg. Ritenuta d'acconto:"_s, p)));
    // Row 5 is filled in two goes: 230 and 240 take columns 0 to 3 here, then 265 and 267 continue
    // at column 4 in the later loop, because nothing moves the cursor in between.
    c.a(5, 0);
    for (auto [i, testo] : {std::pair{230, "Desc.Pers.1"}, std::pair{240, "Desc.Pers.2"}}) {
        QLabel *d = nuovaDidascalia(i, QString::fromUtf8(testo), p);
        QLineEdit *t = nuovoTxt(i, p);
        d->hide();
        t->hide();
        c.add(d, t);
    }
    PicBeneUsato = new QWidget(p);
    PicBeneUsato->setObjectName(u"PicBeneUsato"_s);
    auto *hb = new QHBoxLayout(PicBeneUsato);
    hb->setContentsMargins(0, 0, 0, 0);
    hb->addWidget(new QLabel(u"Bene usato:"_s, PicBeneUsato));
    hb->addWidget(nuovoTxt(195, PicBeneUsato));
    hb->addWidget(comHlp.imposta(195, new QPushButton(u".."_s, PicBeneUsato)));
    hb->addWidget(nuovoLab(195, PicBeneUsato), 1);
    // The container is hidden as a whole, so showing PicBeneUsato alone brings back its box,
    // button and description.
    PicBeneUsato->hide();
    spunte->addWidget(PicBeneUsato, 1);
    com[117] = new QPushButton(u"Date competenza"_s, p);
    com[117]->setObjectName(u"com_117"_s);
    spunte->addWidget(com[117]);
    for (auto [i, testo] : {std::pair{265, "Desc.Pers.3"}, std::pair{267, "Desc.Pers.4"}}) {
        QLabel *d = nuovaDidascalia(i, QString::fromUtf8(testo), p);
        QLineEdit *t = nuovoTxt(i, p);
        d->hide();
        t->hide();
        c.add(d, t);
    }
    c.layout()->setColumnStretch(7, 1);
    // Hidden: the stored codes behind the check boxes and combos, and the focus catchers.
    auto *nascosti = new QWidget(p);
    nascosti->hide();
    auto *hn = new QHBoxLayout(nascosti);
    for (int i : {5, 75, 117, 118, 119, 170, 175, 205, 215, 220, 250})
        hn->addWidget(nuovoTxt(i, nascosti));
    spunte->addWidget(nascosti);
    for (int i = 0; i < 2; ++i) {
        // Two pixels square and without a frame, they can hardly be seen, but they stay visible to
        // Qt: a hidden box could not receive the focus.
        TextSpost[static_cast<size_t>(i)] = new QLineEdit(p);
        QLineEdit *t = TextSpost[static_cast<size_t>(i)];
        t->setObjectName(u"TextSpost_%1"_s.arg(i));
        t->setFrame(false);
        t->setFixedSize(2, 2);
        spunte->addWidget(t);
    }
    spunte->addStretch(1);
    return p;
}

QWidget *frmFattDett::creaPagina2()
{
    nuovoPannello(2);
    QWidget *p = PicDati[2];
    auto *g = new QGridLayout(p);
    g->setContentsMargins(4, 4, 4, 4);
    auto *dove = cob.imposta(400, new QComboBox(p));
    for (int i = 0; i < 3; ++i)
        dove->addItem(QStringList{u"No"_s, u"Sopra"_s, u"Sotto"_s}[i], i);
    g->addWidget(new QLabel(u"Dove Stampo Descrizione Lunga:"_s, p), 0, 0);
    g->addWidget(dove, 0, 1);
    // Each tuple gives the row, the number of the print list and the number of the note. A note
    // covers two rows, so the first fills rows 1 and 2 and the second starts at 3.
    for (auto [r, ic, it, testo] : {std::tuple{1, 410, 420, "Nota Sopra:"}, std::tuple{3, 430, 440, "Nota Sotto:"}}) {
        auto *c = cob.imposta(ic, new QComboBox(p));
        vociStampa(c);
        g->addWidget(new QLabel(QString::fromUtf8(testo), p), r, 0);
        g->addWidget(c, r, 1);
        auto *nota = txtm.imposta(it, new QPlainTextEdit(p));
        nota->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Tab goes on to the next control instead of writing a tab into the note.
        nota->setTabChangesFocus(true);
        g->addWidget(nota, r, 2, 2, 1);
        // Only the upper note has a character counter beside it; it uses the second row that the
        // note covers.
        if (ic == 410) {
            g->addWidget(new QLabel(u"Caratteri usati:"_s, p), r + 1, 0, Qt::AlignTop | Qt::AlignRight);
            labNumCar[0] = new QLabel(p);
            labNumCar[0]->setObjectName(u"labNumCar_0"_s);
            g->addWidget(labNumCar[0], r + 1, 1, Qt::AlignTop);
        }
    }
    g->setColumnStretch(2, 1);
    for (int i : {400, 410, 430})
        nuovoTxt(i, p, false);
    return p;
}

QWidget *frmFattDett::creaPagina3()
{
    nuovoPannello(3);
    QWidget *p = PicDati[3];
    Griglia g(p);
    labdec[540] = new QLabel(p);
    labdec[540]->setObjectName(u"labdec_540"_s);
    g.add(new QLabel(u"Tipo Doc.:"_s, p), affiancati(p, {nuovoLab(540, p), labdec[540]}, 1), 3);
    g.riga();
    g.add(new QLabel(u"Anno:"_s, p), nuovoLab(500, p));
    g.add(new QLabel(u"Numero Riferimento:"_s, p), nuovoLab(510, p));
    g.riga();
    auto *riga = new QLabel(u"Riga:"_s, p);
    auto *qta = new QLabel(u"Quantità:"_s, p);
    g.add(riga, nuovoLab(520, p));
    g.add(qta, nuovoLab(530, p));
    for (QWidget *w : {static_cast<QWidget *>(riga), static_cast<QWidget *>(qta), static_cast<QWidget *>(lab(520)),
                       static_cast<QWidget *>(lab(530))})
        w->hide();
    g.fine();
    return p;
}

QWidget *frmFattDett::creaPagina4()
{
    nuovoPannello(4);
    QWidget *p = PicDati[4];
    Griglia g(p);
    g.add(nuovaDidascalia(800, u"Lunghezza:"_s, p), nuovoTxt(800, p));
    g.add(nuovaDidascalia(810, u"Larghezza:"_s, p), nuovoTxt(810, p));
    g.add(nuovaDidascalia(820, u"Altezza:"_s, p), nuovoTxt(820, p));
    g.riga();
    QLabel *asterisco = nuovaDidascalia(832, u"*"_s, p);
    marcatore(asterisco);
    asterisco->hide();
    g.add(new QLabel(u"Contratto:"_s, p),
          affiancati(p, {nuovoTxt(830, p), comHlp.imposta(830, new QPushButton(u"..."_s, p)), nuovoLab(830, p), asterisco}, 2),
          5);
    g.riga();
    PicDocOrig = new QWidget(p);
    PicDocOrig->setObjectName(u"PicDocOrig"_s);
    auto *h = new QHBoxLayout(PicDocOrig);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(u"Fatt. di riferimento:"_s, PicDocOrig));
    h->addWidget(nuovoTxt(840, PicDocOrig));
    h->addWidget(nuovoTxt(850, PicDocOrig));
    h->addWidget(new QLabel(u"Del"_s, PicDocOrig));
    h->addWidget(nuovoTxt(860, PicDocOrig));
    QLabel *asterisco2 = nuovaDidascalia(852, u"*"_s, PicDocOrig);
    marcatore(asterisco2);
    asterisco2->hide();
    h->addWidget(asterisco2);
    h->addStretch(1);
    // Hides the boxes 840, 850 and 860 with their captions in one step. The asterisk inside is
    // also hidden by itself, so showing the container does not show it.
    PicDocOrig->hide();
    g.add(nullptr, PicDocOrig, 5);
    g.riga();
    auto *cessione = new QGroupBox(u"Tipo Cessione / Prestazione"_s, p);
    cessione->setObjectName(u"fraTipoCesPrest"_s);
    auto *hc = new QHBoxLayout(cessione);
    const char *opzioni[] = {"Normale", "Sconto", "Premio", "Abbuono", "Spesa Accessoria"};
    // The buttons share the group box as parent, so Qt lets only one be on at a time. The place in
    // the list is the number given to OptTipoCesPrest_Click, from 0 for Normale to 4 for Spesa
    // Accessoria.
    for (int i = 0; i < 5; ++i) {
        OptTipoCesPrest[static_cast<size_t>(i)] = new QRadioButton(QString::fromUtf8(opzioni[i]), cessione);
        OptTipoCesPrest[static_cast<size_t>(i)]->setObjectName(u"OptTipoCesPrest_%1"_s.arg(i));
        hc->addWidget(OptTipoCesPrest[static_cast<size_t>(i)]);
    }
    g.add(nullptr, cessione, 5);
    nuovoTxt(870, p, false);
    g.fine();
    return p;
}

QWidget *frmFattDett::creaPannelloDescrittivo()
{
    nuovoPannello(5);
    QWidget *p = PicDati[5];
    auto *v = new QVBoxLayout(p);
    v->setContentsMargins(4, 4, 4, 4);
    auto *riga = new QWidget(p);
    auto *h = new QHBoxLayout(riga);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(nuovaDidascalia(36, u"Riga Descr.:"_s, riga));
    labNumCar[1] = new QLabel(riga);
    labNumCar[1]->setObjectName(u"labNumCar_1"_s);
    h->addWidget(labNumCar[1]);
    h->addWidget(new QLabel(u"Dove stampata:"_s, riga));
    auto *dove = cob.imposta(435, new QComboBox(riga));
    vociStampa(dove);
    h->addWidget(dove);
    h->addWidget(che.imposta(232, new QCheckBox(u"in XML"_s, riga)));
    h->addWidget(che.imposta(234, new QCheckBox(u"su carta"_s, riga)));
    h->addWidget(che.imposta(236, new QCheckBox(u"Altri dati per articolo"_s, riga)));
    h->addStretch(1);
    // The buttons of this panel are 5 and 1 in ComTipoRiga; the click handler gets that number, so
    // the command button here is told apart from number 2 with the same caption.
    ComTipoRiga[5] = new QPushButton(u"Riga Comando (F6)"_s, riga);
    ComTipoRiga[1] = new QPushButton(u"Riga di Articolo (F8)"_s, riga);
    h->addWidget(ComTipoRiga[5]);
    h->addWidget(ComTipoRiga[1]);
    v->addWidget(riga);
    auto *testo = txtm.imposta(425, new QPlainTextEdit(p));
    testo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    testo->setTabChangesFocus(true);
    v->addWidget(testo, 1);
    return p;
}

QWidget *frmFattDett::creaPannelloComando()
{
    nuovoPannello(7);
    QWidget *p = PicDati[7];
    Griglia g(p);
    g.add(nullptr, nuovaDidascalia(47, u"Riga di Comando:"_s, p));
    g.riga();
    auto *comando = cob.imposta(900, new QComboBox(p));
    // No item data goes with these entries; the two letters at the start of each text tell them
    // apart.
    comando->addItems({u"TD Stampa Testata Dettaglio"_s, u"PA Salta Pagina"_s, u"SR Salta n Righe"_s,
                       u"NS Non Stampa il Totale Finale"_s, u"TT Stampa il Totale Parziale"_s,
                       u"PT Stampa il Totale Parziale e Salta Pagina"_s, u"TZ Stampa / Azzera il Totale Parziale"_s,
                       u"PZ Stampa / Azzera il Totale Parziale e Salta Pagina"_s, u"AZ Azzera il Totale Parziale"_s});
    g.add(new QLabel(u"Comando:"_s, p), comando, 2);
    nuovoTxt(900, p, false);
    g.add(new QLabel(u"Parametro:"_s, p), nuovoTxt(910, p));
    g.riga();
    auto *sotto = cob.imposta(920, new QComboBox(p));
    const std::pair<const char *, int> sezioni[] = {{"Tutti", 0},
                                                    {"Banca", 30},
                                                    {"Modalità di pagamento", 31},
                                                    {"Data Consegna", 32},
                                                    {"Durata validità offerta", 33},
                                                    {"Resa", 34},
                                                    {"Consegna a mezzo", 35},
                                                    {"Dicitura prezzi ivati", 36}};
    // The number is stored as item data, apart from the position: Resa is at place 5 but carries
    // 34.
    for (const auto &[testo, dato] : sezioni)
        sotto->addItem(QString::fromUtf8(testo), dato);
    // Libero 1 carries 40 and Libero 10 carries 49; they follow the fixed entries, which end at
    // 36.
    for (int i = 1; i <= 10; ++i)
        sotto->addItem(u"Libero %1"_s.arg(i), 39 + i);
    auto *didSotto = new QLabel(u"Tipo Sottosezine:"_s, p);
    g.add(didSotto, sotto, 2);
    didSotto->hide();
    sotto->hide();
    g.riga();
    // With these two, the ComTipoRiga buttons from 0 to 5 all exist, as collegaEventi needs: it
    // uses each slot of the array without testing for null.
    ComTipoRiga[3] = new QPushButton(u"Riga Descrittiva (F6)"_s, p);
    ComTipoRiga[4] = new QPushButton(u"Riga di Articolo (F8)"_s, p);
    g.add(nullptr, ComTipoRiga[3]);
    g.add(nullptr, ComTipoRiga[4]);
    g.fine();
    return p;
}

// Made before the row area, though its two boxes are entered after the article: the constructor
// moves them in the tab order. Box, button and description of a level share number 21 or 22, and
// the whole panel starts hidden.
QWidget *frmFattDett::creaPannelloLivelli()
{
    picLivelli = new QFrame(this);
    picLivelli->setObjectName(u"picLivelli"_s);
    auto *g = new QGridLayout(picLivelli);
    g->setContentsMargins(2, 2, 2, 2);
    int r = 0;
    for (auto [i, testo] : {std::pair{21, "Gruppo Liv.1"}, std::pair{22, "Gruppo Liv.2"}}) {
        g->addWidget(label1.imposta(i, new QLabel(QString::fromUtf8(testo), picLivelli)), r, 0);
        g->addWidget(nuovoTxt(i, picLivelli), r, 1);
        g->addWidget(comHlp.imposta(i, new QPushButton(u".."_s, picLivelli)), r, 2);
        g->addWidget(nuovoLab(i, picLivelli), r, 3);
        ++r;
    }
    picLivelli->hide();
    return picLivelli;
}

// The base class handles the event first. Before m_costruita is set Form_Resize is not called, as
// a size change while the window is being built would find controls missing.
void frmFattDett::resizeEvent(QResizeEvent *e)
{
    FinestraBase::resizeEvent(e);
    if (m_costruita)
        Form_Resize();
}

// Runs once, after costruisci: a second run would connect the signals twice and each click would
// call its handler twice. The loops go over the controls registered so far, so one created later
// has to be connected by itself.
void frmFattDett::collegaEventi()
{
    // The lookup buttons are as small as their "..".
    for (int i : comHlp.indici()) {
        QPushButton *b = comHlp(i);
        // Fitted to its own text: the contract's button shows three dots and comes out wider than
        // the others.
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 14);
        b->setFocusPolicy(Qt::NoFocus);
    }
    // Each control's event to the window's handler of that name; no failure leaves the event.
    for (int i : comHlp.indici())
        connect(comHlp(i), &QPushButton::clicked, this, [this, i] { sicuro([&] { ComHlp_Click(i); }); });
    // The number is captured by value because the connected lambda outlives the loop.
    for (const auto &[i, b] : com)
        connect(b, &QPushButton::clicked, this, [this, i] { sicuro([&] { com_Click(i); }); });
    connect(ComTipoRic, &QPushButton::clicked, this, [this] { sicuro([this] { ComTipoRic_Click(); }); });
    for (int i = 0; i < static_cast<int>(ComTipoRiga.size()); ++i) {
        QPushButton *b = ComTipoRiga[static_cast<size_t>(i)];
        b->setObjectName(u"ComTipoRiga_%1"_s.arg(i));
        connect(b, &QPushButton::clicked, this, [this, i] { sicuro([&] { ComTipoRiga_Click(i); }); });
    }
    // activated is emitted when the user chooses an entry, not when code sets the index, so
    // filling the form does not run Cob_Click.
    for (int i : cob.indici())
        connect(cob(i), &QComboBox::activated, this, [this, i] { sicuro([&] { Cob_Click(i); }); });
    // clicked, unlike toggled, is not emitted by setChecked, so code can set a box without running
    // che_Click.
    for (int i : che.indici())
        connect(che(i), &QCheckBox::clicked, this, [this, i] { sicuro([&] { che_Click(i); }); });
    // Also emitted when code changes the tab, so TasPagine_Click runs then too.
    connect(TasPagine, &QTabBar::currentChanged, this, [this] { sicuro([this] { TasPagine_Click(); }); });
    for (int i = 0; i < static_cast<int>(OptTipoCesPrest.size()); ++i)
        connect(OptTipoCesPrest[static_cast<size_t>(i)], &QRadioButton::clicked, this,
                [this, i] { sicuro([&] { OptTipoCesPrest_Click(i); }); });
    connect(dbgRiga, &QTableView::doubleClicked, this, [this] { sicuro([this] { dbgRiga_DblClick(); }); });
}
