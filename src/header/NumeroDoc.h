#pragma once
// The printed number of a sales invoice and its VAT-register counter (LibriIva): giving the last
// number back when its invoice goes away or is renumbered, and the log of those attempts.
//
// The give-back is one conditional update that compares and lowers the counter in the same
// statement, so two users can never both lower it for one invoice, and an invoice that no longer
// holds the last number (another user moved the counter meanwhile) leaves it alone and is
// logged "Numeratore non modificato". It runs inside the caller's transaction (the header's
// delete or save), so the number goes back only when the rest of that work commits.
#include "common/Ambiente.h"
#include "suite/core/Errori.h"

#include <QString>

namespace NumeroDoc {

// The invoice whose number may go back to the register.
struct DocDaRecuperare {
    QString preDoc, numDoc, dataDoc;  // printed prefix, number and date, as the window has them
    QString tipoOpe;                  // "Cancellazione" or "Variazione" (written into the log)
    QString prefRegIva;               // VAT-register prefix of the document type; "§" self-invoice
    QString notaVar, segnoDoc;        // variation-note rule of the causal, sign of the document type
    QString anno, numRif;             // the invoice's key as shown (written into the log)
};

// What the give-back did; the values are the outcome codes of the log.
enum class EsitoRecupero {
    Nessuno = 0,         // no number and no date: nothing to give back, no log line
    Ripristinato = 1,    // "Numeratore ripristinato"
    NonModificato = 2,   // "Numeratore non modificato"
    Autofattura = -1,    // "Autofattura cedente - numeratore non modificato"
    Errore = -2,         // "Errore nell'aggiornamento: Numeratore non modificato"
};

// The register counter was held by another user (3260).
class ErroreNumeratoreInUso : public ErroreDb {
public:
    using ErroreDb::ErroreDb;
};

// A printed prefix as bound to a statement: blank is the registers' blank prefix, never Null.
QString PrefissoDb(const QString &prefisso);

// True when the invoice counts as a variation note: rule "S", or rule "T" with sign "-".
bool NotaVariazione(const QString &notaVar, const QString &segnoDoc);

// The give-back inside the caller's transaction: lowers the counter of (year of the document
// date, "V", prefix) by one when it still holds this invoice's number (compared as numbers, so
// "1.234" is 1234), never below 0. The separate credit-note counter NumDocNC is used for a
// variation note when "Ditta.NumNcSepar" is "S". Asks nothing and writes no log. Throws
// ErroreNumeratoreInUso when the counter row is held, ErroreDb for other failures.
EsitoRecupero RestituisciNumero(const Comune::DbDitta &ditta, const DocDaRecuperare &doc);

// After a lock failure on the counter: the first four failures of one give-back retry at once,
// from the fifth on the user is asked "Tabella numeratore in uso: riprovo?" ("&Si" retries).
// Call it with no transaction open.
bool RiprovaNumeratore(int &fallimenti);

// The log of the attempts, one line each, in the company's folder.
struct LogCancNumDoc {
    bool attivo = false;  // program parameter "LogCancNumDoc" of "Fatture" is "S"
    // The company's folder + "logCancNumDoc_" + company id + ".txt". The folder is the company
    // database file's; a company on a database server has no file, and its folder is the one its
    // INI file is kept in.
    QString file;
    QString utente;

    // The program's settings (parameter, company id "idazienda", database name, user).
    static LogCancNumDoc delProgramma();
    // ScriviLogCancNumDoc: one line for the attempt; a failure to write shows the error box and
    // goes no further.
    void scrivi(const DocDaRecuperare &doc, EsitoRecupero esito) const;
};

// RecuperaUltimo on its own (the header's renumbering): the give-back in a transaction of its
// own, retried on lock failures as RiprovaNumeratore says, then logged. True when done (given
// back, or nothing to give back); false when it ended on an error (shown) or the user gave up,
// with the register unchanged and the line "Errore nell'aggiornamento…" logged.
bool RecuperaUltimo(const Comune::DbDitta &ditta, const DocDaRecuperare &doc, const LogCancNumDoc &log);

}  // namespace NumeroDoc
