/*
 * Runs an editable grid over the rows of one SQL statement. The view passes key presses, edit
 * attempts and moves of the current cell to the engine, which checks typed text, keeps the changed
 * row in the model's buffer and writes it in a transaction when the row is left, saved or the
 * window closes. The window takes part through its hooks, whose refusal keeps the user on the cell
 * or row. Three flags steer the flow: m_inConferma marks moves made by the engine itself,
 * m_inRicerca turns the cell checks off, and m_comandiAmmessi holds commands back after a refused
 * cell. Database must be called before Apri, while the grid, the mode and the key columns may come
 * in either order.
 */
#include "suite/ui/Comlin.h"

#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/Domande.h"
#include "suite/ui/DelegatoCella.h"
#include "suite/ui/FunzioniUi.h"
#include "suite/ui/LarghezzaColonne.h"
#include "suite/ui/OspiteMotore.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

namespace {

// A hook of the window that fails counts as a refusal: the error is reported and no exception
// leaves the engine (its callers are grid events).
template <class F>
bool protetto(Comlin &c, F f)
{
    // A database error brings its own number and text, while for another standard exception the
    // number comes from NumErrore. In both cases the caller gets false, so a DatiValidi or
    // VerifUpdate that throws ends like one that said no.
    try {
        return f();
    } catch (const ErroreDb &e) {
        int r = 0;
        c.ErroreGriglia(e.numero(), r, e.testo());
    } catch (const std::exception &e) {
        int r = 0;
        c.ErroreGriglia(Funzioni::NumErrore(e), r, QString::fromStdString(e.what()));
    }
    return false;
}

QIcon iconaPuntini()
{
    QPixmap p(16, 16);
    // A new pixmap has undefined content, so it is cleared before the dots are drawn on it.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.drawText(p.rect(), Qt::AlignCenter, QStringLiteral("..."));
    return QIcon(p);
}

}  // namespace

// ---- the delegate: one text editor per cell, checked through the engine ----

class Comlin::Delegato : public DelegatoCella {
public:
    explicit Delegato(Comlin *c) : DelegatoCella(c), m_c(c) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &indice) const override
    {
        auto *e = new QLineEdit(parent);
        e->setFrame(false);
        if (m_c->HaPulsante(indice.column())) {
            QAction *a = e->addAction(iconaPuntini(), QLineEdit::TrailingPosition);
            a->setToolTip(QStringLiteral("..."));
            // The column number is captured and not the index, which may no longer be valid when
            // the button is clicked. The click passes the same code, 113, as F2 does in
            // eventFilter.
            const int col = indice.column();
            QObject::connect(a, &QAction::triggered, m_c, [c = m_c, col] { c->apriAiuto(col, 113, true); });
        }
        // From here on the engine reaches the open editor through m_editor and m_indiceEditor:
        // confermaEditor, aggiornaEditor, apriAiuto and the key filters all depend on this
        // registration.
        m_c->editorAperto(e, indice);
        return e;
    }
    void setEditorData(QWidget *editor, const QModelIndex &indice) const override
    {
        auto *e = qobject_cast<QLineEdit *>(editor);
        if (!e)
            return;
        // The test is for a null text and not for an empty one: a cell that was emptied and
        // refused has an empty, non-null text, which must be shown again in place of the model's
        // value.
        const QString rifiutato = m_c->testoRifiutato(indice);
        e->setText(rifiutato.isNull() ? indice.data(Qt::EditRole).toString() : rifiutato);
    }
    void scriviCella(QWidget *editor, QAbstractItemModel *, const QModelIndex &indice) const override
    {
        // The commit signal has no return value, so the verdict travels through m_esitoCella,
        // which confermaEditor reads as soon as the signal returns.
        if (auto *e = qobject_cast<QLineEdit *>(editor))
            m_c->m_esitoCella = m_c->confermaCella(indice, e->text());
    }

protected:
    // The delegate sees the editor's keys before anyone else and closes it on Esc: the check of
    // a changed lookup cell must come first.
    bool filtroEditor(QObject *obj, QEvent *ev) override
    {
        if (ev->type() == QEvent::KeyPress && obj == m_c->m_editor) {
            auto *k = static_cast<QKeyEvent *>(ev);
            if (k->key() == Qt::Key_Escape && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
                m_c->escCellaRicerca();
        }
        return DelegatoCella::filtroEditor(obj, ev);
    }

private:
    Comlin *m_c;
};

// ---- the view ----

// The frozen columns: a view over the grid's left edge on the same model, selection and delegate.
class GrigliaComlin::VistaFissa : public QTableView {
public:
    explicit VistaFissa(GrigliaComlin *g) : QTableView(g), m_g(g)
    {
        // Focus given to the frozen part lands on the grid, so one set of key rules (tastoGriglia)
        // serves both views; keyPressEvent below passes on what still arrives here.
        setFocusProxy(g);
        setFrameShape(QFrame::NoFrame);
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setAutoScroll(false);
    }
    // Opens the editor of a frozen cell.
    bool modifica(const QModelIndex &indice, EditTrigger trigger, QEvent *evento) { return edit(indice, trigger, evento); }
    bool inModifica() const { return state() == QAbstractItemView::EditingState; }

protected:
    bool edit(const QModelIndex &indice, EditTrigger trigger, QEvent *evento) override
    {
        // Qt checks a trigger against the set of the view that is asked to edit, so the grid's set
        // is copied before each attempt. A call with NoEditTriggers opens no editor and is let
        // through without asking PrimaModCol, which also has the side effect of admitting commands
        // again.
        setEditTriggers(m_g->editTriggers());
        if (m_g->m_motore && trigger != QAbstractItemView::NoEditTriggers && !m_g->m_motore->PrimaModCol(indice.column()))
            return false;
        return QTableView::edit(indice, trigger, evento);
    }
    void keyPressEvent(QKeyEvent *e) override { QCoreApplication::sendEvent(m_g, e); }

private:
    GrigliaComlin *m_g;
};

GrigliaComlin::GrigliaComlin(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are as high as the font plus 6 pixels: a font 16 pixels high gives rows of 22. The
    // frozen view copies this height, as the two would otherwise drift apart while scrolling.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int colonna) {
        if (m_fissa && colonna < m_fisse)
            allineaColonneFisse();
    });
}

GrigliaComlin::~GrigliaComlin()
{
    if (m_fissa) {
        // The shared model and selection go with the grid: the frozen view lets them go first.
        m_fissa->setModel(nullptr);
    }
}

bool GrigliaComlin::inModifica() const
{
    // The editor of a frozen cell belongs to the frozen view, so the state of the grid alone would
    // miss it.
    return state() == QAbstractItemView::EditingState || (m_fissa && m_fissa->inModifica());
}

QTableView *GrigliaComlin::vistaFissa() const { return m_fissa; }

void GrigliaComlin::impostaColonneFisse(int n)
{
    m_fisse = std::max(0, n);
    // The frozen view is made the first time a positive count is set and then kept. A later count
    // of 0 doesn't destroy it: larghezzaFissa becomes 0 and posizionaFissa hides it.
    if (!m_fissa && m_fisse > 0) {
        m_fissa = new VistaFissa(this);
        m_fissa->setSelectionBehavior(selectionBehavior());
        m_fissa->setSelectionMode(selectionMode());
        m_fissa->setItemDelegate(itemDelegate());
        // Setting a model gives a view a new selection model of its own. The grid's selection
        // model must therefore be set after it, or the two views would each have a current cell.
        m_fissa->setModel(model());
        if (selectionModel())
            m_fissa->setSelectionModel(selectionModel());
        m_fissa->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
        viewport()->stackUnder(m_fissa);
        // Scrolled together; a header click or a column resized on the frozen part acts on the grid.
        connect(m_fissa->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
        // The two scroll bars drive each other without looping, because a scroll bar set to the
        // value it already has emits nothing.
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_fissa->verticalScrollBar(), &QAbstractSlider::setValue);
        connect(m_fissa->horizontalHeader(), &QHeaderView::sectionClicked, horizontalHeader(), &QHeaderView::sectionClicked);
        // m_inAllinea keeps the widths being copied from the grid from being written back to it. A
        // width of 0 is what a section reports as it is hidden, and must not become the width of
        // the grid's column.
        connect(m_fissa->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int colonna, int, int larghezza) {
            if (!m_inAllinea && colonna < m_fisse && larghezza > 0)
                setColumnWidth(colonna, larghezza);
        });
    }
    // The frozen part needs scrolling by pixel, since scrollTo corrects the scroll bar by a number
    // of pixels. With no frozen column the grid goes back to scrolling column by column.
    if (m_fissa)
        setHorizontalScrollMode(m_fisse > 0 ? QAbstractItemView::ScrollPerPixel : QAbstractItemView::ScrollPerItem);
    allineaColonneFisse();
}

