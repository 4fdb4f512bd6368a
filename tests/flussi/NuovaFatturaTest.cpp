// New invoices made from the menu's entries, as the clerk makes them: the header, its lines in the
// detail window, the totals back on the header; then the database and the windows against the
// figures of the demo company's price lists, worked out by hand.
#include "ProvaFlussi.h"

#include "calc/CalcPiedeFat.h"

#include <QLabel>
#include <QLocale>
#include <cmath>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace nuovafatturatest {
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
    // The customer pays by bank receipt with bank charges on: the header added the collection
    // charge of its terms, INC 2,50 (VAT 22) per due date, one due date.
    EXPECT_EQ(speseFattura(n), QStringList{u"INC|22|2.50"_s});
    // Goods 41,04 + 36,00 = 77,04; taxable 77,04 + 2,50 = 79,54.
    // VAT 22: (41,04 + 2,50) x 22% = 43,54 x 22% = 9,5788 -> 9,58; VAT 4: 36,00 x 4% = 1,44;
    // 11,02 in all; total 79,54 + 11,02 = 90,56.
    EXPECT_EQ(centesimi(u"TotMerce"_s, n), 7704);
    EXPECT_EQ(centesimi(u"TotImpon"_s, n), 7954);
    EXPECT_EQ(centesimi(u"TotIva"_s, n), 1102);
    EXPECT_EQ(centesimi(u"TotDocum"_s, n), 9056);
    EXPECT_EQ(w->lab(150)->text(), u"79,54"_s);
    EXPECT_EQ(w->lab(160)->text(), u"11,02"_s);
    EXPECT_EQ(w->lab(170)->text(), u"90,56"_s);
    // A new invoice has no due dates until the clerk builds them from its terms.
    EXPECT_TRUE(scadenzeFattura(n).isEmpty());
    rigeneraScadenze(*w);
    EXPECT_EQ(testi(), QStringList());
    // RB60FM: from the end of the month (31/03/2025), 2 months on to the end of the month: one
    // due date on 31/05/2025 for the whole 90,56.
    EXPECT_EQ(scadenzeFattura(n), QStringList{u"31/05/2025|90.56"_s});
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

// Every total of the footer shows the currency's two decimals, the expenses' too: on the invoice
// just made and on the invoice shown again.
TEST_P(NuovaFattura, ITotaliDelPiedeMostranoDueDecimali)
{
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    const int n = fatturaAccompagnatoria(*w);
    ASSERT_EQ(n, kNuova) << testi().join(u'|').toStdString();
    const auto totali = [w] {
        QStringList t;
        for (int i : {140, 130, 150, 160, 170})
            t << w->lab(i)->text();
        return t;
    };
    // Goods 77,04, expenses 2,50 (the collection charge), taxable 79,54, VAT 11,02, total 90,56.
    const QStringList attesi{u"77,04"_s, u"2,50"_s, u"79,54"_s, u"11,02"_s, u"90,56"_s};
    EXPECT_EQ(totali(), attesi);
    mostraFattura(*w, n);
    EXPECT_EQ(totali(), attesi);
    // An invoice whose expenses are round shows them with their decimals too.
    mostraFattura(*w, 4);
    const QString spese = w->lab(130)->text();
    EXPECT_TRUE(spese.isEmpty() || spese.section(u',', 1).size() == 2) << spese.toStdString();
}

