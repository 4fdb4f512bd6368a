/*
 * Checks that program state is reached through one installed object that can be swapped for a
 * scope. `stato()` gives the state installed last, and when an installer is destroyed the one
 * before it returns with its values intact. The tests nest two states, attach parts to them, gate
 * the menu handed to the library, and then run routines that take no state argument to show that
 * they follow the installed one. Every state is declared before its installer, so the installer
 * goes first and the state is still alive when the previous one is put back.
 */
#include "suite/core/Funzioni.h"
#include "suite/core/MenuClientFinto.h"
#include "suite/core/StatoProgramma.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace statoprogrammatest {
namespace {

namespace {

using namespace Funzioni;

// ---- two states side by side ----

TEST(StatoProgramma, OgniStatoHaIPropriValoriEIlPrecedenteTornaQuandoLInstallatoreVa)
{
    // The address is kept, not a copy, so the last check proves that the very same object is
    // installed again.
    StatoProgramma *const base = &stato();
    {
        StatoProgramma primo;
        StatoProgramma::Installa installaPrimo(primo);
        EXPECT_EQ(&stato(), &primo);
        stato().gsKeyDb = QStringLiteral("chiave-primo");
        stato().calcoli.gsMoneta = QStringLiteral("L.");
        stato().gsTabTesta = QStringLiteral("FatTest");
        {
            StatoProgramma secondo;
            StatoProgramma::Installa installaSecondo(secondo);
            EXPECT_EQ(&stato(), &secondo);
            // Nothing of the first shows through the second.
            EXPECT_TRUE(stato().gsKeyDb.isEmpty());
            // The default of a fresh state, not something inherited: the first state holds "L." at
            // this point.
            EXPECT_EQ(stato().calcoli.gsMoneta, QStringLiteral("Euro"));
            EXPECT_TRUE(stato().gsTabTesta.isEmpty());
            stato().gsKeyDb = QStringLiteral("chiave-secondo");
            stato().calcoli.gsMoneta = QStringLiteral("Euro");
        }
        // The first is back, untouched by what was written in the second.
        EXPECT_EQ(&stato(), &primo);
        EXPECT_EQ(stato().gsKeyDb, QStringLiteral("chiave-primo"));
        EXPECT_EQ(stato().calcoli.gsMoneta, QStringLiteral("L."));
        EXPECT_EQ(stato().gsTabTesta, QStringLiteral("FatTest"));
    }
    EXPECT_EQ(&stato(), base);
}

// What a layer above keeps with a state (a part) belongs to that state alone and goes with it.
struct ParteDiProva : StatoProgramma::Parte {
    // Reports its destruction through the flag, if one was given. The flag must outlive the state
    // that owns the part, which is why the test declares it outside the block.
    ~ParteDiProva() override
    {
        if (distrutta)
            *distrutta = true;
    }
    int valore = 0;
    bool *distrutta = nullptr;
};

TEST(StatoProgramma, LePartiSonoDelloStatoCheLeHaEVannoConLui)
{
    bool distruttaPrimo = false;
    {
        StatoProgramma primo, secondo;
        // Asking with `parteSeEsiste` does not create the part; `parte` creates it on the first
        // request and gives the same object afterwards.
        EXPECT_EQ(primo.parteSeEsiste<ParteDiProva>(), nullptr);
        ParteDiProva &p = primo.parte<ParteDiProva>();
        p.valore = 7;
        p.distrutta = &distruttaPrimo;
        EXPECT_EQ(&primo.parte<ParteDiProva>(), &p);  // made once
        EXPECT_EQ(primo.parteSeEsiste<ParteDiProva>(), &p);
        EXPECT_EQ(secondo.parteSeEsiste<ParteDiProva>(), nullptr);
        // This request creates the second state's own part, with the initial 0 and not the 7
        // written in the first. Its flag pointer stays null, so its destruction cannot set
        // `distruttaPrimo`.
        EXPECT_EQ(secondo.parte<ParteDiProva>().valore, 0);
        EXPECT_FALSE(distruttaPrimo);
    }
    EXPECT_TRUE(distruttaPrimo);
}

TEST(StatoProgramma, IlMenuArrivaAllaLibreriaSoloQuandoLAvvioLoConsente)
{
    StatoProgramma s;
    MenuClientFinto finto;
    // Taken as a base pointer so that the comparison below is between pointers of the type the
    // state holds.
    MenuClient *const menu = &finto;
    EXPECT_EQ(s.menuLibreria(), nullptr);
    s.menu = menu;
    EXPECT_EQ(s.menuLibreria(), nullptr);
    // Both conditions are needed: a menu alone gives null, and so does the permission once the
    // menu is taken away.
    s.menuPerLibreria = true;
    EXPECT_EQ(s.menuLibreria(), menu);
    s.menu = nullptr;
    EXPECT_EQ(s.menuLibreria(), nullptr);
}

// ---- the routines of the base read the installed state, and only it ----

struct CasoLettura {
    const char *nome;
    // Fills the state it is given, which is not yet installed, so it must write through its
    // argument and not through `stato()`.
    std::function<void(StatoProgramma &)> imposta;
    // A function rather than a value, because the same reading is repeated under different
    // installed states.
    std::function<QString()> leggi;
    std::function<QString()> atteso;  // what the reading gives under the state `imposta` set
};

class LetturaDelloStato : public ::testing::TestWithParam<CasoLettura> {};

TEST_P(LetturaDelloStato, LaRoutineSegueLoStatoInstallato)
{
    const CasoLettura &c = GetParam();
    StatoProgramma primo;
    StatoProgramma::Installa installaPrimo(primo);
    // The reading under a state left at its defaults, used as the reference for the checks that
    // follow.
    const QString conIlPrimo = c.leggi();
    {
        StatoProgramma secondo;
        c.imposta(secondo);
        // Filled but not installed: the routine still reads the first.
        EXPECT_EQ(c.leggi(), conIlPrimo);
        StatoProgramma::Installa installaSecondo(secondo);
        EXPECT_EQ(c.leggi(), c.atteso());
        // Guards the case itself: if the value set gave the same reading as the defaults, the
        // other checks would pass without proving anything.
        EXPECT_NE(c.leggi(), conIlPrimo);
    }
    EXPECT_EQ(c.leggi(), conIlPrimo);
}

// With a working date in 1990 the two-digit year 30 is read as 1930, so "01/02/30" gives
// 1930-02-01, day first. A new row needs a value whose reading differs from the one under the
// defaults, and a name of letters, digits or underscores, since it goes to gtest as it is.
INSTANTIATE_TEST_SUITE_P(
    Routine, LetturaDelloStato,
    ::testing::Values(
        CasoLettura{"SeparatoreDecimale", [](StatoProgramma &s) { s.gsSepDec = QStringLiteral("."); }, [] { return SepDec(); },
                    [] { return QStringLiteral("."); }},
        CasoLettura{"AnnoDellaDataDiLavoro",
                    [](StatoProgramma &s) { s.gtDataLavoro = QDateTime(QDate(1990, 6, 15), QTime(0, 0)); },
                    [] { return ValData(QStringLiteral("01/02/30")).toString(Qt::ISODate); },
                    [] { return QStringLiteral("1930-02-01"); }}),
    [](const ::testing::TestParamInfo<CasoLettura> &info) { return std::string(info.param.nome); });

}  // namespace

}  // namespace
}  // namespace statoprogrammatest
