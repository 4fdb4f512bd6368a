// Movement totals (the base over which the header's expenses are spread) and the discharge
// values of the detail lines of level-managed articles, averaged from their level rows.
#include "posting/Movimenti.h"

#include "posting/MovAvvisi.h"
#include "posting/Sportello.h"
#include "common/Ambiente.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/GestDb.h"
#include "suite/core/GestRec.h"
#include "suite/core/StatoProgramma.h"

#include <QHash>
#include <QPair>
#include <exception>
#include <stdexcept>

namespace Movimenti {

using Funzioni::TipoDato;

double CalcTotMov(const QString &ripart, int16_t anno, int32_t numReg, const QString &suffisso)
{
    const bool perQta = Funzioni::UgualeTesto(ripart.trimmed(), u"Q");
    if (!perQta && !Funzioni::UgualeTesto(ripart.trimmed(), u"V"))
        return 0;
    double totale = 0;
    try {
        const Comune::DbDitta ditta = Comune::dittaCorrente();
        // Only the archive lines or their working copy: the suffix names a table, so nothing else
        // may reach the statement.
        const QString suff = suffisso.trimmed();
        if (!suff.isEmpty() && !Funzioni::UgualeTesto(suff, u"App"))
            throw std::invalid_argument("Tabella delle righe del movimento sconosciuta: MovMagDett" + suff.toStdString());
        const QString tabella = QStringLiteral("MovMagDett") + suff;
        // A failed read inside a caller's transaction leaves that transaction usable.
        Transazione::eseguiConSavepoint(ditta.db, ditta.chiave, [&] {
            GestRec rec;
            // The movement's lines are read in the order of their key, which only the key's
            // index gives: statistics that claim a handful of lines would otherwise have the sum
            // read every line of every movement.
            const QString k = rec.ApriRec(ditta.db, ditta.chiave, QString(),
                                          QStringLiteral("SELECT SUM(Qta) AS TotQta, SUM(ValTotale) AS TotVal FROM "
                                                         "(SELECT Qta, ValTotale FROM ") +
                                              tabella + QStringLiteral(" WHERE Anno = ") +
                                              Funzioni::ValSql(anno, TipoDato::Intero) + QStringLiteral(" AND NumReg = ") +
                                              Funzioni::ValSql(numReg, TipoDato::Lungo) +
                                              QStringLiteral(" ORDER BY Anno, NumReg) righe"),
                                          GestRec::Snapshot);
            totale = rec.LeggiCampoRec(k, perQta ? QStringLiteral("TotQta") : QStringLiteral("TotVal"), TipoDato::Doppio)
                         .toDouble();
            rec.ChiudiRec(k);
        });
    } catch (const std::exception &e) {
        avvisaErroreFuoriTransazione(e);
        return 0;
    }
    return totale;
}

void AggValScarico(bool avanz, int16_t anno, int32_t numReg, const QString &artDa, const QString &artA)
{
    const Comune::DbDitta ditta = Comune::dittaCorrente();
    const StatoProgramma &s = stato();

    QString filtro = QStringLiteral(" AND MovMagDett.Anno = ") + Funzioni::ValSql(anno, TipoDato::Intero);
    QString filtroLiv = QStringLiteral(" WHERE MovMagLiv.Anno = ") + Funzioni::ValSql(anno, TipoDato::Intero);
    if (numReg != -1) {
        filtro += QStringLiteral(" AND MovMagDett.NumReg = ") + Funzioni::ValSql(numReg, TipoDato::Lungo);
        filtroLiv += QStringLiteral(" AND MovMagLiv.NumReg = ") + Funzioni::ValSql(numReg, TipoDato::Lungo);
    }
    if (!artDa.trimmed().isEmpty())
        filtro += QStringLiteral(" AND MovMagDett.Articolo >= ") + Funzioni::ValSql(artDa.trimmed(), TipoDato::Testo);
    if (!artA.trimmed().isEmpty())
        filtro += QStringLiteral(" AND MovMagDett.Articolo <= ") + Funzioni::ValSql(artA.trimmed(), TipoDato::Testo);

    // The whole recomputation is one unit: a failure leaves every line as it was.
    Transazione trans(ditta.db, ditta.chiave);
    GestRec rec;
    // The lines drive, in the order of their key, and each finds its movement and its article by
    // theirs: a join left to the planner, with statistics that claim a handful of rows, had the
    // movements drive and read every line once per movement. The order of the key (and of the
    // article's, in the test of its levels) is what only the indexes give, so no statistics make
    // a pass over a table look cheaper.
    const QString k = rec.ApriRec(
        ditta.db, ditta.chiave, QString(),
        QStringLiteral("SELECT MovMagDett.Anno, MovMagDett.Articolo, MovMagDett.NumReg, MovMagDett.RigLiv, "
                       "MovMagDett.ValScaricoLire, MovMagDett.ValScarico "
                       "FROM MovMagDett CROSS JOIN MovMagTes "
                       "WHERE MovMagTes.Anno = MovMagDett.Anno AND MovMagTes.NumReg = MovMagDett.NumReg") +
            filtro +
            QStringLiteral(" AND EXISTS (SELECT 1 FROM Articoli WHERE Articoli.Articolo = MovMagDett.Articolo "
                           "AND Articoli.LivGruppo1 IS NOT NULL ORDER BY Articoli.Articolo) "
                           "ORDER BY MovMagDett.Anno, MovMagDett.NumReg, MovMagDett.RigLiv"),
        GestRec::Dynaset);

    // The level rows' sums of every line at once: a row with a positive stock quantity weighs its
    // unit value by it, any other row counts its unit value once.
    struct Somme {
        double costoLire = 0, costo = 0, qtaTot = 0;
    };
    QHash<QPair<qint64, qint64>, Somme> somme;
    {
        const QString kSom = rec.ApriRec(
            ditta.db, ditta.chiave, QString(),
            QStringLiteral("SELECT MovMagLiv.NumReg, MovMagLiv.RigLiv, "
                           "SUM(CASE WHEN MovMagLiv.QtaAggMag > 0 THEN MovMagLiv.ValScaricoLire * MovMagLiv.QtaAggMag "
                           "ELSE MovMagLiv.ValScaricoLire END) AS CostoLire, "
                           "SUM(CASE WHEN MovMagLiv.QtaAggMag > 0 THEN MovMagLiv.ValScarico * MovMagLiv.QtaAggMag "
                           "ELSE MovMagLiv.ValScarico END) AS Costo, SUM(MovMagLiv.QtaAggMag) AS QtaTot FROM MovMagLiv") +
                filtroLiv + QStringLiteral(" GROUP BY MovMagLiv.NumReg, MovMagLiv.RigLiv"),
            GestRec::Snapshot);
        for (rec.VaiPrimo(kSom); !rec.FineRec(kSom); rec.VaiSucc(kSom)) {
            auto num = [&](const QString &c) { return rec.LeggiCampoRec(kSom, c, TipoDato::Doppio).toDouble(); };
            somme.insert({rec.LeggiCampoRec(kSom, QStringLiteral("NumReg"), TipoDato::Lungo).toLongLong(),
                          rec.LeggiCampoRec(kSom, QStringLiteral("RigLiv"), TipoDato::Lungo).toLongLong()},
                         {num(QStringLiteral("CostoLire")), num(QStringLiteral("Costo")), num(QStringLiteral("QtaTot"))});
        }
        rec.ChiudiRec(kSom);
    }

    // The progress display is closed however the run ends.
    Sportello::Impiegato &impiegato = Sportello::attuale();
    struct Progresso {
        Sportello::Impiegato *a;
        ~Progresso()
        {
            if (a)
                a->chiudiAvanzamento();
        }
    } progresso{avanz ? &impiegato : nullptr};
    if (avanz)
        impiegato.apriAvanzamento(Sportello::SedeAvanzamento::Scelta, rec.NumRec(k),
                                  QStringLiteral("Aggiornamento valori scarico"),
                                  QStringLiteral("Aggiornamento valori scarico"));

    for (rec.VaiPrimo(k); !rec.FineRec(k); rec.VaiSucc(k)) {
        if (avanz)
            impiegato.avanza(rec.PosAss(k) + 1, QString());
        // A line without level rows has empty sums: they read as 0.
        const Somme so = somme.value({rec.LeggiCampoRec(k, QStringLiteral("MovMagDett.NumReg"), TipoDato::Lungo).toLongLong(),
                                      rec.LeggiCampoRec(k, QStringLiteral("MovMagDett.RigLiv"), TipoDato::Lungo).toLongLong()});
        rec.ModificaRec(k);
        if (so.qtaTot == 0) {
            rec.ScriviCampoRec(k, QStringLiteral("ValScaricoLire"), so.costoLire);
            rec.ScriviCampoRec(k, QStringLiteral("ValScarico"), so.costo);
        } else {
            rec.ScriviCampoRec(k, QStringLiteral("ValScaricoLire"),
                               Funzioni::Arrotonda(so.costoLire / so.qtaTot, QStringLiteral("A"), 1, -s.calcoli.giNumDecLire));
            rec.ScriviCampoRec(k, QStringLiteral("ValScarico"),
                               Funzioni::Arrotonda(so.costo / so.qtaTot, QStringLiteral("A"), 1, -s.calcoli.giNumDecEuro));
        }
        rec.AggiornaRec(k);
    }
    rec.ChiudiRec(k);
    trans.conferma();
}

}  // namespace Movimenti
