// Whole invoices of the demo company, each checked against totals worked out by hand (the
// arithmetic is in the comments), on every engine.
//
// Codes of the demo: VAT 22, 10, 4 (type 1), 41 (type 2, no stamp), E10 (type 3, stamp),
// 15 (type 4: the stamp-duty code, on account 60050002); expenses TR (fixed), IMB (2 %, 5 to 50),
// SPE (by weight), BTR (collection charge per due date), CP4 (4 % pension fund); payments RD
// (cash, no stamp), TR60 (bill of exchange at 60 days, stamp per due date). The stamp-duty table:
// 2.00 on exempt amounts above 77.47 (3873 lire above 150000), bills 12 per thousand rounded up
// to 0.10 with at least 1.29, bank receipts by brackets (77.47: 0; 258.23: 1.29; 516.46: 1.55;
// 1032.91: 2.07; beyond: 2.58). The tests' own expenses: RIP (10, spread "R"), RIPS (the same,
// subject to the payment discount), SCO (100, subject), PERC (percentage).
#include "ProvaPiede.h"

#include <gtest/gtest.h>

namespace piedefatturetest {
namespace {

using namespace provapiede;

namespace {

const QString vuoto;
const QString ContoVendite = QStringLiteral("60010001");
const QString ContoSpese = QStringLiteral("60050001");
const QString ContoBolli = QStringLiteral("60050002");

struct Totali {
    const char *imponibile, *iva, *esente, *fattura, *pagare;
};

class FattureTest : public Prova {
protected:
    void controlla(const scCalcPiedeFat &p, const Totali &t)
    {
        ASSERT_EQ(p.oiNumErrori, 0) << p.osErrori.toStdString();
        EXPECT_EQ(p.odTotImponibile, V(t.imponibile));
        EXPECT_EQ(p.odTotIva, V(t.iva));
        EXPECT_EQ(p.odTotEsente, V(t.esente));
        EXPECT_EQ(p.odTotFattura, V(t.fattura));
        EXPECT_EQ(p.odTotPagare, V(t.pagare));
        // The totals are the sums of the codes.
        Valuta imponibile, imposta;
        for (const scIva &iva : p.ogIve.ocCollIva) {
            imposta += iva.odImpos;
            if (!iva.obIvaEsente && !iva.obIvaBolli)
                imponibile += iva.odImpon;
        }
        EXPECT_EQ(imponibile, p.odTotImponibile);
        EXPECT_EQ(imposta, p.odTotIva);
    }
    // A payment type and terms of the test's own: bank receipts with stamp duty, n due dates.
    QString ricevuteBancarie(int rate)
    {
        const QString tipo = nuovoCodice(QStringLiteral("RB"));
        inserisci(QStringLiteral("PagTipi"), {{QStringLiteral("PagTipo"), tipo},
                                              {QStringLiteral("Descrizione"), QStringLiteral("Ricevuta con bolli")},
                                              {QStringLiteral("TipoEffetto"), QStringLiteral("1")},
                                              {QStringLiteral("AddBolli"), QStringLiteral("S")}});
        const QString codice = nuovoCodice(QStringLiteral("RBB"));
        inserisci(QStringLiteral("Pagamenti"), {{QStringLiteral("Pagamento"), codice},
                                                {QStringLiteral("Descrizione"), codice},
                                                {QStringLiteral("NumScad"), rate},
                                                {QStringLiteral("PagTipo"), tipo},
                                                {QStringLiteral("Decorrenza"), QStringLiteral("F")},
                                                {QStringLiteral("Periodicita"), QStringLiteral("M")},
                                                {QStringLiteral("TrattamIva"), QStringLiteral("N")},
                                                {QStringLiteral("GiornoFisso"), 0},
                                                {QStringLiteral("NumGGMM"), 1}});
        return codice;
    }
};

}  // namespace

TEST_P(FattureTest, NetPricesSeveralCodesAndExemptOnes)
{
    // Lines: 22 %: 10.00 x 3 less 10+5 = 25.65 and 5.00 x 2 = 10.00; 10 %: 40.00 x 2 = 80.00 on
    // account 60010002; E10 (exempt, stamp): 50.00; 41 (exempt, no stamp): 30.00.
    // Goods base 25.65 + 10 + 80 + 50 + 30 = 195.65. Expenses at 22 %: TR 25.00 fixed; IMB 2 % of
    // 195.65 = 3.913 -> 3.91, below its minimum -> 5.00.
    //   10:  80.00, VAT 8.00
    //   22:  35.65 + 30.00 = 65.65, VAT 14.443 -> 14.44
    //   41:  30.00 exempt;  E10: 50.00 exempt
    // Taxable 145.65, VAT 22.44, exempt 80.00: total 248.09.
    Riga sconto = riga("22", "10", 3);
    sconto.sconto = QStringLiteral("10+5");
    Riga contoProprio = riga("10", "40", 2);
    contoProprio.conto = QStringLiteral("60010002");
    Spesa imb = spesa("IMB");
    imb.percentuale = 2, imb.minimo = V("5"), imb.massimo = V("50");
    const std::vector<Riga> righe = {sconto, riga("22", "5", 2), contoProprio, riga("E10", "50"), riga("41", "30")};
    const std::vector<Spesa> spese = {spesa("TR", "25"), imb};

    // The archive tables and the working copies of the lines give the same footer.
    const Tabelle copie{QStringLiteral("FatTest"), QStringLiteral("FatDettApp"), QStringLiteral("FatLivApp"),
                        QStringLiteral("FatSpese")};
    for (const Tabelle &tab : {fatture(), copie}) {
        SCOPED_TRACE(tab.dett.toStdString());
        auto p = piede(documento(Testata(), righe, spese, tab), 2024, tab);
        controlla(*p, {"145.65", "22.44", "80", "248.09", "248.09"});
        EXPECT_EQ(p->odTotMerce, V("195.65"));
        EXPECT_EQ(p->odTotEsenteAppBol, V("50"));
        EXPECT_EQ(p->odTotSpese, V("30"));
        EXPECT_EQ(p->ogSpese.Valore(QStringLiteral("TRA")), V("25"));
        EXPECT_EQ(p->ogSpese.Valore(QStringLiteral("IMB")), V("5"));
        EXPECT_EQ(p->ogSpesePerc.Valore(QStringLiteral("2")), V("5"));
        // Codes in code order, each with its data.
        QStringList codici;
        for (const scIva &iva : p->ogIve.ocCollIva)
            codici << iva.osIva;
        EXPECT_EQ(codici, (QStringList{QStringLiteral("10"), QStringLiteral("22"), QStringLiteral("41"),
                                       QStringLiteral("E10")}));
        const scIva &iva22 = p->ogIve.ogIva(QStringLiteral("22"));
        EXPECT_EQ(iva22.odImpos, V("14.44"));
        EXPECT_EQ(iva22.osDescrizione, QStringLiteral("22%"));
        EXPECT_TRUE(p->ogIve.obIvaEsente(QStringLiteral("E10")));
        // Accounts of 22: lines 35.65 (VAT 7.843 -> 7.84) and expenses 30.00 (VAT 6.60).
        EXPECT_EQ(iva22.odCPImpos(ContoVendite, true, vuoto, vuoto), V("7.84"));
        EXPECT_EQ(iva22.odCPImpos(ContoSpese, true, vuoto, vuoto), V("6.60"));
        EXPECT_EQ(p->ogIve.ogIva(QStringLiteral("10")).odCPImpon(QStringLiteral("60010002"), true, vuoto, vuoto),
                  V("80"));
        // Per-discount goods: 22 has three levels (30 + 10, 27 + 10, 25.65 + 10); the other codes
        // add their plain goods (160) to each level.
        EXPECT_EQ(p->oiNumSconti, 3);
        EXPECT_DOUBLE_EQ(p->odTotMerceSco(1).toDouble(), 200);
        EXPECT_DOUBLE_EQ(p->odTotMerceSco(2).toDouble(), 197);
        EXPECT_DOUBLE_EQ(p->odTotMerceSco(3).toDouble(), 195.65);
        // The stamp VAT code is exempt; no stamp was asked for.
        EXPECT_TRUE(p->obBolliEsenti);
        EXPECT_EQ(p->odTotBolli, Valuta());
    }
}

TEST_P(FattureTest, VatInclusivePrices)
{
    // Lines with VAT: 22 %: 61.00 x 2 = 122.00; 10 %: 55.00.
    // Goods base: 122 / 1.22 = 100.00, 55 / 1.10 = 50.00, code by code: 150.00.
    // Expenses (net) at 22 %: TR 25.00 and PERC 10 % of 150.00 = 15.00, with VAT 40 + 8.80 = 48.80.
    //   22: 122.00 + 48.80 = 170.80 -> taxable 140.00, VAT 30.80
    //   10: 55.00 -> taxable 50.00, VAT 5.00
    // Taxable 190.00, VAT 35.80, total 225.80 (= 122 + 55 + 48.80).
    Testata t;
    t.prezziIvati = QStringLiteral("S");
    Spesa perc = spesa("PERC");
    perc.percentuale = 10;
    auto p = piede(documento(t, {riga("22", "61", 2), riga("10", "55")}, {spesa("TR", "25"), perc}));
    controlla(*p, {"190", "35.80", "0", "225.80", "225.80"});
    EXPECT_EQ(p->odTotMerce, V("150"));
    EXPECT_EQ(p->odTotSpese, V("40"));
    EXPECT_DOUBLE_EQ(p->odTotMerceSco(1).toDouble(), 150);
    const scIva &iva22 = p->ogIve.ogIva(QStringLiteral("22"));
    EXPECT_EQ(iva22.odSValIvSpese, V("48.80"));
    EXPECT_EQ(iva22.odTotImpoImpos, V("170.80"));
    EXPECT_FALSE(iva22.obForzato);
}

TEST_P(FattureTest, PaymentDiscountInTheFooter)
{
    // Payment discount 12,5+7,25 = 18.84375 %, kept as 18.8438 %. Lines: 22 %: 500.00 subject,
    // 100.00 not subject, a gift "I" of 50.00 subject; 10 %: 200.00 subject. Expense SCO 100.00
    // at 22 %, subject. Each discount is the base less the rounded discounted base:
    //   500 -> 405.781 -> 405.78: 94.22     50 -> 40.5781 -> 40.58: 9.42
    //   100 -> 81.1562 -> 81.16: 18.84     200 -> 162.3124 -> 162.31: 37.69
    //   22: 100 + 405.78 + 40.58 + 81.16 = 627.52, VAT 138.0544 -> 138.05
    //   10: 162.31, VAT 16.231 -> 16.23
    // Taxable 789.83, VAT 154.28, total 944.11; the gift less its discount (40.58) is not paid:
    // 903.53.
    Testata t;
    t.scontoPag = QStringLiteral("12,5+7,25");
    Riga nonSoggetta = riga("22", "100");
    nonSoggetta.flScontoPag = QStringLiteral("N");
    Riga omaggio = riga("22", "50");
    omaggio.omaggio = QStringLiteral("I");
    const std::vector<Riga> righe = {riga("22", "500"), nonSoggetta, omaggio, riga("10", "200")};
    auto p = piede(documento(t, righe, {spesa("SCO", "100")}));
    controlla(*p, {"789.83", "154.28", "0", "944.11", "903.53"});
    EXPECT_EQ(p->odScontoPag, V("18.8438"));
    EXPECT_TRUE(p->obApplScontoPag);
    EXPECT_EQ(p->odTotOmaggi, V("40.58"));
    EXPECT_EQ(p->odTotImpOmaggi, V("40.58"));
    EXPECT_EQ(p->odTotMerce, V("800"));
    const scIva &iva22 = p->ogIve.ogIva(QStringLiteral("22"));
    EXPECT_EQ(iva22.odScoPagam, V("94.22"));
    EXPECT_EQ(iva22.odScoPagamOmaggio, V("9.42"));
    EXPECT_EQ(iva22.odScoPagamSpese, V("18.84"));
    EXPECT_EQ(iva22.odBaseScoPagam, V("650"));
    EXPECT_EQ(iva22.odTotScoPagam, V("122.48"));
    // Accounts: lines 546.36 (VAT 120.1992 -> 120.20), expenses 81.16 (VAT 17.8552 -> 17.86):
    // 138.06 against the code's 138.05, so the last account gives back the cent, and with it its
    // cost centre.
    EXPECT_EQ(iva22.odCPImpos(ContoVendite, true, vuoto, vuoto), V("120.20"));
    EXPECT_EQ(iva22.odCPImpos(ContoSpese, true, vuoto, vuoto), V("17.85"));
    EXPECT_EQ(iva22.odCPImpos(ContoSpese, false, vuoto, vuoto), V("17.85"));

    // The same invoice with the payment discount in the lines: the lines are taken as they are,
    // the expense is discounted when read (81.16), nothing in the footer.
    //   22: 600 + 50 + 81.16 = 731.16, VAT 160.8552 -> 160.86;  10: 200, VAT 20
    // Taxable 931.16, VAT 180.86, total 1112.02, less the gift 50: 1062.02.
    t.scoPagSuDett = QStringLiteral("S");
    auto q = piede(documento(t, righe, {spesa("SCO", "100")}));
    controlla(*q, {"931.16", "180.86", "0", "1112.02", "1062.02"});
    EXPECT_FALSE(q->obApplScontoPag);
    EXPECT_EQ(q->odTotSpese, V("81.16"));
    EXPECT_EQ(q->ogSpese.Valore(QStringLiteral("SCO")), V("81.16"));
}

TEST_P(FattureTest, ExpensesByPercentageWeightRangeAndSpread)
{
    // Lines: 10 %: 400.00; 22 %: 800.00; E10: 200.00; weight 12.5 kg. Goods base 1400.00.
    // Expenses: RIP 70.00 to spread; SPE 12.5 x 0.80 = 10.00; PERC 10 % = 140.00, max 100.00;
    // TR 25.00 only for goods from 100 to 500: 0.
    // Before spreading: 10: 400; 22: 800 + 10 + 100 = 910; E10: 200; total 1510.
    // Incidences: 10: 100 x 400 / 1510 = 26.490; 22: 60.265, but as the last non-exempt code it
    // takes 100 - 26.490 = 73.510. Shares of 70: 18.543 -> 18.54 and 51.457 -> 51.46.
    //   10: 418.54, VAT 41.854 -> 41.85;  22: 961.46, VAT 211.5212 -> 211.52;  E10: 200
    // Taxable 1380.00, VAT 253.37, exempt 200.00, total 1833.37.
    Testata t;
    t.peso = 12.5;
    Spesa spe = spesa("SPE", "0.80");
    Spesa perc = spesa("PERC");
    perc.percentuale = 10, perc.massimo = V("100");
    Spesa tr = spesa("TR", "25");
    tr.minimo = V("100"), tr.massimo = V("500");
    auto p = piede(documento(t, {riga("10", "400"), riga("22", "800"), riga("E10", "200")},
                             {spesa("RIP", "70"), spe, perc, tr}));
    controlla(*p, {"1380", "253.37", "200", "1833.37", "1833.37"});
    EXPECT_EQ(p->odTotSpese, V("180"));
    EXPECT_EQ(p->ogSpese.Valore(QStringLiteral("RIP")), V("70"));
    EXPECT_EQ(p->ogSpese.Valore(QStringLiteral("TRA")), V("10"));  // SPE and TR print together
    EXPECT_EQ(p->ogSpese.Valore(QStringLiteral("PER")), V("100"));
    EXPECT_EQ(p->ogSpesePerc.Valore(QStringLiteral("2")), V("10"));
    EXPECT_EQ(p->ogSpesePerc.Valore(QStringLiteral("3")), V("100"));
    EXPECT_FALSE(p->ogIve.obEsiste(QStringLiteral("~§~Ç")));
    EXPECT_EQ(p->ogIve.odIncid(QStringLiteral("10")), V("26.49"));
    EXPECT_EQ(p->ogIve.odIncid(QStringLiteral("22")), V("73.51"));
    EXPECT_EQ(p->ogIve.odSpeseRipart(QStringLiteral("10")), V("18.54"));
    EXPECT_EQ(p->ogIve.odSpeseRipart(QStringLiteral("22")), V("51.46"));
    // The shares reach the expense account of each code: 10: 18.54 (VAT 1.85 + lines 40.00).
    const scIva &iva10 = p->ogIve.ogIva(QStringLiteral("10"));
    EXPECT_EQ(iva10.odCPImpon(ContoSpese, true, vuoto, vuoto), V("18.54"));
    EXPECT_EQ(iva10.odCPImpos(ContoSpese, true, vuoto, vuoto), V("1.85"));
    EXPECT_EQ(iva10.odCPImpos(ContoVendite, true, vuoto, vuoto), V("40"));
}

TEST_P(FattureTest, WithholdingWithAPackedRateAndAPensionFundContribution)
{
    // Customer subject to withholding; rate 2000.5: 20 % on half the base. Lines at 22 %: 1000.00
    // subject to withholding, 200.00 not. Contribution CP4, 4 % of the withholding base.
    //   withholding base: 1000.00 (the subject line), taxed on 500.00: withholding 100.00
    //   contribution: 4 % of 1000.00 = 40.00, an expense at 22 %
    //   22: 1000 + 200 + 40 = 1240.00, VAT 272.80; total 1512.80; to pay 1512.80 - 100 = 1412.80
    Testata t;
    t.gruppo = QStringLiteral("15"), t.mastro = QStringLiteral("01"), t.conto = QStringLiteral("0003");
    t.percRitAcc = 2000.5;
    Riga nonSoggetta = riga("22", "200");
    nonSoggetta.soggRitAcc = QStringLiteral("N");
    Spesa cp4 = spesa("CP4");
    cp4.percentuale = 4;
    auto p = piede(documento(t, {riga("22", "1000"), nonSoggetta}, {cp4}));
    controlla(*p, {"1240", "272.80", "0", "1512.80", "1412.80"});
    EXPECT_EQ(p->odTotImpRitAcc, V("1000"));
    EXPECT_EQ(p->odTotImpRitAccEff, V("500"));
    EXPECT_EQ(p->odRitAcc, V("100"));
    EXPECT_EQ(p->ouTotCassaPrev, V("40"));
    EXPECT_EQ(p->ouPercCassaPrev, V("4"));
    EXPECT_EQ(p->odTotSpese, V("40"));
    EXPECT_EQ(p->ogSpese.Valore(QStringLiteral("CAS")), V("40"));
    EXPECT_EQ(p->osCassaPrevGruppo + p->osCassaPrevMastro + p->osCassaPrevConto, QStringLiteral("60050001"));

    // The CP4 row written as the program writes it (its amounts only) is booked by its expense
    // code: the same contribution, on the fund's account of CP4.
    cp4.soloImporti = true;
    auto q = piede(documento(t, {riga("22", "1000"), nonSoggetta}, {cp4}));
    controlla(*q, {"1240", "272.80", "0", "1512.80", "1412.80"});
    EXPECT_EQ(q->ouTotCassaPrev, V("40"));
    EXPECT_EQ(q->odTotSpese, V("40"));
    const QString contoCp4 =
        valore(QStringLiteral("SELECT Gruppo || Mastro || Conto FROM Spese WHERE Spesa = 'CP4'"), {}).toString();
    ASSERT_FALSE(contoCp4.isEmpty());
    EXPECT_EQ(q->osCassaPrevGruppo + q->osCassaPrevMastro + q->osCassaPrevConto, contoCp4);
}

TEST_P(FattureTest, StampDutyOnExemptAmounts)
{
    // Lines: 22 %: 100.00; E10 (stamp applies): 100.00; 41 (no stamp): 20.00. Stamp requested.
    // Exempt with stamp 100.00 > 77.47: 2.00 on code 15, itself exempt.
    //   taxable 100.00, VAT 22.00, exempt 100 + 20 + 2 = 122.00, total 244.00
    Testata t;
    t.bolli = QStringLiteral("S");
    auto p = piede(documento(t, {riga("22", "100"), riga("E10", "100"), riga("41", "20")}));
    controlla(*p, {"100", "22", "122", "244", "244"});
    EXPECT_EQ(p->odTotBolli, V("2"));
    EXPECT_EQ(p->odTotEsenteAppBol, V("100"));
    EXPECT_TRUE(p->obBolliEsenti);
    ASSERT_TRUE(p->ogIve.obEsiste(QStringLiteral("15")));
    const scIva &bollo = p->ogIve.ogIva(QStringLiteral("15"));
    EXPECT_TRUE(bollo.obIvaBolli);
    EXPECT_TRUE(bollo.obIvaEsente);
    EXPECT_EQ(bollo.osDescrizione, QStringLiteral("Escl. art. 15"));
    EXPECT_EQ(bollo.odImpon, V("2"));
    EXPECT_EQ(bollo.odImpos, Valuta());
    EXPECT_EQ(bollo.odCPSVal(ContoBolli, false, vuoto, vuoto), V("2"));
    EXPECT_EQ(p->osGruppoBol + p->osMastroBol + p->osContoBol, ContoBolli);

    // Exactly at the threshold: no stamp. A non-profit company: no stamp either.
    auto soglia = piede(documento(t, {riga("22", "100"), riga("E10", "77.47")}));
    controlla(*soglia, {"100", "22", "77.47", "199.47", "199.47"});
    EXPECT_FALSE(soglia->ogIve.obEsiste(QStringLiteral("15")));
    menu.impostaVar(QStringLiteral("Fat.Onlus"), QStringLiteral("S"));
    auto onlus = piede(documento(t, {riga("E10", "100")}));
    controlla(*onlus, {"0", "0", "100", "100", "100"});
    menu.impostaVar(QStringLiteral("Fat.Onlus"), QStringLiteral("N"));
    // Not requested: no stamp.
    t.bolli = QStringLiteral("N");
    controlla(*piede(documento(t, {riga("E10", "100")})), {"0", "0", "100", "100", "100"});
}

TEST_P(FattureTest, WithoutAStampDutyTableNoStampIsCharged)
{
    // The exempt amount above the threshold would take a stamp of 2.00 on code 15; with the
    // stamp-duty table emptied the footer charges none, and the rest of it is unchanged.
    Testata t;
    t.bolli = QStringLiteral("S");
    esegui(QStringLiteral("CREATE TABLE TaBolliCopia AS SELECT * FROM TaBolli"));
    esegui(QStringLiteral("DELETE FROM TaBolli"));
    auto p = piede(documento(t, {riga("22", "100"), riga("E10", "100")}));
    esegui(QStringLiteral("INSERT INTO TaBolli SELECT * FROM TaBolliCopia"));
    esegui(QStringLiteral("DROP TABLE TaBolliCopia"));
    controlla(*p, {"100", "22", "100", "222", "222"});
    EXPECT_EQ(p->odTotBolli, Valuta());
    EXPECT_FALSE(p->ogIve.obEsiste(QStringLiteral("15")));
    EXPECT_TRUE(p->osGruppoBol.isEmpty());

    // With the table back, the same document takes its stamp again.
    controlla(*piede(documento(t, {riga("22", "100"), riga("E10", "100")})), {"100", "22", "102", "224", "224"});
}

TEST_P(FattureTest, StampDutyOnBankReceipts)
{
    struct Caso {
        const char *merce;
        Totali totali;
        const char *bolli;
    };
    const Caso casi[] = {
        // 400 + 88 = 488 in 2 due dates: (488 + 2 x 0) / 2 = 244 > 77.47;
        // (488 + 2 x 1.29) / 2 = 245.29 <= 258.23: 1.29 each, 2.58 in all.
        {"400", {"400", "88", "2.58", "490.58", "490.58"}, "2.58"},
        // 2000 + 440 = 2440: 1221.29 > 258.23, 1221.55 > 516.46, 1222.07 > 1032.91: the last
        // bracket, 2.58 each.
        {"2000", {"2000", "440", "5.16", "2445.16", "2445.16"}, "5.16"},
    };
    Testata t;
    t.bolli = QStringLiteral("S");
    t.pagamento = ricevuteBancarie(2);
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.merce);
        auto p = piede(documento(t, {riga("22", c.merce)}));
        controlla(*p, c.totali);
        EXPECT_EQ(p->odTotBolli, V(c.bolli));
        EXPECT_EQ(p->ogIve.odImpon(QStringLiteral("15")), V(c.bolli));
    }
}

