#pragma once
// Fields of a record window bound to the columns of a table: what the page engine (ComPag) and
// the line engine (LinPag) know of each bound control, and the conversions between the text a
// control shows and the values the database keeps.
//
// A binding ties one control to one column, or to several through a composite name:
// "|-|GruppoCli|MastroCli|ContoCli" (the first character separates the items, the second item is
// the character that joins the parts on screen, the others are the stored columns): the control
// shows "01-02-0003" and the engine writes "01", "02", "0003".
//
// Controls: a text box (QLineEdit, QPlainTextEdit), a label (QLabel: shown, never typed into,
// still read and written with the row), a check box ("S" ticked, "N" clear, grey = no value) or a
// combo box (the code of the chosen entry). A hidden control is bound like a visible one.
//
// Size: for a number ±I.D, I integer digits and D decimals, a negative size admitting a minus
// sign ("-14.3", "8.2", "6"); for a text the most characters (also set as the box's maximum
// length). 0 or less on a text: no limit.
#include "suite/core/GestDb.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// How a field's text is read as a number: as the kind of its column says, or as a whole or a
// decimal number whatever that kind.
enum class TipoNumero { DellaColonna, Intero, Decimale };

struct DescrittoreCampo {
    QString colonna;          // as given at binding: a column or a composite name (the key of the field)
    QStringList colonne;      // the stored columns (one, or the composite's parts)
    QString unione;           // the joining character of a composite; empty for one column
    QPointer<QWidget> controllo;
    QString didascalia;       // the field's name in messages
    int chiave = 0;           // order of the key part (1, 2, 3 …); 0 not a key part
    int oiKeyFisso = 0;       // 2: the key part keeps the window's value (navigation stays within it)
    int riferimento = 0;      // 2: a number written by other programs: shown, never written
    int sorgente = -1;        // 2: read from a joined table, never written
    QString osAzzCampo;       // value of the field on a new record or row
    double dimensione = 0;    // see above
    int oiObblig = 0;         // not 0: the field must not be blank when the record is saved
    QString maschera;         // display mask (Funzioni::Formatta notation)
    QString operatore = QStringLiteral("=");  // search comparison: "=", "like*"
    TipoNumero tipoValore = TipoNumero::DellaColonna;
    QString titoloGriglia;    // heading of the field's grid column
    QString colonnaGriglia;   // the grid column that holds a composite joined
    QString formatoGriglia;   // number format of the grid column
    bool finale = false;
    GenereColonna genere = GenereColonna::Altro;  // kind of the (first) stored column

    bool composito() const { return colonne.size() > 1; }
    bool numerico() const;
    bool scrivibile() const { return riferimento != 2 && sorgente != 2; }
    // Whole digits, decimals and sign of a numeric size.
    int cifreIntere() const;
    int decimali() const;
    bool segno() const { return dimensione < 0; }
};

