#pragma once
// The base of every data window of the program.
//
// It gives a window what all of them share:
//  - the control arrays by field number (txt(20), lab(130), che(210) …); an element is named
//    "<array>_<index>" ("txt_20") so the common field checks can find it;
//  - the members the menu layer reads and writes (osKeySec, osParam, osKeyLancia,
//    osKeySecLancia, osParamLancia, oiLoadOk) and the user's right to change data (oiAbilRW);
//  - the common load steps (FormLoadPri at the start of the window's load, FormLoadDop at its
//    end): the company form colour, the "Caricamento maschera" notice, labels that show "&",
//    the title, key preview, the read-only switch of the launch parameters, the window state,
//    the window's mode and row counter from its engines, and the screen scaling factor handed
//    to the engines;
//  - the common key behaviour: the window sees every key before its controls (key preview);
//    FormKeyDownCom (help keys, the menu's Ctrl shortcuts, find and replace in a text box,
//    Enter moves to the next field), FormKeyDownTol (keys that press the engine's toolbar
//    buttons), FormKeyPressCom (keypad decimal point, Enter kept away from the controls); the
//    window's own keys go between them in tastoGiu();
//  - the focus colours of the text boxes (ImpColGotFocus / ImpColLostFocus) and the entry and
//    exit handlers of the txt array (txt_GotFocus / txt_LostFocus);
//  - the child-window protocol, the one way any window of the program opens another (the invoice
//    header its detail, expenses, due-date and e-invoice windows; the detail window the windows
//    of a line):
//     - opening: the opener calls apriFiglia(child, callback, load). The child is registered as
//       the opener's open sub-window (sottoFinestraAperta) and the opener is disabled; then
//       `load` loads and shows the child, not modal. The clerk works in the child.
//       The child is a window of the opener's window (SopraAlProprietario: a dialog-type window
//       whose transient parent is the opener's window), not a Qt child: the window manager keeps
//       it above the greyed opener;
//     - a child that fails to load (`load` answers false or throws) calls nobody back: it is no
//       longer the opener's sub-window and the opener is enabled again and carries on at once
//       (apriFiglia answers false, or passes the exception on), settling what it had prepared
//       for the child (a lock, say) itself;
//     - the callback runs exactly once, when the child ends: closed (its close accepted), or
//       destroyed while open. The opener is enabled again and no longer has the child open
//       before the callback runs, so the callback may open another child. A second close, or a
//       close after a failed load, calls nobody;
//     - a child hands back its results (lines written back, a code taken…) in its own members,
//       written before its close is accepted (Form_Unload): the callback reads them there. A
//       child whose results are members of its derived class settles (finisciFiglia) first thing
//       in its destructor, so a callback on its destruction still finds them;
//     - an opener going away first lets its open child go (lasciaFiglia), which then calls nobody;
//       an opener that owns its children as members does so first thing in its destructor;
//     - a window may be opened again, as a child, after it ended: a kept window is loaded afresh
//       for every use, and shows at each opening exactly what a newly built window shows on the
//       same document or line (grid bound and filled, boxes, labels and colours of the previous
//       use gone). The simplest way, taken by the invoice header for its detail window, is a new
//       window for every opening; a window kept for its opening time (the level matrix) sets
//       back at its load everything an opening shows. Tests compare a second opening with a new
//       window's (tests/support/Istantanea.h).
#include "suite/ui/FunzioniUi.h"
#include "suite/ui/AiutoHtml.h"
#include "suite/ui/MotoreBase.h"
#include "suite/ui/OspiteMotore.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <map>
#include <stdexcept>

class QKeyEvent;

// An indexed array of controls, as the window's field table numbers them.
template <class T>
class ArrayControlli {
public:
    explicit ArrayControlli(const char *nome) : m_nome(QString::fromLatin1(nome)) {}

