/*
 * Runs the header window of an invoice in its three kinds, told apart by osFattAcc: direct,
 * accompanying ("S") and retail ("D"). Form_Load builds the controls, reads the settings, binds
 * controls to columns in ogComPag and starts the page. From there ogComPag drives the record and
 * calls back through PersPagPri before a step and PersPagDop after it, while ButtonComando wraps
 * the commands with focus handling and opens the sub-windows. Check boxes, combos and radio
 * buttons mirror codes kept in hidden text boxes, and m_aggiornaSpecchi stops them from writing
 * back during a refresh.
 */
#include "header/FattTest.h"

#include "header/FattTestInterno.h"
#include "common/Ambiente.h"
#include "common/Blocchi.h"
#include "common/FatturaPresente.h"
#include "common/UtilitaDb.h"
#include "common/ui/Decodifica.h"
#include "common/ui/UtilitaUi.h"
#include "shell/Finestre.h"
#include "shell/Impostazioni.h"
#include "shell/EventoSicuro.h"
#include "shell/MsgCom.h"
#include "shell/StatoShell.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClient.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/SopraAlProprietario.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QSqlQuery>
#include <utility>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace FattTestInterno;

// Caption and field pairs on a row: four fill the width of the smallest screen, so that each page
// reads whole above the lines' grid.
const int kColonneGriglia = 4;

// The flag columns shown by a check box of the same index.
const int kSpunte[] = {210, 260, 430, 460, 280, 235, 600};

// The mirrored boxes of the accompanying-data page: visible box, hidden registered box.
const std::pair<int, int> kSpecchi[] = {{810, 830},   {820, 840},   {850, 900},   {860, 910},   {870, 920},   {880, 930},
                                        {890, 940},   {960, 970},   {980, 1020},  {990, 1030},  {1000, 1040}, {1010, 1050},
                                        {1015, 1055}, {1070, 1080}, {1100, 1110}, {1130, 1140}, {1160, 1170}};

// AggNonText selects an entry by matching the stored code against its beginning, so the letter
// must stay first and distinct.
const QStringList kVociProvv = {u"N No"_s, u"A Articolo"_s, u"C Cliente"_s, u"G Agente"_s};
// The position of a code is the position of its text in combo 465: "S" is at 1 and selects the
// entry about previous years. Reordering one list without the other would show the wrong period.
const QStringList kCodRifAnniPrec = {u"N"_s, u"S"_s, u"B"_s};
// Same order as the radio buttons built on page 3: button 0 writes "R", button 3 writes "X", and
// AggNonText goes back from code to button through the index.
const QStringList kCodStatoEmail = {u"R"_s, u"F"_s, u"N"_s, u"X"_s};

// The retail window's own document type: the types of retail invoices are not those of direct
// ones, so one starting type cannot serve both windows. A company that has not set it keeps the
// one the direct window starts on.
const QString kDocFattDett = u"Fat.DocFattDett"_s;

// The company variables the load reads beyond the settings: the detail columns' levels, the
// fields' starting values, the free captions and the register prefixes' hint.
QStringList variabiliCampi(const QString &fattAcc)
{
    // Names that registraCampi and finisciCaricamento ask for later through variabileMenu, fetched
    // ahead with the settings; a new starting value in registraCampi belongs here too. An
    // accompanying invoice starts from its own document type and the other kinds from Fat.DocFatt,
    // so one of the two is requested.
    QStringList v = {u"Mag.GesTaglie"_s,
            uguale(fattAcc, u"S"_s) ? u"Fat.DocFattAcc"_s : u"Fat.DocFatt"_s,
            u"Ditta.RegIvaVen"_s,
            u"Fat.AspettoBene"_s,
            u"Fat.CauTrasporto"_s,
            u"Fat.Trasporto"_s,
            u"Fat.DescLibTest1"_s,
            u"Fat.DescLibTest2"_s,
            u"Fat.DescLibTest3"_s,
            u"Fat.DescLibTest4"_s,
            u"Ditta.EleRegIvaVen"_s};
    // Retail asks for both types, since registraCampi falls back to Fat.DocFatt when this one is
    // blank.
    if (uguale(fattAcc, u"D"_s))
        v << kDocFattDett;
    return v;
}

// The header's pages one above the other, as tall as the page shown: the lines' grid below takes
// the rest of the window. Where the screen is too short for a page, the page scrolls.
class PilaPagine : public QStackedWidget {
public:
    explicit PilaPagine(QWidget *parent) : QStackedWidget(parent)
    {
        // The preferred height depends on the page shown, and the layout around the stack keeps
        // the old hint until told that it changed.
        connect(this, &QStackedWidget::currentChanged, this, &QWidget::updateGeometry);
    }

    // A page whose fields appear or go asks again for its height.
    void aggiungiPagina(QScrollArea *pagina)
    {
        // The page's own widget is watched, not the scroll area, because showing or hiding its
        // fields posts the LayoutRequest there.
        pagina->widget()->installEventFilter(this);
        addWidget(pagina);
    }

    // A plain QStackedWidget reports the size of its largest page, which would leave the short
    // pages with empty space above the grid. Here the hint is that of the current page's content
    // plus the scroll area's margins; with no page yet the base answer serves.
    QSize sizeHint() const override
    {
        const auto *pagina = qobject_cast<const QScrollArea *>(currentWidget());
        if (!pagina || !pagina->widget())
            return QStackedWidget::sizeHint();
        const QMargins m = pagina->contentsMargins();
        return pagina->widget()->sizeHint().grownBy(m);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // The event is noted and passed on: returning true would keep the page from laying itself
        // out.
        if (e->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QStackedWidget::eventFilter(o, e);
    }
};

}  // namespace

frmFattTest::frmFattTest(QWidget *parent) : FinestraBase(parent)
{
    setObjectName(u"frmFattTest"_s);
    // With one shot and one millisecond the timers serve to put off fineComando and TimDupl_Timer
    // until the running handler has gone back to the event loop, when the focus has settled.
    timComPag.setSingleShot(true);
    timComPag.setInterval(1);
    connect(&timComPag, &QTimer::timeout, this, &frmFattTest::fineComando);
    TimDupl.setSingleShot(true);
    TimDupl.setInterval(1);
    connect(&TimDupl, &QTimer::timeout, this, &frmFattTest::TimDupl_Timer);
}

frmFattTest::~frmFattTest()
{
    // A sub-window still open is let go first: its callback would find half a header.
    lasciaFiglia();
    delete ofrmFattTestLis.data();
}

// Makes the list window at the first call and hands back the same one while it exists. Order and
// security key are copied when it is made, so it must not be asked for before caricaImpostazioni
// has filled m_imp.
frmFattTestLis &frmFattTest::listaFatture()
{
    if (!ofrmFattTestLis) {
        ofrmFattTestLis = new frmFattTestLis(ogComPag, *this);
        ofrmFattTestLis->osListaOrdin = m_imp.msListaOrdin;
        ofrmFattTestLis->osKeySec = osKeySec;
    }
    return *ofrmFattTestLis;
}

void frmFattTest::ListaDifferita::mostraLista()
{
    // A window of the header's: kept above it, though the header stays enabled beside it.
    frmFattTestLis &lista = m_finestra.listaFatture();
    SopraAlProprietario::tieniSopra(lista, m_finestra);
    lista.ogLisPag.mostraLista();
}

// Answers false without making a list: the pointer is tested before it is used, and calling
// listaFatture here would build a window just to find it empty.
bool frmFattTest::ListaDifferita::chiaveVicina(int passo, QVariantList &chiave)
{
    // A list never made has no rows to move along.
    return m_finestra.ofrmFattTestLis && m_finestra.ofrmFattTestLis->ogLisPag.chiaveVicina(passo, chiave);
}

GestDb &frmFattTest::dbLista() { return *stato().gestDb; }

QString frmFattTest::chiaveDbLista() const { return stato().gsKeyDb; }

void frmFattTest::listaChiusa(frmFattTestLis *)
{
    // The list window stays with the header (hidden); "Lista" binds it to the page again.
}

// ---- loading ----

void frmFattTest::Form_Load()
{
    // Stays at -1 until finisciCaricamento has run almost to its end, so a step that throws leaves
    // the load marked as failed.
    oiLoadOk = -1;
    try {
        costruisciFinestra();
        // The settings and the menu variables the fields start from arrive in one request.
        Impostazioni::VariabiliMenu letti;
        // Declared after letti and alive to the end of the try block, so it spans the three
        // loading steps below and is gone before letti is destroyed. Moving it into
        // caricaImpostazioni would end it before registraCampi asks for its starting values.
        const Impostazioni::VariabiliInVigore inVigore(letti);
        // The order is fixed: registraCampi chooses columns and boxes by m_imp, and
        // finisciCaricamento works on registered fields and sets oiLoadOk to 1.
        caricaImpostazioni(letti);
        registraCampi();
        finisciCaricamento();
    } catch (const std::exception &e) {
        // The window stays unshown; the shell reads oiLoadOk, unloads it and closes the program.
        oiLoadOk = -1;
        shell().gbInChiusura = true;
        try {
            MsgErrMenu(erroreDa(e), std::nullopt, std::nullopt, m_titolo + u"\r\n"_s, QString());
        } catch (const std::exception &) {
        }
    }
}

void frmFattTest::caricaImpostazioni(Impostazioni::VariabiliMenu &letti)
{
    // Caption by kind.
    if (uguale(osFattAcc, u"S"_s))
        m_titolo = u"Gestione Fatture di Accompagnamento"_s;
    else if (uguale(osFattAcc, u"D"_s))
        m_titolo = u"Gestione Fatture Dettaglianti"_s;
    else
        m_titolo = u"Gestione Fatture Dirette e Riepilogative"_s;
    setWindowTitle(m_titolo);
    msComandoInCorso.clear();

    // The settings come from the menu in one round trip, with the variables the load reads
    // later; a name the read asks beyond those it announced is read on its own.
    const auto dalMenu = [&letti](const QString &nome) {
        MenuClient *menu = stato().menu;
        return menu ? letti.valore(*menu, nome) : QVariant();
    };
    SorgenteImpostazioni s;
    // Called with the names the settings reader is going to ask for. Section and key pairs go
    // through NomeParPers, as in s.parametro; with another spelling the values fetched here would
    // not be found again. variabiliCampi is added so that the fields' starting values come along
    // in the same request.
    s.prepara = [this, &letti](const std::vector<std::pair<QString, QString>> &parametri, const QStringList &variabili) {
        MenuClient *menu = stato().menu;
        if (!menu)
            return;
        QStringList nomi;
        for (const auto &[sezione, chiave] : parametri)
            nomi << NomeParPers(sezione, chiave);
        letti.carica(*menu, nomi << variabili << variabiliCampi(osFattAcc));
    };
    // Two kinds of nothing are kept apart: nullopt for a parameter that was not set, or with no
    // menu to ask, and an empty text for one set to blank. The reader can then apply a default to
    // the first case alone.
    s.parametro = [&dalMenu](const QString &sezione, const QString &chiave) -> std::optional<QString> {
        if (!stato().menu)
            return std::nullopt;
        const QVariant v = dalMenu(NomeParPers(sezione, chiave));
        if (EMarcatoreNonImpostato(v))
            return std::nullopt;
        return v.toString();
    };
    s.variabile = [&dalMenu](const QString &nome) { return stato().menu ? dalMenu(nome).toString() : QString(); };
    s.ini = [](const QString &chiave) { return Impostazioni::LeggiIni(u"Configurazioni"_s, chiave, u"0"_s); };
    // The column test runs on the table configured for headers, with FatTest standing in for a
    // blank name, as registraCampi does for the binding. The two must name the same table, or
    // fields could be bound to columns that are not there.
    s.esisteColonna = [](const QString &colonna) {
        const QString tabella = stato().gsTabTesta.isEmpty() ? u"FatTest"_s : stato().gsTabTesta;
        return Comune::EsisteCampoDb(tabella, colonna);
    };
    s.listinoIvato = [](const QString &listino) {
        QVariant ivato;
        try {
            Comune::DecodCampi(u"Listino"_s, listino, ivato, {}, FormaValore::Testo, u"Ivato"_s);
        } catch (const std::exception &) {
        }
        return ivato.toString();
    };
    s.terminale = [] { return stato().menu ? Impostazioni::NomeTerminale() : QString(); };
    // The lambdas hold dalMenu and letti by reference, so the source is good only inside this
    // function; what outlives it is the m_imp value.
    m_imp = LeggiImpostazioniTestata(s);
    olFormDettWidth = m_imp.olFormDettWidth;
    olFormDettLeft = m_imp.olFormDettLeft;
    olFormDettHeight = m_imp.olFormDettHeight;
    olFormDettTop = m_imp.olFormDettTop;

    // The bill-of-materials movement labels only where that module is installed.
    for (int i : {1430, 1435, 1440, 1445}) {
        label1(i)->setVisible(m_imp.mbInstDiBa);
        lab(i)->setVisible(m_imp.mbInstDiBa);
    }
    txt(5)->setText(osFattAcc);

    FormLoadPri();

    // -1 stands for no box waiting; a number from 0 up is a box whose focus handler fineComando
    // still owes, and -10 asks it to run a search.
    miIndiceAttivo = -1;
    olPosDett = -1;
    DettOrdCol();
    oiInDett = -1;
    mbInChiusura = false;
    mbComandoAttivo = false;
    miAnnoScontrino = 0;
    mlNumRifScontrino = 0;
    label1(180)->setText(uguale(stato().calcoli.gsMoneta, stato().calcoli.gsCodLira) ? u"Totale in Lire:"_s
                                                                                    : u"Totale in Euro:"_s);
}

