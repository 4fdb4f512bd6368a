/*
 * Lowers an agent's commission according to the discount given on the line. CalcRidProvv first
 * settles on one reduction from the table and quantity ones, then applies it through riduci, or
 * looks in ScontiProvv when that reduction does not decide. Reserved negative values travel in the
 * same doubles as real percentages, so they have to be sorted out before any arithmetic.
 */
#include "calc/CalcoliProvvigioni.h"

#include "calc/CalcoliInterno.h"
#include "calc/CalcoliSconti.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestRec.h"

#include <algorithm>

namespace Calcoli {

namespace {

bool riservata(double r)
{
    return r == RidProvvAssente || r == RidProvvNonCercata;
}

// The commission lowered by `perc` percent, rounded, never below 0.
double riduci(double provvigione, double perc, int decimali)
{
    // A commission of 10 lowered by 25 percent gives 7.5; a reduction of 150 percent would give -5
    // and is raised to 0.
    const double r = Funzioni::Arrotonda(provvigione * (100 - perc) / 100, QStringLiteral("A"), 1, -decimali);
    return std::max(0.0, r);
}

}  // namespace

QVariant CalcRidProvv(const Comune::DbDitta &ditta, const QString &sconto, const QVariant &provvigione,
                      std::optional<int> decimali, double ridTab, double ridQta, const QString &modoQta)
{
    try {
        const int dec = decimali ? *decimali
                                 : Funzioni::ValInt(LeggiParPers(interno::menu(ditta), QStringLiteral("Tutti"),
                                                                 QStringLiteral("RidPercAgenti"), QVariant(-1)));
        double a = ridTab;
        if (riservata(ridQta) || Funzioni::UgualeTesto(modoQta, QStringLiteral("T")) || Funzioni::UgualeTesto(modoQta, QStringLiteral("N"))) {
            a = ridTab;
        } else if (Funzioni::UgualeTesto(modoQta, QStringLiteral("2")) || Funzioni::UgualeTesto(modoQta, QStringLiteral("3"))) {
            a = ridQta;
        } else if (riservata(ridTab)) {
            // A table reduction that is absent or not looked up is no surcharge to fold in.
            a = ridQta;
        } else {
            // As a cascade, 10 and 20 give 28, not 30: the second acts on the 90 left by the
            // first.
            a = CalcPercSconto(UnisciSconti({ridTab, ridQta}), nullptr, 0, 6);
        }

        if (a == RidProvvAssente || Funzioni::Vuoto(provvigione, Funzioni::TipoDato::Testo, false) || dec < 0)
            return provvigione;
        const double comm = Funzioni::ValDbl(provvigione);
        // What passes this point is mainly 0 or RidProvvNonCercata; unlike RidProvvAssente, which
        // has already returned, both leave the decision to ScontiProvv.
        if (a > 0)
            return riduci(comm, a, dec);

        // Discounts of 10 and 5 combine to 14.5; with rows starting at 0, 10 and 20, the row at 10
        // is used.
        const double d = CalcPercSconto(sconto, nullptr, 0, 6);
        GestRec rec;
        const QString k = rec.ApriRec(ditta.db, ditta.chiave, QString(),
                                      QStringLiteral("Select APartireDa, PercRidProvv from ScontiProvv")
                                          + QStringLiteral(" Where APartireDa <= ")
                                          + interno::sql(ditta, d, Funzioni::TipoDato::Doppio)
                                          + QStringLiteral(" Order by APartireDa Desc LIMIT 1"), GestRec::Snapshot);
        QVariant risultato = provvigione;
        // Without a row the caller's own value goes back unrounded; a row with 0 percent still
        // rounds it.
        if (!rec.SenzaRec(k))
            risultato = riduci(comm, rec.LeggiCampoRec(k, QStringLiteral("PercRidProvv"), Funzioni::TipoDato::Doppio).toDouble(), dec);
        rec.ChiudiRec(k);
        return risultato;
    } catch (const std::exception &e) {
        Comune::Messaggi::MsgErrfrm(e);
        return provvigione;
    }
}

}  // namespace Calcoli
