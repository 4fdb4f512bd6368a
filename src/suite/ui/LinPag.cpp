/*
 * Keeps a grid of database rows and a set of bound fields on the same current row. leggiRighe
 * splits and counts the statement, pagina reads it in blocks of DimPagina, PagineLinee presents
 * the blocks as one table and ModelloLinee adds the row still being entered. The shared state is
 * m_stato (0 no row, 1 a stored row, 2 a new one), m_pos, the recordset m_chiaveRec and the
 * snapshot m_base that changes are measured against. Commands come in through EseguiComando; vai,
 * nuovo and aggiorna first let VerificaSalva settle pending changes. A returned empty string means
 * go on, any other text means refused or failed. Fields must be defined before Apri, which carries
 * their titles and masks to the grid's columns.
 */
#include "suite/ui/LinPag.h"

#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/NumeroTesto.h"
#include "suite/core/Piani.h"
#include "suite/core/Domande.h"
#include "suite/ui/FunzioniUi.h"
#include "suite/ui/LarghezzaColonne.h"
#include "suite/ui/ModelloRighe.h"
#include "suite/ui/OspiteMotore.h"
#include "suite/ui/PannelloCerca.h"
#include "suite/ui/SorgenteRighe.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

namespace {

// The before-hook of the write refused.
struct Rifiutata {};

// Used by PosizioneChiave to compare a stored key value with a wanted one whose type may differ.
// Empty, null and invalid values match each other and nothing else, so a blank field finds a NULL,
// while 0 is a value because its text is not empty.
bool stessoValore(const QVariant &a, const QVariant &b)
{
    const bool va = !a.isValid() || a.isNull() || a.toString().isEmpty();
    const bool vb = !b.isValid() || b.isNull() || b.toString().isEmpty();
    if (va || vb)
        return va && vb;
    const int t = a.typeId();
    if (t == QMetaType::QDate || b.typeId() == QMetaType::QDate)
        return Funzioni::ValData(a) == Funzioni::ValData(b);
    // A number on either side is enough to compare as numbers, so an integer 12 and the text of
    // the same number are not judged by their spelling. The tolerance absorbs the rounding of
    // doubles.
    if (t == QMetaType::Double || t == QMetaType::LongLong || t == QMetaType::Int || b.typeId() == QMetaType::Double ||
        b.typeId() == QMetaType::LongLong || b.typeId() == QMetaType::Int)
        return std::fabs(Funzioni::ValDbl(a) - Funzioni::ValDbl(b)) < 1e-9;
    return Funzioni::UgualeTesto(a.toString(), b.toString());
}

}  // namespace

// ---- the grid's model: the rows of the result set, a new row where the window wants it ----

class ModelloLinee : public QAbstractTableModel {
public:
    ModelloLinee(QObject *parent) : QAbstractTableModel(parent) {}

    // The source is watched but not owned: replacing it only drops the connections. Rows inserted
    // or removed there become a full reset here, while changed cells are passed on with their rows
    // shifted past the new row.
    void impostaSorgente(QAbstractItemModel *s)
    {
        beginResetModel();
        if (m_s)
            QObject::disconnect(m_s, nullptr, this, nullptr);
        m_s = s;
        // The index of names belongs to one set of columns; colonna fills it again at the next
        // lookup.
        m_indice.clear();
        if (s) {
            const auto reset = [this] {
                beginResetModel();
                m_indice.clear();
                endResetModel();
            };
            QObject::connect(s, &QAbstractItemModel::headerDataChanged, this, [this] { m_indice.clear(); });
            QObject::connect(s, &QAbstractItemModel::modelReset, this, reset);
            QObject::connect(s, &QAbstractItemModel::rowsInserted, this, reset);
            QObject::connect(s, &QAbstractItemModel::rowsRemoved, this, reset);
            QObject::connect(s, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &a, const QModelIndex &b) {
                emit dataChanged(index(vista(a.row()), a.column()), index(vista(b.row()), b.column()));
            });
        }
        endResetModel();
    }
    // The new row shown at `pos` (-1: none).
    void impostaNuova(int pos)
    {
        if (pos == m_nuova)
            return;
        // The old new row goes and the new one comes as two announced changes, with m_nuova
        // altered between each begin and end, so that rowCount agrees with what the views have
        // been told.
        if (m_nuova >= 0) {
            beginRemoveRows(QModelIndex(), m_nuova, m_nuova);
            m_nuova = -1;
            endRemoveRows();
        }
        if (pos >= 0) {
            // Measured after the removal, so a position past the end becomes the end. With 5
            // stored rows and the new one at 5, a request for 6 finds rowCount back at 5 and
            // inserts at 5.
            pos = std::min(pos, rowCount());
            beginInsertRows(QModelIndex(), pos, pos);
            m_nuova = pos;
            endInsertRows();
        }
    }
    int nuova() const { return m_nuova; }
    // Row of the set ↔ row of the view.
    int vista(int r) const { return m_nuova >= 0 && r >= m_nuova ? r + 1 : r; }
    // With the new row at 2, rows 0, 1, 2, 3 of the set are rows 0, 1, 3, 4 of the view, and view
    // row 2 gives -1. Code that takes a row from the grid must be ready for that -1.
    int insieme(int v) const { return m_nuova >= 0 ? (v == m_nuova ? -1 : (v > m_nuova ? v - 1 : v)) : v; }
    int colonna(const QString &nome) const
    {
        // A window looks its fields' columns up one by one: the names are indexed once per set
        // of columns (the first column of a name wins).
        if (m_indice.isEmpty())
            for (int c = columnCount() - 1; c >= 0; --c)
                m_indice.insert(nomeColonna(c).toCaseFolded(), c);
        if (const auto it = m_indice.constFind(nome.toCaseFolded()); it != m_indice.cend())
            return *it;
        // When no column has the name, a title set for the grid is accepted too, case ignored. The
        // map is ordered by column, so the leftmost of two equal titles wins.
        for (const auto &[c, t] : titoli)
            if (t.compare(nome, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }
    QString nomeColonna(int c) const { return m_s ? m_s->headerData(c, Qt::Horizontal).toString() : QString(); }

    int rowCount(const QModelIndex &p = QModelIndex()) const override
    {
        if (p.isValid() || !m_s)
            return 0;
        return m_s->rowCount() + (m_nuova >= 0 ? 1 : 0);
    }
    int columnCount(const QModelIndex &p = QModelIndex()) const override { return p.isValid() || !m_s ? 0 : m_s->columnCount(); }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (!i.isValid() || !m_s)
            return {};
        const int r = insieme(i.row());
        // The new row has no cells in the source: it stays blank in the grid while the user fills
        // the fields.
        if (r < 0)
            return {};
        const QVariant v = m_s->index(r, i.column()).data(Qt::EditRole);
        // A column of the schema is aligned and shown as its declared kind says, whatever type
        // the driver hands its values in (PostgreSQL gives NUMERIC as text, SQLite dates as text).
        const InfoColonna d = dichiarata(i.column());
        // A declared kind decides the alignment even when the value arrives as text. Only a column
        // of kind Altro is judged by the type of the value itself.
        if (role == Qt::TextAlignmentRole) {
            const int t = v.typeId();
            const bool numero = d.genere == GenereColonna::Altro
                                    ? t == QMetaType::Double || t == QMetaType::LongLong || t == QMetaType::Int
                                    : d.genere == GenereColonna::Intero || d.genere == GenereColonna::Decimale;
            return numero ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
        }
        if (role != Qt::DisplayRole)
            return {};
        const auto f = formati.find(i.column());
        return ModelloRighe::formattaValore(v, d.genere, f != formati.end() ? f->second : QString(),
                                            QStringLiteral("dd/mm/yyyy"), d.denaro);
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        // A header takes a valid size hint from its model instead of measuring the section, which
        // is what makes the cache in misura worth having. An invalid answer leaves the measuring
        // to the header.
        if (role == Qt::SizeHintRole)
            return misura(o, headerData(s, o, Qt::DisplayRole).toString());
        if (role != Qt::DisplayRole)
            return {};
        // Stored rows return a null string, not merely an empty one; misura keeps a separate size
        // for it.
        if (o == Qt::Vertical)
            return s == m_nuova ? QStringLiteral("*") : QString();
        const auto t = titoli.find(s);
        return t != titoli.end() ? t->second : nomeColonna(s);
    }

    // The headers of the grid, whose sections' sizes the model gives.
    void impostaTestate(QHeaderView *colonne, QHeaderView *righe)
    {
        m_testate[0] = colonne;
        m_testate[1] = righe;
        // A newly bound grid starts with no measures of its own; those shared among the grids are
        // left alone.
        m_misure[0] = Misure{};
        m_misure[1] = Misure{};
    }

    std::map<int, QString> titoli;
    std::map<int, QString> formati;
    // The columns as the database declares them (kind, amount of money); a computed column has
    // no kind of its own.
    std::vector<InfoColonna> dichiarate;
    InfoColonna dichiarata(int c) const
    {
        // An index outside the list gives a default InfoColonna. That happens for all columns when
        // Apri could not read their declarations and left the list empty.
        return c >= 0 && c < static_cast<int>(dichiarate.size()) ? dichiarate[static_cast<size_t>(c)] : InfoColonna();
    }

private:
    // The size a section needs for its caption, measured as the header measures a section from
    // its contents (its font in bold, the style's margins, the sort indicator's room). Each time
    // it lays out, the header asks it of every column and of a few hundred rows, whose captions
    // are few ("" and the new row's "*"): each caption is measured once for the header's font,
    // style and sort indicator. The grids of every window share the measures, but for a header
    // a style sheet reaches, whose sizes may be its own.
    QVariant misura(Qt::Orientation o, const QString &testo) const
    {
        const int i = o == Qt::Vertical ? 1 : 0;
        const QHeaderView *h = m_testate[i];
        if (!h)
            return {};
        static auto *const condivise = new Misure[2];  // left to the end of the program
        Misure &m = h->testAttribute(Qt::WA_StyleSheet) ? m_misure[i] : condivise[i];
        // Polishing can still change the font, so it must come before the comparison that decides
        // whether the stored sizes hold.
        h->ensurePolished();
        // A change in any of the three makes all the sizes stale, so they are dropped together.
        // The style is held by a QPointer, which turns null when the style is destroyed and so
        // cannot match a later one at the same address.
        if (m.font != h->font() || m.stile != h->style() || m.indicatore != h->isSortIndicatorShown()) {
            m.font = h->font();
            m.stile = h->style();
            m.indicatore = h->isSortIndicatorShown();
            m.dimensioni.clear();
            m.senzaTesto.reset();
        }
        // A caption with no text at all leaves out the text's margin, one of blanks keeps it: the
        // two are kept apart.
        std::optional<QSize> &nulla = m.senzaTesto;
        // QString treats null and empty as equal, so the hash alone would give both captions the
        // same size.
        if (testo.isNull() && nulla)
            return *nulla;
        if (const auto it = m.dimensioni.constFind(testo); !testo.isNull() && it != m.dimensioni.cend())
            return *it;
        QStyleOptionHeader opt;
        opt.initFrom(h);
        opt.state = QStyle::State_None | QStyle::State_Raised;
        opt.orientation = h->orientation();
        if (opt.orientation == Qt::Horizontal)
            opt.state |= QStyle::State_Horizontal;
        if (h->isEnabled())
            opt.state |= QStyle::State_Enabled;
        opt.textAlignment = h->defaultAlignment();
        opt.iconAlignment = Qt::AlignVCenter;
        QFont f = h->font();
        f.setBold(true);
        opt.fontMetrics = QFontMetrics(f);
        opt.text = testo;
        // Only the room for the indicator matters, so each section is measured as if it were the
        // sorted one and the direction is arbitrary.
        if (m.indicatore)
            opt.sortIndicator = QStyleOptionHeader::SortDown;
        const QSize d = h->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), h);
        if (testo.isNull())
            nulla = d;
        else
            m.dimensioni.insert(testo, d);
        return d;
    }

    // Sizes by caption, valid only for the font, style and indicator kept beside them.
    struct Misure {
        QFont font;
        QPointer<const QStyle> stile;
        bool indicatore = false;
        QHash<QString, QSize> dimensioni;
        std::optional<QSize> senzaTesto;
    };
    // Not owned; null means a table with no rows and no columns.
    QAbstractItemModel *m_s = nullptr;
    // Position of the new row counted in rows of the view, -1 when there is none.
    int m_nuova = -1;
    mutable QHash<QString, int> m_indice;  // column by case-folded name
    QPointer<QHeaderView> m_testate[2];  // the columns', the rows'
    // Mutable because it is filled from headerData, which is const.
    mutable Misure m_misure[2];
};

