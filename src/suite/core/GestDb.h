#pragma once
// GestDb: the database manager. It holds the program's connections, each named by a text key,
// runs statements on them, answers questions about their tables and columns, and nests
// transactions.
//
// What callers can rely on:
//  - ApriDb never throws: a failure gives a failed Esito with 3146 and the reason (a password
//    never appears in it).
//  - Every other failure is an ErroreDb carrying the engine's own text and one of the numbers the
//    program tests: 3022 duplicate key, 3260 row locked or database busy (SQLite busy/locked,
//    PostgreSQL lock timeout, deadlock, serialization failure), 3146 anything else. A write that
//    meets another user's lock waits as long as SQLite's busy timeout (10 s; PostgreSQL
//    connections get the same lock_timeout) and then fails with 3260: it never hangs.
//  - A text bound to a statement goes through Funzioni::ValorePerDb first, as a ValSql literal
//    does: both engines store, and find, the same text (no NUL, no lone surrogate half).
//  - Table and column names are matched without regard to case. What the catalogue says about a
//    table is read once per connection and kept; a CREATE, ALTER or DROP run through Esegui
//    forgets it, DimenticaSchema does so for changes made around this class.
//  - Transactions nest. The outermost level is a real transaction (BEGIN IMMEDIATE on SQLite, so
//    that two writers queue at the start instead of failing halfway; READ COMMITTED on
//    PostgreSQL, never lower); inner levels are savepoints, so rolling back an inner level undoes
//    only its own work. A commit that cannot take effect (PostgreSQL aborts a whole transaction
//    after a failed statement) rolls back and throws: it is never reported as done.
//  - On PostgreSQL a failed statement spoils the open transaction. A step that must go on after
//    an error (an insert that may meet a duplicate key, then an update instead) asks Esegui for
//    GestDb::Savepoint, or runs inside Transazione::eseguiConSavepoint: the failed statement is
//    rolled back alone and the transaction stays usable. Writes through GestRec always do this.
#include "suite/core/Errori.h"
#include "suite/core/ErroriSql.h"
#include "suite/core/Esito.h"
#include "suite/core/Motore.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <source_location>
#include <vector>

struct DescrizioneRisultato;

// The kind of a column as the program uses its values.
enum class GenereColonna {
    Altro,     // anything else: values are returned as the engine gives them
    Intero,    // SMALLINT, INTEGER, BIGINT
    Decimale,  // NUMERIC (money), REAL, DOUBLE
    Testo,     // TEXT, VARCHAR, citext
    Data,      // DATE
    DataOra,   // TIMESTAMP, DATETIME (also a time of day kept in a date column)
};

struct ColonnaSchema {
    QString nome;        // as the catalogue spells it
    QString tipo;        // declared type, as the catalogue gives it
    GenereColonna genere = GenereColonna::Altro;
    bool denaro = false; // NUMERIC: an amount of money (not a double's quantity or rate)
    int dimensione = 0;  // length of a text column: declared, or kept in SchemaCampi; 0 when none
    int bitInteri = 0;   // 16, 32 or 64 for integer columns (the range a write must respect)
    bool chiave = false;
    bool autoNumero = false;  // numbered by the database (rowid alias, serial, identity)
    bool indicizzata = false; // part of an index (the key's included)

    // The longest text a write may put in the column, 0 for no limit: its size when it has one.
    // An indexed text without a size takes at most TestoIndicizzabile characters: PostgreSQL
    // refuses an index entry over about 2.7 kB where SQLite takes anything, and this keeps the
    // two engines accepting the same texts (255 characters are at most 765 bytes in UTF-8).
    static constexpr int TestoIndicizzabile = 255;
    int massimoCaratteri() const
    {
        if (genere != GenereColonna::Testo)
            return 0;
        if (dimensione > 0)
            return dimensione;
        return indicizzata ? TestoIndicizzabile : 0;
    }
};

struct TabellaSchema {
    QString nome;  // as the catalogue spells it
    std::vector<ColonnaSchema> colonne;
    QHash<QString, int> indice;  // lower-case column name -> position in colonne
    QStringList chiave;          // primary key (or first unique index) in key order, real names

    const ColonnaSchema *colonna(const QString &nome) const
    {
        const auto it = indice.constFind(nome.toLower());
        return it == indice.constEnd() ? nullptr : &colonne[static_cast<size_t>(*it)];
    }
};


// The statement with each `?` (outside quotes and comments) replaced by the value as a literal
// written by the connection's own driver (its quoting and escaping), a text made fit by
// Funzioni::ValorePerDb first. Used on PostgreSQL, whose
// Qt driver would send the same literals through a server-side prepared statement that it
// cannot release while a failed transaction level waits for its rollback. Throws ErroreDb when
// the count of values does not match.
QString sqlConValori(const QSqlDatabase &db, const QString &sql, const QVariantList &valori);

