/*
 * Keeps the cells of a two-axis matrix in memory and connects them to a QTableView. The model
 * reads the source anew for each request and holds no copy. An edit passes from the delegate's
 * createEditor to EntrataCella, and from scriviCella to UscitaCella, which stores the text and has
 * the model announce it. Keys and clicks both end in ImpCellaCorrente, with m_inMovimento set
 * while the engine itself moves the view's index. Cells count from 1 and Qt's indexes from 0, so
 * one is added or taken away at each crossing.
 */
#include "suite/ui/GrigliaLivelli.h"

#include "suite/core/Funzioni.h"
#include "suite/core/NumeroTesto.h"
#include "suite/ui/DelegatoCella.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// The noted text of a cell that showed the error colour when it was entered: it counts as
// changed when it is left, whatever it then holds.
const QString MarcaNonValido = QStringLiteral("~ç§@*+");

}  // namespace

const QString SorgenteMatrice::NessunPrezzo = QStringLiteral("$&?§ç");

// The key is the address of the characters, not their content, so QStrings sharing one buffer are
// parsed once. The length is kept beside the figure: a known address with another length is parsed
// again.
double CifreCelle::operator()(const QString &testo)
{
    auto [it, nuova] = m_lette.try_emplace(testo.constData(), testo.size(), 0.0);
    if (nuova || it->second.first != testo.size())
        it->second = {testo.size(), Funzioni::ValDbl(testo)};
    return it->second.second;
}

SorgenteMatrice::SorgenteMatrice(const QStringList &codici1, const QStringList &descrizioni1, const QStringList &codici2,
                                 const QStringList &descrizioni2)
{
    // The codes must be stored before the resize below, because C() and R() count them. With 3
    // codes across and none down the matrix has 3 × 1 = 3 cells.
    m_codici[0] = codici1;
    m_codici[1] = codici2;
    descrizioni(descrizioni1, descrizioni2);
    m_celle.resize(static_cast<size_t>(C() * R()));
    for (auto &c : m_celle)
        c.prezzo = NessunPrezzo;
}

int SorgenteMatrice::NumTotLiv(int asse, bool noZero) const
{
    const int n = static_cast<int>(m_codici[asse == 1 ? 0 : 1].size());
    return noZero ? std::max(1, n) : n;
}

InfoColonna SorgenteMatrice::info(int colonna) const
{
    InfoColonna c;
    c.nome = codice(1, colonna + 1);
    c.genere = GenereColonna::Decimale;
    return c;
}

std::vector<QVariantList> SorgenteMatrice::leggi(qint64 primo, int quanti)
{
    std::vector<QVariantList> out;
    // `primo` counts from 0 and v from 1, and the end is cut at the last row: with 4 rows, primo 2
    // and quanti 5 give rows 3 and 4.
    for (qint64 v = primo + 1; v <= std::min<qint64>(R(), primo + quanti); ++v) {
        QVariantList riga;
        for (int h = 1; h <= C(); ++h)
            riga << cella(h, static_cast<int>(v)).qta;
        out.push_back(riga);
    }
    return out;
}

// ---- the model ----

