#pragma once
// A reader for the hot read paths on PostgreSQL that talks to the server through libpq on the very
// connection the Qt driver holds. The Qt driver turns every value into a QVariant (NUMERIC as a
// text to convert again): on a read of thousands of values that conversion costs more than the
// server takes to answer. Here values stay as the bytes the server sent and are parsed straight
// into what the caller asks for (number, amount, date, text).
//
// Being the same connection it runs inside the caller's transaction and sees its uncommitted
// writes, as the Qt path does. Statements take '?' placeholders, are prepared once per server
// session and run with bound values; results come in text form and are read to the end by the
// constructor, so the connection is free again for any other statement. A failure throws the same
// ErroreDb (same number mapping) that the Qt path throws.
#include "suite/core/Valuta.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QSqlDatabase;
struct RispostaPg;
class LottoPg;
struct pg_conn;

class LettorePg {
public:
    // Whether `db` is an open PostgreSQL connection of the Qt driver this reader can use now: its
    // client encoding is UTF-8 and no other command is in progress on it (a forward-only Qt query
    // still receiving its rows). Always false while the reader is turned off (see consenti).
    static bool disponibile(const QSqlDatabase &db);
    // Turns the reader on or off for the whole program (on by default): the callers then take the
    // Qt path, so the two can be compared on the same data.
    static void consenti(bool si);
    static bool consentito();
    // How many statements the reader has run in this process (measurements and tests read it
    // before and after an operation to tell which path it took).
    static qint64 istruzioni();
    // For a caller about to run, in place of a statement the driver would have sent, one past the
    // driver: ends the rest of the answer the driver left pending on the connection, as the
    // driver itself does before it sends its next statement (the driver reads a forward-only
    // answer's end only then, even after finish()), and tells whether the reader can take the
    // connection now (disponibile).
    static bool libera(const QSqlDatabase &db);
    // Whether the open transaction of `db` is known to be sound (no statement failed in it), as
    // the connection itself keeps it, without asking the server; the answer the driver left
    // pending is ended first (libera). False when it failed or the state is not known (not
    // PostgreSQL through libpq).
    static bool transazioneSana(const QSqlDatabase &db);
    // Whether the server holds a transaction open on the connection of `db`, sound or failed, as
    // the connection learnt from the server's last answer (false when not known).
    static bool inTransazione(const QSqlDatabase &db);

    // Values bound with the types the server gives them written into the statement's text as the
    // Qt driver writes them (sqlConValori): a plain integer is INTEGER, BIGINT or NUMERIC by its
    // size, a number with a point or an exponent NUMERIC, a quoted text or date takes the type of
    // the place it is used in, NULL is NULL. A statement run with them compares and chooses as
    // the one with the values written in, and is prepared once for each set of types.
    struct Letterali {
        std::vector<QByteArray> testi;
        std::vector<char> nulli;
        std::vector<uint32_t> tipi;
    };
    // The values so, when every one is written by the driver in one of those forms (nothing
    // otherwise: a typed literal, such as a date-time's, is left to the driver).
    static std::optional<Letterali> comeLetterali(const QSqlDatabase &db, const QVariantList &valori);

    // Runs `sql` with `valori` bound to its '?' placeholders, in order, each as text read by the
    // server as the type the statement needs there. Requires disponibile(db). Throws ErroreDb
    // when the values are fewer or more than the placeholders (a '?' inside a quoted text or name
    // or after "--" is not one), as sqlConValori does.
    LettorePg(const QSqlDatabase &db, const QString &sql, const QVariantList &valori = {});
    // The same with values typed as literals (comeLetterali).
    LettorePg(const QSqlDatabase &db, const QString &sql, const Letterali &valori);
    ~LettorePg();
    LettorePg(const LettorePg &) = delete;
    LettorePg &operator=(const LettorePg &) = delete;
    LettorePg(LettorePg &&altro) noexcept;
    LettorePg &operator=(LettorePg &&) = delete;

    int righe() const { return m_righe; }
    int colonne() const { return m_colonne; }
    // The position of the column named `nome` (without regard to case), -1 when there is none.
    int colonna(QStringView nome) const;
    QString nome(int i) const;  // the name of column `i`, as the server gives it
    // Moves to the next row (the first on the first call); false past the last.
    bool prossima() { return m_lotto ? avanza() : ++m_riga < m_righe; }
    // Back before the first row, to read the answer again: only an answer read whole (false
    // for one read row by row).
    bool riavvolgi()
    {
        if (m_lotto || m_righe < 0)
            return false;
        m_riga = -1;
        return true;
    }

