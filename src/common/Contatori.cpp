#include "common/Contatori.h"

#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClient.h"

#include <QSqlQuery>
#include <limits>
#include <stdexcept>

namespace Comune {

namespace {

// The name as the catalogue spells it, quoted for the engine; refused when the schema lacks it.
QString identificatore(GestDb &db, const QString &chiave, const QString &tabella, const QString &campo,
                       QString *nomeTabella)
{
    const auto t = db.Tabella(chiave, tabella);
    if (!t)
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Tabella inesistente: %1").arg(tabella));
    const ColonnaSchema *c = t->colonna(campo.trimmed());
    if (!c)
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("Campo inesistente: %1.%2").arg(tabella, campo));
    if (!t->colonna(QStringLiteral("Anno")))
        throw ErroreDb(NumErr::ErroreMotore, QStringLiteral("La tabella %1 non ha il campo Anno").arg(tabella));
    if (nomeTabella)
        *nomeTabella = u'"' + t->nome + u'"';
    return u'"' + c->nome + u'"';
}

// Holds the table's numbers for the open transaction, so that a second writer waits for the
// first to commit before it reads the highest number. SQLite needs nothing: the transaction
// already began IMMEDIATE, one writer at a time. PostgreSQL takes a transaction-level advisory
// lock named after the table (released by the commit or rollback that ends the transaction),
// which waits as long as lock_timeout lets any lock wait (then 3260).
void riservaNumeri(const DbDitta &ditta, const QString &tabella)
{
    if (ditta.db.Motore(ditta.chiave) != Motore::PostgreSQL)
        return;
    // FNV-1a of the lower-case name: the same key in every program that numbers the table.
    quint32 h = 2166136261u;
    for (const char b : tabella.trimmed().toLower().toUtf8()) {
        h ^= static_cast<unsigned char>(b);
        h *= 16777619u;
    }
    // The high half sets the program's document-number keys apart from any other lock.
    constexpr qint64 SpazioNumeri = 0x4E554D;
    const qint64 chiave = (SpazioNumeri << 32) | h;
    QSqlQuery q = ditta.db.EseguiParametri(ditta.chiave, QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {chiave});
    q.finish();
}

}  // namespace

qint32 RicProxNum(const DbDitta &ditta, int piAnno, const QString &psTabella, const QString &psCampo, bool pbAzzera,
                  bool pbMax)
{
    QString tabella;
    const QString campo = identificatore(ditta.db, ditta.chiave, psTabella, psCampo, &tabella);

    QString dove;
    QVariantList valori;
    if (!pbAzzera) {
        dove = QStringLiteral(" WHERE Anno = ?");
        valori << piAnno;
    } else {
        QVariant v;
        if (ditta.menu)
            v = ditta.menu->LeggiVar(QStringLiteral("Coge.AnnoAzzera"), QString());
        const int azzera = Funzioni::ValInt(v);
        if (azzera != 0) {
            dove = piAnno < azzera ? QStringLiteral(" WHERE Anno < ?") : QStringLiteral(" WHERE Anno >= ?");
            valori << azzera;
        }
    }
    const QString sql = pbMax ? QStringLiteral("SELECT MAX(%1) AS MaxNum FROM %2%3").arg(campo, tabella, dove)
                              : QStringLiteral("SELECT %1 FROM %2%3 AND %1 IS NOT NULL ORDER BY %1 DESC LIMIT 1")
                                    .arg(campo, tabella, dove.isEmpty() ? QStringLiteral(" WHERE 1 = 1") : dove);
    QSqlQuery q = ditta.db.EseguiParametri(ditta.chiave, sql, valori);
    qint64 numero = 1;
    if (q.next() && !q.value(0).isNull())
        numero = static_cast<qint64>(Funzioni::ValDbl(q.value(0))) + 1;
    q.finish();
    if (numero > std::numeric_limits<qint32>::max())
        throw std::out_of_range("Numero oltre il limite");
    return static_cast<qint32>(numero);
}

qint32 RicProxNum(int piAnno, const QString &psTabella, const QString &psCampo, bool pbAzzera, bool pbMax)
{
    return RicProxNum(dittaCorrente(), piAnno, psTabella, psCampo, pbAzzera, pbMax);
}

qint32 ScriviConProxNum(const DbDitta &ditta, int piAnno, const QString &psTabella, const QString &psCampo,
                        bool pbAzzera, const std::function<void(qint32 numero)> &scrivi, int tentativi)
{
    QString tabella;
    identificatore(ditta.db, ditta.chiave, psTabella, psCampo, &tabella);
    for (int i = 1;; ++i) {
        try {
            // The number is read inside the write's own transaction, with the table's numbers
            // held: no other writer can take it before this one commits.
            Transazione t(ditta.db, ditta.chiave);
            riservaNumeri(ditta, tabella);
            const qint32 numero = RicProxNum(ditta, piAnno, psTabella, psCampo, pbAzzera, true);
            scrivi(numero);
            t.conferma();
            return numero;
        } catch (const ErroreDb &e) {
            // A writer that numbers the table without this routine may still take it first.
            if (e.numero() != NumErr::ChiaveDuplicata || i >= tentativi)
                throw;
        }
    }
}

}  // namespace Comune
