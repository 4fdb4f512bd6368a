#pragma once
// The stock history of serial numbers: every stock movement of a serial (MovMagMatr joined to its
// movement line and header), and what the windows of a line's serials derive from it: the
// movements of an article just before and after an operation, another article the serial was
// moved with, the serials of an article that an operation may take, and the serials an invoice
// shares with another invoice not yet posted to stock.
//
// A serial's history is read with one statement through the index on the serial, whatever the
// size of the archive; the rest is worked out from the rows read. Database failures throw
// ErroreDb.
#include "common/Ambiente.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <deque>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Comune {

// One stock movement of a serial.
struct MovMatricola {
    QString articolo;                 // of the movement line
    bool inAnagrafica = false;        // the article is still in Articoli
    QString livGruppo1, livGruppo2;   // its level groups (blank when not in Articoli)
    QString tipOpe;                   // the serial's movement type
    std::optional<QDate> dataReg;     // of the movement header; none when the header is missing
    int anno = 0;
    qint32 numReg = 0, rigLiv = 0;
    // A movement of the history proper: header and article both there.
    bool completo() const { return inAnagrafica && dataReg.has_value(); }
};

// The whole history of a serial, newest first (registration date, then number, descending);
// movements without a header come last. The serial is found stored as typed (blanks around left
// out), in capitals or in small letters, the ASCII letters in any case, where that form has the
// serial's key (ChiaveMatricola); the same on either engine.
std::vector<MovMatricola> StoriaMatricola(const DbDitta &d, const QString &matricola);
// The histories of many serials at once, each as StoriaMatricola gives it, in the serials' order:
// a few statements whatever their number (a scratch table driving the index on the serial). It
// opens no transaction: a load asks the clerk its questions right after, with no write open.
std::vector<std::vector<MovMatricola>> StorieMatricole(const DbDitta &d, const std::vector<QString> &matricole);

// Where an operation stands among the movements: its date and, when both are above 0, the
// stock movement of the operation itself (left out, and the tie-break on the same date).
struct PosizioneMov {
    QDate data;
    qint32 numReg = 0;
    int anno = 0;
    bool conMovimento() const { return numReg > 0 && anno > 0; }
};

// The latest movement of the article not after the operation and the earliest after it.
struct StatiMatricola {
    std::optional<MovMatricola> precedente, successivo;
};
StatiMatricola CercaStati(const std::vector<MovMatricola> &storia, const QString &articolo, const PosizioneMov &pos);

// The first article other than `articolo` the serial was moved with (movements whose header or
// article record is gone included).
std::optional<QString> CercaAltroArt(const std::vector<MovMatricola> &storia, const QString &articolo);

// Why operation `tipOpe` cannot stand between the two movements; "" when it can.
// `guastoNoScar` is the setting "MatrGuastoNoScar".
QString TestoIncompatibilita(const QString &tipOpe, const QString &guastoNoScar, const StatiMatricola &stati);

// "Movimento precedente numero … con stato '…'" and/or "Movimento Successivo numero …", one a
// line; "Non è stato trovato nessun movimento con questa matricola" when neither exists.
QString TestoStati(const StatiMatricola &stati);

