#pragma once
// The stamp-duty data of an invoice's electronic-invoice header (FatTestFe): what the footer
// charged, written after every footer run of the invoice.
#include "common/Ambiente.h"

#include <QString>

namespace BolloFe {

// Writes FENumeroBollo "SI" and FEImportoBollo (the stamp duty made positive) when `bolli` is
// "S" (any case) and the stamp duty is not 0 at 8 decimals; otherwise a blank FENumeroBollo and a
// Null FEImportoBollo, so an invoice whose stamp duty was switched off no longer declares one.
// The row of the invoice is added (with Anno and NumRif) when missing. Opens no transaction of
// its own beyond one level for its two statements; a database failure throws ErroreDb with
// nothing written. The invoice must be stored, and with `impronta` be the one it tells apart
// (Comune::VerificaFattura): otherwise Comune::FatturaCancellata, nothing written.
void AggBolloFe(const Comune::DbDitta &ditta, int anno, qint32 numRif, const QString &bolli, double importo,
                QString *impronta = nullptr);

// The same write for a caller that has verified the invoice already, in the transaction this
// runs in (and holds it locked): no second look at the invoice.
void ScriviBolloFe(const Comune::DbDitta &ditta, int anno, qint32 numRif, const QString &bolli, double importo);

}  // namespace BolloFe