TEST_P(FattureTest, StampDutyOnBillsOfExchange)
{
    Testata t;
    t.bolli = QStringLiteral("S");
    t.pagamento = QStringLiteral("TR60");
    // 1000 + 220 = 1220 in one due date: 12 per thousand = 14.64, up to 0.10: 14.70.
    controlla(*piede(documento(t, {riga("22", "1000")})), {"1000", "220", "14.70", "1234.70", "1234.70"});
    // 50 + 11 = 61: 0.732 -> 0.80, below the second bracket's stamp: 1.29.
    controlla(*piede(documento(t, {riga("22", "50")})), {"50", "11", "1.29", "62.29", "62.29"});

    // A collection charge per due date replaces the table: 1.2 % of the due date's 1220.00 =
    // 14.64, rounded up to the expense's 0.10: 14.70, on the charge's own code (15) and account.
    Spesa btr = spesa("BTR", "0", "15");
    btr.percentuale = 1.2;
    auto p = piede(documento(t, {riga("22", "1000")}, {btr}));
    controlla(*p, {"1000", "220", "14.70", "1234.70", "1234.70"});
    EXPECT_DOUBLE_EQ(p->odTotBolliScad, 14.7);
    EXPECT_EQ(p->oiSpeseScadNum(), 1);
    EXPECT_EQ(p->odTotSpese, Valuta());  // charged per due date, not as an expense row
    EXPECT_EQ(p->ogIve.ogIva(QStringLiteral("15")).odCPImpon(ContoBolli, true, vuoto, vuoto), V("14.70"));

    // A rounding unit of 0 in the table rounds up to the cent: 14.64.
    const QVariant arrotond = valore(QStringLiteral("SELECT Arrotond FROM TaBolli"));
    esegui(QStringLiteral("UPDATE TaBolli SET Arrotond = 0"));
    auto q = piede(documento(t, {riga("22", "1000")}));
    esegui(QStringLiteral("UPDATE TaBolli SET Arrotond = ?"), {arrotond});
    controlla(*q, {"1000", "220", "14.64", "1234.64", "1234.64"});
}

