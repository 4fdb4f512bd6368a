/*
 * Edits the rows of one invoice line split by level codes, each with its quantity, price, amount
 * and discount. Form_Load binds the boxes to the row engine (ogLinPag) and opens the rows; field
 * exits then recompute the row, and the engine calls PersLPaPri and PersLPaDop around its own
 * operations. Work that must wait until a command has returned is noted in miAzioneTimer and run
 * by timLinPag from the event queue. Labels 270 and 280 hold the line's running totals, which
 * Form_Unload sums afresh and hands back through dati.
 */
#include "documents/FattDeLiv.h"

#include "calc/CalcoliLivelli.h"
#include "calc/CalcoliSconti.h"
#include "common/Ambiente.h"
#include "common/ui/Decodifica.h"
#include "documents/LivelliComune.h"
#include "shell/EventoSicuro.h"
#include "shell/MsgCom.h"
#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/GestDb.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/Barra.h"
#include "suite/ui/FunzioniUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>
#include <set>

using namespace Qt::StringLiterals;
using Eventi::sicuro;

namespace Documenti {

namespace {

bool stesso(const QString &a, const QString &b) { return Funzioni::UgualeTesto(a, b); }

// A signed size of `interi` digits and `decimali` decimals (below 10), as the engine takes it.
double dimensione(int interi, int decimali) { return -(interi + decimali / 10.0); }

const QString kLivelloNonValido = u"Codice Livello non valido"_s;

// The boxes whose changes the row's logic follows, and the engine's names of the bound ones.
const std::map<int, QString> &nomiCampi()
{
    // Only these three boxes go through the engine's EntrataCampo and UscitaCampo; the focus
    // handlers skip both calls for an index missing here.
    static const std::map<int, QString> n{{50, u"Qta"_s}, {60, u"ValUnitario"_s}, {70, u"ValTotale"_s}};
    return n;
}

}  // namespace

frmFattDeLiv::frmFattDeLiv(QWidget *parent) : FinestraBase(parent)
{
    setObjectName(u"frmFattDeLiv"_s);
    setWindowTitle(u"Dettagli Livelli Fatture"_s);
    costruisci();
}

frmFattDeLiv::~frmFattDeLiv()
{
    // Members, the engine among them, are destroyed before the child widgets, so the grid outlives
    // ogLinPag. It lets go of its model first and cannot reach one that went with the engine.
    if (dbgRiga)
        dbgRiga->setModel(nullptr);
}

// The line's key is read from boxes 600, 610 and 10 at each call, so these must be filled before
// any query is built.
int frmFattDeLiv::anno() const { return Funzioni::ValInt(txt(600)->text()); }
qint32 frmFattDeLiv::numRif() const { return Funzioni::ValLong(txt(610)->text()); }
qint32 frmFattDeLiv::rigLiv() const { return Funzioni::ValLong(txt(10)->text()); }

// Controls are stored by index, and one number ties together a field's box, caption, help button
// and description: 30 is the first level in all of them, 60 the price. The event handlers switch
// on that index, so a new box needs a number of its own.
void frmFattDeLiv::costruisci()
{
    auto *v = new QVBoxLayout(this);
    tolLinPag = new Barra(this);
    v->addWidget(tolLinPag);

    picFisso = new QWidget(this);
    picFisso->setObjectName(u"picFisso"_s);
    Livelli::costruisciIntestazione(*this, picFisso);
    v->addWidget(picFisso);

    dbgRiga = new QTableView(this);
    dbgRiga->setObjectName(u"dbgRiga"_s);
    dbgRiga->setMinimumHeight(160);
    v->addWidget(dbgRiga, 1);

    auto *t = new QHBoxLayout;
    txtRiga = new QLineEdit(this);
    txtRiga->setObjectName(u"txtRiga"_s);
    txtRiga->setReadOnly(true);
    txtRiga->setFocusPolicy(Qt::NoFocus);
    txtRiga->setMaximumWidth(120);
    t->addWidget(txtRiga);
    t->addSpacing(20);
    t->addWidget(new QLabel(u"Quantità totale:"_s, this));
    t->addWidget(lab.imposta(270, new QLabel(this)));
    t->addSpacing(20);
    t->addWidget(new QLabel(u"Totale Articolo"_s, this));
    t->addWidget(lab.imposta(280, new QLabel(this)));
    t->addStretch();
    QLabel *nonMod = label1.imposta(28, new QLabel(u"Non Modificabile"_s, this));
    QFont grassetto = nonMod->font();
    grassetto.setBold(true);
    nonMod->setFont(grassetto);
    nonMod->setStyleSheet(u"color: red"_s);
    nonMod->hide();
    t->addWidget(nonMod);
    v->addLayout(t);

    const auto casella = [&](int indice, QWidget *genitore) {
        auto *b = txt.imposta(indice, new QLineEdit(genitore));
        b->setObjectName(u"txt_%1"_s.arg(indice));
        return b;
    };
    // The help button takes no focus, so the box keeps it and no field exit runs on the click,
    // which then counts as F2 in that box.
    const auto aiuto = [&](int indice, QWidget *genitore) {
        auto *b = comHlp.imposta(indice, new QPushButton(u".."_s, genitore));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, indice] { sicuro([&] { FrmTastoTxt(indice, Qt::Key_F2); }); });
        return b;
    };

    // The row's levels.
    picTest = new QFrame(this);
    picTest->setObjectName(u"picTest_0"_s);
    auto *lt = new QGridLayout(picTest);
    // Row 0 gives index 30 and row 1 gives 40. The captions hold only until Form_Load puts in the
    // article's own level names.
    for (int r = 0; r < 2; ++r) {
        const int i = 30 + 10 * r;
        lt->addWidget(label1.imposta(i, new QLabel(r == 0 ? u"Livello 1:"_s : u"Livello 2:"_s, picTest)), r, 0);
        lt->addWidget(casella(i, picTest), r, 1);
        lt->addWidget(aiuto(i, picTest), r, 2);
        lt->addWidget(lab.imposta(i, new QLabel(picTest)), r, 3);
    }
    lt->setColumnStretch(3, 1);
    v->addWidget(picTest);

    // The row's figures.
    picDett = new QFrame(this);
    picDett->setObjectName(u"picDett_0"_s);
    auto *p = new QGridLayout(picDett);
    const auto campo = [&](int indice, const QString &didascalia, int r, int c) {
        p->addWidget(label1.imposta(indice, new QLabel(didascalia, picDett)), r, c);
        p->addWidget(casella(indice, picDett), r, c + 1);
    };
    campo(50, u"Quantità:"_s, 0, 0);
    campo(60, u"Prezzo:"_s, 1, 0);
    p->addWidget(aiuto(60, picDett), 1, 2);
    campo(70, u"Importo:"_s, 1, 3);
    campo(80, u"Sconto Totale:"_s, 2, 0);
    p->addWidget(aiuto(80, picDett), 2, 2);
    p->addWidget(lab.imposta(80, new QLabel(picDett)), 2, 3);
    campo(120, u"Sconto Cliente:"_s, 3, 0);
    campo(110, u"Sconto Tab:"_s, 3, 3);
    campo(90, u"Sconto Art.:"_s, 4, 0);
    campo(100, u"Sconto Qta:"_s, 4, 3);
    p->addWidget(label1.imposta(175, new QLabel(u"Promozione:"_s, picDett)), 5, 0);
    p->addWidget(che.imposta(175, new QCheckBox(picDett)), 5, 1);
    che(175)->setEnabled(false);
    p->addWidget(label1.imposta(130, new QLabel(u"Disponibilità:"_s, picDett)), 6, 0);
    p->addWidget(lab.imposta(130, new QLabel(picDett)), 6, 1);
    p->addWidget(label1.imposta(141, new QLabel(u"Giacenza:"_s, picDett)), 6, 3);
    p->addWidget(lab.imposta(140, new QLabel(picDett)), 6, 4);
    QLabel *negativa = label1.imposta(140, new QLabel(u"Giacenza negativa"_s, picDett));
    negativa->setFont(grassetto);
    negativa->setStyleSheet(u"color: red"_s);
    negativa->hide();
    p->addWidget(negativa, 6, 5);
    // Unit and factor of the row, and its amount in lire and euro: kept, not shown.
    for (int i : {310, 320})
        casella(i, picDett)->hide();
    // These labels are bound to the engine's ValLire and ValEuro fields: CalcLiraEuro writes them
    // and the row is stored with what they hold.
    for (int i : {290, 300})
        lab.imposta(i, new QLabel(picDett))->hide();
    p->setColumnStretch(5, 1);
    v->addWidget(picDett);

    staMessaggi = new QLabel(this);
    staMessaggi->setObjectName(u"staMessaggi"_s);
    staMessaggi->setFrameShape(QFrame::StyledPanel);
    v->addWidget(staMessaggi);

    // Entry order: the levels, the quantity, the price, the amount, the discounts.
    QWidget *prima = nullptr;
    for (int i : {30, 40, 50, 60, 70, 80, 120, 110, 90, 100}) {
        if (prima)
            QWidget::setTabOrder(prima, txt(i));
        prima = txt(i);
    }
    resize(1000, 720);
}

