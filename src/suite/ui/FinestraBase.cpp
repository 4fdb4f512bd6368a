/*
 * Holds the behaviour the suite's windows share: loading, opening child windows, focus colours and
 * the keyboard. Loading runs FormLoadPri and later FormLoadDop, which pass scaling and access
 * rights to the registered engines. From FormLoadPri on, an application-wide event filter sees a
 * key before the focused control does. It first tries FormKeyDownCom (help, menu shortcuts, find
 * and replace, Enter as Tab), then FormKeyDownTol, which turns the key into a toolbar command for
 * the window's main engine. A child opened with apriFiglia keeps its caller disabled until
 * finisciFiglia hands control back, once. Hooks and find texts live in shared services, outside
 * the single window.
 */
#include "suite/ui/FinestraBase.h"
#include "suite/core/Servizi.h"

#include "suite/core/StatoProgramma.h"
#include "suite/core/Funzioni.h"
#include "suite/core/MenuClient.h"
#include "suite/core/Domande.h"
#include "suite/ui/SopraAlProprietario.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTimer>
#include <vector>

namespace {

// Pending changes of an engine: a row shown with none changed.
bool senzaModifiche(const std::optional<QStringList> &variati) { return variati && variati->isEmpty(); }

// True when a key belongs to the text being edited: a multi-line box whose selection does not
// cover everything. With 10 characters, 0 or 4 selected give true and all 10 give false. An empty
// box also gives false, since 0 equals 0, so Enter leaves it.
bool multiRigaConSelezioneParziale(QWidget *w)
{
    if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        const QTextCursor c = p->textCursor();
        // selectedText() has one separator character where toPlainText() has one newline, so the
        // two sizes can be compared.
        return c.selectedText().size() != p->toPlainText().size();
    }
    if (auto *t = qobject_cast<QTextEdit *>(w)) {
        const QTextCursor c = t->textCursor();
        return c.selectedText().size() != t->toPlainText().size();
    }
    return false;
}

// A grid, or the cell editor of one.
bool inGriglia(const QWidget *w)
{
    // A cell editor sits below the view in the parent chain, hence the walk upwards. A null widget
    // gives false.
    for (; w; w = w->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(w))
            return true;
    return false;
}

// Tells whether Tab may stop on `w`. The window itself is part of its own focus chain and is left
// out, as are controls that take focus by click only.
bool prendeFuoco(QWidget *w, const QWidget *finestra)
{
    return w && w != finestra && w->window() == finestra && (w->focusPolicy() & Qt::TabFocus) &&
           w->isVisibleTo(finestra) && w->isEnabled() && w->isVisible();
}

// The suite's shift state of a key: 1 Shift, 2 Ctrl, 4 Alt, summed.
int statoShift(Qt::KeyboardModifiers m)
{
    // The keypad flag and the other modifiers add nothing: Ctrl+Shift is 3 on the keypad too.
    return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) | ((m & Qt::AltModifier) ? 4 : 0);
}

// No exception leaves a window event: the failure of a command is shown.
void avvisaErrore(const std::exception &e)
{
    Domande::avvisa(QStringLiteral("Errore(%1): %2").arg(Funzioni::NumErrore(e)).arg(QString::fromStdString(e.what())));
}

// The loading notice; the splash is a courtesy, so its failures never stop a load.
void avvisoCaricamento(const QString &testo)
{
    auto &avviso = FinestraBase::avvisoCaricamento();
    if (!avviso)
        return;
    try {
        avviso(testo);
    } catch (...) {
    }
}

// The window's scaling factor; 1 with no scaling service, 0 (nothing to tell the engines)
// when the service failed.
double fattoreScala(QWidget *finestra, bool soloCalcolo)
{
    auto &ridim = FinestraBase::ridimensiona();
    if (!ridim)
        return 1.0;
    try {
        return ridim(finestra, soloCalcolo);
    } catch (...) {
        return 0.0;
    }
}

// A single- or multi-line text box, through the few properties find and replace reads: its
// text, the selection start (the caret when nothing is selected) and the selected text.
class Casella {
public:
    // Any other kind of widget, a QTextEdit included, leaves both pointers null. Ask valida()
    // first: the other methods take m_testo for granted when m_riga is null.
    explicit Casella(QWidget *w) : m_riga(qobject_cast<QLineEdit *>(w)), m_testo(qobject_cast<QPlainTextEdit *>(w)) {}
    bool valida() const { return m_riga || m_testo; }
    bool solaLettura() const { return m_riga ? m_riga->isReadOnly() : m_testo->isReadOnly(); }
    QString testo() const { return m_riga ? m_riga->text() : m_testo->toPlainText(); }
    int inizioSelezione() const
    {
        // QLineEdit::selectionStart() is -1 without a selection, so the caret position stands in
        // for it.
        if (m_riga)
            return m_riga->hasSelectedText() ? m_riga->selectionStart() : m_riga->cursorPosition();
        return m_testo->textCursor().selectionStart();
    }
    QString testoSelezionato() const
    {
        if (m_riga)
            return m_riga->selectedText();
        QString s = m_testo->textCursor().selectedText();
        // Qt marks line ends in a selection with separator characters. They become newlines so
        // that the result can be compared with the searched text.
        s.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
        return s;
    }
    void seleziona(int inizio, int lunghezza)
    {
        if (m_riga) {
            m_riga->setSelection(inizio, lunghezza);
            return;
        }
        // textCursor() returns a copy: nothing changes in the box until setTextCursor() puts it
        // back.
        QTextCursor c = m_testo->textCursor();
        // The first call sets both anchor and caret; the second moves the caret alone, which makes
        // the selection.
        c.setPosition(inizio);
        c.setPosition(inizio + lunghezza, QTextCursor::KeepAnchor);
        m_testo->setTextCursor(c);
    }
    // The selection becomes `nuovo`, which is then selected.
    void sostituisciSelezione(const QString &nuovo)
    {
        // Read before the insertion, which moves the caret past the new text.
        const int inizio = inizioSelezione();
        if (m_riga)
            m_riga->insert(nuovo);
        else
            m_testo->textCursor().insertText(nuovo);
        seleziona(inizio, nuovo.size());
    }

private:
    QPointer<QLineEdit> m_riga;
    QPointer<QPlainTextEdit> m_testo;
};