void frmFattTest::aggiungiRiga(QGridLayout *griglia, QWidget *didascalia, QWidget *campo)
{
    // Counts the places taken in this grid, a place being a caption column and a field column.
    // With four places to a row, a count of 5 puts the next field in row 1, with its caption in
    // column 2 and its box in column 3.
    int &n = m_righe[griglia];
    const int riga = n / kColonneGriglia;
    const int colonna = (n % kColonneGriglia) * 2;
    if (didascalia)
        griglia->addWidget(didascalia, riga, colonna, Qt::AlignRight | Qt::AlignVCenter);
    griglia->addWidget(campo, riga, colonna + 1);
    ++n;
}

QLineEdit *frmFattTest::casella(int indice, QGridLayout *griglia, const QString &didascalia, int larghezza)
{
    // The box is filed under its index, which is how the rest of the window finds it, and its
    // caption gets the same number. Adding it to the grid then makes it a child of the page that
    // owns the layout.
    auto *box = txt.imposta(indice, new QLineEdit(this));
    if (larghezza > 0)
        box->setMaximumWidth(larghezza);
    QLabel *cap = label1.imposta(indice, new QLabel(didascalia, this));
    cap->setBuddy(box);
    aggiungiRiga(griglia, cap, box);
    return box;
}

QLineEdit *frmFattTest::nascosta(int indice)
{
    // The parent is hidden, so the box holds a value for the page without taking room or focus.
    auto *box = txt.imposta(indice, new QLineEdit(m_nascosti));
    return box;
}

QLabel *frmFattTest::etichettaValore(int indice, QGridLayout *griglia, const QString &didascalia)
{
    QLabel *l = lab.imposta(indice, new QLabel(this));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(60);
    aggiungiRiga(griglia, label1.imposta(indice, new QLabel(didascalia, this)), l);
    return l;
}

// Must follow at once on the casella call that made the box: it reads the box's parent layout and
// takes the counter in m_righe to stand just after it. Box and label are moved into one cell
// widget, and the counter is advanced for the places this takes.
QLabel *frmFattTest::descrizione(int indice, QLineEdit *accanto)
{
    // The description goes beside its code box, in the code box's cell.
    auto *grid = qobject_cast<QGridLayout *>(accanto->parentWidget()->layout());
    QLabel *l = lab.imposta(indice, new QLabel(this));
    l->setMinimumWidth(120);
    if (grid) {
        const int pos = grid->indexOf(accanto);
        int r = 0, c = 0, rs = 0, cs = 0;
        grid->getItemPosition(pos, &r, &c, &rs, &cs);
        // Traced for a box in the last place of row 0: n is 4 and c is 7, so caption and box move
        // to row 1, columns 0 and 1, and n becomes 5. As 5 is no multiple of four, the cell spans
        // columns 1 to 3 and n ends at 6, which puts the next caption in column 4.
        int &n = m_righe[grid];
        // A code in the last place of its row goes, with its caption, to the start of the next
        // row, where its description has room.
        if (n % kColonneGriglia == 0 && c > 1) {
            if (QLayoutItem *cap = grid->itemAtPosition(r, c - 1); cap && cap->widget()) {
                QWidget *didascalia = cap->widget();
                grid->removeWidget(didascalia);
                grid->addWidget(didascalia, r + 1, 0, Qt::AlignRight | Qt::AlignVCenter);
            }
            ++r;
            c = 1;
            ++n;
        }
        auto *cella = new QWidget(this);
        auto *h = new QHBoxLayout(cella);
        h->setContentsMargins(0, 0, 0, 0);
        grid->removeWidget(accanto);
        accanto->setParent(cella);
        accanto->setMaximumWidth(110);
        h->addWidget(accanto);
        h->addWidget(l, 1);
        // A description is as long as its table's longest: where the row has room, it takes the
        // place of the next caption and box as well.
        if (n % kColonneGriglia != 0) {
            // A box in the third place starts at column 5 with n at 3, so the span reaches column
            // 7 and n becomes 4: the row is full.
            grid->addWidget(cella, r, c, 1, 3);
            ++n;
        } else {
            grid->addWidget(cella, r, c);
        }
    }
    return l;
}

QCheckBox *frmFattTest::casellaSpunta(int indice, QGridLayout *griglia, const QString &didascalia)
{
    // The hidden box of the same index is the one bound to the column; the check box shows its "S"
    // or "N".
    nascosta(indice);
    QCheckBox *c = che.imposta(indice, new QCheckBox(this));
    aggiungiRiga(griglia, label1.imposta(indice, new QLabel(didascalia, this)), c);
    // clicked comes from the user and not from setCheckState, so AggNonText does not trigger it.
    // The grey state stands for a code that is neither "S" nor "N"; the first click ends it, after
    // which the box has two states.
    connect(c, &QCheckBox::clicked, this, [this, c, indice] {
        c->setTristate(false);
        specchioCambiato(indice, c->isChecked() ? u"S"_s : u"N"_s);
    });
    return c;
}

QComboBox *frmFattTest::combo(int indice, QGridLayout *griglia, const QString &didascalia, const QStringList &voci)
{
    nascosta(indice);
    QComboBox *c = cob.imposta(indice, new QComboBox(this));
    c->addItems(voci);
    aggiungiRiga(griglia, label1.imposta(indice, new QLabel(didascalia, this)), c);
    connect(c, &QComboBox::activated, this, [this, indice] { Cob_Click(indice); });
    return c;
}

void frmFattTest::specchioCambiato(int indice, const QString &valore)
{
    // A refresh in progress writes from code to control, so an echo back is ignored here.
    // Otherwise showing a record could mark the page as changed through CampoCambiato.
    if (m_aggiornaSpecchi || !txt.esiste(indice))
        return;
    txt(indice)->setText(valore);
    ogComPag.CampoCambiato();
}