void frmFattDeLiv::messaggio(const QString &t) { staMessaggi->setText(t); }

// The background colour is itself the record of an invalid field, so painting a box elsewhere
// changes what the focus handlers and the new-row hook do.
bool frmFattDeLiv::erroreCampo(QWidget *w) const
{
    // A blank mandatory level the engine painted holds no wrong value: entered and left blank, it
    // is no change, and a new row left untouched stays unchanged.
    return Funzioni::ColoreSfondo(w) == QColor::fromRgba(stato().colErrore) && !(ogLinPag && ogLinPag->SoloObbligatorio(w));
}

QVariant frmFattDeLiv::memorizzato(const char *colonna) const
{
    // Reads the current row as stored, not as typed; the hooks compare the two to find what
    // changed. The column carries the table name because the query also joins Livelli twice.
    LinPag &lp = *ogLinPag;
    return lp.Recordset().LeggiCampoGrezzo(lp.NomeRecordset(), lp.Tabella() + u'.' + QString::fromLatin1(colonna));
}

// ---- loading ----

QString frmFattDeLiv::PrepSql() const
{
    const Comune::DbDitta d = Comune::dittaCorrente();
    const QString t = Livelli::tabella(d, dati.osFileDocLiv);
    const StatoProgramma &s = stato();
    const QString valAggMag = s.calcoli.gsMoneta == s.calcoli.gsCodLira ? u"%1.ValLire"_s.arg(t) : u"%1.ValEuro"_s.arg(t);
    // The first arg call fills %1 and %2 together, then each numeric call takes the lowest marker
    // left: year, number and line must stay in this order. The left joins keep a row whose level
    // code has no entry in Livelli.
    return u"SELECT %1.Anno, %1.NumRif, %1.RigLiv, %1.Livello1 AS Livello1, Livelli1.Descrizione AS Descr_1, "
           "%1.Livello2 AS Livello2, Livelli2.Descrizione AS Descr_2, %1.Qta, %1.ValUnitario, %1.ValTotale, "
           "%1.ScontoTot, %2 AS ValAggMag, %1.ValLire, %1.ValEuro, %1.UM, %1.FatCon FROM %1 "
           "LEFT JOIN Livelli Livelli1 ON Livelli1.Livello = %1.Livello1 "
           "LEFT JOIN Livelli Livelli2 ON Livelli2.Livello = %1.Livello2 "
           "WHERE %1.Anno = %3 AND %1.NumRif = %4 AND %1.RigLiv = %5 ORDER BY %1.Livello1, %1.Livello2"_s
        .arg(t, valAggMag)
        .arg(anno())
        .arg(numRif())
        .arg(rigLiv());
}

void frmFattDeLiv::PersColonne()
{
    // The titles come from captions 30 and 40, so Form_Load must have set those first. A level
    // called Taglia gives the columns Taglia and Descr_Taglia.
    LinPag &lp = *ogLinPag;
    const QString l1 = label1(30)->text(), l2 = label1(40)->text();
    lp.ColTitolo(u"Livello1"_s, l1);
    lp.ColTitolo(u"Descr_1"_s, u"Descr_"_s + l1);
    lp.ColTitolo(u"Livello2"_s, l2);
    lp.ColTitolo(u"Descr_2"_s, u"Descr_"_s + l2);
    if (Funzioni::Vuoto(dati.osLivGruppo2)) {
        lp.ColNascondi(u"Livello2"_s);
        lp.ColNascondi(u"Descr_2"_s);
    }
    for (const char *c : {"Anno", "NumRif", "RigLiv", "ValLire", "ValEuro", "UM", "FatCon"})
        lp.ColNascondi(QString::fromLatin1(c));
    lp.ColFormato(u"ValAggMag"_s, stato().gsMascMonH);
}