// A serial of the article an operation may take, with its two neighbouring movements as
// "dd/mm/yyyy - T" ("" when none).
struct MatricolaCompatibile {
    QString matricola, precedente, successivo;
};
// The invoice serials are entered on: the table of the invoices' stored serials and its key.
struct FatturaMatricole {
    QString tabMatr;
    int anno = 0;
    qint32 numRif = 0;
};
// The serials of `articolo` whose latest movement up to the operation may be followed by
// `tipOpe` and whose first later movement, if any, may follow it; for a load also the serials
// moved only after the operation. Ordered by serial as the database orders the article's serials
// (MovMagMatrArt's index), each serial once (its forms that differ in the letters' case taken as
// one, the first met shown). With `fattura`, a serial that another invoice not yet posted holds
// with `tipOpe` (AltraFatturaConMatricola, by the serial's key) is left out, with one more
// statement over the serials offered (AltreFattureConChiaviLette).
//
// Given a few at a time, so that an article with 100,000 serials shows its first screen as soon
// as one with a thousand, whatever comes first in its history: the article's serials are walked
// in order through the mirror of the stock serials that carries each one's article, type and
// date, a page at a time. Inside the database the one statement that reads a page sets aside the
// serials its rows prove out of the list: every movement of the article on the latest date, before
// the operation's, of a type the operation may not follow (a serial sold, for a sale). The proof
// reads the mirror's index alone, never the movements themselves; only the serials left have
// their history read (StorieMatricole, the history every check of a serial reads), a screen's
// worth at a time, and decide as ever, so a long run of serials already sold costs a statement
// per page of up to 32,768 rows and no history. The proof is taken only
// where the engine's comparison of the article and of the serial is the program's own (letters
// and signs of ASCII, no blanks around), so it never leaves out a serial the history would take;
// a page grows while its serials do not qualify.
class RicercaMatricoleCompatibili {
public:
    RicercaMatricoleCompatibili(const DbDitta &d, const QString &articolo, const QString &tipOpe,
                                const QString &guastoNoScar, const PosizioneMov &pos,
                                const std::optional<FatturaMatricole> &fattura = std::nullopt);
    // The next `quante` serials (fewer only at the end of the list).
    std::vector<MatricolaCompatibile> prossime(int quante);
    bool finita() const { return m_finita && m_pronte.empty(); }
    // Called between two pages walked: a window lets the program answer there.
    void traLePagine(std::function<void()> f) { m_traLePagine = std::move(f); }

private:
    // Walks the next page of the article's serials and keeps those that qualify.
    void leggiPagina();
    // Proves the next page of the article's serials in one statement over the mirror's index:
    // adds to `candidati` the serials (as the engine groups their forms, by their small letters)
    // the proof leaves to their histories, a screen's worth at most, sets `prima` to the first of
    // them, and gives the page's end (none: the article's last serial).
    std::optional<QString> provaPagina(std::unordered_set<QString> &candidati, std::optional<QString> &prima);
    // The serial of the next page's last row, the page reading `righe` rows (none: past the
    // article's last serial).
    std::optional<QString> fineDellaPagina(int righe);
    // The serials of the page that ends with `limite`, each row in the order of the mirror's
    // index, from `prima` on when given; with `candidati`, only the serials named there.
    std::vector<QString> righeDellaPagina(const std::optional<QString> &limite,
                                          const std::unordered_set<QString> *candidati,
                                          const std::optional<QString> &prima);

    DbDitta m_d;
    QString m_articolo, m_tipOpe, m_ammessiPrima, m_ammessiDopo;
    bool m_ancheNessuno = false;
    bool m_prova = false;                  // the article's serials may be proved out by their rows
    std::function<void()> m_traLePagine;
    PosizioneMov m_pos;
    std::optional<FatturaMatricole> m_fattura;
    std::optional<QString> m_ultima;       // the last serial walked
    bool m_finita = false;                 // the walk reached the article's last serial
    int m_righePagina;                     // rows the next page reads
    std::unordered_set<QString> m_viste;   // keys of the serials walked
    std::deque<MatricolaCompatibile> m_pronte;  // qualified, not yet given
};
std::vector<MatricolaCompatibile> CercaMatricoleCompatibili(const DbDitta &d, const QString &articolo,
                                                            const QString &tipOpe, const QString &guastoNoScar,
                                                            const PosizioneMov &pos,
                                                            const std::optional<FatturaMatricole> &fattura = std::nullopt);

// A serial of the invoice's working copy that another invoice holds with the same movement type
// while that invoice has not yet been posted to stock: both would move the same unit.
struct MatricolaContesa {
    QString matricola;
    int anno = 0;
    qint32 numRif = 0;
};
// Checked inside the transaction that writes the working copy back: on PostgreSQL it first
// takes the table's write lock (AccodaSalvataggiMatricole), so that two saves of serials follow
// one another and the second sees what the first stored. Worth calling only when the working copy
// has serials.
// With `traBlocchi` the working copy is read a block of its serials at a time by their key, the
// callback run between two blocks; only when a block holds such a serial is the first one looked
// for over the whole copy.
std::optional<MatricolaContesa> MatricolaInAltraFattura(const DbDitta &d, int anno, qint32 numRif,
                                                        const QString &tabMatrApp, const QString &tabMatr,
                                                        const std::function<void()> &traBlocchi = {});
// On PostgreSQL the lock above, taken on its own: a save that writes the stored serials before it
// checks them takes it first, or two such saves would each hold the table's row locks and wait
// for the other's (the server would abort one as a deadlock). Nothing on SQLite, whose write
// transactions already follow one another.
void AccodaSalvataggiMatricole(const DbDitta &d, const QString &tabMatr);
// "La matricola X è già nella fattura n. N/AAAA non ancora scaricata dal magazzino: salvataggio annullato".
QString TestoMatricolaContesa(const MatricolaContesa &m);
// The same for one serial as it is entered on invoice `anno`/`numRif`: the first other invoice
// (by year and number) not yet posted whose stored serials (`tabMatr`) hold `matricola` with
// type `tipOpe`, compared as the save compares them; none when there is none. One look-up on the
// serial's index. The save's check above is this one over every serial of the working copy.
std::optional<MatricolaContesa> AltraFatturaConMatricola(const DbDitta &d, const QString &tabMatr, int anno,
                                                         qint32 numRif, const QString &matricola, const QString &tipOpe);
