#include "documents/FrmMovTracc.h"

#include "common/Ambiente.h"
#include "common/UtilitaDb.h"
#include "documents/FrmEleLottiForn.h"
#include "documents/FrmTraccSel.h"
#include "documents/UtilLottoInterno.h"
#include "shell/Impostazioni.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/Barra.h"

#include <QAction>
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
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace Documenti {
namespace {

bool ugualeTr(const QString &a, const QString &b) { return Funzioni::UgualeTesto(a.trimmed(), b.trimmed()); }

// A signed size of `interi` digits and `decimali` decimals, as the engine takes it (-10.3).
double dimensioneTr(int interi, int decimali)
{
    if (decimali <= 0)
        return -interi;
    return -(interi + decimali / std::pow(10.0, std::floor(std::log10(decimali)) + 1));
}


// Lot data boxes: not the engine's, the window fills them from the lot master.
constexpr std::array<int, 6> kDatiLottoTr{60, 70, 80, 90, 100, 110};

}  // namespace

FrmMovTracc::FrmMovTracc(QWidget *parent) : FinestraBase(parent)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(u"frmMovTracc"_s);
}

FrmMovTracc::~FrmMovTracc() = default;

Comune::DbDitta FrmMovTracc::ditta() const { return Comune::dittaCorrente(); }
int16_t FrmMovTracc::anno() const { return static_cast<int16_t>(Funzioni::ValInt(txt(240)->text())); }
int32_t FrmMovTracc::numReg() const { return Funzioni::ValLong(txt(120)->text()); }
int32_t FrmMovTracc::rigLiv() const { return Funzioni::ValLong(txt(10)->text()); }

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
    return {dati.osMagaScar, dati.osMagaCar, dati.osGruppoCliForn, dati.osMastroCliForn, dati.osContoCliForn};
}

UtilLotto::Esclusione FrmMovTracc::rigaSalvata() const
{
    // A new row has no stored version to leave out.
    if (ogLinPag->Stato() == 2)
        return {};
    return {dati.osTipoFileTracApp, anno(), numReg(), rigLiv(), QString()};
}

void FrmMovTracc::costruisci()
{
    setWindowTitle(u"Dati tracciabilità"_s);
    auto *v = new QVBoxLayout(this);
    tolLinPag = new Barra(this);
    v->addWidget(tolLinPag);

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

    // The lot key.
    auto *chiave = new QGroupBox(this);
    auto *hc = new QGridLayout(chiave);
    hc->addWidget(new QLabel(u"Fornitore:"_s, chiave), 0, 0);
    hc->addWidget(box(46), 0, 1);
    hc->addWidget(etichetta(46), 0, 2, 1, 3);
    auto *dupl = new QPushButton(u"Dupl."_s, chiave);
    dupl->setObjectName(u"comHlp_45"_s);
    dupl->setFocusPolicy(Qt::NoFocus);
    comHlp.imposta(45, dupl);
    hc->addWidget(dupl, 0, 5);
    connect(dupl, &QPushButton::clicked, this, [this] { GestEleLottiForn(); });
    hc->addWidget(new QLabel(u"Lotto:"_s, chiave), 1, 0);
    hc->addWidget(box(30), 1, 1);
    hc->addWidget(new QLabel(u"Progr.:"_s, chiave), 1, 2);
    hc->addWidget(box(40), 1, 3);
    ComGenera = new QPushButton(u"Genera"_s, chiave);
    ComGenera->setObjectName(u"ComGenera"_s);
    ComGenera->setFocusPolicy(Qt::NoFocus);
    hc->addWidget(ComGenera, 1, 4);
    hc->setColumnStretch(2, 1);
    connect(ComGenera, &QPushButton::clicked, this, [this] { ComGenera_Click(); });
    v->addWidget(chiave);

    // The lot row's quantity and the lot's data.
    auto *dett = new QGroupBox(this);
    auto *f = new QGridLayout(dett);
    riga = 0;
    const auto campo = [&](const QString &didascalia, int i, bool conEtichetta) {
        f->addWidget(new QLabel(didascalia, dett), riga, 0);
        f->addWidget(box(i), riga, 1);
        if (conEtichetta)
            f->addWidget(etichetta(i), riga, 2);
        ++riga;
    };
    campo(u"Quantità:"_s, 50, false);
    campo(u"Descrizione:"_s, 60, false);
    campo(u"Data scadenza:"_s, 70, false);
    campo(u"Categoria:"_s, 80, true);
    campo(u"Trattamento:"_s, 90, true);
    campo(u"Confezione:"_s, 100, true);
    campo(u"Specie:"_s, 110, true);
    f->setColumnStretch(2, 1);
    v->addWidget(dett);

    // Entry order: the key, the quantity, the lot's data.
    QWidget *prima = nullptr;
    for (int i : {46, 30, 40, 50, 60, 70, 80, 90, 100, 110}) {
        if (prima)
            QWidget::setTabOrder(prima, txt(i));
        prima = txt(i);
    }
    resize(900, 680);
}