// The order matters. The header comes first, because every query reads its key from there; then
// the engine with its fields, the rights, the stock, the totals and the rows. Missing rows are
// created last, through the commands the clerk uses. mbCaricato stays false to the end, so
// meanwhile field exits compute nothing and AggPrezziAltri returns at once.
void frmFattDeLiv::Form_Load()
{
    setWindowTitle(u"Dettagli Livelli Fatture"_s + dati.osDecTitolo);
    osKeySec = dati.contesto.osKeySec;
    osParam = dati.contesto.osParam;
    miCampoUscito = -1;
    miAzioneTimer = 0;
    mbInChiusura = mbCaricato = mbAggAltriInCorso = mbRigaCancellata = mbSalvaNuovo = mbCreaRighe = false;
    miPrezzoDaRiga = 0;
    mvPrezzoUnico.reset();
    mdPrezzoSalvato.reset();

    Livelli::mostraIntestazione(*this, dati);
    MostraScontiDet();
    che(175)->setChecked(stesso(dati.osPromozione, u"S"_s));
    const Comune::DbDitta ditta = Comune::dittaCorrente();
    QString articolo = dati.osArticolo;
    int gruppi = 0;
    const Calcoli::DidascalieLivelli did = Calcoli::MostraDesLivelli(ditta, articolo, gruppi);
    label1(30)->setText(did.livello1);
    label1(40)->setText(did.livello2);
    const bool liv2 = !Funzioni::Vuoto(dati.osLivGruppo2);
    for (QWidget *w : std::initializer_list<QWidget *>{label1(40), txt(40), lab(40), comHlp(40)})
        w->setVisible(liv2);

    ogLinPag = std::make_unique<LinPag>();
    LinPag &lp = *ogLinPag;
    const StatoProgramma &s = stato();
    const Testata::ContestoDettaglio &c = dati.contesto;
    lp.Form(this, this);
    lp.Toolbar(tolLinPag);
    connect(tolLinPag, &Barra::comando, this, [this](const QString &k) { sicuro([&] { ButtonComando(k); }); });
    lp.GestDb(*s.gestDb);
    lp.NomeDb(s.gsKeyDb);
    lp.TxtRiga(txtRiga);
    lp.Griglia(dbgRiga);
    lp.Tabella(Livelli::tabella(ditta, dati.osFileDocLiv));
    using O = OpzioniLinea;
    const O fisso = O().Chiave(1).KeyFisso(2).Finale(true);
    lp.DefCampo(u"Anno"_s, txt(600), fisso);
    lp.DefCampo(u"NumRif"_s, txt(610), fisso);
    lp.DefCampo(u"RigLiv"_s, txt(10), fisso);
    lp.DefCampo(u"Livello1"_s, txt(30), O().Chiave(1).Obbligatorio(true).Descrizione(did.livello1));
    // Without a second level group a new row gets Livelli::Vuoto, so this mandatory key field is
    // filled although its box is hidden.
    lp.DefCampo(u"Livello2"_s, txt(40),
                O().Chiave(1).Obbligatorio(true).Descrizione(did.livello2).Azzera(liv2 ? QString() : Livelli::Vuoto));
    // With 2 quantity decimals dimensione(10, 2) gives -10.2: the sign, ten digits and two
    // decimals in one number.
    lp.DefCampo(u"Qta"_s, txt(50),
                O().Descrizione(u"Quantità"_s).TitoloGriglia(u"Quantità"_s).TipoValore(TipoNumero::Decimale)
                    .Dimensione(dimensione(10, s.calcoli.giNumDecQtaAz)).Obbligatorio(true).Maschera(s.gsMascQta)
                    .FormatoGriglia(s.gsMascQtaH));
    lp.DefCampo(u"ValUnitario"_s, txt(60),
                O().Descrizione(u"Val_Unitario"_s).TitoloGriglia(u"Val_Unitario"_s).TipoValore(TipoNumero::Decimale)
                    .Dimensione(dimensione(14, c.oiNumDecMonGes)).Maschera(c.osNumDecMonGes).FormatoGriglia(c.osNumDecMonGes));
    lp.DefCampo(u"ValTotale"_s, txt(70),
                O().Descrizione(u"Val_Totale"_s).TitoloGriglia(u"Val_Totale"_s).TipoValore(TipoNumero::Decimale)
                    .Dimensione(dimensione(14, c.oiNumDecMon)).Maschera(c.osNumDecMon).FormatoGriglia(c.osNumDecMon));
    lp.DefCampo(u"ValLire"_s, lab(290),
                O().Finale(true).TipoValore(TipoNumero::Decimale).Dimensione(dimensione(20, s.calcoli.giNumDecLire))
                    .Maschera(s.gsMascLire).FormatoGriglia(s.gsMascLireH));
    lp.DefCampo(u"ValEuro"_s, lab(300),
                O().Finale(true).TipoValore(TipoNumero::Decimale).Dimensione(dimensione(20, s.calcoli.giNumDecEuro))
                    .Maschera(s.gsMascEuro).FormatoGriglia(s.gsMascEuroH));
    // New rows start with this discount; the save hook later moves the default to the discount
    // last saved.
    lp.DefCampo(u"ScontoTot"_s, txt(80), O().Azzera(dati.osDetScontoTot));
    lp.DefCampo(u"UM"_s, txt(310), O().Obbligatorio(true).Azzera(dati.osUm).Finale(true));
    lp.DefCampo(u"FatCon"_s, txt(320),
                O().TipoValore(TipoNumero::Decimale).Dimensione(10.3).Azzera(Funzioni::CreaMaschera(dati.odFatCon, 3, QString(),
                                                                                                  false, u"#,##0"_s, u"^"_s))
                    .Finale(true));
    // The levels are typed on every new row: neither is the engine's key field, which only its
    // key change opens.
    lp.PrimoCampo(txt(50));
    // Each operation listed has a case in PersLPaPri, in PersLPaDop or in both; keep the list in
    // step with them.
    for (int op : {OpLinPagMostra, OpLinPagFineChiave, OpLinPagSalva, OpLinPagControllo, OpLinPagScrivi, OpLinPagNuovo,
                   OpLinPagCampiVar, OpLinPagCancRiga, OpLinPagCancella})
        lp.AttivaOper(op, -1);
    lp.OpzioneCarica(0);
    registraMotore(&lp, TipoMotore::Linea);
    FormLoadPri();
    // A summary or printed invoice is shown, never changed.
    oiAbilRW = std::min(oiAbilRW, dati.AbilRw);
    // The smaller of the two rights counts: 1 and 0 give 0, which shows this label, skips the
    // creation of rows and keeps Form_Unload from deleting rows or returning totals.
    label1(28)->setVisible(oiAbilRW == 0);
    if (dati.obDisabTermPrz) {
        // Only the quantity stays open to a terminal without price rights.
        for (QWidget *w : picDett->findChildren<QWidget *>())
            if (!qobject_cast<QLabel *>(w) && w != txt(50))
                w->setEnabled(false);
    }

    // The stock of every pair of levels, read once.
    mGiacenze.clear();
    // Without a stock year nothing is read, and MostraDispGiac then passes on no stock at all
    // instead of an empty one.
    if (dati.oiAnnoMag > 0) {
        try {
            mGiacenze = Calcoli::LeggiGiacenzeLivelli(ditta, dati.osArticolo, dati.oiAnnoMag, c.osMagazzino);
        } catch (const std::exception &e) {
            frmMsgCom::MsgErrfrm(erroreDa(e));
        }
    }
    CalcTotDocum();
    lp.Apri(PrepSql(), QVariant(), true, 3);
    PersColonne();
    // QtaTot answers 0 while this is false, so the starting discounts are set up without any
    // quantity.
    mbQtaTotAttiva = false;
    AzzMemSconti();
    mbQtaTotAttiva = true;
    if (oiAbilRW == 1 && dati.oiLivelliCrea == 1) {
        // The rows created here have no quantity yet, so the field is not mandatory while they are
        // saved and becomes so again right after.
        DescrittoreCampo &qta = lp.Campi(u"Qta"_s);
        qta.oiObblig = 0;
        CreaRigheLivelli();
        qta.oiObblig = 1;
    }
    // Set after the creation of rows, which leaves the action at 0: 1 rereads and puts the clerk
    // in a field, -1 only rereads.
    miAzioneTimer = oiAbilRW == 1 ? 1 : -1;
    // The default quantity is set only now, so that the rows created above do not take it.
    lp.Campi(u"Qta"_s).osAzzCampo = Comune::ParPers(u"Fatture"_s, u"QtaDef"_s);
    FormLoadDop();
    tolLinPag->mostra(u"Duplica"_s, false);
    mbCaricato = true;
    oiLoadOk = 1;
    avviaTimer();
}

// ---- deferred actions ----

void frmFattDeLiv::avviaTimer()
{
    // At most one call waits in the queue. A request made meanwhile only changes miAzioneTimer,
    // and timLinPag acts on the latest value.
    if (mbTimerInCoda || mbInChiusura)
        return;
    mbTimerInCoda = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Lowered before the action runs, so that a command started by the action can queue
            // the next one.
            mbTimerInCoda = false;
            sicuro([&] { timLinPag(); });
        },
        Qt::QueuedConnection);
}

