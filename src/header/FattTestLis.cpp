/*
 * Shows a window that lists invoice headers, filtered by a selection panel and displayed in a
 * grid. The panel's boxes are registered with ogLisPag, m_query builds the SQL from the selection,
 * and ogComlin opens it in the grid; m_sql keeps the text in force so that a sort can rework it.
 * Toolbar commands and row choices meet in ButtonComando, which first runs the exit of the focused
 * box. The state combo and the hub options reach the query through hidden boxes, so a change to
 * them must be written there too. Form_Load finishes the setup before it starts ogLisPag, and
 * closing sets mbInChiusura so that a command then arms no timed action.
 */
#include "header/FattTestLis.h"

#include "header/FattTestInterno.h"

#include "common/ui/Decodifica.h"
#include "common/Messaggi.h"
#include "common/UtilitaDb.h"
#include "common/ui/UtilitaUi.h"
#include "suite/core/Domande.h"
#include "suite/core/Funzioni.h"
#include "suite/core/MenuClient.h"
#include "suite/ui/ComPag.h"
#include "suite/ui/ZedOvoroFiltro.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The state combo's entries and their item data.
const std::pair<const char *, int> VociStato[] = {{"Normale", 1}, {"Stampata", 2}, {"Contabilizzata", 3}, {"Tutti", 4}};
// The hub-state options and the letter each writes into the hidden box.
const char *const OpzioniHub[] = {"Stato iniziale", "Attesa invio", "Inviato"};
// Runs parallel to OpzioniHub: the option's position picks the letter, so option 1, "Attesa
// invio", writes "A". Reorder or extend both arrays together, along with the loop that creates the
// buttons.
const char *const LettereHub[] = {"X", "A", "I"};

// Without a menu the answer is an empty string, the same as for a parameter that has no value, so
// callers need no separate check.
QString parametro(const QString &chiave)
{
    MenuClient *menu = stato().menu;
    if (!menu)
        return {};
    return LeggiParPers(*menu, QStringLiteral("Fatture"), chiave, QVariant(QString())).toString();
}

}  // namespace

frmFattTestLis::frmFattTestLis(ComPag &pagina, TestataLista &testata, QWidget *parent)
    : FinestraBase(parent), m_pagina(pagina), m_testata(testata), m_query(stato().gsTabTesta, stato().gsTabDett)
{
    // A window of its own even when the header window owns it.
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Lista Testate Fatture"));
    // A single shot of 1 ms runs the action from the event loop, after the handler that asked for
    // it has returned.
    m_timVarie.setSingleShot(true);
    m_timVarie.setInterval(1);
    connect(&m_timVarie, &QTimer::timeout, this, [this] { timVarie_Timer(); });
    creaControlli();
    carica();
    impOggBase(&pagina);
}

// The timer is stopped here as well as in Form_Unload, so a pending action is dropped even when
// the window is destroyed without being unloaded first.
frmFattTestLis::~frmFattTestLis()
{
    mbInChiusura = true;
    m_timVarie.stop();
}

// ---- controls ----