    bool nullo(int i) const { return cella(i).second < 0; }
    // The value as the server wrote it (empty for Null).
    QByteArrayView grezzo(int i) const
    {
        const auto &[inizio, lunghezza] = cella(i);
        return lunghezza < 0 ? QByteArrayView() : QByteArrayView(m_dati + inizio, lunghezza);
    }
    QString testo(int i) const;                 // Null gives an empty text
    std::optional<int64_t> intero(int i) const;  // Null or not an integer gives nothing
    double numero(int i) const;                 // C-form number; Null or not a number gives 0
    Valuta importo(int i) const;                // exactly, from the decimal text; Null gives 0
    QDate data(int i) const;                    // date or timestamp; Null gives an invalid date
    // The value as the Qt driver gives it for the column's type (NUMERIC as its exact text, the
    // driver's high-precision way), Null as a null value of that kind: a reading through this
    // reader keeps what a reading through the driver kept.
    QVariant valoreQt(int i) const;
    int tipoQt(int i) const;  // the QMetaType the driver gives the column's values
    // Whether valoreQt gives this column's values as the driver does: integers, numbers, dates,
    // truth values and texts (not times, date-times or bytes).
    bool tipoNoto(int i) const;
    // The server's number of the table the column comes from; 0 for an expression.
    uint32_t tabella(int i) const;
    // The name of the table numbered `oid`, asked of the server once per session (empty when
    // there is none). Requires disponibile(db).
    static QString nomeTabella(const QSqlDatabase &db, uint32_t oid);

private:
    friend class LottoPg;
    explicit LettorePg(std::unique_ptr<RispostaPg> risposta);
    void leggi(pg_conn *c);  // the answer of the statement just sent
    bool avanza();           // the next row of an answer read row by row
    void chiudiFlusso();     // reads the rest of that answer, and hands the connection back
    // Where the answer's cells and bytes are now (after every change that may move them): the
    // values are read through them in the caller's own code, without a call for each.
    void vista();
    const std::pair<uint32_t, int32_t> &cella(int i) const
    {
        return m_celle[static_cast<size_t>(m_riga) * static_cast<size_t>(m_colonne) + static_cast<size_t>(i)];
    }

    std::unique_ptr<RispostaPg> m_risposta;
    int m_righe = 0;
    int m_colonne = 0;
    int m_riga = -1;
    LottoPg *m_lotto = nullptr;  // reading row by row the answer of this batch
    bool m_prima = false;        // the first row read already, not yet handed
    const std::pair<uint32_t, int32_t> *m_celle = nullptr;
    const char *m_dati = nullptr;
};

// Statements whose values are all known before the first answer, sent to the server together and
// answered in one round trip (libpq's pipeline mode) instead of one round trip each. Each answer is
// then taken as the reader the statement alone would have given. The statements run in order in
// one implicit transaction of their own, or in the caller's open one; a failing statement stops
// the ones after it, as it would stop a caller reading them one by one: its failure is thrown when
// its answer is taken, and the ones after it were not run.
//
// Read at once (the default), every answer is read by the constructor: the connection is free
// again when it returns, whatever happened. Read on request, the server sends each answer on as
// soon as its statement has run, and an answer is read from the connection when it is taken (with
// those before it), so that the caller works on the first answers while the server still runs the
// later statements: the connection stays busy until the last answer is read (its taking, finisci
// or the destructor), and nothing else may use it then.
class LottoPg {
public:
    struct Istruzione {
        QString sql;
        QVariantList valori;
        // When given, the values bound in place of `valori` with their types (comeLetterali):
        // the statement then runs as LettorePg(db, sql, letterali) would run it.
        std::optional<LettorePg::Letterali> letterali = std::nullopt;
        // Counted as a statement run for a caller (GestDb::ContaIstruzione); a transaction's
        // bracket sent with the batch is not.
        bool contata = true;
    };
    enum class Lettura { Subito, ARichiesta };
    // Requires LettorePg::disponibile(db).
    LottoPg(const QSqlDatabase &db, const std::vector<Istruzione> &istruzioni, Lettura lettura = Lettura::Subito);
    ~LottoPg();
    LottoPg(const LottoPg &) = delete;
    LottoPg &operator=(const LottoPg &) = delete;

    int quante() const { return static_cast<int>(m_esiti.size()); }
    // The answer of statement `i` (once: it is handed over); throws the ErroreDb the statement
    // raised. Nothing when the statement did not run because one before it failed, or its answer
    // was taken already.
    std::optional<LettorePg> prendi(int i);
    // The same, read on request and row by row as the server sends them: the reader's rows are
    // read (and each is dropped for the next) by its prossima, so that the caller works on a row
    // while the server sends the next; righe() is -1. A failure before the first row is thrown
    // here, one after it by prossima. Once the reader reaches its end (or is dropped) the answers
    // after it are read and the connection is free again. The same as prendi when the answers are
    // read at once, or `i` is not the next answer to read.
    std::optional<LettorePg> prendiPerRiga(int i);
    // Reads every answer not read yet and frees the connection (nothing when it is free already).
    void finisci();

private:
    friend class LettorePg;
    struct Esito {
        std::unique_ptr<RispostaPg> risposta;
        std::exception_ptr errore;
    };
    struct Invio {
        QByteArray nome;
        QString sql;  // the key its prepared statement is kept by (its text, with its values' types)
        bool daPreparare = false;
        int segnaposti = 0;
    };
    // Reads the answers up to `i` (excluded) from the connection.
    void leggiFino(size_t i);
    // The prepared statement's answer of the statement `i` when it was prepared in the batch:
    // false when it failed (its failure kept in its outcome) or did not run.
    bool leggiPreparazione(size_t i);
    void rigaFinita();  // the answer read row by row reached its end
    void chiudi();      // after the last answer: the batch's end read, the connection handed back

    pg_conn *m_c = nullptr;
    std::vector<Esito> m_esiti;
    std::vector<Invio> m_invii;
    size_t m_inviate = 0;
    size_t m_lette = 0;
    std::exception_ptr m_guasto;  // a failure of the batch itself (to send it, to leave it)
    bool m_aperto = false;  // the connection still in pipeline mode
    bool m_perRiga = false; // an answer being read row by row by a reader
    bool m_nonEseguita = false;  // the answer read row by row: the statement did not run
};