namespace Legame {

// Splits a binding's column text into stored columns and joining character.
void leggiNome(const QString &colonna, QStringList &colonne, QString &unione);
// A binding of the control to the column (or composite), with the other values at their
// defaults.
DescrittoreCampo descrittore(const QString &colonna, QWidget *controllo);

// The text a control stands for, and writing it.
QString testo(const QWidget *controllo);
void impostaTesto(QWidget *controllo, const QString &testo);
// True when the control takes typing (a text box, check or combo that is not read-only).
bool digitabile(const QWidget *controllo);
void impostaSolaLettura(QWidget *controllo, bool solaLettura);

// Database values of the field's columns → the text shown (formatted with the mask; a date as
// dd/mm/yyyy; a composite joined).
QString testoDaValori(const DescrittoreCampo &d, const QVariantList &valori);
// The text shown → the values to store, one per column (blank gives Null); a key part as a code
// (Funzioni::FormaCodice), so it is stored and searched for in one form.
QVariantList valoriDaTesto(const DescrittoreCampo &d, const QString &testo);

// The field's name in messages: the caption the window shows beside its control, else the
// caption given at binding, else the name given at binding.
QString nomeCampo(const DescrittoreCampo &d);
// The caption a window (FinestraBase) shows for a control: the caption of the control's number
// (label1), without its trailing colon; "" when it shows none.
QString didascaliaMostrata(const QWidget *controllo);

// Checks a typed text against the field's kind and size. Empty result: right (and `normale`
// receives the text formatted with the mask); otherwise the reason, for the user.
QString verifica(const DescrittoreCampo &d, const QString &testo, QString *normale = nullptr);

// Applies what the binding implies to its control: the maximum length of a text box.
void preparaControllo(const DescrittoreCampo &d);

// ---- the bindings of a window, as the page and line engines keep them ----
using Campi = std::deque<DescrittoreCampo>;
// The texts of the controls when a row was put on the page: the base of the changes.
using BaseTesti = std::map<const DescrittoreCampo *, QString>;

// The binding named `colonna`: by the name given at binding, then by one of its stored
// columns (without regard to case); nullptr when none.
DescrittoreCampo *trova(Campi &campi, const QString &colonna);
// The focus to the control of the binding named `colonna` (the name given at binding).
void focalizza(const Campi &campi, const QString &colonna);
// Every control shows the values of its columns, read by `leggi` (column name → value).
void mostraValori(const Campi &campi, const std::function<QVariant(const QString &)> &leggi);
// The texts of the controls now.
BaseTesti fotografa(const Campi &campi);
// Whether the text of the field differs from the base.
bool cambiato(const BaseTesti &base, const DescrittoreCampo &d);
// A control editable or not, with the text colour that says which.
void impostaModificabile(QWidget *controllo, bool editabile, const QColor &testo, const QColor &testoDisab);
// The check of a field in a save: "Campo obbligatorio: <name>" for a blank required field,
// else, with `verificaTipo`, its kind and size (verifica); "" when right.
QString controlloSalvataggio(const DescrittoreCampo &d, const QString &testo, bool verificaTipo);
// "a = ? AND b = ?" for the columns.
QString condizione(const QStringList &colonne);
// "col = ?" and its value for each stored column of the field that `testo` does not leave blank.
void condizioniValori(const DescrittoreCampo &d, const QString &testo, QStringList &cond, QVariantList &valori);
// The INSERT of the written fields (blank columns left out), and of the columns and values of
// `altre` after them; `valori` receives the values.
QString sqlInserimento(const QString &tabella, const Campi &campi, QVariantList &valori,
                       const std::vector<std::pair<QString, QVariant>> &altre = {});
// The value a column held when the row was read, as the driver gave it; nullopt for a column
// whose value was not kept (written without a check).
using ValoreLetto = std::function<std::optional<QVariant>(const QString &colonna)>;
// The UPDATE of the written fields changed from `base` (and not left out by `salta`) in the
// row whose key columns `colonneChiave` hold `valoriChiave`; "" when nothing changed. `valori`
// receives the values. With `letto`, every written column that is not a key column must still
// hold its value as read (Null compared as Null), so a row another user changed in a written
// column since it was read is not touched: the statement updates no row.
QString sqlAggiornamento(const QString &tabella, const Campi &campi, const BaseTesti &base,
                         const std::function<bool(const DescrittoreCampo &)> &salta, const QStringList &colonneChiave,
                         const QVariantList &valoriChiave, QVariantList &valori, const ValoreLetto &letto = {});
// The stored columns of the fields sqlAggiornamento writes (same rule), each once.
QStringList colonneScritte(const Campi &campi, const BaseTesti &base,
                           const std::function<bool(const DescrittoreCampo &)> &salta);
// A text longer than its column takes: "Testo troppo lungo (al massimo N caratteri): <field>",
// for each stored column of the field whose most characters `massimo` gives (0: no limit);
// "" when every part fits.
QString controlloLarghezza(const DescrittoreCampo &d, const QString &testo,
                           const std::function<int(const QString &colonna)> &massimo);

}  // namespace Legame