void frmFattTestLis::creaControlli()
{
    auto *v = new QVBoxLayout(this);
    tolComlin = new Barra(this);
    tolComlin->setObjectName(QStringLiteral("tolComlin"));
    v->addWidget(tolComlin);

    m_pannello = new QWidget(this);
    auto *g = new QGridLayout(m_pannello);
    g->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_pannello);

    // Each box takes two grid columns, the label at `colonna` and the edit at `colonna + 1`;
    // `span` widens only the edit. Box 160, for example, has its label in column 0 and its edit
    // over columns 1 to 3, so the next label on that row can start at column 4. The index given
    // here is the one every other method uses to reach the box.
    const auto box = [&](int i, int riga, int colonna, const QString &etichetta, int span = 1) {
        auto *l = new QLabel(etichetta, m_pannello);
        g->addWidget(l, riga, colonna);
        QLineEdit *t = txt.imposta(i, new QLineEdit(m_pannello));
        l->setBuddy(t);
        g->addWidget(t, riga, colonna + 1, 1, span);
        return t;
    };
    // The button and the description label share the index of the box they serve. A click is
    // passed on as F2 for that box, so mouse and keyboard open the same search.
    const auto ricerca = [&](int i, int riga, int colonna, int spanLab) {
        QPushButton *b = comHlp.imposta(i, new QPushButton(QStringLiteral(".."), m_pannello));
        // The button must not take the focus: otherwise a click on it would make the user leave
        // the box being searched for.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 8);
        g->addWidget(b, riga, colonna);
        QLabel *d = lab.imposta(i, new QLabel(m_pannello));
        d->setAlignment(Qt::AlignCenter);
        d->setFrameShape(QFrame::Box);
        d->setStyleSheet(QStringLiteral("color: blue"));
        g->addWidget(d, riga, colonna + 1, 1, spanLab);
        connect(b, &QPushButton::clicked, this, [this, i] { FrmTastoTxt(i, Qt::Key_F2); });
    };

    box(10, 0, 0, QStringLiteral("Anno da:"));
    box(20, 0, 2, QStringLiteral("a:"));
    box(30, 0, 4, QStringLiteral("Numero Riferimento da:"));
    box(40, 0, 6, QStringLiteral("a:"));
    box(50, 1, 0, QStringLiteral("Data Inserimento da:"));
    box(60, 1, 2, QStringLiteral("a:"));
    box(70, 1, 4, QStringLiteral("Tipo Doc.:"));
    ricerca(70, 1, 6, 3);
    box(90, 2, 0, QStringLiteral("Cliente:"));
    ricerca(90, 2, 2, 7);
    box(100, 3, 0, QStringLiteral("Documento:"));
    box(110, 3, 2, QStringLiteral("da:"));
    box(120, 3, 4, QStringLiteral("a:"));
    box(130, 3, 6, QStringLiteral("Del da:"));
    box(140, 3, 8, QStringLiteral("a:"));
    box(160, 4, 0, QStringLiteral("In Rifer. Cliente:"), 3);
    box(170, 4, 4, QStringLiteral("Articolo:"));
    ricerca(170, 4, 6, 3);

    auto *ls = new QLabel(QStringLiteral("Stato:"), m_pannello);
    g->addWidget(ls, 5, 0);
    QComboBox *stati = cob.imposta(150, new QComboBox(m_pannello));
    for (const auto &[testo, codice] : VociStato)
        stati->addItem(QString::fromUtf8(testo), codice);
    // Qt selects the first entry as soon as one is added to an empty combo; without this the combo
    // would show "Normale" while hidden box 150 is still empty.
    stati->setCurrentIndex(-1);
    ls->setBuddy(stati);
    g->addWidget(stati, 5, 1);
    // `activated` comes only from a choice made by the user. Code that changes the combo itself
    // must therefore update box 150 on its own, as the Delete key does in eventFilter.
    connect(stati, &QComboBox::activated, this, [this] { cambioStato(); });

    fraHub = new QGroupBox(QStringLiteral("Hub"), m_pannello);
    auto *h = new QHBoxLayout(fraHub);
    m_gruppoHub = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        optFEHubInvio[i] = new QRadioButton(QString::fromUtf8(OpzioniHub[i]), fraHub);
        optFEHubInvio[i]->setObjectName(QStringLiteral("OptFEHubInvio_%1").arg(i));
        m_gruppoHub->addButton(optFEHubInvio[i], i);
        h->addWidget(optFEHubInvio[i]);
        connect(optFEHubInvio[i], &QRadioButton::clicked, this, [this, i] { cambioHub(i); });
    }
    g->addWidget(fraHub, 5, 2, 1, 8);

    // The boxes the state combo and the hub options fill.
    for (int i : {150, 180}) {
        // These two are never seen, but registraCampi binds them like the other boxes, which is
        // how the combo and the radio buttons become ordinary text fields for the engine.
        txt.imposta(i, new QLineEdit(m_pannello))->hide();
    }

    dbgRiga = new GrigliaComlin(this);
    dbgRiga->setObjectName(QStringLiteral("dbgRiga"));
    // Without tracking, Qt reports mouse moves only while a button is held down, and
    // inseguiPuntatore would not follow a plain hover.
    dbgRiga->viewport()->setMouseTracking(true);
    v->addWidget(dbgRiga, 1);
    txtRiga = new QLineEdit(this);
    txtRiga->setObjectName(QStringLiteral("txtRiga"));
    txtRiga->setAlignment(Qt::AlignCenter);
    txtRiga->setReadOnly(true);
    txtRiga->setFocusPolicy(Qt::NoFocus);
    v->addWidget(txtRiga);
    resize(1000, 640);

    // Both signals end in the same command; the flag lets sceltaRiga ignore the single click when
    // the settings ask for a double one.
    connect(dbgRiga, &QTableView::clicked, this, [this] { sceltaRiga(false); });
    connect(dbgRiga, &QTableView::doubleClicked, this, [this] { sceltaRiga(true); });
    connect(dbgRiga->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { OrdinaColonna(c); });
    connect(tolComlin, &Barra::comando, this, [this](const QString &c) { ButtonComando(c); });
}

