#pragma once
// The automatic expense rows of an invoice, kept in step with its header: the bank-charge row and
// the stamp-duty row that follow the payment terms, the standard expenses of a new invoice, the
// customer's own expense and the social-security fund's contribution.
//
// Automatic rows are ordinary expense rows: nothing marks them, and the user may change or delete
// them afterwards in the expenses window. Each routine is all or nothing: it runs in a transaction
// of its own, nested in the caller's when one is open (the header's save of a change), and a
// failure (ErroreDb from the database) leaves the invoice's rows as they were and reaches the
// caller as an exception. Missing data is no failure: a customer, payment terms or expense code
// that does not exist, a currency the code may not be charged in, a zero amount, percentage or
// instalment count simply mean no expense on that side.
#include "common/Ambiente.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace SpeseAutomatiche {

// The invoice whose expense rows change, and the table that holds them.
struct FatturaSpese {
    Comune::DbDitta ditta;
    QString tabella;
    int anno = 0;
    int32_t numRif = 0;
};

// What decides an invoice's payment-terms expense, as it was when last shown or saved ("old", all
// blank for a new invoice) or as it is now ("new").
struct LatoSpesa {
    QString segno;                // sign of the document type: blank or "-" (credit notes) charges nothing
    QString cliente;              // customer account as typed ("01-02-0003" or "01020003")
    QString pagamento;            // payment terms
    QString moneta;               // invoice currency
    std::optional<QString> flag;  // the invoice's own charge switch ("S" charges)
};

// The bank-charge row: the expense (TipoAddebito "R", an amount not 0) of the payment terms times
// their instalments. When both sides carry a switch the switches decide; otherwise the customer's
// PianoConti.SpeseBan does. The old terms' row is rewritten in place for the same expense code,
// replaced for another, deleted when the new side charges nothing. `iva` (blank: the code's own)
// goes on a row written now. True when a row was written or deleted.
bool AggSpeBanPag(const FatturaSpese &f, const LatoSpesa &vecchio, const LatoSpesa &nuovo, const QString &iva);

// The stamp-duty row: as the bank-charge row, for the terms' expense of TipoAddebito "T" with a
// percentage not 0 (its amount may be 0), and the switch or PianoConti.Bolli.
bool AggBolliPag(const FatturaSpese &f, const LatoSpesa &vecchio, const LatoSpesa &nuovo, const QString &iva);

// Adds one row for each standard expense code (Spese.Standard "S"), or for the single code
// `codice` when it is not blank, that the invoice currency may carry, after the invoice's highest
// row; nothing for a credit note or a blank sign. Rows already present are not looked at. True
// when a row was added.
bool InsSpeseStandard(const FatturaSpese &f, const QString &segno, const QString &moneta, const QString &iva,
                      const QString &codice = QString());

// Replaces the invoice's row of expense code `vecchio` by a row of `nuovo`: the old row is deleted
// unless the new code is the same; the new one added unless it is blank, missing from Spese, in a
// currency the invoice may not carry, or the new sign charges nothing. True when a row was
// deleted or added.
bool CambiaSpesaClie(const FatturaSpese &f, const QString &vecchio, const QString &nuovo, const QString &segnoVecchio,
                     const QString &segnoNuovo, const QString &moneta, const QString &iva);

// Whether the invoice has an expense row whose code is a social-security-fund contribution.
bool EsisteSpesaCassaPrev(const FatturaSpese &f);

}  // namespace SpeseAutomatiche
