/*
 * Edits the lots that make up the quantity of one movement row, with the LinPag engine handling
 * the grid, the record and the saving. Form_Load binds numbered boxes to the engine's fields;
 * leaving a box decodes its text against the masters, and the engine calls PersLPaPri before an
 * operation and PersLPaDop after it. The operation type in osLottoTipOpe steers many branches: "C"
 * defines lots, the others take from existing ones. PriSalva asks its questions before the write,
 * while PriScrivi checks again under locks without asking. Members such as mLottoPrec,
 * mbScopertoAccettato, msRifiutoScrittura and mLottiCanc carry state between these hooks.
 */
#include "documents/FrmMovTracc.h"

#include "common/Ambiente.h"
#include "common/Blocchi.h"
#include "common/UtilitaDb.h"
#include "common/ui/Decodifica.h"
#include "documents/FrmEleLottiForn.h"
#include "documents/FrmTraccSel.h"
#include "documents/UtilLottoInterno.h"
#include "shell/Impostazioni.h"
#include "shell/EventoSicuro.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/Piani.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/Barra.h"
#include "suite/ui/FunzioniUi.h"
#include "suite/ui/ZedOvoro.h"
#include "suite/ui/ZedOvoroFiltro.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace Documenti {
namespace {

// A date box never narrower than a whole date: the width its own size hint would give for the
// text "00/00/0000" (frame and margins included).
void largaPerData(QLineEdit *box)
{
    // The fixed 2 * 2 adds two pixels on either side of the text; the text and contents margins
    // come on top, and the frame is added by the style further down.
    const QMargins tm = box->textMargins(), cm = box->contentsMargins();
    const int testo = box->fontMetrics().horizontalAdvance(u"00/00/0000"_s) + 2 * 2 + tm.left() + tm.right() + cm.left() +
                      cm.right();
    QStyleOptionFrame opt;
    opt.initFrom(box);
    // A frameless box passes a line width of zero, so the style is not told of a border that is
    // not drawn.
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    box->setMinimumWidth(box->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(testo, box->height()), box).width() + 2);
}

// Both sides are trimmed first, so a type code padded with blanks, "C " for instance, still equals
// "C".
bool ugualeTr(const QString &a, const QString &b) { return Funzioni::UgualeTesto(a.trimmed(), b.trimmed()); }

// A signed size of `interi` digits and `decimali` decimals, as the engine takes it (-10.3).
double dimensioneTr(int interi, int decimali)
{
    // Without decimals only the sign is added: 10 digits give -10. It also keeps zero away from
    // the logarithm below.
    if (decimali <= 0)
        return -interi;
    // The decimals are divided by ten raised to the number of their own digits. For 3, log10 is
    // about 0.48 and its floor 0, so 3 / 10 gives -10.3 with ten digits; for 12 the floor is 1, so
    // 12 / 100 gives -10.12.
    return -(interi + decimali / std::pow(10.0, std::floor(std::log10(decimali)) + 1));
}


// Lot data boxes: not the engine's, the window fills them from the lot master.
constexpr std::array<int, 6> kDatiLottoTr{60, 70, 80, 90, 100, 110};
// The origin boxes, filled by the lot's decoding.
constexpr std::array<int, 5> kOrigineTr{300, 310, 320, 330, 340};
// The attribute boxes and the kinds of their codes.
constexpr std::array<std::pair<int, const char *>, 4> kAttributiTr{{{80, "C"}, {90, "T"}, {100, "Z"}, {110, "S"}}};

// A box's text at focus entry when it showed the error colour: no typed text equals it, so
// leaving the box counts as a change.
const QString kValErroreTr = u"~\u00e7\u00a7@*+"_s;

const QString kNumeroNonValidoTr = u"Campo numerico: valore non valido"_s;

// What "Copia" keeps of a produced lot, for the whole run.
struct CopiaProdTr {
    QString articolo, fornitore, lotto;
    int nrProg = 0;
};
// One static value serves all windows of the process, which is what lets a lot copied on one line
// be pasted on another after the first window has closed. Until something is copied its texts are
// blank, and ComIncollaProd_Click then does nothing.
CopiaProdTr &copiaProd()
{
    static CopiaProdTr c;
    return c;
}

// The alpha byte is kept, because inErrore compares a box's whole background colour with the
// result.
QColor coloreTr(quint32 rgb) { return QColor::fromRgba(rgb); }

}  // namespace

FrmMovTracc::FrmMovTracc(QWidget *parent) : FinestraBase(parent)
{
    // Closing hides the window but leaves the object alive, so its members can still be read
    // afterwards and its deletion falls to its owner.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(u"frmMovTracc"_s);
}

FrmMovTracc::~FrmMovTracc() = default;

Comune::DbDitta FrmMovTracc::ditta() const { return Comune::dittaCorrente(); }
// anno(), numReg() and rigLiv() read the line's key back from boxes 240, 120 and 10, so they hold
// only once MostraIntestazione has filled them.
int16_t FrmMovTracc::anno() const { return static_cast<int16_t>(Funzioni::ValInt(txt(240)->text())); }
int32_t FrmMovTracc::numReg() const { return Funzioni::ValLong(txt(120)->text()); }
int32_t FrmMovTracc::rigLiv() const { return Funzioni::ValLong(txt(10)->text()); }

// The lot key as the boxes show it now, saved or not. The account loses its separators before it
// is split into three parts, and the article comes from hidden box 44, which is bound to the
// engine's Articolo field. For the key of the stored version, PriSalva reads the recordset
// instead.
UtilLotto::ChiaveLotto FrmMovTracc::chiaveSulloSchermo() const
{
    UtilLotto::ChiaveLotto l;
    l.articolo = txt(44)->text().trimmed();
    Funzioni::DividiConto(Funzioni::TogliFormato(txt(46)->text(), u"Conto"_s), l.gruppo, l.mastro, l.conto);
    l.lotto = txt(30)->text().trimmed();
    l.nrProg = static_cast<int16_t>(Funzioni::ValInt(txt(40)->text()));
    return l;
}

UtilLotto::LuoghiLotto FrmMovTracc::luoghi() const
{
    // The values go in by position, so their order has to follow the members of LuoghiLotto.
    return {dati.osMagaScar, dati.osMagaCar, dati.osGruppoCliForn, dati.osMastroCliForn, dati.osContoCliForn};
}

UtilLotto::Esclusione FrmMovTracc::rigaSalvata() const
{
    // A new row has no stored version to leave out.
    if (ogLinPag->Stato() == 2)
        return {};
    // For a stored row the checks are given the line's key to leave out: the quantity on the
    // screen replaces the stored one, and counting both would charge the lot twice.
    return {dati.osTipoFileTracApp, anno(), numReg(), rigLiv(), QString()};
}

