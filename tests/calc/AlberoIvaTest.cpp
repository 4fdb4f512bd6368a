// The VAT breakdown tree: keys, creation, lookups, failures and the per-discount goods amounts.
#include "calc/AlberoIva.h"

#include <functional>
#include <gtest/gtest.h>

namespace alberoivatest {
namespace {

namespace {

Valuta v(const char *testo) { return *Valuta::daTesto(QString::fromUtf8(testo).replace(u'.', u',')); }
const QString vuoto;

int numeroErrore(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ErroreCalcolo &e) {
        return e.numero();
    }
    return 0;
}

}  // namespace

TEST(AlberoIva, CostCentreKeysJoinTheirPartsAsTheyAre)
{
    EXPECT_EQ(ChiaveCdcComp(vuoto, vuoto), QStringLiteral("CD"));
    EXPECT_EQ(ChiaveCdcComp(QStringLiteral("CM"), QStringLiteral("M01/01/202431/12/2024")),
              QStringLiteral("CCMDM01/01/202431/12/2024"));
    // Undelimited parts: "XD" + "1" and "X" + "D1" are one key, hence one node.
    scControP conto;
    conto.AddCdcComp(QStringLiteral("XD"), QStringLiteral("1"));
    EXPECT_TRUE(conto.obCdcCompEsiste(QStringLiteral("X"), QStringLiteral("D1")));
    EXPECT_EQ(&conto.ogCdcComp(QStringLiteral("X"), QStringLiteral("D1")),
              &conto.ogCdcComp(QStringLiteral("XD"), QStringLiteral("1")));
    EXPECT_EQ(numeroErrore([&] { conto.AddCdcComp(QStringLiteral("X"), QStringLiteral("D1")); }), 457);
}

TEST(AlberoIva, NodesAreFoundWithoutRegardToCaseAndIteratedInCreationOrder)
{
    scIve ive;
    ive.Clear();  // on an empty root: nothing happens
    for (const char *codice : {"22", "e10", "10"})
        ive.AddIva(QString::fromLatin1(codice));
    EXPECT_TRUE(ive.obEsiste(QStringLiteral("E10")));
    EXPECT_EQ(ive.ogIva(QStringLiteral("E10")).osIva, QStringLiteral("e10"));
    EXPECT_EQ(numeroErrore([&] { ive.AddIva(QStringLiteral("E10")); }), 457);
    EXPECT_EQ(ive.ocCollIva.Count(), 3);
    QStringList ordine;
    for (const scIva &iva : ive.ocCollIva)
        ordine << iva.osIva;
    EXPECT_EQ(ordine, (QStringList{QStringLiteral("22"), QStringLiteral("e10"), QStringLiteral("10")}));

    // A node from a lookup is the node in the tree; the by-code properties reach the same field.
    ive.ogIva(QStringLiteral("22")).odImpon = v("100");
    EXPECT_EQ(ive.odImpon(QStringLiteral("22")), v("100"));
    ive.odSValSpese(QStringLiteral("22"), v("7.5"));
    EXPECT_EQ(ive.ogIva(QStringLiteral("22")).odSValSpese, v("7.5"));
    ive.osDescrizione(QStringLiteral("10"), QStringLiteral("10%"));
    EXPECT_EQ(ive.osDescrizione(QStringLiteral("10")), QStringLiteral("10%"));

    // Missing codes fail with 5; the existence test answers false instead.
    EXPECT_FALSE(ive.obEsiste(QStringLiteral("4")));
    EXPECT_EQ(numeroErrore([&] { ive.ogIva(QStringLiteral("4")); }), 5);
    EXPECT_EQ(numeroErrore([&] { (void)ive.odImpon(QStringLiteral("4")); }), 5);
    EXPECT_EQ(numeroErrore([&] { ive.PrepMerceSco(QStringLiteral("4"), 2); }), 5);

    ive.ocCollIva.Remove(QStringLiteral("E10"));
    EXPECT_FALSE(ive.obEsiste(QStringLiteral("e10")));
    EXPECT_EQ(ive.ocCollIva.Count(), 2);
    ive.Clear();
    EXPECT_FALSE(ive.obEsiste(QStringLiteral("22")));
    EXPECT_EQ(ive.ocCollIva.Count(), 0);
}

TEST(AlberoIva, AccountsAndCostCentresAreAddressedThroughTheirCode)
{
    scIva iva;
    const QString conto = QStringLiteral("600100001");
    EXPECT_FALSE(iva.obCPEsiste(conto));
    // Unlike obCPEsiste, the cost-centre test of a missing account fails.
    EXPECT_EQ(numeroErrore([&] { (void)iva.obCdcCompEsiste(conto, vuoto, vuoto); }), 5);

    iva.AddControP(conto, QStringLiteral("CM"), vuoto);
    EXPECT_TRUE(iva.obCPEsiste(QStringLiteral("600100001")));
    EXPECT_TRUE(iva.obCdcCompEsiste(conto, QStringLiteral("cm"), vuoto));  // right after AddControP
    EXPECT_EQ(numeroErrore([&] { iva.AddControP(conto, vuoto, vuoto); }), 457);
    EXPECT_EQ(iva.ogControp(conto).ocCdcCompetenza.Count(), 1);  // the failed add left nothing behind
    iva.AddCdcComp(conto, vuoto, vuoto);
    EXPECT_EQ(numeroErrore([&] { iva.AddCdcComp(QStringLiteral("X"), vuoto, vuoto); }), 5);

    iva.odCPSVal(conto, true, vuoto, vuoto, v("10"));
    iva.odCPSVal(conto, false, QStringLiteral("CM"), vuoto, v("4"));
    iva.odCPSVal(conto, false, vuoto, vuoto, v("6"));
    EXPECT_EQ(iva.ogControp(conto).odSVal, v("10"));
    EXPECT_EQ(iva.ogCdcComp(conto, QStringLiteral("CM"), vuoto).odSVal, v("4"));
    // With pbConto the account is read whatever cost centre is passed, even one without a node.
    EXPECT_EQ(iva.odCPSVal(conto, true, QStringLiteral("NESSUNO"), QStringLiteral("X")), v("10"));
    EXPECT_EQ(numeroErrore([&] { (void)iva.odCPSVal(conto, false, QStringLiteral("NESSUNO"), vuoto); }), 5);
    // The two properties with an extra S reach the gift amounts.
    iva.odCPSIvaOmaggioT(conto, true, vuoto, vuoto, v("1.1"));
    iva.odCPSImpOmaggioT(conto, true, vuoto, vuoto, v("5"));
    EXPECT_EQ(iva.ogControp(conto).odIvaOmaggioT, v("1.1"));
    EXPECT_EQ(iva.ogControp(conto).odImpOmaggioT, v("5"));

    iva.odImpon = v("3");
    iva.CPClear();
    EXPECT_FALSE(iva.obCPEsiste(conto));
    EXPECT_EQ(iva.odImpon, v("3"));  // the code's own fields stay
}

TEST(AlberoIva, PerDiscountGoodsGrowFromTheLastLevel)
{
    scIva iva;
    iva.odMerce = v("44");
    EXPECT_EQ(iva.oiNumSconti, 0);
    EXPECT_DOUBLE_EQ(iva.odMerceSco(1), 44);  // none prepared: the goods

    iva.PrepMerceSco(3);
    EXPECT_EQ(iva.oiNumSconti, 3);
    iva.odMerceSco(3, 10.5);
    iva.PrepMerceSco(5);
    EXPECT_EQ(iva.oiNumSconti, 5);
    EXPECT_DOUBLE_EQ(iva.odMerceSco(4), 10.5);
    EXPECT_DOUBLE_EQ(iva.odMerceSco(5), 10.5);
    EXPECT_DOUBLE_EQ(iva.odMerceSco(2), 0);
    iva.PrepMerceSco(2);  // never shrinks
    EXPECT_EQ(iva.oiNumSconti, 5);
    EXPECT_DOUBLE_EQ(iva.odMerceSco(6), 44);  // beyond the levels: the goods
    EXPECT_EQ(numeroErrore([&] { iva.odMerceSco(6, 1); }), 9);
    EXPECT_EQ(numeroErrore([&] { (void)iva.odMerceSco(-1); }), 9);

    // A fresh node: all amounts 0, the fields nobody sets stay 0.
    scIva nuovo;
    EXPECT_EQ(nuovo.odImpon, Valuta());
    EXPECT_EQ(nuovo.odSValIvSpesePerSco, Valuta());
    EXPECT_EQ(nuovo.odSpeseAccRiga, Valuta());
    EXPECT_EQ(nuovo.odValIvScorp, Valuta());
    EXPECT_FALSE(nuovo.obForzato);
    EXPECT_FALSE(nuovo.obIvaBolli);
}

}  // namespace
}  // namespace alberoivatest
