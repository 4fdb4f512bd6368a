#include "calc/CalcoliValute.h"

#include "calc/CalcoliInterno.h"
#include "suite/core/Funzioni.h"
#include "suite/core/GestRec.h"

#include <stdexcept>
#include <vector>

namespace Calcoli {

namespace {

const QString A = QStringLiteral("A");

struct Fascia {
    double finoA = 0;
    double valArrot = 0;
    QString tipoArrot;
};

struct TabellaArrot {
    bool caricata = false;
    std::vector<Fascia> fasce;
};

// The bands of the run, one table per kind, read on first use.
TabellaArrot &tabellaArrot(bool lire)
{
    static TabellaArrot tabLire;
    static TabellaArrot tabEuro;
    return lire ? tabLire : tabEuro;
}

// How a converted amount ends: through the bands, rounded to the decimals, or as it is.
double finale(double x, bool tabella, bool arrotonda, std::optional<int> decimali, int decPredefiniti, bool lire,
              const Comune::DbDitta *ditta)
{
    if (tabella) {
        const QString tipo = lire ? QStringLiteral("L") : QStringLiteral("E");
        return ditta ? ArrotTabella(*ditta, x, tipo) : ArrotTabella(Comune::dittaCorrente(), x, tipo);
    }
    if (arrotonda)
        return Funzioni::Arrotonda(x, A, 1, -decimali.value_or(decPredefiniti));
    return x;
}

// One side of the lire/euro pair: whether and how it is rounded.
struct Arrot {
    bool arrotonda;
    std::optional<int> decimali;
    bool tabella;
};

enum class Verso { InEuro, DaEuro };

// The amount converted between `moneta` (omitted: the company currency) and the euro. The lira
// takes the company's rate and operator, the euro converts as it is, another currency takes
// `cambio` and `operatore`; a blank rate counts as 1 only from the euro. Towards the euro the
// operator "/" divides, from the euro "*" does: the other operators multiply, and a division by
// a rate of 0 leaves the amount as it is.
double converti(const QVariant &importo, const QVariant &cambio, const QString &operatore,
                const std::optional<QString> &moneta, Verso verso, const Arrot &a, const Comune::DbDitta *ditta)
{
    const Impostazioni &imp = stato().calcoli;
    const bool inEuro = verso == Verso::InEuro;
    const QString mon = moneta.value_or(imp.gsMoneta);
    double tasso = 1;
    QString oper;
    if (Funzioni::UgualeTesto(mon, imp.gsCodLira)) {
        tasso = Funzioni::ValDbl(imp.gsCambioLiraEuro);
        oper = imp.gsOperCambio;
    } else if (!Funzioni::UgualeTesto(mon, imp.gsCodEuro)) {
        tasso = !inEuro && Funzioni::Vuoto(cambio, Funzioni::TipoDato::Testo, false) ? 1 : Funzioni::ValDbl(cambio);
        oper = operatore;
    }
    double x = Funzioni::ValDbl(importo);
    if (oper.trimmed() == QStringView(inEuro ? u"/" : u"*")) {
        if (tasso != 0)
            x = x / tasso;
    } else {
        x = x * tasso;
    }
    return finale(x, a.tabella, a.arrotonda, a.decimali, inEuro ? imp.giNumDecEuro : imp.giNumDecLire, !inEuro, ditta);
}

// The lire/euro pair of an amount in lire (`daLire`) or in euro at the company's rate: the side
// converted to is rounded as `a` says, the given side to its currency's decimals.
ArgConvValuta coppiaLireEuro(const QVariant &importo, bool daLire, const Arrot &a)
{
    const Impostazioni &imp = stato().calcoli;
    ArgConvValuta arg;
    arg.importo = importo;
    arg.cambio = 1;
    arg.operatore = imp.gsOperCambio;
    arg.moneta = daLire ? imp.gsCodLira : imp.gsCodEuro;
    arg.arrotLire = daLire || a.arrotonda;
    arg.arrotEuro = !daLire || a.arrotonda;
    (daLire ? arg.decEuro : arg.decLire) = a.decimali;
    (daLire ? arg.tabEuro : arg.tabLire) = a.tabella;
    return arg;
}

// Conversions at the lira rate (the currency code of the lira replaces rate and operator).
double liraInEuro(const QVariant &importo, const Arrot &a, const Comune::DbDitta *ditta)
{
    const Impostazioni &imp = stato().calcoli;
    return ConvInEuro(importo, 1, imp.gsOperCambio, imp.gsCodLira, a.arrotonda, a.decimali, a.tabella, ditta);
}

double euroInLire(const QVariant &importo, const Arrot &a, const Comune::DbDitta *ditta)
{
    const Impostazioni &imp = stato().calcoli;
    return ConvDaEuro(importo, 1, imp.gsOperCambio, imp.gsCodLira, a.arrotonda, a.decimali, a.tabella, ditta);
}

}  // namespace

double ConvInEuro(const QVariant &importo, const QVariant &cambio, const std::optional<QString> &operatore,
                  const std::optional<QString> &moneta, bool arrotonda, std::optional<int> decimali, bool tabella,
                  const Comune::DbDitta *ditta)
{
    return converti(importo, cambio, operatore.value_or(stato().calcoli.gsOperCambio), moneta, Verso::InEuro,
                    {arrotonda, decimali, tabella}, ditta);
}

double ConvDaEuro(const QVariant &importo, const QVariant &cambio, const QString &operatore,
                  const std::optional<QString> &moneta, bool arrotonda, std::optional<int> decimali, bool tabella,
                  const Comune::DbDitta *ditta)
{
    return converti(importo, cambio, operatore, moneta, Verso::DaEuro, {arrotonda, decimali, tabella}, ditta);
}

EsitoConvValuta ConvValuta(const ArgConvValuta &arg, const Comune::DbDitta *ditta)
{
    const Impostazioni &imp = stato().calcoli;
    const Arrot lire{arg.arrotLire, arg.decLire, arg.tabLire};
    const Arrot euro{arg.arrotEuro, arg.decEuro, arg.tabEuro};
    const Arrot nessuno{false, std::nullopt, false};
    const QString moneta = arg.moneta.value_or(imp.gsMoneta);
    const double importo = Funzioni::ValDbl(arg.importo);
    EsitoConvValuta e;

    if (Funzioni::UgualeTesto(arg.origine, QStringLiteral("M"))) {
        if (Funzioni::UgualeTesto(arg.valutaOrigine, QStringLiteral("L"))) {
            e.euro = liraInEuro(importo, nessuno, ditta);
            e.lire = importo;
        } else {
            e.lire = euroInLire(importo, lire, ditta);
            e.euro = importo;
        }
        e.moneta = ConvDaEuro(e.euro, arg.cambio, arg.operatore, moneta, arg.arrotMoneta,
                              arg.decMoneta.value_or(imp.giNumDecEuro), false, ditta);
        e.risultato = e.moneta;
        return e;
    }

    if (Funzioni::UgualeTesto(moneta, imp.gsCodEuro)) {
        e.lire = euroInLire(importo, lire, ditta);
        e.euro = arg.derivaCoppia ? liraInEuro(e.lire, euro, ditta) : importo;
        e.moneta = e.euro;
    } else if (Funzioni::UgualeTesto(moneta, imp.gsCodLira)) {
        e.euro = liraInEuro(importo, euro, ditta);
        e.lire = arg.derivaCoppia ? euroInLire(e.euro, lire, ditta) : importo;
        e.moneta = e.lire;
    } else {
        if (Funzioni::UgualeTesto(arg.origine, QStringLiteral("E")) && arg.derivaCoppia) {
            // The euro value leads and the lire follow it.
            e.euro = ConvInEuro(importo, arg.cambio, arg.operatore, moneta, euro.arrotonda, euro.decimali,
                                euro.tabella, ditta);
            e.lire = euroInLire(e.euro, lire, ditta);
        } else {
            // The lire come from the unrounded euro value; with the pair derived, the euro follows
            // the rounded lire.
            const double inEuro = ConvInEuro(importo, arg.cambio, arg.operatore, moneta, false, std::nullopt, false);
            e.lire = euroInLire(inEuro, lire, ditta);
            e.euro = arg.derivaCoppia ? liraInEuro(e.lire, euro, ditta)
                                      : ConvInEuro(importo, arg.cambio, arg.operatore, moneta, euro.arrotonda,
                                                   euro.decimali, euro.tabella, ditta);
        }
        e.moneta = importo;
    }
    e.risultato = Funzioni::UgualeTesto(imp.gsMoneta, imp.gsCodLira) ? e.lire : e.euro;
    return e;
}

double ConvLiraEuro(const QVariant &lire, bool tabella, bool arrotonda, std::optional<int> decimali,
                    const Comune::DbDitta *ditta)
{
    return ConvValuta(coppiaLireEuro(lire, true, {arrotonda, decimali, tabella}), ditta).euro;
}

double ConvEuroLira(const QVariant &euro, bool tabella, bool arrotonda, std::optional<int> decimali,
                    const Comune::DbDitta *ditta)
{
    return ConvValuta(coppiaLireEuro(euro, false, {arrotonda, decimali, tabella}), ditta).lire;
}

double ArrotTabella(const Comune::DbDitta &ditta, double importo, const QString &tipo)
{
    const bool lire = Funzioni::UgualeTesto(tipo.trimmed(), QStringLiteral("L"));
    const int decimali = lire ? stato().calcoli.giNumDecLire : stato().calcoli.giNumDecEuro;
    TabellaArrot &tab = tabellaArrot(lire);
    if (!tab.caricata) {
        GestRec rec;
        const QString k = rec.ApriRec(ditta.db, ditta.chiave, QString(),
                                      QStringLiteral("Select FinoA, ValArrot, TipoArrot from ")
                                          + (lire ? QStringLiteral("ArrotLire") : QStringLiteral("ArrotEuro"))
                                          + QStringLiteral(" Order By FinoA"), GestRec::Snapshot);
        std::vector<Fascia> fasce;
        for (; !rec.FineRec(k); rec.VaiSucc(k))
            fasce.push_back({rec.LeggiCampoRec(k, QStringLiteral("FinoA"), Funzioni::TipoDato::Doppio).toDouble(),
                             rec.LeggiCampoRec(k, QStringLiteral("ValArrot"), Funzioni::TipoDato::Doppio).toDouble(),
                             rec.LeggiCampoRec(k, QStringLiteral("TipoArrot")).toString().trimmed()});
        rec.ChiudiRec(k);
        tab.fasce = std::move(fasce);
        tab.caricata = true;
    }
    if (tab.fasce.empty() || Funzioni::UgualeTesto(tab.fasce.front().tipoArrot, QStringLiteral("Nessuno")))
        return Funzioni::Arrotonda(importo, A, 1, -decimali);
    const Fascia *scelta = &tab.fasce.back();
    for (const Fascia &f : tab.fasce) {
        if (f.finoA >= importo) {
            scelta = &f;
            break;
        }
    }
    // A band without a step of its own rounds to the currency decimals in its direction.
    if (!(scelta->valArrot > 0))
        return Funzioni::Arrotonda(importo, scelta->tipoArrot, 1, -decimali);
    return Funzioni::Arrotonda(importo, scelta->tipoArrot, scelta->valArrot);
}

void DimenticaTabelleArrot()
{
    tabellaArrot(true) = TabellaArrot();
    tabellaArrot(false) = TabellaArrot();
}

InfoMoneta LeggiMoneta(const Comune::DbDitta &ditta, const QString &moneta)
{
    GestRec rec;
    const QString k = rec.ApriRec(ditta.db, ditta.chiave, QString(),
                                  QStringLiteral("Select * from Monete where moneta = ")
                                      + interno::sql(ditta, moneta, Funzioni::TipoDato::Testo), GestRec::Snapshot);
    InfoMoneta m;
    if (!rec.SenzaRec(k)) {
        m.numDec = rec.LeggiCampoRec(k, QStringLiteral("NumDec"), Funzioni::TipoDato::Intero).toInt();
        m.numDecGest = rec.LeggiCampoRec(k, QStringLiteral("NumDecGest"), Funzioni::TipoDato::Intero).toInt();
        m.operatore = rec.LeggiCampoRec(k, QStringLiteral("Operatore")).toString();
        m.cee = rec.LeggiCampoRec(k, QStringLiteral("Cee")).toString();
    }
    rec.ChiudiRec(k);
    return m;
}

}  // namespace Calcoli
