#pragma once
// Re-pricing of the level rows of a line, and the validity periods of price-list rows.
#include "calc/CalcoliImpostazioni.h"

#include <QString>
#include <QVariant>
#include <cstdint>

namespace Calcoli {

// Writes the price and discount of a detail line into its level rows of `tabella` ("FatLiv" or
// "FatLivApp") and recomputes their totals:
//  - the rows of (anno, numRif, rigLiv); only those of `livello1` when `tuttiLivelli` is off and
//    the level-price flag is 1; only those with StatoRiga null when `soloStatoNullo`;
//  - ValUnitario = `prezzo` on the rows of `livello1`, or on every row when the flag is 0;
//  - ScontoTot = `sconto` on every row;
//  - on a row with a quantity above 0: ValTotale = Qta x its unit price less `percSconto`
//    (to 8 decimals), rounded to `decimali`, and ValLire / ValEuro from it through ConvValuta
//    with the document's rate, operator and currency.
// All rows are written in one transaction: a failure leaves none of them changed and reaches the
// caller.
void AggPrzScoLivelli(const Comune::DbDitta &ditta, const QString &tabella, int anno, int32_t numRif, int32_t rigLiv,
                      const QString &flagLivPrezzo, bool tuttiLivelli, const QString &livello1, double prezzo,
                      const QString &sconto, const QVariant &percSconto, int decimali, const QVariant &cambio,
                      const QString &operatore, const QString &moneta, bool soloStatoNullo);

// Re-chains the validity periods of an article's rows of a price list (levels left-trimmed in the
// caller's variables; blank means "~ç~") around the row starting on `data`: that row ends the day
// before the next row starts (31/12/9999 when it is the latest) and the row before it ends the day
// before `data`. A single row ends on 31/12/9999 whatever its start; with no row starting on
// `data` nothing changes. The writes are one transaction.
void SistemaDateListini(const Comune::DbDitta &ditta, const QString &articolo, QString &livello1, QString &livello2,
                        const QString &listino, const QVariant &data);

}  // namespace Calcoli