void GrigliaComlin::setModel(QAbstractItemModel *m)
{
    QTableView::setModel(m);
    if (m_fissa) {
        m_fissa->setModel(m);
        if (selectionModel())
            m_fissa->setSelectionModel(selectionModel());
    }
    if (m) {
        // A new set of rows resets the headers: the frozen part is laid out again.
        connect(m, &QAbstractItemModel::modelReset, this, &GrigliaComlin::allineaColonneFisse, Qt::UniqueConnection);
    }
}

void GrigliaComlin::setSelectionModel(QItemSelectionModel *sm)
{
    QTableView::setSelectionModel(sm);
    // While the grid is changing model, Qt calls this with a selection model of the new one and
    // the frozen view still has the old one. The comparison skips that moment, and setModel shares
    // the selection once both views have the same model.
    if (m_fissa && sm && m_fissa->model() == sm->model())
        m_fissa->setSelectionModel(sm);
}

int GrigliaComlin::larghezzaFissa() const
{
    if (!m_fissa || m_fisse <= 0 || !model())
        return 0;
    // Hidden columns take no room: with two frozen columns of 80 and 120 pixels the result is 200,
    // and 80 when the second is hidden. The smaller of the two counts is used because the
    // statement may have fewer columns than were frozen, or none before the first Apri.
    int l = 0;
    for (int c = 0; c < std::min(m_fisse, model()->columnCount()); ++c)
        if (!isColumnHidden(c))
            l += columnWidth(c);
    return l;
}

void GrigliaComlin::allineaColonneFisse()
{
    if (!m_fissa || m_inAllinea)
        return;
    // The flag stops two things: a second entry while the columns are being laid out, and the
    // resize handler of the frozen header, which fires at each width set here.
    m_inAllinea = true;
    m_fissa->setEditTriggers(editTriggers());
    const int n = model() ? model()->columnCount() : 0;
    for (int c = 0; c < n; ++c) {
        // The frozen view has all the model's columns and hides those from m_fisse on, so column
        // numbers are the same in both views and an index can pass between them unchanged.
        const bool nascosta = c >= m_fisse || isColumnHidden(c);
        m_fissa->setColumnHidden(c, nascosta);
        if (!nascosta)
            m_fissa->setColumnWidth(c, columnWidth(c));
    }
    m_inAllinea = false;
    posizionaFissa();
}

void GrigliaComlin::posizionaFissa()
{
    if (!m_fissa)
        return;
    const int l = larghezzaFissa();
    m_fissa->setVisible(l > 0);
    if (l <= 0)
        return;
    const int testata = horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0;
    m_fissa->horizontalHeader()->setVisible(testata > 0);
    m_fissa->horizontalHeader()->setFixedHeight(testata);
    const QRect v = viewport()->geometry();
    // The frozen view covers the header too, so it starts above the viewport by the header's
    // height and is taller by as much. With the viewport at y 24, a header of 24 and 300 pixels of
    // rows, it goes from 0 with a height of 324. Its width never exceeds the viewport's.
    m_fissa->setGeometry(v.x(), v.y() - testata, std::min(l, v.width()), v.height() + testata);
    m_fissa->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void GrigliaComlin::resizeEvent(QResizeEvent *e)
{
    QTableView::resizeEvent(e);
    posizionaFissa();
}

void GrigliaComlin::updateGeometries()
{
    // Qt sets the viewport's margins again in this step, for instance when the row header changes
    // width, so the frozen view is placed after it.
    QTableView::updateGeometries();
    posizionaFissa();
}

void GrigliaComlin::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const int l = larghezzaFissa();
    if (l <= 0 || !index.isValid()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    QScrollBar *o = horizontalScrollBar();
    // The position is noted before the base class scrolls, since it doesn't know about the frozen
    // view and would move the columns to bring a frozen one into sight.
    const int prima = o->value();
    QTableView::scrollTo(index, hint);
    if (index.column() < m_fisse) {
        // A frozen cell is always in sight: only the rows move.
        o->setValue(prima);
        return;
    }
    // A scrolling cell must not end up under the frozen columns.
    const int x = columnViewportPosition(index.column());
    // With 200 frozen pixels and a cell starting at 150, the bar goes back by 50 and the cell
    // starts where the frozen part ends.
    if (x < l)
        o->setValue(o->value() - (l - x));
}

void GrigliaComlin::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Moves by mouse, by keyboard and by setCurrentIndex in code all arrive here. The view
    // completes its own work first, as cambioCorrente may write the row left behind and reload the
    // model.
    QTableView::currentChanged(current, previous);
    if (m_motore)
        m_motore->cambioCorrente(current, previous);
}

void GrigliaComlin::keyPressEvent(QKeyEvent *e)
{
    if (m_motore && m_motore->tastoGriglia(e))
        return;
    QTableView::keyPressEvent(e);
}

bool GrigliaComlin::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // A frozen cell is edited in the frozen view, because the grid's own copy of it lies
    // underneath and its editor would be covered. That view asks PrimaModCol itself, so the
    // question isn't put here as well.
    if (m_fissa && !m_fissa->isHidden() && index.isValid() && index.column() < m_fisse && !isColumnHidden(index.column()))
        return m_fissa->modifica(index, trigger, event);
    if (m_motore && trigger != QAbstractItemView::NoEditTriggers && !m_motore->PrimaModCol(index.column()))
        return false;
    return QTableView::edit(index, trigger, event);
}

// ---- the engine ----

Comlin::Comlin(QObject *parent) : MotoreBase(parent), m_modello(new ModelloRighe(this)), m_delegato(new Delegato(this))
{
    // The first page is shown first; the rows beyond it are counted in the step that follows
    // (the grid on screen painted first), and the counter follows (the scroll bar follows the
    // rows by itself).
    m_modello->impostaConteggioDifferito(true);
    m_modello->prontoPerContare = [this] {
        if (m_griglia && m_griglia->isVisible())
            m_griglia->viewport()->repaint();
        return true;
    };
    connect(m_modello, &ModelloRighe::conteggioArrivato, this, [this] { aggiornaContatore(); });
}

// The search panel is a child of the grid, and its functions capture this engine. It is deleted
// here because the grid may live longer and the panel would then call an engine that is gone.
Comlin::~Comlin()
{
    // A window that makes a new engine for its grid at each load binds the grid to it before the
    // old one goes: the grid is let go only while it is still this engine's.
    delete m_pannello.data();
    if (m_griglia && m_griglia->m_motore == this) {
        m_griglia->m_motore = nullptr;
        m_griglia->setItemDelegate(nullptr);
        m_griglia->setModel(nullptr);
    }
}

int &Comlin::statoStampa()
{
    // One value for the whole program, shared by all engines and handed out by reference, so that
    // a caller can change it as well as read it.
    static int stato = 0;
    return stato;
}

void Comlin::Form(QWidget *finestra, GanciGriglia *ganci)
{
    m_finestra = finestra;
    m_ganci = ganci;
}

void Comlin::Toolbar(Barra *barra)
{
    impostaBarra(barra);
    if (!barra)
        return;
    // The standard buttons are added only to a bar that has none. A window that wants its own set
    // must fill the bar before this call.
    if (barra->chiavi().isEmpty()) {
        barra->aggiungiTutti({
            {"Nuovo", "(N) Nuovo"},        {"Salva", "(S) Salva"},         {"Cancella", "(C) Cancella"},
            {"Annulla", "(A) Annulla"},    {"Punta", "(B) Puntatore"},     {"VaiA", "(K) Vai a"},
            {"Inizio", "(I) Inizio Archivio"}, {"Posiz", ""},              {"Fine", "(F) Fine Archivio"},
            {"Aggiorna", "(G) Aggiorna"},  {"Trova", "(T) Trova"},         {"Stampa", "(P) Stampa"},
            {"Chiudi", "(H) Chiudi"},      {"Menu", "(M) Menu"},
        });
    }
    aggiornaBarra();
}