QString FrmMovTracc::PrepSql() const
{
    const QString t = UtilLotto::interno::tabellaLotti(dati.osFileTraccApp);
    return u"SELECT %1.Anno, %1.NumReg, %1.RigLiv, %1.Lotto, %1.NrProgLotto, %1.Qta, Lotti.Descrizione AS Descriz,"
           " Lotti.DataScadenza AS DataScad, %1.GruppoCliFor || '-' || %1.MastroCliFor || '-' || %1.ContoCliFor AS Fornitore,"
           " Pianoconti.Descrizione AS Ragione_Sociale, %1.Articolo, %1.GruppoCliFor, %1.MastroCliFor, %1.ContoCliFor,"
           " %1.DataReg, %1.TipOpe FROM %1 LEFT JOIN Lotti ON Lotti.GruppoCliFor = %1.GruppoCliFor"
           " AND Lotti.MastroCliFor = %1.MastroCliFor AND Lotti.ContoCliFor = %1.ContoCliFor"
           " AND Lotti.Articolo = %1.Articolo AND Lotti.Lotto = %1.Lotto AND Lotti.NrProgLotto = %1.NrProgLotto"
           " LEFT JOIN Pianoconti ON Pianoconti.Gruppo = %1.GruppoCliFor AND Pianoconti.Mastro = %1.MastroCliFor"
           " AND Pianoconti.Conto = %1.ContoCliFor WHERE %1.Anno = %2 AND %1.NumReg = %3 AND %1.RigLiv = %4"
           " ORDER BY %1.Lotto, %1.NrProgLotto"_s.arg(t)
        .arg(Funzioni::ValInt(dati.osAnno))
        .arg(Funzioni::ValLong(dati.osNumReg))
        .arg(Funzioni::ValLong(dati.osRigLiv));
}

