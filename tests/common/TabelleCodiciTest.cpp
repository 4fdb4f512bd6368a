// The serial-number movement rules and the e-invoice status table, as tables of cases.
#include "common/TabelleCodici.h"

#include <gtest/gtest.h>

using namespace Comune;

namespace {

// Literals go through UTF-8, so accented text in a case would survive. An empty literal compares
// equal to a null QString, so an expected "" accepts either from the function under test.
QString q(const char *s) { return QString::fromUtf8(s); }

TEST(TabelleCodici, SuccessioneDeiMovimentiDiMatricola)
{
    struct Caso {
        const char *nuovo, *precedente, *guastoNoScar;
        bool ammesso;
    };
    const Caso casi[] = {
        {"C", "", "", true},   {"C", " ", "", true},   {"S", "", "", false},  {"c", "", "", true},
        {"C", "F", "", true},  {"C", "S", "", false},  {"S", "C", "", true},  {"S", "I", "", true},
        {"S", "R", "", true},  {"S", "G", "", true},   {"S", "G", "N", true}, {"S", "G", "S", false},
        {"s", "g", "s", false}, {"S", "S", "", false}, {"G", "S", "", true},  {"G", "C", "", false},
        {"I", "C", "", true},  {"I", "G", "", true},   {"I", "R", "", true},  {"I", "I", "", false},
        {"F", "I", "", true},  {"F", "F", "", false},  {"R", "S", "", true},  {"R", "C", "", false},
        {"X", "C", "", false}, {"", "C", "", false},   {"S", "CI", "", false},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(TipoMovMatrAmmesso(q(c.nuovo), q(c.precedente), q(c.guastoNoScar)), c.ammesso)
            << c.nuovo << " dopo " << c.precedente << " (" << c.guastoNoScar << ")";
}

TEST(TabelleCodici, VerificaConIlMovimentoSuccessivo)
{
    // The arguments are the new type, the one before it, the one after it, the fault flag and
    // whether the following movement is checked. The result is 0 when the new type fits, 1 when
    // the previous movement refuses it and 2 when the next one does. Here S may follow C and R may
    // follow S, so nothing objects.
    EXPECT_EQ(VerTipoMovMatr(q("S"), q("C"), q("R"), QString(), true), 0);
    EXPECT_EQ(VerTipoMovMatr(q("S"), q("C"), q("C"), QString(), true), 2);
    // The same three types gave 2 above; with the last argument false the C that follows is not
    // looked at.
    EXPECT_EQ(VerTipoMovMatr(q("S"), q("C"), q("C"), QString(), false), 0);
    EXPECT_EQ(VerTipoMovMatr(q("S"), q("S"), q("R"), QString(), true), 1);
    EXPECT_EQ(VerTipoMovMatr(q("S"), q("S"), q("C"), QString(), false), 1);
}

TEST(TabelleCodici, LettereCheprecedonoESeguono)
{
    // With seguenti false, lettere are the types that may come before tipo; with true, those that
    // may come after it. They are compared as one string, so their order counts too. guasto "S"
    // takes G out of what precedes S, and S out of what follows G.
    struct Caso {
        const char *tipo, *guasto;
        bool seguenti;
        const char *lettere;
        bool ancheNessuno;
    };
    const Caso casi[] = {
        {"C", "", false, "F", true},   {"C", "", true, "SIF", false}, {"S", "", false, "CIRG", false},
        {"S", "S", false, "CIR", false}, {"S", "", true, "GR", false},  {"G", "", false, "S", false},
        {"G", "", true, "FIS", false}, {"G", "S", true, "FI", false},  {"I", "", false, "CGR", false},
        {"I", "", true, "FS", false},  {"F", "", false, "CGIR", false}, {"F", "", true, "C", false},
        {"R", "", false, "S", false},  {"R", "", true, "FIS", false}, {"Z", "", false, "", false},
        {"z", "", true, "", false},
    };
    for (const Caso &c : casi) {
        // Starting from the opposite of the expected value proves that the call sets the flag in
        // both directions; a call that left it untouched would fail every row.
        bool nessuno = !c.ancheNessuno;
        EXPECT_EQ(VerTipoMovMatrCod(q(c.tipo), q(c.guasto), nessuno, c.seguenti), q(c.lettere)) << c.tipo << c.seguenti;
        EXPECT_EQ(nessuno, c.ancheNessuno) << c.tipo << c.seguenti;
    }
}

TEST(TabelleCodici, TipoDaCausaleConListeAVociIntere)
{
    // rientro and noMov are comma-separated lists searched for causale, ignoring case and blanks
    // around each item: "AB, ca1 ," contains CA1 and turns a plain C into G. noMov yields C when
    // carScar is N, but not when carScar is empty.
    struct Caso {
        const char *tipoMov, *carScar, *prov, *segno, *rientro, *causale, *noMov, *atteso;
    };
    const Caso casi[] = {
        {"I", "C", "F", "+", "", "CA1", "", "I"},
        {"V", "C", "F", "+", "CA1,", "CA1", "", ""},
        {"X", "S", "F", "+", "", "CA1", "", "S"},
        {"X", "C", "F", "-", "", "CA1", "", "F"},
        {"X", "C", "F", "+", "CA10,", "CA1", "", "C"},   // CA1 is not CA10
        {"X", "C", "F", "+", "XCA1,", "CA1", "", "C"},   // nor the tail of XCA1
        {"X", "C", "F", "+", "AB, ca1 ,", "CA1", "", "G"},
        {"X", "S", "F", "-", "CA1,", "CA1", "", "G"},
        {"X", "C", "C", "+", "XCA1,", "CA1", "", "R"},
        {"x", "c", "c", "+", "", "CA1", "", "R"},
        {"X", "N", "F", "", "", "CA1", "CA1,", "C"},
        {"X", "N", "F", "", "", "CA1", "XCA1,", ""},
        {"X", "N", "F", "", "", "CA1", "", ""},
        {"X", "", "", "", "", "CA1", "CA1,", ""},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(TipoMovMatrDaCau(q(c.tipoMov), q(c.carScar), q(c.prov), q(c.segno), q(c.rientro), q(c.causale), q(c.noMov)),
                  q(c.atteso))
            << c.tipoMov << c.carScar << c.prov << c.segno << " " << c.rientro << " " << c.noMov;
}

TEST(TabelleCodici, OperazioneLottoDallaCausale)
{
    // Unlike the serial rule, there is no prov or rientro here: a negative sign simply swaps C and
    // S, where the serial table gives F for a negative load.
    struct Caso {
        const char *tipoMov, *carScar, *segno, *causale, *noMov, *atteso;
    };
    const Caso casi[] = {
        {"I", "S", "+", "CA1", "", "I"},        // inventory whatever the flags
        {"v", "S", "+", "CA1", "CA1,", ""},     // a value movement moves no lot
        {"X", "S", "+", "CA1", "", "S"},        // unload
        {"X", "c", "-", "CA1", "", "S"},        // a load with a negative sign unloads
        {"X", "S", "-", "CA1", "", "C"},        // a return
        {"X", "C", "+", "CA1", "", "C"},        // load
        {"X", "N", "+", "CA1", " ca1 ,", "C"},  // loads without a movement
        {"X", "N", "", "CA1", "XCA1,", ""},     // only a whole item of the list counts
        {"X", "N", "", "CA1", "", ""},
        {"X", "", "+", "CA1", "CA1,", ""},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(CalcLottoTipOpe(q(c.tipoMov), q(c.carScar), q(c.segno), q(c.causale), q(c.noMov)), q(c.atteso))
            << c.tipoMov << c.carScar << c.segno << " " << c.noMov;
}

TEST(TabelleCodici, TestiDeiMovimenti)
{
    EXPECT_EQ(DescTipoMovMatr(q("g"), false), q("Reso da cliente in riparazione"));
    EXPECT_EQ(DescTipoMovMatr(q("F"), false), q("Reso a forn. in riparazione"));
    // For an unknown letter the second argument chooses between a fallback text and an empty one.
    EXPECT_EQ(DescTipoMovMatr(q("Q"), true), q("Nessun movimento esistente"));
    EXPECT_EQ(DescTipoMovMatr(q("Q"), false), QString());
}

TEST(TabelleCodici, StatiDellaFatturaElettronica)
{
    const StatiFE &s = CaricaStatiFE();
    // Must stop the test on failure, because first() and last() below need a list that is not
    // empty.
    ASSERT_EQ(s.codici.size(), 23);
    EXPECT_EQ(s.codici.first(), q("DF"));
    EXPECT_EQ(s.codici.last(), q("RV"));
    // The three phase counts, 7 + 8 + 8, add up to the 23 codes.
    EXPECT_EQ(s.fasi.count(q("I")), 7);
    EXPECT_EQ(s.fasi.count(q("M")), 8);
    EXPECT_EQ(s.fasi.count(q("F")), 8);
    EXPECT_EQ(CaricaStatiFE().codici.size(), 23);  // loading again does not double it

    EXPECT_EQ(DescStatoFE(q("rv"), false), q("Ricevuto"));
    EXPECT_EQ(DescStatoFE(q("RF"), false), q("Rifiutato"));
    // With true, an unknown code comes back as its own description, but a blank code still gives
    // an empty text.
    EXPECT_EQ(DescStatoFE(q("ZZ"), true), q("ZZ"));
    EXPECT_EQ(DescStatoFE(q("ZZ"), false), QString());
    EXPECT_EQ(DescStatoFE(q("  "), true), QString());
}

}  // namespace