    // The element; throws std::out_of_range for an index the window does not have (a window
    // that names a control it lacks is a programming error, not a value to go on with).
    T *operator()(int indice) const
    {
        const auto it = m_el.find(indice);
        if (it == m_el.end() || !it->second)
            throw std::out_of_range(QStringLiteral("Elemento %1(%2) inesistente")
                                        .arg(m_nome)
                                        .arg(indice)
                                        .toStdString());
        return it->second;
    }
    bool esiste(int indice) const
    {
        const auto it = m_el.find(indice);
        return it != m_el.end() && it->second;
    }
    // Makes `w` element `indice` and names it "<array>_<indice>".
    T *imposta(int indice, T *w)
    {
        if (w)
            w->setObjectName(QStringLiteral("%1_%2").arg(m_nome).arg(indice));
        m_el[indice] = w;
        return w;
    }
    // The index of `w` in this array; -1 when it is not an element.
    int indiceDi(const QObject *w) const
    {
        for (const auto &[i, el] : m_el)
            if (el && el.data() == w)
                return i;
        return -1;
    }
    QList<int> indici() const
    {
        QList<int> out;
        for (const auto &[i, el] : m_el)
            if (el)
                out << i;
        return out;
    }
    const QString &nome() const { return m_nome; }

private:
    QString m_nome;
    std::map<int, QPointer<T>> m_el;
};

// Switches of the two common load steps.
struct OpzioniCaricamento {
    bool leggiRO = true;         // take oiAbilRW from the switch "/RO" of osParam
    bool noCaricamento = false;  // no "Caricamento maschera" notice
    bool ridim = true;           // scale the window and tell the engines
    // Controls that keep their designed back colour: each object name followed by ","
    // ("fraTot,labNote,"). A control is listed when its whole name is one of the items, without
    // regard to case ("Note" is not "labNote"). An element of a control array matches by its own
    // name ("che_5,") or by the array's ("che," keeps every element).
    QString psNoColore = QString();
};

// The find-and-replace memory of the text boxes: one for the whole program, shared by every
// window, kept for the whole run. vConfronto is the comparison mode (1 ignore case, 0 exact),
// Empty (invalid) until first set, then taken as 1.
struct CercaSostituisci {
    QString sCerca;
    QString sSostituisci;
    QVariant vConfronto;
};

class FinestraBase : public QWidget, public Funzioni::FinestraCaricabile, public OspiteMotore {
    Q_OBJECT
public:
    explicit FinestraBase(QWidget *parent = nullptr);
    ~FinestraBase() override;

    // ---- control arrays ----
    ArrayControlli<QLineEdit> txt{"txt"};
    ArrayControlli<QPlainTextEdit> txtm{"txt"};  // multi-line boxes of the same numbering
    ArrayControlli<QLabel> lab{"lab"};
    ArrayControlli<QLabel> label1{"label1"};
    ArrayControlli<QCheckBox> che{"che"};
    ArrayControlli<QComboBox> cob{"cob"};
    ArrayControlli<QPushButton> comHlp{"comHlp"};

    // ---- members of the menu layer ----
    QString osKeySec;
    QString osParam;
    QString osKeyLancia;
    QString osKeySecLancia;
    QString osParamLancia;
    // -1 from the start of the load until its end and after a failed load; 1 once loaded.
    int oiLoadOk = -1;
    // The user's right to change data: 0 read-only, 1 read-write.
    int oiAbilRW = 1;

    // ---- loading ----
    // Funzioni::FinestraCaricabile: runs Form_Load with oiLoadOk at -1; an exception leaves it
    // at -1 and propagates.
    void carica() override;

    // First common load step, first thing in the window's load: the company form colour
    // (coloreForm), the loading notice (avvisoCaricamento), "&" shown as such in every label,
    // the title, key preview, the read-only switch, the scaling factor to the engines ("RisVid",
    // from ridimensiona() with soloCalcolo true; 1 with no hook).
    // The colour and notice steps and the scaling ignore every failure; the others propagate.
    void FormLoadPri(const OpzioniCaricamento &opz = OpzioniCaricamento());
    // Second common load step, last thing in the window's load: window state, the window's mode
    // to its page and line engines, the line engine's row counter into txtRiga, the loading
    // notice taken down, the window scaled ("RisVidFatta" to the engines when the factor is
    // above 0).
    void FormLoadDop(const OpzioniCaricamento &opz = OpzioniCaricamento());

