#pragma once
// Operations of the utility object on the windows' controls: values and colours of boxes,
// focus, combo boxes, the common entry and exit treatment of a typed field, the check of a
// window's fields, grid column formats and showing windows.
//
// Conventions every window follows so that these operations can find their way:
//  - The back colour of a box is its only mark of a wrong value. It is set and read through
//    ImpColoreSfondo / ColoreSfondo (the palette's Base role), never through a style sheet.
//  - An element of a control array ("txt(12)", "txtLiv(3)") has the object name
//    "<array>_<index>": "txt_12", "txtLiv_3". VerCampiForm reports fields by that name.
#include "suite/core/FunzioniDate.h"
#include "suite/core/FunzioniNumeri.h"

#include <QColor>
#include <QPalette>
#include <QFont>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTableView;
class QWidget;

namespace Funzioni {

// Field kinds of the entry and exit treatments, numbered as the database's column type codes.
// (Not the kinds of values, TipoDato, which number the same kinds differently.)
enum class TipoCampo {
    Booleano = 1,
    Byte = 2,
    Intero = 3,
    Lungo = 4,
    Valuta = 5,
    Singolo = 6,
    Doppio = 7,
    Data = 8,
    Testo = 10,
    Memo = 12,
};

// ---- values and colours of controls ----
// The value a control stands for: the text of a text box, the caption of a label or button, the
// text of a combo's current entry (an editable combo: its edit text), the plain text of a text
// editor; a check box gives 0 clear, 1 ticked, 2 grey. Null pointer: an invalid QVariant.
QVariant ValoreControllo(const QWidget *w);
// True when the control's value is blank (see Vuoto on values; an absent control is blank).
bool Vuoto(const QWidget *w, TipoDato tipo = TipoDato::Testo, bool zeroVuoto = false);

QColor ColoreSfondo(const QWidget *w);
void ImpColoreSfondo(QWidget *w, const QColor &c);
// Gives the control the palette `p`; nothing when the control already has those colours as its
// own (set on it, not inherited from its parent), since setting one resolves it against the
// parent's and tells every child.
void ImpPalette(QWidget *w, const QPalette &p);

// ---- focus ----
// Gives the focus to the control when it is visible and enabled; true when it was given.
// (The callers' second argument is always True.)
bool DaiFuoco(QWidget *w);
inline bool ImpFocus(QWidget *w) { return DaiFuoco(w); }
inline bool AbilCampo(QWidget *w) { return DaiFuoco(w); }

// ---- combo boxes ----
// The entries of code combos read "<code> - <description>" ("A - Agente"); an entry's code is
// the text before its first hyphen, trimmed.
// Selects the first entry whose code equals `testo` (trimmed, without regard to case); none
// (index -1) when the text is blank or no entry matches. Returns the index selected.
int ComboDaTesto(QComboBox *combo, const QString &testo);
// The code of the current entry ("" when none is selected).
QString TestoDaCombo(const QComboBox *combo);
// Selects the first entry whose item data equals `codice` (compared as trimmed texts without
// regard to case); none when no entry matches. Returns the index selected.
int ComboDaCodice(QComboBox *combo, const QVariant &codice);
// The item data of the current entry, as text ("" when none is selected).
QString CodiceDaCombo(const QComboBox *combo);

// Clears the control and every control inside it: text boxes and editors emptied, combo boxes
// left with no entry chosen, check boxes cleared. Labels and buttons keep their captions.
void AzzeraControlli(QWidget *w);

// ---- entry and exit treatment of a typed field ----
// On entry: the box takes the focus colour, unless it is marked wrong (error colour), which it
// keeps. A number (kinds Byte to Doppio) shows its edit form, whatever its display mask: the
// thousands separators of "1.234,56" go, leaving "1234,56". `colNormale` is the colour the box goes back to when EsciCampo finds
// its value right (the context's normal colour when invalid).
void EntraCampo(QLineEdit *box, TipoCampo tipo, const QColor &colNormale = {});
// On exit: a number (kinds Byte to Doppio) is rewritten with the mask through Formatta (Byte,
// Intero and Lungo also refuse decimals and values out of their range); a Data is checked and
// rewritten as dd/mm/yyyy by VerData. A value that is not right leaves its text as typed and
// paints the box with the context's error colour; a right or blank one gives it back the normal
// colour of EntraCampo. Text kinds only get the normal colour. True when the value is right.
bool EsciCampo(QLineEdit *box, TipoCampo tipo, const QString &maschera = {});

// The window's field check: looks at every control of `form` (hidden pages included), in the
// order of the window's tree, whose object name is "<array>_<index>", and reports the first
// whose back colour is `colErrore`: its array name in lower case ("txt", "txtliv") in
// `nomeArray` and its index in `indice`. Returns the number of such fields (0: all right; then
// `nomeArray` is "" and `indice` 0). When `nomeArray` comes in as "-<name>", the controls inside
// the container with that object name ("-PicEvid") are not looked at.
int VerCampiForm(QWidget *form, const QColor &colErrore, QString &nomeArray, int &indice);

// ---- dates and times typed in a box ----
// VerData / VerOra (suite/core/FunzioniDate.h) on the box's text: the box is read and, when the
// value is accepted (a date also when blank), rewritten in its normal form.
int VerData(QLineEdit *box, QString *msg = nullptr);
EsitoOra VerOra(QLineEdit *box, const QString &formato = QStringLiteral("hh:mm:ss"),
                int obbligatoria = 0);

// What a date or time check does to a box whose value it refuses: paints it with the error
// colour, puts the focus back into it, or both.
enum class Reazione { Colore, Fuoco, ColoreEFuoco };

// Date check of a box with its reaction. VerData on the box; then a date before `dataMinima`
// (an invalid QDate means no limit) is refused with DataNonValida and "Data troppo piccola" in
// *msg. A refused date gets the reaction; an accepted or blank date gives the box `colNormale`
// (the context's normal colour when invalid). Returns the status.
int VerDataTxt(QLineEdit *box, Reazione reazione, const QColor &colNormale = {}, QString *msg = nullptr,
               const QDate &dataMinima = {});

// Time check of a box with its reaction: VerOra on the box (a time is written back normalised,
// a blank accepted as typed is left alone); "Ora Obbligatoria" or "Ora non valida" in *msg for a
// refused time, which gets the reaction; an accepted time gives the box `colNormale`.
EsitoOra VerOraTxt(QLineEdit *box, const QString &formato, Reazione reazione, int obbligatoria = 0,
                   const QColor &colNormale = {}, QString *msg = nullptr);

// Interval check of two boxes (VerIntervallo on their values).
int VerIntervallo(const QWidget *da, const QWidget *a, TipoDato tipo);

// ---- grids ----
// Writes `valore` (a null QVariant for Null) into the current row of the grid, in the column
// bound to the field `campo` (the model's record field name for SQL models, else the column
// header, without regard to case). False when there is no current row or no such column.
bool IndColonna(QTableView *griglia, const QString &campo, const QVariant &valore);

// Formats the grid's columns by the type of their values: dates (and ISO date texts as the
// database gives them) as `formatoData`, with the time when it has one; decimal numbers the
// Italian way ("1.234,5"); whole numbers without grouping (years, reference numbers); with the
// option "M", texts of several lines shown on one. A date cell is edited as dd/mm/yyyy and
// written back, through VerData, in the type it had; a wrong date is not written.
// `mascheraData` is the date input mask of the callers ("999/99/9999") and is not needed.
void FormColGriglia(QWidget *form, QTableView *griglia, const QString &opzioni = QStringLiteral("M"),
                    const QString &mascheraData = QStringLiteral("999/99/9999"),
                    const QString &formatoData = QStringLiteral("dd/mm/yyyy"));
// The same for a grid bound to a result set (the set is the grid's model).
inline void FormColGrigliaRec(QWidget *form, QTableView *griglia,
                              const QString &opzioni = QStringLiteral("M"),
                              const QString &mascheraData = QStringLiteral("999/99/9999"),
                              const QString &formatoData = QStringLiteral("dd/mm/yyyy"))
{
    FormColGriglia(form, griglia, opzioni, mascheraData, formatoData);
}

// ---- windows ----
// A window whose loading can fail implements this: MostraForm loads it once, before showing
// it the first time. An exception thrown by carica() is a failed load.
class FinestraCaricabile {
public:
    virtual ~FinestraCaricabile() = default;
    virtual void carica() = 0;
};

// What MostraForm did.
struct EsitoMostra {
    bool mostrata = false;  // the window is on screen (or, modal, was shown and closed)
    int errore = 0;         // the error number when not shown (a database error's number, else 1)
    QString testo;          // the error text when not shown
    int risultato = 0;      // a modal dialog: the result of exec()
};

// Loads (FinestraCaricabile) and shows the window. `tipoForm`: -1 as designed, 0 normal,
// 1 minimised, 2 maximised. `modale` 1: a QDialog runs modally (exec) and the call returns when
// it closes; any other widget is shown application-modal. `modale` 0: shown modeless.
// A null window or a failed load: not shown, with the error.
EsitoMostra MostraForm(QWidget *w, int tipoForm = -1, int modale = 0);

// True when a modal window is shown: the application's active modal window, or one of
// `finestre` visible and modal.
bool VerModale(const QList<QWidget *> &finestre = {});

// Empties a keyed collection (any container with clear()).
template <class Collezione>
void SvuotaCollezione(Collezione &c)
{
    c.clear();
}

// The font dialog with `titolo`, starting from `iniziale`; nothing when the user cancels.
std::optional<QFont> ScegliFont(const QFont &iniziale, const QString &titolo, QWidget *parent = nullptr);

// ---- status bar ----
// A window's status bar "staMessaggi" with text panels named "staMessaggi_<key>"
// ("staMessaggi_Messaggio"), in the order given; `largo` the panel that takes the spare width
// (empty: they share it). Added at the end of the window's layout when it has one.
QStatusBar *CreaBarraMessaggi(QWidget *finestra, const QStringList &pannelli, const QString &largo = {});
// The panel of that key (nullptr when there is no bar or no such panel).
QLabel *PannelloMessaggi(const QStatusBar *barra, const QString &chiave);

}  // namespace Funzioni
