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
#include <memory>
#include <optional>
#include <utility>

class QSqlDatabase;
struct RispostaPg;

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

    // Runs `sql` with `valori` bound to its '?' placeholders, in order. Requires disponibile(db).
    LettorePg(const QSqlDatabase &db, const QString &sql, const QVariantList &valori = {});
    ~LettorePg();
    LettorePg(const LettorePg &) = delete;
    LettorePg &operator=(const LettorePg &) = delete;

    int righe() const { return m_righe; }
    int colonne() const { return m_colonne; }
    // The position of the column named `nome` (without regard to case), -1 when there is none.
    int colonna(QStringView nome) const;
    // Moves to the next row (the first on the first call); false past the last.
    bool prossima() { return ++m_riga < m_righe; }

    bool nullo(int i) const;
    // The value as the server wrote it (empty for Null).
    QByteArrayView grezzo(int i) const;
    QString testo(int i) const;                 // Null gives an empty text
    std::optional<int64_t> intero(int i) const;  // Null or not an integer gives nothing
    double numero(int i) const;                 // C-form number; Null or not a number gives 0
    Valuta importo(int i) const;                // exactly, from the decimal text; Null gives 0
    QDate data(int i) const;                    // date or timestamp; Null gives an invalid date

private:
    const std::pair<uint32_t, int32_t> &cella(int i) const;

    std::unique_ptr<RispostaPg> m_risposta;
    int m_righe = 0;
    int m_colonne = 0;
    int m_riga = -1;
};