void frmFattTest::costruisciFinestra()
{
    // PicDett doubles as the mark that the controls exist: a second load must not build them again
    // over the first.
    if (PicDett)
        return;
    auto *radice = new QVBoxLayout(this);
    radice->setContentsMargins(4, 4, 4, 4);
    tolComPag = new Barra(this);
    tolComPag->setObjectName(u"tolComPag"_s);
    radice->addWidget(tolComPag);
    // A click runs its command as a key does: a failure that no step caught is shown, never
    // thrown through the event loop.
    connect(tolComPag, &Barra::comando, this, [this](const QString &k) { Eventi::sicuro([&] { ButtonComando(k); }); });

    m_nascosti = new QWidget(this);
    m_nascosti->setObjectName(u"nascosti"_s);
    m_nascosti->hide();

    // Key strip.
    picTest = new QWidget(this);
    picTest->setObjectName(u"picTest"_s);
    auto *chiave = new QHBoxLayout(picTest);
    chiave->setContentsMargins(0, 0, 0, 0);
    nascosta(5);
    auto *l10 = label1.imposta(10, new QLabel(u"Numero Riferimento:"_s, picTest));
    auto *t10 = txt.imposta(10, new QLineEdit(picTest));
    t10->setMaximumWidth(90);
    auto *l20 = label1.imposta(20, new QLabel(u"Anno:"_s, picTest));
    auto *t20 = txt.imposta(20, new QLineEdit(picTest));
    t20->setMaximumWidth(60);
    chiave->addWidget(l10);
    chiave->addWidget(t10);
    chiave->addWidget(l20);
    chiave->addWidget(t20);
    labMsgRicerca = new QLabel(picTest);
    labMsgRicerca->setObjectName(u"labMsgRicerca"_s);
    chiave->addWidget(labMsgRicerca, 1);
    radice->addWidget(picTest);

    PicDett = new QWidget(this);
    PicDett->setObjectName(u"PicDett"_s);
    auto *dett = new QVBoxLayout(PicDett);
    dett->setContentsMargins(0, 0, 0, 0);
    radice->addWidget(PicDett, 1);

    // Header area.
    PicMain = new QWidget(PicDett);
    PicMain->setObjectName(u"PicMain"_s);
    auto *gT = new QGridLayout(PicMain);
    gT->setContentsMargins(0, 0, 0, 0);
    dett->addWidget(PicMain);
    casella(30, gT, u"Inserito il:"_s, 100);
    etichettaValore(190, gT, u"Num./Anno Movim.Mag.:"_s);
    etichettaValore(195, gT, u"/"_s);
    descrizione(40, casella(40, gT, u"Tipo Doc.:"_s));
    casella(50, gT, u"Documento:"_s, 60);
    casella(60, gT, u"Numero:"_s, 90);
    casella(70, gT, u"Del"_s, 100);
    nascosta(110);
    // Index 110 has two faces: the hidden box keeps the state code, "S" or "C", and this label
    // shows the word AggNonText derives from it.
    etichettaValore(110, gT, u"Stato:"_s);
    {
        QLineEdit *cli = casella(80, gT, u"Cliente:"_s);
        descrizione(80, cli);
        lab.imposta(81, new QLabel(this));
        aggiungiRiga(gT, nullptr, lab(81));
    }
    nascosta(86);
    casella(90, gT, u"Riferim. Cliente:"_s);
    nascosta(120);
    nascosta(123);
    nascosta(126);

    // Pages.
    TasPagine = new QTabBar(PicDett);
    TasPagine->setObjectName(u"TasPagine"_s);
    auto *pile = new PilaPagine(PicDett);
    m_pile = pile;
    dett->addWidget(TasPagine);
    dett->addWidget(m_pile);
    const char *const schede[7][3] = {
        {"(1) Cliente", "Cliente", "1 - Cliente"},
        {"(2) Altri Dati", "Altri", "2 - Altri Dati"},
        {"(3) Campi Descrittivi", "", "3 - Campi Descrittivi"},
        {"(4) Note Testata", "NoteTestata", "4 - Note Testata"},
        {"(5) Dati Accompagnamento", "Accomp", "5 - Dati Accompagnamento"},
        {"(6) Nota Cliente", "NotaCliente", "6 - Nota Cliente"},
        {"(7) Documenti di Origine", "DocOrig", "7 - Documenti di Origine"},
    };
    std::array<QGridLayout *, 7> g{};
    for (int p = 0; p < 7; ++p) {
        const int indice = TasPagine->addTab(QString::fromUtf8(schede[p][0]));
        TasPagine->setTabData(indice, QString::fromUtf8(schede[p][1]));
        TasPagine->setTabToolTip(indice, QString::fromUtf8(schede[p][2]));
        // Without a parent at first: setWidget below gives the page to its scroll area, which then
        // owns it.
        PicPagine[p] = new QWidget;
        PicPagine[p]->setObjectName(u"PicPagine_%1"_s.arg(p));
        g[p] = new QGridLayout(PicPagine[p]);
        // Close rows: the tallest page leaves room for a few of the invoice's lines.
        g[p]->setContentsMargins(6, 4, 6, 4);
        g[p]->setVerticalSpacing(3);
        auto *scorre = new QScrollArea(m_pile);
        scorre->setWidgetResizable(true);
        scorre->setFrameShape(QFrame::NoFrame);
        scorre->setWidget(PicPagine[p]);
        pile->aggiungiPagina(scorre);
    }
    // Connected after the tabs are in, because adding the first tab makes it current and would run
    // TasPagine_Click while the window is half built.
    connect(TasPagine, &QTabBar::currentChanged, this, [this] { TasPagine_Click(); });

    // Page 1: customer.
    descrizione(200, casella(200, g[0], u"Listino:"_s));
    casellaSpunta(210, g[0], u"Prezzi Ivati:"_s);
    descrizione(220, casella(220, g[0], u"Cond. di Pag.:"_s));
    casella(230, g[0], u"Sconto Pag.:"_s);
    casella(232, g[0], u"Sconto Colli:"_s);
    casella(234, g[0], u"Sconto Pag. + Colli:"_s);
    txt(234)->setEnabled(false);
    // Out of sight until registraCampi finds mbScontoColli on. Box 234 takes no typing, as it is
    // there to show the payment and package discounts together.
    for (int i : {232, 234}) {
        txt(i)->hide();
        label1(i)->hide();
    }
    casella(240, g[0], u"Sconto Cliente:"_s);
    descrizione(250, casella(250, g[0], u"Banca:"_s));
    casellaSpunta(260, g[0], u"Raggr. Ricevute:"_s);
    descrizione(270, casella(270, g[0], u"Iva:"_s));
    casellaSpunta(280, g[0], u"Iva Sospesa:"_s);
    casellaSpunta(235, g[0], u"Sconto pag. su dett.:"_s);
    casella(420, g[0], u"Acconto:"_s, 120);
    descrizione(422, casella(422, g[0], u"Mod.pag.:"_s));
    casella(425, g[0], u"Abbuono:"_s, 120);
    casella(275, g[0], u"Perc.Rit.Acconto:"_s, 90);
    nascosta(278);
    etichettaValore(197, g[0], u"Num.Art.Contab.:"_s);
    etichettaValore(198, g[0], u"Anno Art.Contab.:"_s);
    nascosta(100);
    lab.imposta(100, new QLabel(u"Fattura Riepilogativa"_s, this));
    lab(100)->hide();
    aggiungiRiga(g[0], nullptr, lab(100));
    nascosta(105);
    // Holds the start-of-transport date under a caption of the installation's choice;
    // registraCampi binds either this box or box 1220 to DataInizioTrasp, never the two together.
    casella(295, g[0], QString(), 100);
    txt(295)->hide();
    label1(295)->hide();
    costruisciDicIntenti(g[0]);

    // Page 2: other data.
    descrizione(400, casella(400, g[1], u"Moneta:"_s));
    casella(410, g[1], u"Cambio:"_s, 140);
    lab.imposta(410, new QLabel(this));
    lab(410)->hide();
    aggiungiRiga(g[1], nullptr, lab(410));
    casella(440, g[1], u"Mese/anno per.Iva:"_s, 40);
    casella(450, g[1], u"/"_s, 60);
    casellaSpunta(430, g[1], u"Addebito Bolli:"_s);
    casellaSpunta(460, g[1], u"Addebito Spese:"_s);
    descrizione(480, casella(480, g[1], u"Agente:"_s));
    etichettaValore(481, g[1], u"Provv. agente:"_s);
    casella(490, g[1], u"% provvigione:"_s, 90);
    combo(470, g[1], u"Estraz.Provv.:"_s, kVociProvv);
    descrizione(500, casella(500, g[1], u"2' Agente:"_s));
    etichettaValore(501, g[1], u"Provv. agente:"_s);
    casella(510, g[1], u"% provvigione:"_s, 90);
    combo(515, g[1], u"Estraz.Provv.:"_s, kVociProvv);
    descrizione(1400, casella(1400, g[1], u"Contratto:"_s));
    casella(1410, g[1], u"CIG:"_s);
    casella(1420, g[1], u"CUP:"_s);
    casella(710, g[1], u"Cod.dest.FE(IPA):"_s);
    descrizione(700, casella(700, g[1], u"Banca per bonifici:"_s));
    descrizione(290, casella(290, g[1], u"Mag.Movimentato:"_s));
    casella(570, g[1], u"Fatt. di riferimento:"_s, 60);
    casella(580, g[1], QString(), 90);
    casella(590, g[1], u"Del"_s, 100);
    combo(465, g[1], u"Periodo rif. nota variazione:"_s,
          {u"Non si riferisce a periodi precedenti"_s, u"Si riferisce ad anni precedenti"_s,
           u"Blacklist: Si riferisce a periodi prec. nell'anno"_s});
    for (int i : {570, 580, 590}) {
        txt(i)->hide();
        label1(i)->hide();
    }
    cob(465)->hide();
    label1(465)->hide();

    // Page 3: descriptive fields.
    descrizione(560, casella(560, g[2], u"Lingua:"_s));
    casella(530, g[2], u"Note Fisse:"_s, 80);
    casella(540, g[2], QString(), 80);
    casella(550, g[2], QString(), 80);
    descrizione(595, casella(595, g[2], u"Indir.Amministrat.:"_s));
    for (int k = 1; k <= 3; ++k) {
        casella(590 + k, g[2], QString());
        txt(590 + k)->hide();
        label1(590 + k)->hide();
    }
    {
        auto *fra = new QGroupBox(u"Invio per email"_s, PicPagine[2]);
        auto *ge = new QGridLayout(fra);
        casella(300, ge, u"Inviato il:"_s, 100);
        nascosta(305);
        m_gruppoEmail = new QButtonGroup(this);
        const QStringList voci = {u"Riuscito"_s, u"Fallito"_s, u"Non inviata"_s, u"Da non inviare"_s};
        for (int i = 0; i < voci.size(); ++i) {
            auto *o = new QRadioButton(voci.at(i), fra);
            o->setObjectName(u"OptStatoInvEmail_%1"_s.arg(i));
            OptStatoInvEmail << o;
            m_gruppoEmail->addButton(o, i);
            ge->addWidget(o, 1, i);
            connect(o, &QRadioButton::clicked, this, [this, i] { specchioCambiato(305, kCodStatoEmail.value(i)); });
        }
        g[2]->addWidget(fra, 10, 0, 1, kColonneGriglia * 2);
    }
    // The frame sits in row 10 across the eight columns without passing through aggiungiRiga, so
    // the counter is set by hand: 11 rows of 4 places are 44, and the next field lands in row 11,
    // below the frame.
    m_righe[g[2]] = 11 * kColonneGriglia;
    etichettaValore(1430, g[2], u"DiBa:Car.prod:"_s);
    etichettaValore(1435, g[2], u"/"_s);
    etichettaValore(1440, g[2], u"Scar.comp:"_s);
    etichettaValore(1445, g[2], u"/"_s);

    // Page 4: header notes.
    casellaSpunta(600, g[3], u"Stampa Note sul documento:"_s);
    casella(610, g[3], u"Note:"_s);

    // Page 5: accompanying data (the visible boxes mirror hidden registered ones).
    casella(800, g[4], u"Destinatario:"_s);
    casella(810, g[4], u"Rag.Soc.:"_s);
    casella(820, g[4], QString());
    casella(850, g[4], u"Indirizzo:"_s);
    casella(860, g[4], u"CAP:"_s, 70);
    casella(870, g[4], u"Località:"_s);
    casella(880, g[4], u"Prov.:"_s, 40);
    casella(890, g[4], u"Stato:"_s);
    casella(950, g[4], u"Vettore:"_s);
    casella(960, g[4], u"Rag.Soc.:"_s);
    casella(980, g[4], u"Indirizzo:"_s);
    casella(990, g[4], u"CAP:"_s, 70);
    casella(1000, g[4], u"Località:"_s);
    casella(1010, g[4], u"Prov.:"_s, 40);
    casella(1015, g[4], u"Targa:"_s);
    casella(1060, g[4], u"Caus.Trasporto:"_s, 80);
    casella(1070, g[4], QString());
    casella(1090, g[4], u"Asp.dei Beni:"_s, 80);
    casella(1100, g[4], QString());
    casella(1120, g[4], u"Porto/Resa:"_s, 80);
    casella(1130, g[4], QString());
    casella(1150, g[4], u"Tipo Trasporto:"_s, 80);
    casella(1160, g[4], QString());
    casella(1180, g[4], u"Colli:"_s, 90);
    casella(1210, g[4], u"Peso:"_s, 120);
    casella(1190, g[4], u"Ritiro Merce: Data:"_s, 100);
    casella(1200, g[4], u"Ora:"_s, 60);
    casella(1220, g[4], u"Inizio Trasporto: Data:"_s, 100);
    casella(1230, g[4], u"Ora:"_s, 60);
    // The visible box takes the typing and the registered one holds the bound value. textEdited
    // reports the user's keys and not setText, so filling the visible box from code does not come
    // back through here. miTxtCampo leads from the visible index to the bound one.
    for (const auto &[visibile, registrata] : kSpecchi) {
        nascosta(registrata);
        miTxtCampo[visibile] = registrata;
        connect(txt(visibile), &QLineEdit::textEdited, this, [this, visibile = visibile, registrata = registrata] {
            if (txt(visibile)->isEnabled())
                txt(registrata)->setText(txt(visibile)->text());
            ogComPag.CampoCambiato();
        });
    }

    // Page 6: customer note and free descriptions.
    for (int i = 1; i <= 4; ++i)
        casella(1650 + 10 * i, g[5], QString());
    costruisciCliente(gT, g[0], g[5]);

    // Page 7: origin documents.
    creaPaginaProvenienza(g[6]);

    // The lines of the invoice, below the pages.
    dett->addWidget(creaGrigliaDett(), 1);

    // Totals row.
    auto *tot = new QWidget(PicDett);
    tot->setObjectName(u"fraTotali"_s);
    auto *gF = new QGridLayout(tot);
    gF->setContentsMargins(0, 0, 0, 0);
    m_righe[gF] = 0;
    const std::pair<int, const char *> totali[] = {
        {140, "Totale Merce"}, {130, "Totale Spese"}, {150, "Totale Imponibile"},
        {160, "Totale Iva"},   {170, "Totale Documento"}, {278, "Ritenuta d'Acconto"},
    };
    for (const auto &[i, testo] : totali) {
        auto *l = lab.imposta(i, new QLabel(tot));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(110);
        auto *c = i == 278 ? new QLabel(QString::fromUtf8(testo), tot) : label1.imposta(i, new QLabel(QString::fromUtf8(testo), tot));
        aggiungiRiga(gF, c, l);
    }
    label1.imposta(180, new QLabel(tot));
    lab.imposta(180, new QLabel(tot));
    lab(180)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    aggiungiRiga(gF, label1(180), lab(180));
    dett->addWidget(tot);
    creaPulsantiRicerca();
    creaBarraMessaggi();
    creaControlliStato();

    resize(1180, 720);
}

void frmFattTest::showEvent(QShowEvent *e)
{
    FinestraBase::showEvent(e);
    // A maximised or full-screen window leaves the mark unset, so the measuring still happens when
    // it is first shown at normal size.
    if (m_misuraFatta || isMaximized() || isFullScreen())
        return;
    m_misuraFatta = true;
    // Where the fonts of the machine make the page shown taller than the opening size allows, or
    // leave the lines' grid less than a few rows, the window grows by what is missing.
    const QScreen *schermo = screen();
    if (!schermo)
        return;
    // Four rows at the default height are the least the grid should show. If the page lacks 40
    // pixels and the grid 30, a height of 720 grows to 790, or to what the screen leaves after the
    // window frame; the window is never made smaller here.
    const int righe = 4 * dbgDett->verticalHeader()->defaultSectionSize();
    const int manca = std::max(0, m_pile->sizeHint().height() - m_pile->height()) +
                      std::max(0, righe - dbgDett->viewport()->height());
    const int cornice = frameGeometry().height() - height();
    const int massima = schermo->availableGeometry().height() - cornice;
    const int voluta = std::min(height() + manca, massima);
    if (voluta > height())
        resize(width(), voluta);
}