// Which part of the text is searched: Primo and Ultimo take all of it, Precedente what comes
// before the selection, Successivo what comes after the selection's first character.
enum class Verso { Primo, Ultimo, Precedente, Successivo };

// Find and replace in `box` for the key `tasto` (F, S, PageUp, PageDown) with Ctrl+Alt, or with
// Ctrl+Alt+Shift when `indietro`. Positions: 0-based in the box, 1-based from the searches.
void cercaSostituisci(QWidget *box, int tasto, bool indietro)
{
    // Shared by the windows: the texts typed here are the next defaults, and the PageUp and
    // PageDown searches reuse them without asking.
    CercaSostituisci &m = FinestraBase::gtCercaSost();
    // The default question is a modal dialog with its own event loop, during which the box may be
    // destroyed. The pointer is tested again before the box is used.
    QPointer<QWidget> vivo = box;
    Verso verso = Verso::Primo;
    if (tasto == Qt::Key_F || tasto == Qt::Key_S) {
        const QString r = FinestraBase::chiediTesto()(QStringLiteral("Stringa da cercare"), m.sCerca);
        if (r.trimmed().isEmpty())
            return;
        // Kept before the second question, so the new search text stays even if the replacement is
        // then cancelled.
        m.sCerca = r;
        verso = indietro ? Verso::Ultimo : Verso::Primo;
    }
    if (m.sCerca.trimmed().isEmpty())
        return;
    if (tasto == Qt::Key_S) {
        const QString r = FinestraBase::chiediTesto()(QStringLiteral("Sostituire con"), m.sSostituisci);
        // A blank answer counts as Cancel: the command ends with nothing replaced.
        if (r.trimmed().isEmpty())
            return;
        m.sSostituisci = r;
    }
    if (!vivo)
        return;
    if (tasto == Qt::Key_PageUp)
        verso = Verso::Precedente;
    else if (tasto == Qt::Key_PageDown)
        verso = Verso::Successivo;

    Casella c(box);
    // A read-only box is searched but never changed.
    const bool sostituzione = (tasto == Qt::Key_S || ((tasto == Qt::Key_PageUp || tasto == Qt::Key_PageDown) && indietro)) &&
                              !c.solaLettura();
    bool sostituisciTrovato = false;
    if (sostituzione) {
        // If the selection already is the searched text, it is replaced at once and S goes on to
        // the neighbouring match. Otherwise the match is found first and replaced at the end. Case
        // is ignored here whatever vConfronto says.
        if (c.testoSelezionato().compare(m.sCerca, Qt::CaseInsensitive) == 0) {
            c.sostituisciSelezione(m.sSostituisci);
            if (tasto == Qt::Key_S)
                verso = indietro ? Verso::Precedente : Verso::Successivo;
        } else {
            sostituisciTrovato = true;
        }
    }

    // 0 makes the search case-sensitive, any other number makes it ignore case.
    const int confronto = Funzioni::ValInt(m.vConfronto) == 0 ? 0 : 1;
    const QString tutto = c.testo();
    const int inizio = c.inizioSelezione();
    QString t = tutto;
    int scarto = 0;
    if (verso == Verso::Precedente) {
        // With the selection at 5 only characters 0 to 4 are searched, so a match must end before
        // the selection starts.
        t = tutto.left(inizio);
    } else if (verso == Verso::Successivo) {
        // Starting one character on keeps the current match from being found again. In "ab ab"
        // with the first "ab" selected, t is "b ab" and scarto 1; "ab" is at index 2, so pos is 3
        // and the selection goes to 1 + 3 - 1 = 3, the second "ab".
        t = tutto.mid(inizio + 1);
        scarto = inizio + 1;
    }
    int pos = 0;
    // Both branches give a 1-based position. indexOf counts from 0 and answers -1 when nothing is
    // found, so adding 1 makes a miss 0, which the test below catches.
    if (verso == Verso::Ultimo || verso == Verso::Precedente)
        pos = Funzioni::CercaPos(t, m.sCerca, confronto);
    else
        pos = t.indexOf(m.sCerca, 0, confronto == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive) + 1;
    if (pos <= 0) {
        Domande::avvisa(QStringLiteral("Testo non trovato"));
        return;
    }
    c.seleziona(scarto + pos - 1, m.sCerca.size());
    // Must follow seleziona(), because the replacement acts on the current selection.
    if (sostituisciTrovato)
        c.sostituisciSelezione(m.sSostituisci);
}

}  // namespace

namespace {
// Key of a service: Tipo is what servizi() holds for it and predefinito() its default. Here the
// default is an empty function, with which MenuFrm does nothing. The other Servizio structs work
// the same way.
struct ServizioTornaAlMenu {
    using Tipo = std::function<void()>;
    static Tipo predefinito() { return {}; }
};
}  // namespace

std::function<void()> &FinestraBase::tornaAlMenu() { return servizi().di<ServizioTornaAlMenu>(); }

// This and the three accessors below return references into stato(), so writing through them
// changes the program's state, not just this window's.
QString &FinestraBase::descrizioneDitta() { return stato().calcoli.gsDescAzie; }

QString &FinestraBase::statoFinestra() { return stato().gsStatoFinestra; }

bool &FinestraBase::tastierinoVirgola() { return stato().tastierinoVirgola; }

// 0 means no colour chosen: coloraForm then leaves the window as designed.
quint32 &FinestraBase::coloreForm() { return stato().colForm; }