TEST_P(FattureTest, CreditNote)
{
    // A credit note (sign "-") of 22 %: 50.00 and E10: 100.00 with stamp requested: the stamp on
    // the exempt amount counts negative; no stamp per due date even on a bill payment.
    //   taxable 50, VAT 11, exempt 100 - 2 = 98, total 159.00
    Testata t;
    t.documento = QStringLiteral("NC");
    t.bolli = QStringLiteral("S");
    t.pagamento = QStringLiteral("TR60");
    auto p = piede(documento(t, {riga("22", "50"), riga("E10", "100")}));
    controlla(*p, {"50", "11", "98", "159", "159"});
    EXPECT_EQ(p->odTotBolli, V("-2"));
    EXPECT_EQ(p->ogIve.odImpon(QStringLiteral("15")), V("-2"));
}

TEST_P(FattureTest, DocumentInLire)
{
    // Lire have no decimals: VAT is rounded up, the stamp table's lira columns apply.
    // Payment discount 2 % on the 22 % line of 1234 lire: 1209.32 -> 1209, a discount of 25.
    //   22: 1209, VAT 265.98 -> 266;  E10 (not subject): 200000 > 150000: stamp 3873
    //   total 1209 + 266 + 200000 + 3873 = 205348
    Testata t;
    t.moneta = QStringLiteral("L.");
    t.scontoPag = QStringLiteral("2");
    t.bolli = QStringLiteral("S");
    Riga esente = riga("E10", "200000");
    esente.flScontoPag = QStringLiteral("N");
    auto p = piede(documento(t, {riga("22", "1234"), esente}));
    controlla(*p, {"1209", "266", "203873", "205348", "205348"});
    EXPECT_EQ(p->ogIve.odScoPagam(QStringLiteral("22")), V("25"));
    EXPECT_EQ(p->odTotBolli, V("3873"));
    EXPECT_EQ(p->odTotMerce, V("201234"));
}

