// Article cost update: the ArticoliCosti row of the movement's year moves with every posted or
// un-posted line (weighted average, last and highest cost, purchase and sales totals, average of
// loads), and a new last cost is passed on to the price lists named on the line.
#include "posting/Movimenti.h"

#include "posting/MovRigaComune.h"

#include "calc/CalcoliMagazzino.h"
#include "common/Ambiente.h"
#include "common/UtilitaDb.h"
#include "suite/core/FunzioniNumeri.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/GestRec.h"
#include "suite/core/MenuClient.h"
#include "suite/core/StatoProgramma.h"

#include <QDate>
#include <QVariant>
#include <algorithm>
#include <optional>

namespace Movimenti {
namespace {

const QString &kSenzaLivello = Calcoli::MarcatoreVuoto;
using riga::uguale;
constexpr auto arrot = riga::arrotonda;

// Sign of a value at 8 decimals: -1, 0 or 1.
int segno8(double valore) { return Comune::ConfrValArrot(valore, 0.0, -8); }

// The line's stock direction from the causal: a load adds, an unload takes, "-" reverses.
int direzione(const QString &carScar, const QString &segnoCau)
{
    if (Funzioni::UgualeTesto(carScar, u"C"))
        return segnoCau == u"-" ? -1 : 1;
    if (Funzioni::UgualeTesto(carScar, u"S"))
        return segnoCau == u"+" ? -1 : 1;
    return 0;
}

// One currency's average: m, the unit value u, the line value v, their unit-value decimals.
struct Coppia {
    QString colMedio;
    double u, v;
    int decimali;
};

}  // namespace

double CalcSpeseRiga(const QString &ripartSpese, double importoSpese, double totMov, const QString &modoRip,
                     double qta, double valTotale, double valUnitario, double qtaCosto)
{
    double importo = importoSpese;
    QString modo = modoRip.trimmed();
    if (importoSpese < 0) {
        // A negative amount is a percentage of the unit value (mode "V") or money (any other).
        importo = -importoSpese;
        modo = Funzioni::UgualeTesto(modo, u"V") ? QStringLiteral("P") : QStringLiteral("V");
    }
    const bool perValore = Funzioni::UgualeTesto(ripartSpese.trimmed(), u"V");
    const bool perQta = Funzioni::UgualeTesto(ripartSpese.trimmed(), u"Q");
    if (qta == 0 || qtaCosto == 0 || segno8(totMov) == 0 || segno8(importo) == 0 || (!perValore && !perQta))
        return 0;
    double quota = 0;
    if (Funzioni::UgualeTesto(modo, u"P")) {
        quota = importo * valUnitario / 100;
    } else {
        // The line's part of the money, spread over the units its cost is counted in.
        const double base = perQta ? qta : valTotale;
        quota = base / totMov * importo / qtaCosto;
    }
    return arrot(quota, stato().giNumDecGestEuro);
}

void AggArtCosti(const QString &oper, GestRec &rec, const QString &chiaveTes, const QString &chiaveRighe,
                 const QString &tipoRighe, const QString &tabRighe, const QString &chiaveCosti, double varGiac,
                 int16_t segnoMedio, double &totMov, QString &modoRip, const ValoriRigaMov &vr)
{
    using Funzioni::TipoDato;
    const StatoProgramma &s = stato();
    const Comune::DbDitta ditta = Comune::dittaCorrente();
    const bool aggiorna = Funzioni::UgualeTesto(oper.trimmed(), u"A");

    auto tes = [&](const QString &campo) { return rec.LeggiCampoRec(chiaveTes, campo); };
    auto tesNum = [&](const QString &campo) { return rec.LeggiCampoRec(chiaveTes, campo, TipoDato::Doppio).toDouble(); };
    auto riga = [&](const QString &campo) { return rec.LeggiCampoRec(chiaveRighe, campo); };
    auto rigaNum = [&](const QString &campo) {
        return rec.LeggiCampoRec(chiaveRighe, campo, TipoDato::Doppio).toDouble();
    };
    auto costo = [&](const QString &campo) {
        return rec.LeggiCampoRec(chiaveCosti, campo, TipoDato::Doppio).toDouble();
    };
    auto scrivi = [&](const QString &campo, const QVariant &valore) { rec.ScriviCampoRec(chiaveCosti, campo, valore); };

    // 1. Levels: a level row is costed by the levels its article keeps prices by; the row looked
    //    for is the one the caller's cost query asked for, which counts levels only while the
    //    company manages them (a new row under other levels would never be found again).
    QString livello1 = kSenzaLivello, livello2 = kSenzaLivello;
    if (Funzioni::UgualeTesto(tipoRighe.trimmed(), u"L") && s.menu &&
        uguale(s.menu->LeggiVar(QStringLiteral("Mag.GesTaglie"), QString()), u"S")) {
        const int flagLivLis = static_cast<int>(rigaNum(QStringLiteral("Articoli.FlagLivLis")));
        const QString l1 = riga(tabRighe + QStringLiteral(".Livello1")).toString().trimmed();
        const QString l2 = riga(tabRighe + QStringLiteral(".Livello2")).toString().trimmed();
        if (flagLivLis >= 1 && !l1.isEmpty())
            livello1 = l1;
        if (flagLivLis >= 2 && !l2.isEmpty())
            livello2 = l2;
    }

    // 2. The row: created by a posting, never by an un-posting.
    const QString articolo = riga(tabRighe + QStringLiteral(".Articolo")).toString();
    const int anno = static_cast<int>(rec.LeggiCampoRec(chiaveTes, QStringLiteral("MovMagTes.Anno"), TipoDato::Intero)
                                          .toLongLong());
    if (rec.SenzaRec(chiaveCosti)) {
        if (!aggiorna)
            return;
        rec.NuovoRec(chiaveCosti);
        scrivi(QStringLiteral("Anno"), anno);
        scrivi(QStringLiteral("Articolo"), articolo);
        scrivi(QStringLiteral("Livello1"), livello1);
        scrivi(QStringLiteral("Livello2"), livello2);
    } else {
        rec.ModificaRec(chiaveCosti);
    }

    // 3. Direction of the line.
    const QString carScar = tes(QStringLiteral("MagCausali.CarScar")).toString().trimmed();
    const QString segnoCau = tes(QStringLiteral("MagCausali.Segno")).toString().trimmed();
    const int d = direzione(carScar, segnoCau);
    const double q = vr.mdQtaAggMag;
    const bool tipoV = uguale(tes(QStringLiteral("MagCausali.TipoMov")), u"V");
    const bool medioPon = uguale(tes(QStringLiteral("MagCausali.AggMedioPon")), u"S");
    const bool costoUlt = uguale(tes(QStringLiteral("MagCausali.AggCostoUlt")), u"S");
    const bool medioCar = uguale(tes(QStringLiteral("MagCausali.AggMedioCar")), u"S");

    // 4. Weighted average: recomputed on posting only; un-posting marks it no longer valid.
    if (medioPon && d != 0 && q >= 0) {
        if (!aggiorna) {
            scrivi(QStringLiteral("CMPValido"), QStringLiteral("N"));
        } else {
            // An opening balance replaces the opening the average was built on: the average stays
            // valid only when it is that opening's unit value (both in lire, so like is compared
            // with like). No opening quantity before means no unit value to keep.
            if (tipoV && costo(QStringLiteral("MedioPonderale")) != 0) {
                const double unitInizPrec =
                    vr.mdQtaInizPrec != 0 ? arrot(vr.mdValInizLirePrec / vr.mdQtaInizPrec, s.giNumDecGestLire) : 0.0;
                if (arrot(costo(QStringLiteral("MedioPonderaleLire")), s.giNumDecGestLire) != unitInizPrec)
                    scrivi(QStringLiteral("CMPValido"), QStringLiteral("N"));
            }
            // The stock the row's average weighs: of the row's levels, every level where the
            // row holds none (an article costed without its levels sums them all).
            auto livelloGiac = [](const QString &l) {
                return l == kSenzaLivello ? std::nullopt : std::optional<QString>(l);
            };
            const double g = Calcoli::LeggiGiacenza(ditta, articolo, anno, QString(), livelloGiac(livello1),
                                                    livelloGiac(livello2))
                                 .giacenza;
            const double r = varGiac;
            const Coppia coppie[] = {
                {QStringLiteral("MedioPonderaleLire"), vr.mdValUnitLire, vr.mdValLire, s.giNumDecGestLire},
                {QStringLiteral("MedioPonderale"), vr.mdValUnitEuro, vr.mdValEuro, s.giNumDecGestEuro},
            };
            if (segno8(g) == 1) {
                // A stock below 0 before the line carries no value: the line's own quantity
                // (r, above g, so never 0 here) then bears the whole average, which is the
                // line's unit cost instead of a figure pushed up by the missing stock.
                const double prima = g - r;
                const bool primaNegativa = segno8(prima) < 0;
                const double divisore = primaNegativa ? r : g;
                for (const Coppia &c : coppie) {
                    const double m = costo(c.colMedio);
                    const double valoreRiga = q > 0 ? d * c.u * q : d * c.v;
                    const double nuovo = ((primaNegativa ? 0.0 : m * prima) + valoreRiga) / divisore;
                    scrivi(c.colMedio, arrot(nuovo, c.decimali));
                }
            }
            for (const Coppia &c : coppie) {
                if (costo(c.colMedio) <= 0 || g <= 0)
                    scrivi(c.colMedio, std::max(d * c.u, 0.0));
            }
        }
    }

    const QDate dataReg = tes(QStringLiteral("MovMagTes.DataReg")).toDate();
    const double unitEuro = vr.mdValUnitEuro, unitLire = vr.mdValUnitLire;

    // 5. Last cost: the most recent registration date wins (the same date replaces).
    const QDate dataUlt = rec.LeggiCampoGrezzo(chiaveCosti, QStringLiteral("DataCostoUltimo")).toDate();
    if (aggiorna && costoUlt && d != 0 && unitEuro != 0 && q > 0 && (!dataUlt.isValid() || dataReg >= dataUlt)) {
        scrivi(QStringLiteral("DataCostoUltimo"), dataReg);
        scrivi(QStringLiteral("CostoUltimoLire"), unitLire);
        const double spese = CalcSpeseRiga(tes(QStringLiteral("MagCausali.RipartSpese")).toString(),
                                           tesNum(QStringLiteral("MovMagTes.ImportoSpese")), totMov, modoRip,
                                           rigaNum(tabRighe + QStringLiteral(".Qta")),
                                           rigaNum(tabRighe + QStringLiteral(".ValTotale")), unitEuro, q);
        scrivi(QStringLiteral("CostoUltimo"), unitEuro + spese);
        const QString listino = riga(QStringLiteral("ListDaAgg")).toString();
        if (!Funzioni::Vuoto(listino))
            AggArtListini(articolo, livello1, livello2, listino.trimmed(), dataReg, unitEuro, unitLire, QString(),
                          QString(), QString(), QString(), QString(), QString());
        const QString listinoClie = riga(QStringLiteral("ListDaAggClie")).toString();
        if (!Funzioni::Vuoto(listinoClie)) {
            const QString sequenza = Comune::ParPers(QStringLiteral("Magazzino"), QStringLiteral("ListVenDaAggOrd"),
                                                     QString())
                                         .trimmed();
            AggArtListini(articolo, livello1, livello2, listinoClie.trimmed(), dataReg, unitEuro, unitLire,
                          QString(), QString(), sequenza, tes(QStringLiteral("GruppoCliFor")).toString(),
                          tes(QStringLiteral("MastroCliFor")).toString(), tes(QStringLiteral("ContoCliFor")).toString());
        }
    }

    // 6. Highest cost: strictly above the one recorded, no expense share.
    if (aggiorna && d != 0 && (costoUlt || medioPon || medioCar) && unitEuro != 0 && q > 0 &&
        unitEuro > costo(QStringLiteral("CostoPiu"))) {
        scrivi(QStringLiteral("DataCostoPiu"), dataReg);
        scrivi(QStringLiteral("CostoPiuLire"), unitLire);
        scrivi(QStringLiteral("CostoPiu"), unitEuro);
    }

    // 7. Purchases and sales: both ways, whatever the quantity.
    int k = aggiorna ? 1 : -1;
    const bool carico = Funzioni::UgualeTesto(carScar, u"C"), scarico = Funzioni::UgualeTesto(carScar, u"S");
    const QVariant acqVen = tes(QStringLiteral("MagCausali.AcqVen"));
    auto somma = [&](const QString &qta, const QString &valLire, const QString &val) {
        scrivi(qta, arrot(costo(qta) + q * k, s.calcoli.giNumDecQtaAz));
        scrivi(valLire, arrot(costo(valLire) + vr.mdValLire * k, s.calcoli.giNumDecLire));
        scrivi(val, arrot(costo(val) + vr.mdValEuro * k, s.calcoli.giNumDecEuro));
    };
    if (uguale(acqVen, u"A")) {
        if ((carico && segnoCau == u"-") || (scarico && segnoCau == u"+"))
            k = -k;
        somma(QStringLiteral("QtaAcquisti"), QStringLiteral("ValAcquistiLire"), QStringLiteral("ValAcquisti"));
    } else if (uguale(acqVen, u"V")) {
        if ((carico && segnoCau == u"+") || (scarico && segnoCau == u"-"))
            k = -k;
        somma(QStringLiteral("QtaVenduto"), QStringLiteral("ValVendutoLire"), QStringLiteral("ValVenduto"));
    }

    // 8. Average of loads; an opening balance first takes out the opening it replaced.
    if (segnoMedio != 0) {
        const double pq = tipoV ? vr.mdQtaInizPrec : 0, pvl = tipoV ? vr.mdValInizLirePrec : 0,
                     pve = tipoV ? vr.mdValInizPrec : 0;
        scrivi(QStringLiteral("QtaMedioC"),
               arrot(costo(QStringLiteral("QtaMedioC")) + segnoMedio * q - pq, s.calcoli.giNumDecQtaAz));
        scrivi(QStringLiteral("ValMedioCLire"),
               arrot(costo(QStringLiteral("ValMedioCLire")) + segnoMedio * vr.mdValLire - pvl, s.calcoli.giNumDecLire));
        scrivi(QStringLiteral("ValMedioC"),
               arrot(costo(QStringLiteral("ValMedioC")) + segnoMedio * vr.mdValEuro - pve, s.calcoli.giNumDecEuro));
    }

    // 9. Store; the caller closes the set without reading it again, so nothing is read back.
    rec.AggiornaRecSenzaRilettura(chiaveCosti);
}

}  // namespace Movimenti