// Creates the widgets and registers boxes, labels and search buttons by number in txt, lab and
// comHlp. These numbers tie the class together: the switches of txt_LostFocus and txt_KeyUp, the
// constant tables above and the field definitions in Form_Load all rely on them. It must run
// before MostraIntestazione and the DefCampo calls, which look the boxes up.
void FrmMovTracc::costruisci()
{
    setWindowTitle(u"Dati tracciabilità"_s);
    auto *v = new QVBoxLayout(this);
    tolLinPag = new Barra(this);
    v->addWidget(tolLinPag);

    // A box starts as a child of the window and moves under a group when it is added to that
    // group's layout. Boxes that enter no layout would float over the others, which is why they
    // are hidden one by one.
    const auto box = [this](int i, bool abilitato = true) {
        auto *t = new QLineEdit(this);
        t->setObjectName(u"txt_%1"_s.arg(i));
        t->setEnabled(abilitato);
        txt.imposta(i, t);
        return t;
    };
    const auto etichetta = [this](int i) {
        auto *l = new QLabel(this);
        l->setObjectName(u"Lab_%1"_s.arg(i));
        l->setStyleSheet(u"color: blue"_s);
        lab.imposta(i, l);
        return l;
    };

    // The movement, shown only.
    picFisso = new QGroupBox(this);
    auto *g = new QGridLayout(picFisso);
    int riga = 0;
    // `riga` is captured by reference, so the pair lands on the row current at the time of the
    // call, and the increments between the calls move on to the next one.
    const auto coppia = [&](const QString &didascalia, int i, bool conEtichetta, int colonna) {
        g->addWidget(new QLabel(didascalia, picFisso), riga, colonna);
        g->addWidget(box(i), riga, colonna + 1);
        if (conEtichetta)
            g->addWidget(etichetta(i), riga, colonna + 2);
    };
    coppia(u"Movimento Numero:"_s, 120, false, 0);
    coppia(u"Del:"_s, 130, false, 3);
    ++riga;
    coppia(u"Tipo Doc.:"_s, 140, true, 0);
    coppia(u"Docum.:"_s, 160, false, 3);
    ++riga;
    coppia(u"Causale:"_s, 180, true, 0);
    coppia(u"Del:"_s, 170, false, 3);
    ++riga;
    coppia(u"Unità da:"_s, 220, true, 0);
    coppia(u"Unità a:"_s, 230, true, 3);
    ++riga;
    coppia(u"Articolo:"_s, 20, true, 0);
    coppia(u"UM"_s, 21, true, 3);
    ++riga;
    g->addWidget(new QLabel(u"Quantità:"_s, picFisso), riga, 0);
    g->addWidget(etichetta(22), riga, 1);
    box(150);  // the number's prefix, beside the number
    txt(150)->hide();
    // Though out of sight, these boxes must exist, because MostraIntestazione writes to them by
    // number.
    for (int i : {190, 200, 210}) {  // price list, currency, rate: not needed on screen here
        box(i)->hide();
    }
    picFisso->setEnabled(false);
    v->addWidget(picFisso);

    // The hidden boxes of the row's key.
    for (int i : {240, 10, 42, 44})
        box(i)->hide();

    dbgRiga = new QTableView(this);
    dbgRiga->setObjectName(u"dbgRiga"_s);
    dbgRiga->setMinimumHeight(160);
    v->addWidget(dbgRiga, 1);
    txtRiga = new QLineEdit(this);
    txtRiga->setObjectName(u"txtRiga"_s);
    txtRiga->setReadOnly(true);
    txtRiga->setFocusPolicy(Qt::NoFocus);
    txtRiga->setMaximumWidth(120);
    v->addWidget(txtRiga);

    // A box's search button ("..."): the search of F2 on the box.
    const auto aiuto = [this](int i, QWidget *padre) {
        auto *b = new QPushButton(u"..."_s, padre);
        b->setObjectName(u"comHlp_%1"_s.arg(i));
        // A button without focus leaves the cursor in the box, so clicking it does not count as
        // leaving the box before the search has run.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(u"...."_s) + 12);
        comHlp.imposta(i, b);
        connect(b, &QPushButton::clicked, this, [this, i] { FrmTastoTxt(i, Qt::Key_F2); });
        return b;
    };

    // The lot key.
    auto *chiave = new QGroupBox(this);
    auto *hc = new QGridLayout(chiave);
    hc->addWidget(new QLabel(u"Fornitore:"_s, chiave), 0, 0);
    hc->addWidget(box(46), 0, 1);
    hc->addWidget(aiuto(46, chiave), 0, 2);
    hc->addWidget(etichetta(46), 0, 3, 1, 3);
    auto *dupl = new QPushButton(u"Dupl."_s, chiave);
    dupl->setObjectName(u"comHlp_45"_s);
    dupl->setFocusPolicy(Qt::NoFocus);
    // There is no box 45; the number only gives the button a place in comHlp, where Form_Load
    // finds it to show or hide it.
    comHlp.imposta(45, dupl);
    hc->addWidget(dupl, 0, 6);
    connect(dupl, &QPushButton::clicked, this, [this] { GestEleLottiForn(); });
    hc->addWidget(new QLabel(u"Lotto:"_s, chiave), 1, 0);
    hc->addWidget(box(30), 1, 1);
    hc->addWidget(aiuto(30, chiave), 1, 2);
    etichetta(30)->hide();  // the search's description: the lot's shows in its own box
    hc->addWidget(new QLabel(u"Progr.:"_s, chiave), 1, 3);
    hc->addWidget(box(40), 1, 4);
    ComGenera = new QPushButton(u"Genera"_s, chiave);
    ComGenera->setObjectName(u"ComGenera"_s);
    ComGenera->setFocusPolicy(Qt::NoFocus);
    hc->addWidget(ComGenera, 1, 5);
    hc->setColumnStretch(5, 1);
    connect(ComGenera, &QPushButton::clicked, this, [this] { ComGenera_Click(); });
    v->addWidget(chiave);

    // The lot row's quantity and the lot's data; beside them where the lot came from and the
    // lot the line produces.
    auto *sotto = new QHBoxLayout;
    auto *dett = new QGroupBox(this);
    auto *f = new QGridLayout(dett);
    riga = 0;
    const auto campo = [&](const QString &didascalia, int i, bool conEtichetta) {
        f->addWidget(new QLabel(didascalia, dett), riga, 0);
        f->addWidget(box(i), riga, 1);
        if (conEtichetta) {
            f->addWidget(aiuto(i, dett), riga, 2);
            f->addWidget(etichetta(i), riga, 3);
        }
        ++riga;
    };
    campo(u"Quantità:"_s, 50, false);
    // The lot's description takes the whole row, so that a long one is read whole.
    f->addWidget(new QLabel(u"Descrizione:"_s, dett), riga, 0);
    f->addWidget(box(60), riga, 1, 1, 3);
    ++riga;
    campo(u"Data scadenza:"_s, 70, false);
    campo(u"Categoria:"_s, 80, true);
    campo(u"Trattamento:"_s, 90, true);
    campo(u"Confezione:"_s, 100, true);
    campo(u"Specie:"_s, 110, true);
    f->setColumnStretch(3, 1);
    sotto->addWidget(dett, 3);

    auto *destra = new QVBoxLayout;
    auto *origine = new QGroupBox(u"Origine:"_s, this);
    origine->setObjectName(u"PicOrigine"_s);
    PicOrigine = origine;
    auto *go = new QGridLayout(origine);
    const auto sola = [&](int i) {
        QLineEdit *t = box(i);
        t->setReadOnly(true);
        t->setFocusPolicy(Qt::NoFocus);
        return t;
    };
    go->addWidget(new QLabel(u"Movimento Numero:"_s, origine), 0, 0);
    go->addWidget(sola(300), 0, 1);
    go->addWidget(new QLabel(u"Del:"_s, origine), 0, 2);
    go->addWidget(sola(310), 0, 3);
    LabMultiplo = new QLabel(u"*"_s, origine);
    LabMultiplo->setObjectName(u"LabMultiplo"_s);
    LabMultiplo->hide();
    go->addWidget(LabMultiplo, 0, 4);
    go->addWidget(new QLabel(u"Docum.:"_s, origine), 1, 0);
    auto *doc = new QHBoxLayout;
    doc->addWidget(sola(320), 1);
    doc->addWidget(sola(330), 2);
    go->addLayout(doc, 1, 1);
    go->addWidget(new QLabel(u"Del:"_s, origine), 1, 2);
    go->addWidget(sola(340), 1, 3);
    destra->addWidget(origine);

    auto *prod = new QGroupBox(u"Lotto prodotto"_s, this);
    prod->setObjectName(u"FraProd"_s);
    FraProd = prod;
    auto *gp = new QGridLayout(prod);
    const auto campoProd = [&](const QString &didascalia, int i, int r) {
        gp->addWidget(new QLabel(didascalia, prod), r, 0);
        gp->addWidget(box(i), r, 1);
        gp->addWidget(aiuto(i, prod), r, 2);
        gp->addWidget(etichetta(i), r, 3, 1, 2);
    };
    campoProd(u"Articolo:"_s, 400, 0);
    campoProd(u"Fornitore:"_s, 410, 1);
    campoProd(u"Lotto:"_s, 420, 2);
    gp->addWidget(new QLabel(u"Progr.:"_s, prod), 3, 0);
    gp->addWidget(box(430), 3, 1);
    ComCopiaProd = new QPushButton(u"Copia"_s, prod);
    ComCopiaProd->setObjectName(u"ComCopiaProd"_s);
    ComCopiaProd->setFocusPolicy(Qt::NoFocus);
    ComIncollaProd = new QPushButton(u"Incolla"_s, prod);
    ComIncollaProd->setObjectName(u"ComIncollaProd"_s);
    ComIncollaProd->setFocusPolicy(Qt::NoFocus);
    gp->addWidget(ComCopiaProd, 3, 3);
    gp->addWidget(ComIncollaProd, 3, 4);
    gp->setColumnStretch(3, 1);
    // Copy and paste run through Eventi::sicuro because the decoding they start reads the database
    // and can throw, and Qt does not support exceptions leaving a slot.
    connect(ComCopiaProd, &QPushButton::clicked, this, [this] { Eventi::sicuro([this] { ComCopiaProd_Click(); }); });
    connect(ComIncollaProd, &QPushButton::clicked, this, [this] { Eventi::sicuro([this] { ComIncollaProd_Click(); }); });
    destra->addWidget(prod);
    destra->addStretch(1);
    sotto->addLayout(destra, 2);
    v->addLayout(sotto);
    staMessaggi = Funzioni::CreaBarraMessaggi(this, {u"TipOpe"_s, u"Messaggio"_s, u"Time"_s, u"Date"_s}, u"Messaggio"_s);

    // The dates are read whole, however the columns share the width.
    for (int i : {70, 130, 170, 310, 340})
        largaPerData(txt(i));

    // Entry order: the key, the quantity, the lot's data, the produced lot.
    QWidget *prima = nullptr;
    // Each box is chained to the one before it. The loop runs after the layouts are filled, when
    // the boxes have their final parents in this window.
    for (int i : {46, 30, 40, 50, 60, 70, 80, 90, 100, 110, 400, 410, 420, 430}) {
        if (prima)
            QWidget::setTabOrder(prima, txt(i));
        prima = txt(i);
    }
    resize(1000, 720);
}

// Builds the grid's query for the rows of this line. The first arg call puts in the table name and
// the two join sources, the later ones the year, movement and line as numbers: 2024, 15 and 2 end
// as Anno = 2024 AND NumReg = 15 AND RigLiv = 2. Form_Load hides and titles columns by the names
// and aliases chosen here, and the save and delete hooks read key columns from the same recordset,
// so a column dropped here is missed there.
QString FrmMovTracc::PrepSql() const
{
    const QString t = UtilLotto::interno::tabellaLotti(dati.osFileTraccApp);
    // The lot and the supplier of each row are looked up by their keys however few rows the
    // statistics claim (a LEFT JOIN's right table would otherwise be read whole).
    const Comune::DbDitta d = ditta();
    const ::Motore motore = d.db.Motore(d.chiave);
    // The left joins keep a row whose lot or account is not in its master; its description and
    // expiry are then null instead of the row vanishing from the grid.
    return u"SELECT %1.Anno, %1.NumReg, %1.RigLiv, %1.Lotto, %1.NrProgLotto, %1.Qta, Lotti.Descrizione AS Descriz,"
           " Lotti.DataScadenza AS DataScad, %1.GruppoCliFor || '-' || %1.MastroCliFor || '-' || %1.ContoCliFor AS Fornitore,"
           " Pianoconti.Descrizione AS Ragione_Sociale, %1.Articolo, %1.GruppoCliFor, %1.MastroCliFor, %1.ContoCliFor,"
           " %1.DataReg, %1.TipOpe, %1.ArticoloProd,"
           " %1.GruppoProd || '-' || %1.MastroProd || '-' || %1.ContoProd AS Fornitore_Prod, %1.GruppoProd,"
           " %1.MastroProd, %1.ContoProd, %1.LottoProd, %1.NrProgLottoProd FROM %1 LEFT JOIN %2 ON Lotti.GruppoCliFor = %1.GruppoCliFor"
           " AND Lotti.MastroCliFor = %1.MastroCliFor AND Lotti.ContoCliFor = %1.ContoCliFor"
           " AND Lotti.Articolo = %1.Articolo AND Lotti.Lotto = %1.Lotto AND Lotti.NrProgLotto = %1.NrProgLotto"
           " LEFT JOIN %3 ON Pianoconti.Gruppo = %1.GruppoCliFor AND Pianoconti.Mastro = %1.MastroCliFor"
           " AND Pianoconti.Conto = %1.ContoCliFor WHERE %1.Anno = %4 AND %1.NumReg = %5 AND %1.RigLiv = %6"
           " ORDER BY %1.Lotto, %1.NrProgLotto"_s.arg(t, Piani::PerChiave(motore, u"Lotti"_s), Piani::PerChiave(motore, u"Pianoconti"_s))
        .arg(Funzioni::ValInt(dati.contesto.osAnno))
        .arg(Funzioni::ValLong(dati.contesto.osNumRif))
        .arg(Funzioni::ValLong(dati.osRigLiv));
}

// Copies the movement and the line from `dati` into the boxes. Boxes 240, 120 and 10 are more than
// display: the engine takes them as the fixed part of the record key and anno(), numReg() and
// rigLiv() read them back, so this has to come before anything that touches the line's rows.
void FrmMovTracc::MostraIntestazione()
{
    txt(120)->setText(dati.contesto.osNumRif);
    txt(130)->setText(dati.contesto.osDataRif);
    txt(140)->setText(dati.contesto.osFattDocum);
    lab(140)->setText(dati.contesto.osLabFattDocum);
    txt(150)->setText(dati.contesto.osPreDoc);
    // A document with prefix "A" and number "12" shows as "A/12"; with a blank prefix the number
    // stands alone, without the slash.
    txt(160)->setText(dati.contesto.osPreDoc.trimmed().isEmpty() ? dati.contesto.osNumDoc : dati.contesto.osPreDoc + u'/' + dati.contesto.osNumDoc);
    txt(170)->setText(dati.contesto.osDataDoc);
    txt(180)->setText(dati.contesto.osTipoMov);
    lab(180)->setText(dati.contesto.osLabMagCausale);
    txt(190)->setText(dati.contesto.osListino);
    txt(200)->setText(dati.contesto.osMoneta);
    txt(210)->setText(dati.contesto.osCambio);
    txt(220)->setText(dati.contesto.osMagazzino);
    lab(220)->setText(dati.contesto.osDescMagaz);
    txt(230)->setText(dati.contesto.osIntest);
    lab(230)->setText(dati.contesto.osIntRagSoc);
    txt(240)->setText(dati.contesto.osAnno);
    txt(10)->setText(dati.osRigLiv);
    txt(20)->setText(dati.osArticolo);
    lab(20)->setText(dati.osDescArt);
    txt(21)->setText(dati.osUm);
    lab(21)->setText(dati.osDescUm);
    lab(22)->setText(UtilLotto::TestoQta(dati.odQtaTot));
}