// Binds controls to the columns of the header table. Text boxes take the user's input, labels show
// stored figures, and a box made with nascosta carries a code whose visible control is elsewhere.
// Some columns have two candidate boxes, and the settings read by caricaImpostazioni decide here
// which of them is bound.
void frmFattTest::registraCampi()
{
    const QDate oggi = stato().gtDataLavoro.date().isValid() ? stato().gtDataLavoro.date() : QDate::currentDate();
    const QString tabella = stato().gsTabTesta.isEmpty() ? u"FatTest"_s : stato().gsTabTesta;
    const QString oraMask = u"hh"_s + stato().gsSepOra + u"mm"_s;
    const bool acc = uguale(osFattAcc, u"S"_s);
    const bool dett = uguale(osFattAcc, u"D"_s);
    ComPag &p = ogComPag;
    using O = OpzioniCampo;

    p.ImpTabella(tabella);
    p.OpzDopoTabella = 0;
    p.OpzNumerica = 18;
    p.MsgRicerca = u"\r\nImpostare a 0 il numero riferimento per inserire"_s;
    for (int op : {16, 5, 7, 9, 4, 25})
        p.AbilEvento(op);
    p.ErroriRiprova(u"3022,3146,"_s);
    // Each header this window creates (a new invoice, a duplicate) is told apart from every other
    // that may take its year and number (FatturaPresente.h).
    p.ColonnaDiCreazione(QString(Comune::ColonnaIdCreazione), [] { return QVariant(Comune::NuovoIdCreazione()); });
    for (int op : {12, 8, 1, 27, 17, 3, int(OpComPagCodici)})
        p.AbilEvento(op);

    p.AggCampo(u"FattAccomp"_s, txt(5), O().Chiave(1).KeyFisso(2).Iniziale(osFattAcc).Dimensione(1));
    p.AggCampo(u"Anno"_s, txt(20), O().Didascalia(u"Anno Riferimento"_s).Chiave(1).Iniziale(QString::number(oggi.year())).Dimensione(4));
    p.AggCampo(u"NumRif"_s, txt(10), O().Didascalia(u"Numero Riferimento"_s).Chiave(1).Dimensione(6).Obbligatorio(1).Maschera(u"0"_s));
    p.AggCampo(u"DataRif"_s, txt(30), O().Didascalia(u"Data Riferimento"_s).Iniziale(oggi.toString(u"dd/MM/yyyy"_s)).Obbligatorio(-1));
    p.AggCampo(u"NumMovim"_s, lab(190), O().Riferimento(2).Dimensione(-6).Maschera(u"#,###"_s));
    p.AggCampo(u"AnnoMovim"_s, lab(195), O().Riferimento(2).Dimensione(-4).Maschera(u"####"_s));
    p.AggCampo(u"Numcont"_s, lab(197), O().Riferimento(2).Dimensione(-6).Maschera(u"#,###"_s));
    p.AggCampo(u"Annocont"_s, lab(198), O().Riferimento(2).Dimensione(-4).Maschera(u"####"_s));
    p.AggCampo(u"FattDocumento"_s, txt(40),
               O().Didascalia(u"Tipo Documento Fattura"_s)
                   .Iniziale(acc    ? variabileMenu(u"Fat.DocFattAcc"_s)
                             : dett ? oppure(variabileMenu(kDocFattDett), variabileMenu(u"Fat.DocFatt"_s))
                                    : variabileMenu(u"Fat.DocFatt"_s))
                   .Obbligatorio(-1));
    p.AggCampo(u"PreDoc"_s, txt(50), O().Didascalia(u"Prefisso Documento"_s).Iniziale(variabileMenu(u"Ditta.RegIvaVen"_s)));
    p.AggCampo(u"NumDoc"_s, txt(60), O().Didascalia(u"Numero Documento"_s).Dimensione(6).Maschera(u"#,###"_s));
    p.AggCampo(u"DataDoc"_s, txt(70), O().Didascalia(u"Data Documento"_s));
    p.AggCampo(u"Stato"_s, txt(110));
    p.AggCampo(u"|-|GruppoCli|MastroCli|ContoCli"_s, txt(80), O().Didascalia(u"Intestatario"_s).Obbligatorio(-1));
    p.AggCampo(u"Tipo"_s, txt(86), O().Didascalia(u"Cliente/Fornitore"_s).Iniziale(u"3"_s));
    p.AggCampo(u"RifCli"_s, txt(90), O().Didascalia(u"Rif.all'ord.del cliente"_s));
    p.AggCampo(u"Iva"_s, txt(270), O().Iniziale(m_imp.msCodIvaDef));
    p.AggCampo(u"IvaSosp"_s, txt(280), O().Didascalia(u"Iva Sospesa"_s));
    p.AggCampo(u"Listino"_s, txt(200));
    p.AggCampo(u"PrezziIvati"_s, txt(210), O().Iniziale(dett ? u"S"_s : u"N"_s));
    p.AggCampo(u"Moneta"_s, txt(400), O().Iniziale(stato().calcoli.gsMoneta).Obbligatorio(-1));
    p.AggCampo(u"Cambio"_s, txt(410), O().Dimensione(-14.6).Obbligatorio(1).Maschera(u"#,###.^^^^^^"_s));
    p.AggCampo(u"PeriodoIva"_s, txt(440), O().Didascalia(u"Mese Periodo Iva"_s).Dimensione(2));
    p.AggCampo(u"AnnoIva"_s, txt(450), O().Didascalia(u"Anno Periodo Iva"_s).Dimensione(4));
    p.AggCampo(u"Pagamento"_s, txt(220), O().Didascalia(u"Condizione di Pagamento"_s));
    p.AggCampo(u"RagRB"_s, txt(260), O().Didascalia(u"Raggruppo Ric.Bancarie"_s));
    p.AggCampo(u"Banca"_s, txt(250), O().Didascalia(u"Banca"_s));
    p.AggCampo(u"Bolli"_s, txt(430), O().Didascalia(u"Addebito Bolli"_s));
    p.AggCampo(u"SpeseBan"_s, txt(460), O().Didascalia(u"Addebito spese Bancarie"_s));
    p.AggCampo(u"Acconto"_s, txt(420), O().Didascalia(u"Acconto"_s).Dimensione(-14.2).Maschera(u"#,###.00"_s));
    p.AggCampo(u"Abbuono"_s, txt(425), O().Didascalia(u"Abbuono"_s).Dimensione(-14.2).Maschera(u"#,###.00"_s));
    p.AggCampo(u"ScontoCli"_s, txt(240), O().Didascalia(u"Sconto cliente"_s));
    // With package discounts ScontoPag holds the combined value and the two parts go in
    // LiberoTest1 and LiberoTest2. Those columns are then taken, which is why the loop over the
    // four free texts further down hides its boxes and binds nothing.
    if (m_imp.mbScontoColli) {
        p.AggCampo(u"ScontoPag"_s, txt(234), O().Didascalia(u"Sconto pagamento + colli"_s));
        p.AggCampo(u"LiberoTest1"_s, txt(230), O().Didascalia(u"Sconto pagamento"_s));
        p.AggCampo(u"LiberoTest2"_s, txt(232), O().Didascalia(u"Sconto colli"_s));
        for (int i : {234, 232}) {
            label1(i)->show();
            txt(i)->show();
        }
    } else {
        p.AggCampo(u"ScontoPag"_s, txt(230), O().Didascalia(u"Sconto pagamento"_s));
    }
    p.AggCampo(u"ScoPagSuDett"_s, txt(235), O().Didascalia(u"Sconto Pagamento Su Dettagli"_s));
    p.AggCampo(u"MagazzProv"_s, txt(290), O().Didascalia(u"Magazzino di scarico"_s).Obbligatorio(-1));
    p.AggCampo(u"Riepilogativa"_s, txt(100), O().Didascalia(u"Fattura Riepilogativa"_s).Iniziale(u"N"_s));
    p.AggCampo(u"TipoProvv"_s, txt(470), O().Didascalia(u"Tipo Prelievo % Provv."_s));
    p.AggCampo(u"TipoProvv2"_s, txt(515), O().Didascalia(u"Tipo Prelievo % Provv. secondo agente"_s));
    p.AggCampo(u"Agente1"_s, txt(480), O().Didascalia(u"Agente principale"_s));
    p.AggCampo(u"PercProvv1"_s, txt(490), O().Didascalia(u"% prov. agente princ."_s).Dimensione(-14.3).Maschera(u"#,###.^^^"_s));
    p.AggCampo(u"Agente2"_s, txt(500), O().Didascalia(u"Secondo Agente"_s));
    p.AggCampo(u"PercProvv2"_s, txt(510), O().Didascalia(u"% prov. secondo agente"_s).Dimensione(-14.3).Maschera(u"#,###.^^^"_s));
    p.AggCampo(u"Lingua"_s, txt(560));
    p.AggCampo(u"IndAmm"_s, txt(595), O().Didascalia(u"Cod.Indirizzo Amministrativo"_s).Operatore(u"like*"_s));
    p.AggCampo(u"NumNota1"_s, txt(530), O().Didascalia(u"Nota fissa 1"_s));
    p.AggCampo(u"NumNota2"_s, txt(540), O().Didascalia(u"Nota fissa 2"_s));
    p.AggCampo(u"NumNota3"_s, txt(550), O().Didascalia(u"Nota fissa 3"_s));
    p.AggCampo(u"PreDocOrig"_s, txt(570), O().Didascalia(u"Prefisso Documento Riferimento"_s));
    p.AggCampo(u"NumDocOrig"_s, txt(580), O().Didascalia(u"Numero Documento Riferimento"_s));
    p.AggCampo(u"DataDocOrig"_s, txt(590), O().Didascalia(u"Data Documento Riferimento"_s));
    p.AggCampo(u"IndSped"_s, txt(800), O().Didascalia(u"Codice Indirizzo Spedizione"_s).Operatore(u"like*"_s));
    p.AggCampo(u"RagSoc"_s, txt(830), O().Didascalia(u"Rag.Soc. Spedizione"_s).Operatore(u"like*"_s));
    p.AggCampo(u"RagSoc2"_s, txt(840), O().Didascalia(u"Rag.Soc2.  Spedizione"_s).Operatore(u"like*"_s));
    p.AggCampo(u"IndirizzoSped"_s, txt(900), O().Didascalia(u"Indirizzo Spedizione"_s).Operatore(u"like*"_s));
    p.AggCampo(u"CAPSped"_s, txt(910), O().Didascalia(u"CAP Spedizione"_s));
    p.AggCampo(u"LocalitaSped"_s, txt(920), O().Didascalia(u"Località Spedizione"_s).Operatore(u"like*"_s));
    p.AggCampo(u"PrSped"_s, txt(930), O().Didascalia(u"Prov. Spedizione"_s));
    p.AggCampo(u"StatoSped"_s, txt(940), O().Didascalia(u"Stato Spedizione"_s));
    p.AggCampo(u"AspettoBene"_s, txt(1090), O().Iniziale(variabileMenu(u"Fat.AspettoBene"_s)));
    p.AggCampo(u"DescAspetto"_s, txt(1110), O().Didascalia(u"Descr. Aspetto Bene"_s).Operatore(u"like*"_s));
    p.AggCampo(u"CauTrasporto"_s, txt(1060), O().Didascalia(u"Causale Trasporto"_s).Iniziale(variabileMenu(u"Fat.CauTrasporto"_s)));
    p.AggCampo(u"DescCauTrasporto"_s, txt(1080), O().Didascalia(u"Descr. Causale Trasporto"_s).Operatore(u"like*"_s));
    p.AggCampo(u"Resa"_s, txt(1120));
    p.AggCampo(u"DescResa"_s, txt(1140), O().Didascalia(u"Descr. Resa"_s).Operatore(u"like*"_s));
    p.AggCampo(u"Trasporto"_s, txt(1150), O().Iniziale(variabileMenu(u"Fat.Trasporto"_s)));
    p.AggCampo(u"DescTrasporto"_s, txt(1170), O().Didascalia(u"Descr. Trasporto"_s).Operatore(u"like*"_s));
    p.AggCampo(u"Vettore"_s, txt(950));
    p.AggCampo(u"RagSocVett"_s, txt(970), O().Didascalia(u"Rag.Soc. Vettore"_s).Operatore(u"like*"_s));
    p.AggCampo(u"IndirizzoVett"_s, txt(1020), O().Didascalia(u"Indirizzo Vettore"_s).Operatore(u"like*"_s));
    p.AggCampo(u"CAPVett"_s, txt(1030), O().Didascalia(u"CAP Vettore"_s));
    p.AggCampo(u"LocalitaVett"_s, txt(1040), O().Didascalia(u"Localita Vettore"_s).Operatore(u"like*"_s));
    p.AggCampo(u"PrVett"_s, txt(1050), O().Didascalia(u"Prov. Vettore"_s));
    p.AggCampo(u"TargaVett"_s, txt(1055), O().Didascalia(u"Targa Vettore"_s));
    p.AggCampo(u"Nota"_s, txt(610), O().Didascalia(u"Nota di Testata"_s));
    p.AggCampo(u"StampoNota"_s, txt(600), O().Iniziale(u"N"_s));
    p.AggCampo(u"DataRitiroMerce"_s, txt(1190));
    p.AggCampo(u"OraRitiroMerce"_s, txt(1200), O().Maschera(oraMask));
    // The custom caption moves the date to box 295 on the first page, except for accompanying
    // invoices, which keep it among the transport data.
    if (Funzioni::Vuoto(m_imp.msDataPersonalizzata) || acc) {
        p.AggCampo(u"DataInizioTrasp"_s, txt(1220), O().Didascalia(u"Data inizio trasporto"_s));
    } else {
        p.AggCampo(u"DataInizioTrasp"_s, txt(295), O().Didascalia(m_imp.msDataPersonalizzata));
        label1(295)->setText(m_imp.msDataPersonalizzata);
        label1(295)->show();
        txt(295)->show();
    }
    p.AggCampo(u"OraInizioTrasp"_s, txt(1230), O().Didascalia(u"Ora inizio trasporto"_s).Maschera(oraMask));
    if (m_imp.mbColliDec)
        p.AggCampo(u"Colli"_s, txt(1180), O().Dimensione(8.2).Maschera(u"#,###.^^"_s));
    else
        p.AggCampo(u"Colli"_s, txt(1180), O().Dimensione(6).Maschera(u"#,###"_s));
    p.AggCampo(u"Peso"_s, txt(1210), O().Dimensione(14.3).Maschera(u"#,###.^^^"_s));
    p.AggCampo(u"RagDDT"_s, txt(120), O().Iniziale(u"N"_s));
    p.AggCampo(u"RagOrd"_s, txt(123), O().Iniziale(u"N"_s));
    p.AggCampo(u"Provenienza"_s, txt(126));
    p.AggCampo(u"Trasferito"_s, txt(105));
    for (int i = 1; i <= 4; ++i) {
        const int n = 1650 + 10 * i;
        if (m_imp.mbScontoColli) {
            label1(n)->hide();
            txt(n)->hide();
            continue;
        }
        const QString didascalia = variabileMenu(u"Fat.DescLibTest%1"_s.arg(i)) + u":"_s;
        label1(n)->setText(didascalia);
        if (didascalia == u":"_s) {
            label1(n)->hide();
            txt(n)->hide();
        }
        p.AggCampo(u"LiberoTest%1"_s.arg(i), txt(n), O().Etichetta(label1(n)).Operatore(u"="_s));
    }
    p.AggCampo(u"PercRitAcc"_s, txt(275), O().Didascalia(u"Percentuale ritenuta d'acconto"_s).Maschera(u"#,###.^^^"_s));
    p.AggCampo(u"ImponRitAcc"_s, txt(278), O().Didascalia(u"Imponibile Ritenuta d'Acconto"_s).Dimensione(-14.3).Maschera(u"#,###.^^^"_s));
    p.AggCampo(u"TotMerce"_s, lab(140), O().Didascalia(u"Totale Merce"_s).Dimensione(-14.3).Maschera(u"#,###.^^^"_s));
    p.AggCampo(u"TotSpese"_s, lab(130), O().Didascalia(u"Totale Spese"_s).Dimensione(-14.3).Maschera(u"#,###.^^^"_s));
    p.AggCampo(u"TotIva"_s, lab(160), O().Didascalia(u"Totale Iva"_s).Dimensione(-14.3).Maschera(u"#,###.^^^"_s));
    p.AggCampo(u"TotDocum"_s, lab(170), O().Didascalia(u"Totale Documento"_s).Dimensione(-14.3).Maschera(u"#,###.^^^"_s));
    p.AggCampo(u"TotImpon"_s, lab(150), O().Didascalia(u"Totale Imponibile"_s).Dimensione(-14.3).Maschera(u"#,###.^^^"_s));
    p.AggCampo(u"DescPers1"_s, txt(591));
    p.AggCampo(u"DescPers2"_s, txt(592));
    p.AggCampo(u"DescPers3"_s, txt(593));
    p.AggCampo(u"RifAnniPrec"_s, txt(465), O().Didascalia(u"Periodo di riferimento per nota di variazione"_s).Iniziale(u"N"_s));
    p.AggCampo(u"Contratto"_s, txt(1400));
    p.AggCampo(u"CIG"_s, txt(1410));
    p.AggCampo(u"CUP"_s, txt(1420));
    p.AggCampo(u"OrdAnno"_s, lab(1300));
    p.AggCampo(u"OrdNumRif"_s, lab(1310));
    // These fields depend on the settings' finding that the columns exist, as PdcDicIntenti does
    // below; binding them without it could name columns the database does not know.
    if (m_imp.mbEsisteDataInvEmail) {
        p.AggCampo(u"DataInvEmail"_s, txt(300));
        p.AggCampo(u"StatoInvEmail"_s, txt(305), O().Didascalia(u"Stato invio email"_s).Iniziale(u"N"_s));
    }
    p.AggCampo(u"AnnoMovProd"_s, lab(1430), O().Riferimento(2).Maschera(u"####"_s));
    p.AggCampo(u"NumMovProd"_s, lab(1435), O().Riferimento(2).Maschera(u"#,###"_s));
    p.AggCampo(u"AnnoMovDiBa"_s, lab(1440), O().Riferimento(2).Maschera(u"####"_s));
    p.AggCampo(u"NumMovDiBa"_s, lab(1445), O().Riferimento(2).Maschera(u"#,###"_s));
    if (m_imp.mbEsistePdcDicIntenti)
        p.AggCampo(u"PdcDicIntenti"_s, txt(310), O().Didascalia(u"Dic. Intenti"_s));
    p.AggCampo(u"ElePdcDicIntenti"_s, txt(520));
    const QString descPers[] = {stato().gsDescPersTest1, stato().gsDescPersTest2, stato().gsDescPersTest3};
    for (int k = 1; k <= 3; ++k) {
        if (Funzioni::Vuoto(descPers[k - 1]))
            continue;
        label1(590 + k)->setText(descPers[k - 1]);
        label1(590 + k)->show();
        txt(590 + k)->show();
    }
    p.AggCampo(u"FEModPagAnt"_s, txt(422), O().Didascalia(u"Modalità pagamento acconto"_s));
    p.AggCampo(u"FEBanca"_s, txt(700), O().Didascalia(u"Banca per bonifici"_s));
    p.AggCampo(u"FECodIPA"_s, txt(710));
}

