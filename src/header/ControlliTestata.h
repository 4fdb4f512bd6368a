#pragma once
// Checks the header runs before it saves: whether the printed number may be used, whether a
// stored invoice's warehouse may change while its lot rows exist, and whether the journal holds
// the invoice a variation note refers to. They only read the database, and they ask and tell
// before any write transaction opens.
#include "common/Ambiente.h"

#include <QString>

namespace ControlliTestata {

// The printed number being saved and what it is checked against.
struct NumeroStampato {
    QString preDoc, numDoc, dataDoc;  // as the window has them
    QString anno, numRif;             // the invoice's key (never its own duplicate)
    QString codiceCliente;            // group-ledger-account of the customer
    QString regIva;                   // VAT-register prefix of the document type; "§" own counter
    QString segnoDoc;                 // sign of the document type ("-" credit note)
};

// NonValeNumDoc: true when the printed number may not be used (the user was told why). A number
// is usable within what its counter already handed out (LibriIva for the sales register, per prefix
// and year of the date, the credit-note series when those are numbered apart; Numeratori
// "AFC" + account for self-invoice types) and, unless the user confirms, when no other invoice
// of that year carries it. Blank number and date are valid. A failure shows the error box and
// refuses.
bool NonValeNumDoc(const Comune::DbDitta &ditta, const NumeroStampato &numero);

// A warehouse change being saved on a stored invoice.
struct CambioMagazzino {
    QString tipOpeLotto;                 // lot operation of the warehouse causal; blank: no lots
    QString magCausale, magCausaleBase;  // warehouse causal now, and when the record was shown or saved
    QString magazzino, magazzinoBase;    // unloading warehouse now, and then
    QString anno, numRif;                // the invoice's key
};

// VerifCambioLotti: false (after its message) when the causal or the unloading warehouse changed
// while the invoice has lot rows; true otherwise. Case is ignored. A failure of the query shows
// the error box and refuses: an unchecked change is not let through.
bool VerifCambioLotti(const Comune::DbDitta &ditta, const CambioMagazzino &cambio);

// A document as the journal records it on a partner account.
struct DocumentoPartita {
    QString preDoc, numDoc, dataDoc;  // as the window has them
    QString gruppo, mastro, conto;    // the partner account
};

// EsisteRegPartita: true when a journal entry's first line (MovPnDett, RigReg 1) carries that
// document on that account. A blank prefix matches a blank or missing one; a number or date
// that is none matches nothing. Asks and tells nothing; a failing query throws ErroreDb.
bool EsisteRegPartita(const Comune::DbDitta &ditta, const DocumentoPartita &doc);

}  // namespace ControlliTestata
