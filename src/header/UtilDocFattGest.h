#pragma once
// An invoice's rows outside its header: the working copies the detail window edits, the copy of
// an invoice's rows from one table into another, the deletion of a whole document and the copy
// of rows into a new invoice.
//
// What callers can rely on:
//  - The detail window never edits the stored rows. CopiaDocInApp copies the invoice's lines,
//    level rows, serials, lot rows and line e-invoice data into the working tables (same layout,
//    names ending in "App") under the invoice's lock row; SalvaDocDaApp puts the working rows
//    back in place of the stored ones. Each is one transaction: either every table is copied or
//    none is, so a failed write-back leaves the stored invoice as it was and the working copy
//    complete (the detail window stays open on it and may try again).
//  - Copies are set-based (one INSERT … SELECT per table, per block of rows for the working
//    copy) and replace the target rows of the key the copied rows end up with: with pairs that
//    give the rows a new year and number, the rows of the new invoice, never those of the source
//    (another user may have the source open).
//  - SalvaDocDaApp also moves the links of grouped lines (FatAccum) to the display numbers the
//    working copy gave their lines, in the same transaction.
//  - CancDocFatt deletes a document's rows, its due dates and, for the header's own delete, the
//    header row and the give-back of its printed number, all in one transaction: a failure
//    leaves the document whole.
//  - Questions and messages are shown only when no write transaction of these routines is open.
//    Routines meant to run inside the caller's transaction (CopiaRigheDoc, DuplRigheDoc) show
//    nothing and throw; messaggioCopia words their failure for the caller to show after its
//    rollback.
#include "common/Ambiente.h"
#include "common/Messaggi.h"
#include "header/NumeroDoc.h"
#include "suite/core/Errori.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace Comune {
class GestoreBlocchi;
}