namespace {
struct ServizioAvvisoCaricamento {
    using Tipo = std::function<void(const QString &)>;
    static Tipo predefinito() { return {}; }
};
}  // namespace

std::function<void(const QString &)> &FinestraBase::avvisoCaricamento() { return servizi().di<ServizioAvvisoCaricamento>(); }

namespace {
// The bool asks for the calculation alone: FormLoadPri passes true and FormLoadDop false. The
// result is the scaling factor.
struct ServizioRidimensiona {
    using Tipo = std::function<double(QWidget *, bool)>;
    static Tipo predefinito() { return {}; }
};
}  // namespace

std::function<double(QWidget *, bool)> &FinestraBase::ridimensiona() { return servizi().di<ServizioRidimensiona>(); }

namespace {
// Maps a key code from tastoMenu to the menu's answer, which tastoMenu then interprets. An empty
// answer means the key is no shortcut.
struct ServizioScorciatoieMenu {
    using Tipo = std::function<QString(int)>;
    // The menu's table, through the suite's library object once start-up switched it on; no
    // menu, no shortcuts.
    static Tipo predefinito()
    {
        return [](int codice) {
            // Asked for at each key press, so a menu that becomes available after start-up is
            // found.
            MenuClient *menu = stato().menuLibreria();
            if (!menu)
                return QString();
            QVariant c = codice;
            return menu->EseguiFunzione(QStringLiteral("TastiCtrl"), QStringLiteral("Tutti"), c).toString();
        };
    }
};
}  // namespace

std::function<QString(int)> &FinestraBase::scorciatoieMenu() { return servizi().di<ServizioScorciatoieMenu>(); }

namespace {
struct ServizioChiediTesto {
    using Tipo = std::function<QString(const QString &, const QString &)>;
    static Tipo predefinito()
    {
        return [](const QString &richiesta, const QString &predefinito) {
        bool ok = false;
        const QString r = QInputDialog::getText(QApplication::activeWindow(), QGuiApplication::applicationDisplayName(), richiesta,
                                                QLineEdit::Normal, predefinito, &ok);
        // Cancel gives a null string, which cercaSostituisci treats like a blank answer.
        return ok ? r : QString();
    };
    }
};
}  // namespace

std::function<QString(const QString &, const QString &)> &FinestraBase::chiediTesto() { return servizi().di<ServizioChiediTesto>(); }

namespace {
struct ServizioGtCercaSost {
    using Tipo = CercaSostituisci;
    static Tipo predefinito() { return {}; }
};
}  // namespace

CercaSostituisci &FinestraBase::gtCercaSost() { return servizi().di<ServizioGtCercaSost>(); }

// Translates a Qt key to the number used for shortcuts, which matches the Windows virtual-key
// codes; 0 means the key has none. For example F10 gives 112 + 9 = 121, the 5 of the top row 53
// and the 5 of the keypad 96 + 5 = 101.
int FinestraBase::codiceTasto(int k, Qt::KeyboardModifiers modificatori)
{
    const bool tastierino = modificatori & Qt::KeypadModifier;
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k;  // Qt numbers the letters as their capitals, 65-90
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return tastierino ? 96 + (k - Qt::Key_0) : k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    // Must come before the general switch, where the same Qt keys stand for the main keyboard:
    // plus is 107 on the keypad and 187 elsewhere. Keypad keys not listed here, such as Enter, go
    // on to that switch.
    if (tastierino) {
        switch (k) {
        case Qt::Key_Asterisk: return 106;
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return 109;
        case Qt::Key_Period:
        case Qt::Key_Comma: return 110;
        case Qt::Key_Slash: return 111;
        default: break;
        }
    }
    switch (k) {
    case Qt::Key_Backspace: return 8;
    // Qt reports Shift+Tab as Key_Backtab, though it is the same key.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    // Shifted digits of the US layout.
    case Qt::Key_ParenRight: return 48;
    case Qt::Key_Exclam: return 49;
    case Qt::Key_At: return 50;
    case Qt::Key_NumberSign: return 51;
    case Qt::Key_Dollar: return 52;
    case Qt::Key_Percent: return 53;
    case Qt::Key_AsciiCircum: return 54;
    case Qt::Key_Ampersand: return 55;
    // The keypad's asterisk has already returned 106, so this one is Shift+8.
    case Qt::Key_Asterisk: return 56;
    case Qt::Key_ParenLeft: return 57;
    // Punctuation keys of the US layout, plain and shifted.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 186;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 188;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Period:
    case Qt::Key_Greater: return 190;
    case Qt::Key_Slash:
    case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 222;
    default: return 0;
    }
}

FinestraBase::FinestraBase(QWidget *parent) : QWidget(parent) {}

FinestraBase::~FinestraBase()
{
    // Taken off first, so that no event is filtered by a window already being torn down.
    if (m_anteprimaTasti)
        qApp->removeEventFilter(this);
    // The child is let go so that it cannot call back into a destroyed window. Then this window,
    // if it is itself a child that has not ended yet, gives control back to its caller, which
    // would otherwise stay disabled.
    lasciaFiglia();
    finisciFiglia();
}

void FinestraBase::carica()
{
    // Any value but 1 makes Form_Unload skip the engines, so a window closed during its own load
    // is not held back by them.
    oiLoadOk = -1;
    Form_Load();
}

// One engine per kind: registering the same kind again replaces the earlier one. The map does not
// keep an engine alive, so its users test the pointer.
void FinestraBase::registraMotore(MotoreBase *m, TipoMotore tipo) { m_motori[tipo] = m; }

MotoreBase *FinestraBase::motore(TipoMotore tipo) const
{
    // Gives nullptr both for a kind that was not registered and for an engine destroyed since.
    const auto it = m_motori.find(tipo);
    return it == m_motori.end() ? nullptr : it->second.data();
}

// ---- load steps ----