class ModelloMatrice : public QAbstractTableModel {
public:
    ModelloMatrice(GrigliaLivelli *g) : QAbstractTableModel(g), m_g(g) {}
    void reimposta()
    {
        beginResetModel();
        endResetModel();
    }
    // Announces one cell given as (h, v). The default, empty role list tells the view that
    // everything may have changed, so the background is asked for again along with the text.
    void cambiata(int h, int v)
    {
        const QModelIndex i = index(v - 1, h - 1);
        emit dataChanged(i, i);
    }
    int rowCount(const QModelIndex &p = QModelIndex()) const override
    {
        return p.isValid() || !m_g->sorgente() ? 0 : m_g->sorgente()->R();
    }
    int columnCount(const QModelIndex &p = QModelIndex()) const override
    {
        return p.isValid() || !m_g->sorgente() ? 0 : m_g->sorgente()->C();
    }
    QVariant data(const QModelIndex &i, int role) const override
    {
        SorgenteMatrice *s = m_g->sorgente();
        if (!i.isValid() || !s)
            return {};
        const CellaLivello &c = s->cella(i.column() + 1, i.row() + 1);
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return c.qta;
        case Qt::TextAlignmentRole:
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            // The error colour is tested first, so an invalid cell keeps it even while it is the
            // current one.
            if (c.qtaNonValida)
                return QColor(stato().colErrore);
            if (i.column() + 1 == m_g->OrizCor() && i.row() + 1 == m_g->VertCor())
                return QColor(stato().colFocus);
            return {};
        default:
            return {};
        }
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        SorgenteMatrice *m = m_g->sorgente();
        if (!m)
            return {};
        const int asse = o == Qt::Horizontal ? 1 : 2;
        if (role == Qt::DisplayRole)
            return m->codice(asse, s + 1);
        if (role == Qt::ToolTipRole)
            return m->descrizione(asse, s + 1);
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        if (i.isValid() && m_editabile)
            f |= Qt::ItemIsEditable;
        return f;
    }
    bool m_editabile = true;

private:
    GrigliaLivelli *m_g;
};

class GrigliaLivelli::Delegato : public DelegatoCella {
public:
    explicit Delegato(GrigliaLivelli *g) : DelegatoCella(g), m_g(g) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &i) const override
    {
        auto *e = new QLineEdit(parent);
        e->setAlignment(Qt::AlignRight);
        // The text at entry is noted here, before anything can be typed, so that UscitaCella has
        // something to compare with.
        m_g->EntrataCella(i.column() + 1, i.row() + 1);
        return e;
    }
    void setEditorData(QWidget *editor, const QModelIndex &i) const override
    {
        if (auto *e = qobject_cast<QLineEdit *>(editor)) {
            // The edit form of a number: no grouping.
            const QString t = i.data(Qt::EditRole).toString();
            const auto n = NumeroTesto::normalizza(t);
            // Text that cannot be normalised is shown as it stands, so the clerk can correct it
            // rather than type it again.
            e->setText(n ? QString(*n).replace(u'.', u',') : t);
            e->selectAll();
        }
    }
    // The model parameter goes unused: UscitaCella writes to the source directly and emits the
    // change through its own model.
    void scriviCella(QWidget *editor, QAbstractItemModel *, const QModelIndex &i) const override
    {
        if (auto *e = qobject_cast<QLineEdit *>(editor))
            m_g->UscitaCella(i.column() + 1, i.row() + 1, e->text());
    }

private:
    GrigliaLivelli *m_g;
};

// ---- the engine ----

GrigliaLivelli::GrigliaLivelli(QObject *parent) : QObject(parent), m_modello(new ModelloMatrice(this)) {}

// The view may outlive the engine, while the model is the engine's child and is deleted with it,
// so the view lets go of it first. The QPointer is null if the view went before.
GrigliaLivelli::~GrigliaLivelli()
{
    if (m_griglia)
        m_griglia->setModel(nullptr);
}

void GrigliaLivelli::Griglia(QTableView *griglia)
{
    m_griglia = griglia;
    if (!griglia)
        return;
    griglia->setModel(m_modello);
    griglia->setItemDelegate(new Delegato(this));
    griglia->setSelectionMode(QAbstractItemView::SingleSelection);
    // This has to follow setModel, which gives the view a new selection model; a connection made
    // earlier would listen to the old one.
    connect(griglia->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &attuale, const QModelIndex &) { seguiCorrente(attuale); });
    // Applies a mode that was chosen before there was a view to set the triggers on.
    ModoAbil(m_modo);
}

// The source is only pointed to and is not deleted here. The noted entries are dropped because
// their indexes belong to the previous matrix. The position returns to (1, 1) without
// cellaStaPerCambiare or cellaCambiata being emitted.
void GrigliaLivelli::Sorgente(SorgenteMatrice *sorgente)
{
    m_sorgente = sorgente;
    m_h = m_v = 1;
    m_entrata.clear();
    m_modello->reimposta();
    if (m_griglia && sorgente) {
        m_inMovimento = true;
        m_griglia->setCurrentIndex(m_modello->index(0, 0));
        m_inMovimento = false;
    }
}

