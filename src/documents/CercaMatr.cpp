#include "documents/CercaMatr.h"

#include "common/TabelleCodici.h"
#include "common/ui/UtilitaUi.h"
#include "shell/MsgCom.h"
#include "shell/Respiro.h"
#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/StatoProgramma.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {
// Serials read at a time: more than a screen shows.
constexpr int kPagina = 100;
// How often a long walk lets the program answer.
constexpr qint64 kRespiroMs = 25;
}  // namespace

// The serials of the search as far as they have been read; the grid asks for more
// (canFetchMore / fetchMore) when its last row comes into view.
class frmCercaMatr::Modello : public QAbstractTableModel {
public:
    explicit Modello(QObject *parent) : QAbstractTableModel(parent) {}

    std::unique_ptr<Comune::RicercaMatricoleCompatibili> ricerca;
    std::vector<Comune::MatricolaCompatibile> righe;
    // After rows were added from `primo` on.
    std::function<void(int primo)> aggiunte;
    bool leggendo = false;

    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : static_cast<int>(righe.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &i, int ruolo = Qt::DisplayRole) const override
    {
        if (!i.isValid() || ruolo != Qt::DisplayRole || i.row() >= rowCount())
            return {};
        const Comune::MatricolaCompatibile &m = righe[static_cast<size_t>(i.row())];
        return i.column() == 0 ? m.matricola : i.column() == 1 ? m.precedente : m.successivo;
    }
    QVariant headerData(int sezione, Qt::Orientation o, int ruolo = Qt::DisplayRole) const override
    {
        if (o == Qt::Horizontal && ruolo == Qt::DisplayRole && sezione >= 0 && sezione < 3)
            return QStringList{u"matricola"_s, u"Precedente"_s, u"Successivo"_s}[sezione];
        return QAbstractTableModel::headerData(sezione, o, ruolo);
    }
    bool canFetchMore(const QModelIndex &p) const override { return !p.isValid() && ricerca && !ricerca->finita(); }
    void fetchMore(const QModelIndex &p) override
    {
        if (p.isValid() || !ricerca)
            return;
        // Asked by the grid while it scrolls: a failure is told once and the list stays as it is.
        try {
            leggi();
        } catch (const std::exception &e) {
            ricerca.reset();
            frmMsgCom::MsgErrfrm(erroreDa(e));
        }
    }
    // A new search: its first page is read; throws ErroreDb.
    void inizia(std::unique_ptr<Comune::RicercaMatricoleCompatibili> r)
    {
        beginResetModel();
        righe.clear();
        ricerca = std::move(r);
        endResetModel();
        leggi();
    }
    // The next page of serials; throws ErroreDb. A long run of serials that do not qualify is
    // walked a page of the article's rows at a time, and between two pages the program answers
    // the window manager now and then, the closes of its windows refused meanwhile. A grid's ask
    // for more that comes while it answers waits for the next.
    void leggi()
    {
        if (leggendo)
            return;
        leggendo = true;
        const GuardiaChiusure guardia;
        QElapsedTimer orologio;
        orologio.start();
        ricerca->traLePagine([&orologio] {
            if (orologio.elapsed() >= kRespiroMs) {
                Respiro::lascia();
                orologio.restart();
            }
        });
        const auto fine = qScopeGuard([this] {
            leggendo = false;
            if (ricerca)
                ricerca->traLePagine({});
        });
        std::vector<Comune::MatricolaCompatibile> nuove = ricerca->prossime(kPagina);
        if (nuove.empty())
            return;
        const int primo = rowCount();
        beginInsertRows({}, primo, primo + static_cast<int>(nuove.size()) - 1);
        for (Comune::MatricolaCompatibile &m : nuove)
            righe.push_back(std::move(m));
        endInsertRows();
        if (aggiunte)
            aggiunte(primo);
    }
};

