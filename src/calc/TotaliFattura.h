#pragma once
// The totals of a stored invoice as its footer gives them from its stored lines, level rows and
// expense rows, written into its header row (TotMerce, TotSpese, TotIva, TotImpon, TotDocum,
// ImponRitAcc) and its stamp duty into its e-invoice data (BolloFe::ScriviBolloFe, with the header's
// own "Bolli" flag). It is the write that follows every change of the lines: run inside the
// transaction of that change, so that the invoice is never stored with lines and totals that
// disagree. One transaction level of its own; a database failure throws ErroreDb and leaves the
// rollback to the caller.
#include "common/Ambiente.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace TotaliFattura {

// The tables of the document.
struct Tabelle {
    QString testa = QStringLiteral("FatTest");
    QString dett = QStringLiteral("FatDett");
    QString liv = QStringLiteral("FatLiv");
    QString spese = QStringLiteral("FatSpese");
};

// The tables the program's state names (the invoice's own where it names no header or lines).
Tabelle tabelleDelProgramma();

// The header columns the footer's totals are stored in.
const QStringList &colonne();

// Computes and stores the totals of invoice (anno, numRif). When the footer cannot be computed
// nothing is written and the footer's errors come back (the text the clerk is shown).
std::optional<QString> Registra(const Comune::DbDitta &ditta, int anno, qint32 numRif, const Tabelle &tabelle);

}  // namespace TotaliFattura
