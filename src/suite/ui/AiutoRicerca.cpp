/*
 * Shows a modal search list whose rows are read from the database a page at a time. Typing, F2 and
 * F3 lead to cerca, which restarts the model through imposta; leggi builds and runs the query, and
 * the view asks for further pages through canFetchMore and fetchMore as it scrolls. The filter
 * text, the search mode and the starting code together decide the query. The buttons and keys that
 * close the window go through esci, which records the outcome before the dialog ends.
 */
#include "suite/ui/AiutoRicerca.h"

#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/ui/LarghezzaColonne.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

// ---------------------------------------------------------------------------------------------
// The list

ModelloRicerca::ModelloRicerca(DefinizioneRicerca def, QObject *parent) : QAbstractTableModel(parent), m_def(std::move(def))
{
    // Without a search expression of its own, the code search uses the first column. This is
    // settled here because each code query relies on it.
    if (m_def.codiceRicerca.isEmpty() && !m_def.colonne.empty())
        m_def.codiceRicerca = m_def.colonne[0].sql;
    // Maps the view's columns to those of the definition: with the second of three hidden it holds
    // 0 and 2, so view column 1 shows definition column 2. Hidden columns are still read and
    // appear in riga.
    for (size_t i = 0; i < m_def.colonne.size(); ++i)
        if (m_def.colonne[i].visibile)
            m_visibili.push_back(static_cast<int>(i));
}

void ModelloRicerca::imposta(bool perDescrizione, const QString &testo, const QString &partenza)
{
    // The old rows go inside the reset, but the first page is read after endResetModel, because
    // fetchMore announces its own insertion. m_fine must be false by then, or nothing would be
    // fetched.
    beginResetModel();
    m_perDescrizione = perDescrizione;
    m_testo = testo;
    m_partenza = partenza;
    m_righe.clear();
    m_fine = false;
    m_errore.clear();
    endResetModel();
    if (canFetchMore(QModelIndex()))
        fetchMore(QModelIndex());
}

std::vector<QVariantList> ModelloRicerca::leggi(int da, int quante)
{
    std::vector<QVariantList> righe;
    // Column 0 is the code and column 1 the description; the description search and its ordering
    // need both.
    if (!m_def.db || m_def.colonne.size() < 2)
        return righe;
    QStringList sel;
    // The aliases z0, z1 and so on let ORDER BY name a column whatever its SQL expression is.
    for (size_t i = 0; i < m_def.colonne.size(); ++i)
        sel << QStringLiteral("%1 AS z%2").arg(m_def.colonne[i].sql).arg(i);
    QStringList dove;
    QVariantList valori;
    // The brackets keep an OR in the given condition from joining with the search condition.
    // Values are added in the order of the question marks: these, then the search text, then LIMIT
    // and OFFSET.
    if (!m_def.dove.isEmpty()) {
        dove << u'(' + m_def.dove + u')';
        valori << m_def.valori;
    }
    const auto codiceDigitato = [&](const QString &t) { return m_def.testoCodice ? m_def.testoCodice(t) : t.trimmed(); };
    if (!m_testo.trimmed().isEmpty()) {
        if (m_perDescrizione) {
            // A description matches anywhere in the text ("%vite%"), while a code below matches
            // from its start ("ab%"). Escaping keeps wildcards typed by the user literal.
            dove << QStringLiteral("UPPER(%1) LIKE UPPER(?) ESCAPE '\\'").arg(m_def.colonne[1].sql);
            valori << u'%' + Funzioni::EscapeLike(m_testo.trimmed()) + u'%';
        } else {
            dove << QStringLiteral("UPPER(%1) LIKE UPPER(?) ESCAPE '\\'").arg(m_def.codiceRicerca);
            valori << Funzioni::EscapeLike(codiceDigitato(m_testo)) + u'%';
        }
    } else if (!m_partenza.trimmed().isEmpty() && !m_perDescrizione) {
        // With no filter text, a starting code opens the list at that code and runs on from there,
        // instead of limiting it to codes with that beginning.
        dove << QStringLiteral("UPPER(%1) >= UPPER(?)").arg(m_def.codiceRicerca);
        valori << codiceDigitato(m_partenza);
    }
    // Pages are separate queries cut by OFFSET, so they join up as long as the order repeats; the
    // code settles the order of equal descriptions.
    const QString ordine = m_perDescrizione ? QStringLiteral("z1, z0") : QStringLiteral("z0");
    const QString sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT ? OFFSET ?")
                            .arg(sel.join(QStringLiteral(", ")), m_def.da,
                                 dove.isEmpty() ? QString() : QStringLiteral(" WHERE ") + dove.join(QStringLiteral(" AND ")),
                                 ordine);
    valori << quante << da;
    try {
        QSqlQuery q = m_def.db->EseguiParametri(m_def.chiave, sql, valori);
        while (q.next()) {
            QVariantList r;
            // normalizza receives the column's position in the definition, not in the view.
            for (int c = 0; c < static_cast<int>(m_def.colonne.size()); ++c)
                r << (m_def.normalizza ? m_def.normalizza(c, q.value(c)) : q.value(c));
            righe.push_back(r);
        }
        q.finish();
    } catch (const ErroreDb &e) {
        // The error is kept as text and the rows read so far are returned. fetchMore takes such a
        // short page as the end, so the query is not repeated until the next imposta.
        m_errore = e.testo();
    }
    return righe;
}