void FinestraBase::coloraForm(const QString &psNoColore)
{
    const QColor colore = coloreForm() ? QColor::fromRgba(coloreForm()) : QColor();
    if (!colore.isValid())
        return;
    // The standard button face marks a control without a colour of its own. Only such controls
    // take the window's colour.
    const QColor facciata = QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
    // The colours as designed are read first: the window's new colour reaches, through the
    // palette, every control that does not set its own.
    struct Controllo {
        QPointer<QWidget> w;
        QPalette::ColorRole ruolo;
        QColor prima;
        bool escluso;
    };
    std::vector<Controllo> controlli;
    static const QRegularExpression elemento(QStringLiteral("^(.+)_\\d+$"));
    for (QWidget *w : findChildren<QWidget *>()) {
        // Unnamed controls and the inner parts Qt names "qt_..." are not listed, so they simply
        // follow their parent's palette.
        const QString nome = w->objectName();
        if (nome.isEmpty() || nome.startsWith(QStringLiteral("qt_")))
            continue;
        // Whole names of the list only ("Note" is not "labNote"); an element of a control array
        // also answers to the array's name ("txt" for "txt_20").
        bool escluso = Funzioni::InLista(nome, psNoColore, QStringLiteral(","));
        if (const auto m = elemento.match(nome); !escluso && m.hasMatch())
            escluso = Funzioni::InLista(m.captured(1), psNoColore, QStringLiteral(","));
        const QPalette::ColorRole ruolo = w->backgroundRole();
        controlli.push_back({w, ruolo, w->palette().color(QPalette::Active, ruolo), escluso});
    }

    QPalette p = palette();
    p.setColor(QPalette::Window, colore);
    setPalette(p);
    // Without this a widget that is not a top-level window would not paint the new background.
    setAutoFillBackground(true);

    for (const Controllo &c : controlli) {
        if (!c.w)
            continue;
        const bool colora = c.prima == facciata && !c.escluso;
        QPalette pc = c.w->palette();
        // Set in both cases: a control that keeps its colour must now hold it explicitly, or it
        // would inherit the window's new one.
        pc.setColor(c.ruolo, colora ? colore : c.prima);
        c.w->setPalette(pc);
        // A listed control shows its own colour rather than the window's through it.
        if (!colora && c.escluso && c.ruolo == QPalette::Window)
            c.w->setAutoFillBackground(true);
    }
    // A recoloured control inside one that kept its colour paints its own background.
    for (const Controllo &c : controlli) {
        // A second pass, because it compares each control with its parent and needs the final
        // palettes of both.
        if (!c.w || c.ruolo != QPalette::Window || c.w->palette().color(QPalette::Active, QPalette::Window) != colore)
            continue;
        if (QWidget *su = c.w->parentWidget(); su && su->palette().color(QPalette::Active, QPalette::Window) != colore)
            c.w->setAutoFillBackground(true);
    }
}

void FinestraBase::FormLoadPri(const OpzioniCaricamento &opz)
{
    coloraForm(opz.psNoColore);
    // The leading :: picks the helper at the top, which tolerates a missing or failing hook,
    // instead of the member of the same name, which returns the hook itself.
    if (!opz.noCaricamento)
        ::avvisoCaricamento(QStringLiteral("Caricamento maschera ") + windowTitle());
    // Labels show "&" as such: a label with a buddy would take it for an access key. Its text
    // is set again, since the label keeps hiding the "&"s it has once taken for one. Buddies are
    // given while the controls are built, so the first load drops them all: a window loaded
    // again has none left to look for.
    if (!m_compagniTolti) {
        for (QLabel *l : findChildren<QLabel *>())
            if (l->buddy()) {
                const QString testo = l->text();
                l->setBuddy(nullptr);
                l->clear();
                l->setText(testo);
            }
        m_compagniTolti = true;
    }
    // Title: the caption as designed, then the company.
    if (!descrizioneDitta().isEmpty() && !windowTitle().endsWith(QStringLiteral(" - ") + descrizioneDitta()))
        setWindowTitle(windowTitle() + QStringLiteral(" - ") + descrizioneDitta());
    // Key preview: the window sees every key before its controls.
    if (!m_anteprimaTasti) {
        // Installed on the application, since a filter on the window alone would not see the
        // events sent to its controls. The flag keeps a second load from repeating this and tells
        // the destructor to remove the filter.
        qApp->installEventFilter(this);
        SopraAlProprietario::fuocoPerPrimo();
        m_anteprimaTasti = true;
    }
    // "/RO" among the parameters, in any case, sets 0 (read only); anything else sets 1.
    // FormLoadDop passes the value to the engines. Without leggiRO the window's own value stands.
    if (opz.leggiRO)
        oiAbilRW = Funzioni::ParamComando(osParam, QStringLiteral("RO")).compare(QStringLiteral("/RO"), Qt::CaseInsensitive) == 0 ? 0 : 1;
    if (opz.ridim) {
        // Only the factor is asked for here, so that the engines know it before FormLoadDop has
        // the scaling carried out.
        const double f = fattoreScala(this, true);
        if (f > 0)
            scriviAiMotori(QStringLiteral("RisVid"), f);
    }
}

void FinestraBase::scriviAiMotori(const QString &nome, const QVariant &valore)
{
    // In the order page, line, list, grid (the order of the engine kinds).
    for (const auto &[tipo, m] : m_motori)
        if (m)
            m->ScriviVar(nome, valore);
}

void FinestraBase::FormLoadDop(const OpzioniCaricamento &opz)
{
    // The flag is added to the current state, so the other window flags are kept.
    if (statoFinestra().trimmed() == QStringLiteral("2"))
        setWindowState(windowState() | Qt::WindowMaximized);
    for (TipoMotore t : {TipoMotore::Pagina, TipoMotore::Linea})
        if (MotoreBase *m = motore(t))
            m->impostaAbilRW(oiAbilRW);
    // No value from contatoreRighe() leaves the box as it is.
    if (MotoreBase *lin = motore(TipoMotore::Linea); lin && txtRiga)
        if (const std::optional<QString> contatore = lin->contatoreRighe())
            txtRiga->setText(*contatore);
    // The empty text ends the notice FormLoadPri began, under the same option.
    if (!opz.noCaricamento)
        ::avvisoCaricamento(QString());
    if (opz.ridim) {
        // With no scaling service the factor is 1, so the engines are told all the same. After a
        // failed service it is 0 and they are not.
        const double f = fattoreScala(this, false);
        if (f > 0)
            scriviAiMotori(QStringLiteral("RisVidFatta"), true);
    }
}