void Comlin::TxtRiga(QWidget *contatore) { m_contatore = contatore; }

void Comlin::Griglia(GrigliaComlin *griglia)
{
    m_griglia = griglia;
    if (!griglia)
        return;
    // The link to the engine comes before the model, so that what the view reports while the model
    // is being set already has a receiver. The mode and the frozen columns may have been set when
    // there was no grid, and are applied now from the values kept.
    griglia->m_motore = this;
    griglia->setModel(m_modello);
    griglia->setItemDelegate(m_delegato);
    ModoAbil(m_modo);
    if (m_colFisse > 0)
        griglia->impostaColonneFisse(m_colFisse);
}

void Comlin::ColFisse(int n)
{
    m_colFisse = std::max(0, n);
    if (m_griglia)
        m_griglia->impostaColonneFisse(m_colFisse);
}

void Comlin::Database(GestDb &db, const QString &chiaveDb)
{
    // The address is kept, not a copy: the database object must outlive the engine, which uses it
    // for each Apri and for each write.
    m_db = &db;
    m_chiaveDb = chiaveDb;
}

void Comlin::FormatoData(const QString &formato)
{
    if (!formato.isEmpty())
        m_modello->formatoData = formato;
}

void Comlin::ModoAbil(int modo)
{
    // Mode 0 is read-only and any other value allows changes. The mode reaches the model, the edit
    // triggers of both views and the buttons, and is tested again by PrimaModCol, confermaRiga,
    // nuovo and cancella, so a command that arrives by another way is refused too.
    m_modo = modo;
    m_modello->impostaSolaLettura(modo == 0);
    if (m_griglia)
        m_griglia->setEditTriggers(modo == 0 ? QAbstractItemView::NoEditTriggers
                                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                   QAbstractItemView::AnyKeyPressed);
    if (m_griglia)
        m_griglia->allineaColonneFisse();
    aggiornaBarra();
}

void Comlin::aggiornaBarra()
{
    Barra *b = barra();
    if (!b)
        return;
    for (const char *k : {"Nuovo", "Salva", "Cancella"})
        b->abilita(QString::fromLatin1(k), m_modo != 0);
    b->abilita(QStringLiteral("VaiA"), !m_segnalibro.isEmpty());
    // Without the print subsystem's dialog there is nothing to print with.
    b->mostra(QStringLiteral("Stampa"), m_dialogoStampa != nullptr);
}

void Comlin::ofrmComlinSTampa(DialogoStampaLista *dialogo)
{
    m_dialogoStampa = dialogo;
    aggiornaBarra();
}

ListaDaStampare Comlin::DatiStampa() const
{
    ListaDaStampare l;
    l.ogComlin = const_cast<Comlin *>(this);
    l.sorgente = m_sorgente;
    l.sql = Sql();
    l.parametri = m_parametri;
    // Counting is deferred, so until it is completed the number of rows may cover just the part
    // loaded so far. The print must be given the whole number.
    m_modello->completaConteggio();
    l.righe = m_modello->righeSorgente();
    l.ofrmStampaInCorso = m_stampaInCorso;
    l.formatoData = m_modello->formatoData;
    l.finestra = m_finestra;
    if (m_finestra)
        l.titolo = m_finestra->windowTitle();
    const int n = m_modello->columnCount();
    for (int v = 0; v < n; ++v) {
        // The loop runs over the positions on screen and takes the model's column at each one, so
        // columns the user has moved are listed in the order shown. A hidden column stays in the
        // list, marked not visible and with width 0, and keeps its model number in indice.
        const int c = m_griglia ? m_griglia->horizontalHeader()->logicalIndex(v) : v;
        ColonnaStampa col;
        col.indice = c;
        col.nome = m_modello->nomeColonna(c);
        col.titolo = m_modello->titolo(c);
        col.formato = m_modello->formato(c);
        col.visibile = !(m_griglia && m_griglia->isColumnHidden(c));
        col.larghezza = !col.visibile ? 0 : (m_griglia ? m_griglia->columnWidth(c) : 0);
        l.colonne << col;
    }
    return l;
}

bool Comlin::stampa()
{
    // An empty list is not printed; a print already running is the dialog's to refuse.
    if (!m_dialogoStampa || !m_sorgente || m_modello->righeSorgente() == 0)
        return false;
    m_dialogoStampa->mostra(DatiStampa());
    return true;
}

bool Comlin::Apri(const QString &sql, const QVariantList &parametriDati, bool, bool)
{
    if (!m_db)
        return false;
    QVariantList parametri = parametriDati;
    // Parameters left pending serve a call that brings none. They are dropped in either case, so a
    // later Apri can't pick up values meant for an earlier one.
    if (parametri.isEmpty() && m_parametriPendenti)
        parametri = *m_parametriPendenti;
    m_parametriPendenti.reset();
    try {
        // The source is built in a local variable first: if its construction throws, m_sorgente
        // and the parameters still describe the earlier statement. The key columns are set before
        // the model gets the source.
        auto s = std::make_shared<SorgenteSql>(*m_db, m_chiaveDb, sql, parametri);
        s->impostaColonneChiave(m_chiave);
        m_sorgente = s;
        m_parametri = parametri;
        m_modello->impostaSorgente(s);
    } catch (const ErroreDb &e) {
        int r = 0;
        ErroreGriglia(e.numero(), r, e.testo());
        return false;
    }
    if (m_griglia && m_modello->rowCount() > 0)
        m_griglia->setCurrentIndex(m_modello->index(0, std::max(0, ColonnaCorrente())));
    persColonne();
    aggiornaContatore();
    // Tells the "aggiorna" command that the rows have been read again, so that it doesn't read
    // them a second time.
    m_aggiornato = true;
    return true;
}

void Comlin::persColonne()
{
    if (m_ganci)
        protetto(*this, [&] {
            m_ganci->PersColonne();
            return true;
        });
    // The window's layout of the columns reaches the frozen ones too.
    if (m_griglia)
        m_griglia->allineaColonneFisse();
}

void Comlin::Aggiorna(bool, const QString &, int, const QString &formato)
{
    if (!m_sorgente)
        return;
    FormatoData(formato);
    // Row and column are read before the reload, which resets the model and with it the current
    // cell.
    const int r = RigaCorrente();
    const int c = ColonnaCorrente();
    m_modello->ricarica();
    // After a reload the model may know just the first rows. With the current row at 700 and fewer
    // counted, the limit below would pull the user back to the last counted one, so the count is
    // completed first. If there are really fewer rows now, the last one becomes current.
    if (r >= m_modello->rowCount())
        m_modello->completaConteggio();  // the current row stays where it was
    if (m_griglia && m_modello->rowCount() > 0) {
        const int riga = std::clamp(r, 0, m_modello->rowCount() - 1);
        m_griglia->setCurrentIndex(m_modello->index(riga, std::max(0, c)));
    }
    persColonne();
    aggiornaContatore();
    m_aggiornato = true;
}

void Comlin::AddColChiave(int colonna)
{
    // The order of the calls is the order of the key parts, for ChiaveRiga and for the keys handed
    // to TrovaRiga. A column given twice counts once. A call after Apri also reaches the open
    // source.
    if (!m_chiave.contains(colonna))
        m_chiave << colonna;
    if (m_sorgente)
        m_sorgente->impostaColonneChiave(m_chiave);
}

void Comlin::NumRecord(QString &corrente, QString &conta) const
{
    const int r = RigaCorrente();
    // Rows are counted from 1 for the user, and 0 stands for no current row. The total is the one
    // known now; aggiornaContatore runs again when the deferred count arrives.
    corrente = QString::number(r >= 0 ? r + 1 : 0);
    conta = QString::number(m_modello->rowCount());
}

void Comlin::aggiornaContatore()
{
    if (!m_contatore)
        return;
    QString c, n;
    NumRecord(c, n);
    const QString t = c + QStringLiteral(" / ") + n;
    if (auto *l = qobject_cast<QLineEdit *>(m_contatore.data()))
        l->setText(t);
    else if (auto *l = qobject_cast<QLabel *>(m_contatore.data()))
        l->setText(t);
}

void Comlin::CambioRigaGriglia(int, int, int &flag, QString &corrente, QString &conta)
{
    // The first two arguments aren't used and the flag is always cleared: the call just refreshes
    // the counter and returns its two parts.
    flag = 0;
    NumRecord(corrente, conta);
    aggiornaContatore();
}

