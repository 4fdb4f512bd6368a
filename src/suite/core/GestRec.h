#pragma once
// GestRec: named result sets on a GestDb connection.
//
// A result set is read whole into memory when it is opened, so its count is exact, it can be
// walked again from the first row, and rows deleted or added through it leave or join it at
// once. Rows are kept as the engine gave them; each column knows at open time which table and
// column it comes from, of what kind it is and under which names it answers, so reading a column
// by name is one hash lookup (the first reading of a name spelt a new way resolves it once).
//
// Names (matched without regard to case):
//  - "Col": the column of that name. When several columns carry it (two joined tables both
//    have it), the one whose table comes first in the FROM clause answers, then the first in the
//    select list.
//  - "Tab.Col": the column Col of table Tab, where Tab is a table name or an alias of the FROM
//    clause; failing that, Col alone when exactly one column carries it; failing that, Col of the
//    working copy "TabApp" when Tab is an archive table (or of "Tab" when Tab ends in "App");
//    failing that, Col alone as above.
//  - The table of a column is the base table the engine reports for it (so it is found through
//    derived tables too); a select item "T.Col AS X" is read as X and written to T.Col.
//    Expressions ("SUM(x) AS Y", "a || b AS Conto") are read by their alias and cannot be written.
//
// Values: integers come back as qlonglong, decimals (money included) as double (a PostgreSQL
// NUMERIC too long for a double stays exact text, which Valuta::daVariant reads), dates as QDate
// and date-times as QDateTime on both engines (the kind comes from the declared type of the
// column; for an expression SQLite gives text, and a text shaped "yyyy-MM-dd" or
// "yyyy-MM-dd hh:mm:ss" is taken as a date or date-time).
//
// Writing: ModificaRec / NuovoRec, ScriviCampoRec, AggiornaRec. A new row is inserted into the
// one table its written columns belong to; an edited row is written to each table whose columns
// were written, by that table's primary key (the key columns must be among the columns read).
// The write is optimistic: it succeeds only when the row is still there and every written column
// still holds the value read, otherwise 3197 (another user changed or deleted it); other users'
// changes to columns not written are kept. Writes run in a transaction level of their own, so a
// failure leaves an open transaction usable and the result set unchanged (the change stays
// pending and may be written again or dropped by moving or closing); inside a
// ScritturaNellaTransazione scope they run straight in the open transaction instead.
//
// Errors are ErroreDb (see Errori.h); moving beyond either end of a set is not an error, and
// reading where there is no current row gives the same default as a Null column.
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/GestDb.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class GestRec {
public:
    // Result-set types of the callers.
    static constexpr int Dynaset = 2;   // updatable
    static constexpr int Snapshot = 4;  // read-only

    GestRec();
    ~GestRec();  // closes every set it holds
    GestRec(const GestRec &) = delete;
    GestRec &operator=(const GestRec &) = delete;

    // Runs the SELECT on the connection and keeps its rows under `chiave` (a new key when empty;
    // an existing key has its content replaced), positioned on the first row. Throws ErroreDb
    // when the statement fails.
    // (The last argument of the calls that run statements is where they are called from, for the
    // statements' trace: see GestDb.)
    QString ApriRec(GestDb &db, const QString &connessione, const QString &chiave, const QString &sql,
                    int tipo = Dynaset, std::source_location chiamante = std::source_location::current());
    // The same with `valori` bound to the statement's '?' placeholders, in order. The statement is
    // kept prepared by the connection (GestDb::Preparata) and bound again at the next opening of
    // the same text: the way for a read repeated with other values (one per line of a run).
    QString ApriRec(GestDb &db, const QString &connessione, const QString &chiave, const QString &sql,
                    const QVariantList &valori, int tipo = Dynaset,
                    std::source_location chiamante = std::source_location::current());
    // A read a caller is about to make through ApriRec with bound values.
    struct Lettura {
        QString sql;
        QVariantList valori;
    };
    // Begins the outermost transaction of the connection as GestDb::IniziaTrans does and, on
    // PostgreSQL, runs `letture` in the same round trip as the statement that begins it: each
    // answer is kept for the next ApriRec of that very statement with those values on the
    // connection, which takes it (once) in place of asking the server. Each read counts as a
    // statement when it is sent; a read that fails fails here, the transaction left open for the
    // caller to undo. Elsewhere (SQLite, an inner level, values that cannot be bound) it only
    // begins: the reads run when asked, as ever.
    void IniziaTransConLetture(GestDb &db, const QString &connessione, const std::vector<Lettura> &letture,
                               std::source_location chiamante = std::source_location::current());
    // Drops the answers kept and not taken (reads that did not come as foreseen), as the
    // transaction they were read in ends.
    void DimenticaLetture();

    // Closes the set and drops an unsaved change; a blank or closed key is ignored.
    void ChiudiRec(const QString &chiave);
    bool Aperto(const QString &chiave) const;

    bool SenzaRec(const QString &chiave) const;   // no rows
    bool FineRec(const QString &chiave) const;    // past the last row (also when empty)
    bool InizioRec(const QString &chiave) const;  // before the first row (also when empty)
    void VaiPrimo(const QString &chiave);
    void VaiSucc(const QString &chiave);
    void VaiPrec(const QString &chiave);
    void VaiUltimo(const QString &chiave);
    void VaiPos(const QString &chiave, qint64 posizione);  // 0-based; out of range: past the end
    qint64 PosAss(const QString &chiave) const;            // 0-based; -1 before the first row
    qint64 NumRec(const QString &chiave) const;

    // The value of a column of the current row (while a row is being edited or added, the value
    // written into it). Null, a column the query did not select and no current row give 0 for
    // the kinds Intero to Data (an integer 0 for Intero and Lungo, 0.0 for the others) and ""
    // otherwise or without a kind.
    QVariant LeggiCampoRec(const QString &chiave, const QString &campo,
                           std::optional<Funzioni::TipoDato> tipo = std::nullopt) const;
    // The same with Null kept (a null QVariant); a missing column or no current row is Null too.
    QVariant LeggiCampoGrezzo(const QString &chiave, const QString &campo) const;
    // True when the set has a column answering to the name.
    bool EsisteCampoRec(const QString &chiave, const QString &campo) const;

    void ModificaRec(const QString &chiave);  // 3021 without a current row
    void NuovoRec(const QString &chiave);
    // Sets a column of the row being edited or added. An empty text (or an empty value) is
    // stored as Null in every kind of column; a text written into a number or date column is
    // read the way the program writes them ("1.234,56", "12/12/2026"), a value that does not
    // fit the column is refused (3146; a text longer than ColonnaSchema::massimoCaratteri with
    // "Il campo X è troppo lungo (massimo N caratteri)", alike on both engines). A text in a key
    // column is written as a code (Funzioni::FormaCodice: no leading or trailing blanks). A
    // column of the table that the query did not select can be written too.
    void ScriviCampoRec(const QString &chiave, const QString &campo, const QVariant &valore);
    void AggiornaRec(const QString &chiave);
    // AggiornaRec for a row that is written and left (a posting line's totals and costs rows): the
    // write asks nothing back, so the row then holds the values as written, not as stored (other
    // users' changes to the columns not written do not show; a new row has Null wherever nothing
    // was written). A write finding the row changed or gone fails with 3197 as AggiornaRec does.
    void AggiornaRecSenzaRilettura(const QString &chiave);
    // Deletes the current row by its key; it leaves the set (the next VaiSucc reaches the row
    // that followed it).
    void CancellaRec(const QString &chiave);
    // Makes the row last written through the set current.
    void VaiUltimoMod(const QString &chiave);

    // Starts a new row in the target set carrying, for every column of the target's table, the
    // value of the source's current row column of that name (columns the source lacks are left
    // to the table's default; a column numbered by the database is not copied within one table).
    // The row stays open for ScriviCampoRec until AggiornaRec. Throws ErroreDb (3021 without a
    // current source row) and then leaves no row open in the target.
    void CopiaRighe(const QString &sorgente, const QString &destinazione);
    // Copies every row of the source set into the target's table in one transaction level.
    // Throws ErroreDb with nothing written and both sets as they were.
    void CopiaTabella(const QString &sorgente, const QString &destinazione);

    // A read-only table model over the set's rows for grids (row i is position i, so a grid's
    // selected row leads back to VaiPos). It lives until the set is closed and follows the set
    // when it is re-opened, written, added to or deleted from.
    QAbstractItemModel *RecordsetDao(const QString &chiave);

    // Diagnostics: how many times a column name had to be resolved (each spelling once per set).
    qint64 RisoluzioniNomi(const QString &chiave) const;
    // Diagnostics: whether two sets share one description of their columns (the connection keeps
    // it for statements that differ only in their values and give the same columns).
    bool DescrizioneComune(const QString &a, const QString &b) const;

    struct Insieme;
    struct MemoriaScritture;
    struct LettureTenute;

private:
    Insieme &insieme(const QString &chiave) const;
    QString apri(GestDb &db, const QString &connessione, const QString &chiave, const QString &sql,
                 const QVariantList *valori, int tipo);
    void aggiorna(const QString &chiave, bool rileggi);

    std::map<QString, std::unique_ptr<Insieme>> m_insiemi;
    qint64 m_prossimo = 0;
    // The statements AggiornaRec built, by the shape of the write (see GestRec.cpp).
    std::unique_ptr<MemoriaScritture> m_scritture;
    // The answers read ahead by IniziaTransConLetture and not yet taken.
    std::unique_ptr<LettureTenute> m_letture;
};