    // The row counter of a window with a line engine: FormLoadDop writes "current / total" of
    // the engine into it (nothing when the window has none).
    QPointer<QLineEdit> txtRiga;

    // The engines the window drives, for the load and key steps (not owned).
    enum class TipoMotore { Pagina, Linea, Lista, Griglia };
    void registraMotore(MotoreBase *motore, TipoMotore tipo);
    MotoreBase *motore(TipoMotore tipo) const;

    // ---- commands and requests of the menu layer ----
    // The window's command routine; its answer is "" when the command ran or was refused with a
    // message, else the text that stopped it.
    QString ButtonComando(const QString &psKey) override;
    // Close request from outside: closes the window (which may refuse through Form_Unload).
    void ChiudiFrm() override;
    // Back to the menu; the window stays open.
    void MenuFrm() override;
    // Common refresh of the window's rows.
    void DatRefresh() override {}
    // The window declares itself to the menu (the menu's "preppassaa", sent to every loaded
    // window); by default nothing.
    virtual void PassaA() {}
    // Another program launched this window again with its launch keys (handed over just before):
    // the window follows the launcher's request, such as showing the record it asks for; by
    // default nothing.
    virtual void AttivatoDaAltri() {}

    // ---- child windows (the protocol at the top of this file) ----
    // Opens `figlia` as a child of this window and disables this one until the child ends; then
    // this window is enabled again and `dopo` (the caller's Dopo… member) runs exactly once.
    // `carica` loads and shows the child; when it answers false (or throws) the child failed to
    // load: nobody is called back, this window is enabled again and the answer is false (the
    // exception passes on). Without `carica` the caller shows the child itself.
    bool apriFiglia(FinestraBase *figlia, std::function<void()> dopo, const std::function<bool()> &carica = {});
    // Lets the child open go: it stays open but calls nobody back.
    void lasciaFiglia();
    // The window that opened this one (nullptr when none).
    FinestraBase *ofrmTest() const { return m_chiamante; }

    // The sub-window a window has open, as the program shell asks for it to bring it forward:
    // `tipo` is its kind by the opener's own numbering (the invoice header: 1 detail lines,
    // 2 expenses, 3 due dates, 4 e-invoice data), -1 when none is open.
    struct SottoFinestraAperta {
        int tipo = -1;
        QWidget *finestra = nullptr;
    };
    // By default the child opened through apriFiglia while it is open (kind 0); a window that
    // opens its sub-windows in another way answers for them itself.
    virtual SottoFinestraAperta sottoFinestraAperta() const;
    // The innermost window open under `w`: the sub-window of its sub-window and so on, asked of
    // each window in turn; `w` itself when it has none open (or is no window of this base).
    static QWidget *finestraInterna(QWidget *w);

    // ---- common field behaviour ----
    // Focus colour on the box, unless it shows the error colour (forza: paint it anyway); every
    // other txt box of the window that still shows the focus colour gets the normal colour.
    void ImpColGotFocus(QWidget *box, bool forza = false);
    // Normal colour on the box, unless it shows the error colour (forza: anyway).
    void ImpColLostFocus(QWidget *box, bool forza = false);
    // Selects the whole text of the window's focused box.
    static void SelTestoAttivo();
    // Gives txt(indice) the focus and queues txt_KeyUp(indice, tasto): it runs once the events
    // already pending (the focus moves among them) have been handled, and not at all when the
    // window is gone by then.
    void FrmTastoTxt(int indice, int tastoQt);
    // Moves the focus to the next (passo > 0) or previous focusable control of the window,
    // wrapping around; false when no other control takes it.
    bool SpostaFocusTab(int passo);

    // ---- the company settings the common steps read (in the program's state) ----
    static QString &descrizioneDitta();   // appended to every title: "caption - company"
    static QString &statoFinestra();      // "2": windows open maximised
    static bool &tastierinoVirgola();     // the keypad's decimal point types ","
    static std::function<void()> &tornaAlMenu();  // MenuFrm's default action (set by the shell)