// ---- commands ----

QString FinestraBase::ButtonComando(const QString &psKey)
{
    // The base runs no command and answers with an empty string. Toolbar keys end up here with the
    // command's name.
    Q_UNUSED(psKey);
    return {};
}

// Goes through closeEvent, so an engine can still refuse.
void FinestraBase::ChiudiFrm() { close(); }

void FinestraBase::MenuFrm()
{
    // The first pair of parentheses fetches the hook, the second calls it.
    if (tornaAlMenu())
        tornaAlMenu()();
}

// ---- child windows ----

bool FinestraBase::apriFiglia(FinestraBase *figlia, std::function<void()> dopo, const std::function<bool()> &carica)
{
    if (!figlia)
        return false;
    // The link must be complete before carica() runs, because a child that ends within its own
    // load calls `dopo` straight away. Clearing m_richiamato lets a window that has already called
    // back be opened again.
    figlia->m_chiamante = this;
    figlia->m_dopo = std::move(dopo);
    figlia->m_richiamato = false;
    m_figlia = figlia;
    SopraAlProprietario::tieniSopra(*figlia, *this);
    // A disabled window is also skipped by its own eventFilter, so its shortcuts rest while the
    // child is open.
    setEnabled(false);
    if (!carica)
        return true;
    // Not loaded: the child is let go, uncalled, and this window carries on. (A child that ended
    // within its own load, closed or destroyed, has called back already.)
    QPointer<FinestraBase> f = figlia;
    const auto nonCaricata = [&] {
        // All three must hold: the child still exists, it has not called back, and it is still the
        // current one. If `dopo` has meanwhile opened another child, this window must stay
        // disabled for that one.
        if (f && !f->m_richiamato && m_figlia == f) {
            lasciaFiglia();
            setEnabled(true);
        }
    };
    bool ok = false;
    try {
        ok = carica();
    } catch (...) {
        // Frees this window before the exception goes on; otherwise it would stay disabled with no
        // child to give control back.
        nonCaricata();
        throw;
    }
    if (!ok)
        nonCaricata();
    return ok;
}

// Cuts the link without closing or deleting the child. Marked as already called back, the child
// will do nothing in finisciFiglia. Enabling this window again is left to whoever calls this.
void FinestraBase::lasciaFiglia()
{
    if (FinestraBase *f = m_figlia.data()) {
        f->m_richiamato = true;
        f->m_chiamante = nullptr;
        f->m_dopo = nullptr;
    }
    m_figlia = nullptr;
}

FinestraBase::SottoFinestraAperta FinestraBase::sottoFinestraAperta() const
{
    if (!m_figlia)
        return {};
    return {0, m_figlia.data()};
}

// Follows the open children down to the innermost: if A opened B and B opened C, A gives C. A
// widget that is no FinestraBase, or has no child open, is returned as it is, and null stays null.
QWidget *FinestraBase::finestraInterna(QWidget *w)
{
    // A window never opens itself, but a chain that loops must not hang the shell: a few levels
    // are all the program has.
    for (int livello = 0; w && livello < 16; ++livello) {
        const auto *f = qobject_cast<const FinestraBase *>(w);
        QWidget *sotto = f ? f->sottoFinestraAperta().finestra : nullptr;
        if (!sotto || sotto == w)
            break;
        w = sotto;
    }
    return w;
}

// Gives control back to the caller and runs its continuation. Both closeEvent and the destructor
// come here; the flag makes the second call do nothing.
void FinestraBase::finisciFiglia()
{
    if (m_richiamato || !m_chiamante)
        return;
    // Set before anything else, since `dopo` may close or destroy this window and so come back
    // here.
    m_richiamato = true;
    QPointer<FinestraBase> chiamante = m_chiamante;
    // Moved to a local because `dopo` may destroy this window or open it again with another
    // continuation; the running function must not live in a member.
    std::function<void()> dopo = std::move(m_dopo);
    m_dopo = nullptr;
    if (chiamante->m_figlia == this)
        chiamante->m_figlia = nullptr;
    // Enabled before `dopo` runs, so that the continuation can set the focus or open another
    // child, which disables the caller again.
    chiamante->setEnabled(true);
    if (dopo)
        dopo();
}

// A non-zero `cancel` keeps the window open. The first engine that refuses ends the loop, and
// those after it are not asked.
void FinestraBase::Form_Unload(int &cancel)
{
    if (oiLoadOk != 1)
        return;
    for (const auto &[tipo, m] : m_motori)
        if (m && !m->PuoChiudere()) {
            cancel = -1;
            return;
        }
}

void FinestraBase::closeEvent(QCloseEvent *e)
{
    int cancel = 0;
    Form_Unload(cancel);
    if (cancel != 0) {
        e->ignore();
        return;
    }
    // The caller is freed only once the close is accepted; a refused close leaves it waiting.
    e->accept();
    finisciFiglia();
}

// ---- focus colours ----