// The order matters here. The boxes exist before they are filled, and the header is filled before
// the engine binds its key boxes. ListaAutomatica may write lot rows by itself, so it runs before
// Apri reads the rows, and the grid columns are arranged once the query is open.
void FrmMovTracc::Form_Load()
{
    costruisci();
    osKeySec = dati.osKeySec;
    osParam = dati.osParam;
    MostraIntestazione();

    // "Genera": for loads, when the settings offer it.
    const auto par = [](const QString &k, const QString &def) {
        return Impostazioni::LeggiParPers(u"Rintraccia"_s, k, QVariant(def)).toString();
    };
    mRegola.base = par(u"ChiaveBase"_s, QString());
    mRegola.lunghezza = Funzioni::ValInt(par(u"ChiaveBaseLun"_s, u"0"_s));
    mRegola.perArticolo = ugualeTr(par(u"ChiavePerArt"_s, u"S"_s), u"S"_s);
    // The button needs a load, the setting switched on and a length that is not negative; zero is
    // accepted. ComGenera_Click tests the same flag again before it makes a code.
    mbGeneraVisibile = ugualeTr(dati.contesto.osLottoTipOpe, u"C"_s) && ugualeTr(par(u"ChiaveGenSempre"_s, QString()), u"S"_s) &&
                       mRegola.lunghezza >= 0;
    ComGenera->setVisible(mbGeneraVisibile);
    // This fixes whether FraProd is shown, and the grid's produced-lot columns further down follow
    // that choice.
    PrepCarScar();
    comHlp(45)->setVisible(ugualeTr(par(u"hlpLottoForn"_s, QString()), u"S"_s));

    ogLinPag = std::make_unique<LinPag>();
    LinPag &lp = *ogLinPag;
    const StatoProgramma &s = stato();
    lp.Form(this, this);
    lp.Toolbar(tolLinPag);
    tolLinPag->aggiungi(u"SelLotti"_s, u"(E) Seleziona lotti"_s);
    connect(tolLinPag, &Barra::comando, this, [this](const QString &c) { ButtonComando(c); });
    lp.GestDb(*s.gestDb);
    lp.NomeDb(s.gsKeyDb);
    lp.TxtRiga(txtRiga);
    lp.Griglia(dbgRiga);
    lp.Tabella(dati.osFileTraccApp);
    using O = OpzioniLinea;
    // Year, movement and line are the same for all the rows edited here, since the query selects
    // by them; their boxes are already filled when the engine receives them.
    const O fisso = O().Chiave(1).KeyFisso(2).Finale(true);
    lp.DefCampo(u"Anno"_s, txt(240), fisso);
    lp.DefCampo(u"NumReg"_s, txt(120), fisso);
    lp.DefCampo(u"RigLiv"_s, txt(10), fisso);
    lp.DefCampo(u"Lotto"_s, txt(30), O().Chiave(1).Obbligatorio(true).Descrizione(u"Lotto"_s).TitoloGriglia(u"Lotto"_s));
    lp.DefCampo(u"NrProgLotto"_s, txt(40),
                O().Chiave(1).TipoValore(TipoNumero::Intero).Dimensione(5).Obbligatorio(true).Azzera(u"1"_s)
                    .TitoloGriglia(u"Nr"_s).Descrizione(u"Progr."_s));
    // The article belongs to the key though the clerk does not see its box: a new row takes the
    // line's article, and chiaveSulloSchermo reads it from there.
    lp.DefCampo(u"Articolo"_s, txt(44), O().Chiave(1).Obbligatorio(true).Azzera(dati.osArticolo).Finale(true));
    // One box stands for the three account columns named in the definition. A new row is offered
    // the line's own account, its three parts joined and formatted.
    lp.DefCampo(u"|-|GruppoCliFor|MastroCliFor|ContoCliFor"_s, txt(46),
                O().Chiave(1).Obbligatorio(true).Descrizione(u"Fornitore"_s).TitoloGriglia(u"Fornitore"_s)
                    .Azzera(Funzioni::Formatta(dati.osGruppoCliForn + dati.osMastroCliForn + dati.osContoCliForn, u"Conto"_s)));
    lp.DefCampo(u"TipOpe"_s, txt(42), O().Obbligatorio(true).Azzera(dati.contesto.osLottoTipOpe).Finale(true));
    lp.DefCampo(u"Qta"_s, txt(50),
                O().TitoloGriglia(u"Quantità"_s).Descrizione(u"Quantità"_s).TipoValore(TipoNumero::Decimale)
                    .Dimensione(dimensioneTr(10, s.calcoli.giNumDecQtaAz)).Obbligatorio(true).Maschera(s.gsMascQta));
    // The produced-lot fields are not mandatory for the engine, because a row may have none of
    // them; the rule that they are filled together or not at all is kept by PriSalva.
    lp.DefCampo(u"ArticoloProd"_s, txt(400), O().TitoloGriglia(u"Art. prodotto"_s).Descrizione(u"Articolo prodotto"_s));
    lp.DefCampo(u"|-|GruppoProd|MastroProd|ContoProd"_s, txt(410),
                O().TitoloGriglia(u"Fornitore prodotto"_s).Descrizione(u"Fornitore Produzione"_s));
    lp.DefCampo(u"LottoProd"_s, txt(420), O().TitoloGriglia(u"Lotto prodotto"_s).Descrizione(u"Lotto prodotto"_s));
    lp.DefCampo(u"NrProgLottoProd"_s, txt(430),
                O().TipoValore(TipoNumero::Intero).Dimensione(5).TitoloGriglia(u"Nr prod."_s).Descrizione(u"Progr. prodotto"_s));
    // Every part of the lot's key stays open to the clerk, on a new row as on a stored one (a
    // stored row's lot may change: its previous lot is re-evaluated with it).
    lp.PrimoCampo(txt(50));
    // The list covers the operations that PersLPaPri and PersLPaDop have a case for; keep the two
    // in step when a case is added.
    for (int op : {OpLinPagMostra, OpLinPagFineChiave, OpLinPagSalva, OpLinPagControllo, OpLinPagNuovo,
                   OpLinPagCancella, OpLinPagScrivi, OpLinPagCancRiga})
        lp.AttivaOper(op, -1);
    lp.OpzioneCarica(0);
    registraMotore(&lp, TipoMotore::Linea);
    FormLoadPri();
    // The lower of the two levels wins, so a caller can narrow the clerk's rights but not widen
    // them: 1 here and 0 from the caller give 0. The lot selection is offered at level 1.
    oiAbilRW = std::min(oiAbilRW, dati.oiAbilRW);
    tolLinPag->mostra(u"SelLotti"_s, oiAbilRW == 1);
    tolLinPag->abilita(u"SelLotti"_s, oiAbilRW == 1);

    // Any rows written here have to be in the file before Apri runs the query, or the grid would
    // open without them.
    ListaAutomatica();
    lp.Apri(PrepSql(), QVariant(), true, 3);
    // The columns are hidden rather than left out of the query, because the save and delete hooks
    // read the account parts from the recordset.
    lp.ColNascondi(u"GruppoCliFor"_s);
    lp.ColNascondi(u"MastroCliFor"_s);
    lp.ColNascondi(u"ContoCliFor"_s);
    lp.ColNascondi(u"Anno"_s);
    lp.ColNascondi(u"NumReg"_s);
    lp.ColNascondi(u"RigLiv"_s);
    lp.ColNascondi(u"GruppoProd"_s);
    lp.ColNascondi(u"MastroProd"_s);
    lp.ColNascondi(u"ContoProd"_s);
    // The produced lot's columns only where the line can produce one.
    if (FraProd->isHidden()) {
        // The test uses isHidden, which tells a frame that PrepCarScar has hidden from one that is
        // merely not on the screen while the window loads.
        for (const QString &c : {u"ArticoloProd"_s, u"Fornitore_Prod"_s, u"LottoProd"_s, u"NrProgLottoProd"_s})
            lp.ColNascondi(c);
    } else {
        lp.ColTitolo(u"Fornitore_Prod"_s, u"Fornitore prodotto"_s);
    }
    // Headings of their own: the engines give the names of the columns in their own case.
    lp.ColTitolo(u"Descriz"_s, u"Descrizione"_s);
    lp.ColTitolo(u"DataScad"_s, u"Scadenza"_s);
    lp.ColTitolo(u"Ragione_Sociale"_s, u"Ragione sociale"_s);
    lp.ColTitolo(u"DataReg"_s, u"Data"_s);
    lp.ColTitolo(u"TipOpe"_s, u"Op."_s);
    // The lot's description and the owner's name as wide as the longest the rows hold, read whole.
    lp.ColAdatta(u"Descriz"_s);
    lp.ColAdatta(u"Ragione_Sociale"_s);
    FormLoadDop();
    tolLinPag->mostra(u"Duplica"_s, false);
    oiLoadOk = 1;
    // "I" and "R" open the selection window on the list just prepared, once the window is up.
    if (!ugualeTr(dati.contesto.osLottoTipOpe, u"C"_s) && oiAbilRW == 1 && lp.NumRighe() == 0 &&
        (ugualeTr(dati.contesto.osModVisLotti, u"I"_s) || ugualeTr(dati.contesto.osModVisLotti, u"R"_s)))
        QMetaObject::invokeMethod(this, [this] { GestSelLotti(false); }, Qt::QueuedConnection);
}

// Prepares the list of available lots for a line that has none yet, as far as the mode in
// osModVisLotti asks. "P" stops at once, "I" and "A" also spread the line's quantity over the
// lots, and "A" goes on to write them. Other modes, "R" among them, leave a list without a
// proposed split. Form_Load then opens the selection window for "I" and "R".
void FrmMovTracc::ListaAutomatica()
{
    if (oiAbilRW != 1 || ugualeTr(dati.contesto.osLottoTipOpe, u"C"_s))
        return;
    const Comune::DbDitta d = ditta();
    // A line that already has lots is left as it is, so opening the window again does not
    // distribute its quantity a second time.
    if (!UtilLotto::RigaSenzaLotti(d, dati.osFileTraccApp, anno(), numReg(), rigLiv()))
        return;
    const QString modo = dati.contesto.osModVisLotti.trimmed().toUpper();
    if (modo == u"P"_s)
        return;
    const UtilLotto::ListaSel lista = UtilLotto::IdListaSel(d, dati.osTipoFileTracApp);
    const int n = UtilLotto::PrepListaSelLotti(d, lista, dati.osMagaScar, dati.osArticolo, dati.contesto.obVisLottiScad,
                                               Funzioni::ValData(dati.contesto.osDataRif),
                                               {dati.osTipoFileTracApp, anno(), numReg(), rigLiv(), QString()});
    // An empty list leaves nothing to spread or to write. The order of the lots follows
    // osVisLottiOrd.
    if (n > 0 && (modo == u"I"_s || modo == u"A"_s))
        UtilLotto::RipartQtaLotti(d, lista, dati.odQtaTot, dati.contesto.osVisLottiOrd);
    if (n > 0 && modo == u"A"_s) {
        // A refused write (the invoice's lock row gone) leaves the line without lots: the clerk
        // is told why, and the window opens on what is there.
        try {
            // With false, a list without chosen quantities passes in silence, since the clerk has
            // not chosen anything here.
            ScriviScelte(false);
        } catch (const std::exception &e) {
            frmMsgCom::MsgErrfrm(erroreDa(e));
        }
    }
}