    // The company form colour; invalid (the suite's 0) keeps the designed colours.
    //
    // A control's back colour is the colour of its palette's background role (the role the
    // control paints its background with: Window for the window, labels, frames and check
    // boxes, Button for buttons, Base for text boxes, lists and grids). The system button-face
    // colour is the application palette's Button colour (active group), the colour the style
    // gives to windows and buttons; text boxes show the system window colour (Base) and so are
    // never recoloured. FormLoadPri paints the window and every named control of it (nested
    // ones included; Qt's own inner parts, named "qt_…", follow their control) whose back colour
    // is exactly that colour, unless the control is listed in OpzioniCaricamento::psNoColore;
    // a listed control keeps its colour even against the window's new one.
    static quint32 &coloreForm();

    // Shows the "Caricamento maschera" notice on the connection splash with the text given
    // ("Caricamento maschera" and the caption being loaded); an empty text takes the splash
    // down. Set by the shell; nothing is shown without it. Its failures are ignored.
    static std::function<void(const QString &testo)> &avvisoCaricamento();

    // The window's screen scaling: resolves the factor from the settings and, unless
    // soloCalcolo, scales the window; returns the factor applied. Set by the shell; with none
    // the factor is 1. Its failures are ignored (the engines are then not told).
    static std::function<double(QWidget *finestra, bool soloCalcolo)> &ridimensiona();

    // The menu's Ctrl shortcuts: asked with the key's code (codiceTasto, negated for
    // Ctrl+Shift), answers the menu function's text: "1" the menu ran the shortcut; "D…" or
    // "N…" a text to type into the focused txt box; anything else nothing. By default the menu
    // client of the suite's library object answers (no client: no shortcuts); tests replace it.
    // A failure reaches the window's key handling.
    static std::function<QString(int codice)> &scorciatoieMenu();

    // The input box of find and replace: the prompt and the proposed text; answers the text
    // typed, "" when cancelled. By default a QInputDialog with the program's title.
    static std::function<QString(const QString &richiesta, const QString &predefinito)> &chiediTesto();

    // The find-and-replace memory of the whole program.
    static CercaSostituisci &gtCercaSost();

    // The Windows virtual-key code of a key, as the suite's menu numbers its shortcuts:
    // letters 65-90 (either case), digits 48-57 (the keypad's 96-105), F1-F24 112-135,
    // Backspace 8, Tab 9, Enter 13, Shift 16, Ctrl 17, Alt 18, Pause 19, Caps Lock 20, Esc 27,
    // Space 32, PageUp 33, PageDown 34, End 35, Home 36, arrows 37-40 (left, up, right, down),
    // Insert 45, Delete 46, keypad * + - . / 106 107 109 110 111, and the punctuation keys of
    // the US layout ; = , - . / ` [ \ ] ' as 186-192 and 219-222 (their shifted characters,
    // "!" for 1 and so on, give the same code, since Qt reports Ctrl+Shift+1 as "!"). 0 for a
    // key with no such code.
    static int codiceTasto(int tastoQt, Qt::KeyboardModifiers modificatori = Qt::NoModifier);

protected:
    // The window's own load; called by carica().
    virtual void Form_Load() {}
    // The window's unload check: set `cancel` to keep it open. The default asks the engines
    // (PuoChiudere) once the window has loaded.
    virtual void Form_Unload(int &cancel);