void FinestraBase::ImpColGotFocus(QWidget *box, bool forza)
{
    const auto &ctx = stato();
    // With equal colours a lit box cannot be told from a normal one, so there is nothing to put
    // out.
    if (ctx.colFocus != ctx.colNormale) {
        const auto spegni = [&](QWidget *w) {
            // A box can still be lit without having the focus: eventFilter does not run
            // txt_LostFocus when the focus goes to another window or a popup.
            if (w && w != box && Funzioni::ColoreSfondo(w) == ctx.colFocus)
                Funzioni::ImpColoreSfondo(w, ctx.colNormale);
        };
        for (int i : txt.indici())
            spegni(txt(i));
        for (int i : txtm.indici())
            spegni(txtm(i));
    }
    // A box in the error colour keeps it on entry, unless `forza`.
    if (box && (forza || Funzioni::ColoreSfondo(box) != ctx.colErrore))
        Funzioni::ImpColoreSfondo(box, ctx.colFocus);
}

void FinestraBase::ImpColLostFocus(QWidget *box, bool forza)
{
    const auto &ctx = stato();
    // The error colour also outlasts the exit, so the wrong box stays marked until something
    // clears it.
    if (box && (forza || Funzioni::ColoreSfondo(box) != ctx.colErrore))
        Funzioni::ImpColoreSfondo(box, ctx.colNormale);
}

void FinestraBase::SelTestoAttivo()
{
    // The focused box of the whole application, which need not be in this window. Other kinds of
    // control are left alone.
    QWidget *w = QApplication::focusWidget();
    if (auto *l = qobject_cast<QLineEdit *>(w))
        l->selectAll();
    else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        p->selectAll();
}

void FinestraBase::txt_GotFocus(int indice)
{
    // The single-line boxes are looked up first, then the multi-line ones; an index in neither
    // does nothing.
    if (txt.esiste(indice))
        ImpColGotFocus(txt(indice));
    else if (txtm.esiste(indice))
        ImpColGotFocus(txtm(indice));
}

void FinestraBase::txt_LostFocus(int indice)
{
    if (txt.esiste(indice))
        ImpColLostFocus(txt(indice));
    else if (txtm.esiste(indice))
        ImpColLostFocus(txtm(indice));
}

void FinestraBase::FrmTastoTxt(int indice, int tastoQt)
{
    QWidget *w = txt.esiste(indice) ? static_cast<QWidget *>(txt(indice)) : txtm(indice);
    w->setFocus(Qt::OtherFocusReason);
    // The zero timer runs txt_KeyUp once control is back in the event loop, after the focus
    // change. With `this` as context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this, indice, tastoQt] {
        try {
            txt_KeyUp(indice, tastoQt, 0);
        } catch (const std::exception &e) {
            avvisaErrore(e);
        }
    });
}

// A negative result means the control is none of the window's boxes; tastoMenu and eventFilter use
// it as that test.
int FinestraBase::indiceTxt(const QObject *w) const
{
    const int i = txt.indiceDi(w);
    return i >= 0 ? i : txtm.indiceDi(w);
}

QString FinestraBase::testoTxt(const QObject *w) const
{
    if (const auto *l = qobject_cast<const QLineEdit *>(w))
        return l->text();
    if (const auto *m = qobject_cast<const QPlainTextEdit *>(w))
        return m->toPlainText();
    return QString();
}

