#include "documents/GestLivelli.h"

#include "documents/LivelliComune.h"
#include "documents/MatriceLivelliDb.h"

#include "calc/CalcoliIva.h"
#include "calc/CalcoliPrezzi.h"
#include "calc/CalcoliSconti.h"
#include "calc/CalcoliValute.h"
#include "common/Ambiente.h"
#include "common/Blocchi.h"
#include "shell/EventoSicuro.h"
#include "shell/MsgCom.h"
#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/GestDb.h"
#include "suite/core/HashTesto.h"
#include "suite/core/LettorePg.h"
#include "suite/core/LettoreSqlite.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

using namespace Qt::StringLiterals;
using Eventi::sicuro;

namespace Documenti {

namespace {

using Livelli::MarcaNonValido;
const QString &LivelloVuoto = Livelli::Vuoto;

bool stesso(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

const QString TestoAnnulla = u"Esci sen&za salvare"_s;
const QSize DimensioneIniziale(1000, 700);
}  // namespace

frmGestLivelli::frmGestLivelli(QWidget *parent) : FinestraBase(parent)
{
    setObjectName(u"frmGestLivelli"_s);
    setWindowTitle(u"Gestione livelli"_s);
    costruisci();
}

frmGestLivelli::~frmGestLivelli()
{
    // The view lets go of the engine's model before the cells go.
    if (griglia)
        griglia->setModel(nullptr);
}

void frmGestLivelli::costruisci()
{
    auto *v = new QVBoxLayout(this);

    // The invoice and the line: shown, never edited.
    picFisso = new QWidget(this);
    picFisso->setObjectName(u"picFisso"_s);
    Livelli::costruisciIntestazione(*this, picFisso);
    v->addWidget(picFisso);

    // The matrix: the caption of axis 1 over the columns, that of axis 2 beside the rows.
    auto *m = new QGridLayout;
    labLiv1 = new QLabel(u"Gruppo Liv.1"_s, this);
    labLiv1->setObjectName(u"labLiv1"_s);
    labLiv2 = new QLabel(u"Gruppo Liv.2"_s, this);
    labLiv2->setObjectName(u"labLiv2"_s);
    labLiv2->setAlignment(Qt::AlignRight | Qt::AlignTop);
    griglia = new QTableView(this);
    griglia->setObjectName(u"griglia"_s);
    const QFontMetrics fm(griglia->font());
    griglia->horizontalHeader()->setDefaultSectionSize(fm.horizontalAdvance(u"99.999,999"_s) + 16);
    griglia->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ogGriglia = new GrigliaLivelli(this);
    ogGriglia->Griglia(griglia);
    m->addWidget(labLiv1, 0, 1);
    m->addWidget(labLiv2, 1, 0);
    m->addWidget(griglia, 1, 1);
    m->setColumnStretch(1, 1);
    m->setRowStretch(1, 1);
    v->addLayout(m, 1);
    connect(ogGriglia, &GrigliaLivelli::cellaStaPerCambiare, this,
            [this](int h, int vv) { sicuro([&] { staPerCambiare(h, vv); }); });
    connect(ogGriglia, &GrigliaLivelli::cellaCambiata, this, [this](int, int) { sicuro([&] { nuovaCorrente(); }); });
    connect(ogGriglia, &GrigliaLivelli::cellaLasciata, this,
            [this](int h, int vv, bool cambiata) { sicuro([&] { cellaLasciata(h, vv, cambiata); }); });

    // The panel of the current cell.
    picDett = new QFrame(this);
    picDett->setObjectName(u"picDett_0"_s);
    auto *p = new QGridLayout(picDett);
    const auto casella = [&](int indice, QWidget *genitore) { return txt.imposta(indice, new QLineEdit(genitore)); };
    const auto campo = [&](int indice, const QString &didascalia, int r, int c) {
        p->addWidget(label1.imposta(indice, new QLabel(didascalia, picDett)), r, c);
        p->addWidget(casella(indice, picDett), r, c + 1);
    };
    campo(30, u"Livello 1:"_s, 0, 0);
    p->addWidget(lab.imposta(30, new QLabel(picDett)), 0, 2, 1, 2);
    campo(40, u"Livello 2:"_s, 1, 0);
    p->addWidget(lab.imposta(40, new QLabel(picDett)), 1, 2, 1, 2);
    txt(30)->setEnabled(false);
    txt(40)->setEnabled(false);
    p->addWidget(label1.imposta(50, new QLabel(u"Quantità:"_s, picDett)), 0, 4);
    p->addWidget(lab.imposta(50, new QLabel(picDett)), 0, 5);
    campo(60, u"Prezzo:"_s, 2, 0);
    p->addWidget(comHlp.imposta(60, new QPushButton(u".."_s, picDett)), 2, 2);
    campo(70, u"Importo:"_s, 2, 3);
    campo(80, u"Sconto Totale:"_s, 3, 0);
    p->addWidget(comHlp.imposta(80, new QPushButton(u".."_s, picDett)), 3, 2);
    p->addWidget(lab.imposta(80, new QLabel(picDett)), 3, 3);
    campo(120, u"Sconto Cliente:"_s, 4, 0);
    campo(90, u"Sconto Art.:"_s, 4, 3);
    campo(110, u"Sconto Tab:"_s, 5, 0);
    campo(100, u"Sconto Qta:"_s, 5, 3);
    p->addWidget(label1.imposta(175, new QLabel(u"Promozione:"_s, picDett)), 6, 0);
    p->addWidget(che.imposta(175, new QCheckBox(picDett)), 6, 1);
    che(175)->setEnabled(false);
    p->addWidget(label1.imposta(130, new QLabel(u"Disponibilità:"_s, picDett)), 7, 0);
    p->addWidget(lab.imposta(130, new QLabel(picDett)), 7, 1);
    p->addWidget(label1.imposta(141, new QLabel(u"Giacenza:"_s, picDett)), 7, 3);
    p->addWidget(lab.imposta(140, new QLabel(picDett)), 7, 4);
    QLabel *negativa = label1.imposta(140, new QLabel(u"Giacenza negativa"_s, picDett));
    QFont f = negativa->font();
    f.setBold(true);
    negativa->setFont(f);
    QPalette pr = negativa->palette();
    pr.setColor(QPalette::WindowText, Qt::red);
    negativa->setPalette(pr);
    negativa->hide();
    p->addWidget(negativa, 7, 5);
    v->addWidget(picDett);
    for (int i : {60, 80})
        connect(comHlp(i), &QPushButton::clicked, this, [this, i] { sicuro([&] { FrmTastoTxt(i, Qt::Key_F2); }); });

    // Totals, read-only marker, buttons and status.
    auto *t = new QHBoxLayout;
    t->addWidget(new QLabel(u"Quantità totale:"_s, this));
    t->addWidget(lab.imposta(270, new QLabel(this)));
    t->addSpacing(20);
    t->addWidget(new QLabel(u"Totale Articolo:"_s, this));
    t->addWidget(lab.imposta(280, new QLabel(this)));
    t->addStretch();
    QLabel *nonMod = label1.imposta(28, new QLabel(u"Non Modificabile"_s, this));
    nonMod->setFont(f);
    nonMod->setPalette(pr);
    nonMod->hide();
    t->addWidget(nonMod);
    v->addLayout(t);
    auto *b = new QHBoxLayout;
    comSalva = new QPushButton(u"&Salva"_s, this);
    comSalva->setObjectName(u"comSalva"_s);
    comOk = new QPushButton(u"Salva ed &Esci"_s, this);
    comOk->setObjectName(u"comOk"_s);
    ComAnnulla = new QPushButton(TestoAnnulla, this);
    ComAnnulla->setObjectName(u"ComAnnulla"_s);
    b->addStretch();
    b->addWidget(comSalva);
    b->addWidget(comOk);
    b->addWidget(ComAnnulla);
    v->addLayout(b);
    staMessaggi = new QLabel(this);
    staMessaggi->setObjectName(u"staMessaggi"_s);
    staMessaggi->setFrameShape(QFrame::StyledPanel);
    v->addWidget(staMessaggi);
    connect(comSalva, &QPushButton::clicked, this, [this] { sicuro([&] { comSalva_Click(); }); });
    connect(comOk, &QPushButton::clicked, this, [this] { sicuro([&] { comOk_Click(); }); });
    connect(ComAnnulla, &QPushButton::clicked, this, [this] { sicuro([&] { ComAnnulla_Click(); }); });
    resize(DimensioneIniziale);
    for (int i : txt.indici())
        mTavolozze[i] = txt(i)->testAttribute(Qt::WA_SetPalette) ? std::optional<QPalette>(txt(i)->palette()) : std::nullopt;
}

void frmGestLivelli::ripristina()
{
    for (QWidget *w : std::initializer_list<QWidget *>{labLiv1, labLiv2, label1(40), txt(40), lab(40), picDett})
        w->show();
    picDett->setEnabled(true);
    // A box or caption already as a new window has it is left alone: clearing it again lays
    // its text out again for nothing.
    for (int i : txt.indici()) {
        QLineEdit *t = txt(i);
        if (!t->text().isEmpty() || t->isModified() || t->isUndoAvailable() || t->isRedoAvailable())
            t->clear();
    }
    for (int i : lab.indici())
        if (!lab(i)->text().isEmpty())
            lab(i)->clear();
    for (int i : {28, 140})
        label1(i)->hide();
    ComAnnulla->setText(TestoAnnulla);
    messaggio(QString());
    for (const auto &[i, tavolozza] : mTavolozze)
        txt(i)->setPalette(tavolozza.value_or(QPalette()));
    if (QWidget *f = focusWidget())
        f->clearFocus();
    griglia->horizontalScrollBar()->setValue(0);
    griglia->verticalScrollBar()->setValue(0);
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    resize(DimensioneIniziale);
    if (mPosIniziale)
        move(*mPosIniziale);
}

void frmGestLivelli::showEvent(QShowEvent *e)
{
    if (!mPosIniziale)
        mPosIniziale = pos();
    FinestraBase::showEvent(e);
}

// ---- texts ----

QString frmGestLivelli::testoPrezzo(double v) const { return Livelli::testoPrezzo(dati, v); }
QString frmGestLivelli::testoImporto(double v) const { return Livelli::testoImporto(dati, v); }
QString frmGestLivelli::testoQta(double v) const { return Livelli::testoQta(dati, v); }

void frmGestLivelli::messaggio(const QString &t) { staMessaggi->setText(t); }

bool frmGestLivelli::erroreCampo(QWidget *w) const
{
    return Funzioni::ColoreSfondo(w) == QColor::fromRgba(stato().colErrore);
}

Calcoli::ChiaviSconto frmGestLivelli::chiavi() const { return Livelli::chiavi(dati); }

QString frmGestLivelli::Livello1Di(int h, int v) const
{
    if (miNumLiv[miAsseLiv1] == 0)
        return {};
    return msLivCod[miAsseLiv1].value((miAsseLiv1 == 1 ? h : v) - 1);
}

QString frmGestLivelli::Livello2Di(int h, int v) const
{
    if (!mbLiv2 || miNumLiv[miAsseLiv2] == 0)
        return LivelloVuoto;
    return msLivCod[miAsseLiv2].value((miAsseLiv2 == 1 ? h : v) - 1);
}

// ---- loading ----

void frmGestLivelli::Form_Load()
{
    // The opening's statements go out first, built from the line's data alone: on PostgreSQL the
    // server answers them while the window is set back and its header and discounts filled, none
    // of which uses the connection.
    const Testata::ContestoDettaglio &c = dati.contesto;
    const Comune::DbDitta ditta = Comune::dittaCorrente();
    QString articolo = dati.osArticolo;
    LettureApertura letture(ditta);
    // The levels of each group, marked with their axis (1 the article's first group, 2 its
    // second), in the order of their codes; then the line's rows. The levels' descriptions, which
    // only the panel and the headers' tips show, are asked after the rows: joined to the levels,
    // they would keep the server from the rows, which the matrix waits for, a while longer.
    const bool dueGruppi = !Funzioni::Vuoto(dati.osLivGruppo2);
    const QVariantList gruppi = dueGruppi ? QVariantList{dati.osLivGruppo1, dati.osLivGruppo2} : QVariantList{dati.osLivGruppo1};
    const QString livelli = u"SELECT %1 AS Asse, Livello FROM LivComp WHERE LivGruppo = ?"_s;
    letture.aggiungi(LettureApertura::Livelli,
                     dueGruppi ? livelli.arg(1) + u" UNION ALL "_s + livelli.arg(2) + u" ORDER BY Asse, Livello"_s
                               : livelli.arg(1) + u" ORDER BY Livello"_s,
                     gruppi);
    // The line's keys as the header shows them (boxes 600, 610 and 10, which a save reads).
    letture.aggiungi(LettureApertura::Righe,
                     u"SELECT Livello1, Livello2, UM, FatCon, Qta, ValUnitario, ValTotale, ScontoTot, FlagStato, ValLire, "
                     "ValEuro, QtaProv, RigLivOrig, StatoRiga FROM %1 WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s
                         .arg(Livelli::perChiave(ditta, Livelli::tabella(ditta, dati.osFileDocLiv))),
                     {Funzioni::ValInt(c.osAnno), Funzioni::ValLong(c.osNumRif), Funzioni::ValLong(dati.osRigLiv)});
    const QString descrizioni = u"SELECT %1 AS Asse, LivComp.Livello AS Livello, Livelli.Descrizione AS Descrizione FROM LivComp "
                                "INNER JOIN Livelli ON LivComp.Livello = Livelli.Livello WHERE LivComp.LivGruppo = ?"_s;
    letture.aggiungi(LettureApertura::Descrizioni,
                     dueGruppi ? descrizioni.arg(1) + u" UNION ALL "_s + descrizioni.arg(2) : descrizioni.arg(1), gruppi);
    // The captions of the groups only label the axes: asked after the rows too.
    if (const std::optional<QString> sql = Calcoli::SqlDesLivelli(ditta, articolo))
        letture.aggiungi(LettureApertura::Didascalie, *sql);
    if (dati.oiAnnoMag != 0)
        letture.aggiungi(LettureApertura::Giacenze,
                         Calcoli::SqlGiacenzeLivelli(ditta, dati.osArticolo, dati.oiAnnoMag, c.osMagazzino));
    letture.esegui();

    // A window kept from an earlier opening starts again from a new one's state.
    static_cast<StatoMatrice &>(*this) = StatoMatrice();
    ripristina();
    setWindowTitle(u"Gestione livelli"_s + dati.osDecTitolo);
    OpzioniCaricamento opz;
    opz.leggiRO = false;
    FormLoadPri(opz);
    osKeySec = dati.contesto.osKeySec;
    osParam = dati.contesto.osParam;
    miAbil = dati.AbilRw;
    label1(28)->setVisible(miAbil == 0);
    comSalva->setVisible(miAbil != 0);
    comOk->setVisible(miAbil != 0);
    if (miAbil == 0)
        ComAnnulla->setText(u"&Esci"_s);
    if (dati.obDisabTermVisPrz)
        picDett->hide();
    else if (dati.obDisabTermPrz)
        picDett->setEnabled(false);

    Livelli::mostraIntestazione(*this, dati);
    mbCercaListBase = c.obCercaListBase;
    mbLiv2 = !Funzioni::Vuoto(dati.osLivGruppo2);
    ogGriglia->MascheraQta = c.osNumDecQta;
    che(175)->setChecked(stesso(dati.osPromozione, u"S"_s));
    txt(90)->setText(dati.osDetScontoArt);
    txt(120)->setText(dati.osDetScontoClie);
    txt(100)->setText(dati.osDetScontoQta);
    txt(110)->setText(dati.osDetScontoTab);
    txt(80)->setText(dati.osDetScontoTot);
    MostraScontoTot(false);

    PrepVetLiv(letture);

    QStringList des;
    if (letture.presente(LettureApertura::Didascalie))
        if (LetturaRighe q = letture.prendi(LettureApertura::Didascalie); q.prossima())
            for (int i = 0; i < 5; ++i)
                des << q.testo(i);
    const Calcoli::DidascalieLivelli did = Calcoli::DesLivelliDaRiga(des, miNumGruppi);
    const bool orizzontale = stesso(dati.contesto.osLiv1VertOriz, u"O"_s);
    QLabel *asseGruppo1 = orizzontale ? labLiv1 : labLiv2;
    QLabel *asseGruppo2 = orizzontale ? labLiv2 : labLiv1;
    asseGruppo1->setText(did.livello1);
    asseGruppo2->setText(did.livello2);
    if (miNumGruppi < 2) {
        asseGruppo2->hide();
        for (QWidget *w : std::initializer_list<QWidget *>{label1(40), txt(40), lab(40)})
            w->hide();
    }
    label1(30)->setText(did.livello1);
    label1(40)->setText(did.livello2);

    // The stock of every pair of levels, read once for the whole matrix.
    if (letture.presente(LettureApertura::Giacenze)) {
        try {
            LetturaRighe q = letture.prendi(LettureApertura::Giacenze);
            while (q.prossima())
                Calcoli::AggiungiGiacenzaLivelli(mGiacenze, q.testo(0), q.testo(1), q.numero(2), q.numero(3), q.numero(4),
                                                 q.numero(5), q.numero(6));
            Calcoli::ArrotondaGiacenzeLivelli(mGiacenze);
        } catch (const std::exception &e) {
            mGiacenze.clear();
            frmMsgCom::MsgErrfrm(erroreDa(e));
        }
    }
    FormLoadDop(opz);
    PrepMask();
    CalcTotDocum();
    mbCaricato = true;
    oiLoadOk = 1;
    if (!mRigheFuori.empty())
        frmMsgCom::msgCom(u"Il documento contiene %1 righe con livelli non previsti dai gruppi dell'articolo: non sono "
                          "mostrate nella matrice e vengono mantenute al salvataggio"_s
                              .arg(mRigheFuori.size()),
                          u"&Ok"_s);
}

void frmGestLivelli::PrepVetLiv(LettureApertura &letture)
{
    const bool orizzontale = stesso(dati.contesto.osLiv1VertOriz, u"O"_s);
    miAsseLiv1 = orizzontale ? 1 : 2;
    miAsseLiv2 = orizzontale ? 2 : 1;
    miNumLiv[1] = miNumLiv[2] = 0;
    msLivCod[1].clear();
    msLivCod[2].clear();
    msLivDes[1].clear();
    msLivDes[2].clear();
    bool senzaRighe = true;
    try {
        LetturaRighe q = letture.prendi(LettureApertura::Livelli);
        while (q.prossima()) {
            const int asse = q.testo(0) == u"2"_s ? miAsseLiv2 : miAsseLiv1;
            msLivCod[asse] << q.testo(1);
            msLivDes[asse] << QString();  // read after the rows (LeggiDescrizioni)
        }
    } catch (const std::exception &e) {
        for (int a : {1, 2}) {
            msLivCod[a].clear();
            msLivDes[a].clear();
        }
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
    for (int a : {1, 2})
        miNumLiv[a] = static_cast<int>(msLivCod[a].size());
    // The engine takes the new cells before the last opening's go: one reset of the view, its
    // headers measured once.
    auto sorgente = std::make_unique<SorgenteMatrice>(msLivCod[1], msLivDes[1], msLivCod[2], msLivDes[2]);
    ogGriglia->Sorgente(sorgente.get());
    mSorgente = std::move(sorgente);
    // The first cell's levels, which the panel shows at the end, are known before the line's
    // rows: shown while those are still on their way. So is the colour of the panel's price and
    // amount, which a cell just read always has (CaricaCella leaves a colour already set alone).
    MostraLivelli(1, 1);
    const QColor normale = QColor::fromRgba(stato().colNormale);
    Funzioni::ImpColoreSfondo(txt(60), normale);
    Funzioni::ImpColoreSfondo(txt(70), normale);
    msPrzUnico = SorgenteMatrice::NessunPrezzo;
    try {
        // Codes match without regard to case: each axis's positions by code in capitals (the
        // first of codes alike), and by the code as written where that gives the same position,
        // so that a row written as its level is found without a code put in capitals.
        // A code as written is also found by its bytes as the engine gives them, and then takes
        // the level's own text: no text made for it.
        MappaTesto<int> pos[3], esatte[3];
        MappaByte<int> esatteUtf8[3];
        // The bytes of each position's code when it is found as written (empty otherwise).
        std::vector<std::optional<QByteArray>> utf8[3];
        for (int a : {1, 2}) {
            utf8[a].resize(static_cast<size_t>(miNumLiv[a]));
            std::vector<QString> maiuscoli;
            maiuscoli.reserve(static_cast<size_t>(miNumLiv[a]));
            for (const QString &c : std::as_const(msLivCod[a]))
                maiuscoli.push_back(c.toUpper());
            for (int i = miNumLiv[a]; i >= 1; --i)
                pos[a].insert_or_assign(maiuscoli[static_cast<size_t>(i - 1)], i);
            for (int i = 1; i <= miNumLiv[a]; ++i)
                if (pos[a].find(maiuscoli[static_cast<size_t>(i - 1)])->second == i) {
                    esatte[a].emplace(msLivCod[a][i - 1], i);
                    utf8[a][static_cast<size_t>(i - 1)] = esatteUtf8[a].emplace(msLivCod[a][i - 1].toUtf8(), i).first->first;
                }
        }
        const auto posizione = [&](int asse, const QString &codice) {
            if (const auto e = esatte[asse].find(QStringView(codice)); e != esatte[asse].end())
                return e->second;
            const auto p = pos[asse].find(codice.toUpper());
            return p == pos[asse].end() ? 0 : p->second;
        };
        LetturaRighe q = letture.prendi(LettureApertura::Righe);
        const int flag = Funzioni::ValInt(dati.osFlagLivLis);
        const bool condiviso = !Funzioni::Vuoto(dati.osFlagLivLis) && (flag == 0 || flag == 1);
        // Figures repeat from cell to cell (one price for the whole matrix or a row of it, a few
        // quantities): each distinct figure of a kind is written out once per load.
        std::unordered_map<double, QString> prezzi, importi, quantita;
        // An answer held whole in memory is kept, and the stored rows a save compares with are
        // made from it when a save first needs them (PrendiRigheSalvate): the load places the
        // cells only. Otherwise they are made here, row by row.
        const bool tenute = q.tieneRisposta();
        if (!tenute)
            mRigheSalvate.reserve(static_cast<size_t>(mSorgente->C() * mSorgente->R()));
        ColonnaRipetuta colonne[14];
        int ultima[3] = {0, 0, 0};  // the position of the last code found as written, per axis
        const auto scritto = [this](ColonnaRipetuta::Valore *v, std::unordered_map<double, QString> &fatti, double n,
                                    QString (frmGestLivelli::*scrivi)(double) const) {
            if (v && v->scritto)
                return *v->scritto;
            auto it = fatti.find(n);
            if (it == fatti.end())
                it = fatti.emplace(n, (this->*scrivi)(n)).first;
            if (v)
                v->scritto = it->second;
            return it->second;
        };
        while (q.prossima()) {
            senzaRighe = false;
            // A level code of axis `asse`: its position when the code is one of the axis's as
            // written, found by its bytes; otherwise by its text (0 when it is none of the axis's).
            // The rows come in the order of their codes as a rule, as the levels do: the code of
            // the row before, and the one after it, are tried before a search.
            const auto leggiLivello = [&](int i, int asse) {
                if (const std::optional<QByteArrayView> b = q.grezzo(i)) {
                    for (int prova : {ultima[asse], ultima[asse] % std::max(1, miNumLiv[asse]) + 1})
                        if (prova >= 1 && prova <= miNumLiv[asse]) {
                            const std::optional<QByteArray> &u = utf8[asse][static_cast<size_t>(prova - 1)];
                            if (u && *u == *b)
                                return ultima[asse] = prova;
                        }
                    if (const auto e = esatteUtf8[asse].find(*b); e != esatteUtf8[asse].end())
                        return ultima[asse] = e->second;
                }
                const QString *t = testoColonna(q, colonne, i);
                return posizione(asse, t ? *t : QString());
            };
            int k = leggiLivello(0, miAsseLiv1);
            int m = miNumLiv[miAsseLiv2] == 0 ? 1 : leggiLivello(1, miAsseLiv2);
            // The cell's figures, each with its repeated value (for the text it is written as)
            // when read through one.
            double nQta = 0, nPrezzo = 0, nImporto = 0, nQtaProv = 0, nRigLivOrig = 0;
            ColonnaRipetuta::Valore *qta = nullptr, *prezzo = nullptr, *importo = nullptr;
            QString flagStato, qtaProv;
            if (!tenute || k == 0 || m == 0) {
                // The stored row as a save would write it.
                RigaLivello r;
                leggiRigaSalvata(q, colonne, r);
                if (k == 0 || m == 0) {
                    mRigheFuori.push_back(r);
                    if (!tenute)
                        mRigheSalvate.push_back(std::move(r));
                    continue;
                }
                nQta = r.qta;
                nPrezzo = r.valUnitario;
                nImporto = r.valTotale;
                nRigLivOrig = static_cast<double>(r.rigLivOrig);
                flagStato = r.flagStato;
                if (!(r.nulli & (1u << ColQtaProv)))
                    qtaProv = q.testo(11);
                mRigheSalvate.push_back(std::move(r));
            } else {
                qta = numeroColonna(q, colonne, 4, nQta);
                prezzo = numeroColonna(q, colonne, 5, nPrezzo);
                importo = numeroColonna(q, colonne, 6, nImporto);
                if (const QString *t = testoColonna(q, colonne, 8))
                    flagStato = *t;
                if (ColonnaRipetuta::Valore *p = numeroColonna(q, colonne, 11, nQtaProv)) {
                    if (!p->testo)
                        p->testo = q.testo(11);
                    qtaProv = *p->testo;
                }
                numeroColonna(q, colonne, 12, nRigLivOrig);
            }
            const int h = miAsseLiv1 == 1 ? k : m;
            const int v = miAsseLiv1 == 1 ? m : k;
            CellaLivello &cella = mSorgente->cella(h, v);
            cella.prezzo = scritto(prezzo, prezzi, nPrezzo, &frmGestLivelli::testoPrezzo);
            if (condiviso && flag == 0 && msPrzUnico == SorgenteMatrice::NessunPrezzo) {
                msPrzUnico = cella.prezzo;
                MettiPrezzi(-1, msPrzUnico);
            } else if (condiviso && flag == 1 && slotLinea(h, v) == SorgenteMatrice::NessunPrezzo) {
                slotLinea(h, v) = cella.prezzo;
                MettiPrezzi(k, cella.prezzo);
            }
            cella.importo = scritto(importo, importi, nImporto, &frmGestLivelli::testoImporto);
            cella.qta = scritto(qta, quantita, nQta, &frmGestLivelli::testoQta);
            cella.RigLivOrig = static_cast<qint64>(nRigLivOrig);
            cella.FlagStato = flagStato;
            cella.QtaProv = qtaProv;
        }
        if (tenute)
            if (std::optional<LettorePg> r = q.lasciaRisposta())
                mRigheDaLeggere = std::make_shared<RigheLette>(std::move(*r));
        // Rows neither made nor kept are not known: a save then writes them all again.
        mbRigheNote = !tenute || mRigheDaLeggere;
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
    // The rows come in the order of the table's key, as a rule that of their codes too.
    if (!mRigheDaLeggere)
        inOrdineDiCodici(mRigheSalvate);
    LeggiDescrizioni(letture);
    // The discounts below may read the archive.
    letture.finisci();
    mbQtaAttive = false;
    AzzMemSconti(senzaRighe);
    mbQtaAttive = true;
    SbiancaSconti();
}

void frmGestLivelli::PrendiRigheSalvate()
{
    const std::shared_ptr<RigheLette> lette = std::exchange(mRigheDaLeggere, nullptr);
    if (!lette)
        return;
    LetturaRighe q(std::move(lette->righe));
    ColonnaRipetuta colonne[14];
    mRigheSalvate.clear();
    while (q.prossima()) {
        RigaLivello r;
        leggiRigaSalvata(q, colonne, r);
        mRigheSalvate.push_back(std::move(r));
    }
    inOrdineDiCodici(mRigheSalvate);
}

void frmGestLivelli::LeggiDescrizioni(LettureApertura &letture)
{
    // A description goes to the level of its axis with the same code as written: both lists
    // come from the same codes of the groups. A level without one (or whose group changed
    // between the two readings) keeps the empty description. Without levels (they could not be
    // read) nothing is asked: the failure was told once.
    if (miNumLiv[1] == 0 && miNumLiv[2] == 0)
        return;
    try {
        LetturaRighe q = letture.prendi(LettureApertura::Descrizioni);
        MappaTesto<int> posizioni[3];
        for (int a : {1, 2})
            for (int i = 0; i < miNumLiv[a]; ++i)
                posizioni[a].emplace(msLivCod[a][i], i);
        while (q.prossima()) {
            const int asse = q.testo(0) == u"2"_s ? miAsseLiv2 : miAsseLiv1;
            if (const auto it = posizioni[asse].find(q.testo(1)); it != posizioni[asse].end())
                msLivDes[asse][it->second] = q.testo(2);
        }
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
    mSorgente->descrizioni(msLivDes[1], msLivDes[2]);
}

QString &frmGestLivelli::slotLinea(int h, int v)
{
    const int pos1 = miAsseLiv1 == 1 ? h : v;
    auto it = mSorgente->prezziLinea.find(pos1);
    if (it == mSorgente->prezziLinea.end())
        it = mSorgente->prezziLinea.emplace(pos1, SorgenteMatrice::NessunPrezzo).first;
    return it->second;
}

void frmGestLivelli::MettiPrezzi(int pos1, const QString &prezzo)
{
    for (int h = 1; h <= mSorgente->C(); ++h)
        for (int v = 1; v <= mSorgente->R(); ++v)
            if (pos1 == -1 || (miAsseLiv1 == 1 ? h : v) == pos1)
                mSorgente->cella(h, v).prezzo = prezzo;
}

void frmGestLivelli::PrepMask()
{
    griglia->horizontalHeader()->setVisible(NumTotLiv(1, false) > 0);
    griglia->verticalHeader()->setVisible(NumTotLiv(2, false) > 0);
    mPannelloH = mPannelloV = 0;
    CaricaCella(1, 1);
}

// ---- totals ----

void frmGestLivelli::CalcTotDocum()
{
    double importo = 0;
    CifreCelle cifra;
    // A cell whose quantity is no number counts for neither total: its amount is of the
    // quantity it had.
    for (int h = 1; h <= mSorgente->C(); ++h)
        for (int v = 1; v <= mSorgente->R(); ++v)
            if (!mSorgente->cella(h, v).qtaNonValida)
                importo += cellaDelPannello(h, v) ? Funzioni::ValDbl(txt(70)->text()) : cifra(msCelImp(h, v));
    lab(280)->setText(testoImporto(importo));
    lab(270)->setText(testoQta(ogGriglia->TotaleQta()));
}

// ---- the current cell and the panel ----

void frmGestLivelli::SalvaPannello()
{
    if (mPannelloH <= 0)
        return;
    CellaLivello &c = mSorgente->cella(mPannelloH, mPannelloV);
    c.prezzo = txt(60)->text();
    c.prezzoNonValido = erroreCampo(txt(60));
    c.importo = txt(70)->text();
    c.importoNonValido = erroreCampo(txt(70));
}

void frmGestLivelli::staPerCambiare(int, int)
{
    // A panel field keeps the keyboard while the cell moves: its value counts for the old cell.
    const int i = indiceTxt(QApplication::focusWidget());
    if (i >= 60 && i <= 120)
        txt_LostFocus(i);
    SalvaPannello();
}

void frmGestLivelli::nuovaCorrente()
{
    CaricaCella(miPos1(), miPos2());
    const int i = indiceTxt(QApplication::focusWidget());
    if (i >= 60 && i <= 120)
        txt_GotFocus(i);
}

void frmGestLivelli::CaricaCella(int h, int v)
{
    CellaLivello &c = mSorgente->cella(h, v);
    lab(50)->setText(c.qtaNonValida ? QString() : c.qta);
    const int flag = Funzioni::ValInt(dati.osFlagLivLis);
    const bool condiviso = !Funzioni::Vuoto(dati.osFlagLivLis) && (flag == 0 || flag == 1);
    mPannelloH = h;
    mPannelloV = v;
    if (c.prezzo != SorgenteMatrice::NessunPrezzo) {
        txt(60)->setText(c.prezzo);
        txt(70)->setText(c.importo);
    } else {
        txt(70)->setText(c.importo);
        if (condiviso && flag == 0 && msPrzUnico != SorgenteMatrice::NessunPrezzo) {
            c.prezzo = msPrzUnico;
        } else if (condiviso && flag == 1 && slotLinea(h, v) != SorgenteMatrice::NessunPrezzo) {
            c.prezzo = slotLinea(h, v);
        } else {
            CercaListino(h, v, false);
            txt(70)->clear();
            if (!Funzioni::Vuoto(c.prezzo) && condiviso) {
                if (flag == 0) {
                    msPrzUnico = c.prezzo;
                    MettiPrezzi(-1, c.prezzo);
                } else {
                    slotLinea(h, v) = c.prezzo;
                    MettiPrezzi(miAsseLiv1 == 1 ? h : v, c.prezzo);
                }
            }
        }
        txt(60)->setText(c.prezzo);
        CalcDaUnitario(h, v);
    }
    const QColor normale = QColor::fromRgba(stato().colNormale), errore = QColor::fromRgba(stato().colErrore);
    Funzioni::ImpColoreSfondo(txt(60), c.prezzoNonValido ? errore : normale);
    Funzioni::ImpColoreSfondo(txt(70), c.importoNonValido ? errore : normale);

    MostraLivelli(h, v);
    MostraDispGiac();
}

void frmGestLivelli::MostraLivelli(int h, int v)
{
    // The level boxes are never typed into: a box that shows its code already is left as it is
    // (setting a line edit's text lays it out again).
    const auto mostra = [](QLineEdit *t, const QString &codice) {
        if (t->text() != codice)
            t->setText(codice);
    };
    const int p1 = miAsseLiv1 == 1 ? h : v, p2 = miAsseLiv2 == 1 ? h : v;
    if (miNumLiv[miAsseLiv1] > 0) {
        mostra(txt(30), msLivCod[miAsseLiv1].value(p1 - 1));
        lab(30)->setText(msLivDes[miAsseLiv1].value(p1 - 1));
    } else {
        mostra(txt(30), LivelloVuoto);
    }
    if (mbLiv2 && miNumLiv[miAsseLiv2] > 0) {
        mostra(txt(40), msLivCod[miAsseLiv2].value(p2 - 1));
        lab(40)->setText(msLivDes[miAsseLiv2].value(p2 - 1));
    } else {
        mostra(txt(40), LivelloVuoto);
    }
}

void frmGestLivelli::cellaLasciata(int h, int v, bool cambiata)
{
    messaggio(QString());
    CellaLivello &c = mSorgente->cella(h, v);
    if (cellaDelPannello(h, v))
        lab(50)->setText(c.qtaNonValida ? QString() : c.qta);
    const bool vuota = Funzioni::Vuoto(c.qta);
    if (cambiata) {
        if (!Funzioni::Vuoto(dati.osArticolo) && !stesso(dati.osPromozione, u"S"_s)) {
            Calcoli::ScontoTrovato trovato = mSconti.qta;
            const bool cambiato = Calcoli::CercaScontoQta(Comune::dittaCorrente(), chiavi(), QtaTot(), dati.contesto.osMoneta,
                                                          txt(100)->text(), trovato);
            mSconti.qta = trovato;
            if (cambiato)
                ElaboraSconti(!vuota, false);
        }
        if (!vuota)
            CalcPrezzo(0, h, v);
        else if (cellaDelPannello(h, v))
            txt(70)->clear();
        else
            c.importo.clear();
    }
    if (cellaDelPannello(h, v)) {
        SalvaPannello();
        AggPrzUnici(c.prezzoNonValido);
    }
    if (cambiata)
        CalcTotDocum();
}

// ---- prices and discounts ----

void frmGestLivelli::CercaListino(int h, int v, bool noPrz)
{
    CellaLivello &c = mSorgente->cella(h, v);
    double prezzo = 0;
    try {
        prezzo = CercaPrezzo(h, v, noPrz);
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
        return;
    }
    c.prezzo = prezzo == 0 ? QString() : testoPrezzo(prezzo);
    c.prezzoNonValido = false;
    if (std::abs(prezzo) >= 5e-9) {
        const int flag = Funzioni::ValInt(dati.osFlagLivLis);
        if (!Funzioni::Vuoto(dati.osFlagLivLis) && flag == 0)
            msPrzUnico = c.prezzo;
        else if (flag == 1)
            slotLinea(h, v) = c.prezzo;
    }
}

double frmGestLivelli::CercaPrezzo(int h, int v, bool noPrz)
{
    const int flag = Funzioni::ValInt(dati.osFlagLivLis);
    if (!noPrz && flag < 2) {
        const QString &condiviso = flag == 0 ? msPrzUnico : slotLinea(h, v);
        if (condiviso != SorgenteMatrice::NessunPrezzo)
            return Funzioni::ValDbl(condiviso);
    }
    const QString l1 = Livello1Di(h, v), l2 = Livello2Di(h, v);
    if (Funzioni::Vuoto(l1) || Funzioni::Vuoto(l2))
        return 0;
    return Livelli::prezzoListino(dati, txt(670)->text(), l1, l2);
}

void frmGestLivelli::AzzMemSconti(bool noRec)
{
    mSconti = Livelli::scontiIniziali(dati);
    if (noRec)
        ElaboraSconti(false, true);
}

void frmGestLivelli::ElaboraSconti(bool aggPrezzi, bool ricalcSconti)
{
    if (ricalcSconti)
        SbiancaSconti();
    Livelli::impostaSconti(*this, this, dati, mSconti, QtaTot(), ricalcSconti);
    CalcScontoTot(aggPrezzi);
}

void frmGestLivelli::SbiancaSconti()
{
    Livelli::sbiancaSconti(*this, dati);
    MostraScontoTot(false);
}

void frmGestLivelli::prezziDaSconto()
{
    if (!mSorgente)
        return;
    for (int h = 1; h <= mSorgente->C(); ++h)
        for (int v = 1; v <= mSorgente->R(); ++v)
            CalcPrezzo(0, h, v);
}

double frmGestLivelli::UnitScont(double prezzo) const
{
    return Calcoli::ApplicaSconto(prezzo, mdPercSconto, dati.contesto.oiNumDecMonGes, stato().calcoli.gbArrUnitIntermedio);
}

double frmGestLivelli::QtaTot() const { return mbQtaAttive && mSorgente ? ogGriglia->TotaleQta() : 0; }

void frmGestLivelli::CalcPrezzo(int base, int h, int v)
{
    // A quantity that is no number stays as typed, marked, until the clerk mends it: neither
    // worked out again from the amount nor a base for it.
    if (mSorgente->cella(h, v).qtaNonValida)
        return;
    const double prezzo = Funzioni::ValDbl(cellaDelPannello(h, v) ? txt(60)->text() : msCelPrz(h, v));
    if (base == 2 || (prezzo == 0 && base != 1))
        CalcDaTotale(h, v);
    else
        CalcDaUnitario(h, v);
}

void frmGestLivelli::CalcDaUnitario(int h, int v)
{
    const bool pannello = cellaDelPannello(h, v);
    CellaLivello &c = mSorgente->cella(h, v);
    const double prezzo = Funzioni::ValDbl(pannello ? txt(60)->text() : c.prezzo);
    const double totale = Funzioni::ValDbl(pannello ? txt(70)->text() : c.importo);
    const double qta = Funzioni::ValDbl(c.qta);
    if (qta != 0) {
        const QString t = testoImporto(Calcoli::CalcTotRiga(prezzo, qta, mdPercSconto, stato().calcoli.gbArrUnitIntermedio,
                                                            dati.contesto.oiNumDecMonGes));
        if (pannello)
            txt(70)->setText(t);
        else
            c.importo = t;
        return;
    }
    const double unitario = UnitScont(prezzo);
    if (unitario != 0 && totale != 0) {
        c.qta = testoQta(totale / unitario);
        ogGriglia->Aggiorna();
    }
}

void frmGestLivelli::CalcDaTotale(int h, int v)
{
    const bool pannello = cellaDelPannello(h, v);
    CellaLivello &c = mSorgente->cella(h, v);
    const double prezzo = Funzioni::ValDbl(pannello ? txt(60)->text() : c.prezzo);
    const double totale = Funzioni::ValDbl(pannello ? txt(70)->text() : c.importo);
    const double qta = Funzioni::ValDbl(c.qta);
    if (qta != 0) {
        const QString p = testoPrezzo(Calcoli::TogliSconto(totale / qta, mdPercSconto, 0, false));
        if (pannello)
            txt(60)->setText(p);
        else
            c.prezzo = p;
    } else if (prezzo != 0) {
        // A discount of 100 % leaves no unit price to divide by: the quantity stays as it is.
        const double unitario = UnitScont(prezzo);
        if (unitario != 0) {
            c.qta = testoQta(totale / unitario);
            ogGriglia->Aggiorna();
        }
    }
}

void frmGestLivelli::AggPrzUnici(bool nonValido)
{
    if (Funzioni::Vuoto(dati.osFlagLivLis) || mPannelloH <= 0)
        return;
    const int flag = Funzioni::ValInt(dati.osFlagLivLis);
    const int h0 = mPannelloH, v0 = mPannelloV;
    const QString prezzo = msCelPrz(h0, v0);
    const auto spargi = [&](int pos1) {
        for (int h = 1; h <= mSorgente->C(); ++h)
            for (int v = 1; v <= mSorgente->R(); ++v) {
                if (pos1 != -1 && (miAsseLiv1 == 1 ? h : v) != pos1)
                    continue;
                CellaLivello &c = mSorgente->cella(h, v);
                c.prezzo = prezzo;
                c.prezzoNonValido = nonValido;
                if (cellaDelPannello(h, v))
                    txt(60)->setText(prezzo);
                CalcPrezzo(1, h, v);
            }
    };
    if (flag == 0) {
        if (!stesso(prezzo, msPrzUnico)) {
            msPrzUnico = prezzo;
            spargi(-1);
        }
    } else if (flag == 1) {
        QString &slot = slotLinea(h0, v0);
        if (!stesso(prezzo, slot)) {
            slot = prezzo;
            spargi(miAsseLiv1 == 1 ? h0 : v0);
        }
    }
    SalvaPannello();
}

// ---- panel fields ----

void frmGestLivelli::txt_GotFocus(int indice)
{
    if (indice == 60) {
        Funzioni::EntraCampo(txt(60), Funzioni::TipoCampo::Doppio, QColor::fromRgba(stato().colNormale));
        messaggio(u"F2=rileggi prezzo; F3=cerca listini; F7=Scorpora/iva prezzo unitario"_s);
    } else if (indice == 70) {
        Funzioni::EntraCampo(txt(70), Funzioni::TipoCampo::Doppio, QColor::fromRgba(stato().colNormale));
    }
    msValPrecTxt[indice] = erroreCampo(txt(indice)) ? MarcaNonValido : txt(indice)->text();
    FinestraBase::txt_GotFocus(indice);
}

void frmGestLivelli::txt_LostFocus(int indice)
{
    FinestraBase::txt_LostFocus(indice);
    if (!mbCaricato || indice < 60 || indice > 120)
        return;
    const bool cambiato = txt(indice)->text() != msValPrecTxt[indice];
    msValPrecTxt[indice] = txt(indice)->text();
    messaggio(QString());
    switch (indice) {
    case 60:
    case 70: {
        if (cambiato)
            CalcPrezzo(indice == 60 ? 1 : 2, mPannelloH, mPannelloV);
        if (!Funzioni::EsciCampo(txt(indice), Funzioni::TipoCampo::Doppio, dati.contesto.osNumDecMonGes))
            messaggio(u"Campo numerico: valore non valido"_s);
        if (indice == 60 && cambiato) {
            SalvaPannello();
            AggPrzUnici(erroreCampo(txt(60)));
        }
        msValPrecTxt[indice] = txt(indice)->text();
        break;
    }
    default:
        UscitaSconto(indice, cambiato);
        break;
    }
    if (cambiato) {
        SalvaPannello();
        CalcTotDocum();
    }
}

void frmGestLivelli::txt_KeyUp(int indice, int tastoQt, int shift)
{
    if (shift != 0 || mPannelloH <= 0)
        return;
    const int h = mPannelloH, v = mPannelloV;
    if (indice == 60 && tastoQt == Qt::Key_F2) {
        // The price read again from the lists, then shared as the article shares its prices.
        CercaListino(h, v, true);
        txt(60)->setText(msCelPrz(h, v));
        Funzioni::ImpColoreSfondo(txt(60), QColor::fromRgba(stato().colNormale));
        msValPrecTxt[60] = txt(60)->text();
        const int flag = Funzioni::ValInt(dati.osFlagLivLis);
        if (!Funzioni::Vuoto(dati.osFlagLivLis) && (flag == 0 || flag == 1)) {
            const QString prezzo = msCelPrz(h, v);
            if (flag == 0)
                msPrzUnico = prezzo;
            else
                slotLinea(h, v) = prezzo;
            const int pos1 = flag == 0 ? -1 : (miAsseLiv1 == 1 ? h : v);
            for (int i = 1; i <= mSorgente->C(); ++i)
                for (int j = 1; j <= mSorgente->R(); ++j) {
                    if (pos1 != -1 && (miAsseLiv1 == 1 ? i : j) != pos1)
                        continue;
                    msCelPrz(i, j) = prezzo;
                    mSorgente->cella(i, j).prezzoNonValido = false;
                    CalcPrezzo(1, i, j);
                }
            SalvaPannello();
            CalcTotDocum();
        }
    } else if (indice == 60 && tastoQt == Qt::Key_F7) {
        txt(60)->setText(Livelli::prezzoIvaInvertita(dati, txt(60)->text()));
        CalcPrezzo(1, h, v);
    } else if (indice == 60 && tastoQt == Qt::Key_F3) {
        // A price picked from the article's lists for the cell's pair of levels.
        if (const std::optional<QString> p = Livelli::prezzoDaListino(dati, txt(20), txt(60), txt(30)->text(), txt(40)->text())) {
            txt(60)->setText(*p);
            CalcPrezzo(1, h, v);
            SalvaPannello();
            AggPrzUnici(false);
            CalcTotDocum();
            msValPrecTxt[60] = txt(60)->text();
        }
    } else if (indice == 80 && tastoQt == Qt::Key_F2) {
        // Every discount worked out afresh, the quantity discount searched again.
        mSconti.qta = Calcoli::ScontiRiga().qta;
        dati.osDetScontoQta.clear();
        ElaboraSconti(true, true);
        SalvaPannello();
        CalcTotDocum();
    }
}

bool frmGestLivelli::eventFilter(QObject *obj, QEvent *ev)
{
    // A window kept hidden between openings takes no key meant for it.
    if (!isVisible() && (ev->type() == QEvent::KeyPress || ev->type() == QEvent::KeyRelease || ev->type() == QEvent::ShortcutOverride))
        if (auto *w = qobject_cast<QWidget *>(obj); w && w->window() == this)
            return true;
    // The function keys of a panel field act when they are released, as typed.
    if (ev->type() == QEvent::KeyRelease && isEnabled()) {
        const int i = indiceTxt(obj);
        if (i >= 0 && obj == QApplication::focusWidget()) {
            auto *k = static_cast<QKeyEvent *>(ev);
            if (!k->isAutoRepeat()) {
                const int shift = static_cast<int>(k->modifiers() & ~Qt::KeypadModifier);
                sicuro([&] { txt_KeyUp(i, k->key(), shift); });
            }
        }
    }
    return FinestraBase::eventFilter(obj, ev);
}

// ---- stock ----

void frmGestLivelli::MostraDispGiac()
{
    std::optional<Calcoli::Giacenza> g;
    if (dati.oiAnnoMag != 0) {
        const auto it = mGiacenze.find({txt(30)->text().trimmed().toUpper(), txt(40)->text().trimmed().toUpper()});
        g = it == mGiacenze.end() ? Calcoli::Giacenza() : it->second;
    }
    Livelli::mostraGiacenza(*this, dati, g, stesso(dati.osSegnalGiac, u"S"_s) || stesso(dati.osSegnalGiac, u"B"_s));
}

// ---- saving ----

QLineEdit *frmGestLivelli::editorCella() const
{
    QWidget *f = QApplication::focusWidget();
    if (f && griglia && f->parentWidget() == griglia->viewport())
        return qobject_cast<QLineEdit *>(f);
    return nullptr;
}

void frmGestLivelli::confermaCella()
{
    if (QLineEdit *e = editorCella()) {
        emit griglia->itemDelegate()->commitData(e);
        emit griglia->itemDelegate()->closeEditor(e);
    }
}

bool frmGestLivelli::SalvaDati()
{
    PrendiRigheSalvate();
    confermaCella();
    SalvaPannello();
    CalcTotDocum();
    for (int i : {60, 70, 80, 90, 100, 110, 120}) {
        if (erroreCampo(txt(i))) {
            frmMsgCom::msgCom(u"ci sono dei dati non validi"_s, u"&Ok"_s);
            if (!(dati.obDisabTermPrz && dati.obDisabTermVisPrz))
                txt(i)->setFocus();
            return false;
        }
    }
    for (int h = 1; h <= mSorgente->C(); ++h)
        for (int v = 1; v <= mSorgente->R(); ++v) {
            const CellaLivello &c = mSorgente->cella(h, v);
            if (c.qtaNonValida) {
                // The cell by its headings as the clerk reads them: its row's, then its column's.
                QStringList nome;
                for (const QString &codice : {mSorgente->codice(2, v), mSorgente->codice(1, h)})
                    if (!codice.isEmpty())
                        nome << codice;
                frmMsgCom::msgCom(u"Quantità non valida: "_s + nome.join(u" / "_s), u"&Ok"_s);
                ogGriglia->ImpCellaCorrente(h, v, true);
                return false;
            }
            if (c.prezzoNonValido || c.importoNonValido) {
                frmMsgCom::msgCom(u"ci sono dei dati non validi"_s, u"&Ok"_s);
                ogGriglia->ImpCellaCorrente(h, v, true);
                if (!(dati.obDisabTermPrz && dati.obDisabTermVisPrz) && picDett->isEnabled())
                    txt(c.prezzoNonValido ? 60 : 70)->setFocus();
                return false;
            }
            // A negative quantity would get no row while the line counted it.
            if (Funzioni::ValDbl(c.qta) < 0) {
                frmMsgCom::msgCom(u"Quantità negativa nel livello %1 %2: impossibile salvare"_s.arg(Livello1Di(h, v),
                                                                                                   Livello2Di(h, v) == LivelloVuoto
                                                                                                       ? QString()
                                                                                                       : Livello2Di(h, v))
                                      .trimmed(),
                                  u"&Ok"_s);
                ogGriglia->ImpCellaCorrente(h, v, true);
                return false;
            }
        }
    // What is wrong with a cell is told first: a quantity that is no number is no quantity.
    const double totale = Funzioni::ValDbl(lab(270)->text());
    if (std::abs(totale) < 5e-9) {
        frmMsgCom::msgCom(u"Impossibile salvare senza inserire delle quantità"_s, u"&Ok"_s);
        return false;
    }

    const Testata::ContestoDettaglio &ctx = dati.contesto;
    const QVariant anno = Funzioni::ValInt(txt(600)->text());
    const QVariant numRif = Funzioni::ValLong(txt(610)->text());
    const QVariant rigLiv = Funzioni::ValLong(txt(10)->text());
    // The rows the matrix makes, by their two level codes, and those kept from outside it.
    std::vector<RigaLivello> nuove;
    nuove.reserve(static_cast<size_t>(mSorgente->C() * mSorgente->R()) + mRigheFuori.size());
    const auto testoDb = [](RigaLivello &r, int colonna, QString &campo, const QString &valore) {
        if (valore.isNull())
            r.nulli |= 1u << colonna;
        else
            campo = Funzioni::TestoPerDb(valore);
    };
    const QString scontoTot = txt(80)->text();
    std::unordered_map<double, Calcoli::EsitoConvValuta> convertiti;
    for (int h = 1; h <= mSorgente->C(); ++h)
        for (int v = 1; v <= mSorgente->R(); ++v) {
            const CellaLivello &c = mSorgente->cella(h, v);
            const double q = Funzioni::ValDbl(c.qta);
            if (q <= 0)
                continue;
            RigaLivello r;
            testoDb(r, ColLivello1, r.livello1, Livello1Di(h, v));
            testoDb(r, ColLivello2, r.livello2, NumTotLiv(miAsseLiv2, false) == 0 ? LivelloVuoto : Livello2Di(h, v));
            r.rigLivOrig = c.RigLivOrig;
            testoDb(r, ColUM, r.um, dati.osUm);
            r.fatCon = dati.odFatCon;
            r.qta = q;
            r.valUnitario = Funzioni::ValDbl(c.prezzo);
            r.valTotale = Funzioni::ValDbl(c.importo);
            testoDb(r, ColScontoTot, r.scontoTot, scontoTot);
            testoDb(r, ColFlagStato, r.flagStato, c.FlagStato);
            // Amounts repeat from cell to cell: each distinct one is converted once.
            auto conv = convertiti.find(r.valTotale);
            if (conv == convertiti.end())
                conv = convertiti.emplace(r.valTotale, Livelli::lireEuro(ctx, r.valTotale)).first;
            const Calcoli::EsitoConvValuta &e = conv->second;
            r.valLire = e.lire;
            r.valEuro = e.euro;
            if (Funzioni::Vuoto(c.QtaProv))
                r.nulli |= 1u << ColQtaProv;
            else
                r.qtaProv = Funzioni::ValDbl(c.QtaProv);
            r.nulli |= 1u << ColStatoRiga;
            nuove.push_back(std::move(r));
        }
    // The cells come in the order of their codes as a rule; a row kept from outside the matrix
    // gives way to a cell of the same codes.
    nuove.insert(nuove.end(), mRigheFuori.cbegin(), mRigheFuori.cend());
    inOrdineDiCodici(nuove);
    // A row's values in the order of ColonneRiga, each Null column a Null of its kind.
    const QVariant testoNullo{QMetaType(QMetaType::QString)}, numeroNullo{QMetaType(QMetaType::Double)},
        interoNullo{QMetaType(QMetaType::LongLong)};
    const auto valori = [&](const RigaLivello &r, QVariantList &out) {
        const auto nullo = [&](int colonna) { return (r.nulli & (1u << colonna)) != 0; };
        const auto testo = [&](int colonna, const QString &t) {
            if (nullo(colonna))
                out << testoNullo;
            else
                out.emplaceBack(t);
        };
        const auto numero = [&](int colonna, double x) {
            if (nullo(colonna))
                out << numeroNullo;
            else
                out.emplaceBack(x);
        };
        out << anno << numRif << rigLiv;
        testo(ColLivello1, r.livello1);
        testo(ColLivello2, r.livello2);
        if (nullo(ColRigLivOrig))
            out << interoNullo;
        else
            out.emplaceBack(r.rigLivOrig);
        testo(ColUM, r.um);
        numero(ColFatCon, r.fatCon);
        numero(ColQta, r.qta);
        numero(ColValUnitario, r.valUnitario);
        numero(ColValTotale, r.valTotale);
        testo(ColScontoTot, r.scontoTot);
        testo(ColFlagStato, r.flagStato);
        numero(ColValLire, r.valLire);
        numero(ColValEuro, r.valEuro);
        numero(ColQtaProv, r.qtaProv);
        testo(ColStatoRiga, r.statoRiga);
    };

    double qtaSalvata = 0, impSalvato = 0;
    qint64 scritte = 0;
    try {
        const Comune::DbDitta d = Comune::dittaCorrente();
        const QString tab = Livelli::tabella(d, dati.osFileDocLiv);
        // Only what differs from the stored rows is written: a stored row the matrix no longer
        // has, or has with other values, is deleted, and a row the table lacks, or holds with
        // other values, is inserted. When every stored row goes (or the stored rows were not
        // read), the line's rows go with one statement.
        // Both sets are in the order of their codes: walked side by side.
        std::vector<std::pair<QString, QString>> daCancellare;
        std::vector<const RigaLivello *> daInserire;
        daInserire.reserve(nuove.size());
        const auto prima = [](const RigaLivello &a, const RigaLivello &b) {
            return std::tie(a.livello1, a.livello2) < std::tie(b.livello1, b.livello2);
        };
        for (auto s = mRigheSalvate.cbegin(), n = nuove.cbegin(); s != mRigheSalvate.cend() || n != nuove.cend();) {
            if (n == nuove.cend() || (s != mRigheSalvate.cend() && prima(*s, *n))) {
                daCancellare.emplace_back(s->livello1, s->livello2);
                ++s;
            } else if (s == mRigheSalvate.cend() || prima(*n, *s)) {
                daInserire.push_back(&*n);
                ++n;
            } else {
                if (!(*n == *s)) {
                    daCancellare.emplace_back(s->livello1, s->livello2);
                    daInserire.push_back(&*n);
                } else if (!mbRigheNote) {
                    daInserire.push_back(&*n);
                }
                ++s;
                ++n;
            }
        }

        Salvataggio sal;
        sal.tabella = tab;
        if (!mbRigheNote || (!daCancellare.empty() && daCancellare.size() == mRigheSalvate.size())) {
            sal.cancellazioni.push_back(
                {u"DELETE FROM %1 WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s.arg(Livelli::perChiave(d, tab)),
                 {anno, numRif, rigLiv}});
        } else {
            for (size_t i = 0; i < daCancellare.size(); i += CoppiePerDelete) {
                const size_t fine = std::min(daCancellare.size(), i + CoppiePerDelete);
                QStringList coppie;
                QVariantList par{anno, numRif, rigLiv};
                for (size_t j = i; j < fine; ++j) {
                    coppie << u"(Livello1 = ? AND Livello2 = ?)"_s;
                    par << daCancellare[j].first << daCancellare[j].second;
                }
                sal.cancellazioni.push_back(
                    {u"DELETE FROM %1 WHERE Anno = ? AND NumRif = ? AND RigLiv = ? AND (%2)"_s.arg(Livelli::perChiave(d, tab),
                                                                                               coppie.join(u" OR "_s)),
                     par});
            }
        }
        sal.righe = daInserire.size();
        sal.valori = [&](size_t i, QVariantList &out) { valori(*daInserire[i], out); };
        // The line is given back what is stored, read back inside the same transaction.
        sal.totali = {u"SELECT COUNT(*), SUM(Qta), SUM(ValTotale) FROM %1 WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s.arg(
                          Livelli::perChiave(d, tab)),
                      {anno, numRif, rigLiv}};
        Transazione tr(d.db, d.chiave);
        // The level rows are the working copy's: only while its lock row is still this program's.
        Comune::blocchi().VerificaSeChiave(dati.osChiaveBlocco);
        eseguiSalvataggio(d, sal, [&](const LetturaRighe &q) {
            scritte = static_cast<qint64>(q.numero(0));
            qtaSalvata = q.numero(1);
            impSalvato = q.numero(2);
        });
        tr.conferma();
        mRigheSalvate = std::move(nuove);
        mbRigheNote = true;
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
        return false;
    }
    mbRigheScritte = scritte > 0;
    mdQtaSalvata = qtaSalvata;
    mdImpSalvato = impSalvato;
    dati.osDetScontoArt = txt(90)->text();
    dati.osDetScontoClie = txt(120)->text();
    dati.osDetScontoQta = txt(100)->text();
    dati.osDetScontoTab = txt(110)->text();
    dati.osDetScontoTot = txt(80)->text();
    if (mSconti.tab.ridProvv != -2)
        dati.odPercRidProvv = mSconti.tab.ridProvv;
    if (mSconti.qta.ridProvv != -2)
        dati.odPercRidProvvQta = mSconti.qta.ridProvv;
    return true;
}

bool frmGestLivelli::NoDatiMem()
{
    try {
        const Comune::DbDitta d = Comune::dittaCorrente();
        QSqlQuery q = d.db.EseguiParametri(
            d.chiave,
            u"SELECT COUNT(*) FROM %1 WHERE Anno = ? AND NumRif = ? AND RigLiv = ?"_s.arg(Livelli::tabella(d, dati.osFileDocLiv)),
            {Funzioni::ValInt(txt(600)->text()), Funzioni::ValLong(txt(610)->text()), Funzioni::ValLong(txt(10)->text())});
        const qint64 n = q.next() ? q.value(0).toLongLong() : 0;
        q.finish();
        return n <= 0;
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
        return false;
    }
}

// ---- buttons, keys and exit ----

void frmGestLivelli::comSalva_Click() { SalvaDati(); }

void frmGestLivelli::comOk_Click()
{
    if (!SalvaDati())
        return;
    mbEsciSalva = true;
    close();
}

void frmGestLivelli::ComAnnulla_Click() { close(); }

bool frmGestLivelli::QtaSulloSchermo() const
{
    if (!mSorgente)
        return false;
    CifreCelle cifra;
    for (int h = 1; h <= mSorgente->C(); ++h)
        for (int v = 1; v <= mSorgente->R(); ++v)
            if (const CellaLivello &c = mSorgente->cella(h, v); !c.qtaNonValida && cifra(c.qta) != 0)
                return true;
    return false;
}

void frmGestLivelli::Form_Unload(int &cancel)
{
    // The close counts what the clerk sees, the cell just typed included. A line of levels is
    // never left with no level row stored: with quantities on screen not saved yet the refusal
    // says so, rather than that no level holds a quantity.
    if (miAbil != 0)
        confermaCella();
    if (miAbil != 0 && NoDatiMem()) {
        frmMsgCom::msgCom(QtaSulloSchermo() ? u"Quantità non salvate: salvare (F10) prima di uscire"_s
                                            : u"Nessun livello con quantità diversa da 0: impossibile uscire"_s,
                          u"&Ok"_s);
        cancel = -1;
        return;
    }
    if (miAbil != 0 && !mbEsciSalva &&
        frmMsgCom::msgCom(u"Confermi uscita senza salvataggio dei dati"_s, u"&Ok"_s, u"&Annulla"_s) != 1) {
        cancel = -1;
        return;
    }
    // The line follows only rows that a save stored: the totals of the last successful save.
    dati.obAggiorna = miAbil != 0 && (mbEsciSalva || mbRigheScritte);
    dati.odQta = mdQtaSalvata;
    dati.odPrezzo = mdImpSalvato;
}

bool frmGestLivelli::tastoGiu(QKeyEvent *e)
{
    const Qt::KeyboardModifiers mod = e->modifiers() & ~Qt::KeypadModifier;
    if (e->key() == Qt::Key_F10 && mod == Qt::NoModifier) {
        // Read-only: the key is used and nothing happens.
        if (miAbil != 0 && comOk->isVisible()) {
            const int i = indiceTxt(QApplication::focusWidget());
            if (i >= 60 && i <= 120) {
                txt_LostFocus(i);
                txt_GotFocus(i);
            }
            comOk_Click();
        }
        return true;
    }
    if (e->key() == Qt::Key_F6 && mod == Qt::NoModifier) {
        const int i = indiceTxt(QApplication::focusWidget());
        if (i >= 60 && i <= 120) {
            ogGriglia->ImpCellaCorrente(miPos1(), miPos2(), true);
        } else if ((QApplication::focusWidget() == griglia || editorCella()) && picDett->isVisible() &&
                   picDett->isEnabled()) {
            txt(60)->setFocus();
        }
        return FormKeyDownCom(e) || FormKeyDownTol(e);
    }
    if (ogGriglia->Tasto(e))
        return true;
    if (FormKeyDownCom(e))
        return true;
    return FormKeyDownTol(e);
}

}  // namespace Documenti
