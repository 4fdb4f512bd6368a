#pragma once
// Small shared routines: the structure of the database, a user's scratch rows, the program's
// loaded windows, the hourglass, the account kind of the account search, option groups and combo
// boxes paired with value arrays, the comparison of two amounts after rounding.
//
// Windows are the application's top-level widgets; a window's name is its object name, and the
// member `oiNoHelp` (a window that asks to be hidden while a search is open) is its property of
// that name. Names and texts compare without regard to case.
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QWidget;

namespace Comune {

// Whether the table has the column / the table exists in the connection (blank key: the company
// database). Never fails: a missing table, a missing column or a failing connection give false.
bool EsisteCampoDb(const QString &tabella, const QString &campo, const QString &chiave = QString());
bool EsisteTabellaDb(const QString &tabella, const QString &chiave = QString());

// Deletes the user's scratch rows of a program (AppoggioTemp): 0 done, 1 failed (the error is
// shown here). The hourglass shows meanwhile.
int CancAppoggioTemp(const QString &utente, const QString &idProgramma);

// Whether a window of that name is loaded; its position among the loaded windows (with a caption
// that contains `parteTitolo` when given), or -1.
bool FormCaricata(const QString &nome);
int IndiceForm(const QString &nome, const QString &parteTitolo = QString());

// The hourglass pointer on or off. Calls do not nest: the first "off" restores the pointer that
// was there before the first "on".
void Clessidra(bool attiva);
bool ClessidraAttiva();

// Hides, before a search window opens, every visible window whose oiNoHelp is above 0 (and sets
// it to 2, so the window knows why it was hidden).
void NascondiFormRic();

// The account kind ("1" general, "2" supplier, "3" customer, "0" any) the account search shows,
// from the caller's request `tipoRic` (a number, or letters such as "c", "xg"), the text of the
// account box (which may lose a leading kind letter) and the key that opened the search (113 is
// F2). `flag` and `testo` are the further out values of the callers.
void TipoContoRic(const QVariant &tipoRic, QString &testoConto, int tasto, QString &tipoConto, bool &flag, QString &testo);

// Leaves an option group with nothing chosen.
void SvuotaLista(QAbstractButton *opzione);
void SvuotaLista(const QList<QAbstractButton *> &opzioni);
void SvuotaLista(QButtonGroup *gruppo);

// The element of the value array at the combo's current index ("" when none is chosen);
// `base` is the array's lower bound.
QVariant ValoreCombo(const QComboBox *combo, const QVariantList &valori, int base = 0);
// The index of the first element equal to the value (texts without regard to case), -1 when
// none; with `seleziona` the combo's current index becomes it (also -1 when `ancheAssente`).
int PosizCombo(QComboBox *combo, const QVariant &valore, const QVariantList &valori, bool seleziona,
               bool ancheAssente, int base = 0);

// -1, 0 or 1 comparing two amounts rounded to the places (minus the decimals: -8 for 8); with b
// Null: 0 when a is empty (no value or an empty text), else 1.
int ConfrValArrot(const QVariant &a, const QVariant &b, int posti);

// -1 when the value is -1, else 0.
inline int VeroDaMeno1(int valore) { return valore == -1 ? -1 : 0; }

}  // namespace Comune
