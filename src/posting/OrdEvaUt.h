#pragma once
// The customer commitments kept in the stock totals (ArticoliProg: QtaImpCli, ValImpCli,
// ValImpCliLire) follow the fulfilment of the order lines. When the billing of an order line is
// undone, its commitment goes back: on the totals of its article from the order's year onward
// and, for a kit when bills of materials are installed, on its components through the bill.
//
// The writes run on the caller's transaction; a failure throws and the caller rolls back.
#include "common/Ambiente.h"
#include "suite/core/Valuta.h"

#include <QString>
#include <cstdint>

namespace Ripristino {

// One order line (or level row) whose fulfilment changed.
struct RigaImpegno {
    int16_t anno = 0;            // the order's year
    QString magazzino;           // the order's warehouse
    QString articolo;
    QString livello1, livello2;  // empty for a line without levels
    Valuta qta;                  // ordered quantity
    Valuta qtaEvasaDopo;         // fulfilled quantity after the change
    Valuta qtaEvasaPrima;        // fulfilled quantity before the change
    Valuta qtaDocumento;         // the quantity of the document row that fulfilled it
    Valuta valEuro, valLire;     // the row's values
    bool evasaPrima = false;     // its state was "E" before the change
    QString tipoIva;             // TipoIva of its VAT code
    double aliquota = 0;         // Aliquota of its VAT code
    QString prezziIvati;         // the order's prices include VAT ("S")
    QString artMag;              // the article is managed in stock ("S")
    QString carScar;             // CarScar of the document's causal ("N": no stock moves)
    QString magCausaleDiBa;      // the causal of the kit components (empty: none)
    QString magScaricoComp;      // the components' warehouse (empty: the row's)
};

// Gives the commitment of the row back (the order is a customer order; no total row is created).
void AggImpegni(const Comune::DbDitta &ditta, const RigaImpegno &riga);

}  // namespace Ripristino