TEST_P(FattureTest, Gifts)
{
    // 22 %: goods 100.00, a whole gift ("S") of 50.00, a gift of which only the VAT is charged
    // ("I") of 30.00. All three are taxable: 180.00, VAT 39.60; total 219.60.
    // Gifts: 30 + 50 + the whole gift's VAT 11.00 = 91.00, not paid: 128.60 (= 100 + 22 + 6.60).
    Riga s = riga("22", "50");
    s.omaggio = QStringLiteral("S");
    Riga i = riga("22", "30");
    i.omaggio = QStringLiteral("I");
    auto p = piede(documento(Testata(), {riga("22", "100"), s, i}));
    controlla(*p, {"180", "39.60", "0", "219.60", "128.60"});
    EXPECT_EQ(p->odTotOmaggi, V("91"));
    EXPECT_EQ(p->odTotOmaggiNoIva, V("80"));
    EXPECT_EQ(p->odTotImpOmaggi, V("30"));
    EXPECT_EQ(p->odTotMerce, V("100"));
    EXPECT_EQ(p->ogIve.odIvaOmaggioT(QStringLiteral("22")), V("11"));
}

TEST_P(FattureTest, VatInclusiveContributionAddsOnlyItself)
{
    // With VAT: 22 %: 122.00, 10 %: 110.00, both subject to withholding (rate 0); RIP 10.00 spread.
    // Incidences 50 and 50 (taxable 100 and 100): 5.00 each, with VAT 6.10 and 5.50.
    //   22: 128.10 -> 105.00 + 23.10;  10: 115.50 -> 105.00 + 10.50;  total 243.60
    // With the contribution CP4, 4 % of the withholding base 200.00 = 8.00 at 22 %, 9.76 with VAT:
    //   22: 137.86 -> 113.00 + 24.86;  total 253.36 = 243.60 + 9.76
    Testata t;
    t.prezziIvati = QStringLiteral("S");
    t.gruppo = QStringLiteral("15"), t.mastro = QStringLiteral("01"), t.conto = QStringLiteral("0003");
    const std::vector<Riga> righe = {riga("22", "122"), riga("10", "110")};
    auto senza = piede(documento(t, righe, {spesa("RIP", "10")}));
    controlla(*senza, {"210", "33.60", "0", "243.60", "243.60"});
    // The spread share keeps its VAT on the expense account too.
    EXPECT_EQ(senza->ogIve.ogIva(QStringLiteral("22")).odCPSValIvSpese(ContoSpese, true, vuoto, vuoto), V("6.10"));

    Spesa cp4 = spesa("CP4");
    cp4.percentuale = 4;
    auto con = piede(documento(t, righe, {spesa("RIP", "10"), cp4}));
    controlla(*con, {"218", "35.36", "0", "253.36", "253.36"});
    EXPECT_EQ(con->odTotFattura - senza->odTotFattura, V("9.76"));
    EXPECT_EQ(con->odTotSpese, V("18"));
    EXPECT_EQ(con->ogIve.ogIva(QStringLiteral("22")).odSValIvSpese, V("15.86"));
}