// Actions 1 and -1 finish the load, 2 follows a save that changed price or discount, 3 a deletion,
// 5 a save by F10; any other value only enters the field again. The action is taken and cleared
// first, since the commands run below may set a new one.
void frmFattDeLiv::timLinPag()
{
    if (!ogLinPag)
        return;
    const int azione = miAzioneTimer;
    miAzioneTimer = 0;
    LinPag &lp = *ogLinPag;
    switch (azione) {
    case 1:
        lp.Rileggi();
        // Rows there: the clerk starts at the quantity of the first. None: the window opens on a
        // new row, its first level taking what the clerk types at once.
        if (lp.NumRighe() > 0)
            txt(50)->setFocus();
        else if (lp.Stato() != 2)
            ButtonComando(u"Nuovo"_s);
        else
            txt(30)->setFocus();
        break;
    case -1:
        lp.Rileggi();
        break;
    case 2:
    case 5:
        // Comes before ButtonNuovo, because it still reads the discount in box 80, which must be
        // that of the row just saved.
        AggPrezziAltri(false);
        rientraCampo();
        // A new row saved, or F10 on any row, leads straight to the next new row, except while
        // CreaRigheLivelli is at work.
        if ((azione == 5 || mbSalvaNuovo) && !mbCreaRighe)
            ButtonNuovo();
        mbSalvaNuovo = false;
        break;
    case 3:
        AggPrezziAltri(true);
        rientraCampo();
        break;
    default:
        rientraCampo();
        break;
    }
}

// If the command left the focus where it was, the field is entered again so that msValIngresso
// takes its present text; otherwise the next exit would compare with the text from before the
// command. Both marks are cleared in any case, so later exits count as usual.
void frmFattDeLiv::rientraCampo()
{
    if (miCampoUscito >= 0 && indiceTxt(QApplication::focusWidget()) == miCampoUscito)
        txt_GotFocus(miCampoUscito);
    miCampoUscito = -1;
    miUscitaFatta = -1;
}

// ---- commands and keys ----

QString frmFattDeLiv::ButtonComando(const QString &psKey)
{
    if (!ogLinPag)
        return {};
    // A toolbar button or function key can act with the focus still in a box, so the exit of that
    // box is run here and its calculations are done before the engine saves. miUscitaFatta then
    // keeps the real loss of focus from running them a second time.
    miCampoUscito = miUscitaFatta = -1;
    const int attivo = indiceTxt(QApplication::focusWidget());
    if (attivo >= 0) {
        txt_LostFocus(attivo);
        miCampoUscito = miUscitaFatta = attivo;
    }
    // Read before the command, because a successful save ends the new-row state (2; a stored row
    // is 1). mbSalvaNuovo asks the deferred action for another new row, and a save that fails
    // withdraws the request below.
    const bool nuovaSalvata = stesso(psKey, u"Salva"_s) && ogLinPag->Stato() == 2;
    if (nuovaSalvata)
        mbSalvaNuovo = true;
    const QString r = ogLinPag ? ogLinPag->EseguiComando(psKey) : QString();
    if (!ogLinPag)
        return r;
    // A new row starts at its levels.
    if (r.isEmpty() && (nuovaSalvata || (stesso(psKey, u"Nuovo"_s) && ogLinPag->Stato() == 2)))
        txt(30)->setFocus();
    if (!r.isEmpty())
        mbSalvaNuovo = false;
    avviaTimer();
    return r;
}

// Esc drops a new row only while no level has been typed: box 30 blank, box 40 blank or holding
// Livelli::Vuoto. MsgAnn is N just for this command and then gets its former value back.
void frmFattDeLiv::AnnullaIns()
{
    if (!Funzioni::Vuoto(txt(30)->text()) || !(Funzioni::Vuoto(txt(40)->text()) || txt(40)->text() == Livelli::Vuoto))
        return;
    const QVariant msgAnn = ogLinPag->LeggiVar(u"MsgAnn"_s);
    ogLinPag->ScriviVar(u"MsgAnn"_s, u"N"_s);
    ButtonComando(u"Annulla"_s);
    ogLinPag->ScriviVar(u"MsgAnn"_s, msgAnn);
}

// Entering the focused box again makes its present text the entry value, so the exit that
// ButtonComando runs next sees no change and does not recompute the row just saved.
void frmFattDeLiv::ButtonNuovo()
{
    const int i = indiceTxt(QApplication::focusWidget());
    if (i >= 0)
        txt_GotFocus(i);
    ButtonComando(u"Nuovo"_s);
}

bool frmFattDeLiv::tastoGiu(QKeyEvent *e)
{
    const Qt::KeyboardModifiers mod = e->modifiers() & ~Qt::KeypadModifier;
    // Esc is not consumed: once the row is dropped, the key still goes on to the base class.
    if (ogLinPag && mod == Qt::NoModifier && e->key() == Qt::Key_Escape && ogLinPag->Stato() == 2)
        AnnullaIns();
    if (ogLinPag && mod == Qt::NoModifier && e->key() == Qt::Key_F10) {
        if (ButtonComando(u"Salva"_s).isEmpty()) {
            // Replaces the 2 that the save hook may have set. Nothing is lost, as action 5 updates
            // the other rows too and then opens a new row.
            miAzioneTimer = 5;
            avviaTimer();
        }
        return true;
    }
    return FinestraBase::tastoGiu(e);
}

bool frmFattDeLiv::eventFilter(QObject *obj, QEvent *ev)
{
    // The function keys of a field act when they are released, as typed.
    if (ev->type() == QEvent::KeyRelease && isEnabled()) {
        const int i = indiceTxt(obj);
        if (i >= 0 && obj == QApplication::focusWidget()) {
            auto *k = static_cast<QKeyEvent *>(ev);
            // Auto-repeated releases are dropped, so a key held down acts once. The keypad flag is
            // masked out because txt_KeyUp accepts only keys without modifiers.
            if (!k->isAutoRepeat() && k->key() >= Qt::Key_F2 && k->key() <= Qt::Key_F7) {
                const int shift = static_cast<int>(k->modifiers() & ~Qt::KeypadModifier);
                sicuro([&] { txt_KeyUp(i, k->key(), shift); });
            }
        }
    }
    return FinestraBase::eventFilter(obj, ev);
}

// ---- fields ----

void frmFattDeLiv::txt_GotFocus(int indice)
{
    // Back in the field the last command left: its next exit is a change of its own.
    if (indice == miUscitaFatta)
        miUscitaFatta = -1;
    if (ogLinPag && nomiCampi().count(indice))
        ogLinPag->EntrataCampo(nomiCampi().at(indice));
    if (indice == 60)
        messaggio(u"F2=rileggi prezzo; F3=cerca listini; F7=Scorpora/iva prezzo unitario"_s);
    // A box marked invalid is remembered by a marker and not by its text, so leaving it counts as
    // a change even if the clerk alters nothing, and the value is worked through again.
    msValIngresso[indice] = erroreCampo(txt(indice)) ? Livelli::MarcaNonValido : txt(indice)->text();
    FinestraBase::txt_GotFocus(indice);
}