// ---- loading ----

void frmFattTestLis::Form_Load()
{
    miIndTxt = -1;
    // The flags are reset before anything else is set up, because ButtonComando and the timer read
    // them.
    mbInChiusura = false;
    FormLoadPri(OpzioniCaricamento{.leggiRO = false});
    miTastoPremuto = 0;
    miAzioneTimer = 0;
    leggiImpostazioni();
    ogLisPag.ImpBarra(tolComlin);
    ogLisPag.ImpComlin(&ogComlin);
    ogLisPag.ImpPannello(m_pannello);
    // "Stampa" is there while the print subsystem gave its dialog (the grid engine's rule).
    ogComlin.ofrmComlinSTampa(m_testata.dialogoStampaLista());
    ogComlin.ofrmStampaInCorso(m_testata.stampaInCorso());
    ogLisPag.ImpForm(this, this);
    registraCampi();
    ogComlin.Form(this, this);
    ogComlin.Toolbar(tolComlin);
    ogComlin.TxtRiga(txtRiga);
    ogComlin.Griglia(dbgRiga);
    // The key passed here is the same one leggiImpostazioni uses to check the extra columns, so
    // the check and the list look at the same database.
    ogComlin.Database(m_testata.dbLista(), m_testata.chiaveDbLista());
    ogComlin.ModoAbil(0);
    const StatoProgramma &s = stato();
    // The error colour marks a wrong selection; VerSelez takes it back from ogLisPag for its own
    // checks, so both kinds of error look alike.
    ogLisPag.ColoreSfondoEvid = QColor::fromRgba(s.colErrore);
    ogLisPag.ColoreSfondo = QColor::fromRgba(s.colNormale);
    ogComlin.AddColChiave(0);
    ogComlin.AddColChiave(1);
    ogComlin.OpzCaricaFlag(false);
    // The engine starts only now that bar, panel, fields, grid and database have been assigned.
    ogLisPag.Avvia();
    registraMotore(&ogLisPag, TipoMotore::Lista);
    registraMotore(&ogComlin, TipoMotore::Griglia);
    FormLoadDop(OpzioniCaricamento{.leggiRO = false});
    oiLoadOk = 1;
}