// ---- the rows of the grid, a page at a time ----

class PagineLinee : public QAbstractTableModel {
public:
    // Holds no cells, only a row count and the column names. For a row, the callback returns the
    // model of its page and sets `dentro` to the place inside it; a null model gives a blank cell.
    PagineLinee(QObject *parent, std::function<QAbstractItemModel *(int riga, int &dentro)> pagina)
        : QAbstractTableModel(parent), m_pagina(std::move(pagina))
    {
    }
    // Count and names change inside one reset, so a view cannot see the new rows with the old
    // columns.
    void ricarica(int righe, const QStringList &nomi)
    {
        beginResetModel();
        m_righe = righe;
        m_nomi = nomi;
        endResetModel();
    }
    const QStringList &nomi() const { return m_nomi; }
    int rowCount(const QModelIndex &p = QModelIndex()) const override { return p.isValid() ? 0 : m_righe; }
    int columnCount(const QModelIndex &p = QModelIndex()) const override { return p.isValid() ? 0 : static_cast<int>(m_nomi.size()); }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (!i.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        int dentro = 0;
        // The page is fetched when a cell is asked for, so scrolling or painting can run a query
        // here.
        QAbstractItemModel *m = m_pagina(i.row(), dentro);
        return m ? m->index(dentro, i.column()).data(Qt::EditRole) : QVariant();
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole || o != Qt::Horizontal)
            return {};
        return m_nomi.value(s);
    }

private:
    std::function<QAbstractItemModel *(int, int &)> m_pagina;
    int m_righe = 0;
    QStringList m_nomi;
};

// The grid sees m_modello, which reads m_righe, which reads the pages of m_rec through the lambda.
// Both models are children of this object and go with it.
LinPag::LinPag(QObject *parent) : MotoreBase(parent), m_rec(std::make_unique<GestRec>()), m_modello(new ModelloLinee(this))
{
    m_righe = new PagineLinee(this, [this](int riga, int &dentro) -> QAbstractItemModel * {
        // m_numRighe is the bound, not the rows of a page, so leggiRighe must update it before it
        // resets the model.
        if (riga < 0 || riga >= m_numRighe)
            return nullptr;
        try {
            // If DimPagina were 100, row 250 would be row 50 of page 2.
            dentro = riga % DimPagina;
            return m_rec->RecordsetDao(pagina(riga / DimPagina));
        } catch (const std::exception &) {
            // Asked while the grid paints: the row shows blank; the next command says why.
            return nullptr;
        }
    });
    m_modello->impostaSorgente(m_righe);
    // With "S", annulla asks before dropping changes; a window that sets the variable to "N" is
    // not asked.
    ScriviVar(QStringLiteral("MsgAnn"), QStringLiteral("S"));
}

LinPag::~LinPag()
{
    // A window loaded again binds its grid to a new engine before the old one goes: the grid is
    // let go only while it still shows this engine's rows, and the find panel made for them goes
    // with them.
    delete m_pannello.data();
    if (m_griglia && m_griglia->model() == m_modello)
        m_griglia->setModel(nullptr);
}

void LinPag::Form(QWidget *finestra, GanciLinea *ganci)
{
    m_finestra = finestra;
    m_ganci = ganci;
}

void LinPag::Toolbar(Barra *barra)
{
    impostaBarra(barra);
    // A bar that already has buttons keeps them: the standard set goes only into an empty one.
    if (!barra || !barra->chiavi().isEmpty())
        return;
    // Keys such as Nuovo and VarKey are the names aggiornaBarra enables by and, in lower case, the
    // words comando acts on. Renaming one here means renaming it there.
    barra->aggiungiTutti({
        {"Nuovo", "(N) Nuovo"},           {"Salva", "(S) Salva"},         {"Cancella", "(C) Cancella"},
        {"Annulla", "(A) Annulla"},       {"Duplica", "(D) Duplica"},     {"VarKey", "(R) Varia campi chiave"},
        {"Punta", "(P) Puntatore"},       {"VaiA", "(V) Vai a"},          {"Inizio", "(I) Inizio Archivio"},
        {"Posiz", ""},                    {"Fine", "(F) Fine Archivio"},  {"Aggiorna", "(G) Aggiorna"},
        {"Trova", "(T) Trova"},           {"Chiudi", "(H) Chiudi"},       {"Menu", "(M) Menu"},
    });
    aggiornaBarra();
}

void LinPag::Griglia(QTableView *griglia)
{
    m_griglia = griglia;
    if (!griglia)
        return;
    // The headers are made known before setModel, because they can ask for section sizes as soon
    // as they have a model, and misura has no answer without them.
    m_modello->impostaTestate(griglia->horizontalHeader(), griglia->verticalHeader());
    griglia->setModel(m_modello);
    // Cells are not edited in place: changes go through the bound fields, where the checks are.
    griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    griglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    griglia->setSelectionMode(QAbstractItemView::ExtendedSelection);
    griglia->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Connected after setModel, which gives the view a new selection model; a connection made
    // earlier would stay on the old one.
    connect(griglia->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &attuale, const QModelIndex &) {
                // Set while the engine itself moves the current row. Without it each mostraRiga
                // would come back here as a move of the user's.
                if (m_inMovimento || !attuale.isValid())
                    return;
                int flag = 0;
                QString p, c;
                CambioRigaGriglia(-1, -1, flag, p, c);
            });
}