void FrmMovTracc::MostraIntestazione()
{
    txt(120)->setText(dati.osNumReg);
    txt(130)->setText(dati.osDataReg);
    txt(140)->setText(dati.osFattDocum);
    lab(140)->setText(dati.osLabFattDocum);
    txt(150)->setText(dati.osPreDoc);
    txt(160)->setText(dati.osPreDoc.trimmed().isEmpty() ? dati.osNumDoc : dati.osPreDoc + u'/' + dati.osNumDoc);
    txt(170)->setText(dati.osDataDoc);
    txt(180)->setText(dati.osMagCausale);
    lab(180)->setText(dati.osLabMagCausale);
    txt(190)->setText(dati.osListino);
    txt(200)->setText(dati.osMoneta);
    txt(210)->setText(dati.osCambio);
    txt(220)->setText(dati.osUnitaDa);
    lab(220)->setText(dati.osLabUnitaDa);
    txt(230)->setText(dati.osUnitaA);
    lab(230)->setText(dati.osLabUnitaA);
    txt(240)->setText(dati.osAnno);
    txt(10)->setText(dati.osRigLiv);
    txt(20)->setText(dati.osArticolo);
    lab(20)->setText(dati.osDescArt);
    txt(21)->setText(dati.osUm);
    lab(21)->setText(dati.osDescUm);
    lab(22)->setText(UtilLotto::TestoQta(dati.odQtaTot));
}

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
    mbGeneraVisibile = ugualeTr(dati.osLottoTipOpe, u"C"_s) && ugualeTr(par(u"ChiaveGenSempre"_s, QString()), u"S"_s) &&
                       mRegola.lunghezza >= 0;
    ComGenera->setVisible(mbGeneraVisibile);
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
    const O fisso = O().Chiave(1).KeyFisso(2).Finale(true);
    lp.DefCampo(u"Anno"_s, txt(240), fisso);
    lp.DefCampo(u"NumReg"_s, txt(120), fisso);
    lp.DefCampo(u"RigLiv"_s, txt(10), fisso);
    lp.DefCampo(u"Lotto"_s, txt(30), O().Chiave(1).Obbligatorio(true).Descrizione(u"Lotto"_s).TitoloGriglia(u"Lotto"_s));
    lp.DefCampo(u"NrProgLotto"_s, txt(40),
                O().Chiave(1).TipoValore(TipoNumero::Intero).Dimensione(5).Obbligatorio(true).Azzera(u"1"_s)
                    .TitoloGriglia(u"Nr"_s).Descrizione(u"Progr."_s));
    lp.DefCampo(u"Articolo"_s, txt(44), O().Chiave(1).Obbligatorio(true).Azzera(dati.osArticolo).Finale(true));
    lp.DefCampo(u"|-|GruppoCliFor|MastroCliFor|ContoCliFor"_s, txt(46),
                O().Chiave(1).Obbligatorio(true).Descrizione(u"Fornitore"_s).TitoloGriglia(u"Fornitore"_s)
                    .Azzera(Funzioni::Formatta(dati.osGruppoCliForn + dati.osMastroCliForn + dati.osContoCliForn, u"Conto"_s)));
    lp.DefCampo(u"TipOpe"_s, txt(42), O().Obbligatorio(true).Azzera(dati.osLottoTipOpe).Finale(true));
    lp.DefCampo(u"Qta"_s, txt(50),
                O().TitoloGriglia(u"Quantità"_s).Descrizione(u"Quantità"_s).TipoValore(TipoNumero::Decimale)
                    .Dimensione(dimensioneTr(10, s.calcoli.giNumDecQtaAz)).Obbligatorio(true).Maschera(s.gsMascQta));
    // Every part of the lot's key stays open to the clerk, on a new row as on a stored one (a
    // stored row's lot may change: its previous lot is re-evaluated with it).
    lp.PrimoCampo(txt(50));
    for (int op : {OpLinPagMostra, OpLinPagFineChiave, OpLinPagSalva, OpLinPagControllo, OpLinPagNuovo,
                   OpLinPagCancella, OpLinPagScrivi, OpLinPagCancRiga})
        lp.AttivaOper(op, -1);
    lp.OpzioneCarica(0);
    registraMotore(&lp, TipoMotore::Linea);
    FormLoadPri();
    oiAbilRW = std::min(oiAbilRW, dati.oiAbilRW);
    tolLinPag->mostra(u"SelLotti"_s, oiAbilRW == 1);
    tolLinPag->abilita(u"SelLotti"_s, oiAbilRW == 1);

    ListaAutomatica();
    lp.Apri(PrepSql(), QVariant(), true, 3);
    lp.ColNascondi(u"GruppoCliFor"_s);
    lp.ColNascondi(u"MastroCliFor"_s);
    lp.ColNascondi(u"ContoCliFor"_s);
    lp.ColNascondi(u"Anno"_s);
    lp.ColNascondi(u"NumReg"_s);
    lp.ColNascondi(u"RigLiv"_s);
    // Headings of their own: the engines give the names of the columns in their own case.
    lp.ColTitolo(u"Descriz"_s, u"Descrizione"_s);
    lp.ColTitolo(u"DataScad"_s, u"Scadenza"_s);
    lp.ColTitolo(u"Ragione_Sociale"_s, u"Ragione sociale"_s);
    lp.ColTitolo(u"DataReg"_s, u"Data"_s);
    lp.ColTitolo(u"TipOpe"_s, u"Op."_s);
    FormLoadDop();
    tolLinPag->mostra(u"Duplica"_s, false);
    // "I" and "R" open the selection window on the list just prepared, once the window is up.
    if (!ugualeTr(dati.osLottoTipOpe, u"C"_s) && oiAbilRW == 1 && lp.NumRighe() == 0 &&
        (ugualeTr(dati.osModVisLotti, u"I"_s) || ugualeTr(dati.osModVisLotti, u"R"_s)))
        QMetaObject::invokeMethod(this, [this] { GestSelLotti(false); }, Qt::QueuedConnection);
}