// ---- columns ----

void Comlin::ColFormato(const QString &nome, int larghezzaTwips, const QString &formato)
{
    const int c = m_modello->colonna(nome);
    if (c < 0)
        return;
    if (m_griglia)
        Funzioni::ImpLarghezzaColonna(*m_griglia, c, larghezzaTwips);
    if (!formato.isEmpty())
        m_modello->impostaFormato(c, formato);
}

void Comlin::ColNascondi(const QString &nome, int, int)
{
    const int c = m_modello->colonna(nome);
    if (c >= 0 && m_griglia)
        m_griglia->setColumnHidden(c, true);
}

void Comlin::ColTitolo(int colonna, const QString &titolo)
{
    if (colonna >= 0 && colonna < m_modello->columnCount()) {
        m_modello->impostaTitolo(colonna, titolo);
        if (m_griglia)
            Funzioni::AllargaAlTitolo(*m_griglia, colonna);
    }
}

void Comlin::ColTitolo(const QString &nome, const QString &titolo) { ColTitolo(m_modello->colonna(nome), titolo); }

void Comlin::ColLarghezza(int colonna, int larghezzaTwips)
{
    if (m_griglia)
        Funzioni::ImpLarghezzaColonna(*m_griglia, colonna, larghezzaTwips);
}

void Comlin::ColLarghezza(const QString &titolo, int larghezzaTwips)
{
    // The search is by displayed title and doesn't stop at the first match: columns sharing a
    // title all get the width. The other calls by name go through the model's column name instead.
    for (int i = 0; i < m_modello->columnCount(); ++i)
        if (m_modello->titolo(i).compare(titolo, Qt::CaseInsensitive) == 0)
            ColLarghezza(i, larghezzaTwips);
}

void Comlin::ColBlocca(const QString &nome, bool blocca)
{
    const int c = m_modello->colonna(nome);
    if (c >= 0)
        m_modello->impostaBloccata(c, blocca);
}

void Comlin::ColPulsante(const QString &nome, bool pulsante)
{
    const int c = m_modello->colonna(nome);
    if (c < 0)
        return;
    m_pulsanti.removeAll(c);
    if (pulsante)
        m_pulsanti << c;
}

bool Comlin::HaPulsante(int colonna) const { return m_pulsanti.contains(colonna); }

QVariant Comlin::InfoCampo(int colonna, const QString &proprieta) const
{
    const QString p = proprieta.toLower();
    const bool esiste = m_sorgente && colonna >= 0 && colonna < m_sorgente->numeroColonne();
    const InfoColonna c = esiste ? m_sorgente->info(colonna) : InfoColonna();
    // Before Apri, or for a column outside the source, "type" answers 10, the same as for text,
    // and the other properties answer what an empty InfoColonna holds. A property name not listed
    // here gives an invalid QVariant.
    if (p == u"type") {
        if (!esiste)
            return 10;
        switch (c.genere) {
        case GenereColonna::Intero:
            return 4;
        case GenereColonna::Decimale:
            return 7;
        case GenereColonna::Data:
        case GenereColonna::DataOra:
            return 8;
        default:
            return 10;
        }
    }
    if (p == u"name")
        return c.nome;
    if (p == u"sourcefield")
        return c.campo;
    if (p == u"sourcetable")
        return c.tabella;
    if (p == u"dataupdatable")
        return c.aggiornabile;
    if (p == u"size" || p == u"fieldsize")
        return c.dimensione;
    return {};
}

// ---- rows ----

QString Comlin::Sql() const { return m_sorgente ? m_sorgente->sql() : QString(); }

int Comlin::RigaCorrente() const
{
    if (!m_griglia)
        return -1;
    const QModelIndex i = m_griglia->currentIndex();
    return i.isValid() ? i.row() : -1;
}

int Comlin::ColonnaCorrente() const
{
    if (!m_griglia)
        return -1;
    const QModelIndex i = m_griglia->currentIndex();
    return i.isValid() ? i.column() : -1;
}

void Comlin::ImpColonnaCorrente(int colonna)
{
    if (!m_griglia || colonna < 0 || colonna >= m_modello->columnCount())
        return;
    const int r = std::max(0, RigaCorrente());
    if (r < m_modello->rowCount()) {
        // While m_inConferma is set, cambioCorrente refreshes the counter and does nothing else.
        // Each move the engine makes on its own is wrapped this way, as it would otherwise be
        // taken for the user leaving the row and would start a write.
        m_inConferma = true;
        m_griglia->setCurrentIndex(m_modello->index(r, colonna));
        m_inConferma = false;
    }
}

QVariant Comlin::Valore(int colonna) const
{
    const int r = RigaCorrente();
    return r >= 0 ? m_modello->valore(r, colonna) : QVariant();
}

QVariant Comlin::Valore(const QString &campo) const { return Valore(m_modello->colonna(campo)); }

bool Comlin::IndColonna(const QString &campo, const QVariant &valore)
{
    const int r = RigaCorrente();
    const int c = m_modello->colonna(campo);
    if (r < 0 || c < 0)
        return false;
    QVariant v = valore;
    if (!v.isValid())
        v = QVariant();
    // The value goes straight into the row's buffer, without DatiValidi. The open editor is then
    // filled again from the row: its older text would otherwise be committed later and could
    // replace the value just set.
    m_modello->scriviValore(r, c, v);
    aggiornaEditor();
    return true;
}

QVariantList Comlin::ChiaveRiga(int riga) const
{
    QVariantList out;
    // For a stored row being changed the key is taken from the values as read, since the database
    // still has the row under them even if the user has typed over a key cell. A new row has no
    // stored values, so its key comes from the row as it stands.
    const QVariantList valori = (riga == m_modello->rigaInModifica() && !m_modello->nuovaInCorso())
                                    ? m_modello->valoriOriginali()
                                    : m_modello->riga(riga);
    for (int k : m_chiave)
        out << valori.value(k);
    return out;
}

int Comlin::TrovaRiga(const QVariantList &chiave) const
{
    if (!m_sorgente || m_chiave.isEmpty())
        return -1;
    const int passo = 500;
    // The search reads the source in blocks of 500 rows and not through the model, so the total
    // must be known first: 1200 rows are read from 0, 500 and 1000.
    m_modello->completaConteggio();
    const qint64 tot = m_modello->righeSorgente();
    // Each key part compared as its column is declared: a number or a date may come from the
    // driver as text (PostgreSQL's NUMERIC, SQLite's dates) and from the caller as a value.
    std::vector<GenereColonna> generi;
    for (int c : m_chiave)
        generi.push_back(m_sorgente->info(c).genere);
    // Equal text settles it, with no regard to case. If the texts differ, "12.50" and 12.5 still
    // match in a number column, and two spellings of one date match in a date column. In a
    // declared number column a value that is Vuoto is kept out of the numeric comparison, so it
    // can't pass for 0.
    const auto stesso = [](const QVariant &a, const QVariant &b, GenereColonna g) {
        if (a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0)
            return true;
        switch (g) {
        case GenereColonna::Intero:
        case GenereColonna::Decimale: return !Funzioni::Vuoto(a) && !Funzioni::Vuoto(b) && Funzioni::ValDbl(a) == Funzioni::ValDbl(b);
        case GenereColonna::Data:
        case GenereColonna::DataOra: return Funzioni::ValData(a).isValid() && Funzioni::ValData(a) == Funzioni::ValData(b);
        case GenereColonna::Testo: return false;
        case GenereColonna::Altro: break;
        }
        // A computed column has no declared kind: by what its value is.
        return a.typeId() != QMetaType::QString && Funzioni::ValDbl(a) == Funzioni::ValDbl(b) &&
               Funzioni::ValData(a) == Funzioni::ValData(b);
    };
    for (qint64 primo = 0; primo < tot; primo += passo) {
        const auto righe = m_sorgente->leggi(primo, passo);
        for (size_t i = 0; i < righe.size(); ++i) {
            bool uguale = true;
            for (int j = 0; j < m_chiave.size() && uguale; ++j)
                uguale = stesso(righe[i].value(m_chiave.at(j)), chiave.value(j), generi[static_cast<size_t>(j)]);
            if (uguale) {
                const qint64 r = primo + static_cast<qint64>(i);
                // The result is a row of the model, where a new row not yet written takes a place
                // the source doesn't know. With the new row at 5, source row 4 stays 4 and source
                // row 5 becomes 6.
                return m_modello->nuovaInCorso() && r >= m_modello->rigaInModifica() ? static_cast<int>(r + 1) : static_cast<int>(r);
            }
        }
        // A block that comes back short means the rows have ended, even if the count said there
        // were more.
        if (static_cast<int>(righe.size()) < passo)
            break;
    }
    return -1;
}

