// Reduction of an agent's commission on a discounted line.
#include "ProvaCalcDb.h"
#include "calc/CalcoliProvvigioni.h"

#include <gtest/gtest.h>

namespace calcoliprovvigionitest {
namespace {

using namespace Calcoli;

namespace {

// Every test starts from the same three reduction thresholds, because SetUp replaces the rows of
// ScontiProvv; the expected values below depend on them.
class ProvvigioniDb : public provacalc::DittaDb {
protected:
    void SetUp() override
    {
        provacalc::DittaDb::SetUp();
        // Reductions by discount: none below 10 %, 20 % from 10 %, 50 % from 30 %.
        esegui(QStringLiteral("DELETE FROM ScontiProvv"));
        // Only the first pair needs its type spelled out: it fixes the element type of the list,
        // and the other braces convert to it.
        for (const auto &[da, rid] : {std::pair{0.0, 0.0}, {10.0, 20.0}, {30.0, 50.0}})
            esegui(QStringLiteral("INSERT INTO ScontiProvv (APartireDa, PercRidProvv) VALUES (?, ?)"), {da, rid});
    }
};

}  // namespace

TEST_P(ProvvigioniDb, CommissionLoweredByTheDiscountsReduction)
{
    struct Caso {
        const char *nome;
        const char *sconto;
        QVariant provvigione;
        std::optional<int> decimali;
        // Negative values are reserved and never count as a percentage. With 0 or -2 here and -1
        // for the quantity, the discount text picks the ScontiProvv row: "10+5" leaves 0.90 * 0.95
        // = 0.855, a discount of 14.5 %, so the row from 10 applies and 5.0 becomes 4.0.
        double ridTab, ridQta;
        // Chooses which reductions count: "2" and "3" the quantity's alone, "N" in either case and
        // "T" leave the quantity's out, "0" and blank combine both.
        const char *modoQta;
        // A QVariant, so that a blank commission can be expected as well as a number.
        QVariant atteso;
    };
    const QVariant bianca = QString();
    const Caso casi[] = {
        {"riduzione non chiesta", "50", 5.0, std::nullopt, 10, -1, "T", 5.0},  // "RidPercAgenti" unset: -1
        {"decimali negativi", "50", 5.0, -1, 10, -1, "T", 5.0},
        {"riduzione della tabella", "", 5.0, 2, 10, -1, "0", 4.5},
        {"modo 2: solo la quantità", "", 5.0, 2, 10, 20, "2", 4.0},
        {"modo 3: solo la quantità", "", 5.0, 2, 10, 20, "3", 4.0},
        {"modo N: solo la tabella", "", 5.0, 2, 10, 20, "n", 4.5},
        {"le due in cascata", "", 10.0, 2, 10, 20, "0", 7.2},  // 10 + 20 in cascade is 28 %
        {"tabella -1, modo T: nessuna riduzione", "40", 5.0, 2, -1, 20, "T", 5.0},
        // Nothing carried by the discount: the table of reductions by discount decides.
        {"ScontiProvv 14,5 %", "10+5", 5.0, 2, 0, -1, "T", 4.0},
        {"ScontiProvv 40 %", "40", 5.0, 2, 0, -1, "T", 2.5},
        {"ScontiProvv esattamente 10 %", "10", 5.0, 2, -2, -1, "T", 4.0},
        {"ScontiProvv sotto ogni soglia", "5", 5.0, 2, 0, -1, "T", 5.0},  // the row from 0 reduces by 0
        {"sconto non valido", "10%", 5.0, 2, 0, -1, "T", 5.0},
        {"oltre il 100 %", "", 5.0, 2, 150, -1, "T", 0.0},
        {"provvigione in bianco", "40", bianca, 2, 10, -1, "T", bianca},
        {"provvigione in testo", "", QStringLiteral("5,5"), 1, 10, -1, "T", 5.0},  // 4,95 to one decimal
        // A reserved value on either side is no surcharge: 20 %, not "-2+20" = 18,4 %.
        {"tabella non cercata, quantità 20", "", 10.0, 2, -2, 20, "0", 8.0},
        {"tabella assente, quantità 20", "", 10.0, 2, -1, 20, "", 8.0},
        {"quantità non cercata", "", 10.0, 2, 10, -2, "0", 9.0},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const QVariant r = CalcRidProvv(ditta(), QString::fromUtf8(c.sconto), c.provvigione, c.decimali, c.ridTab,
                                        c.ridQta, QString::fromUtf8(c.modoQta));
        // Blankness is compared separately because a blank also converts to 0, which would pass
        // for a commission reduced to nothing.
        EXPECT_EQ(r.toString().isEmpty(), c.atteso.toString().isEmpty());
        EXPECT_DOUBLE_EQ(r.toDouble(), c.atteso.toDouble());
    }
}

TEST_P(ProvvigioniDb, DecimalsFromTheParameterAndAnEmptyTable)
{
    menu.impostaParPers(QStringLiteral("Tutti"), QStringLiteral("RidPercAgenti"), 1);
    // No decimals are passed, so the parameter's 1 applies: 5.0 less 33 % is 3.35, rounded to 3.4.
    EXPECT_DOUBLE_EQ(CalcRidProvv(ditta(), QString(), 5.0, std::nullopt, 33, -1, QStringLiteral("T")).toDouble(), 3.4);
    esegui(QStringLiteral("DELETE FROM ScontiProvv"));
    // With no row to match, the 40 % discount reduces nothing; the fixture's rows would have given
    // 2.5.
    EXPECT_DOUBLE_EQ(CalcRidProvv(ditta(), QStringLiteral("40"), 5.0, 2, 0, -1, QStringLiteral("T")).toDouble(), 5.0);
}

TEST_P(ProvvigioniDb, AFailureIsShownAndKeepsTheCommission)
{
    provacalc::Messaggi messaggi;
    esegui(QStringLiteral("DROP TABLE ScontiProvv"));
    // The reductions 0 and -1 force the lookup in the dropped table; the error is shown and the
    // commission comes back unreduced.
    EXPECT_DOUBLE_EQ(CalcRidProvv(ditta(), QStringLiteral("40"), 5.0, 2, 0, -1, QStringLiteral("T")).toDouble(), 5.0);
    ASSERT_EQ(messaggi.visti().size(), 1u);
    EXPECT_TRUE(messaggi.visti()[0].testo.startsWith(QStringLiteral("Errore(3146): ")));
    // A reduction that comes with the discount needs no table.
    EXPECT_DOUBLE_EQ(CalcRidProvv(ditta(), QString(), 5.0, 2, 10, -1, QStringLiteral("T")).toDouble(), 4.5);
    // Still one message, which shows that the second call never queried the table.
    EXPECT_EQ(messaggi.visti().size(), 1u);
}

// Runs each test above once for every value of prova::motori().
INSTANTIATE_TEST_SUITE_P(Motori, ProvvigioniDb, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace calcoliprovvigionitest
