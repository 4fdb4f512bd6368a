/*
 * Finds the unit price of one document line by trying its sources in a fixed order: the supplier's
 * own last cost, the year's costs, then a running promotion or the price list. CercaPrezzoArt
 * builds the article and level conditions once and shares them among the queries, which run
 * through leggiPrimaRiga and hand their first row to a lambda. The lambdas write into local
 * variables of CercaPrezzoArt, so a source without a row leaves the price text empty. The VAT step
 * has to follow the search, because the source decides whether the price already includes VAT.
 */
#include "calc/CalcoliPrezzi.h"

#include "calc/CalcoliInterno.h"
#include "calc/CalcoliIva.h"
#include "calc/CalcoliMagazzino.h"
#include "calc/CalcoliTitolo.h"
#include "calc/CalcoliValute.h"
#include "suite/core/GestRec.h"

namespace Calcoli {

namespace {

using Funzioni::TipoDato::Testo;

// The price as a number text with the unit-value decimals, as every price found is kept.
QString testo(double prezzo, int decimali)
{
    // The text is read back with ValDbl, both before the VAT step and for the result, so the mask
    // must stay one that ValDbl can parse. Rounding happens here, at every stage, not only on the
    // final price.
    return Funzioni::CreaMaschera(prezzo, decimali, QString(), false, QStringLiteral("#,###"), QStringLiteral("^"));
}

// Opens a read-only set over the query, reads it through `leggi` and closes it.
template <typename F>
void leggiPrimaRiga(const Comune::DbDitta &ditta, const QString &sql, F leggi)
{
    // `leggi` is called even when the query found no row, so it has to test SenzaRec before
    // reading a field. A return inside it leaves only the lambda, and the set is still closed
    // below.
    GestRec rec;
    const QString k = rec.ApriRec(ditta.db, ditta.chiave, QString(), sql, GestRec::Snapshot);
    leggi(rec, k);
    rec.ChiudiRec(k);
}

}  // namespace

std::optional<double> CercaPrezzoArt(const Comune::DbDitta &ditta, const RichiestaPrezzo &r, QString &sconto, QString &modoSconto)
{
    try {
        const Impostazioni &imp = stato().calcoli;
        QString prezzo;
        QString ivaOrigine = QStringLiteral("N");
        QString modo = QStringLiteral("M");
        QString scontoTrovato;
        const QString articolo = interno::sql(ditta, r.articolo, Testo);

        // Without levels the rows carry the marker in both columns, so the marker is asked for
        // explicitly; leaving the condition out would match the rows of any level. Otherwise the
        // flag is the number of levels the list is held by: with 1, the first level uses its own
        // code and the second the marker.
        QString livelli;
        if (!r.flagLivelli || *r.flagLivelli == -1)
            livelli = QStringLiteral(" AND Livello1 = ") + interno::sql(ditta, MarcatoreVuoto, Testo)
                      + QStringLiteral(" AND Livello2 = ") + interno::sql(ditta, MarcatoreVuoto, Testo);
        else
            livelli = PrepSqlLiv(ditta, *r.flagLivelli, r.livello1, r.livello2, 0, 0);

        // Both are false for a third currency. The supplier's cost is then accepted only in that
        // same currency, the year's costs are skipped, and promotions and price lists are read
        // from the columns not meant for lire.
        const bool lire = Funzioni::UgualeTesto(r.moneta, imp.gsCodLira);
        const bool euro = Funzioni::UgualeTesto(r.moneta, imp.gsCodEuro);

        // Each look-up below names the whole key and ends with an ORDER BY on it: statistics that
        // claim a handful of rows would otherwise have it read the whole table for its one row.

        // 1. The supplier's own last cost, when the supplier last sold it in the line's unit.
        bool daFornitore = false;
        if (Funzioni::UgualeTesto(r.qualeImporto, QStringLiteral("U")) && imp.gesArtFor && Funzioni::UgualeTesto(r.tipoParte, QStringLiteral("2"))) {
            const interno::Conto c = interno::dividiConto(r.conto);
            leggiPrimaRiga(ditta,
                           QStringLiteral("Select Moneta, CostoUltimo, UltUM from ArticoliFor Where Articolo = ")
                               + articolo + livelli + QStringLiteral(" AND GruppoFor = ") + interno::sql(ditta, c.gruppo, Testo)
                               + QStringLiteral(" AND MastroFor = ") + interno::sql(ditta, c.mastro, Testo)
                               + QStringLiteral(" AND ContoFor = ") + interno::sql(ditta, c.conto, Testo)
                               + QStringLiteral(" ORDER BY Articolo, Livello1, Livello2, GruppoFor, MastroFor, ContoFor"),
                           [&](GestRec &rec, const QString &k) {
                               // A last purchase in another unit of measure counts as not found,
                               // and the search goes on to the year's costs. This is why the
                               // supplier's cost is never multiplied by the conversion factor: it
                               // is already per unit of the line.
                               if (rec.SenzaRec(k)
                                   || !Funzioni::UgualeTesto(rec.LeggiCampoRec(k, QStringLiteral("UltUM")).toString(), r.um))
                                   return;
                               // Set before the currency is examined: a row whose currency cannot
                               // be converted leaves the price empty, and the year's costs are
                               // still not tried.
                               daFornitore = true;
                               const QString monetaFor = rec.LeggiCampoRec(k, QStringLiteral("Moneta")).toString();
                               const double costo = rec.LeggiCampoRec(k, QStringLiteral("CostoUltimo"), Funzioni::TipoDato::Doppio).toDouble();
                               if (Funzioni::UgualeTesto(monetaFor, r.moneta))
                                   prezzo = testo(costo, r.decimali);
                               else if (lire && Funzioni::UgualeTesto(monetaFor, imp.gsCodEuro))
                                   prezzo = testo(ConvEuroLira(costo, false, true), r.decimali);
                               else if (euro && Funzioni::UgualeTesto(monetaFor, imp.gsCodLira))
                                   prezzo = testo(ConvLiraEuro(costo, false, true), r.decimali);
                           });
        }

        if (!daFornitore && (Funzioni::UgualeTesto(r.qualeImporto, QStringLiteral("M")) || Funzioni::UgualeTesto(r.qualeImporto, QStringLiteral("U")))) {
            // 2. The year's costs, in lire or euro only.
            if (lire || euro) {
                // The column name is put together from the kind and the currency: last cost in
                // lire reads CostoUltimoLire, average cost in euro reads MedioPonderale. The same
                // name is used again to read the field, so the two cannot diverge.
                const bool ultimo = Funzioni::UgualeTesto(r.qualeImporto, QStringLiteral("U"));
                const QString colonna = QString::fromLatin1(ultimo ? "CostoUltimo" : "MedioPonderale")
                                        + (lire ? QStringLiteral("Lire") : QString());
                leggiPrimaRiga(ditta,
                               QStringLiteral("Select ") + colonna + QStringLiteral(" from ArticoliCosti Where anno = ")
                                   + interno::sql(ditta, r.annoCosti, Funzioni::TipoDato::Intero)
                                   + QStringLiteral(" AND Articolo = ") + articolo + livelli
                                   + QStringLiteral(" ORDER BY Anno, Articolo, Livello1, Livello2"),
                               [&](GestRec &rec, const QString &k) {
                                   // The factor is applied before rounding, so the cost's extra
                                   // decimals are not lost: a cost of 1.255 with factor 12 gives
                                   // 15.06, while rounding to two decimals first would give 15.12
                                   // or 15.00.
                                   if (!rec.SenzaRec(k))
                                       prezzo = testo(rec.LeggiCampoRec(k, colonna, Funzioni::TipoDato::Doppio).toDouble() * r.fattoreConv,
                                                      r.decimali);
                               });
            }
        } else if (!daFornitore && !r.listino.trimmed().isEmpty()) {
            // 3. A promotion running on the date, else the price list.
            const QString listino = interno::sql(ditta, r.listino, Testo);
            const QString data = interno::sql(ditta, r.dataRif, Funzioni::TipoDato::Data);
            bool promozione = false;
            // Both ends of the period are inclusive. When promotions overlap, the descending order
            // with LIMIT 1 picks the one that started last.
            leggiPrimaRiga(ditta,
                           QStringLiteral("Select PromPrezzo, PromPrezzoLire, ScontoClie, MessProm, Descrizione "
                                          "from ArtLisPromozioni Where Articolo = ")
                               + articolo + QStringLiteral(" AND Listino = ") + listino + livelli
                               + QStringLiteral(" AND DataInizioProm <= ") + data
                               + QStringLiteral(" AND DataFineProm >= ") + data
                               + QStringLiteral(" ORDER BY DataInizioProm Desc LIMIT 1"),
                           [&](GestRec &rec, const QString &k) {
                               if (rec.SenzaRec(k))
                                   return;
                               // The row alone settles it: a promotion whose price is 0 still
                               // keeps the price list from being read.
                               promozione = true;
                               if (const auto avviso = VerMsgPromozione(rec, k))
                                   Comune::Messaggi::mostra(*avviso);
                               // ImpostaSconti tests for these same two letters in the list mode:
                               // both rule out quantity and table discounts, and only "Q" lets the
                               // customer's discount through.
                               modo = Funzioni::UgualeTesto(rec.LeggiCampoRec(k, QStringLiteral("ScontoClie")).toString().trimmed(),
                                             QStringLiteral("S"))
                                          ? QStringLiteral("Q")
                                          : QStringLiteral("P");
                               scontoTrovato.clear();
                               prezzo = testo(rec.LeggiCampoRec(k, lire ? QStringLiteral("PromPrezzoLire")
                                                                        : QStringLiteral("PromPrezzo"),
                                                                Funzioni::TipoDato::Doppio)
                                                  .toDouble(),
                                              r.decimali);
                           });
            if (!promozione) {
                // The LEFT JOIN keeps the article's price even when Listini has no row for the
                // list. The level condition names its columns without a table, so it works only
                // while Livello1 and Livello2 exist in just one of the two joined tables.
                leggiPrimaRiga(
                    ditta,
                    QStringLiteral("Select ArtListini.Prezzo AS Prezzo, ArtListini.PrezzoLire AS PrezzoLire, "
                                   "ArtListini.ScoSomSost AS ArtScoSomSost, ArtListini.Sconto AS ArtSconto, "
                                   "Listini.ScoSomSost AS LisScoSomSost, Listini.Sconto AS LisSconto "
                                   "from ArtListini LEFT JOIN Listini ON ArtListini.Listino = Listini.Listino "
                                   "Where ArtListini.Articolo = ")
                        + articolo + QStringLiteral(" AND ArtListini.Listino = ") + listino + livelli
                        + QStringLiteral(" AND ArtListini.DataInizio <= ") + data
                        + QStringLiteral(" ORDER BY ArtListini.DataInizio Desc LIMIT 1"),
                    [&](GestRec &rec, const QString &k) {
                        if (rec.SenzaRec(k))
                            return;
                        prezzo = testo(rec.LeggiCampoRec(k, lire ? QStringLiteral("PrezzoLire") : QStringLiteral("Prezzo"), Funzioni::TipoDato::Doppio)
                                           .toDouble(),
                                       r.decimali);
                        // Mode and discount fall back to the list separately. A row with mode "S"
                        // and no discount, in a list with mode "M" and discount 10, gives mode "S"
                        // with discount 10.
                        modo = rec.LeggiCampoRec(k, QStringLiteral("ArtScoSomSost")).toString();
                        if (Funzioni::UgualeTesto(modo.trimmed(), QStringLiteral("L")))
                            modo = rec.LeggiCampoRec(k, QStringLiteral("LisScoSomSost")).toString();
                        scontoTrovato = rec.LeggiCampoRec(k, QStringLiteral("ArtSconto")).toString();
                        if (interno::vuoto(scontoTrovato))
                            scontoTrovato = rec.LeggiCampoRec(k, QStringLiteral("LisSconto")).toString();
                    });
            }
            // Applies to the promotion as well as to the price list. Costs never reach this line
            // and keep "N", that is, without VAT.
            ivaOrigine = r.listinoIvato;
        }

        // 5. VAT added or taken off to match the line.
        if (!Funzioni::UgualeTesto(ivaOrigine, r.rigaIvata)) {
            // With a rate of 22, a cost of 100 becomes 122 on a line with VAT included; a list
            // price of 122 with VAT becomes 100 on a line without it.
            const double p = Funzioni::ValDbl(prezzo);
            prezzo = testo(Funzioni::UgualeTesto(r.rigaIvata, QStringLiteral("S"))
                               ? CalcIvato(p, r.aliquotaIva, r.decimali, QStringLiteral("A"))
                               : ScorporaIva(p, r.aliquotaIva, r.decimali),
                           r.decimali);
        }
        // Written only after the queries and conversions, so an exception raised by them leaves
        // the caller's two texts untouched.
        sconto = scontoTrovato;
        modoSconto = modo;
        return Funzioni::ValDbl(prezzo);
    } catch (const std::exception &e) {
        Comune::Messaggi::MsgErrfrm(e);
        // Nothing, rather than 0, lets the caller tell a failure from a search that found no
        // price.
        return std::nullopt;
    }
}

}  // namespace Calcoli