// Turns the quantities chosen in the list into lot rows of the line. `chiedi` is true after the
// clerk has confirmed the selection window and governs only the notice that nothing was chosen;
// the question about overdrawn lots comes in either case. Exceptions go to the callers,
// ListaAutomatica and DopoGestSelLotti, which show them.
void FrmMovTracc::ScriviScelte(bool chiedi)
{
    const Comune::DbDitta d = ditta();
    const UtilLotto::ListaSel lista = UtilLotto::IdListaSel(d, dati.osTipoFileTracApp);
    const auto scrivi = [&](bool consenti) {
        return UtilLotto::SalvaSelLotti(d, lista, dati.osArticolo, dati.osFileTraccApp, dati.osTipoFileTracApp, anno(),
                                        numReg(), rigLiv(), dati.contesto.osLottoTipOpe, luoghi(), consenti,
                                        dati.osChiaveBlocco);
    };
    // The first attempt does not permit overdrawing, so a shortage comes back as Scoperto; the
    // same call is repeated with permission only after the clerk agrees.
    UtilLotto::EsitoSalvaSel e = scrivi(false);
    if (e.esito == UtilLotto::EsitoSalvaSel::NienteScelto && chiedi) {
        frmMsgCom::msgCom(u"Non è stata selezionata nessuna quantità"_s, u"&Ok"_s, std::nullopt, std::nullopt,
                          u"Lista lotti"_s);
        return;
    }
    if (e.esito != UtilLotto::EsitoSalvaSel::Scoperto)
        return;
    // Another clerk took some of the chosen lots since the list was made: only the clerk's
    // "Sì" overdraws them.
    if (frmMsgCom::msgCom(e.messaggio + u"\r\nSi prendono comunque le quantità scelte?"_s, u"&Sì"_s, u"&No"_s,
                          std::nullopt, u"Lista lotti"_s, 80, false, 600, std::nullopt, 2) == 1)
        scrivi(true);
}

// ---- commands and keys ----

QString FrmMovTracc::ButtonComando(const QString &psKey)
{
    // There is nothing to command until Form_Load has made the engine.
    if (!ogLinPag)
        return {};
    // The box the clerk is in is left first, as if the clerk had moved on; while the command runs
    // no other exit of it is handled.
    QWidget *fuoco = QApplication::focusWidget();
    // The number of this window's box that has the focus, or -1 when the focus is elsewhere or in
    // another window.
    const int attivo = fuoco && fuoco->window() == this ? indiceTxt(fuoco) : -1;
    // The exit has to run before miTxtAttivo is set below, because txt_LostFocus skips its checks
    // while it is set. When an outer command has set it already, the box has been left and is not
    // left again.
    if (attivo >= 0 && miTxtAttivo < 0)
        txt_LostFocus(attivo);
    // Restoring in a destructor covers a command that throws as well as one that returns. The
    // earlier value is put back rather than -1, so a nested command does not lift the block of the
    // outer one. The entry text is taken again because the command may have changed the box, for
    // instance with a new row, and the next exit would count that as typing.
    struct Attivo {
        FrmMovTracc &f;
        int indice, prima;
        ~Attivo()
        {
            f.miTxtAttivo = prima;
            // Still in the box: its entry as it is now.
            if (prima < 0 && indice >= 0 && f.txt.esiste(indice) && QApplication::focusWidget() == f.txt(indice))
                f.msValEntrata[indice] = f.txt(indice)->text();
        }
    } ripristino{*this, attivo, miTxtAttivo};
    if (attivo >= 0 && miTxtAttivo < 0)
        miTxtAttivo = attivo;
    QString k = psKey;
    if (ugualeTr(k, u"SelLotti"_s)) {
        // Once the selection window is open the command is over; its outcome comes later through
        // DopoGestSelLotti.
        if (GestSelLotti(true))
            return {};
        k.clear();
    }
    // The engine calls PersLPaPri and PersLPaDop inside this call. Their message boxes take the
    // focus from the active box, and miTxtAttivo keeps that from being treated as the clerk
    // leaving it.
    const QString r = ogLinPag->EseguiComando(k);
    // A delete whose after-hook did not come leaves nothing half-done.
    mTransCanc.reset();
    return r;
}

bool FrmMovTracc::tastoGiu(QKeyEvent *e)
{
    // The keypad flag is dropped, so a key counts the same from the numeric pad.
    const Qt::KeyboardModifiers mod = e->modifiers() & ~Qt::KeypadModifier;
    if (ogLinPag && mod == Qt::NoModifier && e->key() == Qt::Key_F10) {
        // F10 on an empty new row drops it and closes the window; otherwise it saves.
        if (ogLinPag->Stato() == 2 && Funzioni::Vuoto(txt(30)->text())) {
            AnnullaIns();
            if (tolLinPag->attivo(u"Chiudi"_s))
                ButtonComando(u"Chiudi"_s);
            return true;
        }
        // After a save that returned no answer, with the row stored (state 1) and unchanged, F10
        // goes straight to a new row, so that several lots can be typed one after another. A
        // refused or incomplete save leaves the clerk on the row.
        if (ButtonComando(u"Salva"_s).isEmpty() && ogLinPag->Stato() == 1 && !ogLinPag->CampiVariatiPresenti())
            ButtonComando(u"Nuovo"_s);
        return true;
    }
    if (ogLinPag && mod == Qt::NoModifier && e->key() == Qt::Key_Escape && ogLinPag->Stato() == 2 &&
        Funzioni::Vuoto(txt(30)->text())) {
        AnnullaIns();
        return true;
    }
    if (mod == Qt::AltModifier && e->key() == Qt::Key_E) {
        // Only while the button is there for the clerk.
        if (!tolLinPag->attivo(u"SelLotti"_s))
            return false;
        ButtonComando(u"SelLotti"_s);
        return true;
    }
    return FinestraBase::tastoGiu(e);
}

void FrmMovTracc::AnnullaIns()
{
    // An empty new row goes without a question.
    const QVariant msgAnn = ogLinPag->LeggiVar(u"MsgAnn"_s);
    // The engine's setting is changed for this one command and put back right after, so later
    // cancels follow the configured behaviour.
    ogLinPag->ScriviVar(u"MsgAnn"_s, u"N"_s);
    ogLinPag->EseguiComando(u"Annulla"_s);
    ogLinPag->ScriviVar(u"MsgAnn"_s, msgAnn);
}

// ---- the boxes ----

bool FrmMovTracc::vuoto(int indice) const
{
    const QString t = txt(indice)->text();
    // An account box shows its separators also when blank.
    return Funzioni::Vuoto(indice == 46 || indice == 410 ? Funzioni::TogliFormato(t, u"Conto"_s).remove(u'-') : t);
}

// The background colour is the only record of a wrong box; no flag stands beside it. Whatever
// repaints a box therefore changes what others conclude from it: PriSalva refuses a save on the
// colour of the attribute boxes, and txt_GotFocus picks the entry text by it.
bool FrmMovTracc::inErrore(int indice) const
{
    return Funzioni::ColoreSfondo(txt(indice)) == coloreTr(stato().colErrore);
}

bool FrmMovTracc::cambiato(int indice) const
{
    // A box that was never entered has no stored text and is compared with a blank, so anything in
    // it counts as changed.
    const auto it = msValEntrata.find(indice);
    return !Funzioni::UgualeTesto(txt(indice)->text(), it == msValEntrata.end() ? QString() : it->second);
}

void FrmMovTracc::marcaEsito(int indice, bool trovato)
{
    // A blank box is not a mistake. The background is painted only to set the error colour or to
    // remove it, so a box in another colour keeps it when its code is found.
    const bool errore = !trovato && !vuoto(indice);
    if (errore || inErrore(indice))
        Funzioni::ImpColoreSfondo(txt(indice), coloreTr(errore ? stato().colErrore : stato().colNormale));
}

void FrmMovTracc::esciConto(int indice, bool ricerca)
{
    Comune::AggTxtConto(txt(indice), lab(indice), u"2"_s, false, 0, nullptr, ricerca);
    // The outcome is read from the label, which holds TestoInesistente when the account was not
    // found.
    if (!vuoto(indice))
        marcaEsito(indice, lab(indice)->text() != TestoInesistente);
}

// For an account the window fills in by itself: it is decoded and marked like a typed one, but
// without the search that leaving the box passes on.
void FrmMovTracc::impostaConto(int indice, const QString &codice)
{
    txt(indice)->setText(codice);
    esciConto(indice, false);
}

void FrmMovTracc::txt_GotFocus(int indice)
{
    FinestraBase::txt_GotFocus(indice);
    if (!txt.esiste(indice))
        return;
    // The quantity in the engine's edit form (no thousands separators).
    if (indice == 50 && ogLinPag && ogLinPag->Stato() != 0)
        ogLinPag->EntrataCampo(u"Qta"_s);
    // Taken after EntrataCampo, which may rewrite the quantity in its edit form; an earlier copy
    // would make that rewriting look like a change by the clerk.
    msValEntrata[indice] = inErrore(indice) ? kValErroreTr : txt(indice)->text();
    SelTestoAttivo();
}

void FrmMovTracc::MostraMessaggio(const QString &testo)
{
    if (QLabel *p = Funzioni::PannelloMessaggi(staMessaggi, u"Messaggio"_s))
        p->setText(testo);
}

// Handles the clerk leaving a box: decodes the code, marks it and fills the boxes that depend on
// it. The engine's own fields are not saved here; that waits for a save command. It is also called
// directly, by ButtonComando and Form_Unload for a box that still has the focus and by txt_KeyUp
// for boxes filled from a search.
void FrmMovTracc::txt_LostFocus(int indice)
{
    FinestraBase::txt_LostFocus(indice);
    // No checks run without a row open (state 0) or while a command or the closing already deals
    // with the active box.
    if (!ogLinPag || ogLinPag->Stato() == 0 || miTxtAttivo >= 0 || !txt.esiste(indice))
        return;
    // Kept before any decoding, which can itself write into the boxes and spoil the comparison.
    const bool variato = cambiato(indice);
    switch (indice) {
    case 30:
        // The lot code is decoded even when unchanged, which refreshes its description and mark;
        // `variato` then decides whether the dependent boxes are filled again.
        DecodLotto(variato, true, true, true);
        break;
    case 40:
        if (variato)
            DecodLotto(true, true, true, true);
        break;
    case 46:
        esciConto(46, true);
        // A new owner makes the lot a different one, so it is decoded again. The second argument
        // is false: several lots of the same code do not open the search while the clerk is
        // leaving the account box.
        if (!vuoto(46) && variato)
            DecodLotto(true, false, true, true);
        break;
    case 50:
        // A quantity the engine cannot take keeps its mark, and the bar says why; the save
        // refuses it.
        if (!ogLinPag->UscitaCampo(u"Qta"_s) || inErrore(50))
            MostraMessaggio(kNumeroNonValidoTr);
        break;
    case 70: {
        // A wrong expiry is only marked and named in the bar: the clerk is not held in the box.
        QString messaggio;
        const QDate minima = QDate::fromString(stato().gsDataMinima, u"dd/MM/yyyy"_s);
        if (Funzioni::VerDataTxt(txt(70), Funzioni::Reazione::Colore, coloreTr(stato().colNormale), &messaggio, minima) < 0 &&
            !messaggio.isEmpty())
            MostraMessaggio(messaggio);
        break;
    }
    case 400:
        // The decoder answers -1 for a code it found; the other calls in this class test it the
        // same way.
        marcaEsito(400, Comune::DecodCodiceTxt(u"Articolo"_s, txt(400), lab(400)) == -1);
        if (!vuoto(400) && variato) {
            // A produced article with no owner yet: the lot is the company's own production.
            if (vuoto(410)) {
                // Without a menu there are no menu variables to read, and the three parts come out
                // blank.
                const auto var = [](const QString &n) {
                    return stato().menu ? Impostazioni::LeggiVarMenu(n).toString().trimmed() : QString();
                };
                impostaConto(410, var(u"Mag.GruppoProd"_s) + var(u"Mag.MastroProd"_s) + var(u"Mag.ContoProd"_s));
            }
            // This follows the owner's proposal because filtroLottoProd narrows the lookup by
            // article and owner; run earlier, it could match lots of other owners.
            DecodLottoProd(true, false, true, false);
        }
        break;
    case 410:
        esciConto(410, true);
        if (!vuoto(410) && variato)
            DecodLottoProd(true, false, true, true);
        break;
    case 420:
        DecodLottoProd(variato, true, true, true);
        break;
    case 430:
        if (variato)
            DecodLottoProd(true, true, true, true);
        break;
    default:
        // The remaining boxes with a code are the four attributes; the table gives the kind to
        // look up, such as "T" for box 90. A box that is not in the table needs nothing on exit.
        for (const auto &[i, tipo] : kAttributiTr)
            if (i == indice)
                DecodTabDec(i, QString::fromLatin1(tipo), true);
        break;
    }
}

