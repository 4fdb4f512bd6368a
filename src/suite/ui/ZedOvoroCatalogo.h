#pragma once
// The kinds the help and decoding service knows: for each, the coded table, the code and
// description columns, the columns that the extra keys fill, the columns the search list shows,
// the fields callers read by name, and the computed fields it offers. One entry per kind; the
// names are matched without regard to case. Any column of the kind's table may also be asked for
// by name (it is checked against the schema); a name that is neither is an ErroreZedOvoro.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <vector>

namespace ZedOvoroCatalogo {

// Kinds whose code or key is built in a way of their own.
enum class Speciale {
    Nessuno,
    Conto,          // code "gg-mm-cccc" or "ggmmcccc" split into Gruppo, Mastro, Conto; key: account kind
    Livello,        // key: article and level number (1, 2): the level must belong to the article's group
    IndSped,        // key: the account (Gruppo, Mastro, Conto) the address belongs to
    PdcDicIntenti,  // numeric code; key: the customer account
    ArticoloCod,    // key: 1 = the text may be the article's barcode
    ArtListino,     // code: the article; keys: level 1, level 2, unused, date of validity
    Lotti,          // "§recmulti§" gives the number of lots matching
};

struct Voce {
    QString tipo;                // the kind's name
    QString tabella;             // the coded table
    QString unioni;              // tables joined after the coded table in the FROM clause (empty: none)
    QString codice;              // the code column (for Conto: the display form of the account)
    QString descrizione;         // the description column or expression
    Speciale speciale = Speciale::Nessuno;
    bool codiceNumerico = false; // the code is a whole number
    QStringList ricerca;         // further columns of the search list (after code and description)
    QStringList campi;           // fields callers read by name (documentation; checked in tests)
    QList<QPair<QString, QString>> espressioni;  // computed fields: name -> SQL over the FROM clause
    QList<QPair<QString, QString>> unite;        // tables joined in `unioni`: name used -> table
    // For a coded table that grows with the firm's history (articles, price lists, lots, accounts
    // and their addresses and declarations): the indexes a look-up reads it by whatever the
    // planner's statistics say, each after its first column, in order of preference. The first
    // whose column the look-up binds to a value is named (Piani::PerIndice); with none bound, or
    // for the small tables of settings (empty here), the planner chooses.
    QList<QPair<QString, QString>> indici;
};

// The entry of a kind; throws ErroreZedOvoro for a kind the service does not know.
const Voce &voce(const QString &tipo);
// The entry of a kind, or nullptr.
const Voce *trova(const QString &tipo);
// The kind whose table is `tabella` and code column `colonna` (DecodCodiceBox); nullptr when none.
const Voce *perTabella(const QString &tabella, const QString &colonna);
// Every entry, in the catalogue's order.
const std::vector<Voce> &voci();

}  // namespace ZedOvoroCatalogo