bool Comlin::VaiRiga(int riga)
{
    if (riga >= m_modello->rowCount())
        m_modello->completaConteggio();
    if (!m_griglia || riga < 0 || riga >= m_modello->rowCount())
        return false;
    const int att = RigaCorrente();
    // The row being left is settled before the move. An untouched new row is removed, which shifts
    // the rows after it: with the new row at 3, a move to 5 must go to 4. A changed row is
    // written, and a refusal keeps the user on it. After the write the target is limited to the
    // rows present, and becomes -1 when there are none.
    if (att != riga && m_modello->rigaInModifica() == att && att >= 0) {
        if (m_modello->nuovaInCorso() && m_modello->colonneCambiate().isEmpty()) {
            m_modello->annullaModifiche();
            if (riga > att)
                --riga;
        } else if (m_modello->inModifica()) {
            if (!confermaRiga())
                return false;
            riga = std::min(riga, m_modello->rowCount() - 1);
        }
    }
    if (riga < 0)
        return false;
    // The row has been settled above, so cambioCorrente must not try again. As it returns early
    // under this flag, the counter and rigaCambiata are taken care of here.
    m_inConferma = true;
    m_griglia->setCurrentIndex(m_modello->index(riga, std::max(0, ColonnaCorrente())));
    m_griglia->scrollTo(m_griglia->currentIndex());
    m_inConferma = false;
    aggiornaContatore();
    emit rigaCambiata(riga);
    return true;
}

// ---- cells and rows ----

bool Comlin::PrimaModCol(int colonna)
{
    // An attempt to open an editor is a new action of the user, so a block left by an earlier
    // refused cell ends here.
    m_comandiAmmessi = true;
    return m_modo != 0 && m_modello->scrivibile(colonna);
}

bool Comlin::PrimaAggCol(int colonna) { return m_modo != 0 && m_modello->scrivibile(colonna); }

QString Comlin::testoRifiutato(const QModelIndex &indice) const
{
    // The index is persistent and is compared as a whole, so the refused text goes back to its own
    // cell and not to another one opened in the meantime.
    if (m_indiceRifiutato.isValid() && m_indiceRifiutato == indice)
        return m_testoRifiutato;
    return QString();
}

void Comlin::editorAperto(QWidget *editor, const QModelIndex &indice)
{
    m_editor = editor;
    m_indiceEditor = indice;
    editor->installEventFilter(this);
}

void Comlin::bloccaComandiFinoAFineEvento()
{
    // The event that made a cell lose the focus may also be the click that starts a command.
    // eseguiComando and confermaRiga refuse while the flag is down, and the zero timer raises it
    // again once control is back in the event loop.
    m_comandiAmmessi = false;
    QTimer::singleShot(0, this, [this] { m_comandiAmmessi = true; });
}

void Comlin::riapriEditor(const QModelIndex &indice, const QString &testo)
{
    m_indiceRifiutato = indice;
    m_testoRifiutato = testo;
    // The refused editor is still closing when this runs, so the new one is opened from the event
    // loop. The persistent index follows the cell if rows move before then, and becomes invalid if
    // its row goes, in which case nothing is opened. The kept text is read by setEditorData during
    // edit and cleared after it.
    QPersistentModelIndex p(indice);
    QTimer::singleShot(0, this, [this, p] {
        if (m_griglia && p.isValid()) {
            m_inConferma = true;
            m_griglia->setCurrentIndex(p);
            m_inConferma = false;
            m_griglia->edit(p);
        }
        m_indiceRifiutato = QPersistentModelIndex();
        m_testoRifiutato.clear();
    });
}

bool Comlin::confermaCella(const QModelIndex &indice, const QString &testo)
{
    const int r = indice.row(), c = indice.column();
    QVariant valore;
    // Text the column can't read never reaches the row. With the checks off this passes in silence
    // and the row keeps its value; otherwise the user is told and gets the editor back with the
    // text as typed.
    if (!m_modello->leggiTesto(c, testo, valore)) {
        if (m_inRicerca)
            return true;
        Domande::avvisa(QStringLiteral("Valore non valido: %1").arg(m_modello->titolo(c)));
        bloccaComandiFinoAFineEvento();
        riapriEditor(indice, testo);
        return false;
    }
    // The comparison uses the model's editing text, the one the editor was opened with, so passing
    // through a cell without changing it neither marks the row nor calls the window's check.
    if (testo == m_modello->testoModifica(r, c))
        return true;  // nothing changed
    if (!m_inRicerca && !PrimaAggCol(c))
        return false;
    // The copy is taken before the value is written because DatiValidi may fill other columns as
    // well. A refusal puts the whole buffer back, not just this cell.
    const ModelloRighe::StatoBuffer prima = m_modello->statoBuffer();
    m_modello->scriviValore(r, c, valore);
    if (m_inRicerca || !m_ganci)
        return true;
    // The window's check sees the new value in the row (and may fill other columns).
    if (!protetto(*this, [&] { return m_ganci->DatiValidi(c, false, true); })) {
        m_modello->ripristinaBuffer(prima);
        bloccaComandiFinoAFineEvento();
        riapriEditor(indice, testo);
        return false;
    }
    DopoAggCol(c);
    return true;
}

void Comlin::confermaEditorSenzaControlli()
{
    if (!m_editor || !m_indiceEditor.isValid())
        return;
    if (auto *e = qobject_cast<QLineEdit *>(m_editor.data())) {
        // The earlier value is put back and not simply false: apriAiuto calls this with the flag
        // already set and needs it to stay set while the lookup runs.
        const bool prima = m_inRicerca;
        m_inRicerca = true;
        confermaCella(m_indiceEditor, e->text());
        m_inRicerca = prima;
    }
}

void Comlin::aggiornaEditor()
{
    if (!m_editor || !m_indiceEditor.isValid())
        return;
    if (auto *e = qobject_cast<QLineEdit *>(m_editor.data()))
        e->setText(m_modello->testoModifica(m_indiceEditor.row(), m_indiceEditor.column()));
}

bool Comlin::confermaEditor()
{
    if (!m_griglia || !m_editor || !m_griglia->inModifica())
        return true;
    QWidget *e = m_editor;
    // The verdict starts as true, so a commit that never reaches confermaCella counts as accepted.
    // The editor is closed even after a refusal, as riapriEditor has already arranged for another
    // one with the same text.
    m_esitoCella = true;
    emit m_delegato->commitData(e);
    const bool esito = m_esitoCella;
    emit m_delegato->closeEditor(e, QAbstractItemDelegate::NoHint);
    m_editor = nullptr;
    return esito;
}