// Stores the descriptor and returns a reference to the stored one. The lambdas below keep its
// address as well, so the container must not move its elements when later fields are added.
DescrittoreCampo &LinPag::DefCampo(const QString &colonna, QWidget *controllo, const OpzioniLinea &opz)
{
    DescrittoreCampo d = Legame::descrittore(colonna, controllo);
    d.didascalia = opz.descrizione;
    d.titoloGriglia = opz.titoloGriglia;
    d.colonnaGriglia = opz.colonnaGriglia;
    d.chiave = opz.chiave;
    d.tipoValore = opz.tipoValore;
    d.oiKeyFisso = opz.keyFisso;
    d.sorgente = opz.sorgente;
    d.osAzzCampo = opz.azzera;
    d.dimensione = opz.dimensione;
    // Mandatory is tested as different from 0, so a hook may set any nonzero value.
    d.oiObblig = opz.obbligatorio ? -1 : 0;
    d.maschera = opz.maschera;
    d.formatoGriglia = opz.formatoGriglia;
    d.finale = opz.finale;
    // The kind comes from the table's schema, by the first column when the field covers several.
    // If the schema cannot be had yet, Apri tries again.
    if (m_db) {
        auto s = m_db->Tabella(m_chiaveDb, m_tabella);
        if (const ColonnaSchema *c = s ? s->colonna(d.colonne.value(0)) : nullptr)
            d.genere = c->genere;
    }
    m_campi.push_back(d);
    const DescrittoreCampo *campo = &m_campi.back();
    Legame::preparaControllo(*campo);
    // textEdited is emitted only for the user's typing. QPlainTextEdit has no such signal, so its
    // colour is also recomputed when the program sets the text.
    if (auto *l = qobject_cast<QLineEdit *>(controllo))
        connect(l, &QLineEdit::textEdited, this, [this, campo] { coloraObbligatorio(*campo); });
    else if (auto *p = qobject_cast<QPlainTextEdit *>(controllo))
        connect(p, &QPlainTextEdit::textChanged, this, [this, campo] { coloraObbligatorio(*campo); });
    return m_campi.back();
}

// ---- hooks ----

int LinPag::gancioPrima(int op, QVariant &rit, QVariantList &arr)
{
    // With no window bound, or the operation switched off, the answer is 0 and `rit` is left as it
    // was, which callers take as consent.
    if (!m_ganci || !OperAttiva(op))
        return 0;
    completaArray(arr);
    return m_ganci->PersLPaPri(op, rit, arr);
}

int LinPag::gancioDopo(int op, QVariant &rit, QVariantList &arr)
{
    // Same conditions as the before-hook, so the two are skipped together.
    if (!m_ganci || !OperAttiva(op))
        return 0;
    completaArray(arr);
    return m_ganci->PersLPaDop(op, rit, arr);
}

// ---- opening and showing ----

bool LinPag::Apri(const QString &sql, const QVariant &, bool, int)
{
    // The expected count serves a single opening: it is taken and cleared at once, even if this
    // call then returns early.
    const std::optional<qint64> attese = std::exchange(m_righeAttese, std::nullopt);
    m_sql = sql.trimmed();
    // The statement is later wrapped in a subquery and extended with LIMIT, where a closing
    // semicolon would break it.
    while (m_sql.endsWith(u';'))
        m_sql.chop(1);
    if (!m_db)
        return false;
    // Fields defined before the schema was available get their kind now, and their control is
    // prepared again for it.
    for (auto &d : m_campi)
        if (d.genere == GenereColonna::Altro) {
            auto s = m_db->Tabella(m_chiaveDb, m_tabella);
            if (const ColonnaSchema *c = s ? s->colonna(d.colonne.value(0)) : nullptr) {
                d.genere = c->genere;
                Legame::preparaControllo(d);
            }
        }
    try {
        // On failure leggiRighe has already emptied the grid, so here the error is only reported.
        leggiRighe(attese);
    } catch (const std::exception &e) {
        segnala(testoErrore(e));
        return false;
    }
    // The columns' kinds (amounts among them), read from the statement's columns as the database
    // declares them.
    m_modello->dichiarate.clear();
    try {
        const SorgenteSql colonne(*m_db, m_chiaveDb, m_sql);
        for (int c = 0; c < colonne.numeroColonne(); ++c)
            m_modello->dichiarate.push_back(colonne.info(c));
    } catch (const std::exception &) {
        // The rows were read: without the columns' kinds the values show as the masks say.
    }
    // Runs after leggiRighe, because the columns are found by the names it has just loaded. A
    // field whose column is not in the statement is simply not shown in the grid.
    for (const auto &d : m_campi) {
        const int c = m_modello->colonna(d.colonnaGriglia.isEmpty() ? d.colonne.value(0) : d.colonnaGriglia);
        if (c < 0)
            continue;
        if (!d.titoloGriglia.isEmpty())
            m_modello->titoli[c] = d.titoloGriglia;
        if (!d.formatoGriglia.isEmpty())
            m_modello->formati[c] = d.formatoGriglia;
    }
    // Either branch also sets m_stato, the toolbar and the snapshot, so the engine is in a defined
    // state before Apri returns.
    if (NumRighe() > 0)
        mostraRiga(0);
    else
        mostraVuota();
    return true;
}