void FrmMovTracc::ListaAutomatica()
{
    if (oiAbilRW != 1 || ugualeTr(dati.osLottoTipOpe, u"C"_s))
        return;
    const Comune::DbDitta d = ditta();
    if (!UtilLotto::RigaSenzaLotti(d, dati.osFileTraccApp, anno(), numReg(), rigLiv()))
        return;
    const QString modo = dati.osModVisLotti.trimmed().toUpper();
    if (modo == u"P"_s)
        return;
    const UtilLotto::ListaSel lista = UtilLotto::IdListaSel(d, dati.osTipoFileTracApp);
    const int n = UtilLotto::PrepListaSelLotti(d, lista, dati.osMagaScar, dati.osArticolo, dati.obVisLottiScad,
                                               Funzioni::ValData(dati.osDataReg),
                                               {dati.osTipoFileTracApp, anno(), numReg(), rigLiv(), QString()});
    if (n > 0 && (modo == u"I"_s || modo == u"A"_s))
        UtilLotto::RipartQtaLotti(d, lista, dati.odQtaTot, dati.osVisLottiOrd);
    if (n > 0 && modo == u"A"_s)
        ScriviScelte(false);
}

void FrmMovTracc::ScriviScelte(bool chiedi)
{
    const Comune::DbDitta d = ditta();
    const UtilLotto::ListaSel lista = UtilLotto::IdListaSel(d, dati.osTipoFileTracApp);
    const auto scrivi = [&](bool consenti) {
        return UtilLotto::SalvaSelLotti(d, lista, dati.osArticolo, dati.osFileTraccApp, dati.osTipoFileTracApp, anno(),
                                        numReg(), rigLiv(), dati.osLottoTipOpe, luoghi(), consenti);
    };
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
    if (!ogLinPag)
        return {};
    QString k = psKey;
    if (ugualeTr(k, u"SelLotti"_s)) {
        if (GestSelLotti(true))
            return {};
        k.clear();
    }
    const QString r = ogLinPag->EseguiComando(k);
    // A delete whose after-hook did not come leaves nothing half-done.
    mTransCanc.reset();
    return r;
}

