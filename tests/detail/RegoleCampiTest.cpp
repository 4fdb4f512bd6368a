// The field rules of a detail row that need no window: what a price list, a package count or a
// unit gives a row.
#include "detail/RegoleCampi.h"
#include "support/NomiCasi.h"

#include <functional>
#include <gtest/gtest.h>

namespace regolecampitest {
namespace {

using namespace Qt::Literals::StringLiterals;

namespace {

struct CasoNumero {
    const char *nome;
    // Held as a callable so the rule runs inside the test body, not while the case table is built,
    // and so one table can mix rules that take different arguments.
    std::function<double()> calcola;
    double atteso;
};

class RegoleNumeriP : public ::testing::TestWithParam<CasoNumero> {};

TEST_P(RegoleNumeriP, GivesTheValueTheRowTakes)
{
    EXPECT_DOUBLE_EQ(GetParam().calcola(), GetParam().atteso);
}

// In the zone cases 10 - 12 would be -2 and stops at 0, while -5 - 2 stays -7: the floor applies
// only to a price that starts positive. The sector is passed as a lowercase n, so its case must
// not matter. For packages 30 / 12 = 2.5, which becomes 3 unless decimals are asked for, and a
// zero divisor has to give 0.
INSTANTIATE_TEST_SUITE_P(
    Campi, RegoleNumeriP,
    ::testing::Values(
        CasoNumero{"zone discount larger than the list price gives zero",
                   [] { return Dettaglio::PrezzoConZona(10, 12, u"A"_s); }, 0},
        CasoNumero{"article of sector N takes no zone discount", [] { return Dettaglio::PrezzoConZona(10, 12, u"n"_s); }, 10},
        CasoNumero{"negative list price keeps the discount below zero",
                   [] { return Dettaglio::PrezzoConZona(-5, 2, u"A"_s); }, -7},
        CasoNumero{"thirty pieces in twelves fill three whole packages", [] { return Dettaglio::ColliDaQta(30, 12, false); }, 3},
        CasoNumero{"thirty pieces in twelves fill two and a half decimal packages",
                   [] { return Dettaglio::ColliDaQta(30, 12, true); }, 2.5},
        CasoNumero{"no pieces per package gives no packages", [] { return Dettaglio::ColliDaQta(30, 0, false); }, 0}),
    prova::nomeCaso);

// `atteso` is the factor as text; an empty one means that the unit matches none of the article's
// units.
struct CasoUnita {
    const char *nome;
    QString um;
    QString atteso;
};

class FatConP : public ::testing::TestWithParam<CasoUnita> {};

TEST_P(FatConP, TheUnitTakesItsFactorFromTheArticle)
{
    // The sales and purchase units are the same, as on many articles: the sales factor wins.
    const Dettaglio::UnitaArticolo art{u"PZ"_s, u"CF"_s, u"CF"_s, u"6"_s, u"12"_s};
    // CF stands for both units here, so a lookup that tried the purchase unit first would return 6
    // instead of 12.
    EXPECT_EQ(Dettaglio::FatConDaUM(GetParam().um, art), GetParam().atteso);
}

// The units are typed in another case than the article's (cf, Pz), so matching has to ignore case.
// QString compares null and empty as equal, so either passes for KG.
INSTANTIATE_TEST_SUITE_P(Campi, FatConP,
                         ::testing::Values(CasoUnita{"sales and purchase unit takes the sales factor", u"cf"_s, u"12"_s},
                                           CasoUnita{"base unit takes one", u"Pz"_s, u"1"_s},
                                           CasoUnita{"unit of no article takes nothing", u"KG"_s, QString()}),
                         prova::nomeCaso);

struct CasoFlag {
    const char *nome;
    QString descPers1;
    // One state per position of the text: S is checked, N unchecked, a blank or a missing letter
    // partially checked.
    std::array<Qt::CheckState, 3> stati;
};

class FlagDescrittivaP : public ::testing::TestWithParam<CasoFlag> {};

TEST_P(FlagDescrittivaP, ShowsEachFlagAndStoresItBackInPlace)
{
    const auto stati = Dettaglio::StatiDescrittiva(GetParam().descPers1);
    EXPECT_EQ(stati, GetParam().stati);
    // Storing the boxes as shown keeps every flag at its position, undecided ones as blanks.
    QString scritto;
    // A flag is known only by its position, so the letters must be appended in the order the
    // states were read.
    for (Qt::CheckState s : stati)
        scritto += Dettaglio::LetteraStato(s);
    EXPECT_EQ(Dettaglio::StatiDescrittiva(scritto), GetParam().stati);
    // The comparison of states alone would miss a dropped trailing blank: SN reads back the same
    // as SN plus a blank. The length catches it.
    EXPECT_EQ(scritto.size(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Campi, FlagDescrittivaP,
    ::testing::Values(CasoFlag{"blank leaves all three undecided", QString(),
                               {Qt::PartiallyChecked, Qt::PartiallyChecked, Qt::PartiallyChecked}},
                      CasoFlag{"two letters leave the third undecided", u"SN"_s,
                               {Qt::Checked, Qt::Unchecked, Qt::PartiallyChecked}},
                      CasoFlag{"blank in the middle stays undecided", u"S S"_s,
                               {Qt::Checked, Qt::PartiallyChecked, Qt::Checked}}),
    prova::nomeCaso);

}  // namespace

}  // namespace
}  // namespace regolecampitest
