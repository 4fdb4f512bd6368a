#pragma once
// The due dates of an invoice rebuilt from its payment terms and its current footer.
//
// Two steps, so that nothing is lost when the first one fails:
//  - CalcolaScadenze computes the footer, the split-payment rule and the due dates and writes
//    nothing. Every reason not to go on is a failure with the text the clerk is shown: footer
//    errors, generator errors, and also terms that give no due date at all (an invoice is never
//    left silently without due dates).
//  - ScriviScadenze replaces the invoice's rows with the computed ones in one transaction:
//    either the old rows stay or the new ones are all there. A database error is thrown
//    (ErroreDb) after the rollback.
// Rows carry a row number of their own, so two instalments falling on the same date are stored
// side by side.
//
// The euro amount of every row follows the document currency (ImportoEuroScadenza), the same
// rule the due-dates grid applies to the rows typed by hand.
#include "common/Ambiente.h"
#include "suite/core/Esito.h"
#include "suite/core/Valuta.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

namespace Documenti {

// The invoice as the due-dates window knows it.
struct FatturaScadenze {
    int16_t anno = 0;
    int32_t numRif = 0;
    QString pagamento;      // payment terms (Pagamenti)
    QString clieForn;       // customer account "gg-mm-cccc"
    QString causaleCoge;    // accounting causal of the document type
    int numDecMon = 2;      // decimals of the document currency
    QString moneta, cambio, monOper;  // document currency, its rate and operator
    // Tables of the footer and of the due dates.
    QString tabTesta, tabDett, tabLiv, tabSpese, tabScad;
};

struct RataScadenza {
    QDate data;
    Valuta importo;
    Valuta importoEuro;
};

struct ScadenzeCalcolate {
    std::vector<RataScadenza> rate;
    QDate decorrenza;  // start date of the terms, stored on every row
};

// The euro value of an amount of the document currency: the amount itself for the euro,
// otherwise converted at the document's rate and operator.
Valuta ImportoEuroScadenza(Valuta importo, const QString &moneta, const QString &cambio, const QString &monOper,
                           const Comune::DbDitta &ditta);

// Whether the causal keeps the VAT out of the due dates: "SplitPay" "S" with a VAT group of its
// own or the company's split-payment group ("CauCon.GruppoIvaSplit").
bool ScissionePagamenti(const QString &causale, MenuClient *menu);

// The due dates for the reference date; a failure's text is the message for the clerk.
Esito<ScadenzeCalcolate> CalcolaScadenze(const Comune::DbDitta &ditta, const FatturaScadenze &f, const QDate &dataRif);

// Replaces the invoice's due dates with `s` in one transaction; throws on a database error,
// leaving the old rows in place.
void ScriviScadenze(const Comune::DbDitta &ditta, const FatturaScadenze &f, const ScadenzeCalcolate &s);

}  // namespace Documenti
