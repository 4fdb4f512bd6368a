#include "header/FattTest.h"

#include "header/FattTestInterno.h"
#include "common/ui/Decodifica.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/ui/FunzioniUi.h"
#include "suite/ui/LarghezzaColonne.h"
#include "suite/ui/SorgenteRighe.h"
#include "suite/ui/ZedOvoroFiltro.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace FattTestInterno;

// The detail-lines grid of the header.

QWidget *frmFattTest::creaGrigliaDett()
{
    dbgDett = new GrigliaDett(PicDett);
    DatDett = new ModelloRighe(dbgDett);
    DatDett->impostaSolaLettura(true);
    // An invoice with more lines than a page is counted once the first page is on screen.
    DatDett->impostaConteggioDifferito(true);
    dbgDett->setModel(DatDett);
    dbgDett->setEnabled(false);
    dbgDett->setMinimumHeight(120);
    connect(dbgDett, &GrigliaDett::doppioClic, this, &frmFattTest::dbgdett_DblClick);
    return dbgDett;
}

void frmFattTest::DettOrdCol()
{
    const StatoProgramma &s = stato();
    ColonneDett::Tabelle t;
    t.dett = oppure(s.gsTabDett, t.dett);
    t.dettApp = oppure(s.gsTabDettApp, t.dettApp);
    t.testa = oppure(s.gsTabTesta, t.testa);
    t.liv = oppure(s.gsTabLiv, t.liv);
    const bool livelli = uguale(variabileMenu(u"Mag.GesTaglie"_s), u"S"_s);
    m_colonneDett = std::make_unique<ColonneDett>(m_imp.mbColPers ? m_imp.msDettOrdColTest : QString(), livelli, t);
    msMascQtaZ = Funzioni::CreaMaschera(0, s.calcoli.giNumDecQtaAz, QString(), true, u"#,##0"_s, u"0"_s);
}

void frmFattTest::svuotaDett()
{
    if (DatDett)
        DatDett->impostaSorgente(nullptr);
}

void frmFattTest::grigliaDelRecord()
{
    // Every move of the page passes here, so the grid never keeps what the previous invoice left:
    // the lines of the stored invoice shown, open to a double click, or none, closed.
    const bool memorizzata = ogComPag.StatoPagina() == 1;
    dbgDett->setEnabled(memorizzata);
    if (memorizzata)
        MostraDett();
    else
        svuotaDett();
}

void frmFattTest::MostraDett()
{
    if (!m_colonneDett)
        DettOrdCol();
    // The lines shown before go first: a statement that fails leaves the grid empty.
    svuotaDett();
    const QVariantList chiave =
        ColonneDett::parametri(Funzioni::ValInt(txt(20)->text()), Funzioni::ValLong(txt(10)->text()));
    auto righe = std::make_shared<SorgenteSql>(*stato().gestDb, stato().gsKeyDb, m_colonneDett->Sql(), chiave);
    DatDett->impostaSorgente(righe);

    // Amounts and unit values with the decimals of the invoice's currency: lire and euro with the
    // installation's masks, any other currency with the decimals its decoding read (a currency
    // that did not decode, marked red, keeps the company's).
    const StatoProgramma &s = stato();
    const QString moneta = txt(400)->text().trimmed();
    const bool lire = uguale(moneta, s.calcoli.gsCodLira);
    const bool altra = !lire && !moneta.isEmpty() && !uguale(moneta, s.calcoli.gsCodEuro) && !inErrore(txt(400));
    const int decImp = altra ? miNumDecMon : lire ? s.calcoli.giNumDecLire : s.calcoli.giNumDecEuro;
    const int decGest = altra ? miNumDecMonGes : lire ? s.giNumDecGestLire : s.giNumDecGestEuro;
    const QString impostaImp = altra ? QString() : lire ? s.gsMascLireZ : s.gsMascEuroZ;
    const QString impostaGest = altra ? QString() : lire ? s.gsMascGestLireZ : s.gsMascGestEuroZ;
    msMascImpZ = oppure(impostaImp, Funzioni::CreaMaschera(0, decImp, QString(), true, u"#,##0"_s, u"0"_s));
    msMascGestZ = oppure(impostaGest, Funzioni::CreaMaschera(0, decGest, QString(), true, u"#,##0"_s, u"0"_s));
    ImpDecimaliTotali(decImp);
    FormatColDett();
}