bool FrmMovTracc::tastoGiu(QKeyEvent *e)
{
    const Qt::KeyboardModifiers mod = e->modifiers() & ~Qt::KeypadModifier;
    if (ogLinPag && mod == Qt::NoModifier && e->key() == Qt::Key_F10) {
        // F10 on an empty new row drops it and closes the window; otherwise it saves.
        if (ogLinPag->Stato() == 2 && Funzioni::Vuoto(txt(30)->text())) {
            AnnullaIns();
            if (tolLinPag->attivo(u"Chiudi"_s))
                ButtonComando(u"Chiudi"_s);
            return true;
        }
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
    ogLinPag->ScriviVar(u"MsgAnn"_s, u"N"_s);
    ogLinPag->EseguiComando(u"Annulla"_s);
    ogLinPag->ScriviVar(u"MsgAnn"_s, msgAnn);
}

void FrmMovTracc::txt_LostFocus(int indice)
{
    FinestraBase::txt_LostFocus(indice);
    if (!ogLinPag || ogLinPag->Stato() == 0)
        return;
    if (indice == 30 || indice == 40 || indice == 46) {
        if (indice == 46)
            txt(46)->setText(Funzioni::Formatta(Funzioni::TogliFormato(txt(46)->text(), u"Conto"_s), u"Conto"_s));
        if (indice == 40 && Funzioni::Vuoto(txt(40)->text()))
            txt(40)->setText(u"1"_s);
        DecodLotto();
    }
    if (indice == 70 && !Funzioni::Vuoto(txt(70)->text())) {
        const QDate d = Funzioni::ValData(txt(70)->text());
        if (d.isValid())
            txt(70)->setText(d.toString(u"dd/MM/yyyy"_s));
    }
}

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
        txt(30)->setText(codice);
        DecodLotto();
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
}

// ---- lot data ----

void FrmMovTracc::PulisciDatiLotto()
{
    for (int i : kDatiLottoTr)
        txt(i)->clear();
    for (int i : {46, 80, 90, 100, 110})
        lab(i)->clear();
    msChiusoLotto.clear();
}

void FrmMovTracc::DecodLotto()
{
    const UtilLotto::ChiaveLotto l = chiaveSulloSchermo();
    const Comune::DbDitta d = ditta();
    QSqlQuery q = d.db.EseguiParametri(d.chiave, u"SELECT Descrizione FROM Pianoconti WHERE Gruppo = ? AND Mastro = ? AND Conto = ?"_s,
                                       {l.gruppo, l.mastro, l.conto});
    lab(46)->setText(q.next() ? q.value(0).toString() : QString());
    QSqlQuery m = d.db.EseguiParametri(
        d.chiave,
        u"SELECT Descrizione, DataScadenza, Categoria, Trattamento, Confezione, Specie, Chiuso FROM Lotti"
        " WHERE Articolo = ? AND GruppoCliFor = ? AND MastroCliFor = ? AND ContoCliFor = ? AND Lotto = ? AND NrProgLotto = ?"_s,
        {l.articolo, l.gruppo, l.mastro, l.conto, l.lotto, l.nrProg});
    if (m.next()) {
        txt(60)->setText(m.value(0).toString());
        const QDate scad = Funzioni::ValData(m.value(1));
        txt(70)->setText(scad.isValid() ? scad.toString(u"dd/MM/yyyy"_s) : QString());
        for (int i = 0; i < 4; ++i)
            txt(80 + 10 * i)->setText(m.value(2 + i).toString());
        msChiusoLotto = m.value(6).toString().trimmed();
        return;
    }
    msChiusoLotto.clear();
    // A lot the master does not hold yet: the attributes the article's classes give.
    const QStringList classi = dati.osDefParDaClassi.split(u',');
    for (int i = 0; i < 4; ++i) {
        const int k = i < classi.size() ? Funzioni::ValInt(classi[i]) : 0;
        QLineEdit *t = txt(80 + 10 * i);
        if (k >= 1 && k <= 5 && Funzioni::Vuoto(t->text()) && !Funzioni::Vuoto(dati.osArtClassi[static_cast<size_t>(k - 1)]))
            t->setText(dati.osArtClassi[static_cast<size_t>(k - 1)]);
    }
}

void FrmMovTracc::ProponiQta()
{
    if (ogLinPag->Stato() != 2)
        return;
    const double tot = UtilLotto::QtaLottiRiga(ditta(), dati.osFileTraccApp, anno(), numReg(), rigLiv());
    if (Comune::ConfrValArrot(tot, dati.odQtaTot, -8) < 0)
        txt(50)->setText(UtilLotto::TestoQta(dati.odQtaTot - tot));
}

