// The footer calculator step by step, on small documents of the demo company: the run and its
// errors, the lines and their per-discount goods, the expenses, the payment discount, the VAT
// and its remainder, the spreading of expenses, the withholding tax and the contributions.
#include "ProvaPiede.h"

#include <gtest/gtest.h>

namespace calcpiedefattest {
namespace {

using namespace provapiede;

namespace {

const QString vuoto;
const QString Conto = QStringLiteral("60010001");  // the demo's default sales account (60, 01, 0001)
const QString ContoSpese = QStringLiteral("60050001");  // the expenses' reimbursement account

class PiedeTest : public Prova {
protected:
    // A document of plain goods lines at 22 % with the given values.
    int32_t semplice(const std::vector<const char *> &valori, const Testata &t = Testata())
    {
        std::vector<Riga> righe;
        for (const char *v : valori) {
            Riga r;
            r.unitario = V(v);
            righe.push_back(r);
        }
        return documento(t, righe);
    }
};

}  // namespace

TEST_P(PiedeTest, MissingHeaderIsOneErrorOfTheHeaderStep)
{
    auto p = piede(999999);
    EXPECT_EQ(p->oiNumErrori, 1);
    EXPECT_EQ(p->osErrori, QStringLiteral("Errore n°0 : Non è stata trovata la testata del doc. 999999 2024 in "
                                          " CalcPiedeFat (Lettura testata) \r\n"));
    EXPECT_EQ(p->odTotFattura, Valuta());
    EXPECT_EQ(p->ogIve.ocCollIva.Count(), 0);

    // The same instance run again on a good document: only that run's errors.
    p->CalcPiedeFat(2024, semplice({"10"}), false, -1);
    EXPECT_EQ(p->oiNumErrori, 0) << p->osErrori.toStdString();
    EXPECT_TRUE(p->osErrori.isEmpty());
    EXPECT_EQ(p->odTotFattura, V("12.20"));

    // A table that is not in the schema never reaches the SQL.
    scCalcPiedeFat q(ditta());
    q.osTabTesta = QStringLiteral("FatTest; DROP TABLE FatDett");
    q.osTabDett = QStringLiteral("FatDett");
    q.CalcPiedeFat(2024, 1, false, -1);
    EXPECT_EQ(q.oiNumErrori, 1);
    EXPECT_TRUE(q.osErrori.startsWith(QStringLiteral("Errore n°3146 : Tabella non trovata")));
}

TEST_P(PiedeTest, DocumentWithoutLines)
{
    Spesa tr;
    tr.spesa = QStringLiteral("TR");
    tr.importo = V("25");
    const int32_t n = documento(Testata(), {}, {tr});
    auto p = piede(n);
    EXPECT_EQ(p->oiNumErrori, 1);
    EXPECT_EQ(p->osErrori, QStringLiteral("Errore n°0 : Documento senza dettagli: %1 2024 in  CalcPiedeFat "
                                          "(Lettura Dettagli Normali) \r\n")
                               .arg(n));
    // Without the error the totals stay 0 all the same: the expenses are not even read.
    scCalcPiedeFat q(ditta());
    q.osTabTesta = QStringLiteral("FatTest");
    q.osTabDett = QStringLiteral("FatDett");
    q.osTabLiv = QStringLiteral("FatLiv");
    q.osTabSpese = QStringLiteral("FatSpese");
    q.obErrNoDett = false;
    q.CalcPiedeFat(2024, n, false, -1);
    EXPECT_EQ(q.oiNumErrori, 0);
    EXPECT_EQ(q.odTotSpese, Valuta());
    EXPECT_EQ(q.odTotFattura, Valuta());
    EXPECT_EQ(q.oiSpeseScadNum(), 0);
    // Outside 1 .. oiNumSconti the per-discount goods are the 16-bit integer 0.
    EXPECT_EQ(q.odTotMerceSco(0).typeId(), QMetaType::Short);
    EXPECT_EQ(q.odTotMerceSco(1).typeId(), QMetaType::Short);
}

TEST_P(PiedeTest, PerDiscountGoodsOfTheLines)
{
    // 10.00 x 3 at 10+5, 5.00 x 2, 4.00 x 1 at 50; two decimals, no intermediate rounding:
    //   level 1: 30 + 10 + 4 = 44
    //   level 2: 27.00 (10 %) + 10 + 2.00 (50 %) = 39
    //   level 3: 25.65 (14.5 %) + 10 + 2.00 (50 % and "+") = 37.65
    Riga a, b, c;
    a.unitario = V("10"), a.qta = 3, a.sconto = QStringLiteral("10+5");
    b.unitario = V("5"), b.qta = 2;
    c.unitario = V("4"), c.qta = 1, c.sconto = QStringLiteral("50");
    auto p = piede(documento(Testata(), {a, b, c}));
    ASSERT_EQ(p->oiNumErrori, 0) << p->osErrori.toStdString();
    EXPECT_EQ(p->oiNumSconti, 3);
    EXPECT_DOUBLE_EQ(p->odTotMerceSco(1).toDouble(), 44);
    EXPECT_DOUBLE_EQ(p->odTotMerceSco(2).toDouble(), 39);
    EXPECT_DOUBLE_EQ(p->odTotMerceSco(3).toDouble(), 37.65);
    EXPECT_EQ(p->odTotMerceSco(4).typeId(), QMetaType::Short);
    EXPECT_EQ(p->odTotMerce, V("37.65"));  // 25.65 + 10 + 2

    // 0.99 x 10 at 10: 8.91 from the unrounded 0.891; 8.90 when the unit value is rounded first.
    Riga d;
    d.unitario = V("0.99"), d.qta = 10, d.sconto = QStringLiteral("10");
    const int32_t n = documento(Testata(), {d});
    EXPECT_DOUBLE_EQ(piede(n)->odTotMerceSco(2).toDouble(), 8.91);
    impostazioni->operator->()->gbArrUnitIntermedio = true;
    EXPECT_DOUBLE_EQ(piede(n)->odTotMerceSco(2).toDouble(), 8.90);
}

TEST_P(PiedeTest, LevelRowsCountWithTheirOwnQuantity)
{
    // A line of 5 pieces at 10.00 less 10 %, in two level rows of 2 and 3 pieces:
    //   level 1: 10 x 2 + 10 x 3 = 50; level 2: 9 x 2 + 9 x 3 = 45.
    // (With the line's quantity on each level row the goods would count twice: 100 and 90.)
    Riga r;
    r.unitario = V("10"), r.qta = 5, r.sconto = QStringLiteral("10");
    r.livelli = {{QStringLiteral("46"), QStringLiteral("NER"), 2, V("10"), {}},
                 {QStringLiteral("48"), QStringLiteral("NER"), 3, V("10"), {}}};
    auto p = piede(documento(Testata(), {r}));
    ASSERT_EQ(p->oiNumErrori, 0) << p->osErrori.toStdString();
    EXPECT_EQ(p->odTotMerce, V("45"));  // 18.00 + 27.00, each level row's value
    EXPECT_DOUBLE_EQ(p->odTotMerceSco(1).toDouble(), 50);
    EXPECT_DOUBLE_EQ(p->odTotMerceSco(2).toDouble(), 45);

    // Without level management the line is one record with its own value.
    menu.impostaVar(QStringLiteral("Mag.GesTaglie"), QStringLiteral("N"));
    Riga s = r;
    s.totale = V("45");
    auto q = piede(documento(Testata(), {s}));
    EXPECT_EQ(q->odTotMerce, V("45"));
    EXPECT_DOUBLE_EQ(q->odTotMerceSco(1).toDouble(), 50);
}

TEST_P(PiedeTest, WhereEachLineGoes)
{
    // Goods subject to the payment discount, goods not subject, "I" and "S" gifts, a returnable
    // deposit, a descriptive line; accounts, cost centres and accrual codes.
    inserisci(QStringLiteral("Articoli"), {{QStringLiteral("Articolo"), QStringLiteral("CAUZ-PALLET")},
                                           {QStringLiteral("Descrizione"), QStringLiteral("Cauzione bancale")},
                                           {QStringLiteral("Cauzione"), QStringLiteral("S")}});
    menu.impostaParPers(QStringLiteral("Fatture"), QStringLiteral("GestVuotiCauz"), QStringLiteral("s"));
    Testata t;
    t.scontoPag = QStringLiteral("3");
    std::vector<Riga> righe(8);
    righe[0].unitario = V("100");  // subject
    righe[1].unitario = V("40"), righe[1].flScontoPag = QStringLiteral("N");
    righe[1].centroDiCosto = QStringLiteral("CM");
    righe[2].unitario = V("30"), righe[2].omaggio = QStringLiteral("I");
    righe[3].unitario = V("20"), righe[3].omaggio = QStringLiteral("S");
    righe[4].unitario = V("15"), righe[4].articolo = QStringLiteral("CAUZ-PALLET");
    righe[4].flScontoPag = QStringLiteral("N");
    righe[5].unitario = V("99"), righe[5].tipoRiga = QStringLiteral("D");
    righe[6].unitario = V("12"), righe[6].conto = QStringLiteral("60010002"), righe[6].flScontoPag = QStringLiteral("N");
    righe[6].compGiornMens = QStringLiteral("M");
    righe[6].compDa = QDate(2024, 1, 1), righe[6].compA = QDate(2024, 12, 31);
    righe[7].unitario = V("7"), righe[7].omaggio = QString();  // no gift kind at all: goods, subject
    auto p = piede(documento(t, righe));
    ASSERT_EQ(p->oiNumErrori, 0) << p->osErrori.toStdString();
    const scIva &iva = p->ogIve.ogIva(QStringLiteral("22"));
    EXPECT_EQ(iva.odSValPerSco, V("107"));  // 100 + 7
    EXPECT_EQ(iva.odSVal, V("67"));  // 40 + 15 + 12
    EXPECT_EQ(iva.odSValOmaggioPerSco, V("30"));
    EXPECT_EQ(iva.odSValOmaggioT, V("20"));
    EXPECT_EQ(iva.odMerce, V("159"));  // 100 + 40 + 12 + 7: no gifts, no deposit
    EXPECT_TRUE(p->obOmaSIvaPres);
    EXPECT_TRUE(p->obOmaTotPres);
    // Nodes: the default account with its blank and "CM" cost centres; the accrual on its own.
    EXPECT_EQ(iva.ocCollControPte.Count(), 2);
    EXPECT_EQ(iva.odCPSVal(Conto, false, QStringLiteral("CM"), vuoto), V("40"));
    EXPECT_EQ(iva.odCPSVal(Conto, false, vuoto, vuoto), V("15"));
    EXPECT_EQ(iva.odCPMerce(QStringLiteral("60010002"), false, vuoto, QStringLiteral("M01/01/202431/12/2024")),
              V("12"));
    // The discount: 3 % of the subject goods (107 -> 103.79) and gifts.
    EXPECT_EQ(iva.odScoPagam, V("3.21"));
    EXPECT_EQ(iva.odScoPagamOmaggio, V("0.90"));
    EXPECT_TRUE(p->obApplScontoPag);

    // With the payment discount in the lines nothing is subject in the footer.
    t.scoPagSuDett = QStringLiteral("S");
    auto q = piede(documento(t, righe));
    const scIva &j = q->ogIve.ogIva(QStringLiteral("22"));
    EXPECT_EQ(j.odSValPerSco, Valuta());
    EXPECT_EQ(j.odSValOmaggio, V("30"));
    EXPECT_EQ(j.odSVal, V("174"));
    EXPECT_FALSE(q->obApplScontoPag);
}

TEST_P(PiedeTest, UsedGoodsOfAMarginSchemeDocumentHaveTheirOwnCode)
{
    Riga usato, nuovo;
    usato.iva = nuovo.iva = QStringLiteral("10");
    usato.unitario = V("300"), usato.beneUsato = QStringLiteral("3");
    nuovo.unitario = V("50");
    Testata t;
    t.documento = QStringLiteral("FM");
    auto p = piede(documento(t, {usato, nuovo}));
    ASSERT_EQ(p->oiNumErrori, 0) << p->osErrori.toStdString();
    ASSERT_TRUE(p->ogIve.obEsiste(QStringLiteral("10~§3")));
    EXPECT_EQ(p->ogIve.ogIva(QStringLiteral("10~§3")).odImpon, V("300"));
    EXPECT_EQ(p->ogIve.odAliquota(QStringLiteral("10~§3")), V("10"));
    EXPECT_EQ(p->ogIve.ogIva(QStringLiteral("10")).odImpon, V("50"));
    // Not a margin-scheme document: one code.
    t.documento = QStringLiteral("FT");
    auto q = piede(documento(t, {usato, nuovo}));
    EXPECT_FALSE(q->ogIve.obEsiste(QStringLiteral("10~§3")));
    EXPECT_EQ(q->ogIve.ogIva(QStringLiteral("10")).odImpon, V("350"));
}

TEST_P(PiedeTest, ExpenseAmountsByKindAndBounds)
{
    // Percentage of the goods base, by weight, and bounds: max first, min last.
    struct Caso {
        const char *nome;
        const char *merce;
        Spesa spesa;
        double peso;
        const char *atteso;
    };
    const auto percento = [](double p, const char *min, const char *max) {
        Spesa s;
        s.spesa = QStringLiteral("PERC");
        s.percentuale = p;
        s.minimo = V(min), s.massimo = V(max);
        return s;
    };
    const auto peso = [] {
        Spesa s;
        s.spesa = QStringLiteral("SPE");
        s.importo = V("0.80");
        return s;
    };
    const std::vector<Caso> casi = {
        {"10 % of 1234.56 = 123.456", "1234.56", percento(10, "0", "0"), 0, "123.46"},
        {"above the maximum", "1234.56", percento(10, "0", "100"), 0, "100"},
        {"the minimum wins over a lower maximum", "1234.56", percento(10, "150", "100"), 0, "150"},
        {"weight 12.5 x 0.80", "10", peso(), 12.5, "10"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Riga r;
        r.unitario = V(c.merce);
        Testata t;
        t.peso = c.peso;
        auto p = piede(documento(t, {r}, {c.spesa}));
        ASSERT_EQ(p->oiNumErrori, 0) << p->osErrori.toStdString();
        EXPECT_EQ(p->odTotSpese, V(c.atteso));
        EXPECT_EQ(p->ogSpesePerc.Valore(QStringLiteral("1")), V(c.atteso));
        EXPECT_EQ(p->ogIve.ogIva(QStringLiteral("22")).odCPSValSpese(ContoSpese, false, vuoto, vuoto), V(c.atteso));
    }
}

TEST_P(PiedeTest, FixedExpenseWithinItsRangeOfTheGoodsBase)
{
    struct Caso {
        const char *min, *max, *base;
        bool addebitata;
    };
    // Both bounds: from min to max included; only a minimum: up to it; only a maximum: from it on.
    const Caso casi[] = {
        {"100", "500", "100", true},    {"100", "500", "300", true},  {"100", "500", "500", true},
        {"100", "500", "99.99", false}, {"100", "500", "500.01", false},
        {"100", "0", "80", true},       {"100", "0", "100", true},    {"100", "0", "120", false},
        {"0", "500", "500", true},      {"0", "500", "800", true},    {"0", "500", "300", false},
        {"0", "0", "1", true},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.min) + " " + c.max + " " + c.base);
        Spesa s;
        s.spesa = QStringLiteral("TR");
        s.importo = V("25"), s.minimo = V(c.min), s.massimo = V(c.max);
        Riga r;
        r.unitario = V(c.base);
        auto p = piede(documento(Testata(), {r}, {s}));
        ASSERT_EQ(p->oiNumErrori, 0) << p->osErrori.toStdString();
        EXPECT_EQ(p->odTotSpese, c.addebitata ? V("25") : Valuta());
        // Not charged, it still has its node and its entry, with 0.
        EXPECT_TRUE(p->ogIve.ogIva(QStringLiteral("22")).obCdcCompEsiste(ContoSpese, vuoto, vuoto));
        EXPECT_TRUE(p->ogSpese.Esiste(QStringLiteral("TRA")));
    }
}

TEST_P(PiedeTest, ExpensesOfAVatInclusiveDocumentKeepTheirVatPerLevel)
{
    // Two expense accounts of 0.07 each at 10 %: each account 0.07 + 0.007 = 0.08, the code
    // 0.14 + 0.014 = 0.15 (not 0.16): every level is rounded on its own.
    Testata t;
    t.prezziIvati = QStringLiteral("S");
    Riga r;
    r.iva = QStringLiteral("10"), r.unitario = V("11");
    Spesa a, b;
    a.spesa = b.spesa = QStringLiteral("TR");
    a.iva = b.iva = QStringLiteral("10");
    a.importo = b.importo = V("0.07");
    b.spesa = QStringLiteral("TR9");  // a fixed expense on account 60050009
    auto p = piede(documento(t, {r}, {a, b}));
    ASSERT_EQ(p->oiNumErrori, 0) << p->osErrori.toStdString();
    const scIva &iva = p->ogIve.ogIva(QStringLiteral("10"));
    EXPECT_EQ(iva.odSValIvSpese, V("0.15"));
    EXPECT_EQ(iva.odCPSValIvSpese(ContoSpese, true, vuoto, vuoto), V("0.08"));
    EXPECT_EQ(iva.odCPSValIvSpese(QStringLiteral("60050009"), true, vuoto, vuoto), V("0.08"));
    EXPECT_EQ(iva.odCPSValIvSpese(ContoSpese, false, vuoto, vuoto), V("0.08"));
}

TEST_P(PiedeTest, PaymentDiscountPerNode)
{
    struct Caso {
        const char *sconto;
        std::vector<const char *> conti;  // one goods line per account, at 10 %
        const char *codice;               // the code's discount
        const char *perConto;             // each account's discount
    };
    const std::vector<Caso> casi = {
        {"2", {"100"}, "2", "2"},
        {"3", {"33.33"}, "1", "1"},  // 32.3301 -> 32.33
        // 1.11 - 0.999 -> 0.11 at the code; 0.37 - 0.333 -> 0.04 on each account: 0.12 in all.
        {"10", {"0.37", "0.37", "0.37"}, "0.11", "0.04"},
        // A surcharge is a negative discount.
        {"-5", {"100"}, "-5", "-5"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.sconto);
        Testata t;
        t.scontoPag = QString::fromLatin1(c.sconto);
        std::vector<Riga> righe;
        int i = 0;
        for (const char *v : c.conti) {
            Riga r;
            r.iva = QStringLiteral("10");
            r.unitario = V(v);
            r.conto = QStringLiteral("6001000%1").arg(++i);
            righe.push_back(r);
        }
        auto p = piede(documento(t, righe));
        ASSERT_EQ(p->oiNumErrori, 0) << p->osErrori.toStdString();
        const scIva &iva = p->ogIve.ogIva(QStringLiteral("10"));
        EXPECT_EQ(iva.odScoPagam, V(c.codice));
        for (const scControP &conto : iva.ocCollControPte) {
            EXPECT_EQ(conto.odScoPagam, V(c.perConto));
            EXPECT_EQ(conto.ogCdcComp(vuoto, vuoto).odScoPagam, V(c.perConto));
        }
        EXPECT_EQ(iva.odTotScoPagam, V(c.codice));
    }
    // A code whose goods are not positive (returns exceed sales) gets no discount.
    Testata t;
    t.scontoPag = QStringLiteral("2");
    Riga reso, omaggio;
    reso.unitario = V("-100");
    omaggio.unitario = V("50"), omaggio.omaggio = QStringLiteral("I");
    auto p = piede(documento(t, {reso, omaggio}));
    EXPECT_EQ(p->ogIve.ogIva(QStringLiteral("22")).odScoPagamOmaggio, Valuta());
    EXPECT_FALSE(p->obApplScontoPag);
    // The folded percentage is stored with four decimals: 12,5+7,25 is 18.84375, kept as 18.8438.
    t.scontoPag = QStringLiteral(" 12,5+7,25 ");
    auto q = piede(semplice({"500"}, t));
    EXPECT_EQ(q->osScontoPag, QStringLiteral("12,5+7,25"));
    EXPECT_EQ(q->odScontoPag, V("18.8438"));
    EXPECT_EQ(q->ogIve.ogIva(QStringLiteral("22")).odScoPagam, V("94.22"));  // 500 - 405.781
}

TEST_P(PiedeTest, VatRemainderGoesToTheLastAccount)
{
    // 22 % on one account with two cost centres of 0.03: the code's VAT is 0.01 (on 0.06), the
    // cost centres' 0.01 each; the account is brought to 0.01 and the first cost centre to 0.00.
    Riga a, b;
    a.unitario = b.unitario = V("0.03");
    a.centroDiCosto = QStringLiteral("CM");
    b.centroDiCosto = QStringLiteral("EX");
    auto p = piede(documento(Testata(), {a, b}));
    ASSERT_EQ(p->oiNumErrori, 0) << p->osErrori.toStdString();
    const scIva &iva = p->ogIve.ogIva(QStringLiteral("22"));
    EXPECT_EQ(iva.odImpos, V("0.01"));
    EXPECT_EQ(iva.ogControp(Conto).odImpos, V("0.01"));
    EXPECT_EQ(iva.ogCdcComp(Conto, QStringLiteral("CM"), vuoto).odImpos, Valuta());
    EXPECT_EQ(iva.ogCdcComp(Conto, QStringLiteral("EX"), vuoto).odImpos, V("0.01"));
    // Only taxable and VAT are reconciled: the first cost centre keeps its gross 0.04.
    EXPECT_EQ(iva.ogCdcComp(Conto, QStringLiteral("CM"), vuoto).odTotImpoImpos, V("0.04"));

    // VAT-inclusive 0.08 at 22 %: the taxable 0.0656 rounds to 0.07, too much, so it is cut to
    // 0.06; the VAT by difference (0.02) is not the VAT of 0.06 (0.01): obForzato.
    Testata t;
    t.prezziIvati = QStringLiteral("S");
    auto q = piede(semplice({"0.08"}, t));
    const scIva &j = q->ogIve.ogIva(QStringLiteral("22"));
    EXPECT_EQ(j.odImpon, V("0.06"));
    EXPECT_EQ(j.odImpos, V("0.02"));
    EXPECT_TRUE(j.obForzato);
    EXPECT_FALSE(piede(semplice({"122"}, t))->ogIve.ogIva(QStringLiteral("22")).obForzato);
}

TEST_P(PiedeTest, SpreadingByIncidence)
{
    struct Codice {
        const char *iva, *valore;
        const char *incid, *quota;  // expected incidence and share of the spread expense
    };
    struct Caso {
        const char *nome;
        std::vector<Codice> codici;
        const char *spesa;
    };
    const std::vector<Caso> casi = {
        // 400 + 800 + 200 exempt = 1400: 28.571 and 57.143; the last non-exempt code takes
        // 100 - 28.571 = 71.429. 70 x 28.571 / 100 = 19.9997 -> 20.00; 70 x 71.429 / 100 = 50.0003.
        {"worked example",
         {{"10", "400", "28.571", "20"}, {"22", "800", "71.429", "50"}, {"E10", "200", "0", "0"}},
         "70"},
        // Equal thirds: 33.333, 33.333 and 33.334; 3.33 each, one cent unassigned.
        {"thirds", {{"22", "100", "33.333", "3.33"}, {"10", "100", "33.333", "3.33"}, {"4", "100", "33.334", "3.33"}},
         "10"},
        // A negative taxable amount takes no part: 300 and 100 of 400 share 40.
        {"negative code left out", {{"22", "-100", "0", "0"}, {"10", "300", "75", "30"}, {"4", "100", "25", "10"}},
         "40"},
        // Nothing to weigh by: the last code takes it all (codes come in code order: 10, then 22).
        {"total 0", {{"22", "0", "100", "10"}, {"10", "0", "0", "0"}}, "10"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        std::vector<Riga> righe;
        for (const Codice &k : c.codici) {
            Riga r;
            r.iva = QString::fromLatin1(k.iva);
            r.unitario = V(k.valore);
            righe.push_back(r);
        }
        Spesa rip;
        rip.spesa = QStringLiteral("RIP");
        rip.importo = V(c.spesa);
        auto p = piede(documento(Testata(), righe, {rip}));
        ASSERT_EQ(p->oiNumErrori, 0) << p->osErrori.toStdString();
        EXPECT_FALSE(p->ogIve.obEsiste(QStringLiteral("~§~Ç")));
        EXPECT_FALSE(p->obFattEsente);
        for (const Codice &k : c.codici) {
            SCOPED_TRACE(k.iva);
            const scIva &iva = p->ogIve.ogIva(QString::fromLatin1(k.iva));
            EXPECT_EQ(iva.odIncid, V(k.incid));
            EXPECT_EQ(iva.odSpeseRipart, V(k.quota));
            EXPECT_EQ(iva.odSValSpese, V(k.quota));
            if (V(k.quota) != Valuta()) {
                EXPECT_EQ(iva.odCPSValSpese(ContoSpese, false, vuoto, vuoto), V(k.quota));
            }
        }
    }
}

TEST_P(PiedeTest, SpreadOverExemptCodesOnly)
{
    // Every code exempt: the first one in code order ("41" before "E10") takes the whole expense,
    // down to its account and blank cost centre.
    for (const char *prezzi : {"N", "S"}) {
        SCOPED_TRACE(prezzi);
        Testata t;
        t.prezziIvati = QString::fromLatin1(prezzi);
        Riga a, b;
        a.iva = QStringLiteral("E10"), a.unitario = V("100");
        b.iva = QStringLiteral("41"), b.unitario = V("50");
        Spesa rip;
        rip.spesa = QStringLiteral("RIP");
        rip.importo = V("10");
        auto p = piede(documento(t, {a, b}, {rip}));
        ASSERT_EQ(p->oiNumErrori, 0) << p->osErrori.toStdString();
        EXPECT_TRUE(p->obFattEsente);
        const scIva &primo = p->ogIve.ogIva(QStringLiteral("41"));
        EXPECT_EQ(primo.odImpon, V("60"));
        EXPECT_EQ(primo.odSpeseRipart, V("10"));
        EXPECT_EQ(primo.odCPImpon(ContoSpese, true, vuoto, vuoto), V("10"));
        EXPECT_EQ(primo.odCPImpon(ContoSpese, false, vuoto, vuoto), V("10"));
        EXPECT_EQ(p->ogIve.ogIva(QStringLiteral("E10")).odImpon, V("100"));
        EXPECT_EQ(p->odTotEsente, V("160"));
        EXPECT_EQ(p->odTotFattura, V("160"));  // the expense is in the total, as it is in odTotSpese
        EXPECT_EQ(p->odTotSpese, V("10"));
    }
    // No code at all (descriptive lines only, without level management): nothing to spread on.
    menu.impostaVar(QStringLiteral("Mag.GesTaglie"), QStringLiteral("N"));
    Riga d;
    d.tipoRiga = QStringLiteral("D");
    Spesa rip;
    rip.spesa = QStringLiteral("RIP");
    rip.importo = V("10");
    auto q = piede(documento(Testata(), {d}, {rip}));
    EXPECT_EQ(q->oiNumErrori, 1);
    EXPECT_TRUE(q->osErrori.contains(QStringLiteral("(Ripartizione IVA spese)")));
}

TEST_P(PiedeTest, WithholdingRateAndContributions)
{
    // Lines of 1000 subject to withholding and 200 not; header rate 20.
    Riga sogg, nonSogg;
    sogg.unitario = V("1000");
    nonSogg.unitario = V("200"), nonSogg.soggRitAcc = QStringLiteral("N");
    Testata t;
    t.gruppo = QStringLiteral("15"), t.mastro = QStringLiteral("01"), t.conto = QStringLiteral("0003");
    t.percRitAcc = 20;
    const int32_t n = documento(t, {sogg, nonSogg});
    auto p = piede(n);
    ASSERT_EQ(p->oiNumErrori, 0) << p->osErrori.toStdString();
    EXPECT_EQ(p->odTotImpRitAcc, V("1000"));
    EXPECT_EQ(p->odTotImpRitAccEff, V("1000"));
    EXPECT_EQ(p->odRitAcc, V("200"));
    EXPECT_EQ(p->odTotPagare, V("1264"));  // 1200 + 264 - 200
    // A rate passed by the caller wins over the header's; 0 means none.
    EXPECT_EQ(piede(n, 2024, fatture(), 10)->odRitAcc, V("100"));
    auto zero = piede(n, 2024, fatture(), 0);
    EXPECT_EQ(zero->odRitAcc, Valuta());
    EXPECT_EQ(zero->odTotImpRitAcc, Valuta());

    // Contributions on a document without withholding: the base still comes from the inner run.
    struct Caso {
        const char *nome;
        Spesa spesa;
        const char *atteso;
    };
    const auto cp = [](double perc, const char *min, const char *max) {
        Spesa s;
        s.spesa = QStringLiteral("CP4");
        s.percentuale = perc;
        s.minimo = V(min), s.massimo = V(max);
        return s;
    };
    const std::vector<Caso> casi = {
        {"4 % of 1000", cp(4, "0", "0"), "40"},
        {"15 % above the maximum", cp(15, "0", "100"), "100"},
        {"1 % below the minimum", cp(1, "20", "0"), "20"},
        {"minimum above maximum", cp(15, "50", "40"), "50"},
    };
    t.percRitAcc = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        auto q = piede(documento(t, {sogg, nonSogg}, {c.spesa}));
        ASSERT_EQ(q->oiNumErrori, 0) << q->osErrori.toStdString();
        EXPECT_EQ(q->odTotImpRitAcc, V("1000"));
        EXPECT_EQ(q->odRitAcc, Valuta());
        EXPECT_EQ(q->ouTotCassaPrev, V(c.atteso));
        EXPECT_EQ(q->odTotSpese, V(c.atteso));
        EXPECT_EQ(q->ogSpesePerc.Valore(QStringLiteral("1")), V(c.atteso));
        // Booked as an expense at 22 %, outside the payment discount.
        EXPECT_EQ(q->ogIve.ogIva(QStringLiteral("22")).odSValSpese, V(c.atteso));
        EXPECT_EQ(q->odTotFattura, (V("1200") + V(c.atteso)).per(Valuta::daGrezzo(12200)));
    }

    // A fixed contribution in a band of the goods base (1200 here): charged from 1200 on.
    Spesa fisso;
    fisso.spesa = QStringLiteral("CPI");
    fisso.importo = V("50");
    for (const auto &[massimo, atteso] : {std::pair{"1200", "50"}, std::pair{"1200.01", "0"}}) {
        SCOPED_TRACE(massimo);
        fisso.massimo = V(massimo);
        auto q = piede(documento(t, {sogg, nonSogg}, {fisso}));
        ASSERT_EQ(q->oiNumErrori, 0) << q->osErrori.toStdString();
        EXPECT_EQ(q->ouTotCassaPrev, V(atteso));
        EXPECT_EQ(q->ouPercCassaPrev, V("4"));  // the master's percentage
    }

    // Not taxable: out of the tree and the expenses, taken off the amount to pay.
    menu.impostaParPers(QStringLiteral("Tutti"), QStringLiteral("CassaPrevNoImpon"), QStringLiteral("s"));
    auto r = piede(documento(t, {sogg, nonSogg}, {cp(4, "0", "0")}));
    ASSERT_EQ(r->oiNumErrori, 0) << r->osErrori.toStdString();
    EXPECT_TRUE(r->obCassaPrevNoImpon);
    EXPECT_EQ(r->ouTotCassaPrev, V("40"));
    EXPECT_EQ(r->odTotSpese, Valuta());
    EXPECT_EQ(r->ogSpesePerc.Valore(QStringLiteral("1")), Valuta());
    EXPECT_FALSE(r->ogSpese.Esiste(QStringLiteral("CAS")));
    EXPECT_EQ(r->odTotFattura, V("1464"));
    EXPECT_EQ(r->odTotPagare, V("1424"));
}

TEST_P(PiedeTest, ErrorsOfTheWithholdingBaseAreErrorsOfTheFooter)
{
    // No line is subject to withholding, but the spread expense is: the withholding base has
    // nothing to spread it on. The footer must not look good with a withholding tax of 0.
    Riga r;
    r.unitario = V("100"), r.soggRitAcc = QStringLiteral("N");
    Spesa rip;
    rip.spesa = QStringLiteral("RIP");
    rip.importo = V("10");
    rip.soggRitAcc = QStringLiteral("S");
    Testata t;
    t.percRitAcc = 20;
    auto p = piede(documento(t, {r}, {rip}));
    EXPECT_EQ(p->oiNumErrori, 1);
    EXPECT_TRUE(p->osErrori.contains(QStringLiteral("(Ripartizione IVA spese)"))) << p->osErrori.toStdString();
    EXPECT_TRUE(p->osErrori.contains(QStringLiteral("Totali ritenuta d'acconto non aggiornati")));
}

TEST_P(PiedeTest, PerDueDateChargesReadBack)
{
    // A bill of exchange with a collection charge per due date (the demo's TR60, one due date).
    Testata t;
    t.pagamento = QStringLiteral("TR60");
    t.bolli = QStringLiteral("S");
    Spesa btr;
    btr.spesa = QStringLiteral("BTR");
    btr.iva = QStringLiteral("15");
    btr.percentuale = 1.2;
    btr.gruppo = QStringLiteral("60"), btr.conto = QStringLiteral("0002");
    Riga r;
    r.unitario = V("1000");
    auto p = piede(documento(t, {r}, {btr}));
    ASSERT_EQ(p->oiNumErrori, 0) << p->osErrori.toStdString();
    EXPECT_EQ(p->oiSpeseScadNum(), 1);
    EXPECT_DOUBLE_EQ(p->odSpeseScad(1), 14.7);
    EXPECT_THROW(p->odSpeseScad(2), ErroreCalcolo);
    p->odSpeseScad(1, 15);
    EXPECT_DOUBLE_EQ(p->odSpeseScad(1), 15);
}

INSTANTIATE_TEST_SUITE_P(Motori, PiedeTest, prova::motori(), prova::nomeMotore);

namespace {

// Everything a footer gives, as text: the totals, the per-discount goods to the last bit, and
// the tree in its order (codes, accounts, cost-centre nodes) with the amounts of every node.
QStringList fotografia(const scCalcPiedeFat &p)
{
    const auto importi = [](const ImportiIva &n) {
        QStringList v;
        for (CampoImporto c : {&ImportiIva::odImpon, &ImportiIva::odImpos, &ImportiIva::odMerce,
                               &ImportiIva::odTotImpoImpos, &ImportiIva::odSVal, &ImportiIva::odSValPerSco,
                               &ImportiIva::odScoPagam, &ImportiIva::odSValOmaggio, &ImportiIva::odSValOmaggioPerSco,
                               &ImportiIva::odSValOmaggioT, &ImportiIva::odSValSpese})
            v << (n.*c).aTesto();
        return v.join(u' ');
    };
    const auto bit = [](double d) { return QString::number(d, 'g', 17); };
    QStringList f;
    f << QStringLiteral("totali %1 %2 %3 %4 %5 %6")
             .arg(p.odTotMerce.aTesto(), p.odTotImponibile.aTesto(), p.odTotIva.aTesto(), p.odTotEsente.aTesto(),
                  p.odTotFattura.aTesto(), p.odTotPagare.aTesto());
    for (int16_t i = 1; i <= p.oiNumSconti; ++i)
        f << QStringLiteral("sconto %1: %2").arg(i).arg(bit(p.odTotMerceSco(i).toDouble()));
    for (const scIva &iva : p.ogIve.ocCollIva) {
        f << QStringLiteral("iva %1: %2").arg(iva.osIva, importi(iva));
        for (int16_t i = 1; i <= iva.oiNumSconti; ++i)
            f << QStringLiteral("  sconto %1: %2").arg(i).arg(bit(iva.odMerceSco(i)));
        for (const scControP &conto : iva.ocCollControPte) {
            f << QStringLiteral("  conto %1: %2").arg(conto.osConto, importi(conto));
            for (const scControPCDCComp &cdc : conto.ocCdcCompetenza)
                f << QStringLiteral("    cdc %1/%2: %3").arg(cdc.osCentroDiCosto, cdc.osCompetenza, importi(cdc));
        }
    }
    return f;
}

}  // namespace

// The lines are taken in their own order (RigDet), whatever order they were stored in: the
// same lines written in other orders give the same footer, bit for bit, with the same tree.
TEST_P(PiedeTest, StorageOrderOfTheLinesChangesNothing)
{
    Testata t;
    t.scontoPag = QStringLiteral("2");
    // Codes in both cases, accounts, cost centres, cascades of growing and shrinking length (the
    // per-discount goods of a code depend on the order its lines come in), gifts, odd cents.
    struct {
        const char *iva, *unitario;
        double qta;
        const char *sconto, *conto, *cdc, *omaggio;
    } dati[] = {
        {"22", "10.33", 3, "10+5", "", "", "N"},        {"10", "7.77", 1, "", "60010002", "", "N"},
        {"e10", "50.01", 1, "", "", "", "N"},           {"22", "3.35", 7, "5", "60010002", "CM", "N"},
        {"4", "1.11", 9, "10+5+3", "", "", "N"},         {"E10", "20.05", 2, "3", "", "", "N"},
        {"22", "0.99", 13, "", "", "CM", "I"},           {"10", "12.50", 1, "20+10", "", "", "N"},
        {"22", "8.45", 2, "10+5+2.5", "", "", "N"},      {"4", "2.22", 3, "", "60010002", "", "S"},
        {"10", "0.07", 101, "50", "60010002", "", "N"},  {"22", "19.99", 1, "", "", "", "N"},
    };
    std::vector<Riga> righe;
    for (const auto &d : dati) {
        Riga r;
        r.iva = QString::fromLatin1(d.iva);
        r.unitario = V(d.unitario);
        r.qta = d.qta;
        r.sconto = QString::fromLatin1(d.sconto);
        r.conto = QString::fromLatin1(d.conto);
        r.centroDiCosto = QString::fromLatin1(d.cdc);
        r.omaggio = QString::fromLatin1(d.omaggio);
        righe.push_back(r);
    }
    auto base = piede(documento(t, righe));
    ASSERT_EQ(base->oiNumErrori, 0) << base->osErrori.toStdString();
    const QStringList atteso = fotografia(*base);
    // The codes in code order (compared without regard to case), named as their first line.
    QStringList codici;
    for (const scIva &iva : base->ogIve.ocCollIva)
        codici << iva.osIva;
    EXPECT_EQ(codici, (QStringList{QStringLiteral("10"), QStringLiteral("22"), QStringLiteral("4"),
                                   QStringLiteral("e10")}));

    const struct {
        const char *nome;
        std::vector<size_t> scrittura;
    } ordini[] = {
        {"reversed", {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"shuffled", {7, 2, 11, 0, 5, 9, 3, 10, 1, 8, 6, 4}},
        {"odd positions first", {1, 3, 5, 7, 9, 11, 0, 2, 4, 6, 8, 10}},
    };
    for (const auto &o : ordini) {
        SCOPED_TRACE(o.nome);
        auto p = piede(documento(t, righe, {}, fatture(), o.scrittura));
        ASSERT_EQ(p->oiNumErrori, 0) << p->osErrori.toStdString();
        EXPECT_EQ(fotografia(*p), atteso);
    }
}

}  // namespace
}  // namespace calcpiedefattest