// Gives a row as values keyed by column name, hidden columns included; a row number out of range
// gives an empty hash.
QHash<QString, QVariant> ModelloRicerca::riga(int r) const
{
    QHash<QString, QVariant> out;
    if (r < 0 || r >= static_cast<int>(m_righe.size()))
        return out;
    for (size_t c = 0; c < m_def.colonne.size(); ++c)
        out.insert(m_def.colonne[c].nome, m_righe[static_cast<size_t>(r)].value(static_cast<int>(c)));
    return out;
}

int ModelloRicerca::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent answers 0.
    return parent.isValid() ? 0 : static_cast<int>(m_righe.size());
}

int ModelloRicerca::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_visibili.size());
}

QVariant ModelloRicerca::data(const QModelIndex &indice, int ruolo) const
{
    if (!indice.isValid() || indice.row() >= static_cast<int>(m_righe.size()) ||
        indice.column() >= static_cast<int>(m_visibili.size()))
        return QVariant();
    // The row holds every column of the definition, so the view's column is translated through
    // m_visibili.
    const QVariant v = m_righe[static_cast<size_t>(indice.row())].value(m_visibili[static_cast<size_t>(indice.column())]);
    if (ruolo == Qt::DisplayRole) {
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        if (v.typeId() == QMetaType::Double)
            return Funzioni::Formatta(v, QStringLiteral("#,##0.########"));
        return v.toString();
    }
    // Doubles and 64-bit integers are right-aligned; other types, plain Int among them, keep the
    // view's default.
    if (ruolo == Qt::TextAlignmentRole && (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

QVariant ModelloRicerca::headerData(int sezione, Qt::Orientation o, int ruolo) const
{
    if (o != Qt::Horizontal || ruolo != Qt::DisplayRole || sezione < 0 || sezione >= static_cast<int>(m_visibili.size()))
        return QAbstractTableModel::headerData(sezione, o, ruolo);
    const ColonnaRicerca &c = m_def.colonne[static_cast<size_t>(m_visibili[static_cast<size_t>(sezione)])];
    return c.titolo.isEmpty() ? c.nome : c.titolo;
}

bool ModelloRicerca::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && !m_fine; }

void ModelloRicerca::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_fine)
        return;
    // The number of rows already held is the offset of the next page. A page shorter than Pagina
    // marks the end; when the total is an exact multiple of Pagina, one more read comes back empty
    // and marks it.
    std::vector<QVariantList> nuove = leggi(static_cast<int>(m_righe.size()), Pagina);
    if (static_cast<int>(nuove.size()) < Pagina)
        m_fine = true;
    if (nuove.empty())
        return;
    const int primo = static_cast<int>(m_righe.size());
    // The last position is inclusive, hence the -1. An empty page has to return earlier, since it
    // would give a range ending before it starts.
    beginInsertRows(QModelIndex(), primo, primo + static_cast<int>(nuove.size()) - 1);
    for (auto &r : nuove)
        m_righe.push_back(std::move(r));
    endInsertRows();
}

// ---------------------------------------------------------------------------------------------
// The window