bool FrmMovTracc::eventFilter(QObject *obj, QEvent *ev)
{
    // The search keys act when they are released, as typed.
    if (ev->type() == QEvent::KeyRelease && isEnabled()) {
        const int i = indiceTxt(obj);
        auto *k = static_cast<QKeyEvent *>(ev);
        // Repeats of a held key are skipped, so holding it opens one search and not several. The
        // box must still have the focus, since the key may have been pressed in one place and
        // released in another.
        if (i >= 0 && obj == QApplication::focusWidget() && !k->isAutoRepeat())
            Eventi::sicuro([&] { txt_KeyUp(i, k->key(), static_cast<int>(k->modifiers() & ~Qt::KeypadModifier)); });
    }
    return FinestraBase::eventFilter(obj, ev);
}

// Adds the account of box `indice` to a lot filter as its three columns. A blank account adds no
// condition, so the search then runs over the lots of all owners.
void FrmMovTracc::condizioneConto(Filtro &f, int indice) const
{
    if (vuoto(indice))
        return;
    QString g, m, c;
    Funzioni::DividiConto(Funzioni::TogliFormato(txt(indice)->text(), u"Conto"_s), g, m, c);
    f.e(u"GruppoCliFor"_s, u"="_s, g).e(u"MastroCliFor"_s, u"="_s, m).e(u"ContoCliFor"_s, u"="_s, c);
}

// The article comes from the line itself, not from a box, so a search cannot offer another
// article's lots. State "A" is the one that counts as open.
Filtro FrmMovTracc::filtroLotto(bool soloAperti) const
{
    Filtro f(u"Articolo"_s, u"="_s, dati.osArticolo);
    if (soloAperti)
        f.e(u"Chiuso"_s, u"="_s, u"A"_s);
    condizioneConto(f, 46);
    return f;
}

Filtro FrmMovTracc::filtroLottoProd() const
{
    // A produced lot in any state, of the typed article and owner when given.
    Filtro f;
    if (!vuoto(400))
        f.e(u"Articolo"_s, u"="_s, txt(400)->text().trimmed());
    condizioneConto(f, 410);
    return f;
}

