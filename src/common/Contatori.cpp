#include "common/Contatori.h"

#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClient.h"

#include <QSqlQuery>
#include <QThread>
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
    for (int i = 1;; ++i) {
        const qint32 numero = RicProxNum(ditta, piAnno, psTabella, psCampo, pbAzzera, true);
        try {
            Transazione t(ditta.db, ditta.chiave);
            scrivi(numero);
            t.conferma();
            return numero;
        } catch (const ErroreDb &e) {
            if (e.numero() != NumErr::ChiaveDuplicata || i >= tentativi)
                throw;
        }
        // Another writer took the number: let it finish, then propose again.
        QThread::yieldCurrentThread();
    }
}

}  // namespace Comune