namespace UtilDocFattGest {

// A column of every copied row given a value of its own; a text writes that text (an empty one
// included), a null QVariant writes Null. Pairs
// apply in their order after the copy, so a pair wins over the copied value and a later pair
// over an earlier one.
struct Coppia {
    QString colonna;
    QVariant valore;
};
using Coppie = std::vector<Coppia>;

// The column that holds the invoice's reference number: NumRif, or NumReg in the lot rows.
enum class ChiaveNum { NumRif, NumReg };

// The insert of the copied rows failed (number and text of the engine's error).
class ErroreCopiaRighe : public ErroreDb {
public:
    using ErroreDb::ErroreDb;
};

// An archive table of an invoice's rows, its working copy and its number column.
struct TabellaRighe {
    QString archivio;
    QString lavoro;
    ChiaveNum chiave;
};
// The five: lines, levels, serials, lots, e-invoice lines.
const std::vector<TabellaRighe> &tabelleRighe();

// Renumbers the display order (RigDet) of the invoice's lines in `tabellaRighe` (the archive of
// lines or its working copy) 1, 2, 3… in their present order (by RigDet, then RigLiv; lines
// without a number last), with a constant number of statements. The links of a grouped invoice's
// lines to delivery-note lines (FatAccum.FatRigDet) name a line by that number: when the archive
// is renumbered they follow their lines in the same transaction (a working copy's numbers reach
// them when SalvaDocDaApp puts it back). One transaction level; returns the lines whose number
// changed; a failure throws ErroreDb with nothing changed.
int RinumeraRigDet(const Comune::DbDitta &ditta, int anno, qint32 numero, const QString &tabellaRighe);

// The links of the invoice's grouped lines (FatAccum) moved from the display numbers of the
// stored lines to those the working copy gives the same lines (matched by RigLiv); a link whose
// line the working copy lacks keeps its number. Runs in the caller's transaction, before the
// stored lines are replaced (SalvaDocDaApp does it); throws ErroreDb.
void RiportaLegamiDaApp(const Comune::DbDitta &ditta, int anno, qint32 numero);

// Copies the rows of invoice (anno, numero) from `sorgente` into `destinazione` (tables of the
// same columns; a source column the target lacks is left out, a target column the source lacks
// is Null), applying `coppie` to each row. The target rows of the resulting key are replaced;
// when the source holds no row of the invoice nothing is touched. Runs in a transaction level
// of its own. Returns the rows copied. Throws ErroreCopiaRighe when the insert fails, ErroreDb
// for anything else (a pair naming a column the target lacks, an unknown table); either way
// nothing was written.
int CopiaRigheDoc(const Comune::DbDitta &ditta, int anno, qint32 numero, const QString &sorgente,
                  const QString &destinazione, ChiaveNum chiave, const Coppie &coppie = {});

// Copies the rows of invoice (annoSorg, numSorg) of `sorgente` into `destinazione` as rows of
// invoice (annoNuovo, numNuovo), beside the rows the target already holds for it (key NumRif),
// then applies `coppie`. Transaction level of its own; returns the rows copied; throws as
// CopiaRigheDoc, with nothing written.
int DuplRigheDoc(const Comune::DbDitta &ditta, int annoSorg, qint32 numSorg, int annoNuovo, qint32 numNuovo,
                 const QString &sorgente, const QString &destinazione, const Coppie &coppie = {});

// The failure of a copy worded for the user: a failed insert as the message of a failed
// transfer, anything else as the error box words it.
Comune::Messaggi::Messaggio messaggioCopia(const std::exception &errore);

// Tables whose rows of an invoice CancRigheApp deletes; an empty name is not touched.
struct TabelleApp {
    QString dett, liv, matr, rintr, detFe;
    // The five working tables.
    static TabelleApp tutte();
};

// Deletes the invoice's rows from the given tables (levels, lines, serials, lots, e-invoice
// lines), the lot rows by NumReg; with `rigLiv` only that line's rows of the tables other than
// the lines. With `verificaFine` a table whose name does not end in "App" (any case) refuses the
// whole call: "Nome File non valido", nothing deleted, false. One transaction level; database
// failures are ErroreDb with nothing deleted.
bool CancRigheApp(const Comune::DbDitta &ditta, int anno, qint32 numero, const TabelleApp &tabelle,
                  std::optional<qint32> rigLiv, bool verificaFine);

// Throws the working copy of the invoice away, in one transaction: only while the lock row held
// under `chiaveLock` is still this program's (Comune::GestoreBlocchi::VerificaTenuto), `prima`
// (what followed the edit elsewhere, the lots, set back; may be empty) and then the five working
// tables emptied. When that lock row is gone (taken away by hand), the copy goes under a lock
// taken for it here only if nobody holds the invoice now; when another program holds it (perhaps
// another desk editing its own copy) nothing is written, the failure is shown in the words of the
// write-back ("La riga di blocco non esiste più"), and the answer is false; so too on any other
// failure.
bool ScartaCopia(Comune::GestoreBlocchi &blocchi, int anno, qint32 numero, const QString &chiaveLock,
                 const std::function<void()> &prima = {});

// Prepares the working copy of the invoice for the detail window: takes its lock row (state
// "0"; in use: the lock's message, false), then in one transaction checks that the invoice is
// still stored (Comune::VerificaFattura: gone, its message and false; the lock handle keeps what
// tells the invoice apart for the write-back), empties the invoice's
// working rows, copies the five tables and writes the state "7". Working rows found there were
// left by an edit that never ended, unless the lock was taken over from a gone program of this
// terminal whose state says no edit was under way: the installed recovery
// (header/api/AvanzoLavoro.h) runs around their replacement, in the same transaction. On a failure everything is
// undone, the lock taken here is released, the failure is shown, and the answer is false.
// `chiaveLock` receives the key of the lock handle. A table is copied a few thousand rows at a
// time (a line may hold 20,000 serials), all in that one transaction; `traBlocchi` runs between
// two blocks, with the transaction open (the window answers there).
bool CopiaDocInApp(Comune::GestoreBlocchi &blocchi, const QString &tipo, const QString &descrizione, int anno,
                   qint32 numero, const QString &gestione, QString &chiaveLock,
                   const std::function<void()> &traBlocchi = {});

// Writes the working copy back, in one transaction: lock state "B", the invoice's stored rows
// of the five tables that differ from the working ones deleted, state "8", the working rows the
// archive lacks copied back (the result of replacing every row), the serial, lot and
// e-invoice working rows emptied. True when committed. On a failure nothing is changed (the
// stored rows, the working copy and the lock state "7" stay), the failure is shown, and the
// answer is false. The lock stays held either way. With `svuotaRighe` the working lines and
// levels are emptied too, in the same transaction (the detail window's close, which would
// otherwise empty them right after). `fileLetti` are the reader files set aside whose lines the
// working copy holds: the save records them (FatFileLetti) in its own transaction, so that a file
// the program could not delete after the commit is never read into the invoice again.
// `conLeRighe` writes what follows from the lines (the header's totals) in that same transaction,
// last before it commits: when it throws, nothing of the write-back stays. `traBlocchi` runs
// between two blocks of the copy back, of the serials' checks and of the emptying of a long
// working copy, inside the transaction (the caller lets the program answer there). A write-back that
// changes the stored serials checks every serial of the copy (one serial on two lines, or in
// another invoice not yet posted, moved the same way, stops it with its reason); one that leaves
// them as stored does not look at them again.
//
// The invoice must still be stored and be the one the working copy was made from
// (Comune::VerificaFattura, in the same transaction): when the other desk deleted it, or gave its
// number to a new invoice, nothing is written, the message "La Fattura (anno: … - Num.: …) non
// esiste più: è stata cancellata da un altro utente" is shown and the answer says so
// (`cancellata`): the caller then discards the working copy, which belongs to no invoice now.
struct EsitoSalvaApp {
    bool salvato = false;
    bool cancellata = false;  // the invoice is gone: its working copy is to be discarded
    explicit operator bool() const { return salvato; }
};
EsitoSalvaApp SalvaDocDaApp(Comune::GestoreBlocchi &blocchi, int anno, qint32 numero, const QString &chiaveLock,
                            bool svuotaRighe = false, const QStringList &fileLetti = {},
                            const std::function<void()> &conLeRighe = {}, const std::function<void()> &traBlocchi = {});

// The reader files set aside that a save of invoice (anno, numero) recorded: their lines are in
// the invoice. Throws ErroreDb.
QStringList FileLettiSalvati(const Comune::DbDitta &d, int anno, qint32 numero);
// Forgets a reader file recorded by a save, once it has been deleted. Throws ErroreDb.
void DimenticaFileLetto(const Comune::DbDitta &d, int anno, qint32 numero, const QString &file);

// What the header's own delete adds to CancDocFatt: the header row, and the printed number
// given back last.
struct CancTestata {
    NumeroDoc::DocDaRecuperare numero;
    NumeroDoc::LogCancNumDoc log;
    // The writes of the steps that undo the invoice's effects elsewhere (lots, source documents),
    // run inside the transaction before and after the invoice's rows are deleted; they throw on
    // failure. Either may be empty.
    std::function<void()> primaDelleRighe, dopoLeRighe;
};

enum class EsitoCanc {
    Cancellato,  // every row deleted (committed)
    InUso,       // the lock was refused (its message shown); nothing deleted
    Fallito,     // a failure, shown to the user (or the user gave up); nothing deleted
};

// Deletes an invoice document in one transaction: lock state "6" (a new lock row when
// `nuovoBlocco`; either way the state is written, inside the transaction, on the row held under
// `chiaveLock`, so that a lock taken away meanwhile deletes nothing), the lines, level rows,
// serials, lot rows, line and header e-invoice data, expenses, due dates, for kind "F" the links
// to grouped delivery notes, and with `testata` the header row and, last, the give-back of its
// printed number. A failure rolls everything back, the lock state included, and releases a lock
// taken here; the lock is kept after success for the caller to release. When the register
// counter is held by another user the question "Tabella numeratore in uso: riprovo?" is asked
// after the rollback, and "&Si" runs the whole deletion again.
EsitoCanc CancDocFatt(Comune::GestoreBlocchi &blocchi, const QString &tipo, int anno, qint32 numero,
                      QString &chiaveLock, bool nuovoBlocco, const std::optional<CancTestata> &testata = {});

// The invoice a duplication copies from.
struct ChiaveFattura {
    int anno = 0;
    qint32 numRif = 0;
};
// Asks "Confermi duplicazione della fattura" ("&Si", "&Annulla"): the source key to remember
// when confirmed, nothing when cancelled.
std::optional<ChiaveFattura> ConfermaDupl(int anno, qint32 numRif);

}  // namespace UtilDocFattGest
