// The stock-totals oracle against the real engine: movements of causals of every kind posted and
// un-posted leave ArticoliProg equal to what the posted lines add up to, and a total that no
// line explains, or a line gone from the archive, is named by its row and column.
#include "ProvaGiacenze.h"

#include "support/NomiCasi.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provamov {
namespace oracologiacenzetest {
namespace {

constexpr int kMov = 950;

// A total the posting must have moved: warehouse, level 1, column, value.
struct Atteso {
    const char16_t *magazzino, *livello1, *colonna;
    double valore;
};

struct CasoOracolo {
    const char *nome;
    FlagCausale causale;
    bool livelli;
    std::vector<Atteso> attesi;
};

const QString kVuoto = u"~ç~"_s;

const CasoOracolo kCasi[] = {
    {"PurchaseLoadsTheDestination", {u"C", u"+", u"F", u"M"}, false, {{u"02", nullptr, u"QtaCarico", 3}, {u"02", nullptr, u"ValCarico", 7.5}}},
    {"ReturnWithMinusSignTakesLoadBack", {u"C", u"-", u"F", u"M"}, false, {{u"02", nullptr, u"QtaCarico", -3}, {u"02", nullptr, u"ValCarico", -7.5}}},
    {"SaleUnloadsAtTheLastCost", {u"S", u"+", u"M", u"C", u"0", u"U"}, false,
     // Line 1 at the last cost of 2, line 2 at the 2.5 that line 1 left as the last cost.
     {{u"01", nullptr, u"QtaScarico", 3}, {u"01", nullptr, u"ValScaUC", 1 * 2 + 2 * 2.5}}},
    {"TransferUnloadsOneAndLoadsTheOther", {u"S", u"+", u"M", u"M"}, false,
     {{u"01", nullptr, u"QtaScarico", 3}, {u"02", nullptr, u"QtaCarico", 3}}},
    {"NoLoadMovesOnlyItsCounter", {u"N", u"+", u"M", u"F", u"2"}, false,
     {{u"01", nullptr, u"ProgrQta2", -3}, {u"01", nullptr, u"QtaScarico", 0}}},
    {"LoadMovesItsCounterToo", {u"C", u"+", u"F", u"M", u"1"}, false,
     {{u"02", nullptr, u"ProgrQta1", 3}, {u"02", nullptr, u"QtaCarico", 3}}},
    {"LevelRowsLoadTheirOwnLevels", {u"C", u"+", u"F", u"M"}, true,
     {{u"02", u"S", u"QtaCarico", 2}, {u"02", u"M", u"QtaCarico", 1}}},
};

class Oracolo : public GiacenzeCon<std::tuple<Motore, CasoOracolo>> {
protected:
    void SetUp() override
    {
        GiacenzeCon::SetUp();
        esegui(u"INSERT INTO ArticoliCosti (Anno, Articolo, Livello1, Livello2, CostoUltimo, CostoUltimoLire) VALUES "
               "(?, ?, ?, ?, 2, 3873)"_s,
               {kAnno, kArt, kVuoto, kVuoto});
    }
    double totale(const Atteso &a, const QString &articolo)
    {
        return valore(u"SELECT COALESCE(SUM(%1), 0) FROM ArticoliProg WHERE Anno = ? AND Magazzino = ? AND "
                      "Articolo = ? AND Livello1 = ?"_s.arg(QString::fromUtf16(a.colonna)),
                      {kAnno, QString::fromUtf16(a.magazzino), articolo,
                       a.livello1 ? QString::fromUtf16(a.livello1) : kVuoto})
            .toDouble();
    }
};

TEST_P(Oracolo, PostingAndUnpostingKeepTheTotalsEqualToThePostedLines)
{
    const CasoOracolo &c = std::get<1>(GetParam());
    const QString articolo = c.livelli ? kArtLiv : kArt;
    causale(u"ORC"_s, c.causale);
    movimento(kMov, u"ORC"_s, 2, u"2"_s, c.livelli);
    fotografa();

    ASSERT_EQ(posta(kMov), 0);
    for (const Atteso &a : c.attesi)
        EXPECT_DOUBLE_EQ(totale(a, articolo), a.valore) << QString::fromUtf16(a.colonna).toStdString();
    EXPECT_TRUE(oracolo->coerente());

    ASSERT_EQ(disposta(kMov), 0);
    for (const Atteso &a : c.attesi)
        EXPECT_NEAR(totale(a, articolo), 0, 1e-9) << QString::fromUtf16(a.colonna).toStdString();
    EXPECT_TRUE(oracolo->coerente());
    EXPECT_TRUE(messaggi().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Causali, Oracolo, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCasi)),
                         prova::nomeMotoreCaso);

class OracoloGuasti : public GiacenzeCon<Motore> {
protected:
    void SetUp() override
    {
        GiacenzeCon::SetUp();
        causale(u"ORC"_s, {});
        movimento(kMov, u"ORC"_s, 2, u"2"_s);
        fotografa();
        ASSERT_EQ(posta(kMov), 0);
        ASSERT_TRUE(oracolo->coerente());
    }
};

TEST_P(OracoloGuasti, ATotalNoLineExplainsIsNamedByItsRowAndColumn)
{
    esegui(u"UPDATE ArticoliProg SET QtaCarico = QtaCarico + 1 WHERE Articolo = ? AND Magazzino = '02'"_s, {kArt});

    const auto d = oracolo->differenzeNuove();
    ASSERT_EQ(d.size(), 1u) << prova::OracoloGiacenze::descrivi(d).toStdString();
    EXPECT_EQ(d[0].colonna, u"QtaCarico"_s);
    EXPECT_EQ(d[0].chiave.magazzino, u"02"_s);
    EXPECT_EQ(d[0].chiave.articolo, kArt);
    const ::testing::AssertionResult r = oracolo->coerente();
    EXPECT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("2025 02 ORA-1 ~ç~ ~ç~ QtaCarico: archivio 4, righe 3"), std::string::npos)
        << r.message();
    // Put back, so the check at the end sees the scenario's own totals.
    esegui(u"UPDATE ArticoliProg SET QtaCarico = QtaCarico - 1 WHERE Articolo = ? AND Magazzino = '02'"_s, {kArt});
}

TEST_P(OracoloGuasti, LinesOnlyInTheWorkingTablesOrUnpostedCountNothing)
{
    copiaInLavoro(kMov);
    esegui(u"DELETE FROM MovMagDett WHERE Anno = ? AND NumReg = ? AND RigLiv = 2"_s, {kAnno, kMov});
    esegui(u"UPDATE MovMagDett SET FlagStato = '2' WHERE Anno = ? AND NumReg = ? AND RigLiv = 1"_s, {kAnno, kMov});
    ASSERT_EQ(righeLavoro(kMov), 2);

    const auto d = oracolo->differenzeNuove();
    const QString testo = prova::OracoloGiacenze::descrivi(d);
    EXPECT_TRUE(testo.contains(u"2025 02 ORA-1 ~ç~ ~ç~ QtaCarico: archivio 3, righe 0"_s)) << testo.toStdString();
    EXPECT_TRUE(testo.contains(u"2025 02 ORA-1 ~ç~ ~ç~ ValCarico: archivio 7.5, righe 0"_s)) << testo.toStdString();
    // The rows left as the test made them are the end's starting point.
    fotografa();
}

INSTANTIATE_TEST_SUITE_P(Motori, OracoloGuasti, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace oracologiacenzetest
}  // namespace provamov
