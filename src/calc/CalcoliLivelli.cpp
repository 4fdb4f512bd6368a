/*
 * Rewrites stored rows in two places: the level rows of a document line, which get a new price,
 * discount and totals, and the validity dates of an article's price-list rows. Both routines open
 * a Dynaset inside a Transazione, move through it by the key k, and write fields between
 * ModificaRec and AggiornaRec. The recordset is closed before the transaction is confirmed, so an
 * exception on the way never reaches conferma.
 */
#include "calc/CalcoliLivelli.h"

#include "calc/CalcoliInterno.h"
#include "calc/CalcoliMagazzino.h"
#include "calc/CalcoliSconti.h"
#include "calc/CalcoliValute.h"
#include "suite/core/GestRec.h"

#include <stdexcept>

namespace Calcoli {

namespace {

using Funzioni::TipoDato::Testo;

// The level tables this routine may write: a table name never comes from elsewhere.
QString tabellaLivelli(const QString &tabella)
{
    // The name is joined to the SQL text without quoting, so what goes back is the constant from
    // this list and not the caller's string: " FatLiv " gives "FatLiv".
    for (const char *t : {"FatLiv", "FatLivApp"})
        if (Funzioni::UgualeTesto(tabella.trimmed(), QString::fromLatin1(t)))
            return QString::fromLatin1(t);
    throw std::invalid_argument("Tabella dei livelli sconosciuta: " + tabella.toStdString());
}

const QDate FineValidita(9999, 12, 31);

}  // namespace

void AggPrzScoLivelli(const Comune::DbDitta &ditta, const QString &tabella, int anno, int32_t numRif, int32_t rigLiv,
                      const QString &flagLivPrezzo, bool tuttiLivelli, const QString &livello1, double prezzo,
                      const QString &sconto, const QVariant &percSconto, int decimali, const QVariant &cambio,
                      const QString &operatore, const QString &moneta, bool soloStatoNullo)
{
    const int flag = Funzioni::ValInt(flagLivPrezzo);
    QString sql = QStringLiteral("Select * FROM ") + tabellaLivelli(tabella) + QStringLiteral(" WHERE Anno = ")
                  + interno::sql(ditta, anno, Funzioni::TipoDato::Intero) + QStringLiteral(" AND NumRif = ")
                  + interno::sql(ditta, numRif, Funzioni::TipoDato::Lungo) + QStringLiteral(" AND RigLiv = ")
                  + interno::sql(ditta, rigLiv, Funzioni::TipoDato::Lungo);
    // With flag 1 and tuttiLivelli on, the rows of other levels are visited too: they keep their
    // own ValUnitario but still take the new discount and totals.
    if (!tuttiLivelli && flag == 1)
        sql += QStringLiteral(" AND Livello1 = ") + interno::sql(ditta, livello1, Testo);
    if (soloStatoNullo)
        sql += QStringLiteral(" AND StatoRiga is null");
    sql += QStringLiteral(" ORDER BY Anno, NumRif, RigLiv, Livello1, Livello2");  // through the key (suite/core/Piani.h)

    const double perc = Funzioni::ValDbl(percSconto);
    Transazione trans(ditta.db, ditta.chiave);
    GestRec rec;
    const QString k = rec.ApriRec(ditta.db, ditta.chiave, QString(), sql, GestRec::Dynaset);
    for (; !rec.FineRec(k); rec.VaiSucc(k)) {
        rec.ModificaRec(k);
        // The price has to be written before the total is worked out, because the total reads
        // ValUnitario back from the row and so uses the new price or the one the row kept.
        if (Funzioni::UgualeTesto(rec.LeggiCampoRec(k, QStringLiteral("Livello1")).toString(), livello1) || flag == 0)
            rec.ScriviCampoRec(k, QStringLiteral("ValUnitario"), prezzo);
        rec.ScriviCampoRec(k, QStringLiteral("ScontoTot"), sconto);
        const double qta = rec.LeggiCampoRec(k, QStringLiteral("Qta"), Funzioni::TipoDato::Doppio).toDouble();
        // A row whose quantity is 0 or negative keeps its old ValTotale, ValLire and ValEuro.
        if (qta > 0) {
            const double netto =
                ApplicaSconto(Funzioni::ValDbl(rec.LeggiCampoRec(k, QStringLiteral("ValUnitario"), Funzioni::TipoDato::Doppio)), perc, 0, false);
            rec.ScriviCampoRec(k, QStringLiteral("ValTotale"), interno::testoPrezzo(qta * netto, decimali));
            ArgConvValuta a;
            // The conversion starts from the total read back from the row, already rounded, and
            // not from qta * netto: 3 x 1.111 at 2 decimals is stored as 3.33, and 3.33 is what
            // gets converted.
            a.importo = Funzioni::ValDbl(rec.LeggiCampoRec(k, QStringLiteral("ValTotale"), Funzioni::TipoDato::Doppio));
            a.cambio = cambio;
            a.operatore = operatore;
            a.moneta = moneta;
            a.arrotLire = a.arrotEuro = a.arrotMoneta = true;
            const EsitoConvValuta e = ConvValuta(a);
            rec.ScriviCampoRec(k, QStringLiteral("ValLire"), e.lire);
            rec.ScriviCampoRec(k, QStringLiteral("ValEuro"), e.euro);
        }
        rec.AggiornaRec(k);
    }
    rec.ChiudiRec(k);
    trans.conferma();
}

void SistemaDateListini(const Comune::DbDitta &ditta, const QString &articolo, QString &livello1, QString &livello2,
                        const QString &listino, const QVariant &data)
{
    const QString l1 = CodLivello(livello1);
    const QString l2 = CodLivello(livello2);
    const QDate inizio = Funzioni::ValData(data);

    Transazione trans(ditta.db, ditta.chiave);
    GestRec rec;
    // The order by DataInizio is what makes the neighbouring positions the previous and the next
    // period.
    const QString k = rec.ApriRec(
        ditta.db, ditta.chiave, QString(),
        QStringLiteral("SELECT ArtListini.* FROM ArtListini WHERE Articolo = ") + interno::sql(ditta, articolo, Testo)
            + QStringLiteral(" and Livello1 = ") + interno::sql(ditta, l1, Testo) + QStringLiteral(" and Livello2 = ")
            + interno::sql(ditta, l2, Testo) + QStringLiteral(" and Listino = ") + interno::sql(ditta, listino, Testo)
            + QStringLiteral(" order by DataInizio"), GestRec::Dynaset);
    const auto scriviFine = [&](const QDate &fine) {
        rec.ModificaRec(k);
        rec.ScriviCampoRec(k, QStringLiteral("DataFine"), fine);
        rec.AggiornaRec(k);
    };
    const qint64 righe = rec.NumRec(k);
    if (righe == 1) {
        scriviFine(FineValidita);
    } else if (righe > 1) {
        qint64 pos = -1;
        for (rec.VaiPrimo(k); !rec.FineRec(k); rec.VaiSucc(k)) {
            if (Funzioni::ValData(rec.LeggiCampoRec(k, QStringLiteral("DataInizio"))) == inizio) {
                pos = rec.PosAss(k);
                break;
            }
        }
        // With rows starting 1/1/2024, 1/3/2024 and 1/6/2024 and `data` 1/3/2024, pos is 1: that
        // row ends 31/5/2024, row 0 ends 29/2/2024 and the third row is not touched.
        if (pos >= 0) {
            QDate fine = FineValidita;
            rec.VaiSucc(k);
            if (!rec.FineRec(k))
                fine = Funzioni::ValData(rec.LeggiCampoRec(k, QStringLiteral("DataInizio"))).addDays(-1);
            // The cursor stepped forward to read the next start, or past the end, and scriviFine
            // writes on the current row, so it must go back first.
            rec.VaiPos(k, pos);
            scriviFine(fine);
            if (pos > 0) {
                rec.VaiPos(k, pos - 1);
                scriviFine(inizio.addDays(-1));
            }
        }
    }
    rec.ChiudiRec(k);
    trans.conferma();
}

}  // namespace Calcoli