bool Comlin::confermaRiga()
{
    if (!m_modello->inModifica())
        return true;
    // A new row in which nothing was changed is dropped without a write and without questions, and
    // counts as success, so the command or move that asked can go on.
    if (m_modello->nuovaInCorso() && m_modello->colonneCambiate().isEmpty()) {
        m_modello->annullaModifiche();
        aggiornaContatore();
        return true;
    }
    if (!m_comandiAmmessi || m_modo == 0 || !m_sorgente)
        return false;
    const bool nuova = m_modello->nuovaInCorso();
    const int riga = m_modello->rigaInModifica();
    m_inConferma = true;
    // The order is fixed: VerifUpdate judges the row, PrimaAggRiga receives that verdict and its
    // answer replaces it, and CompletaRiga runs only for a row that passed both. A refusal leaves
    // the row in the buffer, still to be written.
    bool ok = m_ganci ? protetto(*this, [&] { return m_ganci->VerifUpdate(); }) : true;
    ok = PrimaAggRiga(true, ok);
    if (ok && m_ganci)
        ok = protetto(*this, [&] { return m_ganci->CompletaRiga(nuova); });
    if (!ok) {
        m_inConferma = false;
        return false;
    }
    try {
        // PrimaDiScrivere runs inside the transaction, so what it does on this database belongs to
        // the same unit as the row. A Rifiuto is shown with its own text, while a database error
        // goes through ErroreGriglia. Either way conferma isn't reached and the buffer is left as
        // it was.
        std::unique_ptr<Transazione> t = std::make_unique<Transazione>(*m_db, m_chiaveDb);
        if (m_ganci)
            m_ganci->PrimaDiScrivere();
        if (nuova)
            m_sorgente->inserisci(m_modello->valoriBuffer());
        else
            m_sorgente->aggiorna(m_modello->valoriOriginali(), m_modello->valoriBuffer(), m_modello->colonneCambiate());
        t->conferma();
    } catch (const Rifiuto &r) {
        m_inConferma = false;
        Domande::avvisa(r.testo());
        return false;
    } catch (const ErroreDb &e) {
        m_inConferma = false;
        int risposta = 0;
        ErroreGriglia(e.numero(), risposta, e.testo());
        return false;
    }
    if (nuova) {
        // The new row takes its place among the others.
        QVariantList chiave;
        // The values are read before the reload, which replaces the rows and the buffer. The
        // written row is then looked up by its key. If it isn't found, for instance because no key
        // columns were set, the place where it was entered becomes current, or the last row if
        // there are fewer.
        const QVariantList valori = m_modello->valoriBuffer();
        for (int k : m_chiave)
            chiave << valori.value(k);
        const int c = ColonnaCorrente();
        m_modello->ricarica();
        const int r = TrovaRiga(chiave);
        if (m_griglia && m_modello->rowCount() > 0)
            m_griglia->setCurrentIndex(m_modello->index(r >= 0 ? r : std::min(riga, m_modello->rowCount() - 1), std::max(0, c)));
    } else {
        m_modello->confermaScritta();
    }
    m_sporco = false;
    m_inConferma = false;
    aggiornaContatore();
    return true;
}

void Comlin::cambioCorrente(const QModelIndex &attuale, const QModelIndex &precedente)
{
    if (m_inConferma) {
        aggiornaContatore();
        return;
    }
    // Only a change of row counts as leaving: moving between cells of the same row writes nothing.
    if (precedente.isValid() && attuale.row() != precedente.row() && m_modello->rigaInModifica() == precedente.row() &&
        m_modello->inModifica()) {
        const int prec = precedente.row();
        if (m_modello->nuovaInCorso() && m_modello->colonneCambiate().isEmpty()) {
            // The untouched new row will be gone when the timer fires: with it at 4, a click on
            // row 6 must end on 5. The removal waits for the event loop because the view is still
            // in the middle of its own change of current cell.
            const int r = attuale.row() > prec ? attuale.row() - 1 : attuale.row();
            const int c = attuale.column();
            QTimer::singleShot(0, this, [this, r, c] {
                m_modello->annullaModifiche();
                if (m_griglia && r >= 0 && r < m_modello->rowCount()) {
                    m_inConferma = true;
                    m_griglia->setCurrentIndex(m_modello->index(r, c));
                    m_inConferma = false;
                }
                aggiornaContatore();
            });
            return;
        }
        // The key of the row the user chose is read before the write, since a new row makes the
        // model reload and the row numbers may no longer match.
        const QVariantList chiaveDestinazione = ChiaveRiga(attuale.row());
        const int col = attuale.column();
        if (!confermaRiga()) {
            // The user is sent back to the row that was refused. This too waits for the view to
            // finish its move, and the persistent index keeps pointing to the right row until
            // then.
            const QPersistentModelIndex torna = m_modello->index(prec, std::max(0, precedente.column()));
            QTimer::singleShot(0, this, [this, torna] {
                if (m_griglia && torna.isValid()) {
                    m_inConferma = true;
                    m_griglia->setCurrentIndex(torna);
                    m_inConferma = false;
                }
                aggiornaContatore();
            });
            return;
        }
        if (m_modello->righeSorgente() > 0 && m_griglia && m_griglia->currentIndex().row() != attuale.row()) {
            // A written new row moved the rows: the row chosen is found by its key.
            const int r = TrovaRiga(chiaveDestinazione);
            if (r >= 0) {
                m_inConferma = true;
                m_griglia->setCurrentIndex(m_modello->index(r, col));
                m_inConferma = false;
            }
        }
    }
    aggiornaContatore();
    emit rigaCambiata(attuale.row());
}

bool Comlin::PuoChiudere()
{
    // The editor comes first: its commit puts the typed text into the row, which confermaRiga then
    // writes. In the opposite order the last cell typed would be missing from the write.
    if (!confermaEditor())
        return false;
    return confermaRiga();
}

void Comlin::ErroreGriglia(int numero, int &risposta, const QString &testo)
{
    risposta = 0;
    // The window can silence errors by their text: the list is separated by semicolons, and spaces
    // at the ends and case don't count. The answer handed back is 0 in all cases.
    const QStringList zitti = testoVar(QStringLiteral("ErrorNonSegnal")).split(u';', Qt::SkipEmptyParts);
    for (const QString &z : zitti)
        if (z.trimmed().compare(testo.trimmed(), Qt::CaseInsensitive) == 0)
            return;
    // A row already there is an expected refusal: the clerk reads what happened, not the
    // database's own (English, engine-specific) text.
    if (numero == NumErr::ChiaveDuplicata) {
        Domande::avvisa(m_ganci ? m_ganci->MsgChiaveDuplicata() : GanciGriglia().MsgChiaveDuplicata());
        return;
    }
    Domande::avvisa(QStringLiteral("Errore(%1): %2").arg(numero).arg(testo));
}

void Comlin::DopoCancella()
{
    if (m_griglia && m_modello->rowCount() > 0) {
        const int r = std::clamp(RigaCorrente(), 0, m_modello->rowCount() - 1);
        m_inConferma = true;
        m_griglia->setCurrentIndex(m_modello->index(r, std::max(0, ColonnaCorrente())));
        m_inConferma = false;
    }
    aggiornaContatore();
}

int Comlin::OrdinaCol(int colonna, QString &sql)
{
    if (!m_sorgente || colonna < 0 || colonna >= m_sorgente->numeroColonne())
        return 1;
    // An expression given by the window comes first, so a computed column can be sorted if the
    // hook names something to sort by. Without one, a column that has no field of its own is
    // refused with 1.
    QString espr = m_ganci ? m_ganci->ColToSourceField(colonna) : QString();
    if (espr.trimmed().isEmpty()) {
        const InfoColonna c = m_sorgente->info(colonna);
        if (c.campo.isEmpty())
            return 1;  // a computed column
        espr = c.espressione;
    }
    // Pending changes are written first, because Apri puts a new source under the model.
    if (!confermaEditor() || !confermaRiga())
        return 1;
    // A second click on the same column turns the order round. With the order on "Cliente" the
    // next is "Cliente DESC"; that text no longer equals the expression, so a third click goes
    // back to ascending.
    QString ordine = espr;
    if (m_sorgente->ordine().compare(espr, Qt::CaseInsensitive) == 0)
        ordine = espr + QStringLiteral(" DESC");
    const QString nuovo = m_sorgente->corpo() + QStringLiteral(" ORDER BY ") + ordine;
    const QString vecchio = m_sorgente->sql();
    // If the new statement can't be opened, the earlier one is opened again and sql is left as the
    // caller passed it. The text is handed over only together with the result 0.
    if (!Apri(nuovo, m_parametri)) {
        Apri(vecchio, m_parametri);
        return 1;
    }
    sql = nuovo;
    return 0;
}

// ---- commands ----

QRadioButton *Comlin::optDirez(int i) const { return m_pannello ? m_pannello->optDirez(i) : nullptr; }

bool Comlin::EseguiComando(const QString &chiave, int colonna, bool daGriglia)
{
    // A depth and not a flag, because a command can lead to another one while it runs. Exceptions
    // are reported and turned into false, so the count goes down again after them too.
    ++m_inComando;
    bool esito = false;
    try {
        esito = eseguiComando(chiave.trimmed().toLower(), colonna, daGriglia);
    } catch (const ErroreDb &e) {
        int r = 0;
        ErroreGriglia(e.numero(), r, e.testo());
    } catch (const std::exception &e) {
        int r = 0;
        ErroreGriglia(Funzioni::NumErrore(e), r, QString::fromStdString(e.what()));
    }
    --m_inComando;
    return esito;
}