void frmFattDeLiv::txt_LostFocus(int indice)
{
    // The command that ran the field's exit already: the focus leaving it is no second exit.
    if (indice == miUscitaFatta) {
        miUscitaFatta = -1;
        return;
    }
    FinestraBase::txt_LostFocus(indice);
    // During the load the exits stop here; CreaRigheLivelli sets price and discounts itself.
    if (!mbCaricato || !ogLinPag || ogLinPag->Stato() == 0)
        return;
    messaggio(QString());
    const bool cambiato = !stesso(txt(indice)->text(), msValIngresso[indice]);
    switch (indice) {
    case 30:
    case 40:
        if (cambiato) {
            // Another level can mean another price, so the price is looked up first, then the
            // discounts, then the amount from both. A price taken from the line's own rows
            // (miPrezzoDaRiga 1) leaves the discounts as they are.
            CercaListino();
                if (miPrezzoDaRiga == 0)
                ElaboraSconti(indice == 40 || ogLinPag->NumRighe() == 0, true);
            CalcPrezzo(1);
        }
        // Runs even when the code is unchanged, because it also sets or clears the error colour.
        if (!decodificaLivello(indice))
            messaggio(kLivelloNonValido);
        MostraDispGiac();
        break;
    case 50:
        if (cambiato) {
            // A different quantity can bring another quantity discount, so that is sought before
            // the amount is computed. A line in promotion skips the search.
            if (!stesso(dati.osPromozione, u"S"_s) && !Funzioni::Vuoto(txt(20)->text()) && cercaScontoQta())
                ElaboraSconti(false, false);
            // A blank quantity leaves price and amount as they stand.
            if (!Funzioni::Vuoto(txt(50)->text()))
                CalcPrezzo(0);
        }
        break;
    case 60:
        if (cambiato)
            CalcPrezzo(1);
        break;
    case 70:
        if (cambiato)
            CalcPrezzo(2);
        break;
    default:
        UscitaSconto(indice, cambiato);
        break;
    }
    if (nomiCampi().count(indice)) {
        const QString nome = nomiCampi().at(indice);
        ogLinPag->UscitaCampo(nome);
        // The colour is read after UscitaCampo, so a value the engine has just refused is reported
        // at this same exit.
        if (erroreCampo(txt(indice)))
            messaggio(u"Campo numerico: valore non valido"_s);
    }
}

void frmFattDeLiv::txt_KeyUp(int indice, int tastoQt, int shift)
{
    if (shift != 0 || !ogLinPag || ogLinPag->Stato() == 0)
        return;
    if (indice == 30 || indice == 40) {
        int scelto = 0;
        Comune::ApriAiutoRic(u"Livello"_s, txt(indice), lab(indice), tastoQt, {dati.osArticolo, indice == 30 ? 1 : 2},
                             scelto);
    } else if (indice == 60 && tastoQt == Qt::Key_F2) {
        // Only the price changes here. The amount follows when the box is left, if its text then
        // differs from the entry value; F3 and F7 compute it at once.
        CercaListino();
    } else if (indice == 60 && tastoQt == Qt::Key_F3) {
        if (const std::optional<QString> p =
                Livelli::prezzoDaListino(dati, txt(20), txt(60), txt(30)->text(), txt(40)->text())) {
            txt(60)->setText(*p);
            CalcPrezzo(1);
        }
    } else if (indice == 60 && tastoQt == Qt::Key_F7) {
        txt(60)->setText(Livelli::prezzoIvaInvertita(dati, txt(60)->text()));
        CalcPrezzo(1);
    } else if (indice == 80 && tastoQt == Qt::Key_F2) {
        // The quantity discount dropped, and every discount worked out afresh.
        mSconti.qta = Calcoli::ScontiRiga().qta;
        dati.osDetScontoQta.clear();
        ElaboraSconti(true, true);
    }
}

bool frmFattDeLiv::decodificaLivello(int indice, bool soloDecod)
{
    // DecodCodice answers -1 for a code it finds, sought as level 1 for box 30 and level 2 for box
    // 40. The colour returns to normal only where erroreCampo sees an error, so the engine's own
    // mark on a blank mandatory level stays.
    QLineEdit *box = txt(indice);
    const bool trovato =
        Comune::DecodCodice(u"Livello"_s, box, lab(indice), {dati.osArticolo, indice == 30 ? 1 : 2}, soloDecod) == -1;
    // A blank level is the engine's to mark (it is mandatory); a code the article lacks is ours.
    const bool valido = trovato || Funzioni::Vuoto(box->text());
    if (!valido)
        Funzioni::ImpColoreSfondo(box, QColor::fromRgba(stato().colErrore));
    else if (erroreCampo(box))
        Funzioni::ImpColoreSfondo(box, QColor::fromRgba(stato().colNormale));
    return valido;
}

void frmFattDeLiv::decodificaLivelli()
{
    decodificaLivello(30);
    if (!Funzioni::Vuoto(dati.osLivGruppo2))
        decodificaLivello(40);
}

// ---- the engine's hooks ----

int frmFattDeLiv::PersLPaPri(int piOper, QVariant &pvRit, QVariantList &)
{
    // Called before the engine's own step. 0 lets the step go on; 1 gives the hook's answer in
    // pvRit, such as the name of the field a check refuses.
    switch (piOper) {
    case OpLinPagCampiVar:
        // While AggPrezziAltri rereads the rows, the row on screen is reported as having no
        // changed field, so its boxes do not pass for unsaved work.
        if (mbAggAltriInCorso) {
            pvRit = QString();
            return 1;
        }
        return 0;
    case OpLinPagNuovo:
        for (int i : {30, 40, 130, 140})
            lab(i)->clear();
        // The mark of a level the last row lacked goes with it.
        for (int i : {30, 40})
            if (erroreCampo(txt(i)))
                Funzioni::ImpColoreSfondo(txt(i), QColor::fromRgba(stato().colNormale));
        label1(140)->hide();
        return 0;
    case OpLinPagScrivi:
        // The stored values must be taken before the write replaces them. For a row going from 5
        // to 8, mdQtaPrec is 5 and PersLPaDop adds 3 to the total.
        if (ogLinPag->Stato() == 1) {
            mbPrezzoVariato = Funzioni::ValDbl(memorizzato("ValUnitario")) != Funzioni::ValDbl(txt(60)->text());
            mbScontoVariato = !stesso(memorizzato("ScontoTot").toString(), txt(80)->text());
            mdQtaPrec = Funzioni::ValDbl(memorizzato("Qta"));
            mdTotPrec = Funzioni::ValDbl(memorizzato("ValTotale"));
        } else {
            // A new row counts as a price change whatever its price, so saving it sets off the
            // update of the other rows. With 0 as the previous figures, its whole quantity and
            // amount go into the totals.
            mbPrezzoVariato = true;
            mbScontoVariato = !stesso(dati.osDetScontoTot, txt(80)->text());
            mdQtaPrec = mdTotPrec = 0;
        }
        return 0;
    case OpLinPagControllo:
        // A level the article does not have is refused before anything is written, however the
        // code reached the box; the clerk is left in it.
        for (int i : {30, 40}) {
            // The second level is checked only if the article has one. pvRit takes the field name
            // under which DefCampo registered the box.
            if ((i == 40 && Funzioni::Vuoto(dati.osLivGruppo2)) || decodificaLivello(i, true))
                continue;
            frmMsgCom::msgCom(kLivelloNonValido, u"&Ok"_s);
            messaggio(kLivelloNonValido);
            pvRit = i == 30 ? u"Livello1"_s : u"Livello2"_s;
            return 1;
        }
        return 0;
    case OpLinPagCancRiga:
        // Subtracted before the deletion, while the row's stored figures can still be read.
        aggiungiTotali(-Funzioni::ValDbl(memorizzato("Qta")), -Funzioni::ValDbl(memorizzato("ValTotale")));
        return 0;
    default:
        return 0;
    }
}