    // Key handling, in the order of the common routines. tastoGiu runs for every key that goes
    // down in the window before the focused control sees it; returning true consumes the key.
    // The default: FormKeyDownCom, then FormKeyDownTol with no command chosen.
    virtual bool tastoGiu(QKeyEvent *e);
    // In this order: the help keys; the menu's Ctrl and Ctrl+Shift shortcuts (scorciatoieMenu);
    // find and replace in the focused text box (QLineEdit or QPlainTextEdit):
    //   Ctrl+Alt+F          asks the search text, selects its first occurrence;
    //   Ctrl+Alt+Shift+F    the same, last occurrence;
    //   Ctrl+Alt+PageDown / PageUp   next / previous occurrence from the selection start;
    //   Ctrl+Alt+S          asks search and replacement texts: a selection equal to the search
    //                       text is replaced and the next occurrence selected, otherwise the
    //                       first occurrence is replaced (with Shift: backwards, the last);
    //   Ctrl+Alt+Shift+PageDown / PageUp  the same with the texts of the last search;
    //   Ctrl+Alt+\ / Ctrl+Alt+Shift+\   later searches ignore case / compare exactly (the
    //                       suite's key 92; with Shift Qt reports the US layout's "|");
    // then Enter: a move to the next field (Shift+Enter: the previous one), except inside a
    // multi-line box with a partial selection and on a grid. True when the key was used.
    bool FormKeyDownCom(QKeyEvent *e);
    // F1, Ctrl+F1, Alt+F1: the online help (AiutoHtml); false when no help file is set.
    virtual bool tastoAiuto(QKeyEvent *e) { return AiutoHtml::TastiAiutoHtml(e, this); }
    // Keys that press the toolbar buttons of the registered engine. `psComando` is a command
    // the window chose for the key (run when its button is enabled, visible too for own
    // commands); `psTasto` a toolbar key the window preset. True when a command ran.
    bool FormKeyDownTol(QKeyEvent *e, QString psComando = {}, QString psTasto = {},
                        bool ricercaDopoSalva = true);

    // Entry, exit and key-up of the txt boxes. The defaults paint the focus colours.
    virtual void txt_GotFocus(int indice);
    virtual void txt_LostFocus(int indice);
    // While txt_GotFocus runs: the box has the keyboard back from a box, a lookup or another
    // window without having been left (its exit did not run), so what it held when entered is
    // still what its exit compares with.
    bool rientroNelCampo() const { return m_rientro; }
    virtual void txt_KeyUp(int indice, int tastoQt, int shift) { Q_UNUSED(indice); Q_UNUSED(tastoQt); Q_UNUSED(shift); }

    bool eventFilter(QObject *obj, QEvent *ev) override;
    void closeEvent(QCloseEvent *e) override;

    // Index in txt (or txtm) of a widget of the window; -1 when it is not a txt box.
    int indiceTxt(const QObject *w) const;
    // The text of a txt box, single- or multi-line.
    QString testoTxt(const QObject *w) const;

    // The end of this window as a child: its opener enabled again and called back, once (nothing
    // when no opener waits on it). The close runs it; a window whose opener reads members of its
    // derived class runs it first thing in its destructor.
    void finisciFiglia();

private:
    void coloraForm(const QString &psNoColore);
    bool tastoMenu(QKeyEvent *e);
    bool tastoCercaSostituisci(QKeyEvent *e);
    bool gestisciTastoPremuto(QKeyEvent *e);
    bool eseguiSeAttivo(Barra *b, const QString &chiave, bool ancheInvisibile = false);
    // The last steps of the list and line engines' keys: the command chosen, else the button of
    // Alt + the key.
    bool comandoOTasto(MotoreBase *motore, QKeyEvent *e, const QString &psComando, QString psTasto);
    // An engine variable written on every engine of the window.
    void scriviAiMotori(const QString &nome, const QVariant &valore);

    QPointer<QObject> m_campoDentro;  // the txt box entered and not left since
    QString m_testoAllaSospensione;   // what it held when its window last lost the keyboard
    bool m_rientro = false;
    std::map<TipoMotore, QPointer<MotoreBase>> m_motori;
    QPointer<FinestraBase> m_chiamante;
    QPointer<FinestraBase> m_figlia;  // the child opened through apriFiglia, until it ends
    std::function<void()> m_dopo;
    bool m_richiamato = false;
    bool m_anteprimaTasti = false;
    bool m_compagniTolti = false;  // the labels' buddies dropped (first load)
    bool m_invioInCampo = false;
};