bool Comlin::eseguiComando(const QString &k, int colonna, bool daGriglia)
{
    static const QStringList miei = {QStringLiteral("nuovo"),     QStringLiteral("salva"),      QStringLiteral("cancella"),
                                     QStringLiteral("annulla"),   QStringLiteral("punta"),      QStringLiteral("vaia"),
                                     QStringLiteral("inizio"),    QStringLiteral("posiz"),      QStringLiteral("fine"),
                                     QStringLiteral("aggiorna"),  QStringLiteral("trova"),      QStringLiteral("cerca"),
                                     QStringLiteral("stampa"),    QStringLiteral("chiudi"),     QStringLiteral("menu"),
                                     QStringLiteral("precedente"), QStringLiteral("successiva"), QStringLiteral("pageup"),
                                     QStringLiteral("pagedown")};
    // An unknown key is turned away before the open editor is touched, so asking about a command
    // that isn't the engine's commits nothing.
    if (!miei.contains(k))
        return false;
    // A command first commits the cell being edited; a refused commit drops it.
    if (!confermaEditor() || !m_comandiAmmessi)
        return false;
    if (k == u"annulla")
        return annulla();
    if (comandoFinestra(k, m_finestra))
        return true;
    if (k == u"trova") {
        creaPannello();
        if (m_pannello)
            m_pannello->alterna();
        return true;
    }
    if (k == u"cerca")
        return cerca();
    if (k == u"punta") {
        const int r = RigaCorrente();
        // The bookmark is the row's key, its parts joined by a separator character that vaiA
        // splits on. A row whose key gives no text, as when no key columns were set, is remembered
        // by its number. With no current row the bookmark is cleared, which also disables "VaiA".
        QStringList parti;
        for (const QVariant &v : ChiaveRiga(r))
            parti << v.toString();
        m_segnalibro = r >= 0 ? parti.join(u'\x1f') : QString();
        if (m_segnalibro.isEmpty() && r >= 0)
            m_segnalibro = QString::number(r);
        if (m_ganci)
            m_ganci->impostaSegnalibro(m_segnalibro);
        aggiornaBarra();
        return true;
    }
    if (k == u"stampa")
        return stampa();
    if (k == u"salva")
        return confermaRiga();
    if (k == u"nuovo")
        return nuovo(colonna);
    if (k == u"cancella")
        return cancella(daGriglia);
    if (k == u"aggiorna") {
        if (!confermaRiga())
            return false;
        // The window's DatRefresh usually has its own way to load the rows. If it went through
        // Apri or Aggiorna the flag is set again; if neither ran, the engine reloads the rows
        // itself.
        m_aggiornato = false;
        if (OspiteMotore *ospite = OspiteMotore::di(m_finestra))
            ospite->DatRefresh();
        if (!m_aggiornato)
            Aggiorna();
        return true;
    }
    if (k == u"vaia")
        return vaiA();
    if (k == u"posiz")
        return posiz();
    // Moving among the rows needs all of them.
    m_modello->completaConteggio();
    const int n = m_modello->rowCount();
    // With no rows there is nowhere to go, and that counts as done, as does a step back from the
    // first row or forward from the last.
    if (n == 0)
        return true;
    const int r = std::max(0, RigaCorrente());
    // A page is the number of whole rows that fit: a viewport of 440 pixels with rows of 22 gives
    // 20. The lower limits of 1 avoid a division by zero and make sure that a page always moves.
    const int visibili = m_griglia ? std::max(1, m_griglia->viewport()->height() / std::max(1, m_griglia->verticalHeader()->defaultSectionSize())) : 20;
    if (k == u"inizio")
        return VaiRiga(0);
    if (k == u"fine")
        return VaiRiga(n - 1);
    if (k == u"precedente")
        return r > 0 ? VaiRiga(r - 1) : true;
    if (k == u"successiva")
        return r < n - 1 ? VaiRiga(r + 1) : true;
    if (k == u"pageup")
        return VaiRiga(std::max(0, r - visibili));
    if (k == u"pagedown")
        return VaiRiga(std::min(n - 1, r + visibili));
    return false;
}

bool Comlin::annulla()
{
    if (!m_modello->inModifica() && !m_modello->nuovaInCorso())
        return true;
    const int r = RigaCorrente();
    const bool nuova = m_modello->nuovaInCorso();
    // The view moves off a new row as it goes: that move is no leaving of a row to be written.
    m_inConferma = true;
    m_modello->annullaModifiche();
    m_inConferma = false;
    // The current row was noted before the removal. The row now in its place becomes current, or
    // the last one if the new row stood at the end.
    if (nuova && m_griglia && m_modello->rowCount() > 0) {
        m_inConferma = true;
        m_griglia->setCurrentIndex(m_modello->index(std::clamp(r, 0, m_modello->rowCount() - 1), std::max(0, ColonnaCorrente())));
        m_inConferma = false;
    }
    aggiornaContatore();
    return true;
}

bool Comlin::nuovo(int colonna)
{
    if (m_modo == 0 || !m_sorgente || !m_griglia)
        return false;
    // The buffer holds one row at a time, so the row in hand must be written before a new one is
    // started.
    if (!confermaRiga())
        return false;
    m_modello->completaConteggio();  // the new row goes after the last one
    const int r = m_modello->iniziaNuova(m_modello->rowCount());
    int c = colonna;
    // With no column asked for, the editor opens on the first one that is both visible and
    // writable. If there is none, the current column is kept.
    if (c < 0) {
        c = std::max(0, ColonnaCorrente());
        for (int i = 0; i < m_modello->columnCount(); ++i)
            if (!m_griglia->isColumnHidden(i) && m_modello->scrivibile(i)) {
                c = i;
                break;
            }
    }
    m_inConferma = true;
    m_griglia->setCurrentIndex(m_modello->index(r, c));
    m_inConferma = false;
    if (m_ganci)
        protetto(*this, [&] {
            m_ganci->OnAddNew();
            return true;
        });
    // This must follow OnAddNew, so that the values the window has just filled in are taken into
    // the base state. confermaRiga and VaiRiga drop a new row as untouched when colonneCambiate is
    // empty.
    m_modello->segnaComeBase();
    aggiornaContatore();
    m_griglia->scrollTo(m_griglia->currentIndex());
    m_griglia->setFocus();
    m_griglia->edit(m_griglia->currentIndex());
    return true;
}

bool Comlin::cancella(bool)
{
    const int r = RigaCorrente();
    if (r < 0 || m_modo == 0)
        return false;
    // A row that was never written has nothing to delete in the database: it is simply undone,
    // without asking.
    if (m_modello->nuovaInCorso() && m_modello->rigaInModifica() == r) {
        annulla();
        return true;
    }
    // The window is asked before the user, so nobody confirms a deletion that would then be
    // refused. Only the first answer goes on; the other one, or none, leaves the row alone.
    if (m_ganci && !protetto(*this, [&] { return m_ganci->VerifCancelOk(); }))
        return false;
    if (Domande::chiedi(QStringLiteral("Confermi la cancellazione della riga?"), {QStringLiteral("&Si"), QStringLiteral("&No")}, 2) != 1)
        return false;
    // ChiaveRiga gives the stored key, so the right row is deleted even if one of its key cells
    // has been typed over. The model removes its row only after the transaction has been
    // confirmed.
    const QVariantList chiave = ChiaveRiga(r);
    try {
        Transazione t(*m_db, m_chiaveDb);
        m_sorgente->cancella(chiave);
        t.conferma();
    } catch (const ErroreDb &e) {
        int risposta = 0;
        ErroreGriglia(e.numero(), risposta, e.testo());
        return false;
    }
    m_inConferma = true;
    m_modello->rigaCancellata(r);
    m_inConferma = false;
    if (m_griglia && m_modello->rowCount() > 0) {
        m_inConferma = true;
        // The row that follows moves up into the same number and becomes current. When the last of
        // 10 rows (number 9) goes, the new current row is 8.
        m_griglia->setCurrentIndex(m_modello->index(std::min(r, m_modello->rowCount() - 1), 0));
        m_inConferma = false;
    }
    DopoCancella();
    return true;
}