frmCercaMatr::frmCercaMatr(QWidget *parent) : FinestraBase(parent)
{
    setObjectName(u"frmCercaMatr"_s);
    setWindowTitle(u"Cerca matricole per articolo"_s);
    auto *v = new QVBoxLayout(this);

    auto *alto = new QWidget(this);
    alto->setObjectName(u"PicAlto"_s);
    auto *g = new QGridLayout(alto);
    g->setContentsMargins(0, 0, 0, 0);
    auto *titolo = new QLabel(u"Ricerca matricole con movimenti compatibili"_s, alto);
    titolo->setStyleSheet(u"font-weight: bold"_s);
    g->addWidget(titolo, 0, 0, 1, 4);
    g->addWidget(new QLabel(u"Articolo:"_s, alto), 1, 0);
    QLineEdit *art = txt.imposta(10, new QLineEdit(alto));
    art->setReadOnly(true);
    art->setFocusPolicy(Qt::NoFocus);
    g->addWidget(art, 1, 1);
    g->addWidget(lab.imposta(10, new QLabel(alto)), 1, 2, 1, 2);
    g->addWidget(new QLabel(u"Stato:"_s, alto), 2, 0);
    g->addWidget(lab.imposta(20, new QLabel(alto)), 2, 1, 1, 3);
    g->setColumnStretch(2, 1);
    v->addWidget(alto);

    dbgMatr = new QTableView(this);
    dbgMatr->setObjectName(u"dbgMatr"_s);
    m_modello = new Modello(this);
    dbgMatr->setModel(m_modello);
    // Each column as wide as its longest text among the rows read, the rows added included.
    m_modello->aggiunte = [this](int primo) {
        for (int c = 0; c < m_modello->columnCount(); ++c) {
            int larghezza = primo == 0 ? dbgMatr->horizontalHeader()->sectionSizeHint(c) : dbgMatr->columnWidth(c);
            for (int r = primo; r < m_modello->rowCount(); ++r)
                larghezza = std::max(larghezza, dbgMatr->sizeHintForIndex(m_modello->index(r, c)).width() + 1);
            if (larghezza != dbgMatr->columnWidth(c))
                dbgMatr->setColumnWidth(c, larghezza);
        }
    };
    dbgMatr->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgMatr->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbgMatr->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgMatr->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(dbgMatr, 1);
    LabNessuna = new QLabel(u"Nessuna matricola compatibile"_s, this);
    LabNessuna->setObjectName(u"LabNessuna"_s);
    LabNessuna->setAlignment(Qt::AlignCenter);
    v->addWidget(LabNessuna, 1);

    auto *basso = new QWidget(this);
    basso->setObjectName(u"PicBasso"_s);
    auto *h = new QHBoxLayout(basso);
    h->setContentsMargins(0, 0, 0, 0);
    h->addStretch(1);
    comOk = new QPushButton(u"&Ok"_s, basso);
    comOk->setObjectName(u"comOk"_s);
    ComAnnulla = new QPushButton(u"&Annulla"_s, basso);
    ComAnnulla->setObjectName(u"ComAnnulla"_s);
    h->addWidget(comOk);
    h->addWidget(ComAnnulla);
    v->addWidget(basso);
    connect(comOk, &QPushButton::clicked, this, [this] { comOk_Click(); });
    connect(ComAnnulla, &QPushButton::clicked, this, [this] { ComAnnulla_Click(); });
    resize(640, 440);
}

frmCercaMatr::~frmCercaMatr()
{
    // `obInserite` is read by the opener's callback, also on a destruction while open.
    finisciFiglia();
}

void frmCercaMatr::Form_Load()
{
    obInserite = false;
    try {
        // Nothing to announce: the window shows as soon as its first screen is read.
        FormLoadPri({.noCaricamento = true});
        txt(10)->setText(osArticolo);
        lab(10)->setText(osDescArt);
        lab(20)->setText(Comune::DescTipoMovMatr(osTipOpe, false));
        if (Funzioni::Vuoto(osNomeRegRif))
            osNomeRegRif = u"NumReg"_s;
        std::optional<Comune::FatturaMatricole> fattura;
        if (!osNomeTabMatr.isEmpty())
            fattura = Comune::FatturaMatricole{osNomeTabMatr, oiAnnoIns, olNumRegIns};
        m_modello->inizia(std::make_unique<Comune::RicercaMatricoleCompatibili>(
            Comune::dittaCorrente(), osArticolo, osTipOpe, osMatrGuastoNoScar,
            Comune::PosizioneMov{otDataMov, olNumReg, oiAnnoMov}, fattura));
        const bool nessuna = m_modello->righe.empty();
        LabNessuna->setVisible(nessuna);
        dbgMatr->setVisible(!nessuna);
        FormLoadDop();
        oiLoadOk = 1;
    } catch (const std::exception &e) {
        frmMsgCom::MsgErrfrm(erroreDa(e));
    }
}

