#pragma once
// Document numbers: the next number of a series is the highest stored number plus one.
//
// RicProxNum only proposes: two users who ask at the same moment get the same proposal.
// ScriviConProxNum takes the number inside the transaction that writes it, with the table's
// numbers held until that transaction ends (SQLite's IMMEDIATE transaction, a transaction-level
// lock on PostgreSQL), so concurrent writers through it never meet the same number, never store
// the same number and never fail because of each other. The table's unique key still decides
// against writers that number it some other way: on a duplicate the write is tried again.
//
// A series is one year (anno = the document's year), or with `pbAzzera` the years before the
// company's reset year "Coge.AnnoAzzera" or the years from it on (no reset year: the whole table).
#include "common/Ambiente.h"

#include <QString>
#include <functional>

namespace Comune {

// The proposed number (1 for an empty series). `psTabella` and `psCampo` must be a table and a
// number column of the schema (checked: ErroreDb 3146 otherwise); the table must have a column
// "Anno". `pbMax` picks the aggregate form of the query (both forms give the same number).
// Database failures are ErroreDb; a number beyond 32 bits is std::out_of_range.
qint32 RicProxNum(const DbDitta &ditta, int piAnno, const QString &psTabella, const QString &psCampo, bool pbAzzera,
                  bool pbMax = true);
qint32 RicProxNum(int piAnno, const QString &psTabella, const QString &psCampo, bool pbAzzera, bool pbMax = true);

// Writes a new document with the next free number: in a transaction level of its own, holds the
// table's numbers, reads the next number and calls `scrivi` with it; when the write still meets
// the duplicate key (3022: a writer outside this routine) it starts again, up to `tentativi` times. Returns the number written. Any other failure, or the
// last duplicate, reaches the caller with nothing written.
qint32 ScriviConProxNum(const DbDitta &ditta, int piAnno, const QString &psTabella, const QString &psCampo,
                        bool pbAzzera, const std::function<void(qint32 numero)> &scrivi, int tentativi = 50);

}  // namespace Comune