bool Comlin::vaiA()
{
    if (m_segnalibro.isEmpty())
        return false;
    const QStringList parti = m_segnalibro.split(u'\x1f');
    QVariantList chiave;
    for (const QString &p : parti)
        chiave << p;
    // The parts come back as text, which TrovaRiga can compare with numbers and dates. Without key
    // columns the bookmark is a plain row number.
    const int r = m_chiave.isEmpty() ? m_segnalibro.toInt() : TrovaRiga(chiave);
    return r >= 0 && VaiRiga(r);
}

bool Comlin::posiz()
{
    if (!m_contatore)
        return false;
    const QString t = qobject_cast<QLineEdit *>(m_contatore.data()) ? qobject_cast<QLineEdit *>(m_contatore.data())->text() : QString();
    bool ok = false;
    // The counter doubles as an input box: from "12 / 340" the part before the slash is read,
    // giving row 11 counted from 0. A number past the end goes to the last row, and one below 1 is
    // refused. A counter that isn't a QLineEdit gives no text, so it is refused as well.
    const int n = t.section(u'/', 0, 0).trimmed().toInt(&ok);
    if (!ok || n < 1)
        return false;
    m_modello->completaConteggio();
    return VaiRiga(std::min(n, m_modello->rowCount()) - 1);
}

void Comlin::creaPannello()
{
    if (m_pannello || !m_griglia)
        return;
    PannelloCerca::Accesso a;
    a.righe = [this] {
        m_modello->completaConteggio();
        return m_modello->rowCount();
    };
    a.corrente = [this] { return RigaCorrente(); };
    a.testo = [this](int r, int c) { return m_modello->testo(r, c); };
    // A hit goes through VaiRiga, so a changed row is written before the search moves off it, and
    // a refused write stops the move. The search is offered the visible columns only, by title and
    // model number.
    a.vai = [this](int r, int c) {
        if (!VaiRiga(r))
            return false;
        ImpColonnaCorrente(c);
        return true;
    };
    a.colonne = [this] {
        QList<std::pair<QString, int>> out;
        for (int i = 0; i < m_modello->columnCount(); ++i)
            if (!m_griglia->isColumnHidden(i))
                out.append({m_modello->titolo(i), i});
        return out;
    };
    m_pannello = new PannelloCerca(m_griglia, a);
    // The panel's request passes through EseguiComando and not straight to cerca, so the open cell
    // is committed first and errors are reported as for any other command.
    collegaCerca(m_pannello, m_finestra, [this] { EseguiComando(QStringLiteral("Cerca")); });
}

bool Comlin::cerca()
{
    creaPannello();
    return m_pannello && m_pannello->cerca();
}

QLineEdit *Comlin::txtCerca() const { return m_pannello ? m_pannello->txtCerca() : nullptr; }
QComboBox *Comlin::cobCerca() const { return m_pannello ? m_pannello->cobCerca() : nullptr; }

// ---- keys ----

bool Comlin::tastoGriglia(QKeyEvent *e)
{
    // A new key press is a new action, so commands held back by a refused cell are admitted again.
    m_comandiAmmessi = true;
    const Qt::KeyboardModifiers mod = e->modifiers() & ~Qt::KeypadModifier;
    const int c = ColonnaCorrente();
    if (mod != Qt::NoModifier)
        return false;
    switch (e->key()) {
    case Qt::Key_Delete:
        // If the window is a host of engines, Delete takes the same road as its toolbar button, so
        // what the window does around that command happens here too. Otherwise the engine runs it
        // directly.
        if (OspiteMotore *ospite = OspiteMotore::di(m_finestra))
            ospite->ButtonComando(QStringLiteral("Cancella"));
        else
            EseguiComando(QStringLiteral("Cancella"), -1, true);
        return true;
    case Qt::Key_F3:
        if (c >= 0)
            apriAiuto(c, 114, false);
        return true;
    case Qt::Key_F2:
        // F2 starts the lookup only on an empty cell. On a filled one it goes back to the view,
        // for which it is the edit key. F3 asks for the lookup whatever the cell contains, and is
        // consumed even when no cell is current.
        if (m_ganci && c >= 0 && m_modello->testo(RigaCorrente(), c).trimmed().isEmpty()) {
            apriAiuto(c, 113, false);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void Comlin::apriAiuto(int colonna, int tasto, bool daEditor)
{
    if (!m_ganci)
        return;
    // What was typed goes into the row unchecked, for the lookup to start from. A lookup that
    // puts no other code there (Esc, "Annulla", no lookup for the column) takes it back out: the
    // row is as it was before and the typed text waits in the editor (opened again when the
    // lookup's window took it away), where leaving the cell, a command or the window's close
    // checks it as any typed text. Left in the row, it would be written with the row unchecked.
    auto *e = daEditor ? qobject_cast<QLineEdit *>(m_editor.data()) : nullptr;
    // The index is kept apart from m_indiceEditor because the lookup's window may close the
    // editor, or another one may open, before control comes back.
    const QPersistentModelIndex indice = m_indiceEditor;
    const bool digitato = e && indice.isValid() && e->text() != m_modello->testoModifica(indice.row(), indice.column());
    const ModelloRighe::StatoBuffer prima = m_modello->statoBuffer();
    const QString testo = e ? e->text() : QString();
    m_inRicerca = true;
    if (daEditor)
        confermaEditorSenzaControlli();
    // What the row shows after the unchecked write is noted, since the model's form of a value may
    // differ from the text typed. Comparing with the typed text could take that difference for a
    // choice made in the lookup.
    const QString scritto = digitato ? m_modello->testoModifica(indice.row(), indice.column()) : QString();
    protetto(*this, [&] {
        m_ganci->DecodHelp(colonna, tasto);
        return true;
    });
    m_inRicerca = false;
    // The cell still shows what was typed, so the lookup put no other value there; one that
    // returns the very same code ends here as well. The text then waits in the editor and gets the
    // normal check when the cell is left.
    if (digitato && indice.isValid() && m_modello->testoModifica(indice.row(), indice.column()) == scritto) {
        m_modello->ripristinaBuffer(prima);
        if (auto *ed = qobject_cast<QLineEdit *>(m_editor.data()); ed && m_indiceEditor == indice && ed->isVisible())
            ed->setText(testo);
        else
            riapriEditor(indice, testo);
        return;
    }
    if (daEditor)
        aggiornaEditor();
}

bool Comlin::eventFilter(QObject *obj, QEvent *ev)
{
    if (obj == m_editor && ev->type() == QEvent::KeyPress) {
        // A lookup opened from the editor's key: the editor outlives the key's handling.
        const DelegatoCella::InUso uso(*m_delegato);
        auto *e = static_cast<QKeyEvent *>(ev);
        auto *ed = qobject_cast<QLineEdit *>(m_editor.data());
        const Qt::KeyboardModifiers mod = e->modifiers() & ~Qt::KeypadModifier;
        const int c = m_indiceEditor.column();
        if (ed && mod == Qt::NoModifier && m_ganci) {
            const bool f3 = e->key() == Qt::Key_F3;
            // In an open editor F2 starts the lookup when the text is empty or not wholly
            // selected. With "AB12" wholly selected the key is passed on to the normal handling.
            const bool f2 = e->key() == Qt::Key_F2 && (ed->text().trimmed().isEmpty() || ed->selectedText() != ed->text());
            if (f2 || f3) {
                apriAiuto(c, f3 ? 114 : 113, true);
                return true;
            }
        }
    }
    return MotoreBase::eventFilter(obj, ev);
}

void Comlin::escCellaRicerca()
{
    auto *ed = qobject_cast<QLineEdit *>(m_editor.data());
    if (!ed || !m_ganci || !m_indiceEditor.isValid())
        return;
    const int c = m_indiceEditor.column();
    // Only a column with a lookup button whose text differs from the row gets this check. On other
    // cells Esc just closes the editor.
    if (!HaPulsante(c) || ed->text() == m_modello->testoModifica(m_indiceEditor.row(), c))
        return;
    // The window checks (and may report) what was typed; then the edit is undone, with what the
    // check wrote into the row for it.
    const ModelloRighe::StatoBuffer prima = m_modello->statoBuffer();
    // The text is written with the checks off so that DatiValidi is called once, on the line
    // below, and finds the typed value in the row. Its verdict isn't used, because the edit is
    // undone in either case.
    m_inRicerca = true;
    confermaEditorSenzaControlli();
    m_inRicerca = false;
    protetto(*this, [&] { return m_ganci->DatiValidi(c, false, true); });
    m_modello->ripristinaBuffer(prima);
}