void GrigliaLivelli::ModoAbil(int modo)
{
    m_modo = modo;
    // The mode acts twice: the flag makes the model refuse editing, and the triggers below decide
    // which gestures open an editor.
    m_modello->m_editabile = modo != 0;
    if (m_griglia)
        m_griglia->setEditTriggers(modo == 0 ? QAbstractItemView::NoEditTriggers
                                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                   QAbstractItemView::AnyKeyPressed);
}

void GrigliaLivelli::Aggiorna()
{
    if (m_sorgente && m_modello->rowCount() > 0)
        emit m_modello->dataChanged(m_modello->index(0, 0), m_modello->index(m_modello->rowCount() - 1, m_modello->columnCount() - 1));
}

// Out-of-range targets are clamped, which works because C() and R() are at least 1. During
// cellaStaPerCambiare OrizCor and VertCor still give the old cell; cellaCambiata comes once the
// position and the view are both updated. A call for the current cell emits neither, but can still
// give the focus.
void GrigliaLivelli::ImpCellaCorrente(int h, int v, bool daiFuoco)
{
    if (!m_sorgente)
        return;
    h = std::clamp(h, 1, m_sorgente->C());
    v = std::clamp(v, 1, m_sorgente->R());
    if (h != m_h || v != m_v) {
        emit cellaStaPerCambiare(m_h, m_v);
        const int h0 = m_h, v0 = m_v;
        m_h = h;
        m_v = v;
        // Both cells are announced, the old one to lose the focus colour and the new one to gain
        // it.
        m_modello->cambiata(h0, v0);
        m_modello->cambiata(h, v);
        if (m_griglia) {
            m_inMovimento = true;
            // The current index moves without the focus: the keyboard may stay in a panel field.
            m_griglia->selectionModel()->setCurrentIndex(m_modello->index(v - 1, h - 1), QItemSelectionModel::ClearAndSelect);
            m_griglia->scrollTo(m_modello->index(v - 1, h - 1));
            m_inMovimento = false;
        }
        emit cellaCambiata(h, v);
    }
    if (daiFuoco && m_griglia)
        m_griglia->setFocus();
}

// Brings in moves that start in the view, such as a click; those made by the engine itself are
// ignored.
void GrigliaLivelli::seguiCorrente(const QModelIndex &attuale)
{
    if (m_inMovimento || !attuale.isValid())
        return;
    ImpCellaCorrente(attuale.column() + 1, attuale.row() + 1);
}

bool GrigliaLivelli::Tasto(QKeyEvent *e)
{
    if (!m_sorgente)
        return false;
    // Keys of the numeric pad carry an extra modifier; without it they match the same cases as the
    // others.
    const Qt::KeyboardModifiers mod = e->modifiers() & ~Qt::KeypadModifier;
    int h = m_h, v = m_v;
    if (navigazione && navigazione(e, h, v)) {
        if (h > 0)
            ImpCellaCorrente(h, v);
        return true;
    }
    const int C = m_sorgente->C(), R = m_sorgente->R();
    // Asks for the real number of levels, since R() is 1 even for an axis that has none.
    const bool asse2 = m_sorgente->NumTotLiv(2, false) > 0;
    if (mod == Qt::NoModifier) {
        switch (e->key()) {
        case Qt::Key_PageUp:
            // On 3 columns by 2 rows, PageUp from (1, 1) takes h to 0 and so to 3, then v to 0 and
            // so to 2: it lands on (3, 2).
            if (--h < 1) {
                h = C;
                if (--v < 1)
                    v = R;
            }
            break;
        case Qt::Key_PageDown:
            if (++h > C) {
                h = 1;
                v = (asse2 && v < R) ? v + 1 : 1;
            }
            break;
        case Qt::Key_Up:
            if (!asse2)
                return false;
            if (--v < 1) {
                v = R;
                if (--h < 1)
                    h = C;
            }
            break;
        case Qt::Key_Down:
            if (!asse2)
                return false;
            // On the same 3 by 2 matrix, Down from (1, 2) takes v to 3, back to 1, and moves h on
            // to 2.
            if (++v > R) {
                v = 1;
                if (++h > C)
                    h = 1;
            }
            break;
        case Qt::Key_Home:
            h = v = 1;
            break;
        case Qt::Key_End:
            h = C;
            v = R;
            break;
        case Qt::Key_F6:
            emit richiestaF6();
            return false;
        default:
            return false;
        }
    } else if (mod == Qt::ControlModifier) {
        switch (e->key()) {
        case Qt::Key_PageUp:
            h = 1;
            break;
        case Qt::Key_PageDown:
            h = C;
            break;
        case Qt::Key_Up:
            if (!asse2)
                return false;
            v = 1;
            break;
        case Qt::Key_Down:
            if (!asse2)
                return false;
            v = R;
            break;
        default:
            return false;
        }
    } else {
        return false;
    }
    // The key counts as consumed even when the target is already the current cell, as with End on
    // the last one.
    ImpCellaCorrente(h, v);
    return true;
}