// Reads the extra columns first, drops the ones the database lacks, then reads the columns to
// hide. A select that names a missing column fails as a whole, so one wrong entry in ListaAggEle
// would otherwise leave the list without rows; the user is told which entries were dropped.
void frmFattTestLis::leggiImpostazioni()
{
    m_query.ImpAggiunte(parametro(QStringLiteral("ListaAggEle")));
    const QString chiave = m_testata.chiaveDbLista();
    const QStringList scartate = m_query.TieniColonneEsistenti(
        [&](const QString &tabella, const QString &campo) { return Comune::EsisteCampoDb(tabella, campo, chiave); });
    if (!scartate.isEmpty())
        Comune::Messaggi::avvisa(QStringLiteral("Colonne aggiunte alla lista non trovate nell'archivio (parametro ListaAggEle): ")
                                 + scartate.join(QStringLiteral(", ")));
    m_query.ImpNascoste(parametro(QStringLiteral("ListaHideCol")));
}

// Ranges are registered as two fields on the same column, ">=" for the lower box and "<=" for the
// upper one. The upper one takes the suffix "A" to have a name of its own: "Anno" and "AnnoA" are
// the two ends of the year. The fields marked "pers" have no plain comparison to offer.
void frmFattTestLis::registraCampi()
{
    using Funzioni::TipoCampo;
    LisPag &l = ogLisPag;
    const QString a = QStringLiteral("A");
    l.AggCampo(QStringLiteral("Anno"), txt(10), QStringLiteral(">="), TipoCampo::Intero);
    l.AggCampo(QStringLiteral("Anno"), txt(20), QStringLiteral("<="), TipoCampo::Intero, a);
    // Both ends of the year start from the work date, or from today when that date is not valid. A
    // work date of 15/03/2023 gives 2023 to 2023, so the list opens on one year instead of the
    // whole archive.
    const QDate lavoro = stato().gtDataLavoro.date();
    const QString anno = QString::number((lavoro.isValid() ? lavoro : QDate::currentDate()).year());
    l.ImpValCampo(QStringLiteral("Anno"), anno);
    l.ImpValCampo(QStringLiteral("AnnoA"), anno);
    l.AggCampo(QStringLiteral("NumRif"), txt(30), QStringLiteral(">="), TipoCampo::Lungo);
    l.AggCampo(QStringLiteral("NumRif"), txt(40), QStringLiteral("<="), TipoCampo::Lungo, a);
    l.AggCampo(QStringLiteral("DataRif"), txt(50), QStringLiteral(">="), TipoCampo::Data);
    l.AggCampo(QStringLiteral("DataRif"), txt(60), QStringLiteral("<="), TipoCampo::Data, a);
    l.AggCampo(QStringLiteral("FattDocumento"), txt(70), QStringLiteral("="));
    // The customer is one code on screen but three columns in the table, so a single operator
    // cannot compare it.
    l.AggCampo(QStringLiteral("|-|GruppoCli|MastroCli|ContoCli"), txt(90), QStringLiteral("pers"));
    l.AggCampo(QStringLiteral("PreDoc"), txt(100), QStringLiteral("="));
    l.AggCampo(QStringLiteral("NumDoc"), txt(110), QStringLiteral(">="), TipoCampo::Lungo);
    l.AggCampo(QStringLiteral("NumDoc"), txt(120), QStringLiteral("<="), TipoCampo::Lungo, a);
    l.AggCampo(QStringLiteral("DataDoc"), txt(130), QStringLiteral(">="), TipoCampo::Data);
    l.AggCampo(QStringLiteral("DataDoc"), txt(140), QStringLiteral("<="), TipoCampo::Data, a);
    l.AggCampo(QStringLiteral("RifCli"), txt(160), QStringLiteral("like*"));
    l.AggCampo(QStringLiteral("Articolo"), txt(170), QStringLiteral("pers"));
    l.AggCampo(QStringLiteral("StatoSel"), txt(150), QStringLiteral("pers"));
    l.AggCampo(QStringLiteral("FeHubInvio"), txt(180), QStringLiteral("pers"));
}

void frmFattTestLis::impOggBase(ComPag *pagina) { ogLisPag.OggBase(pagina); }

