// The stamp-duty data of the electronic-invoice header, on a copy of the demo company.
#include "ProvaCalcDb.h"

#include "calc/BolloFe.h"

#include <gtest/gtest.h>

namespace bollofetest {
namespace {

using namespace provacalc;

namespace {

struct CasoBollo {
    const char *nome;
    const char *bolli;
    double importo;
    bool rigaPrima;      // the invoice already has its e-invoice header row
    const char *numero;  // FENumeroBollo afterwards
    double valore;       // FEImportoBollo afterwards; < 0: Null
};

// Rows seeded beforehand hold 'SI' and 9, so an expected empty number and Null prove that old
// values were cleared, and 2.0 proves that 9 was overwritten. The amount 0.000000004 is below half
// of the eighth decimal, so it rounds to 0 and counts as no stamp.
const CasoBollo kCasi[] = {
    {"bollo addebitato", "S", 2.0, true, "SI", 2.0},
    {"bollo negativo reso positivo", "S", -2.0, true, "SI", 2.0},
    {"flag in minuscolo", "s", 2.0, true, "SI", 2.0},
    {"importo zero", "S", 0.0, true, "", -1},
    {"importo nullo a otto decimali", "S", 0.000000004, true, "", -1},
    {"bolli spenti con importo", "N", 2.0, true, "", -1},
    {"bolli vuoti", "", 2.0, true, "", -1},
    {"riga mancante creata", "S", 2.0, false, "SI", 2.0},
    {"riga mancante creata senza bollo", "N", 0.0, false, "", -1},
};

class BolloFeTest : public DittaDb {};

}  // namespace

TEST_P(BolloFeTest, ScriveOTogliIlBolloSecondoFlagEImportoETieneIlRestoDellaRiga)
{
    const QVariant anno = valore(QStringLiteral("SELECT MIN(Anno) FROM FatTest"));
    // The number is looked up within the year just found: two independent minimums could form a
    // pair that no invoice has.
    const QVariant num = valore(QStringLiteral("SELECT MIN(NumRif) FROM FatTest WHERE Anno = ?"), {anno});
    for (const CasoBollo &c : kCasi) {
        SCOPED_TRACE(c.nome);
        // The cases share one invoice, so the row left by the previous case must go before this
        // one seeds its own or starts with none.
        esegui(QStringLiteral("DELETE FROM FatTestFe WHERE Anno = ? AND NumRif = ?"), {anno, num});
        if (c.rigaPrima)
            esegui(QStringLiteral("INSERT INTO FatTestFe (Anno, NumRif, FEProgr, FENumeroBollo, FEImportoBollo) "
                                  "VALUES (?, ?, '00042', 'SI', 9)"),
                   {anno, num});
        BolloFe::AggBolloFe(ditta(), anno.toInt(), num.toInt(), QString::fromLatin1(c.bolli), c.importo);
        // One row is expected even with no stamp to write: the call creates a missing row in that
        // case too.
        EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM FatTestFe WHERE Anno = ? AND NumRif = ?"), {anno, num}).toInt(), 1);
        // COALESCE lets the number be either Null or empty when there is no stamp; the amount
        // below must be truly Null.
        EXPECT_EQ(valore(QStringLiteral("SELECT COALESCE(FENumeroBollo, '') FROM FatTestFe WHERE Anno = ? AND NumRif = ?"),
                         {anno, num})
                      .toString(),
                  QString::fromLatin1(c.numero));
        const QVariant importo =
            valore(QStringLiteral("SELECT FEImportoBollo FROM FatTestFe WHERE Anno = ? AND NumRif = ?"), {anno, num});
        // A Null converts to 0.0, so only isNull() tells it from a stored zero.
        if (c.valore < 0)
            EXPECT_TRUE(importo.isNull());
        else
            EXPECT_DOUBLE_EQ(importo.toDouble(), c.valore);
        // The rest of the row is the e-invoice data's own.
        if (c.rigaPrima) {
            EXPECT_EQ(valore(QStringLiteral("SELECT FEProgr FROM FatTestFe WHERE Anno = ? AND NumRif = ?"), {anno, num})
                          .toString(),
                      QStringLiteral("00042"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, BolloFeTest, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace bollofetest
