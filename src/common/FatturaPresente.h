#pragma once
// The last defence of an invoice's rows against the other desk.
//
// Two programs share a company: while one shows an invoice, the other may delete it and, since a
// new invoice takes the highest number of its year + 1, give its number to a new invoice. So every
// write of rows that belong to an invoice (lines, level rows, serials, lots, e-invoice data,
// expenses, due dates, the reader files recorded with its lines) calls VerificaFattura first,
// inside its own transaction:
//  - the header row must still be stored. On PostgreSQL it is read FOR UPDATE: a delete the other
//    desk committed before is seen, one it attempts after waits for this transaction to end (and
//    a delete takes the same row lock first, so it never runs between the check and the write).
//    On SQLite every write transaction begins IMMEDIATE: nothing commits in between;
//  - it must still be the invoice the window opened. An invoice is its creation stamp
//    (`IdCreazione`, new in every header this program creates): the clerk's changes of its
//    customer, date or any other column never make it another. A header without a stamp (another
//    program wrote it) is told apart by what it says of itself from its creation (kind, entry
//    date and customer). That is the `impronta`. A window that holds the invoice's lock keeps
//    it in its lock handle from the check made when it opened (Blocchi.h); any other window opened over the invoice (expenses, due dates, serials,
//    e-invoice data, the header shown) reads it once as it opens (ImprontaFattura) and hands it
//    to every check of its writes. While the lock is held no program of the suite deletes or
//    changes that header; should it happen all the same, a number given again to a new invoice is not
//    taken for the same invoice: a new invoice of this program has a stamp of its own, one of
//    another program (whose headers have no stamp) is told apart by customer or date.
// When the check fails it throws FatturaCancellata, whose text is the clerk's message; the caller
// rolls its transaction back and, for a working copy, discards it.
//
// A new invoice starts empty: RimuoviRigheEstranee removes, in the transaction that writes a new
// header, the rows an earlier invoice of the same year and number left behind.
#include "suite/core/Errori.h"

#include <QLatin1StringView>
#include <QString>
#include <vector>

namespace Comune {

struct DbDitta;

// The header's creation stamp: the column, and a value no other header has. Every path of this
// program that creates a header writes a new one in its INSERT; no other write touches it.
inline constexpr QLatin1StringView ColonnaIdCreazione{"IdCreazione"};
QString NuovoIdCreazione();

// "La Fattura (anno: A - Num.: N) non esiste più: è stata cancellata da un altro utente".
QString TestoFatturaCancellata(int anno, qint32 numero);

class FatturaCancellata : public Rifiuto {
public:
    FatturaCancellata(int anno, qint32 numero) : Rifiuto(TestoFatturaCancellata(anno, numero)) {}
};

// Checks, inside the caller's open transaction, that the header of invoice (anno, numero) is
// stored, locking its row on PostgreSQL. With `impronta`: an empty one receives what tells this
// invoice apart (the check made when a window opens); a filled one must match the header, or the
// invoice the window opened is gone. Throws FatturaCancellata; ErroreDb for a database failure.
void VerificaFattura(const DbDitta &ditta, int anno, qint32 numero, QString *impronta = nullptr);

// What tells invoice (anno, numero) apart as it is stored now, for a window opened over it to keep
// and hand to VerificaFattura at each of its writes, so that it never writes onto a new invoice
// another desk made under the same number meanwhile. Empty when no header is stored (the first
// write's check then finds the invoice gone, or takes what it finds). Throws ErroreDb.
QString ImprontaFattura(const DbDitta &ditta, int anno, qint32 numero);

// What invoice (anno, numero) is as stored now: its header row whole, its lines whole and how
// many rows each of its other tables holds, as one digest. Taken as a working copy is made and
// again later, a different digest says that the invoice was stored (or changed) in between, so
// that the copy no longer starts from what is stored. Empty when no header is stored. Throws
// ErroreDb.
QString StatoArchiviato(const DbDitta &ditta, int anno, qint32 numero);

// A table that holds rows of an invoice beside its header, and the columns of its key.
struct TabellaDellaFattura {
    QString nome;
    QString colonnaAnno;
    QString colonnaNumero;
};
// Every such table, in the order a deletion empties them: lines, level rows, serials, lots,
// line and header e-invoice data, expenses, due dates, links to grouped delivery notes, reader
// files recorded with the lines.
const std::vector<TabellaDellaFattura> &tabelleDellaFattura();

// Rows of one table removed by RimuoviRigheEstranee.
struct RigheRimosse {
    QString tabella;
    qint64 righe = 0;
};

// Deletes, in the caller's transaction, every row of invoice (anno, numero) in the tables above:
// called where a new header of that year and number is written, so that what an earlier invoice
// left there never shows in the new one. Logs one line naming the tables and counts when it
// removed anything, and returns them. Throws ErroreDb.
std::vector<RigheRimosse> RimuoviRigheEstranee(const DbDitta &ditta, int anno, qint32 numero);

}  // namespace Comune
