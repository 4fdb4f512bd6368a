#pragma once
// The rules every expense row of an invoice follows, whoever writes it (the automatic rows a header
// save keeps in step, the expenses window): which expense codes a document currency may carry,
// which amounts of a code a row takes, and the number a new row gets.
//
// The routines that touch the database run on the connection they are given, inside whatever
// transaction is open there; a database failure reaches the caller as an exception (ErroreDb).
#include "common/Ambiente.h"
#include "suite/core/Valuta.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <optional>

class QSqlQuery;

namespace RegoleSpese {

// ---- the currency rule ----

// Whether an expense code in currency `monetaSpesa` may be charged on a document in `monetaDoc`:
// both in lire or euro (any mix of the two: the lira amounts of a code are its own), or both in
// the same currency. Codes compare without regard to case or surrounding blanks. A code with no
// currency suits only a document in lire or euro, and only when `senzaMonetaAmmessa` says so.
// The lira and euro codes are the company's (stato().calcoli).
bool MonetaAmmessa(const QString &monetaDoc, const QString &monetaSpesa, bool senzaMonetaAmmessa = false);

// The currencies whose expense codes a document in `monetaDoc` may carry, for a look-up filter:
// its own, and the other of lire and euro when it is one of them.
QStringList MoneteAmmesse(const QString &monetaDoc);

// Whether the document currency is the company's lira code (its rows take a code's lira amounts).
bool InLire(const QString &monetaDoc);

// ---- expense codes ----

// An expense code (a row of Spese) as the rows charge it.
struct CodiceSpesa {
    QString spesa, descrizione, tipoAddebito, moneta, iva, soggRitAcc, cassaPrev, standard;
    Valuta importo, importoMin, importoMax;              // for a document not in lire
    Valuta importoLire, importoMinLire, importoMaxLire;  // for a document in lire
    double percentuale = 0;
};

// The code from a query positioned on a row that holds the columns of Spese.
CodiceSpesa CodiceDaQuery(const QSqlQuery &q);
// The code `spesa` of the company, or nothing when Spese has no such row (or the code is blank).
std::optional<CodiceSpesa> LeggiCodiceSpesa(const Comune::DbDitta &ditta, const QString &spesa);

// ---- expense rows ----

// The values a row takes from its code.
struct ValoriRigaSpesa {
    QString iva;
    double percentuale = 0;
    Valuta importo, importoMin, importoMax;
};

// The values of a row of code `c` on a document in `monetaDoc`: the lira amounts for a document in
// lire, the others otherwise; the amount `moltiplicatore` times the code's (the bounds as they
// stand); the VAT code `iva` unless blank, then the code's own. Nothing is rounded.
ValoriRigaSpesa ValoriRiga(const CodiceSpesa &c, int moltiplicatore, const QString &monetaDoc, const QString &iva);

// The highest row number of the invoice's expense rows in `tabella`, 0 when it has none.
int32_t UltRigaSpesa(const Comune::DbDitta &ditta, const QString &tabella, int anno, int32_t numRif);
// The number a new expense row of the invoice gets: the highest + 1 (1 for the first). Rows are
// never renumbered, so a deleted row leaves a gap unless it was the last.
int32_t ProssimaRigaSpesa(const Comune::DbDitta &ditta, const QString &tabella, int anno, int32_t numRif);

// Adds a row of code `c` after the invoice's highest one, with the values of ValoriRiga; answers
// its number.
int32_t AddRigaSpesa(const Comune::DbDitta &ditta, const QString &tabella, int anno, int32_t numRif,
                          const CodiceSpesa &c, int moltiplicatore, const QString &monetaDoc, const QString &iva);

}  // namespace RegoleSpese