FrmAiuto::FrmAiuto(DefinizioneRicerca def, int tasto, const QString &testoCodice, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAiuto"));
    setWindowTitle(QStringLiteral("Aiuto"));
    setModal(true);
    m_modello = new ModelloRicerca(std::move(def), this);

    m_filtro = new QLineEdit(this);
    m_filtro->setObjectName(QStringLiteral("txtFiltro"));
    m_modo = new QLabel(this);
    m_griglia = new QTableView(this);
    m_griglia->setObjectName(QStringLiteral("grdAiuto"));
    m_griglia->setModel(m_modello);
    m_griglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_griglia->setSelectionMode(QAbstractItemView::SingleSelection);
    m_griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_griglia->verticalHeader()->hide();
    m_griglia->horizontalHeader()->setStretchLastSection(true);
    // The columns take the header's width, widened where a heading would be cut.
    Funzioni::TitoliSempreInteri(*m_griglia);

    auto *scegli = new QPushButton(QStringLiteral("&Scegli"), this);
    auto *altra = new QPushButton(QStringLiteral("Altra &chiave"), this);
    auto *menu = new QPushButton(QStringLiteral("&Menu"), this);
    auto *annulla = new QPushButton(QStringLiteral("&Annulla"), this);
    // An auto-default button in a dialog can answer Enter as a click. Here Enter belongs to tasto,
    // which picks the current row.
    scegli->setAutoDefault(false);
    altra->setAutoDefault(false);
    menu->setAutoDefault(false);
    annulla->setAutoDefault(false);
    // The local button has the same name as the method, so the call needs this->.
    connect(scegli, &QPushButton::clicked, this, [this] { this->scegli(); });
    connect(altra, &QPushButton::clicked, this, [this] { esci(Esito::AltraChiave); });
    connect(menu, &QPushButton::clicked, this, [this] { esci(Esito::Menu); });
    connect(annulla, &QPushButton::clicked, this, [this] { esci(Esito::Annullato); });
    connect(m_griglia, &QTableView::doubleClicked, this, [this] { this->scegli(); });

    auto *sopra = new QHBoxLayout;
    sopra->addWidget(m_modo);
    sopra->addWidget(m_filtro, 1);
    auto *sotto = new QHBoxLayout;
    sotto->addStretch(1);
    for (QPushButton *b : {scegli, altra, menu, annulla})
        sotto->addWidget(b);
    auto *l = new QVBoxLayout(this);
    l->addLayout(sopra);
    l->addWidget(m_griglia, 1);
    l->addLayout(sotto);
    resize(640, 420);
    // Rows read later (the list scrolled on) widen the columns they do not fit.
    connect(m_modello, &QAbstractItemModel::rowsInserted, this, [this] { colonneAlContenuto(); });

    // The filter line and the grid would use some keys themselves; the event filter lets tasto see
    // them first.
    m_filtro->installEventFilter(this);
    m_griglia->installEventFilter(this);
    connect(m_filtro, &QLineEdit::textEdited, this, [this] {
        // Once the user types, the starting code is dropped, so emptying the filter later lists
        // from the beginning. textEdited reports the user's edits, not texts set by the program.
        m_partenza.clear();
        cerca(m_modello->perDescrizione());
    });

    // The opening code matters for a negative tasto alone. Such a call also starts in code mode,
    // the one in which leggi uses the starting code.
    if (tasto < 0)
        m_partenza = testoCodice;
    // 114 opens the search by description; other values open it by code.
    cerca(tasto == 114);
    m_filtro->setFocus();
}

void FrmAiuto::impostaColoreScelta(const QColor &c)
{
    QPalette p = m_griglia->palette();
    p.setColor(QPalette::Highlight, c);
    p.setColor(QPalette::HighlightedText, QColor(Qt::black));
    m_griglia->setPalette(p);
}

namespace {

// The width the rows of a column need (the view's measure over the rows read, up to the header's
// precision).
int contenuto(const QAbstractItemView &vista, int colonna) { return vista.sizeHintForColumn(colonna); }

}  // namespace

void FrmAiuto::colonneAlContenuto()
{
    // Columns grow but do not shrink, so a page of shorter texts leaves the widths alone: a column
    // 80 wide that needs 120 becomes 120, and one that needs 60 stays at 80.
    QHeaderView *h = m_griglia->horizontalHeader();
    const int colonne = m_modello->columnCount();
    for (int c = 0; c < colonne; ++c) {
        const int serve = std::max(contenuto(*m_griglia, c), h->sectionSizeHint(c));
        // The last column stretches over what is left: its own width is only its minimum.
        if (c < colonne - 1 || m_griglia->columnWidth(c) < serve)
            m_griglia->setColumnWidth(c, std::max(serve, c < colonne - 1 ? m_griglia->columnWidth(c) : 0));
    }
}

