#pragma once
// Currency conversion between the document currency, lire and euro.
//
// Lire and euro convert at the fixed rate of the changeover (the company's "Ditta.CambioLiraEuro",
// 1936,27, with operator "/"): euro = lire / rate, lire = euro x rate; no inverse rate is ever
// used, and another currency converts to lire through its euro value, unrounded. A currency with
// operator "/" gives euro = amount / rate, any other operator euro = amount x rate.
//
// Results are rounded to the nearest (half away from zero) at the decimals of their currency, or
// through the company's rounding bands ArrotLire / ArrotEuro. The bands are read once per run,
// on their first use, and kept (DimenticaTabelleArrot forgets them).
//
// Amounts and rates are numbers or number texts ("1936,27"); every result is a double.
#include "calc/CalcoliImpostazioni.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace Calcoli {

// The amount, given in `moneta` (omitted: the company currency), in euro. The lira takes the
// company's rate and operator, the euro rate 1; another currency its rate (blank = 0) and operator
// (omitted = the lira operator). Operator "/" with rate 0 leaves the amount as it is. With
// `tabella` the result goes through the euro bands, else with `arrotonda` it is rounded to
// `decimali` (omitted: the euro decimals). The bands are read through `ditta` (omitted: the
// program's company connection).
double ConvInEuro(const QVariant &importo, const QVariant &cambio, const std::optional<QString> &operatore,
                  const std::optional<QString> &moneta, bool arrotonda, std::optional<int> decimali = std::nullopt,
                  bool tabella = false, const Comune::DbDitta *ditta = nullptr);

// The euro amount in `moneta` (omitted: the company currency). The lira takes the company's rate
// and operator, the euro rate 1; another currency its rate (blank = 1) and operator. Operator "*"
// divides (rate 0 leaves the amount), any other multiplies. With `tabella` the result goes through
// the lira bands, else with `arrotonda` it is rounded to `decimali` (omitted: the lira decimals).
double ConvDaEuro(const QVariant &importo, const QVariant &cambio, const QString &operatore,
                  const std::optional<QString> &moneta, bool arrotonda, std::optional<int> decimali = std::nullopt,
                  bool tabella = false, const Comune::DbDitta *ditta = nullptr);

// What ConvValuta converts and how.
struct ArgConvValuta {
    QVariant importo;                       // the amount
    QVariant cambio;                        // rate of `moneta` (number or decimal text)
    QString operatore;                      // its operator
    std::optional<QString> moneta;          // the currency; omitted: the company currency
    bool arrotLire = false;                 // round the lire amount
    bool arrotEuro = false;                 // round the euro amount
    bool arrotMoneta = false;               // round the amount in `moneta` (source "M" only)
    std::optional<int> decLire;             // omitted: the lira decimals
    std::optional<int> decEuro;             // omitted: the euro decimals
    std::optional<int> decMoneta;           // omitted: the euro decimals
    bool tabLire = false;                   // round the lire amount through ArrotLire
    bool tabEuro = false;                   // round the euro amount through ArrotEuro
    QString origine = QStringLiteral("E");  // "M": the amount is company money (lire or euro as
                                            // `valutaOrigine` says); anything else: it is in `moneta`
    QString valutaOrigine = QStringLiteral("E");  // with "M": "L" lire, anything else euro
    bool derivaCoppia = false;              // derive the second of lire/euro from the first, rounded
};

struct EsitoConvValuta {
    double lire = 0;       // the amount in lire
    double euro = 0;       // the amount in euro
    double moneta = 0;     // the amount in `moneta`
    double risultato = 0;  // source "M": `moneta`; otherwise the amount in the company currency
};

// The amount as a lire/euro pair and in the document currency.
EsitoConvValuta ConvValuta(const ArgConvValuta &arg, const Comune::DbDitta *ditta = nullptr);

// Lire to euro at the company's rate, through the euro bands with `tabella`, else rounded to
// `decimali` (omitted: the euro decimals) with `arrotonda`.
double ConvLiraEuro(const QVariant &lire, bool tabella, bool arrotonda, std::optional<int> decimali = std::nullopt,
                    const Comune::DbDitta *ditta = nullptr);
// Euro to lire at the company's rate, through the lira bands with `tabella`, else rounded to
// `decimali` (omitted: the lira decimals) with `arrotonda`.
double ConvEuroLira(const QVariant &euro, bool tabella, bool arrotonda, std::optional<int> decimali = std::nullopt,
                    const Comune::DbDitta *ditta = nullptr);

// The amount rounded through the bands of ArrotLire ("L") or ArrotEuro (any other kind): the
// first band, in ascending FinoA order, whose FinoA is not below the amount, else the last band;
// the amount is rounded to a multiple of the band's ValArrot in the direction of its TipoArrot. A
// band whose step is 0 or less rounds to the currency decimals in its direction. A table with no
// rows, or whose first TipoArrot is "Nessuno", rounds to the nearest at the currency decimals.
// Failures of the database reach the caller.
double ArrotTabella(const Comune::DbDitta &ditta, double importo, const QString &tipo);
// Forgets the bands read so far (the next ArrotTabella reads them again).
void DimenticaTabelleArrot();

struct InfoMoneta {
    int numDec = 2;                        // decimals of amounts
    int numDecGest = 2;                    // decimals of unit values
    QString operatore = QStringLiteral("/");
    QString cee = QStringLiteral("N");     // "S": a currency of the European Union
};
// A currency's row of Monete; a code missing from the table gives the defaults above.
InfoMoneta LeggiMoneta(const Comune::DbDitta &ditta, const QString &moneta);

}  // namespace Calcoli
