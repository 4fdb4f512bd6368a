// The names and the printing of the cases of parameterised tests: a name must stay the same from
// one run to the next and hold only what `ctest -R` and gtest accept; a failing case must print
// its fields, not its bytes.
#include "support/DbProva.h"
#include "support/NomiCasi.h"
#include "support/Stampa.h"

#include <QDate>
#include <QVariant>
#include <gtest/gtest.h>

namespace nomicasitest {
namespace {

using namespace Qt::Literals::StringLiterals;

namespace {

// `testo` may be null, as the printing test below shows; the functions taking a case have to allow
// for it.
struct CasoNome {
    const char16_t *testo;
    const char *atteso;
};
// Named by the result, which is not unique alone: every text of separators only gives "vuoto".
QString nomeDelCaso(const CasoNome &c)
{
    // The length keeps the names apart: the empty text gives "vuoto da 0 caratteri" and the text
    // of five separators "vuoto da 5 caratteri". gtest does not accept two cases with the same
    // name in one suite.
    return u"%1 da %2 caratteri"_s.arg(QString::fromUtf8(c.atteso)).arg(c.testo ? QStringView(c.testo).size() : 0);
}
// gtest finds this overload through the namespace of the argument, so it must stay beside the
// type.
void PrintTo(const CasoNome &c, std::ostream *os) { prova::stampaCampi(os, c.testo, c.atteso); }

class NomeLeggibile : public ::testing::TestWithParam<CasoNome> {};

TEST_P(NomeLeggibile, SoloLettereCifreESeparatori)
{
    EXPECT_EQ(prova::nomeLeggibile(QString::fromUtf16(GetParam().testo)), GetParam().atteso);
}

// A run of other characters becomes one underscore and is dropped at either end, so "  a -- b  "
// gives "a_b". Accented letters keep their base letter, and a text with nothing left gives "vuoto"
// because a name cannot be empty.
INSTANTIATE_TEST_SUITE_P(NomiCasi, NomeLeggibile,
                         ::testing::Values(CasoNome{u"SQLite", "SQLite"}, CasoNome{u"2025_06_01", "2025_06_01"},
                                           CasoNome{u"/MMenu /PFatture FatAcc", "MMenu_PFatture_FatAcc"},
                                           CasoNome{u"  a -- b  ", "a_b"}, CasoNome{u"città è già così", "citta_e_gia_cosi"},
                                           CasoNome{u"testo «àèé» §ç~$!^", "testo_aee_c"}, CasoNome{u"", "vuoto"},
                                           CasoNome{u" ;«» ", "vuoto"}, CasoNome{u"\\\\server\\img", "server_img"}),
                         prova::nomeCaso);

// The generator takes the case's own `nome` when it has one, otherwise its nomeDelCaso.
struct CasoConNome {
    const char *nome;
    int valore;
};
void PrintTo(const CasoConNome &c, std::ostream *os) { prova::stampaCampi(os, c.nome, c.valore); }

class NomeDalCaso : public ::testing::TestWithParam<CasoConNome> {};

// The running test asks gtest for its own name, so this checks the name really registered and not
// just what the generator returns.
TEST_P(NomeDalCaso, IlTestPortaIlNomeDelSuoCaso)
{
    const std::string nome = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    EXPECT_EQ(nome, "IlTestPortaIlNomeDelSuoCaso/" + std::to_string(GetParam().valore));
}

// The names are 1 and 2 while the positions are 0 and 1, so a generator that used the position
// would fail here.
INSTANTIATE_TEST_SUITE_P(NomiCasi, NomeDalCaso, ::testing::Values(CasoConNome{"1", 1}, CasoConNome{"2", 2}), prova::nomeCaso);

TEST(NomiCasi, GeneratoreConNomeOFunzioneEMotori)
{
    // The parameter is a const reference, so the type is decayed before it names the
    // `TestParamInfo`. The index 7 must not appear in any of the expected names.
    const auto nome = [](const auto &caso) { return prova::nomeCaso(::testing::TestParamInfo<std::decay_t<decltype(caso)>>(caso, 7)); };
    EXPECT_EQ(nome(CasoConNome{"Ultimo giorno: 29/02", 0}), "Ultimo_giorno_29_02");
    // This type has no `nome`, so the name comes from `nomeDelCaso`: "Più righe" has 9 characters,
    // and the text "Più righe da 9 caratteri" is then cleaned like any other.
    EXPECT_EQ(nome(CasoNome{u"Più righe", "Più righe"}), "Piu_righe_da_9_caratteri");
    EXPECT_EQ(nome(Motore::SQLite), "SQLite");
    EXPECT_EQ(nome(Motore::PostgreSQL), "PostgreSQL");
    EXPECT_EQ(prova::nomeMotore(::testing::TestParamInfo<Motore>(Motore::PostgreSQL, 1)), "PostgreSQL");
}

TEST(NomiCasi, UnCasoSiStampaCampoPerCampo)
{
    EXPECT_EQ(::testing::PrintToString(CasoNome{u"città", "citta"}), "{\"città\", \"citta\"}");
    // A null text prints as the bare word, without quotes, so it cannot be taken for a text that
    // reads "nullptr".
    EXPECT_EQ(::testing::PrintToString(CasoNome{nullptr, "vuoto"}), "{nullptr, \"vuoto\"}");
    EXPECT_EQ(::testing::PrintToString(Motore::PostgreSQL), "PostgreSQL");
}

struct CasoStampa {
    QVariant valore;
    const char *atteso;
};
// The expected print doubles as the name, so rows must still differ after cleaning: "QVariant(int,
// -5)" loses its sign, and a row for 5 would clash with it.
QString nomeDelCaso(const CasoStampa &c) { return QString::fromUtf8(c.atteso); }
void PrintTo(const CasoStampa &c, std::ostream *os) { prova::stampaCampi(os, c.valore, c.atteso); }

class StampaQt : public ::testing::TestWithParam<CasoStampa> {};

TEST_P(StampaQt, ValoriNonByte) { EXPECT_EQ(::testing::PrintToString(GetParam().valore), GetParam().atteso); }

// An invalid variant and a null one of a known type print differently. Dates print day first,
// times down to the millisecond, and a list prints each element with its own type.
INSTANTIATE_TEST_SUITE_P(
    NomiCasi, StampaQt,
    ::testing::Values(CasoStampa{QVariant(), "QVariant()"}, CasoStampa{QVariant(QMetaType::fromType<QDate>()), "QVariant(QDate, null)"},
                      CasoStampa{QVariant(u"àb"_s), "QVariant(QString, \"àb\")"}, CasoStampa{QVariant(-5), "QVariant(int, -5)"},
                      CasoStampa{QVariant(QDate(2024, 2, 29)), "QVariant(QDate, 29/02/2024)"},
                      CasoStampa{QVariant(QDateTime(QDate(2025, 3, 14), QTime(9, 30, 15, 250))),
                                 "QVariant(QDateTime, 14/03/2025 09:30:15.250)"},
                      CasoStampa{QVariant(QVariantList{u"a"_s, 2}), "QVariant(QVariantList, { QVariant(QString, \"a\"), QVariant(int, 2) })"}),
    prova::nomeCaso);

}  // namespace

}  // namespace
}  // namespace nomicasitest
