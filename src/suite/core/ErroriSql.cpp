/*
 * Turns a failed Qt Sql call into an ErroreDb by reading the engine's native code, so that callers
 * can tell a duplicate key or a busy row from other failures by number.
 */
#include "suite/core/ErroriSql.h"

namespace {

// SQLite result codes and PostgreSQL SQLSTATEs that mean "try again later".
bool occupatoSqlite(int codice)
{
    // Extended codes carry the primary one in the low byte: 517 & 0xff gives 5, so it counts as
    // busy.
    const int primario = codice & 0xff;
    return primario == 5 /*SQLITE_BUSY*/ || primario == 6 /*SQLITE_LOCKED*/;
}

bool duplicatoSqlite(int codice, const QString &testo)
{
    if (codice == 1555 /*CONSTRAINT_PRIMARYKEY*/ || codice == 2067 /*CONSTRAINT_UNIQUE*/)
        return true;
    // A driver that does not ask for extended codes reports the plain constraint code.
    return (codice & 0xff) == 19
        && (testo.contains(QStringLiteral("UNIQUE constraint failed"), Qt::CaseInsensitive)
            || testo.contains(QStringLiteral("PRIMARY KEY must be unique"), Qt::CaseInsensitive)
            || testo.contains(QStringLiteral("is not unique"), Qt::CaseInsensitive));
}

}  // namespace

ErroreDb erroreDaSql(const QSqlError &errore, Motore motore, const QString &contesto)
{
    QString testo = errore.text().trimmed();
    if (testo.isEmpty())
        testo = QStringLiteral("errore del database");
    if (!contesto.isEmpty())
        testo = contesto + QStringLiteral(": ") + testo;
    const QString nativo = errore.nativeErrorCode();
    int numero = NumErr::ErroreMotore;
    if (motore == Motore::SQLite) {
        bool ok = false;
        // An empty or non-numeric code leaves ok false, and the number stays ErroreMotore.
        const int codice = nativo.toInt(&ok);
        if (ok && duplicatoSqlite(codice, testo))
            numero = NumErr::ChiaveDuplicata;
        else if (ok && occupatoSqlite(codice))
            numero = NumErr::RecordBloccato;
    } else {
        // SQLSTATEs are compared as text because some hold letters; lock not available, deadlock
        // and serialization failure all end as RecordBloccato.
        if (nativo == u"23505")
            numero = NumErr::ChiaveDuplicata;
        else if (nativo == u"55P03" || nativo == u"40P01" || nativo == u"40001")
            numero = NumErr::RecordBloccato;
    }
    return ErroreDb(numero, testo);
}