TEST_P(FattureTest, ContributionToSpreadStaysToSpread)
{
    // A contribution whose VAT is to be spread (CPR, 4 %) comes after the spreading: it stays
    // under the code "Da ripartire" at VAT 0, as the footer has always left it.
    //   22: 1000.00, VAT 220.00;  "~§~Ç": 4 % of 1000.00 = 40.00, VAT 0;  total 1260.00
    Testata t;
    t.gruppo = QStringLiteral("15"), t.mastro = QStringLiteral("01"), t.conto = QStringLiteral("0003");
    Spesa cpr = spesa("CPR");
    cpr.percentuale = 4;
    auto p = piede(documento(t, {riga("22", "1000")}, {cpr}));
    controlla(*p, {"1040", "220", "0", "1260", "1260"});
    ASSERT_TRUE(p->ogIve.obEsiste(QStringLiteral("~§~Ç")));
    const scIva &r = p->ogIve.ogIva(QStringLiteral("~§~Ç"));
    EXPECT_EQ(r.osDescrizione, QStringLiteral("Da ripartire"));
    EXPECT_EQ(r.odImpon, V("40"));
    EXPECT_EQ(r.odImpos, Valuta());
    EXPECT_EQ(p->ouTotCassaPrev, V("40"));
}

TEST_P(FattureTest, VatInclusiveSpreadExpensesGetThePaymentDiscount)
{
    // With VAT, payment discount 2 %: 22 %: 122.00 and 10 %: 110.00 subject; RIPS 10.00 spread
    // and subject. Shares 5.00 each: 6.10 and 5.50 with VAT, discounted like the goods:
    //   22: goods 122 -> 119.56 (2.44), expense 6.10 -> 5.978 -> 5.98 (0.12): 125.54
    //       -> taxable 102.90, VAT 22.64
    //   10: goods 110 -> 107.80 (2.20), expense 5.50 -> 5.39 (0.11): 113.19 -> 102.90 + 10.29
    // Total 238.73.
    Testata t;
    t.prezziIvati = QStringLiteral("S");
    t.scontoPag = QStringLiteral("2");
    auto p = piede(documento(t, {riga("22", "122"), riga("10", "110")}, {spesa("RIPS", "10")}));
    controlla(*p, {"205.80", "32.93", "0", "238.73", "238.73"});
    EXPECT_EQ(p->ogIve.odScoPagamSpese(QStringLiteral("22")), V("0.12"));
    EXPECT_EQ(p->ogIve.odScoPagamSpese(QStringLiteral("10")), V("0.11"));
    EXPECT_EQ(p->ogIve.odScoPagam(QStringLiteral("22")), V("2.44"));
}

INSTANTIATE_TEST_SUITE_P(Motori, FattureTest, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace piedefatturetest