void frmFattTestLis::Form_Unload(int &cancel)
{
    Q_UNUSED(cancel);  // the list never refuses to close
    // The flag is raised and the timer stopped before anyone is notified, so that no delayed
    // action is left to run on a closing list. The header window is told last, and nothing of the
    // list is touched after that.
    mbInChiusura = true;
    m_timVarie.stop();
    if (BasePagina *p = ogLisPag.OggBase())
        p->ListaChiusa();
    m_testata.listaChiusa(this);
}

// ---- the query side ----

QVariant frmFattTestLis::PersListaVarie(const LisCampo &campo, const QVariantList &param)
{
    // `value` yields an invalid variant for a parameter that was not passed, which becomes an
    // empty string, so a short list is accepted. The combo's visible text goes along because the
    // condition may depend on the chosen state.
    return m_query.Condizione(campo.CampoSel, param.value(0).toString(), param.value(1).toString(), cob(150)->currentText(),
                              stato().motore);
}

bool frmFattTestLis::VerSelez()
{
    if (ogLisPag.ErroreSelez())
        return false;
    using Funzioni::TipoDato;
    // Only the lower box of each range is listed: the upper one always has that index plus 10. The
    // type matters, since compared as text "9" would come after "10".
    const std::pair<int, TipoDato> coppie[] = {
        {10, TipoDato::Intero}, {30, TipoDato::Lungo}, {50, TipoDato::Data}, {110, TipoDato::Lungo}, {130, TipoDato::Data}};
    // Stops at the first inverted range. With 200 in box 30 and 100 in box 40, box 40 is coloured
    // and gets the focus, and the selection is refused.
    for (const auto &[da, tipo] : coppie) {
        if (Funzioni::VerIntervallo(txt(da), txt(da + 10), tipo) == 1) {
            // The upper bound below the lower one: marked as a wrong selection, as the engine
            // marks its own.
            Funzioni::ImpColoreSfondo(txt(da + 10), ogLisPag.ColoreSfondoEvid);
            Funzioni::DaiFuoco(txt(da + 10));
            return false;
        }
    }
    return true;
}

QString frmFattTestLis::PrepSql(const QString &where)
{
    m_query.osListaOrdin = osListaOrdin;
    const QString da = txt(10)->text().trimmed();
    // Compared as trimmed text. "2023" and "2023" set both flags; "2023" with an empty upper box
    // sets only conAnno; two empty boxes set neither, because equal blanks do not count as one
    // year.
    m_query.unAnno = !da.isEmpty() && da == txt(20)->text().trimmed();
    m_query.conAnno = !da.isEmpty() || !txt(20)->text().trimmed().isEmpty();
    m_sql = m_query.PrepSql(where);
    return m_sql;
}

void frmFattTestLis::SettaRecordset(const QString &sql, bool)
{
    // Must be the text actually opened, because OrdinaColonna starts from it.
    m_sql = sql;
    ogComlin.Apri(sql);
}

void frmFattTestLis::DatRefresh()
{
    // The grid is refreshed first: captions, widths and hiding apply to the columns it then holds.
    ogComlin.Aggiorna(true, QStringLiteral("M"), 0, QStringLiteral("dd/mm/yyyy"));
    PersColonne();
}