// (h, v) must lie inside the matrix: unlike ImpCellaCorrente, this does not clamp. A second entry
// into the same cell replaces the earlier note.
void GrigliaLivelli::EntrataCella(int h, int v)
{
    if (!m_sorgente)
        return;
    const CellaLivello &c = m_sorgente->cella(h, v);
    m_entrata[m_sorgente->IndDaEle(h, v)] = c.qtaNonValida ? MarcaNonValido : c.qta;
    emit cellaEntrata(h, v);
}

// Stores the trimmed text, formatted if it is a number and as typed if not; an empty text is
// valid. The cell, its mark and the view are updated before cellaLasciata, so its receivers find
// the new state.
bool GrigliaLivelli::UscitaCella(int h, int v, const QString &testo)
{
    if (!m_sorgente)
        return false;
    CellaLivello &c = m_sorgente->cella(h, v);
    const int i = m_sorgente->IndDaEle(h, v);
    // Taken before c.qta is overwritten: without a noted entry, the text still in the cell serves
    // for the comparison.
    const QString entrata = m_entrata.count(i) ? m_entrata[i] : c.qta;
    QString t = testo.trimmed();
    bool valida = true;
    if (!t.isEmpty()) {
        const auto n = NumeroTesto::normalizza(t);
        if (n)
            t = Funzioni::Formatta(n->toDouble(), MascheraQta);
        else
            valida = false;
    }
    c.qta = t;
    c.qtaNonValida = !valida;
    m_modello->cambiata(h, v);
    // The comparison uses the formatted text, so a figure typed in another form is no change if
    // the mask gives the same result.
    const bool cambiata = entrata == MarcaNonValido || entrata != t;
    m_entrata.erase(i);
    emit cellaLasciata(h, v, cambiata);
    return valida;
}

double GrigliaLivelli::TotaleQta() const
{
    double tot = 0;
    if (!m_sorgente)
        return tot;
    // One reader per call, as its addresses hold only while the cells keep their texts.
    CifreCelle cifra;
    for (int v = 1; v <= m_sorgente->R(); ++v)
        for (int h = 1; h <= m_sorgente->C(); ++h)
            if (!m_sorgente->cella(h, v).qtaNonValida)
                tot += cifra(m_sorgente->cella(h, v).qta);
    return tot;
}

// Prices and totals count here as well as quantities, and the search stops at the first invalid
// mark.
bool GrigliaLivelli::CelleNonValide() const
{
    if (!m_sorgente)
        return false;
    for (int v = 1; v <= m_sorgente->R(); ++v)
        for (int h = 1; h <= m_sorgente->C(); ++h) {
            const CellaLivello &c = m_sorgente->cella(h, v);
            if (c.qtaNonValida || c.prezzoNonValido || c.importoNonValido)
                return true;
        }
    return false;
}