int frmFattDeLiv::PersLPaDop(int piOper, QVariant &pvRit, QVariantList &)
{
    // Called after the engine's step. For a save, a write or a deletion a blank pvRit means
    // success, and only then do totals, discounts and deferred work follow.
    const bool riuscita = Funzioni::Vuoto(pvRit);
    switch (piOper) {
    case OpLinPagFineChiave:
        for (int i : {30, 40})
            Funzioni::ImpColoreSfondo(txt(i), QColor::fromRgba(stato().colNormale));
        // The discount boxes go back to the values in dati, which the last successful save brought
        // up to date.
        MostraScontiDet();
        mSconti.qta.modo = u"N"_s;
        break;
    case OpLinPagNuovo:
        if (Funzioni::ValDbl(ogLinPag->Campi(u"Qta"_s).osAzzCampo) > 0) {
            // The row starts with a quantity: as if the clerk had typed it.
            const int uscita = miUscitaFatta;
            // Two guards of txt_LostFocus are lifted for this call: miUscitaFatta, which may name
            // box 50 as already left, and the entry value, blanked so that the quantity counts as
            // changed. The former is put back because the command that opened the row still relies
            // on it.
            miUscitaFatta = -1;
            msValIngresso[50].clear();
            txt_LostFocus(50);
            msValIngresso[50] = txt(50)->text();
            miUscitaFatta = uscita;
        }
        break;
    case OpLinPagSalva:
        // A new price or discount can concern the line's other rows. Their update waits until the
        // save has returned, and an action already waiting is not replaced.
        if (riuscita && (mbScontoVariato || mbPrezzoVariato)) {
            mdPrezzoSalvato = Funzioni::ValDbl(txt(60)->text());
            msLiv1Salvato = txt(30)->text();
            if (miAzioneTimer == 0)
                miAzioneTimer = 2;
            avviaTimer();
        }
        if (riuscita) {
            // The saved discounts become the line's own, and the total one also the default of new
            // rows: after a save with 10 in box 80 the next row starts with 10.
            dati.osDetScontoClie = txt(120)->text();
            dati.osDetScontoTab = txt(110)->text();
            dati.osDetScontoArt = txt(90)->text();
            dati.osDetScontoQta = txt(100)->text();
            dati.osDetScontoTot = txt(80)->text();
            ogLinPag->Campi(u"ScontoTot"_s).osAzzCampo = dati.osDetScontoTot;
        }
        break;
    case OpLinPagScrivi:
        if (riuscita)
            aggiungiTotali(Funzioni::ValDbl(txt(50)->text()) - mdQtaPrec, Funzioni::ValDbl(txt(70)->text()) - mdTotPrec);
        break;
    case OpLinPagMostra:
        if (ogLinPag->Stato() == 1) {
            decodificaLivelli();
            MostraDispGiac();
        }
        if (mbRigaCancellata) {
            // Raised by a successful deletion and used once, when the engine next shows its rows.
            // The line's total has shrunk by then, so the quantity discount is sought again before
            // the remaining rows are updated.
            mbRigaCancellata = false;
            if (!stesso(dati.osPromozione, u"S"_s)) {
                if (cercaScontoQta())
                    ElaboraSconti(false, true);
                // Once the delete has returned: the rows left worked out again.
                miAzioneTimer = 3;
                avviaTimer();
            }
        }
        break;
    case OpLinPagCancella:
        if (riuscita)
            mbRigaCancellata = true;
        break;
    default:
        break;
    }
    return 0;
}

// ---- prices and discounts ----

void frmFattDeLiv::CercaListino()
{
    try {
        // If the search throws, the error is shown and the price box and miPrezzoDaRiga keep their
        // former values.
        miPrezzoDaRiga = CercaPrezzoRiga();
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
        return;
    }
    txt(60)->setText(msPrezzoTrovato);
    const double p = Funzioni::ValDbl(txt(60)->text());
    // With flag 0 the whole line has one price, so the one found is kept and LeggiPrezzo returns
    // it without a query from then on. Less than 5e-9 counts as no price.
    if (std::abs(p) >= 5e-9 && Funzioni::ValInt(dati.osFlagLivLis) == 0)
        mvPrezzoUnico = p;
}

// Looks first in the line's rows, then in the price list, and leaves the text in msPrezzoTrovato.
// Flag 0 means one price for the line, 1 one for each first level, 2 goes straight to the list.
// Returns 1 only for a price from the rows; 0 covers both a list price and none.
int frmFattDeLiv::CercaPrezzoRiga()
{
    const int flag = Funzioni::ValInt(dati.osFlagLivLis);
    double prezzo = 0;
    if (flag < 2 && LeggiPrezzo(prezzo)) {
        msPrezzoTrovato = Livelli::testoPrezzo(dati, prezzo);
        return 1;
    }
    // The list is searched by both levels, so with either one blank the price is cleared.
    if (Funzioni::Vuoto(txt(30)->text()) || Funzioni::Vuoto(txt(40)->text())) {
        msPrezzoTrovato.clear();
        return 0;
    }
    QString modo;
    prezzo = Livelli::prezzoListino(dati, txt(670)->text(), txt(30)->text(), txt(40)->text(), &modo);
    msPrezzoTrovato = prezzo == 0 ? QString() : Livelli::testoPrezzo(dati, prezzo);
    // Modes Q and P count as promotional. The clerk is warned when the price found and the line
    // disagree, in either direction.
    const bool promozione = stesso(modo, u"Q"_s) || stesso(modo, u"P"_s);
    const bool rigaPromo = stesso(mSconti.modoListino, u"P"_s);
    if (promozione && !rigaPromo)
        frmMsgCom::msgCom(u"Attenzione: articolo con prezzo IN PROMOZIONE"_s, u"&Ok"_s);
    else if (!promozione && rigaPromo)
        frmMsgCom::msgCom(u"Attenzione: articolo con prezzo NON in promozione"_s, u"&Ok"_s);
    return 0;
}

// Gives the kept price if flag 0 has one, otherwise that of the first row the query returns, which
// flag 1 limits to the same first level. No row, a price of 0 or a failed query gives false, and
// the caller goes on to the price list.
bool frmFattDeLiv::LeggiPrezzo(double &pdPrezzo)
{
    const int flag = Funzioni::ValInt(dati.osFlagLivLis);
    if (mvPrezzoUnico && flag == 0) {
        pdPrezzo = *mvPrezzoUnico;
        return true;
    }
    try {
        const Comune::DbDitta d = Comune::dittaCorrente();
        QString sql = u"SELECT ValUnitario FROM %1 WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s.arg(
            Livelli::perChiave(d, Livelli::tabella(d, dati.osFileDocLiv)));
        QVariantList par{anno(), numRif(), rigLiv()};
        if (flag == 1) {
            sql += u" AND Livello1 = ?"_s;
            par << txt(30)->text();
        }
        if (ogLinPag->Stato() == 1) {
            sql += u" AND Livello2 <> ?"_s;
            par << txt(40)->text();
        }
        QSqlQuery q = d.db.EseguiParametri(d.chiave, sql, par);
        const double p = q.next() ? Funzioni::ValDbl(q.value(0)) : 0;
        q.finish();
        if (p == 0)
            return false;
        pdPrezzo = p;
        if (flag == 0)
            mvPrezzoUnico = p;
        return true;
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
        return false;
    }
}

void frmFattDeLiv::AzzMemSconti()
{
    mSconti = Livelli::scontiIniziali(dati);
    if (ogLinPag->NumRighe() == 0)
        ElaboraSconti(false, true);
}

// With ricalcSconti the old discounts are blanked first, so none stays that no longer applies. The
// quantity passed on is the whole line's, not the row's.
void frmFattDeLiv::ElaboraSconti(bool aggPrezzi, bool ricalcSconti)
{
    if (ricalcSconti)
        Livelli::sbiancaSconti(*this, dati);
    Livelli::impostaSconti(*this, this, dati, mSconti, QtaTot(), ricalcSconti);
    CalcScontoTot(aggPrezzi);
}