// Opens the search that belongs to a box and, when a lot is chosen, completes the rest of its key.
// A code alone may stand for several lots, so the progressive is taken from the chosen row, while
// owner and article are filled in only where the clerk has left them blank.
void FrmMovTracc::txt_KeyUp(int indice, int tastoQt, int shift)
{
    const bool modificatore = (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0;
    // F2 to F7 count only without Shift, Ctrl or Alt, while F11 and F12 count with any of them.
    // F10 is not among them; tastoGiu uses it to save.
    const bool ricerca = (tastoQt >= Qt::Key_F2 && tastoQt <= Qt::Key_F7 && !modificatore) || tastoQt == Qt::Key_F11 ||
                         tastoQt == Qt::Key_F12;
    // A box the clerk cannot type in is not filled by a search either.
    if (!ricerca || !ogLinPag || ogLinPag->Stato() == 0 || !txt.esiste(indice) || !txt(indice)->isEnabled() ||
        txt(indice)->isReadOnly())
        return;
    int scelto = 0;
    // Reads a column of the row chosen in the last search, so it is meaningful only while `scelto`
    // is not zero.
    const auto preso = [&](const char *campo) { return Comune::zedOvoro().Ricerca().RetVal(QString::fromLatin1(campo)); };
    // The owner comes from the search as one text; it is split and joined again without
    // separators, and the box's own exit then decodes it as if it had been typed.
    const auto conto = [&](int i) {
        QString g, m, c;
        Funzioni::DividiConto(preso("fornitore").toString(), g, m, c);
        txt(i)->setText(g + m + c);
        txt_LostFocus(i);
    };
    switch (indice) {
    case 30:
        // Unloads and moves take only from open lots.
        Comune::ApriAiutoRic(u"Lotti"_s, txt(30), lab(30), tastoQt, {}, scelto, QString(), 0,
                             filtroLotto(!ugualeTr(dati.contesto.osLottoTipOpe, u"C"_s)));
        if (scelto != 0) {
            txt(40)->setText(preso("NrProgLotto").toString());
            if (vuoto(46))
                conto(46);
        }
        break;
    case 46:
    case 410:
        Comune::ApriAiutoRic(u"Conto"_s, txt(indice), lab(indice), tastoQt, {u"2"_s}, scelto);
        break;
    case 400:
        Comune::ApriAiutoRic(u"Articolo"_s, txt(400), lab(400), tastoQt, {}, scelto);
        break;
    case 420:
        Comune::ApriAiutoRic(u"Lotti"_s, txt(420), lab(420), tastoQt, {}, scelto, QString(), 0, filtroLottoProd());
        if (scelto != 0) {
            txt(430)->setText(preso("NrProgLotto").toString());
            if (vuoto(410))
                conto(410);
            if (vuoto(400)) {
                txt(400)->setText(preso("Articolo").toString());
                txt_LostFocus(400);
            }
        }
        break;
    default:
        // The four attributes share one table of codes and are told apart by the letter in Chiave:
        // box 80 searches kind "C", box 110 kind "S".
        for (const auto &[i, tipo] : kAttributiTr)
            if (i == indice)
                Comune::ApriAiutoRic(u"TabDecod"_s, txt(i), lab(i), tastoQt, {}, scelto, QString(), 0,
                                     Filtro(u"Chiave"_s, u"="_s, QString::fromLatin1(tipo)));
        break;
    }
}

// Makes a new lot code from the rule read in Form_Load, the text already in the lot box, the
// article and the owner. The owner is required because it is part of what the code is worked out
// from.
void FrmMovTracc::ComGenera_Click()
{
    if (!mbGeneraVisibile || !ogLinPag || ogLinPag->oiAbilRW() == 0)
        return;
    if (Funzioni::Vuoto(txt(46)->text())) {
        frmMsgCom::msgCom(u"Inserire il fornitore del lotto"_s, u"&Ok"_s);
        return;
    }
    const UtilLotto::ChiaveLotto l = chiaveSulloSchermo();
    try {
        const QString codice = UtilLotto::ProssimoCodiceLotto(ditta(), mRegola, txt(30)->text(), dati.osArticolo,
                                                              l.gruppo, l.mastro, l.conto);
        if (codice.isEmpty())
            return;
        // Decoding right after completes the new lot: the master does not hold it yet, so it gets
        // progressive 1 if none is typed and the attributes given by the article's classes. The
        // last argument is false, as an unknown code is expected here and needs no search.
        txt(30)->setText(codice);
        DecodLotto(true, true, true, false);
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
}

// ---- lot data ----

void FrmMovTracc::PulisciDatiLotto()
{
    // These boxes are not fields of the engine, so a new row would not clear them and would show
    // the data of the lot seen before.
    for (int i : kDatiLottoTr)
        txt(i)->clear();
    for (int i : kOrigineTr)
        txt(i)->clear();
    for (int i : {30, 46, 80, 90, 100, 110, 400, 410, 420})
        lab(i)->clear();
    LabMultiplo->hide();
    // Otherwise the new row could inherit the state of the previous lot, and PriSalva would ask
    // about a lot closed by hand that is not the one being saved.
    msChiusoLotto.clear();
}

void FrmMovTracc::PrepCarScar()
{
    // A load defines its lot; unloads and moves show the lot's data and where it was loaded.
    const bool carico = ugualeTr(dati.contesto.osLottoTipOpe, u"C"_s);
    // On a load this window's own row is where the lot comes from, so there is no origin to show;
    // its data boxes are open to the clerk instead.
    PicOrigine->setVisible(!carico);
    for (int i : kDatiLottoTr)
        txt(i)->setEnabled(carico);
    for (const auto &[i, tipo] : kAttributiTr) {
        Q_UNUSED(tipo);
        comHlp(i)->setVisible(carico);
    }
    // The line can produce a lot when osCausProv is "M", the operation is an unload, osCausDest is
    // "N" and oiDistBase is 2 or 3; with oiDistBase at 1 the frame stays hidden. The setting in
    // osNascondiLottoProd can still hide it. All of this comes from `dati`, so Form_Load asks
    // once.
    const bool produce = ugualeTr(dati.osCausProv, u"M"_s) && ugualeTr(dati.contesto.osLottoTipOpe, u"S"_s) &&
                         ugualeTr(dati.osCausDest, u"N"_s) && (dati.oiDistBase == 2 || dati.oiDistBase == 3);
    FraProd->setVisible(produce && !ugualeTr(dati.osNascondiLottoProd, u"S"_s));
}

// Decodes one attribute within its own kind of code. An unknown code turns the box to the error
// colour, and PriSalva later refuses the save because of it; a blank one passes.
void FrmMovTracc::DecodTabDec(int piIndex, const QString &psChiaveTab, bool pbFaiHelp)
{
    marcaEsito(piIndex, Comune::DecodCodiceTxt(u"TabDecod"_s, txt(piIndex), lab(piIndex), {}, false, 0, QString(), nullptr,
                                               Filtro(u"Chiave"_s, u"="_s, psChiaveTab), QString(), 0, std::nullopt, -1,
                                               pbFaiHelp) == -1);
}

void FrmMovTracc::MostraOrigine(const UtilLotto::ChiaveLotto &l)
{
    const UtilLotto::OrigineLotto o = UtilLotto::LeggiOrigineLotto(ditta(), l);
    // The asterisk warns that the lot has more than one origin movement, so the one shown here is
    // not the whole story.
    LabMultiplo->setVisible(o.movimenti > 1);
    const auto data = [](const QDate &d) { return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString(); };
    // Without any movement the box stays blank instead of showing a zero.
    txt(300)->setText(o.movimenti > 0 ? QString::number(o.numReg) : QString());
    txt(310)->setText(data(o.dataReg));
    txt(320)->setText(o.preDoc);
    txt(330)->setText(o.numDoc);
    txt(340)->setText(data(o.dataDoc));
}

// Looks up the lot on the screen and fills in what depends on it. With pbVariato false it
// refreshes only the description, the mark, the state and the origin; with true it may also fill
// owner, progressive, attributes and expiry. pbChiuso limits a changed key to open lots, except on
// a load. pbDecodDaTxtLotto lets several matches open the search, and pbFaiHelp goes on to the
// decoder. It is called on box exits, by the Mostra hook and after a code was generated or
// duplicated.
void FrmMovTracc::DecodLotto(bool pbVariato, bool pbDecodDaTxtLotto, bool pbChiuso, bool pbFaiHelp)
{
    const int prog = Funzioni::ValInt(txt(40)->text());
    // Box 60 is handed to the decoder as the place for the description, so the clerk's text is
    // kept aside to be put back when a load names a new lot.
    const QString descrizione = txt(60)->text();
    const bool carico = ugualeTr(dati.contesto.osLottoTipOpe, u"C"_s);
    // The list goes in as column names and is read back as values by position: 0 to 3 the
    // attributes, 4 the expiry, 5 to 7 the owner, 8 the number of matches, 9 the state and 10 the
    // progressive. Inserting a name shifts the indexes used below.
    QVariantList campi{u"Categoria"_s,    u"Trattamento"_s, u"Confezione"_s,  u"Specie"_s,
                       u"DataScadenza"_s, u"GruppoCliFor"_s, u"MastroCliFor"_s, u"ContoCliFor"_s,
                       u"§recmulti§"_s,   u"Chiuso"_s,      u"NrProgLotto"_s};
    // Open lots only when a changed key is taken for an unload or a move; a stored row shows its
    // lot whatever its state.
    Filtro f = filtroLotto(pbVariato && pbChiuso && !carico);
    // A progressive above zero pins the lookup to one lot; with zero, all lots of that code are
    // candidates and the count of matches decides what happens next.
    if (prog > 0)
        f.e(u"NrProgLotto"_s, u"="_s, prog);
    const bool trovato = Comune::DecodCodiceTxt(u"Lotti"_s, txt(30), txt(60), {}, false, 0, QString(), &campi, f,
                                                QString(), 0, std::nullopt, -1, pbFaiHelp) == -1;
    // Kept for PriSalva, which asks the clerk before changing a lot whose state is "F".
    msChiusoLotto = campi.value(9).toString().trimmed();
    // On a load a code the master lacks is a new lot, no mistake; its typed description stays.
    marcaEsito(30, trovato || carico);
    if (carico && !trovato)
        txt(60)->setText(descrizione);
    const auto origine = [&] {
        if (!carico)
            MostraOrigine(chiaveSulloSchermo());
    };
    // An unchanged lot stops here, so that leaving the box again does not overwrite data the clerk
    // has typed since.
    if (!pbVariato) {
        origine();
        return;
    }
    // While the code is ambiguous, nothing of any single match may be copied into the boxes, so
    // the method ends here whether or not the search opens.
    if (campi.value(8).toInt() > 1) {
        // Several lots of that code: the clerk chooses among them.
        if (trovato && pbDecodDaTxtLotto)
            FrmTastoTxt(30, Qt::Key_F2);
        origine();
        return;
    }
    // The lot supplies its owner only to a blank box; an account already given was part of the
    // filter anyway.
    if (vuoto(46) && trovato)
        impostaConto(46, campi.value(5).toString() + campi.value(6).toString() + campi.value(7).toString());
    if (prog == 0) {
        // With the progressive left at zero, a match with progressive 3 puts 3 in the box; a lot
        // without one starts at 1.
        const int nr = Funzioni::ValInt(campi.value(10));
        txt(40)->setText(QString::number(nr > 0 ? nr : 1));
    }
    if (!carico || trovato) {
        // Position i belongs to box 80 + 10 * i, so Categoria at 0 goes to box 80 and Specie at 3
        // to box 110. The order of `campi` and the box numbers must stay aligned.
        for (int i = 0; i < 4; ++i)
            txt(80 + 10 * i)->setText(campi.value(i).toString());
    } else {
        // A lot the master does not hold yet: the attributes the article's classes give.
        const QStringList classi = dati.contesto.osDefParDaClassi.split(u',');
        for (int i = 0; i < 4; ++i) {
            // Entry i of the comma list is the class, 1 to 5, that feeds attribute i. With
            // "2,0,5", Categoria takes osArtClassi[1], Trattamento nothing and Confezione
            // osArtClassi[4]; Specie is past the end of the list, counts as 0 and takes nothing.
            // Text already typed and blank classes change nothing.
            const int k = i < classi.size() ? Funzioni::ValInt(classi[i]) : 0;
            QLineEdit *t = txt(80 + 10 * i);
            if (k >= 1 && k <= 5 && Funzioni::Vuoto(t->text()) &&
                !Funzioni::Vuoto(dati.osArtClassi[static_cast<size_t>(k - 1)]))
                t->setText(dati.osArtClassi[static_cast<size_t>(k - 1)]);
        }
    }
    // The texts have changed without an exit from their boxes, so descriptions and marks are
    // brought up to date here, without opening any search.
    for (const auto &[i, tipo] : kAttributiTr)
        DecodTabDec(i, QString::fromLatin1(tipo), false);
    // The expiry; an expired lot is marked, not refused.
    Funzioni::ImpColoreSfondo(txt(70), coloreTr(stato().colNormale));
    const QDate scad = Funzioni::ValData(campi.value(4));
    txt(70)->setText(scad.isValid() ? scad.toString(u"dd/MM/yyyy"_s) : QString());
    // A lot that expires on the working date itself is not marked; it is from the day after. The
    // colour does not stop the save, because PriSalva looks at the colour of boxes 80 to 110 only.
    if (scad.isValid() && scad < stato().gtDataLavoro.date())
        Funzioni::ImpColoreSfondo(txt(70), coloreTr(stato().colErrore));
    origine();
}

// The counterpart of DecodLotto for the lot the line produces. It fills the blank parts of that
// lot's key from the master, but shows no attributes, expiry or origin. Article and owner, when
// given, narrow the lookup, so callers that fill them do so first.
void FrmMovTracc::DecodLottoProd(bool pbVariato, bool pbDecodDaTxtLotto, bool pbChiuso, bool pbFaiHelp)
{
    Q_UNUSED(pbChiuso);  // a produced lot is named in any state
    const int prog = Funzioni::ValInt(txt(430)->text());
    // Read back by position: 0 the number of matches, 1 to 3 the owner, 4 the article, 5 the
    // progressive.
    QVariantList campi{u"§recmulti§"_s, u"GruppoCliFor"_s, u"MastroCliFor"_s, u"ContoCliFor"_s, u"Articolo"_s,
                       u"NrProgLotto"_s};
    Filtro f = filtroLottoProd();
    if (prog > 0)
        f.e(u"NrProgLotto"_s, u"="_s, prog);
    const bool trovato = Comune::DecodCodiceTxt(u"Lotti"_s, txt(420), lab(420), {}, false, 0, QString(), &campi, f,
                                                QString(), 0, std::nullopt, -1, pbFaiHelp) == -1;
    marcaEsito(420, trovato);
    // Unlike a lot being loaded, a produced lot missing from the master is marked wrong, and
    // nothing is filled in for it.
    if (!pbVariato || !trovato)
        return;
    if (campi.value(0).toInt() > 1) {
        if (pbDecodDaTxtLotto)
            FrmTastoTxt(420, Qt::Key_F2);
        return;
    }
    if (vuoto(410))
        impostaConto(410, campi.value(1).toString() + campi.value(2).toString() + campi.value(3).toString());
    if (vuoto(400)) {
        txt(400)->setText(campi.value(4).toString());
        // Decodes the article directly instead of through the exit of box 400, which would start
        // this method again.
        Comune::DecodCodice(u"Articolo"_s, txt(400), lab(400), {}, true);
    }
    if (prog == 0) {
        const int nr = Funzioni::ValInt(campi.value(5));
        txt(430)->setText(QString::number(nr > 0 ? nr : 1));
    }
}

void FrmMovTracc::ComCopiaProd_Click()
{
    // Copying needs article, owner and lot together, as a partial key would be useless to paste; a
    // blank progressive is stored as 1. An incomplete lot leaves the earlier copy as it was.
    if (vuoto(400) || vuoto(410) || vuoto(420))
        return;
    copiaProd() = {txt(400)->text(), txt(410)->text(), txt(420)->text(),
                   vuoto(430) ? 1 : Funzioni::ValInt(txt(430)->text())};
}

void FrmMovTracc::ComIncollaProd_Click()
{
    const CopiaProdTr &c = copiaProd();
    if (Funzioni::Vuoto(c.articolo) || Funzioni::Vuoto(c.fornitore) || Funzioni::Vuoto(c.lotto))
        return;
    // Article and owner go in first because filtroLottoProd reads them from their boxes when the
    // lot is decoded in the last step.
    txt(400)->setText(c.articolo);
    Comune::DecodCodice(u"Articolo"_s, txt(400), lab(400), {}, true);
    impostaConto(410, Funzioni::TogliFormato(c.fornitore, u"Conto"_s));
    txt(420)->setText(c.lotto);
    txt(430)->setText(QString::number(c.nrProg));
    DecodLottoProd(true, true, true, false);
}

void FrmMovTracc::ProponiQta()
{
    // Only a new row gets a proposal; a stored quantity is the clerk's own.
    if (ogLinPag->Stato() != 2)
        return;
    const double tot = UtilLotto::QtaLottiRiga(ditta(), dati.osFileTraccApp, anno(), numReg(), rigLiv());
    // The proposal is what the stored lots still leave uncovered: for a line of 100 with lots of
    // 60 and 15 it is 25. When the lots reach or exceed the line's quantity, the box is left
    // alone.
    if (Comune::ConfrValArrot(tot, dati.odQtaTot, -8) < 0)
        txt(50)->setText(UtilLotto::TestoQta(dati.odQtaTot - tot));
}

// ---- the engine's hooks ----

int FrmMovTracc::PersLPaPri(int piOper, QVariant &pvRit, QVariantList &pvArray)
{
    Q_UNUSED(pvArray);
    // Refusals leave these hooks as a filled pvRit together with a return of 1, while 0 lets the
    // operation go on. Operations without a case pass.
    switch (piOper) {
    case OpLinPagNuovo:
        PulisciDatiLotto();
        return 0;
    case OpLinPagSalva:
        return PriSalva(pvRit);
    case OpLinPagScrivi:
        return PriScrivi(pvRit);
    case OpLinPagCancella:
        return PriCancella(pvRit);
    case OpLinPagCancRiga: {
        // Each removed row inside the delete's transaction: only under the invoice's lock row.
        Comune::blocchi().VerificaSeChiave(dati.osChiaveBlocco);
        UtilLotto::ChiaveLotto l;
        LinPag &lp = *ogLinPag;
        const QString t = lp.Tabella() + u'.';
        // The key is read from the recordset, not from the boxes, because a delete can take
        // several selected rows and the boxes show just one.
        const auto v = [&](const char *c) { return lp.Recordset().LeggiCampoGrezzo(lp.NomeRecordset(), t + QString::fromLatin1(c)); };
        l.articolo = v("Articolo").toString();
        l.gruppo = v("GruppoCliFor").toString();
        l.mastro = v("MastroCliFor").toString();
        l.conto = v("ContoCliFor").toString();
        l.lotto = v("Lotto").toString();
        l.nrProg = static_cast<int16_t>(v("NrProgLotto").toInt());
        // Collected row by row for DopCancella, which re-evaluates these lots once their rows are
        // gone and can no longer be asked.
        mLottiCanc.push_back(l);
        return 0;
    }
    default:
        return 0;
    }
}

int FrmMovTracc::PersLPaDop(int piOper, QVariant &pvRit, QVariantList &pvArray)
{
    Q_UNUSED(pvArray);
    // An empty pvRit after the operation means that it went through.
    const bool riuscita = Funzioni::Vuoto(pvRit);
    switch (piOper) {
    case OpLinPagNuovo:
        ProponiQta();
        break;
    case OpLinPagMostra:
        if (ogLinPag->Stato() == 1) {
            // A stored row is shown as changed, so that its attributes and expiry are loaded from
            // the master, but with the other flags false: merely moving along the grid must not
            // open a search, and a closed lot must still be found.
            DecodLotto(true, false, false, false);
            Comune::DecodCodice(u"Conto"_s, txt(46), lab(46), {u"2"_s}, true);
            // isVisibleTo asks whether the frame would show with the window, so the answer holds
            // also while the window itself is not up yet.
            if (FraProd->isVisibleTo(this)) {
                Comune::DecodCodice(u"Articolo"_s, txt(400), lab(400), {}, true);
                Comune::DecodCodice(u"Conto"_s, txt(410), lab(410), {u"2"_s}, true);
                // The row already stores its whole produced lot; with pbVariato false just the
                // description and the mark are refreshed and no stored part is replaced.
                DecodLottoProd(false, false, false, false);
            }
        }
        break;
    case OpLinPagFineChiave:
        for (int i : {30, 40})
            Funzioni::ImpColoreSfondo(txt(i), coloreTr(stato().colNormale));
        break;
    case OpLinPagScrivi:
        DopScrivi(riuscita);
        break;
    case OpLinPagSalva:
        DopSalva(pvRit);
        break;
    case OpLinPagCancella:
        DopCancella(riuscita);
        break;
    default:
        break;
    }
    return 0;
}

QString FrmMovTracc::lottoMancante() const
{
    // A load passes in any case, since PriScrivi creates its lot through SalvaLotto. Blank means
    // no objection; otherwise the text is ready to show. PriSalva asks it before the write and
    // PriScrivi asks again with the lots locked.
    if (ugualeTr(dati.contesto.osLottoTipOpe, u"C"_s) || UtilLotto::EsisteLotto(ditta(), chiaveSulloSchermo()))
        return {};
    return u"Lotto inesistente"_s;
}

int FrmMovTracc::PriSalva(QVariant &pvRit)
{
    // An accepted shortage, a refusal or a previous lot belongs to a single save. Left over from
    // an earlier attempt, the acceptance would let PriScrivi skip its check for another lot.
    mbScopertoAccettato = false;
    msRifiutoScrittura.clear();
    mLottoPrec.reset();
    // Refuses the save. A blank text means that the clerk has already seen a message or has
    // answered no, so nothing more is shown.
    const auto rifiuta = [&](const QString &testo) {
        if (!testo.isEmpty())
            frmMsgCom::msgCom(testo, u"&Ok"_s);
        pvRit = 1;
        return 1;
    };
    // An attribute whose code does not exist: the first one says so.
    for (const auto &[i, testo] : {std::pair{80, u"Categoria non valida"_s}, std::pair{90, u"trattamento non valida"_s},
                                   std::pair{100, u"confezione non valida"_s}, std::pair{110, u"specie non valida"_s}})
        if (inErrore(i))
            return rifiuta(testo);
    // An unload or a move takes from a lot the master holds; only a load makes new ones.
    try {
        if (const QString mancante = lottoMancante(); !mancante.isEmpty()) {
            // The order counts: `rifiuta` puts 1 in pvRit, which is then replaced by the name of
            // the field at fault.
            rifiuta(mancante);
            marcaEsito(30, false);
            pvRit = u"Lotto"_s;
            return 1;
        }
    } catch (const std::exception &e) {
        // When the lot cannot be looked up the save is refused, rather than going on as if the lot
        // existed.
        frmMsgCom::MsgErrfrm(erroreDa(e));
        return rifiuta(QString());
    }
    // The lot closed by hand changes only with the clerk's word.
    if (ugualeTr(msChiusoLotto, u"F"_s) &&
        frmMsgCom::msgCom(u"Lotto chiuso manualmente\r\nSi conferma variazione?"_s, u"&Ok"_s, u"&Annulla"_s, std::nullopt,
                          std::nullopt, 80, false, 600, std::nullopt, 2) == 2)
        return rifiuta(QString());
    // The produced lot is named whole or not at all (its progressive has a default).
    const int prod = static_cast<int>(vuoto(400)) + static_cast<int>(vuoto(410)) + static_cast<int>(vuoto(420));
    // `prod` counts the blank boxes: 0 is a complete produced lot and 3 is none at all, while 1 or
    // 2 mean that it is only partly named.
    if (prod != 0 && prod != 3)
        return rifiuta(u"I dati lotto produzione devono essere compilati tutti o nessuno"_s);
    if (ugualeTr(dati.contesto.osLottoTipOpe, u"C"_s) && !Funzioni::Vuoto(txt(70)->text()) && !Funzioni::ValData(txt(70)->text()).isValid())
        return rifiuta(u"Data non valida"_s);
    const bool nuova = ogLinPag->Stato() == 2;
    // A zero on a stored row is only pointed out; the save continues.
    if (!nuova && Funzioni::ValDbl(txt(50)->text()) == 0)
        frmMsgCom::msgCom(u"Attenzione: Valore Quantità uguale a 0"_s, u"&Ok"_s);
    // The stored row's lot, re-evaluated too when the key changed.
    if (!nuova) {
        LinPag &lp = *ogLinPag;
        const QString t = lp.Tabella() + u'.';
        const auto v = [&](const char *c) { return lp.Recordset().LeggiCampoGrezzo(lp.NomeRecordset(), t + QString::fromLatin1(c)); };
        // At this point the recordset still holds the stored version while the boxes hold the new
        // one. PriScrivi locks both lots and DopScrivi re-evaluates both.
        mLottoPrec = UtilLotto::ChiaveLotto{v("Articolo").toString(), v("GruppoCliFor").toString(),
                                            v("MastroCliFor").toString(), v("ContoCliFor").toString(),
                                            v("Lotto").toString(),        static_cast<int16_t>(v("NrProgLotto").toInt())};
    }
    // The quantity checks, with their questions, before any transaction.
    const UtilLotto::ChiaveLotto l = chiaveSulloSchermo();
    const double qta = Funzioni::ValDbl(txt(50)->text());
    try {
        for (const QString &lato : UtilLotto::LatiDaControllare(dati.contesto.oiTracQtaVer, dati.contesto.osLottoTipOpe, nuova)) {
            // One check for each side that LatiDaControllare names for the settings and the
            // operation. The stored version of this row is left out, so its old quantity does not
            // weigh against the new one.
            const UtilLotto::ControlloQta c = UtilLotto::ContrLottoQta(ditta(), lato, luoghi(), l, rigaSalvata(), qta);
            if (!c.corto)
                continue;
            const int r = frmMsgCom::msgCom(c.messaggio, u"&Ok"_s, u"&Annulla"_s, u"Imposta la quantità"_s, std::nullopt,
                                            80, false, 600, std::nullopt, 2);
            // "Ok" accepts the shortage and goes on to the next side; the flag then spares the
            // second check in PriScrivi, which could not ask. "Imposta la quantità" writes the
            // quantity that fits, yet still refuses, so the clerk sees the figure and saves again.
            // Cancelling refuses and changes nothing.
            if (r == 1) {
                mbScopertoAccettato = true;
                continue;
            }
            if (r == 3)
                txt(50)->setText(UtilLotto::TestoQta(c.qtaGiusta));
            return rifiuta(QString());
        }
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
        return rifiuta(QString());
    }
    return 0;
}

int FrmMovTracc::PriScrivi(QVariant &pvRit)
{
    // Inside the write's transaction: the line's lot rows are the working copy's, written only
    // under the invoice's lock row; the lots locked, then checked again with what other clerks
    // committed meanwhile; no question here.
    Comune::blocchi().VerificaSeChiave(dati.osChiaveBlocco);
    const UtilLotto::ChiaveLotto l = chiaveSulloSchermo();
    const Comune::DbDitta d = ditta();
    // When the key changed, the lot the row is leaving must be locked too, because DopScrivi may
    // change its state as well.
    std::vector<UtilLotto::ChiaveLotto> lotti{l};
    if (mLottoPrec)
        lotti.push_back(*mLottoPrec);
    // The locks come before the checks: a lot verified first and locked later could be drawn on by
    // someone else in between.
    UtilLotto::BloccaLotti(d, lotti);
    // Gone since the clerk's save began: nothing is written for it.
    msRifiutoScrittura = lottoMancante();
    // The reason is only stored here, since a message box would keep the transaction and its locks
    // open until the clerk answered; DopSalva shows it.
    if (!msRifiutoScrittura.isEmpty()) {
        pvRit = 1;
        return 1;
    }
    // The clerk has already agreed to a shortage in PriSalva, and that answer stands for this
    // write.
    if (!mbScopertoAccettato) {
        const double qta = Funzioni::ValDbl(txt(50)->text());
        for (const QString &lato : UtilLotto::LatiDaControllare(dati.contesto.oiTracQtaVer, dati.contesto.osLottoTipOpe, ogLinPag->Stato() == 2)) {
            const UtilLotto::ControlloQta c = UtilLotto::ContrLottoQta(d, lato, luoghi(), l, rigaSalvata(), qta);
            if (c.corto) {
                msRifiutoScrittura = c.messaggio;
                pvRit = 1;
                return 1;
            }
        }
    }
    // A load writes the lot master from the boxes in the same transaction as the row, so that
    // neither is kept without the other.
    if (ugualeTr(dati.contesto.osLottoTipOpe, u"C"_s))
        UtilLotto::SalvaLotto(d, l,
                              {txt(60)->text(), Funzioni::ValData(txt(70)->text()), txt(80)->text(), txt(90)->text(),
                               txt(100)->text(), txt(110)->text(), Funzioni::ValData(dati.contesto.osDataRif)});
    return 0;
}

void FrmMovTracc::DopScrivi(bool scritto)
{
    // After a write that did not go through there is no new row to count, so no lot changes state.
    if (!scritto)
        return;
    // Still inside the write's transaction, with the row in place: the lot's state, and the
    // previous lot's when the key changed.
    std::vector<UtilLotto::ChiaveLotto> lotti{chiaveSulloSchermo()};
    if (mLottoPrec)
        lotti.push_back(*mLottoPrec);
    // Nothing is left out of the count this time: the row is already written and has to weigh in
    // the state of its lots.
    UtilLotto::VerChiusuraLotti(ditta(), dati.contesto.osLottoTipOpe, luoghi(), lotti, UtilLotto::Esclusione{});
}

void FrmMovTracc::DopSalva(QVariant &pvRit)
{
    Q_UNUSED(pvRit);
    // The write is over, so the previous lot has served its purpose, and a message can wait for
    // the clerk without holding any lock.
    mLottoPrec.reset();
    if (!msRifiutoScrittura.isEmpty()) {
        // The lot changed while the clerk answered: the figures of now, and the row stays to be saved again.
        const QString testo = std::exchange(msRifiutoScrittura, QString());
        frmMsgCom::msgCom(testo, u"&Ok"_s);
    }
}

int FrmMovTracc::PriCancella(QVariant &pvRit)
{
    mLottiCanc.clear();
    // Rows a load gave may go only if later unloads stay covered: asked before the transaction.
    const bool carica = ugualeTr(dati.contesto.osLottoTipOpe, u"C"_s) || ugualeTr(dati.contesto.osLottoTipOpe, u"I"_s);
    if (carica && (dati.contesto.oiTracQtaVer == 1 || dati.contesto.oiTracQtaVer == 3)) {
        // With one row selected or none, the check applies to the current row; with more, to the
        // whole selection.
        QList<int> righe = ogLinPag->RigheSelezionate();
        if (righe.size() <= 1)
            righe = {ogLinPag->RigaCorrente()};
        const Comune::DbDitta d = ditta();
        UtilLotto::VerificaCanc verifica;
        for (int r : righe) {
            // A row that cannot be reached is passed over, because the recordset would still stand
            // on another one and its lot would be checked instead.
            if (!ogLinPag->PosizionaRiga(r))
                continue;
            LinPag &lp = *ogLinPag;
            const QString t = lp.Tabella() + u'.';
            const auto v = [&](const char *c) { return lp.Recordset().LeggiCampoGrezzo(lp.NomeRecordset(), t + QString::fromLatin1(c)); };
            const UtilLotto::ChiaveLotto l{v("Articolo").toString(), v("GruppoCliFor").toString(), v("MastroCliFor").toString(),
                                           v("ContoCliFor").toString(), v("Lotto").toString(),
                                           static_cast<int16_t>(v("NrProgLotto").toInt())};
            verifica = UtilLotto::VerCancLotto(d, dati.contesto.osLottoTipOpe, luoghi(), l,
                                               {dati.osTipoFileTracApp, anno(), numReg(), rigLiv(), QString()});
            // One uncovered lot is enough for the question, so the remaining rows are not checked.
            if (verifica.esito > 0)
                break;
        }
        // The loop has moved the recordset from row to row; it goes back to the current one before
        // the question and the delete.
        ogLinPag->PosizionaRiga(ogLinPag->RigaCorrente());
        // Only the second button, which confirms the deletion, goes on; any other answer refuses
        // it.
        if (verifica.esito > 0 &&
            frmMsgCom::msgCom(verifica.messaggio, u"&Ok"_s, u"Proseguire con la cancellazione"_s) != 2) {
            pvRit = 1;
            return 1;
        }
    }
    // The delete and the lots' new states are one transaction: the engine's delete nests in it.
    const StatoProgramma &s = stato();
    // Opened last, after the question, so that no transaction waits on the clerk. DopCancella
    // takes it over and confirms it; if that hook does not come, ButtonComando drops it.
    mTransCanc = std::make_unique<Transazione>(*s.gestDb, s.gsKeyDb);
    return 0;
}

void FrmMovTracc::DopCancella(bool cancellate)
{
    // Moving it into a local leaves the member empty and ends the transaction on every way out of
    // this method; without conferma() that end is a rollback.
    std::unique_ptr<Transazione> t = std::move(mTransCanc);
    if (!t || !cancellate)
        return;  // rolled back as it goes
    try {
        const Comune::DbDitta d = ditta();
        // By now the rows are deleted inside the same transaction, so the new states are worked
        // out from what is left. An error in either step undoes the deletion too.
        UtilLotto::BloccaLotti(d, mLottiCanc);
        UtilLotto::VerChiusuraLotti(d, dati.contesto.osLottoTipOpe, luoghi(), mLottiCanc, UtilLotto::Esclusione{});
        t->conferma();
    } catch (const std::exception &e) {
        // The rollback comes before the message, so that no lock is held while the clerk reads it.
        t.reset();
        frmMsgCom::MsgErrfrm(erroreDa(e));
        // The grid has already dropped rows that the rollback has brought back, so it is read
        // again.
        ogLinPag->Rileggi();
    }
    mLottiCanc.clear();
}

// ---- the selection window ----

bool FrmMovTracc::GestSelLotti(bool pbPrep)
{
    // One selection window at a time: both would work on the same list.
    if (!ogLinPag || mFrmSel)
        return false;
    if (ugualeTr(dati.contesto.osLottoTipOpe, u"I"_s) && ogLinPag->NumRighe() > 0) {
        frmMsgCom::msgCom(u"Nei movimenti interni non è possibile andare nella lista selezione lotti se sono già stata "
                          u"registrate righe di lotto"_s,
                          u"&Ok"_s);
        return false;
    }
    // An edited stored row must be saved first, because the grid is read again when the list is
    // confirmed and the edits would be lost. A new row does not hold the clerk back.
    if (ogLinPag->Stato() != 2 && ogLinPag->CampiVariatiPresenti()) {
        frmMsgCom::msgCom(u"Salvare i dati prima di andare nella lista selezione lotti"_s, u"&Ok"_s);
        return false;
    }
    const Comune::DbDitta d = ditta();
    const UtilLotto::ListaSel lista = UtilLotto::IdListaSel(d, dati.osTipoFileTracApp);
    try {
        // pbPrep is false when ListaAutomatica has just prepared the list; preparing it again
        // would discard the quantities it has spread over the lots.
        if (pbPrep &&
            UtilLotto::PrepListaSelLotti(d, lista, dati.osMagaScar, dati.osArticolo, dati.contesto.obVisLottiScad,
                                         Funzioni::ValData(txt(130)->text()),
                                         {dati.osTipoFileTracApp, anno(), numReg(), rigLiv(), QString()}) == 0) {
            frmMsgCom::msgCom(u"Non ci sono lotti disponibili"_s, u"&Ok"_s);
            return false;
        }
        UtilLotto::RileggiSelLotti(d, lista, dati.osFileTraccApp, anno(), numReg(), rigLiv());
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
        return false;
    }
    auto *sel = new FrmTraccSel(dati, lista, anno(), numReg(), rigLiv());
    mFrmSel = sel;
    // The pointer is cleared first, because Form_Unload and a second opening are refused while it
    // is set. Reading mbOk is still possible, since the child is deleted later, from the event
    // loop.
    apriCaricata(sel, [this, sel] {
        mFrmSel = nullptr;
        DopoGestSelLotti(sel->mbOk);
    });
    return true;
}

// Loads a child window, shows it and runs `dopo` when it has closed. Control returns to the caller
// at once, so whatever depends on the clerk's choice belongs in `dopo` and not after the call.
void FrmMovTracc::apriCaricata(FinestraBase *f, const std::function<void()> &dopo)
{
    try {
        // A child that fails while loading has not been shown or linked to this window yet, so it
        // is deleted here and the error goes on to the caller.
        f->carica();
    } catch (...) {
        delete f;
        throw;
    }
    apriFiglia(f, [this, f, dopo] {
        // The child calls back from its own close: it goes once that has returned.
        f->deleteLater();
        // This window is usable and in front again before `dopo` runs, as that may show messages
        // or write into the boxes.
        setEnabled(true);
        show();
        raise();
        activateWindow();
        dopo();
    });
    f->show();
    f->raise();
    f->activateWindow();
}

void FrmMovTracc::DopoGestSelLotti(bool pbOk)
{
    if (!pbOk)
        return;
    try {
        // The clerk has confirmed the window, so a confirmation without any quantity is now worth
        // a message.
        ScriviScelte(true);
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
    // Also after an error, so that the grid shows what the file really holds.
    ogLinPag->Rileggi();
}

// ---- the supplier's lots ----

void FrmMovTracc::GestEleLottiForn()
{
    // A blank label means that the account was not decoded, and there would be no description to
    // hand to the window.
    if (Funzioni::Vuoto(txt(46)->text()) || lab(46)->text().isEmpty()) {
        frmMsgCom::msgCom(u"Inserire un codice fornitore valido"_s, u"&Ok"_s);
        return;
    }
    auto *f = new FrmEleLottiForn(txt(46)->text(), lab(46)->text(), dati.osArticolo, dati.osDescArt);
    f->osKeySec = osKeySec;
    f->osParam = osParam;
    mFrmForn = f;
    apriCaricata(f, [this, f] {
        mFrmForn = nullptr;
        DopoGestEleLottiForn(f->mbOk, f->msLotto, f->miNrProgLotto);
    });
}

void FrmMovTracc::DopoGestEleLottiForn(bool pbOk, const QString &psLotto, int16_t piNrProgLotto)
{
    if (!pbOk)
        return;
    // Both parts go in before decoding: the progressive restricts the lookup to the lot just
    // duplicated, where the code alone could match several and open the search.
    txt(30)->setText(psLotto);
    txt(40)->setText(QString::number(piNrProgLotto));
    DecodLotto(true, true, true, false);
}

// ---- closing ----

bool FrmMovTracc::QtaDiversa()
{
    // With the setting off, a difference is neither looked for nor mentioned.
    if (!dati.contesto.obTracQtaDivBloc)
        return false;
    const double tot = UtilLotto::QtaLottiRiga(ditta(), dati.osFileTraccApp, anno(), numReg(), rigLiv());
    if (Comune::ConfrValArrot(tot, dati.odQtaTot, -8) == 0)
        return false;
    return frmMsgCom::msgCom(u"Quantità totale per lotti diversa dalla quantità della riga dettaglio ("_s + u"\r\nTotale = "_s +
                                 UtilLotto::TestoQta(tot) + u" - richiesto = "_s + UtilLotto::TestoQta(dati.odQtaTot) + u")"_s,
                             u"&Annulla"_s, u"&Conferma"_s) != 2;
}

// Decides whether the window may close; setting cancel to 1 keeps it open. The active box is left
// first, then the engine settles the edited row, and only then are the stored lots compared with
// the line, so that the comparison sees the row just saved.
void FrmMovTracc::Form_Unload(int &cancel)
{
    if (!ogLinPag)
        return;
    // An open child calls back into this window when it closes, so this one has to outlast it.
    if (mFrmSel || mFrmForn) {
        cancel = 1;
        return;
    }
    // Closed by its own close box, the window first leaves the box the clerk is in, as moving on
    // would: what was typed there is checked and decoded before the row is saved or dropped. A
    // command that closes it has left the box already.
    const int attivo = miTxtAttivo < 0 && focusWidget() ? indiceTxt(focusWidget()) : -1;
    // When a command is closing the window, `attivo` is -1 and this step is skipped, as
    // ButtonComando has run the exit already.
    if (attivo >= 0) {
        try {
            txt_LostFocus(attivo);
        } catch (const std::exception &e) {
            frmMsgCom::MsgErrfrm(erroreDa(e));
            cancel = 1;
            return;
        }
    }
    // While the checks below run, no other exit of that box is handled; when the window stays
    // open the clerk is back in the box, its entry taken afresh.
    struct Ripresa {
        FrmMovTracc &f;
        int indice;
        int &cancel;
        // Runs on each return below and sees the final value of `cancel`, because it holds a
        // reference. Going through txt_GotFocus also stores the entry text again. Errors are
        // caught by Eventi::sicuro, since an exception leaving a destructor would end the program.
        ~Ripresa()
        {
            if (indice < 0)
                return;
            f.miTxtAttivo = -1;
            if (cancel != 0 && f.txt.esiste(indice))
                Eventi::sicuro([this] { f.txt_GotFocus(indice); });
        }
    } ripresa{*this, attivo, cancel};
    // Set only after the exit above has run, because txt_LostFocus skips its checks while a box is
    // marked active.
    if (attivo >= 0)
        miTxtAttivo = attivo;
    if (!ogLinPag->PuoChiudere()) {
        cancel = 1;
        return;
    }
    try {
        // A line with lots is checked for its total. One without any is questioned only when
        // osFlagGestRintraccia is "O", and then leaving takes an explicit confirmation.
        if (ogLinPag->NumRighe() > 0) {
            if (QtaDiversa())
                cancel = 1;
        } else if (ugualeTr(dati.osFlagGestRintraccia, u"O"_s)) {
            if (frmMsgCom::msgCom(u"Articolo con gestione rintracciabilità obbligatoria\r\n"
                                  u"Uscire senza inserire dati relativi alla rintracciabilità?"_s,
                                  u"&Annulla"_s, u"&Conferma"_s) != 2)
                cancel = 1;
        }
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
}

}  // namespace Documenti