// An invoice of goods at four rates made on the demo company as the clerk makes it, the header's
// VAT code left as the company proposes it: the demo proposes none, so every line takes its
// article's code, and the footer and the due dates follow the four rates.
TEST_P(NuovaFattura, IvaMistaOgniRigaPrendeLIvaDelSuoArticolo)
{
    frmFattTest *w = avviaProgramma(u"Fatture dirette e riepilogative"_s);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(prossimoNumero(), kNuova);
    nuovaFattura(*w);
    // The town council: price list L1, payment BB30, no bank charges, no VAT code of its own.
    cliente(*w, u"15-01-0007"_s);
    EXPECT_EQ(w->txt(270)->text(), QString());
    premi(*w, u"Salva"_s);
    comandoFinito(*w);
    frmFattDett *d = dettaglio(*w);
    ASSERT_NE(d, nullptr) << testi().join(u'|').toStdString();
    rigaArticolo(*d, u"MAN-FAI"_s, u"2"_s);
    rigaArticolo(*d, u"NAS-FFP2"_s, u"4"_s);
    rigaArticolo(*d, u"POSA-H"_s, u"3"_s);
    rigaArticolo(*d, u"VIT-M6-30"_s, u"10"_s);
    premi(*d, u"Chiudi"_s);
    comandoFinito(*w);
    EXPECT_TRUE(testi().isEmpty());

    EXPECT_EQ(valore(u"SELECT COALESCE(Iva, '') FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNuova}).toString(),
              QString());
    // L1 prices, each line with its article's VAT code:
    //   MAN-FAI   (book, 4%)     2 x 18,00 = 36,00
    //   NAS-FFP2  (mask, 5%)     4 x  9,50 = 38,00
    //   POSA-H    (labour, 10%)  3 x 32,00 = 96,00
    //   VIT-M6-30 (screws, 22%) 10 x  4,80 = 48,00 (the quantity discount starts at 50)
    EXPECT_EQ(righeFattura(kNuova), (QStringList{u"A|MAN-FAI|2.00|18.00||4|36.00"_s, u"A|NAS-FFP2|4.00|9.50||5|38.00"_s,
                                                 u"A|POSA-H|3.00|32.00||10|96.00"_s,
                                                 u"A|VIT-M6-30|10.00|4.80||22|48.00"_s}));
    // The footer by rate, "code|taxable|tax":
    //   4%:  36,00 x 0,04 = 1,44
    //   5%:  38,00 x 0,05 = 1,90
    //   10%: 96,00 x 0,10 = 9,60
    //   22%: 48,00 x 0,22 = 10,56
    scCalcPiedeFat p;
    p.osTabTesta = u"FatTest"_s;
    p.osTabDett = u"FatDett"_s;
    p.osTabLiv = u"FatLiv"_s;
    p.osTabSpese = u"FatSpese"_s;
    p.CalcPiedeFat(kAnno, kNuova, false, -1);
    ASSERT_EQ(p.oiNumErrori, 0) << p.osErrori.toStdString();
    QStringList aliquote;
    for (const scIva &iva : p.ogIve.ocCollIva)
        aliquote << u"%1|%2|%3"_s.arg(iva.osIva, QString::number(iva.odImpon.aDouble(), 'f', 2),
                                      QString::number(iva.odImpos.aDouble(), 'f', 2));
    EXPECT_EQ(aliquote, (QStringList{u"10|96.00|9.60"_s, u"22|48.00|10.56"_s, u"4|36.00|1.44"_s, u"5|38.00|1.90"_s}));
    // Taxable 36,00 + 38,00 + 96,00 + 48,00 = 218,00; VAT 1,44 + 1,90 + 9,60 + 10,56 = 23,50;
    // total 241,50 (every line at 22% would have made 218,00 + 47,96 = 265,96).
    EXPECT_TRUE(speseFattura(kNuova).isEmpty());
    EXPECT_EQ(centesimi(u"TotMerce"_s, kNuova), 21800);
    EXPECT_EQ(centesimi(u"TotImpon"_s, kNuova), 21800);
    EXPECT_EQ(centesimi(u"TotIva"_s, kNuova), 2350);
    EXPECT_EQ(centesimi(u"TotDocum"_s, kNuova), 24150);
    EXPECT_EQ(w->lab(150)->text(), u"218,00"_s);
    EXPECT_EQ(w->lab(160)->text(), u"23,50"_s);
    EXPECT_EQ(w->lab(170)->text(), u"241,50"_s);
    rigeneraScadenze(*w);
    EXPECT_EQ(testi(), QStringList());
    // BB30: one due date 30 days from the invoice's date, 14/03/2025 + 30 = 13/04/2025, for the
    // whole 241,50.
    EXPECT_EQ(scadenzeFattura(kNuova), QStringList{u"13/04/2025|241.50"_s});
    EXPECT_EQ(blocchi(kNuova), 0);
    EXPECT_EQ(righeDiLavoro(kNuova), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, NuovaFattura, prova::motori(), prova::nomeMotore);

// ---- retail and direct invoices ----

struct CasoDueRighe {
    const char *nome;
    QString voce;      // the menu's entry
    QString tipoDoc;   // the document type the clerk types (empty: the proposed one)
    QString cliente;
    std::pair<QString, QString> righe[2];  // article and quantity
    QString prezziIvati;
    QStringList attese;  // as righeFattura gives them
    qint64 merce, imponibile, iva, totale;  // cents
    QStringList scadenze;  // as scadenzeFattura gives them
};

class DueRighe : public FlussoCon<std::tuple<Motore, CasoDueRighe>> {};

// A total on the header as the clerk reads it, in cents.
qint64 mostrato(const QLabel *l)
{
    return std::llround(QLocale(QLocale::Italian).toDouble(l->text()) * 100.0);
}

TEST_P(DueRighe, SalvataConLeSueRigheEITotaliDelPiede)
{
    const CasoDueRighe &c = std::get<1>(GetParam());
    frmFattTest *w = avviaProgramma(c.voce);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(prossimoNumero(), kNuova);
    nuovaFattura(*w);
    if (!c.tipoDoc.isEmpty()) {
        scrivi(*w, 40, c.tipoDoc);
        QTest::keyClick(w->txt(40), Qt::Key_Tab);
    }
    cliente(*w, c.cliente);
    scrivi(*w, 270, QString());
    QTest::keyClick(w->txt(270), Qt::Key_Tab);
    premi(*w, u"Salva"_s);
    comandoFinito(*w);
    frmFattDett *d = dettaglio(*w);
    ASSERT_NE(d, nullptr) << testi().join(u'|').toStdString();
    for (const auto &[articolo, qta] : c.righe)
        rigaArticolo(*d, articolo, qta);
    premi(*d, u"Chiudi"_s);
    comandoFinito(*w);
    EXPECT_TRUE(testi().isEmpty());

    EXPECT_EQ(righeFattura(kNuova), c.attese);
    EXPECT_EQ(valore(u"SELECT PrezziIvati FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kNuova}).toString(),
              c.prezziIvati);
    EXPECT_EQ(centesimi(u"TotMerce"_s, kNuova), c.merce);
    EXPECT_EQ(centesimi(u"TotImpon"_s, kNuova), c.imponibile);
    EXPECT_EQ(centesimi(u"TotIva"_s, kNuova), c.iva);
    EXPECT_EQ(centesimi(u"TotDocum"_s, kNuova), c.totale);
    EXPECT_EQ(mostrato(w->lab(150)), c.imponibile);
    EXPECT_EQ(mostrato(w->lab(160)), c.iva);
    EXPECT_EQ(mostrato(w->lab(170)), c.totale);
    // Neither customer has bank charges: no expense row.
    EXPECT_TRUE(speseFattura(kNuova).isEmpty());
    rigeneraScadenze(*w);
    EXPECT_EQ(testi(), QStringList());
    EXPECT_EQ(scadenzeFattura(kNuova), c.scadenze);
    EXPECT_EQ(blocchi(kNuova), 0);
    EXPECT_EQ(righeDiLavoro(kNuova), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fatture, DueRighe,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            // LIVA prices include VAT: NAS-FFP2 12,90 (VAT 5), VIT-M6-30 7,90 (VAT 22).
            //   5%:  2 x 12,90 = 25,80 gross; 25,80 / 1,05 = 24,571 -> 24,57; VAT 24,57 x 5% = 1,2285
            //        -> 1,23; 24,57 + 1,23 = 25,80.
            //   22%: 7,90 gross; 7,90 / 1,22 = 6,4754 -> 6,48, but 6,48 + 1,43 (6,48 x 22% = 1,4256)
            //        = 7,91 passes the gross: taxable 6,47, VAT 7,90 - 6,47 = 1,43.
            //   Taxable 24,57 + 6,47 = 31,04; VAT 1,23 + 1,43 = 2,66; total 33,70.
            CasoDueRighe{"Dettagliante con listino IVA inclusa", u"Fatture dettaglianti"_s, u"FD"_s, u"15-01-0006"_s,
                         {{u"NAS-FFP2"_s, u"2"_s}, {u"VIT-M6-30"_s, u"1"_s}}, u"S"_s,
                         {u"A|NAS-FFP2|2.00|12.90||5|25.80"_s, u"A|VIT-M6-30|1.00|7.90||22|7.90"_s},
                         3104, 3104, 266, 3370,
                         // RD, cash on the invoice: one due date on the invoice's date, 33,70.
                         {u"14/03/2025|33.70"_s}},
            // L1 prices: POSA-H 32,00 (VAT 10), NAS-FFP2 9,50 (VAT 5).
            //   3 x 32,00 = 96,00, VAT 9,60; 4 x 9,50 = 38,00, VAT 1,90.
            //   Taxable 134,00; VAT 11,50; total 145,50.
            CasoDueRighe{"Diretta con listino rivenditori", u"Fatture dirette e riepilogative"_s, QString(),
                         u"15-01-0007"_s, {{u"POSA-H"_s, u"3"_s}, {u"NAS-FFP2"_s, u"4"_s}}, u"N"_s,
                         {u"A|POSA-H|3.00|32.00||10|96.00"_s, u"A|NAS-FFP2|4.00|9.50||5|38.00"_s},
                         13400, 13400, 1150, 14550,
                         // BB30, 30 days from the invoice's date: 14/03/2025 + 30 = 13/04/2025.
                         {u"13/04/2025|145.50"_s}})),
    prova::nomeMotoreCaso);

}  // namespace
}  // namespace nuovafatturatest
}  // namespace provaflussi