QString LinPag::sqlPagina(int p) const
{
    QString sql = m_corpo;
    if (!m_ordine.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + m_ordine;
    // If DimPagina were 100, page 3 would end in LIMIT 100 OFFSET 300. The product is computed in
    // 64 bits so that a far page does not overflow an int.
    return sql + QStringLiteral(" LIMIT %1 OFFSET %2").arg(DimPagina).arg(static_cast<qint64>(p) * DimPagina);
}

// Returns the key of the open recordset holding page p, reading it if needed. m_usoPagine runs
// from the most to the least recently used. A later call may close a page returned earlier, unless
// it is the current row's, so a key should not be kept across calls.
QString LinPag::pagina(int p)
{
    const auto it = m_pagine.find(p);
    if (it != m_pagine.end()) {
        m_usoPagine.remove(p);
        m_usoPagine.push_front(p);
        return it->second;
    }
    // The reading number is part of the name, so a page read after a reload is not confused with
    // the same page of an earlier reading.
    const QString k = m_rec->ApriRec(*m_db, m_chiaveDb, QStringLiteral("pagina %1.%2").arg(m_letture).arg(p), sqlPagina(p),
                                      GestRec::Dynaset);
    m_pagine[p] = k;
    m_usoPagine.push_front(p);
    // The least recently used pages leave; never the one of the current row.
    for (auto u = m_usoPagine.end(); static_cast<int>(m_pagine.size()) > PagineInMemoria && u != m_usoPagine.begin();) {
        // The walk goes from the oldest page towards the newest and stops at the front, even if
        // the pages it must keep leave the total over the limit.
        --u;
        const QString vecchia = m_pagine[*u];
        // m_chiaveRec is what pkCorrente and the fields read from, and page p is about to be used
        // by the caller: closing either would pull the rows from under them.
        if (vecchia == m_chiaveRec || *u == p)
            continue;
        m_rec->ChiudiRec(vecchia);
        m_pagine.erase(*u);
        // erase returns the element after the removed one, so the next step back lands on the
        // following candidate.
        u = m_usoPagine.erase(u);
    }
    return k;
}

// Reads the set again from the start and resets the grid's rows. It leaves the cursor on page 0
// and does not touch the fields, m_pos or m_stato: the caller must then show a row, as RiMostra
// and salva do.
void LinPag::leggiRighe(std::optional<qint64> attese)
{
    // The order of the pages: the statement's own, then the table's key, so that every row has
    // one place however many rows share the values of the order.
    SorgenteSql::dividiOrdine(m_sql, m_corpo, m_ordine);
    QStringList chiave;
    for (const QString &c : colonnePk())
        chiave << (m_tabella.isEmpty() ? c : m_tabella + u'.' + c);
    // For example, an order of Nome and a key Id in the table Righe give "Nome, Righe.Id". Without
    // the key, rows with equal names could turn up on two pages or on none.
    if (!chiave.isEmpty())
        m_ordine += (m_ordine.isEmpty() ? QString() : QStringLiteral(", ")) + chiave.join(QStringLiteral(", "));
    // The pages read before go: the rows may have changed, moved or gone.
    for (const auto &[p, k] : m_pagine)
        m_rec->ChiudiRec(k);
    m_pagine.clear();
    m_usoPagine.clear();
    m_chiaveRec.clear();
    ++m_letture;
    qint64 n = 0;
    try {
        m_chiaveRec = pagina(0);
        n = m_rec->NumRec(m_chiaveRec);
        // A first page that is not full is the whole set: if DimPagina were 100, 37 rows read mean
        // 37 rows in all, with no count. The expected count is taken only when the page is full
        // and the number is not below what was read.
        if (n >= DimPagina && attese && *attese >= n) {
            n = *attese;
        } else if (n >= DimPagina) {
            // Counted on the body without its order, which cannot change the number of rows.
            QSqlQuery q = m_db->EseguiParametri(
                m_chiaveDb, QStringLiteral("SELECT COUNT(*) FROM (") + m_corpo + QStringLiteral(") conta_righe"), {});
            n = q.next() ? q.value(0).toLongLong() : 0;
        }
    } catch (const std::exception &) {
        // A read that fails leaves an empty grid, not rows that are no longer there.
        m_numRighe = 0;
        // The column names stay, so the grid keeps its headers while it shows no rows.
        m_righe->ricarica(0, m_righe->nomi());
        throw;
    }
    // Set before the reset below, since the grid may ask for cells at once and the callback checks
    // the row against this number.
    m_numRighe = static_cast<int>(n);
    QStringList nomi;
    const QAbstractItemModel *m = m_rec->RecordsetDao(m_chiaveRec);
    for (int c = 0; c < m->columnCount(); ++c)
        nomi << m->headerData(c, Qt::Horizontal).toString();
    m_righe->ricarica(m_numRighe, nomi);
}

// Puts the recordset's cursor on a row of the set and makes its page the current one. Fields and
// m_pos are not changed, so cancella and salva can use it without showing anything. Out of range
// it returns false and leaves the cursor where it was.
bool LinPag::posizionaSet(int riga)
{
    if (riga < 0 || riga >= NumRighe())
        return false;
    m_chiaveRec = pagina(riga / DimPagina);
    m_rec->VaiPos(m_chiaveRec, riga % DimPagina);
    return true;
}

// The order of this list is the order of the values in pkCorrente and pkDaCampi and of the
// parameters of the DELETE: value i belongs to column i.
QStringList LinPag::colonnePk() const
{
    QStringList out;
    if (m_db)
        if (auto s = m_db->Tabella(m_chiaveDb, m_tabella))
            out = s->chiave;
    // With no key in the schema, the fields declared as key stand in. Fields made of several
    // columns are left out, because one name could not stand for them.
    if (out.isEmpty())
        for (const auto &d : m_campi)
            if ((d.chiave != 0 || d.oiKeyFisso == 2) && !d.composito())
                out << d.colonne.value(0);
    return out;
}

// Name of the table to use in an UPDATE or DELETE by key. Piani::PerChiave is asked only if the
// schema has a key and each of its columns is marked as key and is not automatically numbered; in
// the other cases the plain name is used.
QString LinPag::tabellaPerChiave() const
{
    if (!m_db)
        return m_tabella;
    const auto s = m_db->Tabella(m_chiaveDb, m_tabella);
    if (!s || s->chiave.isEmpty())
        return m_tabella;
    for (const QString &c : s->chiave) {
        const ColonnaSchema *colonna = s->colonna(c);
        if (!colonna || !colonna->chiave || colonna->autoNumero)
            return m_tabella;
    }
    return Piani::PerChiave(m_db->Motore(m_chiaveDb), s->nome);
}

// Reads the stored key from the recordset, not from the fields, so it gives the old key even while
// the user is changing it. The cursor must already be on the row: call posizionaSet first.
QVariantList LinPag::pkCorrente() const
{
    QVariantList out;
    for (const QString &c : colonnePk())
        out << m_rec->LeggiCampoGrezzo(m_chiaveRec, m_tabella + u'.' + c);
    return out;
}

// The key as the fields hold it, which after a write is the key of the row written, new or
// renamed. A column without a field gives an invalid value, so the list still lines up with
// colonnePk.
QVariantList LinPag::pkDaCampi() const
{
    QVariantList out;
    for (const QString &c : colonnePk()) {
        QVariant v;
        for (const auto &d : m_campi) {
            // The exact name is tried first, then the name without regard to case. The index found
            // is the column's place within the field, which picks its part of a field made of
            // several columns.
            const qsizetype i = d.colonne.indexOf(c, 0);
            qsizetype j = i;
            if (j < 0)
                for (qsizetype k = 0; k < d.colonne.size(); ++k)
                    if (d.colonne.at(k).compare(c, Qt::CaseInsensitive) == 0)
                        j = k;
            if (j >= 0) {
                v = Legame::valoriDaTesto(d, Legame::testo(d.controllo)).value(j);
                break;
            }
        }
        out << v;
    }
    return out;
}

// Finds the row with this key by reading pages and comparing, and returns its position or -1.
// `vicino` is only a hint about where to look first: a wrong one costs reads, not the result.
int LinPag::PosizioneChiave(const QVariantList &chiave, int vicino)
{
    const int n = NumRighe();
    if (n == 0 || !m_db)
        return -1;
    const QStringList pk = colonnePk();
    const QString corrente = m_chiaveRec;
    // The search moves the cursors of the pages it reads, the current one included, so the place
    // is noted here and restored at the end.
    const qint64 prima = corrente.isEmpty() ? -1 : m_rec->PosAss(corrente);
    const auto cerca = [&](int p) {
        const QString k = pagina(p);
        const int righe = static_cast<int>(m_rec->NumRec(k));
        int trovata = -1;
        for (int i = 0; i < righe && trovata < 0; ++i) {
            m_rec->VaiPos(k, i);
            bool uguale = true;
            for (int j = 0; j < pk.size() && uguale; ++j)
                uguale = stessoValore(m_rec->LeggiCampoGrezzo(k, m_tabella + u'.' + pk.at(j)), chiave.value(j));
            if (uguale)
                trovata = p * DimPagina + i;
        }
        return trovata;
    };
    // The pages in memory first, then the others outwards from the one of `vicino`.
    const int pagine = (n + DimPagina - 1) / DimPagina;
    // The list is complete before the search starts, because pagina adds and removes entries of
    // m_pagine as it goes.
    std::vector<int> ordine;
    for (const auto &[p, k] : m_pagine)
        ordine.push_back(p);
    // A negative `vicino` falls back on the current row, or on the first when there is none. The
    // clamp also covers a position past the end, as when rows have gone since it was taken.
    const int centro = std::clamp(vicino >= 0 ? vicino : std::max(0, m_pos), 0, n - 1) / DimPagina;
    // From page 2 of 5 the order is 2, 1, 3, 0, 4. Pages already listed or outside the set are
    // skipped, which also drops the double centre at distance 0.
    for (int d = 0; d < pagine; ++d)
        for (int p : {centro - d, centro + d})
            if (p >= 0 && p < pagine && std::find(ordine.begin(), ordine.end(), p) == ordine.end())
                ordine.push_back(p);
    int trovata = -1;
    for (size_t i = 0; i < ordine.size() && trovata < 0; ++i)
        trovata = cerca(ordine[i]);
    // The fields still belong to this row, and pkCorrente would read another row's key if the
    // cursor stayed where the search ended.
    if (!corrente.isEmpty() && m_rec->Aperto(corrente) && prima >= 0)
        m_rec->VaiPos(corrente, prima);
    return trovata;
}

void LinPag::fotografa() { m_base = Legame::fotografa(m_campi); }

// Recomputes from m_modo, m_stato and m_varKey which fields can be edited, so it must be called
// after any of them changes.
void LinPag::applicaModo()
{
    for (auto &d : m_campi) {
        if (!d.controllo || qobject_cast<QLabel *>(d.controllo.data()))
            continue;
        bool editabile = m_modo != 0 && m_stato != 0 && d.oiKeyFisso != 2;
        // The key field is locked in a new row as well: only varKey opens it.
        if (d.controllo == m_campoChiave)
            editabile = editabile && m_varKey;
        Legame::impostaModificabile(d.controllo, editabile, ColTesto, ColTestoDis);
    }
    aggiornaBarra();
}

// Tells whether an empty field should be coloured as mandatory: the user must be able to fill it.
// The key field is left out while it is being changed, since varKey gives it its own colour.
bool LinPag::daColorare(const DescrittoreCampo &d) const
{
    return d.oiObblig != 0 && d.controllo && !qobject_cast<QLabel *>(d.controllo.data()) && d.scrivibile() &&
           d.oiKeyFisso != 2 && Legame::digitabile(d.controllo) && !(m_varKey && d.controllo == m_campoChiave);
}

void LinPag::coloraObbligatorio(const DescrittoreCampo &d)
{
    if (!d.controllo)
        return;
    const QString nome = d.colonna.toLower();
    if (daColorare(d) && Funzioni::Vuoto(Legame::testo(d.controllo))) {
        Funzioni::ImpColoreSfondo(d.controllo, ColObblig);
        // Remembers that this colour is ours. Only a field in this set is repainted when it fills
        // up, so a background set by something else is not overwritten.
        m_obbligDipinti.insert(nome);
    } else if (m_obbligDipinti.remove(nome) && !m_nonValidi.contains(nome)) {
        // A field that is also invalid keeps its colour until UscitaCampo accepts it; one with the
        // focus gets the focus colour back.
        Funzioni::ImpColoreSfondo(d.controllo, d.controllo->hasFocus() ? stato().colFocus : ColSfondo);
    }
}

void LinPag::coloraObbligatori()
{
    for (const auto &d : m_campi)
        coloraObbligatorio(d);
}

void LinPag::aggiornaBarra()
{
    Barra *b = barra();
    if (!b)
        return;
    const bool rw = m_modo != 0;
    b->abilita(QStringLiteral("Nuovo"), rw);
    b->abilita(QStringLiteral("Salva"), rw && m_stato != 0);
    b->abilita(QStringLiteral("Cancella"), rw && m_stato != 0);
    // Duplicating and changing the key need a stored row to start from. Annulla, below, needs only
    // a row and works in read-only mode too.
    b->abilita(QStringLiteral("Duplica"), rw && m_stato == 1);
    b->abilita(QStringLiteral("VarKey"), rw && m_stato == 1 && !m_varKey);
    b->abilita(QStringLiteral("Annulla"), m_stato != 0);
    b->abilita(QStringLiteral("VaiA"), !m_segnalibro.isEmpty());
}

// Positions are shown from 1, and the new row counts in the total. With 10 rows, the fifth shows 5
// of 10 and a new row at the end 11 of 11; with no current row the position is 0.
void LinPag::RecCorrSuTot(QString &corrente, QString &totale) const
{
    const int n = NumRighe() + (m_stato == 2 ? 1 : 0);
    int pos = m_stato == 2 ? (m_modello->nuova() >= 0 ? m_modello->nuova() + 1 : n) : m_pos + 1;
    if (m_stato == 0)
        pos = 0;
    corrente = QString::number(pos);
    totale = QString::number(n);
}

std::optional<QString> LinPag::contatoreRighe() const
{
    QString c, t;
    RecCorrSuTot(c, t);
    // The command "posiz" reads this text back and takes the part before the slash, so the two
    // must change together.
    return c + QStringLiteral(" / ") + t;
}

void LinPag::aggiornaContatore()
{
    if (m_contatore)
        Legame::impostaTesto(m_contatore, *contatoreRighe());
}

// Brings a row of the set into the fields and makes it current, without asking about changes:
// whoever calls it has already settled them. A row out of range leads to the empty state.
void LinPag::mostraRiga(int riga)
{
    {
        // Dropping the new row moves the grid's current row: no move of the user's, so no
        // question about the row being dropped.
        const QScopedValueRollback<bool> fermo(m_inMovimento, true);
        m_modello->impostaNuova(-1);
    }
    if (!posizionaSet(riga)) {
        mostraVuota();
        return;
    }
    // Increased whenever another row, or none, comes into the fields. salva compares it to find
    // out that a hook has moved away from the row being saved.
    ++m_generazione;
    m_pos = riga;
    // These marks describe the texts of the row being left.
    m_nonValidi.clear();
    m_obbligDipinti.clear();
    Legame::mostraValori(m_campi, [this](const QString &c) { return m_rec->LeggiCampoGrezzo(m_chiaveRec, c); });
    for (auto &d : m_campi)
        if (d.controllo && !qobject_cast<QLabel *>(d.controllo.data()))
            Funzioni::ImpColoreSfondo(d.controllo, ColSfondo);
    // Set before applicaModo, which decides by it what can be edited.
    m_stato = 1;
    applicaModo();
    if (m_griglia) {
        // Moving the grid emits currentRowChanged, which must not be handled as a choice of the
        // user's.
        m_inMovimento = true;
        // A grid already on the row (the clerk clicked it, with Ctrl or Shift to add it to a
        // selection) keeps its selection: setting the same current index again would clear it.
        if (m_griglia->currentIndex().row() != m_modello->vista(riga))
            m_griglia->setCurrentIndex(
                m_modello->index(m_modello->vista(riga), std::max(0, m_griglia->currentIndex().column())));
        m_griglia->scrollTo(m_griglia->currentIndex());
        m_inMovimento = false;
    }
    aggiornaContatore();
    mostrata(1);
}

void LinPag::mostrata(int stato)
{
    dopo(OpLinPagMostra);
    dopo(OpLinPagPulsanti, {stato});
    // After the window's hooks, which may change the mandatory flags and fill defaults.
    coloraObbligatori();
    // Taken last, so that what the hooks filled in is part of the starting state and CampiVariati
    // reports only what changes afterwards.
    fotografa();
}

// The state with no current row: fields blank, m_pos at -1, nothing editable. Unlike mostraRiga it
// does not run the window's show hooks.
void LinPag::mostraVuota()
{
    {
        const QScopedValueRollback<bool> fermo(m_inMovimento, true);
        m_modello->impostaNuova(-1);
    }
    ++m_generazione;
    m_pos = -1;
    m_stato = 0;
    // Fields with oiKeyFisso equal to 2 keep their value here, as they do in AzzeraCampi and
    // nuovo.
    for (auto &d : m_campi)
        if (d.oiKeyFisso != 2)
            Legame::impostaTesto(d.controllo, QString());
    applicaModo();
    coloraObbligatori();
    aggiornaContatore();
    fotografa();
}

void LinPag::ModoAbil(int modo)
{
    m_modo = modo;
    MotoreBase::impostaAbilRW(modo);
    applicaModo();
    coloraObbligatori();
}

void LinPag::ImpAbilRW(QString &corrente, QString &totale)
{
    // No new mode is passed in: the present one is applied again and the counter is handed back.
    applicaModo();
    coloraObbligatori();
    RecCorrSuTot(corrente, totale);
}

// ---- queries ----

std::optional<QStringList> LinPag::CampiVariati()
{
    // No value means no current row, as distinct from the empty list of a row without changes.
    if (m_stato == 0)
        return std::nullopt;
    QVariant rit = QString();
    QVariantList arr = arrayVuoto();
    const int r = gancioPrima(OpLinPagCampiVar, rit, arr);
    QStringList esclusi;
    const QString t = rit.toString();
    // The window can name fields to ignore: "N-Totale, Note" leaves out totale and note, compared
    // in lower case.
    if (t.startsWith(QStringLiteral("N-"), Qt::CaseInsensitive))
        for (const QString &c : t.mid(2).split(u','))
            esclusi << c.trimmed().toLower();
    QStringList variati;
    for (const auto &d : m_campi)
        if (!esclusi.contains(d.colonna.toLower()) && Legame::cambiato(m_base, d))
            variati << d.colonna;
    // Not a field: added when the hook answers 1 with this word, so that the row counts as changed
    // even though none of its fields did.
    if (r == 1 && t.compare(QStringLiteral("Livelli"), Qt::CaseInsensitive) == 0)
        variati << QStringLiteral("Livelli");
    return variati;
}

// Run before leaving a row. An empty answer lets the caller go on. On the first button a failed
// save returns its message and so stops the move; on the second the changes are dropped; otherwise
// the answer is a refusal.
QString LinPag::VerificaSalva()
{
    if (m_stato == 0 || !CampiVariatiPresenti())
        return {};
    const int r = Domande::chiedi(QStringLiteral("Dati della riga modificati: salvare le modifiche?"),
                                  {QStringLiteral("&Si"), QStringLiteral("&No"), QStringLiteral("&Annulla")}, 3);
    if (r == 1)
        return salva();
    // The question has just been answered, so annulla must not ask another.
    if (r == 2)
        return annulla(false);
    return rifiuto();
}

QString LinPag::VerificaChiave(bool, const QString &)
{
    if (!m_campoChiave || !m_db)
        return {};
    QStringList cond;
    QVariantList par;
    for (const auto &d : m_campi) {
        // Only the key field and the fields with oiKeyFisso equal to 2 identify the row; the
        // others play no part in the search.
        if (d.oiKeyFisso != 2 && d.controllo != m_campoChiave)
            continue;
        Legame::condizioniValori(d, Legame::testo(d.controllo), cond, par);
    }
    if (cond.isEmpty())
        return {};
    if (m_stato == 1) {
        // Not the row itself.
        const QStringList pk = colonnePk();
        const QVariantList valori = pkCorrente();
        QStringList diversa;
        // A different row differs in at least one key column, hence the OR: for a key A, B this
        // gives (A <> ? OR B <> ?). Joined by AND, it would miss rows that share only A. The
        // values are appended in the order of their marks.
        for (int i = 0; i < pk.size(); ++i) {
            diversa << pk.at(i) + QStringLiteral(" <> ?");
            par << valori.value(i);
        }
        if (!diversa.isEmpty())
            cond << QStringLiteral("(") + diversa.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    }
    QSqlQuery q = m_db->EseguiParametri(m_chiaveDb,
                                        QStringLiteral("SELECT COUNT(*) FROM ") + m_tabella + QStringLiteral(" WHERE ") +
                                            cond.join(QStringLiteral(" AND ")),
                                        par);
    return q.next() && q.value(0).toInt() > 0 ? QStringLiteral("Riga già esistente") : QString();
}

void LinPag::AzzeraCampi(int)
{
    for (auto &d : m_campi)
        if (d.oiKeyFisso != 2)
            Legame::impostaTesto(d.controllo, QString());
}

bool LinPag::PuoChiudere()
{
    const int stato = m_stato;
    if (!VerificaSalva().isEmpty())
        return false;
    // VerificaSalva may have changed the state. The result is 1 only if a stored row was current
    // before the question and one still is; a new row just saved gives 0.
    m_ultimaUscita = (stato == 1 && m_stato == 1) ? 1 : 0;
    return true;
}

// ---- fields ----

DescrittoreCampo &LinPag::Campi(const QString &colonna)
{
    if (DescrittoreCampo *d = Legame::trova(m_campi, colonna))
        return *d;
    // An unknown name throws, so the callers below use the reference without testing it.
    throw std::invalid_argument(QStringLiteral("Campo non definito: %1").arg(colonna).toStdString());
}

void LinPag::EntrataCampo(const QString &colonna)
{
    DescrittoreCampo &d = Campi(colonna);
    const QString t = Legame::testo(d.controllo);
    // Kept as displayed, before the number is rewritten for editing, so ValPrec returns the
    // formatted text. A normalized 1234.5 is then shown as 1234,5.
    m_valPrec[colonna.toLower()] = t;
    if (!d.numerico() || !Legame::digitabile(d.controllo))
        return;
    // The edit form of a number: no thousands separators.
    if (const auto n = NumeroTesto::normalizza(t))
        Legame::impostaTesto(d.controllo, QString(*n).replace(u'.', u','));
}

bool LinPag::UscitaCampo(const QString &colonna, const QString &maschera)
{
    DescrittoreCampo &d = Campi(colonna);
    // A mask passed in holds for this check alone; the field's own is not altered.
    DescrittoreCampo copia = d;
    if (!maschera.isEmpty())
        copia.maschera = maschera;
    QString normale;
    const QString errore = Legame::verifica(copia, Legame::testo(d.controllo), &normale);
    if (!errore.isEmpty()) {
        // The mark stays until a later exit succeeds or another row is shown, and salva takes it
        // into account. The text is left as typed, so the user can correct it.
        m_nonValidi.insert(d.colonna.toLower());
        if (d.controllo)
            Funzioni::ImpColoreSfondo(d.controllo, ColObblig);
        return false;
    }
    m_nonValidi.remove(d.colonna.toLower());
    // The accepted text is written back in its normal form, so the field shows the value as it was
    // understood.
    if (Legame::digitabile(d.controllo))
        Legame::impostaTesto(d.controllo, normale);
    // Invalid and mandatory share one colour. It is cleared first, then coloraObbligatorio puts it
    // back if the field is mandatory and empty.
    if (d.controllo && Funzioni::ColoreSfondo(d.controllo) == ColObblig)
        Funzioni::ImpColoreSfondo(d.controllo, ColSfondo);
    coloraObbligatorio(d);
    return true;
}

bool LinPag::CampoNonValido(const QString &colonna) const { return m_nonValidi.contains(colonna.toLower()); }

// Tells a field coloured only for being empty from one whose content was refused, which the colour
// alone cannot do.
bool LinPag::SoloObbligatorio(const QWidget *controllo) const
{
    for (const auto &d : m_campi)
        if (controllo && d.controllo == controllo) {
            const QString nome = d.colonna.toLower();
            return m_obbligDipinti.contains(nome) && !m_nonValidi.contains(nome) && Funzioni::Vuoto(Legame::testo(d.controllo));
        }
    return false;
}

QString LinPag::MascheraCampo(const QString &colonna) { return Campi(colonna).maschera; }

QString LinPag::ValPrec(const QString &colonna) const
{
    const auto it = m_valPrec.find(colonna.toLower());
    return it == m_valPrec.end() ? QString() : it->second;
}

// ---- rows ----

QList<int> LinPag::RigheSelezionate() const
{
    QList<int> out;
    if (m_griglia && m_griglia->selectionModel())
        for (const QModelIndex &i : m_griglia->selectionModel()->selectedRows()) {
            // The new row maps to -1 and is left out: callers get positions in the set, in
            // ascending order.
            const int r = m_modello->insieme(i.row());
            if (r >= 0 && !out.contains(r))
                out << r;
        }
    std::sort(out.begin(), out.end());
    return out;
}

void LinPag::AggiungiSelezione(int riga)
{
    if (!m_griglia || riga < 0 || riga >= NumRighe())
        return;
    const QModelIndex i = m_modello->index(m_modello->vista(riga), 0);
    // Adds to the selection without touching the current index, so no change of row follows.
    m_griglia->selectionModel()->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void LinPag::CambioRigaGriglia(int, int, int &flag, QString &posizione, QString &conta)
{
    flag = 0;
    if (m_griglia && !m_inMovimento) {
        const int v = m_griglia->currentIndex().row();
        const int r = m_modello->insieme(v);
        // A click on the new row, or on the row already shown, is no move. While a new row is
        // being entered, a click on row m_pos is one, because the fields no longer show that row.
        if (r >= 0 && (r != m_pos || m_stato != 1)) {
            QString esito;
            try {
                esito = vai(r);
            } catch (const std::exception &e) {
                // From a grid event: the error is reported, not thrown through the event.
                esito = testoErrore(e);
                segnalaErrore(e, esito);
            }
            if (!esito.isEmpty()) {
                // The row could not be left: the grid goes back to it.
                const int torna = m_stato == 2 ? m_modello->nuova() : m_modello->vista(m_pos);
                // Put off to the next turn of the event loop, because the grid is still in the
                // middle of the change being reported and would finish it over ours. The row to
                // return to is worked out now, while it is known.
                QTimer::singleShot(0, this, [this, torna] {
                    if (!m_griglia || torna < 0)
                        return;
                    m_inMovimento = true;
                    m_griglia->setCurrentIndex(m_modello->index(torna, std::max(0, m_griglia->currentIndex().column())));
                    m_inMovimento = false;
                });
            }
        }
    }
    RecCorrSuTot(posizione, conta);
}

void LinPag::RiMostra()
{
    // Read before leggiRighe, which closes the recordset the key comes from. For a new row there
    // is no key, and the position decides.
    const QVariantList pk = m_stato == 1 ? pkCorrente() : QVariantList();
    leggiRighe();
    mostraChiave(pk);
}

// Shows the row with this key wherever it now stands. If it is gone or no key is given, the row at
// the old position is shown, or the nearest one left.
void LinPag::mostraChiave(const QVariantList &pk, int vicino)
{
    const int r = pk.isEmpty() ? -1 : trovaRiga(pk, vicino);
    if (r >= 0)
        mostraRiga(r);
    else if (NumRighe() > 0)
        mostraRiga(std::clamp(m_pos, 0, NumRighe() - 1));
    else
        mostraVuota();
}

void LinPag::Riposiziona(int riga, int primaVisibile, int, int, int)
{
    leggiRighe();
    const int n = NumRighe();
    if (n == 0) {
        mostraVuota();
        return;
    }
    mostraRiga(std::clamp(riga >= 0 ? riga : m_pos, 0, n - 1));
    // Done after mostraRiga, which scrolls to the current row and would undo it.
    if (m_griglia && primaVisibile >= 0 && primaVisibile < n)
        m_griglia->scrollTo(m_modello->index(primaVisibile, 0), QAbstractItemView::PositionAtTop);
}

void LinPag::Aggiorna(bool, const QString &, int, const QString &formato)
{
    if (!formato.isEmpty())
        m_formatoData = formato;
    RiMostra();
}

// ---- columns ----

void LinPag::ColProp(int colonna, int larghezzaTwips)
{
    if (m_griglia)
        Funzioni::ImpLarghezzaColonna(*m_griglia, colonna, larghezzaTwips);
}

void LinPag::ColProp(const QString &colonna, int larghezzaTwips) { ColProp(m_modello->colonna(colonna), larghezzaTwips); }

void LinPag::ColTitolo(const QString &colonna, const QString &titolo)
{
    const int c = m_modello->colonna(colonna);
    if (c < 0)
        return;
    m_modello->titoli[c] = titolo;
    // The map does not announce its changes, so the header has to be told to repaint the caption.
    emit m_modello->headerDataChanged(Qt::Horizontal, c, c);
    if (m_griglia)
        Funzioni::AllargaAlTitolo(*m_griglia, c);
}

void LinPag::ColNascondi(const QString &colonna)
{
    const int c = m_modello->colonna(colonna);
    if (c >= 0 && m_griglia)
        m_griglia->setColumnHidden(c, true);
}

void LinPag::ColAdatta(const QString &colonna)
{
    const int c = m_modello->colonna(colonna);
    if (c >= 0 && m_griglia)
        m_griglia->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
}

void LinPag::ColFormato(const QString &colonna, const QString &formato)
{
    const int c = m_modello->colonna(colonna);
    if (c >= 0)
        m_modello->formati[c] = formato;
}

// ---- commands ----

void LinPag::focalizza(const QString &colonna) { Legame::focalizza(m_campi, colonna); }

void LinPag::segnalaErrore(const std::exception &e, const QString &testo) const
{
    // A row already there is an expected refusal: not the database's own (English) words.
    if (Funzioni::NumErrore(e) == NumErr::ChiaveDuplicata) {
        segnala(m_ganci ? m_ganci->MsgChiaveDuplicata() : QStringLiteral("Riga già inserita"));
        return;
    }
    segnala(testo);
}

// The point where exceptions stop: they become a message to the user and the returned text. An
// empty return means the command was done or had nothing to do.
QString LinPag::EseguiComando(const QString &chiave)
{
    try {
        return comando(chiave.trimmed().toLower());
    } catch (const std::exception &e) {
        const QString t = testoErrore(e);
        segnalaErrore(e, t);
        return t;
    }
}

// The order of the tests matters. Commands that work without rows come first, then those
// comandoFinestra recognises, then bookmark and search, and last the moves, which need at least
// one row.
QString LinPag::comando(const QString &k)
{
    if (!m_db || k.isEmpty())
        return {};
    if (k == u"salva")
        return salva();
    if (k == u"nuovo")
        return nuovo(false);
    if (k == u"duplica")
        return m_stato == 1 ? nuovo(true) : QString();
    if (k == u"annulla")
        return annulla(true);
    if (k == u"cancella")
        return cancella();
    if (k == u"varkey")
        return varKey();
    if (k == u"aggiorna")
        return aggiorna();
    if (comandoFinestra(k, m_finestra))
        return {};
    if (k == u"punta") {
        // Cleared first, so using the command without a stored row removes the bookmark and
        // disables "VaiA".
        m_segnalibro.clear();
        if (m_stato == 1) {
            QStringList parti;
            for (const QVariant &v : pkCorrente())
                parti << v.toString();
            // The key, not the position, is remembered, so the bookmark survives a reload. A key
            // of 12 and A becomes the two texts with the separator U+001F between them, and "vaia"
            // splits them back as texts.
            m_segnalibro = parti.join(u'\x1f');
        }
        aggiornaBarra();
        emit segnalibroCambiato(m_segnalibro);
        return {};
    }
    if (k == u"vaia") {
        if (m_segnalibro.isEmpty())
            return {};
        QVariantList chiave;
        for (const QString &p : m_segnalibro.split(u'\x1f'))
            chiave << p;
        const int r = trovaRiga(chiave);
        return r >= 0 ? vai(r) : QString();
    }
    if (k == u"trova" || k == u"cerca") {
        if (!m_griglia)
            return {};
        // Built at the first use and kept. Its callbacks refer to this engine, so the destructor
        // deletes it.
        if (!m_pannello) {
            PannelloCerca::Accesso a;
            a.righe = [this] { return NumRighe(); };
            a.corrente = [this] { return m_pos; };
            // Reads the text as displayed, and reaches rows not yet loaded through the pages. Rows
            // are those of the set, shifted when a new row is shown.
            a.testo = [this](int r, int c) { return m_modello->index(m_modello->vista(r), c).data().toString(); };
            // Goes through the ordinary move, so pending changes are asked about and a refusal
            // tells the panel that the row was not reached.
            a.vai = [this](int r, int) { return vai(r).isEmpty(); };
            a.colonne = [this] {
                QList<std::pair<QString, int>> out;
                for (int i = 0; i < m_modello->columnCount(); ++i)
                    if (!m_griglia->isColumnHidden(i))
                        out.append({m_modello->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString(), i});
                return out;
            };
            m_pannello = new PannelloCerca(m_griglia, a);
            collegaCerca(m_pannello, m_finestra, [this] { EseguiComando(QStringLiteral("Cerca")); });
        }
        if (k == u"trova")
            m_pannello->alterna();
        else
            m_pannello->cerca();
        return {};
    }
    const int n = NumRighe();
    if (n == 0)
        return {};
    const int r = m_stato == 2 ? std::max(0, m_pos) : std::max(0, m_pos);
    // Rows that fit in the grid, at least one: a viewport of 400 with sections of 20 gives 20.
    // Without a grid a page is 10 rows.
    const int visibili = m_griglia ? std::max(1, m_griglia->viewport()->height() /
                                                     std::max(1, m_griglia->verticalHeader()->defaultSectionSize()))
                                   : 10;
    if (k == u"inizio")
        return vai(0);
    if (k == u"fine")
        return vai(n - 1);
    // A new row leaves m_pos on the row it was started from, so from there both this and
    // "successiva" go back to that row.
    if (k == u"precedente")
        return vai(m_stato == 2 ? r : std::max(0, r - 1));
    if (k == u"successiva")
        return vai(m_stato == 2 ? r : std::min(n - 1, r + 1));
    if (k == u"pageup")
        return vai(std::max(0, r - visibili));
    if (k == u"pagedown")
        return vai(std::min(n - 1, r + visibili));
    if (k == u"posiz") {
        bool ok = false;
        // From "7 / 120" or a typed 7 this takes 7 and goes to row 6 of the set. A number past the
        // end goes to the last row; 0 or other text does nothing.
        const int p = Legame::testo(m_contatore).section(u'/', 0, 0).trimmed().toInt(&ok);
        return ok && p >= 1 ? vai(std::min(p, n) - 1) : QString();
    }
    return {};
}

// The guarded move: mostraRiga is reached only after VerificaSalva has saved or dropped the
// changes. Choosing the row already shown does not reload it.
QString LinPag::vai(int riga)
{
    if (riga < 0 || riga >= NumRighe())
        return {};
    if (riga == m_pos && m_stato == 1)
        return {};
    const QString s = VerificaSalva();
    if (!s.isEmpty())
        return s;
    // Saving may have read the set again with fewer rows than before.
    mostraRiga(std::min(riga, NumRighe() - 1));
    return {};
}

QString LinPag::varKey()
{
    if (m_stato != 1 || m_modo == 0 || !m_campoChiave)
        return {};
    // Stays set until fineChiave. Meanwhile the key field can be edited, and salva goes on even if
    // no field has changed.
    m_varKey = true;
    applicaModo();
    coloraObbligatori();
    // Coloured by hand, because daColorare leaves the key field out while its change is open.
    Funzioni::ImpColoreSfondo(m_campoChiave, ColObblig);
    Funzioni::DaiFuoco(m_campoChiave);
    return {};
}

void LinPag::fineChiave()
{
    // Called from nuovo, annulla and salva whether or not a change of key is open: the hook must
    // run only if it was.
    if (!m_varKey)
        return;
    m_varKey = false;
    applicaModo();
    coloraObbligatori();
    dopo(OpLinPagFineChiave);
}

// Starts a row that exists only in the fields and in the grid's model: nothing is written until
// salva. m_pos is not moved, so annulla can return to the row left.
QString LinPag::nuovo(bool duplica)
{
    if (m_modo == 0)
        return rifiuto();
    const QString s = VerificaSalva();
    if (!s.isEmpty())
        return s;
    fineChiave();
    Parentesi b(*this, true);
    // Tells the window's hooks whether the row starts as a copy.
    b.arr[1] = duplica ? 1 : 0;
    QVariant rit = QString();
    gancioPrima(OpLinPagNuovo, rit, b.arr);  // the window forgets the row; it does not refuse
    // The before-hook was called directly, so that it cannot refuse. The operation is listed as
    // open by hand, so that closing `b` still runs its after-hook.
    if (OperAttiva(OpLinPagNuovo))
        b.aperti.push_back(OpLinPagNuovo);
    ++m_generazione;
    m_nonValidi.clear();
    m_obbligDipinti.clear();
    for (auto &d : m_campi) {
        if (d.oiKeyFisso == 2)
            continue;
        // An empty row gets each field's starting value. A copy keeps the texts and blanks only
        // the key field, since the same key would collide with the original.
        if (!duplica || d.controllo == m_campoChiave)
            Legame::impostaTesto(d.controllo, duplica ? QString() : d.osAzzCampo);
        if (d.controllo && !qobject_cast<QLabel *>(d.controllo.data()))
            Funzioni::ImpColoreSfondo(d.controllo, ColSfondo);
    }
    m_stato = 2;
    // The position asked for counts only together with SenzaRidisegno; otherwise the row goes at
    // the end. A count that still includes an earlier new row is corrected by impostaNuova.
    const int pos = (PosRiga >= 0 && SenzaRidisegno == 1) ? PosRiga : m_modello->rowCount();
    {
        // A new row started from a new row moves the one being dropped: the grid's current row
        // follows it, which is no row chosen by the user.
        const QScopedValueRollback<bool> fermo(m_inMovimento, true);
        m_modello->impostaNuova(pos);
    }
    if (m_griglia) {
        m_inMovimento = true;
        m_griglia->setCurrentIndex(m_modello->index(m_modello->nuova(), std::max(0, m_griglia->currentIndex().column())));
        m_griglia->scrollTo(m_griglia->currentIndex());
        m_inMovimento = false;
        if (PosPrimaRiga >= 0)
            m_griglia->scrollTo(m_modello->index(PosPrimaRiga, 0), QAbstractItemView::PositionAtTop);
    }
    applicaModo();
    aggiornaContatore();
    b.chiudi(QString());  // dop Nuovo: the window's defaults
    // A new row counts as unchanged until the user types.
    mostrata(2);
    if (m_primoCampo)
        Funzioni::DaiFuoco(m_primoCampo);
    return {};
}

// Drops the edits by showing the stored row again. `chiedi` is false where the user has already
// decided, as in VerificaSalva.
QString LinPag::annulla(bool chiedi)
{
    if (m_stato == 0)
        return {};
    // The question is skipped when nothing has changed or the window has set MsgAnn to "N".
    if (chiedi && CampiVariatiPresenti() &&
        testoVar(QStringLiteral("MsgAnn")).compare(QStringLiteral("N"), Qt::CaseInsensitive) != 0) {
        if (Domande::chiedi(QStringLiteral("Annullare le modifiche della riga?"), {QStringLiteral("&Si"), QStringLiteral("&No")}, 2) != 1)
            return rifiuto();
    }
    Parentesi b(*this, true);
    QVariant rit;
    if (!b.apri(OpLinPagAnnulla, rit))
        return rit.toString();
    const bool eraNuova = m_stato == 2;
    // A new row started from an empty set has no row to go back to. In the other case the clamp's
    // upper bound is kept at 0 or more, because a bound below the lower one is not allowed.
    if (eraNuova && (m_pos < 0 || m_pos >= NumRighe()))
        mostraVuota();
    else
        mostraRiga(std::clamp(m_pos, 0, std::max(0, NumRighe() - 1)));
    fineChiave();
    b.chiudi(QString());
    return {};
}

QString LinPag::aggiorna()
{
    const QString s = VerificaSalva();
    if (!s.isEmpty())
        return s;
    Parentesi b(*this, true);
    QVariant rit;
    if (!b.apri(OpLinPagAggiorna, rit))
        return rit.toString();
    // Caught here and not left to EseguiComando, so that the after-hook learns of the failure
    // before the message appears.
    try {
        RiMostra();
    } catch (const std::exception &e) {
        const QString t = testoErrore(e);
        b.chiudi(t);
        segnalaErrore(e, t);
        return t;
    }
    b.chiudi(QString());
    return {};
}

void LinPag::scrivi()
{
    QVariantList valori;
    if (m_stato == 2) {
        m_db->EseguiParametri(m_chiaveDb, Legame::sqlInserimento(m_tabella, m_campi, valori), valori, GestDb::Savepoint);
        return;
    }
    // The row is found by its stored key, which pkCorrente reads under the cursor, while the new
    // values come from the fields. This is how a changed key reaches the database.
    const QString sql = Legame::sqlAggiornamento(tabellaPerChiave(), m_campi, m_base, {}, colonnePk(), pkCorrente(), valori);
    // No statement means no column to write, as when only the window's own data changed.
    if (sql.isEmpty())
        return;
    m_db->EseguiParametri(m_chiaveDb, sql, valori, GestDb::Savepoint);
    // The UPDATE must touch exactly one row. If another user has changed or deleted it, none
    // matches, and the exception undoes the transaction opened by salva.
    if (m_db->RigheToccate(m_chiaveDb) != 1)
        throw ErroreDb(NumErr::ModificatoDaAltri, QStringLiteral("La riga è stata modificata o cancellata da un altro utente"));
}

// Saves the current row in the five steps marked below. Each failure closes the open hooks with
// its message and leaves the row in edit; only a completed write reads the set again.
QString LinPag::salva()
{
    if (m_stato == 0)
        return {};
    if (m_modo == 0)
        return rifiuto();
    if (m_stato == 1 && !CampiVariatiPresenti() && !m_varKey)
        return {};
    // Noted before the hooks run, since one of them may cancel the edit or show another row. The
    // state alone would not reveal a move from one stored row to another.
    const int generazione = m_generazione;
    const int stato = m_stato;
    if (stato == 1)
        posizionaSet(m_pos);
    Parentesi b(*this, true);
    QVariant rit;
    auto altraRiga = [&] { return m_generazione != generazione || m_stato != stato; };
    try {
        // 1. the window's checks (it may number the row, or drop the changes with "Annulla")
        if (!b.apri(OpLinPagSalva, rit)) {
            focalizza(rit.toString());
            return rit.toString();
        }
        // The fields now hold another row, so going on would save that one under the checks made
        // for this.
        if (altraRiga()) {
            b.chiudi(rifiuto());
            return rifiuto();
        }
        // 2. the engine's checks
        for (auto &d : m_campi) {
            if (!d.scrivibile() || d.oiKeyFisso == 2)
                continue;
            const QString t = Legame::testo(d.controllo);
            const QString errore =
                Legame::controlloSalvataggio(d, t, m_nonValidi.contains(d.colonna.toLower()) || Legame::digitabile(d.controllo));
            if (!errore.isEmpty()) {
                if (d.controllo && !qobject_cast<QLabel *>(d.controllo.data()))
                    Funzioni::ImpColoreSfondo(d.controllo, ColObblig);
                if (d.oiObblig != 0 && Funzioni::Vuoto(t))
                    m_obbligDipinti.insert(d.colonna.toLower());
                // The after-hook first (a transaction of the window ends there), then the message.
                b.chiudi(errore);
                segnala(errore);
                focalizza(d.colonna);
                return errore;
            }
        }
        // 3. the row checks, before and after
        if (!b.apri(OpLinPagControllo, rit)) {
            focalizza(rit.toString());
            b.chiudi(rit);
            return rit.toString();
        }
        // The after-hook of the check can refuse too, either with a nonzero code or with a text. A
        // refusal without words is given the standard one, because an empty return would read as
        // success.
        QVariant r3 = QString();
        if (b.chiudiUltimo(r3) != 0 || !vuotoRit(r3)) {
            if (vuotoRit(r3))
                r3 = rifiuto();
            focalizza(r3.toString());
            b.chiudi(r3);
            return r3.toString();
        }
        if (altraRiga()) {
            b.chiudi(rifiuto());
            return rifiuto();
        }
        // 4. the write, with what the window writes with it, in one transaction level
        const QVariantList chiaveScritta = [&] {
            // Leaving this block by an exception skips conferma, so the row and whatever the
            // window wrote with it are undone together.
            Transazione t(*m_db, m_chiaveDb);
            if (!b.apri(OpLinPagScrivi, rit))
                throw Rifiutata();
            try {
                // The hook just run may have moved the cursor, and scrivi takes the key of the row
                // to update from it.
                if (stato == 1)
                    posizionaSet(m_pos);
                scrivi();
            } catch (const std::exception &e) {
                QVariant err = testoErrore(e);
                // The after-hook hears of the failure first, then the exception goes on and ends
                // the transaction.
                b.chiudiUltimo(err);
                throw;
            }
            QVariant ok = QString();
            // Still before conferma: what the window writes in this hook is confirmed with the
            // row.
            b.chiudiUltimo(ok);
            t.conferma();
            // Taken from the fields, since the recordset holds the old key, or none for a new row.
            return pkDaCampi();
        }();
        QVariant ok = QString();
        b.chiudi(ok);
        // 5. the row written is shown as stored (a new row is looked for where it was entered)
        const int vicino = stato == 2 && m_modello->nuova() >= 0 ? m_modello->nuova() : m_pos;
        // The saved row may now belong elsewhere in the order, so the set is read again and the
        // row looked up by key.
        leggiRighe();
        fineChiave();
        mostraChiave(chiaveScritta, vicino);
        return {};
    } catch (const Rifiutata &) {
        // The before-hook of the write refused: nothing was written.
        b.chiudi(rit);
        return rit.toString();
    } catch (const std::exception &e) {
        // A failed write, or a hook that failed: nothing stays written and the row stays in edit.
        const QString t = testoErrore(e);
        b.chiudi(t);
        segnalaErrore(e, t);
        return t;
    }
}

QString LinPag::cancella()
{
    if (m_stato == 0 || m_modo == 0)
        return {};
    // A new row is not in the database: dropping it is enough, and no question is asked.
    if (m_stato == 2)
        return annulla(false);
    // The hook may read the row, so the cursor is put on it first.
    posizionaSet(m_pos);
    Parentesi b(*this, true);
    QVariant rit;
    if (!b.apri(OpLinPagCancella, rit))
        return rit.toString();
    // The rows to delete (the hook may have added some), by their keys: positions move as rows go.
    QList<int> righe = RigheSelezionate();
    // With one row selected, or none, the current row is the one deleted, even if the selection
    // lies elsewhere.
    if (righe.size() <= 1)
        righe = {m_pos};
    std::vector<QVariantList> chiavi;
    // Reading a key moves the cursor, and the pages may change: after this loop only the keys are
    // relied on.
    for (int r : righe)
        if (posizionaSet(r))
            chiavi.push_back(pkCorrente());
    const QStringList pk = colonnePk();
    const QString tabella = tabellaPerChiave();
    try {
        // All the rows go or none does: a failure on the third leaves the first two in place.
        Transazione t(*m_db, m_chiaveDb);
        for (const QVariantList &chiave : chiavi) {
            // A key no longer found in the set is passed over. For the others the cursor is moved,
            // so that the row's hook reads the right one.
            const int r = trovaRiga(chiave);
            if (r < 0)
                continue;
            posizionaSet(r);
            QVariant r19 = QString();
            QVariantList a19 = arrayVuoto();
            gancioPrima(OpLinPagCancRiga, r19, a19);
            m_db->EseguiParametri(m_chiaveDb, QStringLiteral("DELETE FROM ") + tabella + QStringLiteral(" WHERE ") + Legame::condizione(pk),
                                  chiave, GestDb::Savepoint);
        }
        t.conferma();
    } catch (const std::exception &e) {
        const QString testo = testoErrore(e);
        b.chiudi(testo);
        segnalaErrore(e, testo);
        // The loop left the cursor on another row, while the fields still show this one.
        posizionaSet(m_pos);
        return testo;
    }
    // Kept before the after-hook runs, since it may show another row.
    const int prima = m_pos;
    b.chiudi(QString());
    leggiRighe();
    // The selection goes by position, and the rows that moved up would otherwise be found
    // selected.
    if (m_griglia && m_griglia->selectionModel())
        m_griglia->selectionModel()->clearSelection();
    // The row that took the deleted one's place is shown. Of 10 rows, deleting row 4 shows the new
    // row 4, and deleting row 9, the last, shows row 8.
    if (NumRighe() > 0)
        mostraRiga(std::clamp(prima, 0, NumRighe() - 1));
    else
        mostraVuota();
    return {};
}