void frmFattTestLis::PersColonne()
{
    const std::vector<ColonnaLista> colonne = m_query.colonne();
    const int n = static_cast<int>(colonne.size());
    for (int c = 0; c < n; ++c)
        if (!colonne[c].titolo.trimmed().isEmpty())
            ogComlin.ColTitolo(c, colonne[c].titolo);
    // Widths: the base columns by their captions, the extra columns on their own column.
    for (const ColonnaLista &b : colonne)
        if (!b.aggiunta && b.larghezza > 0)
            ogComlin.ColLarghezza(b.titolo, b.larghezza);
    // Written after the widths set by caption, so an extra column whose caption equals that of a
    // base column still ends up with its own width.
    for (int c = 0; c < n; ++c)
        if (colonne[c].aggiunta && colonne[c].larghezza > 0)
            ogComlin.ColLarghezza(c, colonne[c].larghezza);
    if (!dbgRiga)
        return;
    // The parameter counts columns from 1 and the model from 0, so a 1 hides model column 0. Each
    // column is set either way, which shows again one that is no longer listed.
    for (int c = 0; c < dbgRiga->model()->columnCount(); ++c)
        dbgRiga->setColumnHidden(c, m_query.nascoste().contains(c + 1));
    // Has to follow the loop above, which would make these columns visible again.
    for (const QString &nome : QueryListaFatt::colonneSempreNascoste())
        ogComlin.ColNascondi(nome);
}

QVariant frmFattTestLis::ovField(int col, const QString &prop)
{
    const QString p = prop.trimmed().toLower();
    static const QStringList noti = {QStringLiteral("type"), QStringLiteral("name"), QStringLiteral("sourcefield"),
                                     QStringLiteral("sourcetable"), QStringLiteral("dataupdatable"), QStringLiteral("size"),
                                     QStringLiteral("fieldsize")};
    // Any other property gives an invalid variant without asking the grid. The name is compared
    // trimmed and in lower case, so "Name" is accepted as "name".
    if (!noti.contains(p))
        return {};
    return ogComlin.InfoCampo(col, p);
}

// Goes from the grid position to the column's name, and from that to the sort expression m_query
// holds for it.
QString frmFattTestLis::ColToSourceField(int col) { return m_query.Ordinamento(ovField(col, QStringLiteral("Name")).toString()); }

void frmFattTestLis::OrdinaColonna(int colonna)
{
    // The sort works on a copy, which replaces m_sql only on success; after a refusal the stored
    // query is still the previous one.
    QString sql = m_sql;
    if (ogComlin.OrdinaCol(colonna, sql) != 0) {
        Domande::avvisa(QStringLiteral("Impossibile ordinare su questo campo"));
        return;
    }
    m_sql = sql;
}

void frmFattTestLis::ovfrmBookmark(const QString &segnalibro)
{
    m_bookmark = segnalibro;
    // An empty bookmark means there is no row to go to, so the command is disabled.
    if (tolComlin)
        tolComlin->abilita(QStringLiteral("VaiA"), !segnalibro.isEmpty());
}

// ---- commands ----

QString frmFattTestLis::ButtonComando(const QString &psKey)
{
    // The focus is noted before the command runs, since the command may move it. The index stays
    // -1 when the focus is in another window or on a control that is not one of the boxes.
    QWidget *attivo = QApplication::focusWidget();
    const int indice = attivo && attivo->window() == this ? indiceTxt(attivo) : -1;
    msNomeCtl = indice >= 0 ? QStringLiteral("txt") : (attivo ? attivo->objectName() : QString());
    miIndTxt = indice;
    // What was typed in the box is checked and decoded before the command.
    if (indice >= 0)
        txt_LostFocus(indice);
    const QString k = psKey.trimmed();
    QString esito;
    try {
        // The grid engine sees the command before the list engine, and only the latter's answer is
        // returned. If either throws, the remaining steps are skipped; a failure before the answer
        // is assigned leaves it empty.
        ogComlin.EseguiComando(k, -1, false);
        esito = ogLisPag.ComandoBarra(k);
        // The engine knows only hidden box 150, so the combo the user sees has to be emptied here.
        if (k.compare(QStringLiteral("AzzSel"), Qt::CaseInsensitive) == 0)
            Funzioni::AzzeraControlli(cob(150));
    } catch (const std::exception &) {
        // A command's failure has been reported by the engine that ran it.
    }
    // A command may have closed the list; in that case there is no box whose entry should be
    // replayed.
    if (!mbInChiusura)
        avviaTimer(2);
    return esito;
}