// Moves the focus as Tab does: forward for `passo` of 0 or more, backward below 0. False means the
// focus stayed where it was.
bool FinestraBase::SpostaFocusTab(int passo)
{
    QWidget *attuale = QApplication::focusWidget();
    if (!attuale || attuale->window() != this)
        return false;
    QWidget *w = attuale;
    // The chain is a ring, so coming back to the start means no other control can take the focus.
    // The cap stops the loop should the start not come round again.
    for (int giri = 0; giri < 10000; ++giri) {
        w = passo >= 0 ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == attuale)
            return false;
        if (prendeFuoco(w, this)) {
            w->setFocus(passo >= 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

// ---- keys ----

bool FinestraBase::tastoMenu(QKeyEvent *e)
{
    // Only Ctrl (2) and Ctrl+Shift (3) are menu shortcuts; Ctrl+Alt (6) and Ctrl+Alt+Shift (7)
    // belong to find and replace.
    const int shift = statoShift(e->modifiers());
    if ((shift != 2 && shift != 3) || !scorciatoieMenu())
        return false;
    // A modifier key pressed alone is no shortcut.
    const int k = e->key();
    if (k == Qt::Key_Control || k == Qt::Key_Shift || k == Qt::Key_Alt || k == Qt::Key_Meta || k == Qt::Key_AltGr)
        return false;
    int codice = codiceTasto(k, e->modifiers());
    if (codice == 0)
        return false;
    // The sign carries Shift: Ctrl+F5 asks for 116, Ctrl+Shift+F5 for -116.
    if (shift == 3)
        codice = -codice;
    const QString risposta = scorciatoieMenu()(codice);
    // 1 means the key is used and nothing remains to be written.
    if (Funzioni::ValInt(risposta) == 1)
        return true;
    // D or N announces text for the active box: "D 25" writes "25". Any other answer lets the key
    // go on.
    const QString primo = risposta.left(1).toUpper();
    if (primo != QStringLiteral("D") && primo != QStringLiteral("N"))
        return false;
    const QString testo = risposta.mid(1).trimmed();
    QWidget *attivo = QApplication::focusWidget();
    // A multi-line box gets the text at its caret, while a single-line one has its whole content
    // replaced.
    if (attivo && attivo->window() == this && indiceTxt(attivo) >= 0) {
        // A read-only box is not written.
        if (auto *p = qobject_cast<QPlainTextEdit *>(attivo); p && !p->isReadOnly())
            p->insertPlainText(testo);
        else if (auto *l = qobject_cast<QLineEdit *>(attivo); l && !l->isReadOnly())
            l->setText(testo);
    }
    // The key counts as used even when no box could take the text.
    activateWindow();
    return true;
}

bool FinestraBase::tastoCercaSostituisci(QKeyEvent *e)
{
    const int shift = statoShift(e->modifiers());
    if (shift != 6 && shift != 7)
        return false;
    CercaSostituisci &m = gtCercaSost();
    const int k = e->key();
    // Ctrl+Alt+backslash makes searches ignore case, and with Shift respect it. The key only sets
    // this choice, so the method then returns false.
    if (k == Qt::Key_Backslash || k == Qt::Key_Bar)
        m.vConfronto = shift == 6 ? 1 : 0;
    // Ignoring case is the default until a choice is made.
    if (!m.vConfronto.isValid())
        m.vConfronto = 1;
    if (k != Qt::Key_F && k != Qt::Key_S && k != Qt::Key_PageUp && k != Qt::Key_PageDown)
        return false;
    QWidget *attivo = QApplication::focusWidget();
    if (!attivo || attivo->window() != this || !Casella(attivo).valida())
        return false;
    try {
        cercaSostituisci(attivo, k, shift == 7);
    } catch (...) {
        // Find and replace never reports a failure: the key is used all the same.
    }
    return true;
}

// The first step that uses the key ends the search, so help comes before menu shortcuts and these
// before find and replace. True means the key must go no further.
bool FinestraBase::FormKeyDownCom(QKeyEvent *e)
{
    if (tastoAiuto(e))
        return true;
    if (tastoMenu(e))
        return true;
    if (tastoCercaSostituisci(e))
        return true;
    // Without the keypad flag, the keypad's Enter behaves like the main one.
    const Qt::KeyboardModifiers mod = e->modifiers() & ~Qt::KeypadModifier;
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (mod == Qt::NoModifier || mod == Qt::ShiftModifier)) {
        QWidget *attivo = QApplication::focusWidget();
        const bool resta = multiRigaConSelezioneParziale(attivo);
        // Remembered for gestisciTastoPremuto, which would otherwise swallow the Enter that has to
        // insert a line.
        m_invioInCampo = resta;
        // In a grid, Enter is not used here and goes on to the grid or its cell editor.
        if (!resta && !inGriglia(attivo)) {
            // Shift+Enter moves backward. The key is used even if no other control can take the
            // focus.
            SpostaFocusTab(mod == Qt::ShiftModifier ? -1 : 1);
            m_invioInCampo = false;
            return true;
        }
    }
    return false;
}

bool FinestraBase::eseguiSeAttivo(Barra *b, const QString &chiave, bool ancheInvisibile)
{
    if (!b || chiave.isEmpty())
        return false;
    // attivo() is the stricter test; with ancheInvisibile a button only has to be enabled.
    if (!(ancheInvisibile ? b->abilitato(chiave) : b->attivo(chiave)))
        return false;
    // `chiave` only finds the button; the command that runs is the one in its action's data.
    QAction *a = b->pulsante(chiave);
    ButtonComando(a->data().toString());
    return true;
}

bool FinestraBase::comandoOTasto(MotoreBase *motore, QKeyEvent *e, const QString &psComando, QString psTasto)
{
    // The list and line engines run a chosen command without asking the toolbar; otherwise
    // Alt + the letter of a visible, enabled button.
    if (!psComando.isEmpty()) {
        ButtonComando(psComando);
        return true;
    }
    // A psTasto given by the caller wins over the one looked up from the key.
    if ((e->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier && psTasto.isEmpty())
        psTasto = motore->TastoPremuto(e->key());
    // With no button found psTasto is empty and the answer is false, so ordinary typing passes.
    return eseguiSeAttivo(motore->barra(), psTasto);
}

bool FinestraBase::FormKeyDownTol(QKeyEvent *e, QString psComando, QString psTasto, bool ricercaDopoSalva)
{
    const Qt::KeyboardModifiers mod = e->modifiers() & ~Qt::KeypadModifier;
    const int k = e->key();

    // The engines are tried in a fixed order: page, list, grid without a line engine, line. The
    // first one present decides alone, so a window with page and line engines follows the page
    // rules.
    if (MotoreBase *pag = motore(TipoMotore::Pagina)) {
        Barra *b = pag->barra();
        if (mod == Qt::AltModifier && psComando.isEmpty()) {
            if (k == Qt::Key_PageUp)
                psComando = QStringLiteral("Precedente");
            else if (k == Qt::Key_PageDown)
                psComando = QStringLiteral("Successivo");
            else if (k == Qt::Key_Home)
                psComando = QStringLiteral("Inizio");
            else if (k == Qt::Key_End)
                psComando = QStringLiteral("Fine");
            // Moving between records works even when the toolbar hides these buttons, as long as
            // they are enabled.
            if (!psComando.isEmpty())
                return eseguiSeAttivo(b, psComando, true);
        }
        if (!psComando.isEmpty())
            return eseguiSeAttivo(b, psComando);
        if (mod == Qt::AltModifier && psTasto.isEmpty())
            psTasto = pag->TastoPremuto(k);
        if (!psTasto.isEmpty())
            return eseguiSeAttivo(b, psTasto);
        if (k == Qt::Key_F10 && mod == Qt::NoModifier) {
            // F10 searches when the engine's state is 0; in any other state it saves first, if the
            // save button is active.
            if (pag->oiFlagOpe() == 0) {
                ButtonComando(QStringLiteral("Ricerca"));
            } else {
                // The state before the save, to be compared with the one after it.
                const int s = pag->oiFlagOpe();
                // The save runs to its end before the state is read again.
                if (b && b->attivo(QStringLiteral("Salva")))
                    ButtonComando(QStringLiteral("Salva"));
                // The search follows only if the state was 1, or went from 2 to 1 with the save,
                // and a row is shown with nothing changed. A refused save that leaves changes
                // pending therefore keeps the clerk on the row.
                if ((s == 1 || (s == 2 && pag->oiFlagOpe() == 1)) && senzaModifiche(pag->VarDati()) && ricercaDopoSalva)
                    ButtonComando(QStringLiteral("Ricerca"));
            }
            // F10 is used up even when neither command ran.
            return true;
        }
        return false;
    }

    if (MotoreBase *lis = motore(TipoMotore::Lista)) {
        // Plain Up and Down step through the list wherever the focus is in the window.
        if (mod == Qt::NoModifier && psComando.isEmpty()) {
            if (k == Qt::Key_Up)
                psComando = QStringLiteral("Precedente");
            else if (k == Qt::Key_Down)
                psComando = QStringLiteral("Successiva");
        }
        return comandoOTasto(lis, e, psComando, psTasto);
    }

    // With a line engine as well, the grid does not decide: the line branch below does.
    if (MotoreBase *gri = motore(TipoMotore::Griglia); gri && !motore(TipoMotore::Linea)) {
        // A window with only a grid engine: Alt + the letter of a button.
        if (!psComando.isEmpty())
            return eseguiSeAttivo(gri->barra(), psComando);
        if (mod == Qt::AltModifier && psTasto.isEmpty())
            psTasto = gri->TastoPremuto(k);
        return eseguiSeAttivo(gri->barra(), psTasto);
    }

    if (MotoreBase *lin = motore(TipoMotore::Linea)) {
        // Inside a partly selected multi-line box the arrows and page keys move the caret instead
        // of changing row.
        const bool dentro = multiRigaConSelezioneParziale(QApplication::focusWidget());
        if (mod == Qt::NoModifier && psComando.isEmpty() && !dentro) {
            if (k == Qt::Key_PageUp)
                psComando = QStringLiteral("PageUp");
            else if (k == Qt::Key_PageDown)
                psComando = QStringLiteral("PageDown");
            else if (k == Qt::Key_Up)
                psComando = QStringLiteral("Precedente");
            else if (k == Qt::Key_Down)
                psComando = QStringLiteral("Successiva");
        }
        return comandoOTasto(lin, e, psComando, psTasto);
    }
    return false;
}

bool FinestraBase::tastoGiu(QKeyEvent *e)
{
    // The common keys come first, so a key used there cannot also start a toolbar command.
    if (FormKeyDownCom(e))
        return true;
    return FormKeyDownTol(e);
}

bool FinestraBase::gestisciTastoPremuto(QKeyEvent *e)
{
    if (tastoGiu(e))
        return true;
    // The character of the key (FormKeyPressCom): Enter is kept away from the controls unless
    // it must stay inside a multi-line box; the keypad's decimal point types a comma when the
    // program asks so.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !m_invioInCampo) {
        // A grid still receives its Enter, to confirm or open a cell.
        if (!inGriglia(QApplication::focusWidget()))
            return true;
    }
    if (tastierinoVirgola() && e->key() == Qt::Key_Period && (e->modifiers() & Qt::KeypadModifier) &&
        !(e->modifiers() & Qt::ShiftModifier)) {
        if (QWidget *attivo = QApplication::focusWidget()) {
            // The comma goes through eventFilter again, but with another key and no keypad flag,
            // so it does not match this test a second time.
            QKeyEvent virgola(QEvent::KeyPress, Qt::Key_Comma, Qt::NoModifier, QStringLiteral(","));
            QCoreApplication::sendEvent(attivo, &virgola);
            return true;
        }
    }
    return false;
}

bool FinestraBase::eventFilter(QObject *obj, QEvent *ev)
{
    auto *w = qobject_cast<QWidget *>(obj);
    // The filter receives the events of the whole application. Those of other windows pass
    // untouched, as do this window's own while a child keeps it disabled.
    if (!w || w->window() != this || !isEnabled())
        return QWidget::eventFilter(obj, ev);
    switch (ev->type()) {
    case QEvent::KeyPress: {
        // Only once per key: the event reaches the focused control first and its parents after.
        QWidget *fuoco = QApplication::focusWidget();
        // With no focused control, the window itself is the one place where the key is handled.
        if (w != (fuoco ? fuoco : static_cast<QWidget *>(this)))
            break;
        try {
            if (gestisciTastoPremuto(static_cast<QKeyEvent *>(ev)))
                return true;
        } catch (const std::exception &e) {
            // A key whose command failed counts as used, so the control does not act on it as
            // well.
            avvisaErrore(e);
            return true;
        }
        break;
    }
    case QEvent::FocusIn: {
        // A window's entry and exit handlers decode codes against the database: their failure
        // is shown like a command's, never thrown through the event loop.
        const int i = indiceTxt(obj);
        if (i >= 0) {
            // m_rientro tells txt_GotFocus that the clerk is coming back to the same box, with the
            // same text, from another window or a popup. If "A1" was there on leaving and "B2" is
            // there now, the box counts as newly entered.
            const auto r = static_cast<QFocusEvent *>(ev)->reason();
            // A box the program wrote meanwhile (a row shown afresh at the end of a run) is entered
            // anew: only what the clerk left in it is still theirs to check.
            m_rientro = (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason) && m_campoDentro == obj &&
                        testoTxt(obj) == m_testoAllaSospensione;
            m_campoDentro = obj;
            try {
                txt_GotFocus(i);
            } catch (const std::exception &e) {
                avvisaErrore(e);
            }
            // Valid only during the call above, so it is cleared even after a failure.
            m_rientro = false;
        }
        break;
    }
    case QEvent::FocusOut: {
        const auto r = static_cast<QFocusEvent *>(ev)->reason();
        // Going to another window or opening a popup is a pause, not an exit: the text is noted
        // for the return, and txt_LostFocus does not run.
        if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason) {
            if (obj == m_campoDentro)
                m_testoAllaSospensione = testoTxt(obj);
            break;
        }
        const int i = indiceTxt(obj);
        if (i >= 0) {
            // A real exit: forgetting the box makes the next entry a new one.
            m_campoDentro = nullptr;
            try {
                txt_LostFocus(i);
            } catch (const std::exception &e) {
                avvisaErrore(e);
            }
        }
        break;
    }
    default:
        break;
    }
    // Focus events end up here even after a failed handler, so the control still gets them and can
    // show its caret.
    return QWidget::eventFilter(obj, ev);
}
