// The demo company's own invoices: the totals stored with them, worked out by its generator on
// its own, are the footer's.
#include "ProvaPiede.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace piededemotest {
namespace {

using namespace provapiede;

namespace {
// Recomputes the footer of the demo invoices and compares it with the totals stored in their
// heads, on each engine. The stored rows are read first into a list, then each invoice goes
// through piede and its five totals must match exactly, as Valuta values without tolerance.
class DemoTest : public Prova {};
}  // namespace

TEST_P(DemoTest, StoredTotalsOfTheDemoInvoicesAreTheFooters)
{
    QSqlQuery q = db().EseguiParametri(
        chiave(),
        QStringLiteral("SELECT Anno, NumRif, TotMerce, TotSpese, TotIva, TotImpon, TotDocum FROM FatTest"
                       " WHERE NumRif < 9000 ORDER BY Anno, NumRif"),
        {});
    struct Fattura {
        int16_t anno;
        int32_t numRif;
        Valuta merce, spese, iva, impon, docum;
    };
    // All rows are copied and the query is finished before the first footer is computed, so no
    // cursor stays open meanwhile.
    std::vector<Fattura> fatture;
    while (q.next())
        fatture.push_back({static_cast<int16_t>(q.value(0).toInt()), q.value(1).toInt(), Valuta::daVariant(q.value(2)),
                           Valuta::daVariant(q.value(3)), Valuta::daVariant(q.value(4)), Valuta::daVariant(q.value(5)),
                           Valuta::daVariant(q.value(6))});
    q.finish();
    // Without a minimum, an empty result would skip the loop and pass.
    ASSERT_GE(fatture.size(), 5u);
    for (const Fattura &f : fatture) {
        SCOPED_TRACE(std::to_string(f.anno) + "/" + std::to_string(f.numRif));
        auto p = piede(f.numRif, f.anno);
        ASSERT_EQ(p->oiNumErrori, 0) << p->osErrori.toStdString();
        EXPECT_EQ(p->odTotMerce, f.merce);
        EXPECT_EQ(p->odTotSpese, f.spese);
        EXPECT_EQ(p->odTotIva, f.iva);
        EXPECT_EQ(p->odTotImponibile, f.impon);
        EXPECT_EQ(p->odTotFattura, f.docum);
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, DemoTest, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace piededemotest