// There is room for one pending action: a second call before the timer fires replaces the first
// and restarts the wait. Action 1 runs "Seleziona", action 2 replays the entry into the box.
void frmFattTestLis::avviaTimer(int azione)
{
    miAzioneTimer = azione;
    m_timVarie.start();
}

void frmFattTestLis::timVarie_Timer()
{
    m_timVarie.stop();
    if (miAzioneTimer == 1) {
        ButtonComando(QStringLiteral("Seleziona"));
    } else if (miAzioneTimer == 2 && miIndTxt >= 0) {
        // ButtonComando ran the exit of a box that may never have lost the focus, so its entry is
        // repeated to put it back in its editing state. If the focus has moved elsewhere, there is
        // nothing to restore.
        if (msNomeCtl == u"txt" && txt.esiste(miIndTxt) && QApplication::focusWidget() == txt(miIndTxt))
            txt_GotFocus(miIndTxt);
        msNomeCtl.clear();
        miIndTxt = -1;
    }
    miAzioneTimer = 0;
}

void frmFattTestLis::sceltaRiga(bool doppio)
{
    if (!doppio && stato().gbLisClickNoSel)
        return;
    // The choice is deferred so that the grid finishes handling the click or key before the
    // command runs.
    avviaTimer(1);
}

// ---- the selection panel ----

void frmFattTestLis::txt_GotFocus(int indice)
{
    if (indice == 90) {
        // The account is edited without its format. This comes before SelTestoAttivo because
        // setText drops any selection.
        txt(90)->setText(Funzioni::TogliFormato(txt(90)->text(), QStringLiteral("Conto")));
        Funzioni::ImpColoreSfondo(txt(90), QColor::fromRgba(stato().colNormale));
    }
    SelTestoAttivo();
    FinestraBase::txt_GotFocus(indice);
}

void frmFattTestLis::txt_LostFocus(int indice)
{
    FinestraBase::txt_LostFocus(indice);
    // ButtonComando also comes through here without a real change of focus, so the checks must
    // stand being repeated on the same text.
    uscitaBox(indice);
}

void frmFattTestLis::uscitaBox(int indice)
{
    switch (indice) {
    case 50:
    case 60:
    case 130:
    case 140:
        // No message is requested: a wrong date is shown by colour alone. Dates are also checked
        // against the program's minimum date.
        Funzioni::VerDataTxt(txt(indice), Funzioni::Reazione::Colore, QColor::fromRgba(stato().colNormale), nullptr,
                             Funzioni::ValData(stato().gsDataMinima));
        break;
    case 70:
        Comune::DecodCodice(QStringLiteral("FattDocumento"), txt(70), lab(70));
        break;
    case 90:
        Comune::FormDecodConto(txt(90), lab(90), false, QStringLiteral("3"));
        break;
    case 170:
        Comune::DecodCodice(QStringLiteral("Articolo"), txt(170), lab(170));
        break;
    default:
        break;
    }
}

void frmFattTestLis::txt_KeyUp(int indice, int tastoQt, int shift)
{
    // Reached on the release of any key in a box, so everything but the search keys is turned away
    // at once.
    if (!FattTestInterno::tastoRicerca(tastoQt, shift))
        return;
    int scelto = 0;
    switch (indice) {
    case 70:
        // The search offers only the document types with Interno "N" and Tipo "F".
        Comune::ApriAiutoRic(QStringLiteral("FattDocumento"), txt(70), lab(70), tastoQt, {}, scelto, QString(), 0,
                             Filtro(QStringLiteral("Interno"), QStringLiteral("="), QStringLiteral("N"))
                                 .e(QStringLiteral("Tipo"), QStringLiteral("="), QStringLiteral("F")));
        break;
    case 90:
        Comune::ApriAiutoRic(QStringLiteral("Conto"), txt(90), lab(90), tastoQt, {QStringLiteral("3")}, scelto);
        break;
    case 170:
        Comune::ApriAiutoRic(QStringLiteral("Articolo"), txt(170), lab(170), tastoQt, {}, scelto);
        break;
    default:
        break;
    }
}

