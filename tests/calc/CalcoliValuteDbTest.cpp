// Settings read at start, currencies and the rounding bands, on the demo company.
#include "ProvaCalcDb.h"
#include "calc/CalcoliValute.h"

#include <gtest/gtest.h>

namespace calcolivalutedbtest {
namespace {

using namespace Calcoli;

namespace {

class ValuteDb : public provacalc::DittaDb {
protected:
    // Replaces the bands of a table ("ArrotLire" / "ArrotEuro").
    void bande(const QString &tabella, const std::vector<std::tuple<double, double, QString>> &righe)
    {
        esegui(QStringLiteral("DELETE FROM ") + tabella);
        for (const auto &[finoA, valArrot, tipo] : righe)
            esegui(QStringLiteral("INSERT INTO ") + tabella + QStringLiteral(" (FinoA, ValArrot, TipoArrot) VALUES (?, ?, ?)"),
                   {finoA, valArrot, tipo});
    }
};

}  // namespace

TEST_P(ValuteDb, SettingsOfTheCompanyAreReadAtStart)
{
    const Calcoli::Impostazioni &imp = stato().calcoli;
    EXPECT_EQ(imp.gsMoneta, QStringLiteral("Euro"));
    EXPECT_EQ(imp.gsCodLira, QStringLiteral("L."));
    EXPECT_EQ(imp.gsCodEuro, QStringLiteral("Euro"));
    EXPECT_EQ(imp.gsOperCambio, QStringLiteral("/"));
    EXPECT_EQ(imp.gsCambioLiraEuro, QStringLiteral("1936,27"));
    EXPECT_EQ(imp.giNumDecLire, 0);
    EXPECT_EQ(imp.giNumDecEuro, 2);
    EXPECT_EQ(imp.giNumDecGestMon, 4);  // unit values of the euro
    EXPECT_EQ(imp.giNumDecQtaAz, 2);
    EXPECT_EQ(imp.gsDescAzie, QStringLiteral("Utensileria Padana S.r.l."));
    EXPECT_EQ(imp.gsArrotIvaEuro, QStringLiteral("A"));
    EXPECT_FALSE(imp.gbArrUnitIntermedio);
    EXPECT_TRUE(imp.gesArtFor);

    // Parameters: "S" in either case turns the intermediate rounding on, anything else leaves it
    // off; an unset "ArrotIvaEuro" is "A".
    menu.impostaParPers(QStringLiteral("Tutti"), QStringLiteral("ArrUnitIntermedio"), QStringLiteral("s"));
    menu.togliVar(NomeParPers(QStringLiteral("Tutti"), QStringLiteral("ArrotIvaEuro")));
    leggiImpostazioni();
    EXPECT_TRUE(stato().calcoli.gbArrUnitIntermedio);
    EXPECT_EQ(stato().calcoli.gsArrotIvaEuro, QStringLiteral("A"));
    menu.impostaParPers(QStringLiteral("Tutti"), QStringLiteral("ArrUnitIntermedio"), QStringLiteral("Si"));
    leggiImpostazioni();
    EXPECT_FALSE(stato().calcoli.gbArrUnitIntermedio);
}

TEST_P(ValuteDb, LeggiMonetaReadsTheCurrencyRowOrGivesTheDefaults)
{
    struct Caso {
        const char *moneta;
        int numDec, numDecGest;
        const char *operatore, *cee;
    };
    const Caso casi[] = {
        {"Euro", 2, 4, "*", "S"},
        {"euro", 2, 4, "*", "S"},  // codes compare without regard to case
        {"L.", 0, 0, "/", "S"},
        {"USD", 2, 4, "/", "N"},
        {"XYZ", 2, 2, "/", "N"},   // missing from the table
        {"O'Brien", 2, 2, "/", "N"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.moneta);
        const InfoMoneta m = LeggiMoneta(ditta(), QString::fromUtf8(c.moneta));
        EXPECT_EQ(m.numDec, c.numDec);
        EXPECT_EQ(m.numDecGest, c.numDecGest);
        EXPECT_EQ(m.operatore, QString::fromUtf8(c.operatore));
        EXPECT_EQ(m.cee, QString::fromUtf8(c.cee));
    }
}

TEST_P(ValuteDb, ArrotTabellaTakesTheFirstBandNotBelowTheAmount)
{
    bande(QStringLiteral("ArrotLire"),
          {{1000, 10, QStringLiteral("A")}, {999999999, 50, QStringLiteral("S")}});
    const std::pair<double, double> casi[] = {
        {995, 1000},              // first band, nearest ten
        {1000, 1000},             // the bound is inclusive
        {1001, 1050},             // second band, up to fifty
        {1049.5, 1050},
        {2000000001, 2000000050}, // above every bound: the last band
        {-1234, -1230},           // a negative amount: the first band
    };
    for (const auto &[importo, atteso] : casi) {
        SCOPED_TRACE(importo);
        EXPECT_DOUBLE_EQ(ArrotTabella(ditta(), importo, QStringLiteral("L")), atteso);
    }
}

TEST_P(ValuteDb, ArrotTabellaEmptyTablesAndBandsWithoutAStep)
{
    // No rows: nearest at the euro decimals.
    bande(QStringLiteral("ArrotEuro"), {});
    EXPECT_DOUBLE_EQ(ArrotTabella(ditta(), 1.005, QStringLiteral("E")), 1.01);
    // A first band "Nessuno" makes the whole table count as empty.
    DimenticaTabelleArrot();
    bande(QStringLiteral("ArrotEuro"), {{10, 0, QStringLiteral("Nessuno")}, {99999, 1, QStringLiteral("S")}});
    EXPECT_DOUBLE_EQ(ArrotTabella(ditta(), 12.345, QStringLiteral("E")), 12.35);
    // A band with a step of 0 rounds to the currency decimals in its own direction.
    DimenticaTabelleArrot();
    bande(QStringLiteral("ArrotEuro"), {{100, 0, QStringLiteral("S")}, {99999, 1, QStringLiteral("A")}});
    EXPECT_DOUBLE_EQ(ArrotTabella(ditta(), 1.231, QStringLiteral("E")), 1.24);
    EXPECT_DOUBLE_EQ(ArrotTabella(ditta(), 150.4, QStringLiteral("E")), 150);
    bande(QStringLiteral("ArrotLire"), {{5000, -1, QStringLiteral("I")}});
    EXPECT_DOUBLE_EQ(ArrotTabella(ditta(), 1500.9, QStringLiteral("L")), 1500);
}

TEST_P(ValuteDb, BandsAreReadOncePerRun)
{
    EXPECT_DOUBLE_EQ(ArrotTabella(ditta(), 1234, QStringLiteral("L")), 1230);  // the demo's tens above 1000
    bande(QStringLiteral("ArrotLire"), {{999999999999.0, 100, QStringLiteral("S")}});
    EXPECT_DOUBLE_EQ(ArrotTabella(ditta(), 1234, QStringLiteral("L")), 1230);  // not seen during the run
    DimenticaTabelleArrot();  // the next start
    EXPECT_DOUBLE_EQ(ArrotTabella(ditta(), 1234, QStringLiteral("L")), 1300);
}

TEST_P(ValuteDb, ConversionsThroughTheBands)
{
    // The demo rounds lire to the unit up to 1000 and to tens above, euro to the cent.
    const Comune::DbDitta d = ditta();
    EXPECT_DOUBLE_EQ(ConvEuroLira(1, true, true, std::nullopt, &d), 1940);   // 1936,27 to the ten
    EXPECT_DOUBLE_EQ(ConvEuroLira(0.5, true, true, std::nullopt, &d), 968);  // 968,135 to the unit
    EXPECT_DOUBLE_EQ(ConvLiraEuro(10000, true, false, std::nullopt, &d), 5.16);
    EXPECT_DOUBLE_EQ(ConvInEuro(1000, 1, QStringLiteral("/"), QStringLiteral("L."), true, 4, true, &d), 0.52);

    ArgConvValuta a;
    a.importo = 1;
    a.cambio = 1;
    a.moneta = QStringLiteral("Euro");
    a.tabLire = true;
    a.arrotEuro = true;
    a.derivaCoppia = true;  // the euro back from the rounded lire: 1940 / 1936,27
    const EsitoConvValuta e = ConvValuta(a, &d);
    EXPECT_DOUBLE_EQ(e.lire, 1940);
    EXPECT_DOUBLE_EQ(e.euro, 1.00);
}

INSTANTIATE_TEST_SUITE_P(Motori, ValuteDb, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace calcolivalutedbtest
