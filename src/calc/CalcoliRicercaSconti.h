#pragma once
// Quantity and table discounts of an article for a party, and their application to the discount
// texts of a line.
//
// Both discount tables (ScoQua by quantity thresholds, Sconti) hold one row per key combination;
// a key a row does not use holds the marker ("~ç~"; "~ç" in Gruppo and Mastro, "~" in Tipo). One
// prioritised query tries the most specific combinations first: the first row of the result
// applies.
#include "calc/CalcoliImpostazioni.h"

#include <QString>
#include <QVariant>

class GestRec;

namespace Calcoli {

// The keys of a discount search: who buys what.
struct ChiaviSconto {
    QString tipo;         // party type
    QString articolo;
    QString conto;        // the party's account ("GG-MM-CCCC"), blank or "~ç~" when there is none
    QString categoria;    // the customer's category
    QString artGruppo;    // the article's group and subgroup
    QString artSottoGru;
    QString schema;       // the document type's TabSconti: "1" or another numbering of the priorities
};

// Appends to `sql` one select of the discount query on `tabella` ("ScoQua" or "Sconti"): the rows
// whose keys are exactly the values given (pass the markers for keys not used), numbered
// `priorita` in the column Ord; with `filtroTipo` non-zero also by party type; with a quantity
// that is not blank and 0 or more, the rows whose threshold DaQuantita is not above it.
void PrepSelSconti(const Comune::DbDitta &ditta, const QString &tabella, QString &sql, int priorita, const QString &articolo,
                   const QString &conto, const QString &categoria, const QString &artGruppo,
                   const QString &artSottoGru, int filtroTipo, const QString &tipo, const QVariant &quantita);

// Opens in `rec` the whole prioritised query on `tabella` (ordered by priority, then by the
// highest threshold) and returns the key of the set; the caller reads its first row and closes it.
QString PrepSqlSconti(const Comune::DbDitta &ditta, const QString &tabella, GestRec &rec, const ChiaviSconto &chiavi,
                      int filtroTipo, const QVariant &quantita);

// A discount found, with its price and commission reduction.
struct ScontoTrovato {
    double prezzo = 0;                   // the price that goes with it in the currency (0 = none)
    QString modo = QStringLiteral("T");  // "T": none found
    QString sconto;                      // the cascade text
    double ridProvv = 0;                 // commission reduction (-1: ScoQua has no such column)
};

// The quantity discount of `quantita` (a number or number text): modes "0" added to the others,
// "1" replacing the customer discount, "2" the table discount, "3" both. Returns whether the
// line's discounts must be applied again: false when quantity discounts are off ("Fat.ScontoQta"
// "N"), on a failure (shown), or when nothing was found and the quantity box was blank before.
bool CercaScontoQta(const Comune::DbDitta &ditta, const ChiaviSconto &chiavi, const QVariant &quantita, const QString &moneta,
                    const QString &testoPrecedente, ScontoTrovato &esito);

// The table discount (mode: the row's SommaSost). Never searched without a party (then true).
// Returns false when nothing was found and the table box was blank before, or on a failure.
bool CercaScontoTab(const Comune::DbDitta &ditta, const ChiaviSconto &chiavi, const QString &moneta,
                    const QString &testoPrecedente, ScontoTrovato &esito);

// The discount state of one line, kept by its window. The modes "N" mean "not searched yet".
struct ScontiRiga {
    ScontoTrovato qta{0, QStringLiteral("N"), QString(), -2};   // quantity discount
    ScontoTrovato tab{0, QStringLiteral("N"), QString(), -2};   // table discount
    QString scontoArticolo;                                      // the article's own discount
    // The price-list discount and mode as the price search gave them ("M" join with the article's
    // discount, "S" replace it, "0" leave it, "L" the document list's, "Q"/"P" a promotion price
    // with or without the customer's discount, anything else clears it).
    QString modoListino = QStringLiteral("N");
    QString scontoListino;
    QString modoListinoDoc;   // the document price list's own mode and discount
    QString scontoListinoDoc;
    QString scontoCliente;    // the party's discount
};

// The window whose line is being discounted, as the discount application needs it.
class FinestraPrezzo {
public:
    virtual ~FinestraPrezzo() = default;
    // Runs the window's price search for its current line (when the line is ready for one) and
    // leaves the discount and mode that came with the price in the modoListino and scontoListino
    // of the ScontiRiga the window handed to ImpostaSconti.
    virtual void CercaPrezzo() = 0;
};

// The texts of the five boxes of a line the discounts are written into: the window hands in what
// its boxes hold and writes back what comes out.
struct TestiSconto {
    QString cliente;   // "Sconto Cliente:"
    QString articolo;  // "Sconto Art.:"
    QString quantita;  // "Sconto Qta:"
    QString tabella;   // "Sconto Tab:"
    QString prezzo;    // "Prezzo"
};

// Fills the line's discount texts from every discount source, each replacing or adding to the
// others as its mode says. `azzera` recomputes every box even when it holds a value;
// `scontoArticolo` works the article box out from the price list (the detail window; it calls
// finestra->CercaPrezzo() when the price-list mode is still "N"). A promotion price keeps only
// the customer's discount ("Q") or none ("P"). A quantity discount's or table discount's price
// above 0 goes into the price text, the quantity one first.
void ImpostaSconti(const Comune::DbDitta &ditta, FinestraPrezzo *finestra, TestiSconto &testi,
                   const ChiaviSconto &chiavi, const QVariant &quantita, const QString &moneta, ScontiRiga &stato,
                   int decimali, bool azzera, bool scontoArticolo);

}  // namespace Calcoli