void frmFattTest::finisciCaricamento()
{
    ComPag &p = ogComPag;
    p.CampoIniziale = txt(10);
    p.CampoDopoChiave = txt(30);
    p.PicTestata = picTest;
    p.PicDettaglio = PicDett;
    p.EtichettaMsg = labMsgRicerca;
    p.ColoreSfondoEvid = QColor::fromRgba(stato().colErrore);
    p.ColoreSfondo = QColor::fromRgba(stato().colNormale);
    p.OpzDopoColori = 1;

    // Checked here because the next statement takes a reference to it. The exception ends in
    // Form_Load, which reports it and marks the shell as closing.
    if (!stato().gestDb)
        throw std::logic_error("Connessione della ditta non aperta");
    // The list window is made the first time it is asked for: most sessions never open it.
    p.ImpOggetti(this, this, *stato().gestDb, stato().gsKeyDb, &m_listaDifferita);

    // What is typed in the visible box is copied whole into the registered one, so the two need
    // the same limit.
    for (const auto &[visibile, registrata] : kSpecchi)
        txt(visibile)->setMaxLength(txt(registrata)->maxLength());
    txt(50)->setToolTip(u"Prefissi: "_s + variabileMenu(u"Ditta.EleRegIvaVen"_s));

    p.OpzPrimaBarra = 0;
    p.ImpBarra(tolComPag);
    tolComPag->aggiungiTutti({
        {"Spese", "(X) Spese"},
        {"Dettaglio", "(E - F10) Gestione dettaglio"},
        {"Scadenziario", "(Z) Gestione scadenziario"},
        {"Stampa", "(T) sTampa"},
        {"Ripristino", "(N) Annulla la stampa"},
        {"FattElPa", "(W) Fattura Elettonica"},
        {"FeAltro", "(K) Altri dati per fattura elettronica"},
        {"RipriCont", "(B) Ripristino da Contabilizzazione"},
        {"Scontrino", "(Y) Scontrino per fattura dettaglianti"},
        {"CalcVuoti", "(O) Inserisce righe Cauzione"},
    });
    registraMotore(&p, TipoMotore::Pagina);
    collegaEventiCampi();
    FormLoadDop();
    SistemaPagina(0, 0);
    // Keeps the window's permission to change invoices as it was loaded. statoPagina turns the
    // page's right off for a printed or posted invoice and needs this copy to turn it on again for
    // the next.
    miAbilRW = oiAbilRW;

    tolComPag->mostra(u"FattElPa"_s, true);
    const bool scontrino = uguale(osFattAcc, u"D"_s);
    tolComPag->mostra(u"Scontrino"_s, scontrino);
    if (!scontrino)
        tolComPag->abilita(u"Scontrino"_s, false);
    // Deposit lines belong to accompanying invoices where returnable containers are managed.
    // statoPagina later tests visibility before it enables the button, so the choice made here
    // keeps holding.
    const bool vuoti = uguale(osFattAcc, u"S"_s) && m_imp.mbGestVuotiCauz;
    tolComPag->mostra(u"CalcVuoti"_s, vuoti);
    if (!vuoti)
        tolComPag->abilita(u"CalcVuoti"_s, false);
    // The buttons follow the page state from now on.
    statoPagina(p.StatoPagina());
    p.OpzDopoBarra = 0;

    // Opened on a given invoice: the menu holds its year and number. They are read into the key
    // boxes and blanked there, so that a later window does not pick them up, and -10 makes
    // fineComando start the search once loading is over.
    if (!Funzioni::Vuoto(osKeyLancia) && stato().menu) {
        MenuClient &menu = *stato().menu;
        txt(20)->setText(menu.LeggiValCond(u"FatAnno"_s, 12, true).toString());
        txt(10)->setText(menu.LeggiValCond(u"FatNumRif"_s, 12, true).toString());
        menu.ScriviValCond(u"FatAnno"_s, 12, true, QString());
        menu.ScriviValCond(u"FatNumRif"_s, 12, true, QString());
        miIndiceAttivo = -10;
        timComPag.start();
    }
    // Set before the retail check, because a company without that module is no load error: the
    // window tells the user and closes itself from the event loop, after Form_Load has returned.
    oiLoadOk = 1;

    if (uguale(osFattAcc, u"D"_s) && !uguale(variabileMenu(u"Ditta.InstFattDett"_s), u"S"_s)) {
        frmMsgCom::msgCom(u"Azienda non abilitata alla gestione di fatture dettaglianti"_s, u"&Ok"_s);
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

// ---- pages ----

void frmFattTest::SistemaPagina(int piCorrente, int pbSetFocus)
{
    // Page numbers run from 0 to 6, one less than the digits on the tabs. -1 as second argument
    // asks for the focus to go to the page's first field; another value leaves it alone.
    if (piCorrente < 0 || piCorrente > 6)
        return;
    const bool statoVuoto = Funzioni::Vuoto(txt(110));
    mostraVariaDicInt(piCorrente);
    // The page is enabled before the focus is asked for, since a disabled field cannot take it. A
    // printed or posted invoice skips this, so its fields stay shut.
    if (statoVuoto) {
        PicPagine[piCorrente]->setEnabled(true);
        if (pbSetFocus == -1) {
            QWidget *primo = nullptr;
            switch (piCorrente) {
            case 0: primo = txt(200)->isEnabled() ? txt(200) : txt(220); break;
            case 1: primo = txt(400); break;
            case 2: primo = txt(560); break;
            case 3: primo = txt(610); break;
            case 4: primo = txt(800); break;
            default: break;
            }
            if (primo)
                Funzioni::DaiFuoco(primo);
        }
    }
    m_pile->setCurrentIndex(piCorrente);
    if (piCorrente == 6)
        MostraProvenienza();
    if (TasPagine->currentIndex() != piCorrente) {
        // Moving the tab would send currentChanged and come back here through TasPagine_Click, so
        // the signal is held for this one call.
        const QSignalBlocker blocco(TasPagine);
        TasPagine->setCurrentIndex(piCorrente);
    }
    for (int i = 0; i < 7; ++i)
        if (i != piCorrente)
            PicPagine[i]->setEnabled(false);
    FraDicIntenti->hide();
    // Last, because it enables the page of the selected tab, which the lines above have just set.
    AbilDisabVariaz(statoVuoto, !uguale(txt(110)->text(), u"S"_s));
}

void frmFattTest::TasPagine_Click()
{
    // miPaginaCorr is the page last chosen on the strip. It is set before SistemaPagina runs, so a
    // second signal for the same tab ends in the branch below instead of moving the focus again.
    const int indice = TasPagine->currentIndex();
    if (indice == miPaginaCorr) {
        // The page shown stays; only code that selected the tab without the strip needs this.
        m_pile->setCurrentIndex(indice);
        return;
    }
    miPaginaCorr = indice;
    activateWindow();
    SistemaPagina(miPaginaCorr, -1);
}

void frmFattTest::AbilDisabVariaz(bool pbStatoEmpty, bool)
{
    // Only the selected page can be open; a printed or posted invoice keeps them all shut. The
    // origin documents (page 7) are only read, so they stay usable.
    PicMain->setEnabled(pbStatoEmpty);
    const int sel = TasPagine ? TasPagine->currentIndex() : 0;
    for (int i = 0; i < 6; ++i)
        PicPagine[i]->setEnabled(i == sel && pbStatoEmpty);
    if (sel == 6)
        PicPagine[6]->setEnabled(true);
    // The warehouse of a summary invoice comes from its delivery notes.
    txt(290)->setEnabled(!uguale(txt(100)->text(), u"S"_s));
}

void frmFattTest::AggNonText()
{
    // While the controls are set from the codes no change is the user's: the combo and check
    // handlers leave the hidden boxes and the page alone. A run nested in another keeps its mark.
    const bool prima = m_aggiornaSpecchi;
    m_aggiornaSpecchi = true;
    const QString statoDoc = txt(110)->text().trimmed().toUpper();
    lab(110)->setText(statoDoc == u"C"_s ? u"Contabilizzato"_s : statoDoc == u"S"_s ? u"Stampato"_s : QString());
    for (int i : kSpunte) {
        const QString v = txt(i)->text().trimmed().toUpper();
        QCheckBox *c = che(i);
        // A blank or unknown code shows as half checked, so that it can be told from a stored "N".
        const bool grigia = v != u"S"_s && v != u"N"_s;
        c->setTristate(grigia);
        c->setCheckState(v == u"S"_s ? Qt::Checked : v == u"N"_s ? Qt::Unchecked : Qt::PartiallyChecked);
    }
    for (int i : {470, 515}) {
        const QString v = txt(i)->text().trimmed();
        // The search runs to the end, so of two entries that begin alike the later one wins. A
        // blank code would fit them all and is therefore kept out, which leaves the combo without
        // a choice.
        int trovata = -1;
        for (int k = 0; k < cob(i)->count() && !v.isEmpty(); ++k)
            if (cob(i)->itemText(k).startsWith(v, Qt::CaseInsensitive))
                trovata = k;
        cob(i)->setCurrentIndex(trovata);
    }
    cob(465)->setCurrentIndex(kCodRifAnniPrec.indexOf(txt(465)->text().trimmed().toUpper()));
    const int email = kCodStatoEmail.indexOf(txt(305)->text().trimmed().toUpper());
    // An unknown code selects none of the options, which an exclusive group cannot show.
    m_gruppoEmail->setExclusive(false);
    for (int i = 0; i < OptStatoInvEmail.size(); ++i)
        OptStatoInvEmail.at(i)->setChecked(i == email);
    m_gruppoEmail->setExclusive(true);
    m_aggiornaSpecchi = prima;
    MostraRitAcc();
    MostraInvioHub();
}

// ---- commands ----

bool frmFattTest::ConfermaDupl()
{
    if (frmMsgCom::msgCom(u"Confermi duplicazione della fattura"_s, u"&Si"_s, u"&Annulla"_s) != 1)
        return false;
    // Year and number of the source are kept now, since the page's boxes are going to show those
    // of the copy.
    miAnnoDupl = Funzioni::ValInt(txt(20)->text());
    mlNumRifDupl = Funzioni::ValLong(txt(10)->text());
    // A printed invoice is shown without the right to change it, yet its copy is a new document,
    // so the window's permission is put back for the duplication.
    if (!ogComPag.AbilVariazione())
        ogComPag.impostaAbilVariazione(miAbilRW != 0);
    return true;
}

// Runs one command from start to finish: recheck the stored invoice, leave the active box, let the
// page do its own part, then open the window or the printing that belongs to the command. What it
// needs from before the command, such as the active box and the insertion state, is read before
// ComandoBarra can change it. The clean-up is left to fineComando through timComPag, except where
// a window that opened gives the header back itself.
QString frmFattTest::ButtonComando(const QString &psKey)
{
    const QString k = psKey.trimmed().toLower();
    // A command on the invoice shown first reads it again: one another user deleted is left (the
    // clerk told), one another user changed is shown as stored before a window opens on it or it
    // goes to print.
    static const QStringList sullaFattura{u"dettaglio"_s, u"salva"_s,     u"spese"_s,     u"scadenziario"_s,
                                          u"fealtro"_s,   u"duplica"_s,   u"stampa"_s,    u"fattelpa"_s,
                                          u"ripristino"_s, u"ripricont"_s, u"calcvuoti"_s,
                                          u"cancella"_s,  u"annulla"_s};
    static const QStringList daAggiornare{u"dettaglio"_s, u"spese"_s, u"scadenziario"_s,
                                          u"fealtro"_s,   u"stampa"_s, u"fattelpa"_s};
    // The detail's opening reads the invoice again and copies it into the working tables, which
    // takes its time on many lines or serials: the hourglass from the clerk's key on.
    std::optional<Comune::ClessidraAccesa> clessidra;
    if (k == u"dettaglio")
        clessidra.emplace();
    // State 1 is a stored invoice on screen; a search or a new invoice has nothing to reread.
    // fatturaRegistrata gets true for the commands that also need the page brought up to date, and
    // a false answer ends the command before it is run.
    if (ogComPag.StatoPagina() == 1 && sullaFattura.contains(k) && !fatturaRegistrata(daAggiornare.contains(k))) {
        if (!mbInChiusura)
            timComPag.start();
        return u"Nessun dato trovato"_s;
    }
    if (ogComPag.StatoPagina() != 3 && k == u"duplica" && !ConfermaDupl())
        return {};

    QWidget *attivo = QApplication::focusWidget();
    const int indice = attivo && attivo->window() == this ? indiceTxt(attivo) : -1;
    msNomeAttivo = indice >= 0 ? u"txt"_s : attivo ? attivo->objectName() : QString();
    // A command run by key leaves the focus where it is, so the active box would keep its typed
    // text unchecked. Its leave handler is called by hand, with msComandoInCorso naming the
    // command meanwhile, and the focus is read again afterwards because the handler may have moved
    // it.
    if (indice >= 0) {
        msComandoInCorso = psKey;
        txt_LostFocus(indice);
        QWidget *ora = QApplication::focusWidget();
        miIndiceAttivo = ora && ora->window() == this ? indiceTxt(ora) : -1;
        msComandoInCorso.clear();
    } else {
        miIndiceAttivo = -1;
    }
    // Read before the command, because a successful save turns state 2 into 1 and only the pair
    // shows that an invoice has just been inserted.
    const bool eraInserimento = ogComPag.StatoPagina() == 2;
    // A list closed by the user serves the page again when asked for.
    if (k == u"lista" && !ogComPag.lista())
        ogComPag.ImpOggetti(this, this, *stato().gestDb, stato().gsKeyDb, &m_listaDifferita);
    mbComandoAttivo = k != u"annulla";

    const QString esito = ogComPag.ComandoBarra(psKey);

    // One branch at most runs after the page's own part. A save that stored a new invoice takes
    // the branch of the lines, so it goes on to the detail and does not reach the branch of the
    // due dates.
    if (k == u"stampa" || k == u"ripristino" || k == u"fattelpa" || k == u"ripricont" || k == u"scontrino") {
        comandoStampa(k);
    } else if (k == u"spese" || k == u"dettaglio" || (ogComPag.StatoPagina() == 1 && eraInserimento)) {
        // The window that opens gives the header back when it closes; with none opened the
        // command is over here, and the header's boxes must answer the clerk again.
        if (k == u"spese" ? GestSpese() : GestDettaglio(false, 0))
            return esito;
    } else if (k == u"calcvuoti") {
        // New deposit lines that moved the stored total lead to the due dates that share it
        // out, once the command's own lock is gone, as the lines' and the expenses' close do.
        if (CalcVuoti() && EsisteScad())
            GestScadenziario();
    } else if (k == u"scadenziario" ||
               (k == u"salva" && !mbSalvaVersoDettaglio && std::exchange(mbScadenzeDopoSalva, false))) {
        // After a save that moved what the due dates share out, once the page stands on the
        // stored row: the clerk is shown them.
        GestScadenziario();
    } else if (k == u"fealtro") {
        GestFeAltro();
    }
    // The timer resets the command mark once this call has returned; a window being closed gets
    // none, since Form_Unload has stopped it.
    if (k != u"fealtro" && !mbInChiusura)
        timComPag.start();
    return esito;
}

void frmFattTest::fineComando()
{
    timComPag.stop();
    mbComandoAttivo = false;
    // The box had its leave handler run by ButtonComando although the focus did not go away, so no
    // focus event will follow. If it is still the same box, its enter handler is run here to
    // match.
    if (miIndiceAttivo >= 0) {
        QWidget *attivo = QApplication::focusWidget();
        if (msNomeAttivo == u"txt"_s && attivo && attivo->window() == this && indiceTxt(attivo) == miIndiceAttivo)
            txt_GotFocus(miIndiceAttivo);
        mbRecordDelComando = false;
        msNomeAttivo.clear();
        miIndiceAttivo = -1;
    } else if (miIndiceAttivo == -10) {
        // -10 was left by finisciCaricamento for a window opened on a given invoice. The mark is
        // cleared first because ButtonComando sets the index itself and may start this timer
        // again.
        miIndiceAttivo = -1;
        ButtonComando(u"Ricerca"_s);
    }
}

void frmFattTest::PassaA()
{
    if (!stato().menu)
        return;
    if (uguale(osFattAcc, u"S"_s))
        stato().menu->RegistraFinestra(u"Gestione Fatture di accompagnamento"_s, u"frmFattTestAcc"_s, osKeySec);
    else if (uguale(osFattAcc, u"D"_s))
        stato().menu->RegistraFinestra(u"Gestione Fatture Dettaglianti"_s, u"frmFattTestDett"_s, osKeySec);
    else
        stato().menu->RegistraFinestra(u"Gestione Fatture Dirette e Riepilogative"_s, u"frmFattTest"_s, osKeySec);
}

void frmFattTest::AttivatoDaAltri()
{
    // Kept for the catch below: a search that throws after the boxes were overwritten puts the old
    // key back in them.
    const QString annoPrima = txt(20)->text();
    const QString numPrima = txt(10)->text();
    try {
        if (!stato().menu)
            return;
        const QString anno = stato().menu->LeggiValCond(u"FatAnno"_s, 12, true).toString();
        const QString numero = stato().menu->LeggiValCond(u"FatNumRif"_s, 12, true).toString();
        if (Funzioni::Vuoto(anno) || Funzioni::Vuoto(numero))
            return;
        // The request is refused while the detail is open, as moving the header to another invoice
        // would leave the detail on the former one.
        if (oiInDett >= 1) {
            frmMsgCom::msgCom(u"Impossibile posizionarsi nella fattura voluta mentre si è nei dettagli"_s, u"&Ok"_s);
            return;
        }
        // The search command first has to take the page back to state 0. If it does not get there,
        // the request is dropped with the key boxes untouched.
        if (ogComPag.StatoPagina() != 0) {
            ButtonComando(u"Ricerca"_s);
            if (ogComPag.StatoPagina() != 0)
                return;
        }
        txt(20)->setText(anno);
        txt(10)->setText(numero);
        ButtonComando(u"Ricerca"_s);
    } catch (const std::exception &) {
        txt(20)->setText(annoPrima);
        txt(10)->setText(numPrima);
    }
}

// ---- keys and fields ----

bool frmFattTest::tastoGiu(QKeyEvent *e)
{
    // Masked to three modifiers, because a key of the numeric pad brings a flag of its own that
    // would defeat the comparisons. Alt+3 gives index 2, and a changed tab runs TasPagine_Click
    // through its signal.
    const Qt::KeyboardModifiers mod = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mod == Qt::AltModifier && e->key() >= Qt::Key_1 && e->key() <= Qt::Key_7 && ogComPag.PicDettaglio &&
        ogComPag.PicDettaglio->isEnabled()) {
        TasPagine->setCurrentIndex(e->key() - Qt::Key_1);
        return true;
    }
    if (auto *combo = qobject_cast<QComboBox *>(QApplication::focusWidget()); combo && combo->window() == this) {
        const int indice = cob.indiceDi(combo);
        if (indice >= 0 && cob_KeyDown(indice, e->key(), e->modifiers()))
            return true;
    }
    if (mod == Qt::NoModifier && e->key() == Qt::Key_F10) {
        // F10 is used up even when the button is off, so it neither goes on to the base class nor
        // starts a detail the page state forbids.
        if (tolComPag->attivo(u"Dettaglio"_s))
            ButtonComando(u"Dettaglio"_s);
        return true;
    }
    return FinestraBase::tastoGiu(e);
}

void frmFattTest::Form_Unload(int &cancel)
{
    // A window whose load failed skips this. Otherwise the active box's leave handler runs first,
    // so that the value typed last is dealt with before FinestraBase decides about closing.
    if (oiLoadOk == 1) {
        if (QWidget *attivo = QApplication::focusWidget(); attivo && attivo->window() == this) {
            const int indice = indiceTxt(attivo);
            if (indice >= 0)
                txt_LostFocus(indice);
        }
    }
    FinestraBase::Form_Unload(cancel);
    // The base class may refuse through cancel, and then the window goes on with its timers and
    // locks. Once closing is certain both timers are stopped, so that no late call works on a
    // window that is going.
    if (cancel == 0) {
        mbInChiusura = true;
        timComPag.stop();
        TimDupl.stop();
        // Nobody is left to work on the duplicate this window held, nor on its due dates.
        if (!osRecLock.isEmpty())
            Comune::blocchi().SbloccaDoc(&osRecLock, true);
        if (!msLockScad.isEmpty())
            Comune::blocchi().SbloccaDoc(&msLockScad, true);
    }
}

// ---- hooks ----

int frmFattTest::PersPagPri(int piOper, QVariant &pvRit, QVariantList &pvArray)
{
    // Called by the page before its own step. pvRit carries the answer of most checks back to it;
    // an operation without a case here returns 0 and leaves pvRit untouched.
    switch (piOper) {
    case OpComPagChiave: return verificaChiave();
    case OpComPagCampi: return verificaCampi(pvRit, pvArray);
    case OpComPagCodici: return verificaCodici(pvRit);
    case OpComPagNumDoc: return verificaNumDoc(pvRit);
    case OpComPagSalva: return verificaSalvataggio(pvRit);
    case OpComPagCancella: return verificaCancellazione(pvRit);
    case OpComPagDuplica: return verificaDuplicazione(pvRit);
    case OpComPagScrivi: return scriviPrima();
    case OpComPagDomande: return domandePrimaDiScrivere(pvRit);
    default: return 0;
    }
}

int frmFattTest::PersPagDop(int piOper, QVariant &pvRit, QVariantList &pvArray)
{
    // The same codes, after the page's step. For OpComPagStato the new state is entry 0 of the
    // array; for OpComPagNuovo entry 1 tells whether the defaults are to be decoded.
    switch (piOper) {
    case OpComPagStato: statoPagina(pvArray.value(0).toInt()); break;
    case OpComPagMostra: mostraRecord(); break;
    case OpComPagNuovo: nuovoRecord(pvArray.value(1).toBool()); break;
    case OpComPagNumDoc: dopoNumDoc(); break;
    case OpComPagSalva: dopoSalvataggio(pvRit, pvArray); break;
    case OpComPagCancella: dopoCancellazione(pvRit); break;
    case OpComPagDuplica: dopoDuplicazione(pvRit, pvArray); break;
    case OpComPagScrivi: scriviDopo(pvRit, pvArray); break;
    default: break;
    }
    return 0;
}

int frmFattTest::verificaChiave()
{
    if (ogComPag.StatoPagina() != 0)
        return 0;
    // A typed 0 asks for a new invoice, as the search message says. A blank year then takes that
    // of the working date, since RicUltNum counts the numbers within a year.
    if (txt(10)->text() == u"0"_s) {
        ogComPag.RichiestaIns = 1;
        if (Funzioni::Vuoto(txt(20)))
            txt(20)->setText(QString::number(stato().gtDataLavoro.date().year()));
    }
    return 0;
}

// Next number of the year: the highest stored one plus one, so 57 gives 58 and gaps are not
// filled. MAX over no rows still returns a row, with Null in it, and the number is then 1. Nothing
// is reserved by the read; scriviDopo copes with another user taking the number in between.
int32_t frmFattTest::RicUltNum(bool pbImpTxt)
{
    const int16_t anno = Funzioni::ValInt(txt(20)->text());
    QSqlQuery q = stato().gestDb->EseguiParametri(
        stato().gsKeyDb, u"SELECT MAX(NumRif) AS MaxNum FROM "_s + ogComPag.Tabella() + u" WHERE Anno = ?"_s, {anno});
    const QVariant massimo = q.next() ? q.value(0) : QVariant();
    q.finish();
    const int32_t numero = massimo.isNull() ? 1 : Funzioni::ValLong(massimo) + 1;
    if (pbImpTxt)
        txt(10)->setText(QString::number(numero));
    return numero;
}

void frmFattTest::iniziaTransScrittura()
{
    // A second call keeps the transaction already open. TransAutonoma is off for as long as
    // m_transScrittura is held, so that the page's write belongs to this transaction.
    if (m_transScrittura)
        return;
    m_transScrittura = std::make_unique<Transazione>(*stato().gestDb, stato().gsKeyDb);
    ogComPag.TransAutonoma = false;
}

void frmFattTest::confermaTransScrittura()
{
    if (!m_transScrittura)
        return;
    // If the commit throws, m_transScrittura is still set, and the handler in scriviDopo can drop
    // the transaction through annullaTransScrittura.
    m_transScrittura->conferma();
    m_transScrittura.reset();
    ogComPag.TransAutonoma = true;
}

void frmFattTest::annullaTransScrittura()
{
    // Moved out first, so the member is empty and the page back on its own transactions even when
    // the cancel fails. With nothing open the call does no more than set the flag.
    std::unique_ptr<Transazione> t = std::move(m_transScrittura);
    ogComPag.TransAutonoma = true;
    if (!t)
        return;
    try {
        t->annulla();
    } catch (const std::exception &) {
        // The connection has already dropped the transaction.
    }
}

int frmFattTest::scriviPrima()
{
    miTentativoIns = 1;
    // A duplicate's header is written in the transaction that its rows are copied in; a new
    // header in the one that clears what an earlier invoice left under its number.
    if (ogComPag.StatoPagina() == 3 || ogComPag.StatoPagina() == 2)
        iniziaTransScrittura();
    return 0;
}

// Judges the page's write. Entry 2 of the array is non-zero when the write failed, and pvRit
// answers it: 4 has the page try again, 2 gives up, and a value left empty accepts. If 120 is
// taken, the attempts go on with 121, 122 and so on up to 129, and the tenth failure gives up.
void frmFattTest::scriviDopo(QVariant &pvRit, const QVariantList &pvArray)
{
    // A new header (or a duplicate) whose number another user took meanwhile is written again
    // with the next one, ten attempts at most.
    const int s = ogComPag.StatoPagina();
    if ((s == 2 || s == 3) && pvArray.value(2).toInt() != 0) {
        if (miTentativoIns >= 10) {
            pvRit = 2;
        } else if (miTentativoIns % 10 != 0) {
            ++miTentativoIns;
            txt(10)->setText(QString::number(Funzioni::ValLong(txt(10)->text()) + 1));
            pvRit = 4;
        } else {
            RicUltNum(true);
            miTentativoIns = 1;
            pvRit = 4;
        }
    }
    // A new invoice starts empty: rows an earlier invoice of the same year and number left
    // behind (a crash, another program, a desk writing for an invoice deleted meanwhile) go in
    // the transaction that writes its header, before anything is added to it.
    if ((s == 2 || s == 3) && ritVuoto(pvRit)) {
        try {
            Comune::RimuoviRigheEstranee(Comune::dittaCorrente(), Funzioni::ValInt(txt(20)->text()),
                                         static_cast<qint32>(Funzioni::ValLong(txt(10)->text())));
            // The new header is committed here; a duplicate keeps the transaction open, because
            // its rows are still to be copied.
            if (s == 2)
                confermaTransScrittura();
        } catch (const std::exception &e) {
            // Dropped before the message, so the database is not held while the user reads it. The
            // return skips the general message below, this one having said more.
            annullaTransScrittura();
            frmMsgCom::MsgErrfrm(erroreDa(e));
            pvRit = 2;
            return;
        }
    }
    // A new header or a duplicate that will not be written drops its transaction before
    // anything is shown.
    if ((s == 2 || s == 3) && !ritVuoto(pvRit) && pvRit.toInt() != 4)
        annullaTransScrittura();
    if (pvRit.toInt() == 2 && (s == 2 || s == 3))
        frmMsgCom::msgCom(u"Impossibile inserire i dati"_s, u"&Ok"_s);
}

// Sets buttons and fields by the page state s: 0 is the search, 1 a stored invoice, 2 a new one, 3
// a duplicate being made. Within a stored invoice the document state decides further: blank is
// open, "S" printed, "C" posted.
void frmFattTest::statoPagina(int s)
{
    Barra *b = tolComPag;
    const QStringList propri = {u"Spese"_s,     u"Ripristino"_s,   u"Stampa"_s, u"RipriCont"_s,
                                u"CalcVuoti"_s, u"FattElPa"_s, u"Scadenziario"_s, u"FeAltro"_s};
    const QString statoDoc = txt(110)->text().trimmed();
    if (s == 1 || s == 2 || s == 7) {
        b->abilita(u"Dettaglio"_s, true);
        // A new invoice has no stored row yet that expenses, due dates or printing could work on;
        // the detail stays reachable.
        if (s == 2) {
            for (const QString &k : propri)
                b->abilita(k, false);
        } else {
            b->abilita(u"Spese"_s, true);
            b->abilita(u"Ripristino"_s, uguale(statoDoc, u"S"_s));
            b->abilita(u"Stampa"_s, true);
            b->abilita(u"RipriCont"_s, uguale(statoDoc, u"C"_s));
            b->abilita(u"CalcVuoti"_s, Funzioni::Vuoto(statoDoc) && b->visibile(u"CalcVuoti"_s));
            b->abilita(u"FattElPa"_s, true);
            b->abilita(u"Scadenziario"_s, !uguale(statoDoc, u"C"_s));
            b->abilita(u"FeAltro"_s, true);
        }
    } else {
        for (const QString &k : propri)
            b->abilita(k, false);
        b->abilita(u"Dettaglio"_s, false);
    }
    if (uguale(osFattAcc, u"D"_s))
        b->abilita(u"Scontrino"_s, miAnnoScontrino != 0 && mlNumRifScontrino != 0);
    const bool cercaOInserisci = s == 0 || s == 2;
    // Currency and the mark for prices with VAT can be chosen for a search or a new invoice and
    // are locked in the other states; a retail invoice has the mark locked in these two as well.
    txt(400)->setEnabled(cercaOInserisci);
    che(210)->setEnabled(cercaOInserisci && !uguale(osFattAcc, u"D"_s));
    // Runs at each change of state: an invoice with a state code is locked, and an open one gets
    // back the permission saved in miAbilRW.
    ogComPag.impostaAbilVariazione(statoDoc.isEmpty() ? miAbilRW != 0 : false);
    if (miAbilRW != 0)
        b->mostra(u"Duplica"_s, !uguale(txt(100)->text(), u"S"_s));
    if (s == 2) {
        if (m_imp.miGestFoldIns >= 1 && m_imp.miGestFoldIns <= 7)
            TasPagine->setCurrentIndex(m_imp.miGestFoldIns - 1);
        // The configured order may name fields this window lacks; they are dropped before the tab
        // chain is linked pair by pair. With 70, 80 and 90 the links are 70 to 80 and 80 to 90,
        // and the focus starts on 70.
        std::vector<int> ordine;
        for (int i : m_imp.miOrdIns)
            if (txt.esiste(i))
                ordine.push_back(i);
        if (m_imp.mbGestOrdIns && !ordine.empty()) {
            for (size_t i = 1; i < ordine.size(); ++i)
                setTabOrder(txt(ordine[i - 1]), txt(ordine[i]));
            if (ordine.size() >= 2)
                mbComandoAttivo = false;
            Funzioni::DaiFuoco(txt(ordine.front()));
        } else if (ogComPag.CampoDopoChiave) {
            Funzioni::DaiFuoco(ogComPag.CampoDopoChiave);
        }
    }
}

// Completes the window after the page has shown a record, stored (state 1) or new (state 2). The
// boxes bound to columns are filled by then; this sets what depends on them, then takes the base
// values and loads the grid at the end.
void frmFattTest::mostraRecord()
{
    const int s = ogComPag.StatoPagina();
    if (miIndiceAttivo >= 0)
        mbRecordDelComando = true;
    // Cleared before the read, so that a failed read leaves it blank and not with the imprint of
    // the invoice shown before.
    msImpronta.clear();
    if (s == 1) {
        try {
            msImpronta = Comune::ImprontaFattura(Comune::dittaCorrente(), Funzioni::ValInt(txt(20)->text()),
                                                 static_cast<qint32>(Funzioni::ValLong(txt(10)->text())));
        } catch (const std::exception &) {
            // Unread: the first write's check takes the invoice as it finds it stored then.
        }
    }
    // Another stored invoice: its origin documents are read again when their page is shown.
    if (s == 1)
        SvuotaProvenienza();
    if (s == 1)
        MostraTutto();
    else if (s == 2) {
        MostraScad(true);
        MostraIva(true);
    }
    AggNonText();
    const bool statoVuoto = Funzioni::Vuoto(txt(110));
    mostraVariaDicInt(TasPagine->currentIndex());
    FraDicIntenti->hide();
    if (s != 1)
        lab(180)->hide();
    else
        lab(180)->show();
    lab(410)->setVisible(s == 2);
    AbilDisabVariaz(statoVuoto, !uguale(txt(110)->text(), u"S"_s));
    // A focus resting on the container goes to the first box of an open invoice, one on the tabs
    // to the current page; a box the user is in keeps it. A posted invoice has its editable pages
    // shut, so the tab strip takes the focus.
    if (!uguale(txt(110)->text(), u"C"_s)) {
        QWidget *attivo = QApplication::focusWidget();
        if (attivo == PicDett && statoVuoto)
            Funzioni::DaiFuoco(txt(30));
        else if (attivo == TasPagine)
            SistemaPagina(TasPagine->currentIndex(), -1);
    } else {
        TasPagine->setFocus();
    }
    SalDatiBase(false);
    if (s == 1 && uguale(osFattAcc, u"D"_s)) {
        miAnnoScontrino = Funzioni::ValInt(txt(20)->text());
        mlNumRifScontrino = Funzioni::ValLong(txt(10)->text());
        if (miAnnoScontrino != 0 && mlNumRifScontrino != 0)
            tolComPag->abilita(u"Scontrino"_s, true);
    }
    if (s == 1 && TasPagine->currentIndex() == 6)
        MostraProvenienza();
    // Last: a refused configured column leaves the invoice shown and only the grid empty.
    grigliaDelRecord();
}

void frmFattTest::nuovoRecord(bool decodifica)
{
    // A blank header (search, a new invoice) or the copy of a duplication: the year of the
    // working date and the header area enabled; outside a duplication nothing of the previous
    // invoice stays in the controls that are not bound to a column, and the page-5 boxes take
    // the invoice's own texts. A new invoice decodes its defaults and starts without base values;
    // a copy takes its base values from the page.
    const int s = ogComPag.StatoPagina();
    // With InMuovi at "S" the key boxes keep what they hold. Otherwise the number is blanked for a
    // search alone and stays for a new invoice or a copy, while the year is set in the three
    // cases.
    if (!uguale(ogComPag.testoVar(u"InMuovi"_s), u"S"_s)) {
        if (s == 0)
            txt(10)->clear();
        txt(20)->setText(QString::number(stato().gtDataLavoro.date().year()));
    }
    AbilDisabVariaz(true, true);
    ComVariaDicInt->hide();
    if (s != 3) {
        AbilAspetto(true);
        AbilCauTras(true);
        AbilDestin(true);
        AbilResi(true);
        AbilTrasporto(true);
        AbilVettore(true);
        SvuotaDecodifica();
        QPalette codDicInt = label1(310)->palette();
        codDicInt.setColor(QPalette::Window, mlColLabDicInt);
        label1(310)->setPalette(codDicInt);
        txt(86)->setText(u"3"_s);
        txt(595)->clear();
        AggNonText();
        SvuotaProvenienza();
    }
    SalDatiBase(false);
    if (decodifica && s == 2)
        DecodDefault();
    // Search, a new invoice and a copy not yet written have no lines to show.
    grigliaDelRecord();
}

void frmFattTest::mostraVariaDicInt(int pagina)
{
    // Only a printed or posted invoice has its declaration changed apart, from the customer page.
    ComVariaDicInt->setVisible(m_imp.mbEsistePdcDicIntenti && pagina == 0 && !Funzioni::Vuoto(txt(110)));
}

// Puts the values remembered between the window's methods back to their starting point: blank
// texts, "L" for the amount and zero days. A member that depends on the invoice or its customer
// and is left out of this list would keep what the invoice shown before had put in it.
void frmFattTest::ReimpostaCache()
{
    for (QString *t : {&msRegimeMargine, &msPrefRegIva, &msMagCausale, &msCauTipoMov, &msTabSconti, &msSegnoDoc,
                       &msNotaVar, &msCausaleCont, &msCliSpesa, &msListinoMoneta, &msListinoDoc, &msCliListino,
                       &msCliProvv1, &msCliProvv2, &msPdcClasseAttr, &msFEAllegPdf, &msPagamentoDoc, &msCliPagamento,
                       &msCliPagamento2, &msTipOpeLotto, &msTipOpeMatr, &msClienteInibito})
        t->clear();
    msQualeImporto = u"L"_s;
    mlGgScadCli = 0;
}

// Takes the values against which later changes are judged. A new invoice not yet saved has no
// earlier values, so its base is blank and zero; with pbDopoIns true in the same state the page's
// own values are taken instead.
void frmFattTest::SalDatiBase(bool pbDopoIns)
{
    mdTotBolli = 0;
    QString *testi[] = {&msBaseIva,         &msBaseScontoCli,    &msBaseContratto,  &msBasePreDocOrig, &msBaseNumDocOrig,
                        &msBaseDataDocOrig, &msBaseListino,      &msBasePercProvv1, &msBasePercProvv2, &msBaseCambio,
                        &msBasePreDoc,      &msBaseNumDoc,       &msBaseDataDoc,    &msBaseScontoPag,  &msBaseScoPagSuDett,
                        &msBaseSpesaClie,   &msBaseCliente,      &msBaseSegnoDoc,   &msBasePagamento,  &msBaseSpeseBan,
                        &msBaseMoneta,      &msBaseBolli,        &msBaseMagazzProv, &msBaseMagCausale};
    if (ogComPag.StatoPagina() == 2 && !pbDopoIns) {
        for (QString *t : testi)
            t->clear();
        mdBaseAbbuono = mdBaseAcconto = mdBasePercRitAcc = mdBasePeso = 0;
        return;
    }
    // Position by position these boxes go with the first 13 pointers of testi, so box 270 fills
    // msBaseIva and box 70 msBaseDataDoc. A pointer added among those needs its box here at the
    // same place; the other 11 are set by name below.
    const int dalla[] = {270, 240, 1400, 570, 580, 590, 200, 490, 510, 410, 50, 60, 70};
    for (size_t i = 0; i < std::size(dalla); ++i)
        *testi[i] = txt(dalla[i])->text();
    msBaseScontoPag = txt(m_imp.mbScontoColli ? 234 : 230)->text();
    msBaseScoPagSuDett = txt(235)->text();
    msBaseSpesaClie = msCliSpesa;
    msBaseCliente = txt(80)->text();
    msBaseSegnoDoc = msSegnoDoc;
    msBasePagamento = txt(220)->text();
    msBaseSpeseBan = txt(460)->text();
    msBaseMoneta = txt(400)->text();
    msBaseBolli = txt(430)->text();
    msBaseMagazzProv = txt(290)->text();
    msBaseMagCausale = msMagCausale;
    mdBaseAbbuono = Funzioni::ValDbl(txt(425)->text());
    mdBaseAcconto = Funzioni::ValDbl(txt(420)->text());
    mdBasePercRitAcc = Funzioni::ValDbl(txt(275)->text());
    mdBasePeso = Funzioni::ValDbl(txt(1210)->text());
}

void Testata::installa()
{
    // Registers how the shell gets this window without knowing its class. The kind is set after
    // construction, which is early enough because the constructor does not read it, and must be
    // there before Form_Load. The window has no parent, so whoever receives the pointer answers
    // for it.
    Finestre::fabbricaFattTest() = [](const QString &osFattAcc) {
        auto *w = new frmFattTest;
        w->osFattAcc = osFattAcc;
        return w;
    };
}