// ---- the engine's hooks ----

int FrmMovTracc::PersLPaPri(int piOper, QVariant &pvRit, QVariantList &pvArray)
{
    Q_UNUSED(pvArray);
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
        UtilLotto::ChiaveLotto l;
        LinPag &lp = *ogLinPag;
        const QString t = lp.Tabella() + u'.';
        const auto v = [&](const char *c) { return lp.Recordset().LeggiCampoGrezzo(lp.NomeRecordset(), t + QString::fromLatin1(c)); };
        l.articolo = v("Articolo").toString();
        l.gruppo = v("GruppoCliFor").toString();
        l.mastro = v("MastroCliFor").toString();
        l.conto = v("ContoCliFor").toString();
        l.lotto = v("Lotto").toString();
        l.nrProg = static_cast<int16_t>(v("NrProgLotto").toInt());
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
    const bool riuscita = Funzioni::Vuoto(pvRit);
    switch (piOper) {
    case OpLinPagNuovo:
        ProponiQta();
        break;
    case OpLinPagMostra:
        if (ogLinPag->Stato() == 1)
            DecodLotto();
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

int FrmMovTracc::PriSalva(QVariant &pvRit)
{
    mbScopertoAccettato = false;
    msRifiutoScrittura.clear();
    mLottoPrec.reset();
    const auto rifiuta = [&](const QString &testo) {
        if (!testo.isEmpty())
            frmMsgCom::msgCom(testo, u"&Ok"_s);
        pvRit = 1;
        return 1;
    };
    // The lot closed by hand changes only with the clerk's word.
    if (ugualeTr(msChiusoLotto, u"F"_s) &&
        frmMsgCom::msgCom(u"Lotto chiuso manualmente\r\nSi conferma variazione?"_s, u"&Ok"_s, u"&Annulla"_s, std::nullopt,
                          std::nullopt, 80, false, 600, std::nullopt, 2) == 2)
        return rifiuta(QString());
    if (ugualeTr(dati.osLottoTipOpe, u"C"_s) && !Funzioni::Vuoto(txt(70)->text()) && !Funzioni::ValData(txt(70)->text()).isValid())
        return rifiuta(u"Data non valida"_s);
    const bool nuova = ogLinPag->Stato() == 2;
    if (!nuova && Funzioni::ValDbl(txt(50)->text()) == 0)
        frmMsgCom::msgCom(u"Attenzione: Valore Quantità uguale a 0"_s, u"&Ok"_s);
    // The stored row's lot, re-evaluated too when the key changed.
    if (!nuova) {
        LinPag &lp = *ogLinPag;
        const QString t = lp.Tabella() + u'.';
        const auto v = [&](const char *c) { return lp.Recordset().LeggiCampoGrezzo(lp.NomeRecordset(), t + QString::fromLatin1(c)); };
        mLottoPrec = UtilLotto::ChiaveLotto{v("Articolo").toString(), v("GruppoCliFor").toString(),
                                            v("MastroCliFor").toString(), v("ContoCliFor").toString(),
                                            v("Lotto").toString(),        static_cast<int16_t>(v("NrProgLotto").toInt())};
    }
    // The quantity checks, with their questions, before any transaction.
    const UtilLotto::ChiaveLotto l = chiaveSulloSchermo();
    const double qta = Funzioni::ValDbl(txt(50)->text());
    try {
        for (const QString &lato : UtilLotto::LatiDaControllare(dati.oiTracQtaVer, dati.osLottoTipOpe, nuova)) {
            const UtilLotto::ControlloQta c = UtilLotto::ContrLottoQta(ditta(), lato, luoghi(), l, rigaSalvata(), qta);
            if (!c.corto)
                continue;
            const int r = frmMsgCom::msgCom(c.messaggio, u"&Ok"_s, u"&Annulla"_s, u"Imposta la quantità"_s, std::nullopt,
                                            80, false, 600, std::nullopt, 2);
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
    // Inside the write's transaction: the lots locked, then checked again with what other clerks
    // committed meanwhile; no question here.
    const UtilLotto::ChiaveLotto l = chiaveSulloSchermo();
    const Comune::DbDitta d = ditta();
    std::vector<UtilLotto::ChiaveLotto> lotti{l};
    if (mLottoPrec)
        lotti.push_back(*mLottoPrec);
    UtilLotto::BloccaLotti(d, lotti);
    if (!mbScopertoAccettato) {
        const double qta = Funzioni::ValDbl(txt(50)->text());
        for (const QString &lato : UtilLotto::LatiDaControllare(dati.oiTracQtaVer, dati.osLottoTipOpe, ogLinPag->Stato() == 2)) {
            const UtilLotto::ControlloQta c = UtilLotto::ContrLottoQta(d, lato, luoghi(), l, rigaSalvata(), qta);
            if (c.corto) {
                msRifiutoScrittura = c.messaggio;
                pvRit = 1;
                return 1;
            }
        }
    }
    if (ugualeTr(dati.osLottoTipOpe, u"C"_s))
        UtilLotto::SalvaLotto(d, l,
                              {txt(60)->text(), Funzioni::ValData(txt(70)->text()), txt(80)->text(), txt(90)->text(),
                               txt(100)->text(), txt(110)->text(), Funzioni::ValData(dati.osDataReg)});
    return 0;
}

void FrmMovTracc::DopScrivi(bool scritto)
{
    if (!scritto)
        return;
    // Still inside the write's transaction, with the row in place: the lot's state, and the
    // previous lot's when the key changed.
    std::vector<UtilLotto::ChiaveLotto> lotti{chiaveSulloSchermo()};
    if (mLottoPrec)
        lotti.push_back(*mLottoPrec);
    UtilLotto::VerChiusuraLotti(ditta(), dati.osLottoTipOpe, luoghi(), lotti, UtilLotto::Esclusione{});
}

void FrmMovTracc::DopSalva(QVariant &pvRit)
{
    Q_UNUSED(pvRit);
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
    const bool carica = ugualeTr(dati.osLottoTipOpe, u"C"_s) || ugualeTr(dati.osLottoTipOpe, u"I"_s);
    if (carica && (dati.oiTracQtaVer == 1 || dati.oiTracQtaVer == 3)) {
        QList<int> righe = ogLinPag->RigheSelezionate();
        if (righe.size() <= 1)
            righe = {ogLinPag->RigaCorrente()};
        const Comune::DbDitta d = ditta();
        UtilLotto::VerificaCanc verifica;
        for (int r : righe) {
            if (!ogLinPag->PosizionaRiga(r))
                continue;
            LinPag &lp = *ogLinPag;
            const QString t = lp.Tabella() + u'.';
            const auto v = [&](const char *c) { return lp.Recordset().LeggiCampoGrezzo(lp.NomeRecordset(), t + QString::fromLatin1(c)); };
            const UtilLotto::ChiaveLotto l{v("Articolo").toString(), v("GruppoCliFor").toString(), v("MastroCliFor").toString(),
                                           v("ContoCliFor").toString(), v("Lotto").toString(),
                                           static_cast<int16_t>(v("NrProgLotto").toInt())};
            verifica = UtilLotto::VerCancLotto(d, dati.osLottoTipOpe, luoghi(), l,
                                               {dati.osTipoFileTracApp, anno(), numReg(), rigLiv(), QString()});
            if (verifica.esito > 0)
                break;
        }
        ogLinPag->PosizionaRiga(ogLinPag->RigaCorrente());
        if (verifica.esito > 0 &&
            frmMsgCom::msgCom(verifica.messaggio, u"&Ok"_s, u"Proseguire con la cancellazione"_s) != 2) {
            pvRit = 1;
            return 1;
        }
    }
    // The delete and the lots' new states are one transaction: the engine's delete nests in it.
    const StatoProgramma &s = stato();
    mTransCanc = std::make_unique<Transazione>(*s.gestDb, s.gsKeyDb);
    return 0;
}

void FrmMovTracc::DopCancella(bool cancellate)
{
    std::unique_ptr<Transazione> t = std::move(mTransCanc);
    if (!t || !cancellate)
        return;  // rolled back as it goes
    try {
        const Comune::DbDitta d = ditta();
        UtilLotto::BloccaLotti(d, mLottiCanc);
        UtilLotto::VerChiusuraLotti(d, dati.osLottoTipOpe, luoghi(), mLottiCanc, UtilLotto::Esclusione{});
        t->conferma();
    } catch (const std::exception &e) {
        t.reset();
        frmMsgCom::MsgErrfrm(erroreDa(e));
        ogLinPag->Rileggi();
    }
    mLottiCanc.clear();
}

// ---- the selection window ----

bool FrmMovTracc::GestSelLotti(bool pbPrep)
{
    if (!ogLinPag || mFrmSel)
        return false;
    if (ugualeTr(dati.osLottoTipOpe, u"I"_s) && ogLinPag->NumRighe() > 0) {
        frmMsgCom::msgCom(u"Nei movimenti interni non è possibile andare nella lista selezione lotti se sono già stata "
                          u"registrate righe di lotto"_s,
                          u"&Ok"_s);
        return false;
    }
    if (ogLinPag->Stato() != 2 && ogLinPag->CampiVariatiPresenti()) {
        frmMsgCom::msgCom(u"Salvare i dati prima di andare nella lista selezione lotti"_s, u"&Ok"_s);
        return false;
    }
    const Comune::DbDitta d = ditta();
    const UtilLotto::ListaSel lista = UtilLotto::IdListaSel(d, dati.osTipoFileTracApp);
    try {
        if (pbPrep &&
            UtilLotto::PrepListaSelLotti(d, lista, dati.osMagaScar, dati.osArticolo, dati.obVisLottiScad,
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
    apriCaricata(sel, [this, sel] {
        mFrmSel = nullptr;
        DopoGestSelLotti(sel->mbOk);
    });
    return true;
}

void FrmMovTracc::apriCaricata(FinestraBase *f, const std::function<void()> &dopo)
{
    try {
        f->carica();
    } catch (...) {
        delete f;
        throw;
    }
    apriFiglia(f, [this, f, dopo] {
        // The child calls back from its own close: it goes once that has returned.
        f->deleteLater();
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
        ScriviScelte(true);
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
    ogLinPag->Rileggi();
}

// ---- the supplier's lots ----

void FrmMovTracc::GestEleLottiForn()
{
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
    txt(30)->setText(psLotto);
    txt(40)->setText(QString::number(piNrProgLotto));
    DecodLotto();
}

// ---- closing ----

bool FrmMovTracc::QtaDiversa()
{
    if (!dati.obTracQtaDivBloc)
        return false;
    const double tot = UtilLotto::QtaLottiRiga(ditta(), dati.osFileTraccApp, anno(), numReg(), rigLiv());
    if (Comune::ConfrValArrot(tot, dati.odQtaTot, -8) == 0)
        return false;
    return frmMsgCom::msgCom(u"Quantità totale per lotti diversa dalla quantità della riga dettaglio ("_s + u"\r\nTotale = "_s +
                                 UtilLotto::TestoQta(tot) + u" - richiesto = "_s + UtilLotto::TestoQta(dati.odQtaTot) + u")"_s,
                             u"&Annulla"_s, u"&Conferma"_s) != 2;
}

void FrmMovTracc::Form_Unload(int &cancel)
{
    if (!ogLinPag)
        return;
    if (mFrmSel || mFrmForn) {
        cancel = 1;
        return;
    }
    if (!ogLinPag->PuoChiudere()) {
        cancel = 1;
        return;
    }
    try {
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
