// New invoices made from the menu's entries, as the clerk makes them: the header, its lines in the
// detail window, the totals back on the header; then the database and the windows against the
// figures of the demo company's price lists, worked out by hand.
#include "ProvaFlussi.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace {

class NuovaFattura : public Flusso {};

// The demo company's invoices of 2025 are numbers 1 to 8: a new one is number 9.
constexpr int kNuova = 9;

TEST_P(NuovaFattura, AccompagnatoriaConTreRigheTotaliEBloccoRilasciato)
{
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(prossimoNumero(), kNuova);
    nuovaFattura(*w);
    cliente(*w, u"15-01-0008"_s);
    // The customer's payment, price list, agent with its commission and bank.
    EXPECT_EQ(w->lab(80)->text(), u"Ferramenta Bertolini"_s);
    EXPECT_EQ(w->txt(220)->text(), u"RB60FM"_s);
    EXPECT_EQ(w->txt(200)->text(), u"L1"_s);
    EXPECT_EQ(w->txt(480)->text(), u"01"_s);
    EXPECT_EQ(w->txt(490)->text(), u"5"_s);
    EXPECT_EQ(w->txt(250)->text(), u"BAR01"_s);
    EXPECT_EQ(w->txt(30)->text(), u"14/03/2025"_s);
    // The declaration-of-intent lookup offered with every new customer, closed with Esc.
    EXPECT_EQ(ricercheChiuse, 1);

    const int n = righeAccompagnatoria(*w);
    ASSERT_EQ(n, kNuova) << testi().join(u'|').toStdString();
    EXPECT_TRUE(testi().isEmpty());

    // L1 prices: VIT-M6-30 4,80 (VAT 22), MAN-FAI 18,00 (VAT 4).
    //   10 x 4,80 = 48,00; less 10% = 43,20; less 5% = 41,04
    //    2 x 18,00 = 36,00
    EXPECT_EQ(righeFattura(n), (QStringList{u"A|VIT-M6-30|10.00|4.80|10+5|22|41.04"_s, u"A|MAN-FAI|2.00|18.00||4|36.00"_s,
                                            u"D|Consegna a mezzo corriere|||||"_s}));
    // Taxable 41,04 + 36,00 = 77,04; VAT 41,04 x 22% = 9,0288 -> 9,03 and 36,00 x 4% = 1,44,
    // 10,47 in all; total 77,04 + 10,47 = 87,51.
    EXPECT_EQ(centesimi(u"TotMerce"_s, n), 7704);
    EXPECT_EQ(centesimi(u"TotImpon"_s, n), 7704);
    EXPECT_EQ(centesimi(u"TotIva"_s, n), 1047);
    EXPECT_EQ(centesimi(u"TotDocum"_s, n), 8751);
    EXPECT_EQ(w->lab(150)->text(), u"77,04"_s);
    EXPECT_EQ(w->lab(160)->text(), u"10,47"_s);
    EXPECT_EQ(w->lab(170)->text(), u"87,51"_s);
    EXPECT_EQ(valore(u"SELECT GruppoCli || MastroCli || ContoCli || '/' || Pagamento || '/' || Listino || '/' || Agente1 "
                     "FROM FatTest WHERE Anno = ? AND NumRif = ?"_s,
                     {kAnno, n}),
              QVariant(u"15010008/RB60FM/L1/01"_s));
    // The header is back in the clerk's hands on the stored invoice, nothing held.
    EXPECT_EQ(w->ogComPag.StatoPagina(), 1);
    EXPECT_EQ(w->oiInDett, -1);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(blocchi(n), 0);
    EXPECT_EQ(righeDiLavoro(n), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, NuovaFattura, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace provaflussi
