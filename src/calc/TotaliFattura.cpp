/*
 * The footer calculation runs first and on its own, so an invoice it rejects returns its error
 * text before a transaction is opened. The six results then go into the header row and the stamp
 * duty into the e-invoice data, under one transaction confirmed at the end. The list of header
 * columns is tied by order to the values bound to the UPDATE.
 */
#include "calc/TotaliFattura.h"

#include "calc/BolloFe.h"
#include "calc/CalcPiedeFat.h"
#include "common/FatturaPresente.h"
#include "suite/core/GestDb.h"
#include "suite/core/StatoProgramma.h"

#include <QSqlQuery>

namespace TotaliFattura {

Tabelle tabelleDelProgramma()
{
    const StatoProgramma &g = stato();
    Tabelle t;
    // Empty header and line names leave the defaults of Tabelle in place; the level and expense
    // names are copied as they are, even empty.
    if (!g.gsTabTesta.isEmpty())
        t.testa = g.gsTabTesta;
    if (!g.gsTabDett.isEmpty())
        t.dett = g.gsTabDett;
    t.liv = g.gsTabLiv;
    t.spese = g.gsTabSpese;
    return t;
}

const QStringList &colonne()
{
    // The order is binding: Registra pairs these names by position with the values it binds, so a
    // column added or moved here needs the same change there.
    static const QStringList c{QStringLiteral("TotMerce"), QStringLiteral("TotSpese"), QStringLiteral("TotIva"),
                               QStringLiteral("TotImpon"), QStringLiteral("TotDocum"), QStringLiteral("ImponRitAcc")};
    return c;
}

std::optional<QString> Registra(const Comune::DbDitta &ditta, int anno, qint32 numRif, const Tabelle &tabelle)
{
    scCalcPiedeFat piede(ditta);
    piede.osTabTesta = tabelle.testa;
    piede.osTabDett = tabelle.dett;
    piede.osTabLiv = tabelle.liv;
    piede.osTabSpese = tabelle.spese;
    // An invoice whose lines were all removed has totals too: those of its expenses.
    piede.obErrNoDett = false;
    piede.CalcPiedeFat(static_cast<int16_t>(anno), numRif, false, -1);
    if (piede.oiNumErrori > 0)
        return piede.osErrori;

    Transazione t(ditta.db, ditta.chiave);
    // Read under the write's lock: the flag the stamp duty follows is the stored one.
    Comune::VerificaFattura(ditta, anno, numRif);
    QSqlQuery q = ditta.db.EseguiParametri(
        ditta.chiave, QStringLiteral("SELECT Bolli FROM ") + tabelle.testa + QStringLiteral(" WHERE Anno = ? AND NumRif = ?"),
        {anno, numRif});
    const QString bolli = q.next() ? q.value(0).toString() : QString();
    q.finish();
    QString imposta;
    // Gives "TotMerce = ?, TotSpese = ?, ..."; the two WHERE values are bound after the six
    // amounts.
    for (const QString &c : colonne())
        imposta += (imposta.isEmpty() ? QString() : QStringLiteral(", ")) + c + QStringLiteral(" = ?");
    ditta.db.EseguiParametri(ditta.chiave,
                             QStringLiteral("UPDATE ") + tabelle.testa + QStringLiteral(" SET ") + imposta +
                                 QStringLiteral(" WHERE Anno = ? AND NumRif = ?"),
                             {piede.odTotMerce.aTestoSql(), piede.odTotSpese.aTestoSql(), piede.odTotIva.aTestoSql(),
                              piede.odTotImponibile.aTestoSql(), piede.odTotFattura.aTestoSql(),
                              piede.odTotImpRitAcc.aTestoSql(), anno, numRif});
    // Verified and locked above, in this transaction.
    BolloFe::ScriviBolloFe(ditta, anno, numRif, bolli, piede.odTotBolli.aDouble());
    t.conferma();
    return std::nullopt;
}

}  // namespace TotaliFattura