class GestDb {
public:
    // Esegui option: Savepoint wraps the statement in a savepoint of its own when a transaction
    // is open (see above).
    static constexpr int Savepoint = 0x10000;

    GestDb();
    ~GestDb();  // closes every connection, rolling back what is still open
    GestDb(const GestDb &) = delete;
    GestDb &operator=(const GestDb &) = delete;

    // Opens a connection and returns its key. The database is `connect` when it names a
    // PostgreSQL server ("host=… dbname=…"; a missing dbname is taken from `nome`), otherwise
    // `nome`: a SQLite file path (which must exist) or a PostgreSQL connect string. The login
    // kept with ScriviProp("DbSqlPubUID"/"DbSqlPubPWD") is added to a PostgreSQL connect string
    // that names none. On failure: the number and the reason, and no connection is kept.
    Esito<QString> ApriDb(const QString &nome, const QString &connect = QString());
    // Closes the connection (an open transaction is rolled back). An unknown key is ignored.
    void ChiudiDb(const QString &chiave);
    bool Aperta(const QString &chiave) const;

    // The last argument of the calls that run statements is where they are called from, for the
    // statements' trace (SondaIstruzioni::Origine): leave it to its default.
    //
    // Runs one statement (Savepoint as above). Throws ErroreDb.
    void Esegui(const QString &chiave, const QString &sql, int opzioni = 0,
                std::source_location chiamante = std::source_location::current());
    // The same with bound values (`?` placeholders); returns the executed query, positioned
    // before its first row when the statement gives rows. Numeric values come back exact
    // (PostgreSQL NUMERIC as text). Read its rows to the end, or finish() it, before anything
    // else runs on the connection: PostgreSQL streams them. Throws ErroreDb.
    QSqlQuery EseguiParametri(const QString &chiave, const QString &sql, const QVariantList &valori,
                              int opzioni = 0, std::source_location chiamante = std::source_location::current());
    // Rows touched by the last statement run through Esegui/EseguiParametri on the connection.
    qint64 RigheToccate(const QString &chiave) const;
    // A reading statement prepared on the connection once and kept with it, so that the same text
    // is parsed (SQLite) and planned (PostgreSQL) once whoever runs it again: bind its values,
    // exec() it, read it and finish() it. Numeric values come back exact (PostgreSQL NUMERIC as
    // text). It reads forward only, and PostgreSQL streams such a result: one that must outlive
    // another statement on the connection is set to be read whole (setForwardOnly(false)) before
    // exec(). A statement still held by a reader is never handed out twice: asking for the same
    // text meanwhile (a nested reading) gives one of its own, not kept. The kept ones go when the
    // connection closes, and when a CREATE, ALTER or DROP runs through Esegui or DimenticaSchema
    // is called. Throws ErroreDb when the text does not prepare. `valori`, the values the caller
    // is about to bind, only go to the statements' trace (SondaIstruzioni).
    std::shared_ptr<QSqlQuery> Preparata(const QString &chiave, const QString &sql, const QVariantList &valori = {},
                                         std::source_location chiamante = std::source_location::current());
    // How many prepared texts, and how many forms of each kind below, a connection keeps at most:
    // past it the memory starts over.
    static constexpr qsizetype MassimoForme = 4000;
    // Runs the kept statement of `sql` (see Preparata) with `valori` bound to its placeholders, in
    // order, as EseguiParametri binds them; RigheToccate then tells the rows it touched. The
    // caller reads it to the end or finishes it. On PostgreSQL the statement is prepared on the
    // server: for one whose text changes at each call, EseguiParametri is the way. Throws ErroreDb
    // as EseguiParametri does.
    std::shared_ptr<QSqlQuery> EseguiPreparata(const QString &chiave, const QString &sql, const QVariantList &valori,
                                               std::source_location chiamante = std::source_location::current());

    ::Motore Motore(const QString &chiave) const;
    QSqlDatabase Database(const QString &chiave) const;

    // Catalogue questions; they never throw: a failing connection answers false / 0 / nullptr.
    bool EsisteTabella(const QString &chiave, const QString &tabella);
    bool EsisteCampo(const QString &chiave, const QString &tabella, const QString &campo);
    int DimensioneCampo(const QString &chiave, const QString &tabella, const QString &campo);
    // The table as the catalogue describes it (kept per connection), or nullptr when missing.
    std::shared_ptr<const TabellaSchema> Tabella(const QString &chiave, const QString &tabella);
    void DimenticaSchema(const QString &chiave);