// "La matricola X è già nella fattura n. N/AAAA non ancora scaricata dal magazzino": the refusal
// where the serial is entered.
QString TestoMatricolaInAltraFattura(const MatricolaContesa &m);
// Many serials at once (a file's, the search's): their keys (ChiaveMatricola), by their order in
// `chiavi`, go into the connection's scratch table MatricoleLette (Ordine, Chiave), its statistics
// taken once it is full, for the statements that look them up in an index on the key.
void ScriviChiaviLette(const DbDitta &d, const std::vector<QString> &chiavi);
// Per serial of the scratch table (by its order), the first other invoice (by year and number) not
// yet posted whose stored serials (`tabMatr`) hold it with type `tipOpe`, as
// AltraFatturaConMatricola finds it for one serial (its `matricola` left blank): one statement.
std::unordered_map<qint64, MatricolaContesa> AltreFattureConChiaviLette(const DbDitta &d, const QString &tabMatr,
                                                                        int anno, qint32 numRif, const QString &tipOpe);

// The same serial with the same movement type on two lines of one invoice would move one unit
// twice; with two types (a return and the resale) it stands. Serials compare by their key, types
// without regard to case (none the same as an empty one), alike on both engines and in both
// checks below. The tables are the invoice's serials and lines (the working copy's while it is
// edited: its index on the key serves both checks, whatever the invoice's size); a line is named
// by its number as the clerk sees it (RigDet).
//
// The line other than `rigLiv` that holds `matricola` with type `tipOpe`; none when no other
// line holds it so.
std::optional<int> RigaConMatricola(const DbDitta &d, const QString &tabMatr, const QString &tabDett, int anno,
                                    qint32 numRif, qint32 rigLiv, const QString &matricola, const QString &tipOpe);
// A serial as these checks compare it, on either engine: trimmed of all white space and
// case-folded over the whole of Unicode. Stored beside the serial (ChiaveMatr) by whoever writes
// a row of FatMatr or its working copy, and indexed.
QString ChiaveMatricola(const QString &matricola);
// The rows of `tabMatr` written without their key (by a program that does not know it, or before
// it existed) get it: every check across rows calls it first.
void CompletaChiaviMatricole(const DbDitta &d, const QString &tabMatr);
// Inserts `n` rows, a hundred to a statement: `testa` ("INSERT INTO t (...) VALUES ") followed
// by `segnaposto` ("(?, ?)") once per row, whose values `valori` adds for row j.
void InserisciABlocchi(const DbDitta &d, const QString &testa, const QString &segnaposto, size_t n,
                       const std::function<void(size_t j, QVariantList &par)> &valori);
// The SQL expression by which these checks compare a movement type, of a column or of a parameter
// ("?").
QString EspressioneChiaveTipo(const QString &valore);
// Whether line `rigLiv` of the invoice already holds `matricola`, with any type (a line holds a
// serial once, as its key in the table says, but compared by the serial's key alike on both
// engines), in a row other than the one stored as `riga` (the row being rewritten, as it was
// read); one look-up on the index on the key.
bool MatricolaNellaRiga(const DbDitta &d, const QString &tabMatr, int anno, qint32 numRif, qint32 rigLiv,
                        const QString &matricola, const std::optional<QString> &riga = std::nullopt);
// "Matricola già inserita nella riga N".
QString TestoMatricolaInRiga(int riga);
// "Matricola già inserita: X", of a serial the line holds already.
QString TestoMatricolaGiaInserita(const QString &matricola);
// A serial on two lines of the invoice with one type, checked by the save with one grouped pass
// over the invoice's serials: the one whose first line was entered first, named by its first two
// lines in display order.
struct MatricolaDoppia {
    QString matricola;
    int riga = 0, altraRiga = 0;
};
// With `traBlocchi` the serials are first read a block at a time by their key, the callback run
// between two blocks; only when a block holds such a serial is the first one looked for over the
// whole invoice.
std::optional<MatricolaDoppia> MatricolaSuDueRighe(const DbDitta &d, const QString &tabMatr, const QString &tabDett,
                                                   int anno, qint32 numRif, const std::function<void()> &traBlocchi = {});
// "La matricola X è già inserita nella riga N e nella riga M: salvataggio annullato".
QString TestoMatricolaDoppia(const MatricolaDoppia &m);

}  // namespace Comune
