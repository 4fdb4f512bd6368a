// The reading of the detail grid's column setting, one setting at a time.
#include "header/ColonneDett.h"
#include "support/NomiCasi.h"

#include <gtest/gtest.h>

namespace colonnedetttest {
namespace {

using namespace Qt::Literals::StringLiterals;

namespace {

// One column the parser is expected to produce, compared field by field with the entry at the same
// position in `colonnePers()`.
struct Colonna {
    const char16_t *espr;
    // Zero when the setting gives no width or one that is not a number, as with `§abc`.
    int larg;
    // Holds the whole SQL suffix, leading space and "as" included, or nothing when no alias is
    // expected.
    const char16_t *alias;
};

struct CasoImpostazione {
    const char *nome;
    const char16_t *impostazione;
    bool personalizzate;
    std::vector<Colonna> colonne;
};

// Commas separate columns, `§` introduces the width and `^` the caption:
// `Articoli.PesoLordo§700^Lordo` gives width 700 and alias " as Lordo". A plain name such as `Qta`
// gains the `FatDett.` prefix, while pseudo-columns stay as typed. Order matters: in `^UmArt§900`
// the caption runs to the end, so the width stays 0.
const CasoImpostazione kCasi[] = {
    {"TrattinoSoloStandard", u" - ", false, {}},
    {"VuotaSoloStandard", u"  ", false, {}},
    {"EsempioCompleto",
     u"Articolo§1500, _Descrizione§4500, Qta, Articoli.PesoLordo§700^Lordo",
     true,
     {{u"FatDett.Articolo", 1500, u""},
      {u"_Descrizione", 4500, u""},
      {u"FatDett.Qta", 0, u" as Quantità"},
      {u"Articoli.PesoLordo", 700, u" as Lordo"}}},
    {"LaQuantitaTieneLaSuaDidascalia", u"Qta^Quantity", true, {{u"FatDett.Qta", 0, u" as Quantità"}}},
    {"DidascaliaPrimaDellaLarghezzaLaInclude",
     u"Articoli.ArtUM^UmArt§900",
     true,
     {{u"Articoli.ArtUM", 0, u" as UmArt§900"}}},
    {"PseudoColonnaConLarghezzaEDidascalia", u"_Descrizione§5000^Text", true, {{u"_Descrizione", 5000, u" as Text"}}},
    {"TabellaDiLavoroDiventaLArchivio", u"FatDettApp.Colli§abc", true, {{u"FatDett.Colli", 0, u""}}},
    {"PseudoColonneSenzaRiguardoAlleMaiuscole", u"contoricavo, LIV1", true, {{u"contoricavo", 0, u""}, {u"LIV1", 0, u""}}},
    {"PrezzoStandardScrittoPerEsteso", u"fatdett.valtotale§1200^Totale", true, {{u"fatdett.valtotale", 1200, u" as Prz_Totale"}}},
};

class ImpostazioneColonne : public ::testing::TestWithParam<CasoImpostazione> {};

TEST_P(ImpostazioneColonne, SiLeggeInColonneConLarghezzaEDidascalia)
{
    const CasoImpostazione &c = GetParam();
    const ColonneDett colonne(QString::fromUtf16(c.impostazione), false);
    EXPECT_EQ(colonne.mbColPers(), c.personalizzate);
    // Must stop the test on a mismatch, because the loop indexes the parsed list by the expected
    // size.
    ASSERT_EQ(colonne.colonnePers().size(), c.colonne.size());
    for (size_t i = 0; i < c.colonne.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(colonne.colonnePers()[i].espr, QString::fromUtf16(c.colonne[i].espr));
        EXPECT_EQ(colonne.colonnePers()[i].larg, c.colonne[i].larg);
        EXPECT_EQ(colonne.colonnePers()[i].alias, QString::fromUtf16(c.colonne[i].alias));
    }
}

INSTANTIATE_TEST_SUITE_P(DettOrdCol, ImpostazioneColonne, ::testing::ValuesIn(kCasi), prova::nomeCaso);

TEST(ColonneDett, UnaColonnaStandardGiaConfigurataNonSiAggiungeUnaSecondaVolta)
{
    const ColonneDett colonne(u"Qta^Quantity"_s, false);
    // `Qta` was configured as `FatDett.Qta`, so nothing is added. For a column not configured, the
    // result starts with a comma, ready to follow a select list.
    EXPECT_EQ(colonne.AggCampoNonPers(u"FatDett.Qta"_s, u"Quantità"_s), QString());
    EXPECT_EQ(colonne.AggCampoNonPers(u"FatDett.UM"_s, u"UM"_s), u", FatDett.UM as UM"_s);
    EXPECT_EQ(colonne.AggCampoNonPers(u"FatDett.Iva"_s), u", FatDett.Iva"_s);
    // Ignoring case also catches a duplicate spelled differently.
    EXPECT_EQ(colonne.Sql().count(u"FatDett.Qta"_s, Qt::CaseInsensitive), 1);
}

TEST(ColonneDett, LeColonneDeiLivelliSoloSeGestitiOConfigurate)
{
    EXPECT_FALSE(ColonneDett(QString(), false).Sql().contains(u"as Liv1"_s));
    // The second constructor argument alone brings the level columns in, even with an empty
    // setting.
    EXPECT_TRUE(ColonneDett(QString(), true).Sql().contains(u"as Liv2"_s));
    EXPECT_TRUE(ColonneDett(u"Liv2"_s, false).Sql().contains(u"as Liv2"_s));
    // Configuring one level does not bring in the others.
    EXPECT_FALSE(ColonneDett(u"Liv2"_s, false).Sql().contains(u"as Liv1"_s));
}

TEST(ColonneDett, UnNomeQualunqueNonEUnaPseudoColonna)
{
    const ColonneDett colonne(QString(), false);
    EXPECT_EQ(colonne.NomeColEspr(u"Articolo"_s), QString());
    // The lookup ignores case, but the alias comes back in its fixed spelling, not as typed.
    EXPECT_TRUE(colonne.NomeColEspr(u"_descrizione"_s).endsWith(u"as _Descrizione"_s));
}

}  // namespace

}  // namespace
}  // namespace colonnedetttest