void frmFattTestLis::cambioStato() { txt(150)->setText(Funzioni::CodiceDaCombo(cob(150))); }

void frmFattTestLis::cambioHub(int opzione) { txt(180)->setText(QString::fromLatin1(LettereHub[opzione])); }

void frmFattTestLis::svuotaHub()
{
    // Radio buttons in an exclusive group cannot be unchecked by clicking them, so the group is
    // emptied as a whole. That does not emit `clicked`, hence the hidden box is cleared
    // separately.
    Comune::SvuotaLista(m_gruppoHub);
    txt(180)->clear();
}

// With "LisSpostaCurs" the grid's current row follows the pointer; the first move after a key
// only clears the key's mark, so a row reached by keyboard stays.
void frmFattTestLis::inseguiPuntatore(int y)
{
    if (!stato().gbLisSpostaCurs)
        return;
    if (miTastoPremuto == 1) {
        miTastoPremuto = 0;
        return;
    }
    const int riga = dbgRiga->rowAt(y);
    // `rowAt` gives -1 below the last row, and the current row is then kept. The column is
    // preserved; with no current cell it is -1, which `max` turns into 0. Moves within the same
    // row change nothing.
    if (riga >= 0 && riga != dbgRiga->currentIndex().row())
        dbgRiga->setCurrentIndex(dbgRiga->model()->index(riga, std::max(0, dbgRiga->currentIndex().column())));
}

// ---- keys ----

bool frmFattTestLis::tastoGiu(QKeyEvent *e)
{
    // Set for every key that arrives here, before it is known what the key does; inseguiPuntatore
    // consumes the mark.
    miTastoPremuto = 1;
    QWidget *fuoco = QApplication::focusWidget();
    // Enter on the numeric keypad carries KeypadModifier, which must be ignored or that key would
    // not count as unmodified.
    const bool senzaMod = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (fuoco == dbgRiga && senzaMod && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        sceltaRiga(false);  // Enter on the grid acts as a click
        return true;
    }
    return FinestraBase::tastoGiu(e);
}

bool frmFattTestLis::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::KeyRelease) {
        const int i = indiceTxt(obj);
        if (i >= 0) {
            auto *k = static_cast<QKeyEvent *>(ev);
            // The release is not consumed: it goes on to the base class below.
            txt_KeyUp(i, k->key(), static_cast<int>(k->modifiers()));
        }
    }
    if (ev->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(ev);
        if (k->key() == Qt::Key_Delete && !(k->modifiers() & Qt::ShiftModifier)) {
            if (cob.esiste(150) && obj == cob(150)) {
                // Changing the index from code does not emit `activated`, so box 150 is cleared by
                // hand; otherwise the old state would keep filtering under an empty combo.
                cob(150)->setCurrentIndex(-1);
                txt(150)->clear();
                return true;
            }
        }
        // Delete empties the hub choice with Shift too, unlike the combo above.
        if (k->key() == Qt::Key_Delete) {
            for (QRadioButton *o : optFEHubInvio)
                if (obj == o) {
                    svuotaHub();
                    return true;
                }
        }
    }
    // The filter looks at the viewport, not the grid, because mouse events go there and `rowAt`
    // expects its coordinates.
    if (ev->type() == QEvent::MouseMove && dbgRiga && obj == dbgRiga->viewport())
        inseguiPuntatore(static_cast<QMouseEvent *>(ev)->position().toPoint().y());
    if (ev->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(ev)->button() == Qt::RightButton) {
        // A right click is the mouse's way to clear the hub choice, matching Delete on the
        // keyboard.
        for (QRadioButton *o : optFEHubInvio)
            if (obj == o) {
                svuotaHub();
                return true;
            }
    }
    return FinestraBase::eventFilter(obj, ev);
}