void frmFattTest::FormatColDett()
{
    if (!DatDett || !dbgDett || !m_colonneDett)
        return;
    const ColonneDett &c = *m_colonneDett;
    const bool livelli = uguale(variabileMenu(u"Mag.GesTaglie"_s), u"S"_s);
    std::vector<double> larghezze(static_cast<size_t>(DatDett->columnCount()), -1);
    for (const auto &[nome, twips] : ColonneDett::larghezzeStd(livelli))
        if (const int k = DatDett->colonna(nome); k >= 0)
            larghezze[static_cast<size_t>(k)] = twips;
    const std::pair<const char16_t *, const QString *> formati[] = {
        {u"Quantità", &msMascQtaZ}, {u"Prz_Unitario", &msMascGestZ}, {u"Prz_Totale", &msMascImpZ}};
    for (const auto &[nome, maschera] : formati)
        if (const int k = DatDett->colonna(QString::fromUtf16(nome)); k >= 0)
            DatDett->impostaFormato(k, *maschera);
    // The configured columns come first in the statement: position i is configured column i.
    if (c.mbColPers())
        for (size_t i = 0; i < c.colonnePers().size() && i < larghezze.size(); ++i)
            if (c.colonnePers()[i].larg >= 1)
                larghezze[i] = c.colonnePers()[i].larg;
    double zoom = ogComPag.LeggiVar(u"RisVid"_s).toDouble();
    if (zoom <= 0 || zoom == 1)
        zoom = 1;
    // A column without a width of its own keeps the header's default (already in pixels).
    for (size_t i = 0; i < larghezze.size(); ++i) {
        const int k = static_cast<int>(i);
        if (larghezze[i] >= 0)
            Funzioni::ImpLarghezzaColonnaPx(*dbgDett, k, Funzioni::PixelDaTwip(*dbgDett, larghezze[i] * zoom));
        else
            Funzioni::ImpLarghezzaColonnaPx(
                *dbgDett, k, static_cast<int>(std::lround(dbgDett->horizontalHeader()->defaultSectionSize() * zoom)));
    }
}

void frmFattTest::dbgdett_DblClick()
{
    const QModelIndex corrente = dbgDett->currentIndex();
    if (corrente.isValid() && corrente.row() < DatDett->rowCount())
        olPosDett = corrente.row();
    ButtonComando(u"Dettaglio"_s);
}

// ---- lookups and the year buttons ----