    // Properties. A name containing "DbTipoSql" answers false (no connection is SQL Server);
    // "DbSqlPubUID", "DbSqlPubPWD" and "DbAccPWD" give what ScriviProp kept; anything else gives
    // an empty value.
    QVariant LeggiProp(const QString &nome) const;
    void ScriviProp(const QString &nome, const QVariant &valore);

    // Nesting transactions (see above). ConfermaTrans without an open transaction throws;
    // AnnullaTrans without one does nothing (there is nothing to undo).
    void IniziaTrans(const QString &chiave);
    // IniziaTrans for a caller that sends the statement beginning the outermost transaction
    // itself, together with its own first statements in one round trip (PostgreSQL): `invio`
    // gets the text that begins it, sends it before anything else, and sets `iniziata` once the
    // server took it. False from `invio` (it cannot send now) begins the transaction as
    // IniziaTrans does. A failure thrown by `invio` is passed on with the transaction open when
    // the server began it (the caller undoes it as after any failed statement), closed otherwise.
    // At an inner level or on SQLite it is IniziaTrans, without calling `invio`.
    void IniziaTransInsieme(const QString &chiave, const std::function<bool(const QString &inizio, bool &iniziata)> &invio);
    void ConfermaTrans(const QString &chiave);
    void AnnullaTrans(const QString &chiave);
    // Open levels on the connection (0: no transaction).
    int LivelloTrans(const QString &chiave) const;

    // The base table of each column of a result (empty where none), kept per connection by the
    // form of the statement that gave it: its text with the values left out, which decide no
    // column's origin. A reader describes each form once; the forms go with the catalogue (see
    // Preparata). Nothing given to TieniTabelleRisultato forgets the form.
    std::optional<QStringList> TabelleRisultato(const QString &chiave, const QString &forma) const;
    void TieniTabelleRisultato(const QString &chiave, const QString &forma, const std::optional<QStringList> &tabelle);

    // What a result set derives from a statement and the columns it gave (opaque here: see
    // GestRec), kept per connection by the form of the statement with the same lifetime as the
    // tables above. A null description forgets the form.
    std::shared_ptr<const DescrizioneRisultato> Descrizione(const QString &chiave, const QString &forma) const;
    void TieniDescrizione(const QString &chiave, const QString &forma, std::shared_ptr<const DescrizioneRisultato> descrizione);

    // Lets a result set notice that its manager is gone.
    std::weak_ptr<const int> vita() const { return m_vita; }

    // How many statements the managers of this process have run for their callers: each
    // Esegui and EseguiParametri, and each kept statement handed out by Preparata (its caller
    // runs it). Catalogue reads and transaction brackets are not counted. One relaxed atomic
    // addition per statement; measurements read it before and after an operation.
    static qint64 IstruzioniEseguite();
    // One more statement run on a connection of this manager by a reader of its own (the result
    // sets of GestRec), so that the count covers every statement sent to the engine; the
    // statement goes to the trace (SondaIstruzioni) with its bound values.
    static void ContaIstruzione(::Motore motore, const QString &sql, const QVariantList &valori = {});
    // The count alone, for a statement its reader traces itself (LettoreSqlite) or one that only
    // describes another's result.
    static void ContaIstruzione();

private:
    struct Conn;
    Conn &conn(const QString &chiave) const;
    Conn *trova(const QString &chiave) const;
    QSqlQuery esegui(Conn &c, const QString &sql, const QVariantList *valori, int opzioni);
    std::shared_ptr<const TabellaSchema> leggiTabella(Conn &c, const QString &tabella);

    std::map<QString, std::unique_ptr<Conn>> m_conn;
    QString m_uid, m_pwd, m_accPwd;
    std::shared_ptr<int> m_vita = std::make_shared<int>(0);
};

// One level of a nested transaction, undone unless confirmed:
//
//   Transazione t(db, chiave);
//   ... writes ...
//   t.conferma();            // without it, leaving the scope (also by an exception) rolls back
class Transazione {
public:
    Transazione(GestDb &db, const QString &chiave);
    ~Transazione();
    Transazione(const Transazione &) = delete;
    Transazione &operator=(const Transazione &) = delete;

    void conferma();
    void annulla();
    bool aperta() const { return m_aperta; }

    // Runs a step inside a savepoint of its own: when it throws, its work alone is undone (the
    // transaction stays usable, also on PostgreSQL) and the exception goes on to the caller,
    // who may catch it and go on.
    static void eseguiConSavepoint(GestDb &db, const QString &chiave, const std::function<void()> &passo);

private:
    GestDb &m_db;
    QString m_chiave;
    int m_livello = 0;
    bool m_aperta = false;
};