void frmFattDeLiv::MostraScontiDet()
{
    txt(120)->setText(dati.osDetScontoClie);
    txt(110)->setText(dati.osDetScontoTab);
    txt(90)->setText(dati.osDetScontoArt);
    txt(100)->setText(dati.osDetScontoQta);
    txt(80)->setText(dati.osDetScontoTot);
    MostraScontoTot(false);
}

void frmFattDeLiv::prezziDaSconto() { CalcPrezzo(0); }

bool frmFattDeLiv::cercaScontoQta()
{
    // The search uses the quantity of the whole line, so rows of 6 and 4 count as 10. It returns
    // true only when the discount changed, which tells the callers whether to recompute.
    Calcoli::ScontoTrovato trovato = mSconti.qta;
    const bool cambiato = Calcoli::CercaScontoQta(Comune::dittaCorrente(), Livelli::chiavi(dati), QtaTot(),
                                                  txt(710)->text(), txt(100)->text(), trovato);
    // The commission reduction stays the line's.
    trovato.ridProvv = mSconti.qta.ridProvv;
    mSconti.qta = trovato;
    if (cambiato)
        dati.osDetScontoQta = trovato.sconto;
    return cambiato;
}

double frmFattDeLiv::QtaTot() const
{
    if (!mbQtaTotAttiva || !ogLinPag)
        return 0;
    // The line's total as if the row on screen were saved. Label 270 already includes the stored
    // quantity of an existing row, so that is taken off: with a total of 20, a row changed from 5
    // to 8 gives 23, while a new row of 8 gives 28.
    double q = Funzioni::ValDbl(txt(50)->text()) + Funzioni::ValDbl(lab(270)->text());
    if (ogLinPag->Stato() == 1)
        q -= Funzioni::ValDbl(memorizzato("Qta"));
    return q;
}

double frmFattDeLiv::UnitScont() const
{
    return Calcoli::ApplicaSconto(Funzioni::ValDbl(txt(60)->text()), mdPercSconto, dati.contesto.oiNumDecMonGes,
                                  stato().calcoli.gbArrUnitIntermedio);
}

// The base is the figure to start from: 1 the price, 2 the amount, 0 the price unless it is 0,
// then the amount. Lire and euro come last, because the amount may have just changed.
void frmFattDeLiv::CalcPrezzo(int base)
{
    if (base != 2 && (base == 1 || Funzioni::ValDbl(txt(60)->text()) != 0))
        CalcDaUnitario();
    else
        CalcDaTotale();
    CalcLiraEuro();
}

void frmFattDeLiv::CalcDaUnitario()
{
    const double qta = Funzioni::ValDbl(txt(50)->text());
    const double totale = Funzioni::ValDbl(txt(70)->text());
    // 10 pieces at a price of 5, which the discount brings to 4.5, give an amount of 45.
    if (qta != 0) {
        txt(70)->setText(Livelli::testoImporto(dati, qta * UnitScont()));
        return;
    }
    // Without a quantity it is derived from the amount: 45 at 4.5 gives 10. If either figure is 0
    // nothing changes, and no division by zero can occur.
    const double unitario = UnitScont();
    if (unitario != 0 && totale != 0)
        txt(50)->setText(Livelli::testoQta(dati, totale / unitario));
}

void frmFattDeLiv::CalcDaTotale()
{
    const double qta = Funzioni::ValDbl(txt(50)->text());
    const double totale = Funzioni::ValDbl(txt(70)->text());
    // The inverse of CalcDaUnitario: 45 for 10 pieces is 4.5 each, and undoing a discount that
    // turned 5 into 4.5 gives the price 5.
    if (qta != 0) {
        txt(60)->setText(Livelli::testoPrezzo(dati, Calcoli::TogliSconto(totale / qta, mdPercSconto, 0, false)));
        return;
    }
    // The discounted price is tested as well as the price, since a full discount brings it to 0
    // and it is the divisor.
    const double unitario = UnitScont();
    if (Funzioni::ValDbl(txt(60)->text()) != 0 && unitario != 0)
        txt(50)->setText(Livelli::testoQta(dati, totale / unitario));
}

void frmFattDeLiv::CalcLiraEuro()
{
    const Calcoli::EsitoConvValuta e = Livelli::lireEuro(dati.contesto, Funzioni::ValDbl(txt(70)->text()));
    // Fifteen significant digits with a decimal comma and no thousands separator: 1234.5 becomes
    // 1234,5.
    lab(290)->setText(QString::number(e.lire, 'g', 15).replace(u'.', u','));
    lab(300)->setText(QString::number(e.euro, 'g', 15).replace(u'.', u','));
}

void frmFattDeLiv::AggPrezziAltri(bool dopoCancellazione)
{
    if (!mbCaricato || !ogLinPag)
        return;
    const int flag = Funzioni::ValInt(dati.osFlagLivLis);
    // A price is passed on only when a row was written with one; after a deletion every row
    // keeps its own price and only its discount and amount are worked out again.
    const bool conPrezzo = !dopoCancellazione && mdPrezzoSalvato.has_value();
    // Nothing to pass on if no row has been saved with a price, or if flag 2 leaves each row its
    // own price and the discount is the same.
    if (!dopoCancellazione && (!conPrezzo || (flag == 2 && !mbScontoVariato)))
        return;
    const Testata::ContestoDettaglio &c = dati.contesto;
    // Fine lowers the flag on every way out, the return after an error included; left up, it would
    // hide the changes of every later row from the engine.
    mbAggAltriInCorso = true;
    struct Fine {
        bool &b;
        ~Fine() { b = false; }
    } fine{mbAggAltriInCorso};
    try {
        // The price just saved replaces the kept one, so the next rows of the line start from it.
        if (conPrezzo && flag == 0)
            mvPrezzoUnico = *mdPrezzoSalvato;
        const Comune::DbDitta d = Comune::dittaCorrente();
        // "2" with no first level: no row takes a price, each is worked out with its own.
        Calcoli::AggPrzScoLivelli(d, Livelli::tabella(d, dati.osFileDocLiv), anno(), numRif(), rigLiv(),
                                  conPrezzo ? dati.osFlagLivLis : u"2"_s, !conPrezzo || mbScontoVariato,
                                  conPrezzo ? msLiv1Salvato : QString(), conPrezzo ? *mdPrezzoSalvato : 0,
                                  txt(80)->text(), mdPercSconto, c.oiNumDecMon, c.osCambio, c.osMonOper, c.osMoneta,
                                  false);
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
        return;
    }
    dati.osDetScontoTot = txt(80)->text();
    // The table was changed without the engine, which therefore has to find its rows again. The
    // totals are summed afresh, because the running differences cover only the row the engine
    // wrote.
    ogLinPag->Riposiziona();
    CalcTotDocum();
}

void frmFattDeLiv::MostraDispGiac()
{
    std::optional<Calcoli::Giacenza> g;
    // With no stock year or a blank level no stock is passed on, whereas a pair missing from the
    // map passes an empty Giacenza. The codes are trimmed and put in upper case for the lookup, so
    // the map's keys must have that form.
    if (dati.oiAnnoMag > 0 && !Funzioni::Vuoto(txt(30)->text()) && !Funzioni::Vuoto(txt(40)->text())) {
        const auto it = mGiacenze.find({txt(30)->text().trimmed().toUpper(), txt(40)->text().trimmed().toUpper()});
        g = it == mGiacenze.end() ? Calcoli::Giacenza() : it->second;
    }
    Livelli::mostraGiacenza(*this, dati, g, stesso(dati.osSegnalGiac, u"S"_s) || stesso(dati.osSegnalGiac, u"F"_s));
}