namespace {

// The lookup of a header box: the kind of the help service, what narrows it, and where the
// description goes (0: the label beside the box; else the visible box of that index).
enum class Chiavi { Nessuna, Cliente, ContoCliente, TipoFattura, ModPagFe };
struct Ricerca {
    int indice;
    const char *tipo;
    Chiavi chiavi = Chiavi::Nessuna;
    int descrizione = 0;
};
const Ricerca kRicerche[] = {
    {40, "FattDocumento", Chiavi::TipoFattura},
    {80, "Conto", Chiavi::Cliente},
    {200, "Listino"},
    {220, "Pagamento"},
    {250, "Banca"},
    {270, "Iva"},
    {290, "Magazzino"},
    {310, "PdcDicIntenti", Chiavi::ContoCliente},
    {5310, "PdcDicIntenti", Chiavi::ContoCliente},
    {400, "Moneta"},
    {422, "Decodifiche", Chiavi::ModPagFe},
    {480, "Agente"},
    {500, "Agente"},
    {530, "NotaFissa"},
    {540, "NotaFissa"},
    {550, "NotaFissa"},
    {560, "Lingua"},
    {595, "IndSped", Chiavi::ContoCliente},
    {700, "Banca"},
    {800, "IndSped", Chiavi::ContoCliente, 810},
    {950, "Vettore", Chiavi::Nessuna, 960},
    {1060, "CauTrasporto", Chiavi::Nessuna, 1070},
    {1090, "AspettoBene", Chiavi::Nessuna, 1100},
    {1120, "Resa", Chiavi::Nessuna, 1130},
    {1150, "Trasporto", Chiavi::Nessuna, 1160},
    {1400, "Contratti"},
};

const Ricerca *ricerca(int indice)
{
    for (const Ricerca &r : kRicerche)
        if (r.indice == indice)
            return &r;
    return nullptr;
}

QToolButton *pulsante(const QString &nome, const QString &testo, QWidget *genitore)
{
    auto *b = new QToolButton(genitore);
    b->setObjectName(nome);
    b->setText(testo);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Puts `accanto` right after `box` in the box's row.
void affianca(QWidget *box, QWidget *accanto)
{
    QLayout *l = box->parentWidget() ? box->parentWidget()->layout() : nullptr;
    if (auto *riga = qobject_cast<QHBoxLayout *>(l)) {
        riga->insertWidget(riga->indexOf(box) + 1, accanto);
        return;
    }
    auto *griglia = qobject_cast<QGridLayout *>(l);
    if (!griglia)
        return;
    int r = 0, c = 0, rs = 0, cs = 0;
    griglia->getItemPosition(griglia->indexOf(box), &r, &c, &rs, &cs);
    auto *cella = new QWidget(box->parentWidget());
    auto *h = new QHBoxLayout(cella);
    h->setContentsMargins(0, 0, 0, 0);
    griglia->removeWidget(box);
    box->setParent(cella);
    h->addWidget(box, 1);
    h->addWidget(accanto);
    griglia->addWidget(cella, r, c, rs, cs);
    box->show();
}

}  // namespace

void frmFattTest::creaPulsantiRicerca()
{
    std::vector<int> indici;
    for (const Ricerca &r : kRicerche)
        indici.push_back(r.indice);
    // The package count and the weight are computed from the lines rather than searched.
    indici.insert(indici.end(), {1180, 1210});
    for (int indice : indici) {
        if (!txt.esiste(indice))
            continue;
        QToolButton *b = pulsante(u"ComHlp_%1"_s.arg(indice), u".."_s, txt(indice)->parentWidget());
        b->setToolTip(txt(indice)->toolTip());
        affianca(txt(indice), b);
        connect(b, &QToolButton::clicked, this, [this, indice] { ComHlp_Click(indice); });
        ComHlp[indice] = b;
    }
    // The year buttons on either side of their caption, after the year box.
    auto *anni = new QWidget(picTest);
    auto *h = new QHBoxLayout(anni);
    h->setContentsMargins(0, 0, 0, 0);
    ComAnno[0] = pulsante(u"ComAnno_0"_s, u"<<"_s, anni);
    ComAnno[1] = pulsante(u"ComAnno_1"_s, u">>"_s, anni);
    h->addWidget(ComAnno[0]);
    h->addWidget(new QLabel(u"Inizio/Fine Anno"_s, anni));
    h->addWidget(ComAnno[1]);
    affianca(txt(20), anni);
    for (int i = 0; i < 2; ++i)
        connect(ComAnno[static_cast<size_t>(i)], &QToolButton::clicked, this, [this, i] { ComAnno_Click(i); });

    PicEvid = new QFrame(TasPagine);
    PicEvid->setObjectName(u"PicEvid_0"_s);
    PicEvid->setAutoFillBackground(true);
    QPalette rosso = PicEvid->palette();
    rosso.setColor(QPalette::Window, QColor::fromRgb(255, 0, 0));
    PicEvid->setPalette(rosso);
    connect(TasPagine, &QTabBar::currentChanged, this, [this] { spostaEvid(); });
    TasPagine->installEventFilter(this);
    spostaEvid();
}

void frmFattTest::spostaEvid()
{
    const QRect r = TasPagine->tabRect(TasPagine->currentIndex());
    if (!r.isValid())
        return;
    PicEvid->setGeometry(r.left(), r.bottom() - 2, r.width(), 3);
    PicEvid->raise();
    PicEvid->show();
}

void frmFattTest::ComHlp_Click(int indice)
{
    // The overdue row of the customer-note page is recomputed, never searched.
    if (indice == 1610) {
        MostraScad(false);
        return;
    }
    if (indice == 1180 || indice == 1210) {
        ComColli_Click(indice);
        return;
    }
    FrmTastoTxt(indice, Qt::Key_F2);
}

void frmFattTest::ComAnno_Click(int indice)
{
    QLineEdit *anno = txt(20);
    if (Funzioni::Vuoto(anno) || Funzioni::ColoreSfondo(anno) == ogComPag.ColoreSfondoEvid) {
        Funzioni::DaiFuoco(anno);
        return;
    }
    // The typed year stays fixed while the engine moves to its first or last invoice.
    DescrittoreCampo &d = ogComPag.CampiChiave(u"Anno"_s);
    d.oiKeyFisso = 2;
    try {
        ButtonComando(indice == 0 ? u"Inizio"_s : u"Fine"_s);
    } catch (...) {
        d.oiKeyFisso = 0;
        throw;
    }
    d.oiKeyFisso = 0;
}

QWidget *frmFattTest::descrizioneCodice(int indice)
{
    const Ricerca *r = ricerca(indice);
    if (!r)
        return nullptr;
    if (r->descrizione)
        return txt(r->descrizione);
    return lab.esiste(indice) ? lab(indice) : nullptr;
}

void frmFattTest::txt_KeyUp(int indice, int tastoQt, int shift)
{
    if (!tastoRicerca(tastoQt, shift))
        return;
    // The exchange rate is read again rather than searched.
    if (indice == 410) {
        MostraCambioMoneta(false);
        return;
    }
    // The declaration's note is built rather than searched.
    if (indice == 520 || indice == 5520) {
        if (tastoQt == Qt::Key_F2)
            NotaDicIntenti(indice - 520);
        return;
    }
    const Ricerca *r = ricerca(indice);
    if (!r || !txt(indice)->isEnabled())
        return;
    QVariantList chiavi;
    QString campi;
    Filtro filtro;
    int tasto = tastoQt;
    const QString tipoConto = txt(86)->text().trimmed();
    switch (r->chiavi) {
    case Chiavi::Cliente:
        // The account kind of the invoice when it has one; else customers, or suppliers from F4
        // and F5 (searched as F2 and F3).
        if (!tipoConto.isEmpty()) {
            chiavi << tipoConto;
        } else if (tastoQt == Qt::Key_F2 || tastoQt == Qt::Key_F3) {
            chiavi << u"3"_s;
        } else if (tastoQt == Qt::Key_F4 || tastoQt == Qt::Key_F5) {
            chiavi << u"2"_s;
            tasto = tastoQt == Qt::Key_F4 ? Qt::Key_F2 : Qt::Key_F3;
        } else {
            return;
        }
        break;
    case Chiavi::ContoCliente:
        if (indice == 310 || indice == 5310) {
            if (!m_imp.mbEsistePdcDicIntenti)
                return;
            chiavi << Funzioni::TogliFormato(txt(80)->text(), u"conto"_s);
            break;
        }
        // An address of the invoice's account, with its name beside the code.
        if (!tipoConto.isEmpty())
            chiavi << tipoConto;
        chiavi << txt(80)->text();
        campi = u"RagSoc,"_s;
        break;
    case Chiavi::TipoFattura: filtro = filtroTipiFattura(osFattAcc); break;
    case Chiavi::ModPagFe: filtro = Filtro(u"TipoTab"_s, u"="_s, u"FEModPag"_s); break;
    case Chiavi::Nessuna: break;
    }
    QWidget *descrizione = descrizioneCodice(indice);
    const QString prima = txt(indice)->text();
    int scelto = 0;
    Comune::ApriAiutoRic(QString::fromLatin1(r->tipo), txt(indice), descrizione, tasto, chiavi, scelto, campi, 0, filtro);
    if (txt(indice)->text() != prima)
        ogComPag.CampoCambiato();
}

bool frmFattTest::eventFilter(QObject *obj, QEvent *ev)
{
    // The tabs laid out again (shown, resized): the marker follows its tab.
    if (obj == TasPagine && (ev->type() == QEvent::Resize || ev->type() == QEvent::Show))
        QTimer::singleShot(0, this, [this] { spostaEvid(); });
    if (ev->type() == QEvent::KeyRelease) {
        const int i = indiceTxt(obj);
        if (i >= 0) {
            auto *k = static_cast<QKeyEvent *>(ev);
            txt_KeyUp(i, k->key(), static_cast<int>(k->modifiers()));
        }
    }
    return FinestraBase::eventFilter(obj, ev);
}
