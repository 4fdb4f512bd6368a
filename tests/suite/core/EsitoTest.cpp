// A step's result between the program's own pieces, and the one numbered-error base that lets a
// caller read number and text whatever layer raised the failure.
#include "suite/core/Esito.h"
#include "suite/core/Funzioni.h"
#include "suite/core/MenuClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace esitotest {
namespace {

TEST(Esito, UnValoreSiLeggeEUnFallimentoNo)
{
    const Esito<QString> ok = QStringLiteral("Db7");
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, QStringLiteral("Db7"));
    EXPECT_EQ(ok->size(), 3);
    EXPECT_THROW(ok.numero(), std::logic_error);

    const Esito<QString> ko = Esito<QString>::fallito(3146, QStringLiteral("file mancante"));
    ASSERT_FALSE(ko);
    EXPECT_EQ(ko.numero(), 3146);
    EXPECT_EQ(ko.testo(), QStringLiteral("file mancante"));
    // Taking the value of a failure raises the failure itself.
    try {
        (void)ko.valore();
        ADD_FAILURE() << "nessuna eccezione";
    } catch (const ErroreNumerato &e) {
        EXPECT_EQ(e.numero(), 3146);
        EXPECT_EQ(e.testo(), QStringLiteral("file mancante"));
    }
}

TEST(Esito, UnValoreVuotoNonEUnFallimento)
{
    const Esito<QString> vuoto = QString();
    EXPECT_TRUE(vuoto);
    EXPECT_TRUE(vuoto->isEmpty());
}

namespace {

struct CasoNumerato {
    std::string nome;
    std::function<void()> lancia;
    int numero;
    QString testo;
};

void PrintTo(const CasoNumerato &c, std::ostream *os) { *os << c.nome; }

class ErroriNumerati : public testing::TestWithParam<CasoNumerato> {};

}  // namespace

// Every layer's error is caught as the one base, and the error services read number and text
// from it alike.
TEST_P(ErroriNumerati, SiLeggonoDallaBaseComune)
{
    const CasoNumerato &c = GetParam();
    try {
        c.lancia();
        FAIL() << "nessuna eccezione";
    } catch (const ErroreNumerato &e) {
        EXPECT_EQ(e.numero(), c.numero);
        EXPECT_EQ(e.testo(), c.testo);
        EXPECT_EQ(Funzioni::NumErrore(e), c.numero);
        EXPECT_EQ(Funzioni::DescrizioneErrore(e), c.testo);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Strati, ErroriNumerati,
    testing::Values(
        CasoNumerato{"Database", [] { throw ErroreDb(NumErr::ChiaveDuplicata, QStringLiteral("chiave doppia")); },
                     NumErr::ChiaveDuplicata, QStringLiteral("chiave doppia")},
        CasoNumerato{"Menu", [] { throw ErroreMenu(ErroreMenu::NonInEsecuzione, QStringLiteral("menù assente")); },
                     ErroreMenu::NonInEsecuzione, QStringLiteral("menù assente")}),
    [](const testing::TestParamInfo<CasoNumerato> &info) { return info.param.nome; });

TEST(ErroriNumerati, UnErroreSenzaNumeroTieneLaSuaClassificazione)
{
    EXPECT_EQ(Funzioni::NumErrore(std::invalid_argument("x")), 13);
    EXPECT_EQ(Funzioni::DescrizioneErrore(std::invalid_argument("valore è strano")), QStringLiteral("valore è strano"));
}

}  // namespace
}  // namespace esitotest
