// Price-list update from a new cost: the article's price row in force on the movement date (or
// a new row starting then) receives the cost, raised by a sequence of markups, with VAT for lists
// whose prices include it, in euro and in lire.
#include "posting/Movimenti.h"

#include "posting/MovAvvisi.h"

#include "calc/CalcoliIva.h"
#include "calc/CalcoliLivelli.h"
#include "calc/CalcoliSconti.h"
#include "calc/CalcoliValute.h"
#include "common/Ambiente.h"
#include "common/UtilitaDb.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/GestDb.h"
#include "suite/core/GestRec.h"
#include "suite/core/MenuClient.h"
#include "suite/core/StatoProgramma.h"

#include <QDate>
#include <exception>
#include <optional>

namespace Movimenti {
namespace {

using Funzioni::TipoDato;

QString lit(const QVariant &valore, TipoDato tipo) { return Funzioni::ValSql(valore, tipo); }

// A read-only result set of `rec` on the company connection.
QString leggi(GestRec &rec, const Comune::DbDitta &ditta, const QString &sql)
{
    return rec.ApriRec(ditta.db, ditta.chiave, QString(), sql, GestRec::Snapshot);
}

QString varDitta(const Comune::DbDitta &ditta, const QString &nome)
{
    return ditta.menu ? ditta.menu->LeggiVar(nome, QString()).toString() : QString();
}

// The price the sequence of markups gives the cost, or nothing when the sequence is "F" alone and
// no markup applied (the row is then left alone).
struct Prezzi {
    double euro = 0, lire = 0;
};
std::optional<Prezzi> prezziConRicarichi(const Comune::DbDitta &ditta, const QString &articolo, const QString &listino,
                                         double costo, double costoLire, const QString &sequenza,
                                         const QString &gruppo, const QString &mastro, const QString &conto)
{
    const StatoProgramma &s = stato();
    GestRec rec;
    const QString kLis = leggi(rec, ditta,
                               QStringLiteral("SELECT Monete.NumDecGest, Monete.Moneta, Listini.Ivato "
                                              "FROM Listini INNER JOIN Monete ON Listini.Moneta = Monete.Moneta "
                                              "WHERE Listini.Listino = ") +
                                   lit(listino, TipoDato::Testo));
    if (rec.SenzaRec(kLis))
        return Prezzi{costo, costoLire};
    const int numDecGest = static_cast<int>(rec.LeggiCampoRec(kLis, QStringLiteral("NumDecGest"), TipoDato::Intero)
                                                .toLongLong());
    const QString moneta = rec.LeggiCampoRec(kLis, QStringLiteral("Moneta")).toString().trimmed();
    const bool ivato = Funzioni::UgualeTesto(rec.LeggiCampoRec(kLis, QStringLiteral("Ivato")).toString().trimmed(), u"S");
    const bool inLire = Funzioni::UgualeTesto(moneta, s.calcoli.gsCodLira.trimmed());
    double prezzo = inLire ? costoLire : costo;

    double maggior = 0, aliquota = 0;
    if (ivato || sequenza.contains(QLatin1Char('A'), Qt::CaseInsensitive)) {
        const QString kArt = leggi(rec, ditta,
                                   QStringLiteral("SELECT Articoli.Maggior, TabIva.Aliquota FROM Articoli "
                                                  "INNER JOIN TabIva ON Articoli.IvaVendite = TabIva.Iva "
                                                  "WHERE Articolo = ") +
                                       lit(articolo, TipoDato::Testo) +
                                       QStringLiteral(" ORDER BY Articoli.Articolo"));  // through the key (suite/core/Piani.h)
        if (!rec.SenzaRec(kArt)) {
            maggior = rec.LeggiCampoRec(kArt, QStringLiteral("Maggior"), TipoDato::Doppio).toDouble();
            aliquota = rec.LeggiCampoRec(kArt, QStringLiteral("Aliquota"), TipoDato::Doppio).toDouble();
        }
        rec.ChiudiRec(kArt);
    }

    bool applicato = false;
    for (const QChar c : sequenza) {
        double ricarico = maggior;
        if (c.toUpper() != QLatin1Char('A')) {
            // The account's markup, read for each of its characters; 0 takes the company's.
            const QString kConto = leggi(
                rec, ditta,
                QStringLiteral("SELECT PianoConti.PercRicListClie FROM PianoConti WHERE PianoConti.Gruppo = ") +
                    lit(gruppo, TipoDato::Testo) + QStringLiteral(" AND PianoConti.Mastro = ") +
                    lit(mastro, TipoDato::Testo) + QStringLiteral(" AND PianoConti.Conto = ") +
                    lit(conto, TipoDato::Testo));
            ricarico = rec.LeggiCampoRec(kConto, QStringLiteral("PercRicListClie"), TipoDato::Doppio).toDouble();
            rec.ChiudiRec(kConto);
            if (ricarico == 0)
                ricarico = Funzioni::ValDbl(varDitta(ditta, QStringLiteral("Mag.PercRicListClie")));
        }
        if (Comune::ConfrValArrot(ricarico, 0.0, -8) != 0)
            applicato = true;
        prezzo = Calcoli::ApplicaSconto(prezzo, -ricarico, numDecGest, false);
    }
    if (Funzioni::UgualeTesto(sequenza, u"F") && !applicato)
        return std::nullopt;
    if (ivato)
        prezzo = Calcoli::CalcIvato(prezzo, aliquota, numDecGest, QStringLiteral("A"));
    if (inLire)
        return Prezzi{Calcoli::ConvLiraEuro(prezzo, true, true, s.giNumDecGestEuro, &ditta), prezzo};
    return Prezzi{prezzo, Calcoli::ConvEuroLira(prezzo, true, true, s.giNumDecGestLire, &ditta)};
}

// Whether the list keeps its prices in a currency other than euro and lira. The cost is known in
// those two only, and no rate of the list's currency comes with it: such a list is left alone
// rather than given a euro amount as if it were its own currency.
bool listinoEstero(GestRec &rec, const Comune::DbDitta &ditta, const QString &listino)
{
    const QString k = leggi(rec, ditta,
                            QStringLiteral("SELECT Listini.Moneta FROM Listini WHERE Listini.Listino = ") +
                                lit(listino, TipoDato::Testo));
    const QString moneta = rec.SenzaRec(k) ? QString() : rec.LeggiCampoRec(k, QStringLiteral("Moneta")).toString().trimmed();
    rec.ChiudiRec(k);
    const StatoProgramma &s = stato();
    return !moneta.isEmpty() && !Funzioni::UgualeTesto(moneta, s.calcoli.gsCodEuro.trimmed()) &&
           !Funzioni::UgualeTesto(moneta, s.calcoli.gsCodLira.trimmed());
}

void aggiornaListino(const QString &articolo, const QString &livello1, const QString &livello2,
                     const QString &listino, const QDate &data, double costo, double costoLire, const QString &sconto,
                     const QString &scoSomSost, const QString &seqRicarichi, const QString &gruppo,
                     const QString &mastro, const QString &conto)
{
    const Comune::DbDitta ditta = Comune::dittaCorrente();
    GestRec rec;
    if (listinoEstero(rec, ditta, listino))
        return;
    // 1. The row in force on the date: the latest start on or before it.
    const QString k = rec.ApriRec(
        ditta.db, ditta.chiave, QString(),
        QStringLiteral("SELECT ArtListini.* FROM ArtListini WHERE Articolo = ") + lit(articolo, TipoDato::Testo) +
            QStringLiteral(" AND ArtListini.Listino = ") + lit(listino, TipoDato::Testo) +
            QStringLiteral(" AND Livello1 = ") + lit(livello1, TipoDato::Testo) + QStringLiteral(" AND Livello2 = ") +
            lit(livello2, TipoDato::Testo) + QStringLiteral(" AND DataInizio <= ") + lit(data, TipoDato::Data) +
            QStringLiteral(" ORDER BY DataInizio DESC LIMIT 1"),
        GestRec::Dynaset);

    // 3-4. The prices, before the row is touched: a sequence that stores nothing leaves no trace.
    Prezzi prezzi{costo, costoLire};
    if (!Funzioni::Vuoto(seqRicarichi, TipoDato::Testo)) {
        const std::optional<Prezzi> calcolati = prezziConRicarichi(ditta, articolo, listino, costo, costoLire,
                                                                   seqRicarichi.trimmed(), gruppo, mastro, conto);
        if (!calcolati)
            return;
        prezzi = *calcolati;
    }

    // 2. A missing row starts on the date, or on the company's fixed date of new prices.
    const bool nuova = rec.SenzaRec(k);
    QDate inizio = data;
    if (nuova) {
        if (Funzioni::UgualeTesto(varDitta(ditta, QStringLiteral("Mag.QualeDataLis")).trimmed(), u"D"))
        {
            // A fixed date that is not a date would leave the new row without its start.
            const QDate fissa = Funzioni::ValData(varDitta(ditta, QStringLiteral("Mag.DataListino")));
            if (fissa.isValid())
                inizio = fissa;
        }
        rec.NuovoRec(k);
        rec.ScriviCampoRec(k, QStringLiteral("Articolo"), articolo);
        rec.ScriviCampoRec(k, QStringLiteral("Livello1"), livello1);
        rec.ScriviCampoRec(k, QStringLiteral("Livello2"), livello2);
        rec.ScriviCampoRec(k, QStringLiteral("Listino"), listino);
        rec.ScriviCampoRec(k, QStringLiteral("DataInizio"), inizio);
    } else {
        rec.ModificaRec(k);
    }
    // 5. Store.
    rec.ScriviCampoRec(k, QStringLiteral("Prezzo"), prezzi.euro);
    rec.ScriviCampoRec(k, QStringLiteral("PrezzoLire"), prezzi.lire);
    rec.ScriviCampoRec(k, QStringLiteral("Sconto"), sconto);
    rec.ScriviCampoRec(k, QStringLiteral("ScoSomSost"), scoSomSost);
    rec.AggiornaRec(k);
    rec.ChiudiRec(k);
    // 6. A new row closes the period before it and is bounded by the one after it.
    if (nuova) {
        QString l1 = livello1, l2 = livello2;
        Calcoli::SistemaDateListini(ditta, articolo, l1, l2, listino, inizio.toString(QStringLiteral("dd/MM/yyyy")));
    }
}

}  // namespace

void AggArtListini(const QString &articolo, const QString &livello1, const QString &livello2, const QString &listino,
                   const QDate &data, double costo, double costoLire, const QString &sconto,
                   const QString &scoSomSost, const QString &seqRicarichi, const QString &gruppo,
                   const QString &mastro, const QString &conto)
{
    // A failure here never stops the posting of the line: its own writes are undone (the line's
    // transaction stays usable) and the clerk is told once the transaction is over.
    try {
        const Comune::DbDitta ditta = Comune::dittaCorrente();
        Transazione::eseguiConSavepoint(ditta.db, ditta.chiave, [&] {
            aggiornaListino(articolo, livello1, livello2, listino, data, costo, costoLire, sconto, scoSomSost,
                            seqRicarichi, gruppo, mastro, conto);
        });
    } catch (const std::exception &e) {
        avvisaErroreFuoriTransazione(e, QString(), QStringLiteral("\r\nListino non aggiornato"));
    }
}

}  // namespace Movimenti
