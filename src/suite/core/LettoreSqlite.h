#pragma once
// A reader for the hot read paths on SQLite that steps the statement itself, on the very
// connection the Qt driver holds. The Qt driver turns every column of every row into a QVariant
// (each text converted to UTF-16 and copied twice) before the caller asks for any: on a read of
// thousands of values that costs more than the engine takes to find them. Here a value is
// converted only when the caller asks for it, straight into what it asks for (number, amount,
// date, text), and by the same rules the Qt path applies to the QVariant it would have built.
//
// Being the same connection it runs inside the caller's transaction and sees its uncommitted
// writes, as the Qt path does. The engine's functions are taken from the library the Qt driver
// itself uses (looked up through the driver's own plugin), never from a copy of our own: a
// connection handle is only ever given to the code that made it. When that lookup fails the
// reader is not available and the callers take the Qt path. A failure throws the same ErroreDb
// (same number mapping) that the Qt path throws.
#include "suite/core/Valuta.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <memory>
#include <vector>

class QSqlDatabase;
class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;
struct ApiSqlite;

class LettoreSqlite {
public:
    // Whether `db` is an open SQLite connection of the Qt driver this reader can use. Always false
    // while the reader is turned off (see consenti).
    static bool disponibile(const QSqlDatabase &db);
    // Whether the reader is available on `db` and can also tell each column's base table.
    static bool descriveTabelle(const QSqlDatabase &db);
    // Turns the reader on or off for the whole program (on by default): the callers then take the
    // Qt path, so the two can be compared on the same data.
    static void consenti(bool si);
    static bool consentito();
    // How many statements the reader has run in this process.
    static qint64 istruzioni();

    // Runs `sql` with `valori` bound to its '?' placeholders, in order (Null, whole numbers,
    // numbers, texts). Requires disponibile(db).
    LettoreSqlite(const QSqlDatabase &db, const QString &sql, const QVariantList &valori = {});
    // The same for the statement `tenuta` holds, prepared by the Qt driver on `db` and kept by the
    // connection (GestDb::Preparata): it is not parsed again, and is left reset for its next
    // reader. The reader holds it while it lives.
    LettoreSqlite(const QSqlDatabase &db, std::shared_ptr<QSqlQuery> tenuta, const QVariantList &valori = {});
    ~LettoreSqlite();
    LettoreSqlite(const LettoreSqlite &) = delete;
    LettoreSqlite &operator=(const LettoreSqlite &) = delete;
    LettoreSqlite(LettoreSqlite &&altro) noexcept;
    LettoreSqlite &operator=(LettoreSqlite &&) = delete;

    // Runs the statement again with `valori` bound in place of the last ones, without parsing it
    // again (a statement run many times over, as an insert of one row after another).
    void rilancia(const QVariantList &valori);

    int colonne() const { return m_colonne; }
    // The position of the column named `nome` (without regard to case), -1 when there is none.
    int colonna(QStringView nome) const;
    // A column's name as the engine gives it (UTF-8), and the base table it comes from (empty for
    // an expression, or when the library cannot tell: see descriveTabelle).
    QByteArrayView nomeColonna(int i) const;
    QByteArrayView tabellaColonna(int i) const;
    // Moves to the next row (the first on the first call); false past the last. An error of the
    // engine on the way is thrown, never taken for the end of the rows.
    bool prossima();

    bool nullo(int i) const;
    // The value as the Qt driver would have handed it over: a whole number, a number, a text
    // (Null as a null text).
    QVariant valore(int i) const;
    // A text value's bytes as stored (UTF-8); empty for any other kind of value.
    QByteArrayView grezzo(int i) const;
    bool eTesto(int i) const;
    QString testo(int i) const;   // Null gives an empty text
    double numero(int i) const;   // C-form number; Null or not a number gives 0
    Valuta importo(int i) const;  // exactly, from the stored text or number; Null gives 0
    QDate data(int i) const;      // Null gives an invalid date

private:
    int tipo(int i) const;
    // Binds `valori` to the placeholders (`sql` names the statement in a failure).
    void lega(const QString &sql, const QVariantList &valori);

    const ApiSqlite *m_api = nullptr;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_istr = nullptr;
    std::shared_ptr<QSqlQuery> m_tenuta;  // the kept statement m_istr belongs to, if any
    int m_colonne = 0;
    bool m_finita = false;
    // The UTF-8 of the texts bound on the last run, which the engine reads in place (a vector:
    // moving the reader keeps its bytes where they were bound).
    std::vector<char> m_testi;
};