// Widens the window until the columns fit, as far as the screen allows; the height is left as it
// is.
void FrmAiuto::adattaAlContenuto()
{
    // The widths summed below must already fit the rows read.
    colonneAlContenuto();
    // The dialog has not been shown yet at this point, so the opener's screen is preferred to its
    // own.
    const QWidget *opener = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen *schermo = opener ? opener->screen() : screen();
    if (!schermo)
        return;
    QHeaderView *h = m_griglia->horizontalHeader();
    int colonne = 0;
    for (int c = 0; c < m_modello->columnCount(); ++c)
        colonne += std::max(m_griglia->columnWidth(c), std::max(contenuto(*m_griglia, c), h->sectionSizeHint(c)));
    // Around the columns: the grid's frame and vertical scroll bar, the window's margins, and the
    // frame the window system draws around it.
    const int griglia = colonne + 2 * m_griglia->frameWidth() + m_griglia->verticalScrollBar()->sizeHint().width() + 2;
    const QMargins m = layout()->contentsMargins();
    // Before the first showing the frame may still measure 0; at least 16 pixels are then set
    // aside for it.
    const int cornice = std::max(0, frameGeometry().width() - geometry().width());
    const int libera = schermo->availableGeometry().width() - std::max(cornice, 16);
    // The upper bound is at least the current width, because std::clamp needs its bounds in order.
    // A window 640 wide with 500 free stays at 640; with 1350 free and 900 needed it becomes 900.
    const int larghezza = std::clamp(griglia + m.left() + m.right(), width(), std::max(width(), libera));
    resize(larghezza, height());
}

void FrmAiuto::setVisible(bool visibile)
{
    // The fitting is done once, before the first showing, so the window appears at its final size
    // and a width chosen later by the user is kept.
    if (visibile && !m_adattata) {
        m_adattata = true;
        adattaAlContenuto();
    }
    QDialog::setVisible(visibile);
}

void FrmAiuto::aggiornaTitolo()
{
    m_modo->setText(m_modello->perDescrizione() ? QStringLiteral("Descrizione (F3):") : QStringLiteral("Codice (F2):"));
}

void FrmAiuto::cerca(bool perDescrizione)
{
    // The model takes the new criteria and reads its first page at once, so rowCount below already
    // tells whether anything was found.
    m_modello->imposta(perDescrizione, m_filtro->text(), m_partenza);
    aggiornaTitolo();
    if (m_modello->rowCount() > 0) {
        // Making the first row current lets Enter pick it straight away. With no rows there is no
        // current index, and scegli does nothing.
        m_griglia->setCurrentIndex(m_modello->index(0, 0));
        m_griglia->selectRow(0);
    }
}

void FrmAiuto::scegli()
{
    const QModelIndex i = m_griglia->currentIndex();
    if (!i.isValid())
        return;
    // The row is copied before the dialog closes; esci keeps it for this outcome and clears it for
    // the others.
    m_scelta = m_modello->riga(i.row());
    esci(Esito::Scelto);
}

void FrmAiuto::esci(Esito e)
{
    // Stored before done, which ends the modal run and hands control back to the caller. The
    // outcomes other than Scelto share Rejected, so m_esito is what tells them apart.
    m_esito = e;
    if (e != Esito::Scelto)
        m_scelta.clear();
    done(e == Esito::Scelto ? QDialog::Accepted : QDialog::Rejected);
}

void FrmAiuto::ChiudiAiuto() { esci(Esito::Annullato); }

// Returns true when the key has been used up and false when the widget should handle it. F2, F3,
// F12, Enter and Esc act whatever modifiers are held.
bool FrmAiuto::tasto(QKeyEvent *e)
{
    const Qt::KeyboardModifiers mod = e->modifiers() & ~Qt::KeypadModifier;
    switch (e->key()) {
    case Qt::Key_F2:
        cerca(false);
        return true;
    case Qt::Key_F3:
        cerca(true);
        return true;
    case Qt::Key_F12:
        esci(Esito::AltraChiave);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        scegli();
        return true;
    case Qt::Key_Escape:
        esci(Esito::Annullato);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (mod == Qt::NoModifier && QApplication::focusWidget() == m_filtro) {
            QKeyEvent copia(e->type(), e->key(), e->modifiers());
            QApplication::sendEvent(m_griglia, &copia);
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool FrmAiuto::eventFilter(QObject *obj, QEvent *ev)
{
    // A key that tasto refuses goes on to the widget, so ordinary typing still reaches the filter
    // line.
    if (ev->type() == QEvent::KeyPress && (obj == m_filtro || obj == m_griglia))
        if (tasto(static_cast<QKeyEvent *>(ev)))
            return true;
    return QDialog::eventFilter(obj, ev);
}

void FrmAiuto::keyPressEvent(QKeyEvent *e)
{
    // Serves keys that reach the dialog from elsewhere, such as a focused button. Asking tasto
    // first makes Esc pass through esci; QDialog's own handling would close the window without
    // setting m_esito.
    if (!tasto(e))
        QDialog::keyPressEvent(e);
}