// ---- rows of the line ----

void frmFattDeLiv::aggiungiTotali(double qta, double importo)
{
    lab(270)->setText(Livelli::testoQta(dati, Funzioni::ValDbl(lab(270)->text()) + qta));
    lab(280)->setText(Livelli::testoImporto(dati, Funzioni::ValDbl(lab(280)->text()) + importo));
}

void frmFattDeLiv::CalcTotDocum()
{
    // Replaces the running totals of aggiungiTotali with sums over the stored rows; what is only
    // typed on screen is not in them.
    double qta = 0, importo = 0;
    try {
        const Comune::DbDitta d = Comune::dittaCorrente();
        QSqlQuery q = d.db.EseguiParametri(
            d.chiave,
            u"SELECT SUM(ValTotale), SUM(Qta) FROM %1 WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s.arg(
                Livelli::perChiave(d, Livelli::tabella(d, dati.osFileDocLiv))),
            {anno(), numRif(), rigLiv()});
        if (q.next()) {
            importo = Funzioni::ValDbl(q.value(0));
            qta = Funzioni::ValDbl(q.value(1));
        }
        q.finish();
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
    lab(270)->setText(Livelli::testoQta(dati, qta));
    lab(280)->setText(Livelli::testoImporto(dati, importo));
}

void frmFattDeLiv::CreaRigheLivelli()
{
    // Rows are made with the same Nuovo and Salva commands as by hand, so the hooks and the
    // running totals work for them too. The flag keeps a deferred action that runs meanwhile from
    // opening a further row.
    mbCreaRighe = true;
    struct Fine {
        bool &b;
        ~Fine() { b = false; }
    } fine{mbCreaRighe};
    const bool liv2 = !Funzioni::Vuoto(dati.osLivGruppo2);
    try {
        const Comune::DbDitta d = Comune::dittaCorrente();
        // With two levels each code of the first group is paired with each of the second, so 3 and
        // 4 codes give 12 pairs; with one level the codes stand alone.
        QSqlQuery q = liv2 ? d.db.EseguiParametri(d.chiave,
                                                  u"SELECT a.Livello, b.Livello FROM LivComp a, LivComp b WHERE a.LivGruppo = ? "
                                                  "AND b.LivGruppo = ? ORDER BY a.Livello, b.Livello"_s,
                                                  {dati.osLivGruppo1, dati.osLivGruppo2})
                           : d.db.EseguiParametri(d.chiave,
                                                  u"SELECT Livello, NULL FROM LivComp WHERE LivGruppo = ? ORDER BY Livello"_s,
                                                  {dati.osLivGruppo1});
        // Both lists are read to the end before the first insert, so the rows added below cannot
        // affect them.
        std::vector<std::pair<QString, QString>> coppie;
        while (q.next())
            coppie.emplace_back(q.value(0).toString(), liv2 ? q.value(1).toString() : Livelli::Vuoto);
        q.finish();
        // The pairs the line has already, without regard to case.
        QSqlQuery p = d.db.EseguiParametri(
            d.chiave,
            u"SELECT Livello1, Livello2 FROM %1 WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s.arg(
                Livelli::perChiave(d, Livelli::tabella(d, dati.osFileDocLiv))),
            {anno(), numRif(), rigLiv()});
        std::set<std::pair<QString, QString>> presenti;
        while (p.next())
            presenti.emplace(p.value(0).toString().toUpper(), liv2 ? p.value(1).toString().toUpper() : QString());
        p.finish();
        for (const auto &[l1, l2] : coppie) {
            // With a single level the second half is blank on both sides, and the first code alone
            // decides.
            if (presenti.count({l1.toUpper(), liv2 ? l2.toUpper() : QString()}))
                continue;
            ButtonComando(u"Nuovo"_s);
            txt(30)->setText(l1);
            if (liv2)
                txt(40)->setText(l2);
            // The same steps as on leaving a level box, made directly because txt_LostFocus
            // computes nothing before the load has ended.
            CercaListino();
            if (miPrezzoDaRiga == 0)
                ElaboraSconti(true, true);
            ButtonComando(u"Salva"_s);
        }
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
    // Drops the follow-up that the saves above asked for; Form_Load sets its own action next.
    mbSalvaNuovo = false;
    miAzioneTimer = 0;
}

bool frmFattDeLiv::CancRecVuoti()
{
    // The count comes first: if no row has a quantity or an amount above 0, nothing is deleted and
    // false makes Form_Unload keep the window open. Database errors are not caught here but shown
    // by Form_Unload, which then stays open as well.
    const Comune::DbDitta d = Comune::dittaCorrente();
    const QString t = Livelli::tabella(d, dati.osFileDocLiv);
    const QVariantList chiave{anno(), numRif(), rigLiv()};
    QSqlQuery q = d.db.EseguiParametri(
        d.chiave,
        u"SELECT COUNT(*) FROM %1 WHERE Anno = ? AND NumRif = ? AND RigLiv = ? AND (Qta > 0 OR ValTotale > 0)"_s.arg(
            Livelli::perChiave(d, t)),
        chiave);
    const qint64 n = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    if (n == 0) {
        frmMsgCom::msgCom(u"Nessuna riga contiene Quantità o Importo diverso da 0"_s, u"&Ok"_s);
        return false;
    }
    // NULL does not satisfy Qta = 0, so rows whose quantity was never filled need the second
    // condition.
    d.db.EseguiParametri(d.chiave,
                         u"DELETE FROM %1 WHERE Anno = ? AND NumRif = ? AND RigLiv = ? AND (Qta = 0 OR Qta IS NULL)"_s.arg(
                             Livelli::perChiave(d, t)),
                         chiave);
    return true;
}

void frmFattDeLiv::Form_Unload(int &cancel)
{
    if (!ogLinPag)
        return;
    // The engine is asked before anything is deleted, so a refusal leaves the stored rows as they
    // were.
    if (!ogLinPag->PuoChiudere()) {
        cancel = 1;
        return;
    }
    // Stays false for a read-only window, which tells the opener that there are no new totals to
    // take.
    dati.obAggiorna = false;
    if (oiAbilRW != 0) {
        // Whatever way the window closes (its "Chiudi" on a shown row, its close box, or with a
        // new row or no row at all on screen), the line is given the totals of its stored rows:
        // so it is refused while no row has a quantity or an amount, or the line of a level
        // article would be left without quantity; and the rows left without quantity go.
        try {
            if (!CancRecVuoti()) {
                cancel = 1;
                return;
            }
        } catch (const std::exception &e) {
            frmMsgCom::MsgErrfrm(erroreDa(e));
            cancel = 1;
            return;
        }
        // Summed again because rows may just have been deleted. odPrezzo receives the total amount
        // of the rows, not a unit price.
        CalcTotDocum();
        dati.odQta = Funzioni::ValDbl(lab(270)->text());
        dati.odPrezzo = Funzioni::ValDbl(lab(280)->text());
        dati.obAggiorna = true;
    }
    // Raised only once nothing here can refuse the closing: from now on avviaTimer queues nothing,
    // while a window that stays open still needs its deferred actions.
    mbInChiusura = true;
}

}  // namespace Documenti