void frmCercaMatr::comOk_Click()
{
    QList<int> righe;
    for (const QModelIndex &i : dbgMatr->selectionModel()->selectedRows())
        righe << i.row();
    if (righe.isEmpty() || LabNessuna->isVisible()) {
        frmMsgCom::msgCom(u"Selezionare matricolare da scegliere"_s, u"&Ok"_s);
        return;
    }
    std::sort(righe.begin(), righe.end());
    // The insertions, the close and the opener's reading of its rows again.
    const Comune::ClessidraAccesa clessidra;
    obInserite = true;
    const StatoProgramma &s = stato();
    for (int r : righe) {
        const QString matricola = m_modello->righe[static_cast<size_t>(r)].matricola.trimmed();
        const auto giaInserita = [&] {
            frmMsgCom::msgCom(u"Matricola "_s + matricola + u" già inserita in questa riga di movimento"_s, u"&Ok"_s);
        };
        try {
            // Another line holding it with the same operation would move the same unit twice.
            if (!osNomeTabDett.isEmpty())
                if (const std::optional<int> riga =
                        Comune::RigaConMatricola(Comune::dittaCorrente(), osNomeTabIns, osNomeTabDett, oiAnnoIns,
                                                 olNumRegIns, Funzioni::ValLong(osRigLiv), matricola, osTipOpe)) {
                    frmMsgCom::msgCom(Comune::TestoMatricolaInRiga(*riga), u"&Ok"_s);
                    continue;
                }
            // So would another invoice not yet posted that took it since the list was read.
            if (!osNomeTabMatr.isEmpty())
                if (const auto altra = Comune::AltraFatturaConMatricola(Comune::dittaCorrente(), osNomeTabMatr, oiAnnoIns,
                                                                        olNumRegIns, matricola, osTipOpe)) {
                    frmMsgCom::msgCom(Comune::TestoMatricolaInAltraFattura(*altra), u"&Ok"_s);
                    continue;
                }
            // The line's key compares it as the engine does (on SQLite, ASCII letters only): the
            // line is asked by the serial's key first.
            if (!osNomeTabMatr.isEmpty() && Comune::MatricolaNellaRiga(Comune::dittaCorrente(), osNomeTabIns, oiAnnoIns,
                                                                       olNumRegIns, Funzioni::ValLong(osRigLiv), matricola)) {
                giaInserita();
                continue;
            }
            s.gestDb->EseguiParametri(s.gsKeyDb,
                                      u"INSERT INTO "_s + osNomeTabIns + u" (Anno, "_s + osNomeRegRif +
                                          u", RigLiv, Matricola, TipOpe, ChiaveMatr) VALUES (?, ?, ?, ?, ?, ?)"_s,
                                      {oiAnnoIns, olNumRegIns, Funzioni::ValLong(osRigLiv), matricola, osTipOpe,
                                       Comune::ChiaveMatricola(matricola)},
                                      GestDb::Savepoint);
        } catch (const ErroreDb &e) {
            if (e.numero() != NumErr::ChiaveDuplicata) {
                // Not a serial already there: what failed is told and nothing more is tried.
                frmMsgCom::MsgErrfrm(erroreDa(e));
                break;
            }
            giaInserita();
        }
    }
    close();
}

const std::vector<Comune::MatricolaCompatibile> &frmCercaMatr::elenco() const { return m_modello->righe; }

bool frmCercaMatr::tastoGiu(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        ComAnnulla_Click();
        return true;
    }
    return FinestraBase::tastoGiu(e);
}

void frmCercaMatr::ComAnnulla_Click()
{
    obInserite = false;
    close();
}
