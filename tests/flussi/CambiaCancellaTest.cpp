// The accompanying invoice of the paths changed and deleted as the clerk does it: a quantity
// changed in the detail window moves the totals; the invoice deleted from the header leaves no
// row anywhere and its number goes to the next new invoice.
#include "ProvaFlussi.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace {

// The demo company's invoices of 2025 are numbers 1 to 8: the invoice of the paths is number 9.
constexpr int kFattura = 9;

class CambiaCancella : public Flusso {};

TEST_P(CambiaCancella, LaQuantitaCambiataNelDettaglioMuoveITotali)
{
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(fatturaAccompagnatoria(*w), kFattura);
    // The invoice shown again as the clerk finds it: a new search, by its number.
    mostraFattura(*w, kFattura);
    premi(*w, u"Dettaglio"_s);
    frmFattDett *d = dettaglio(*w);
    ASSERT_NE(d, nullptr) << testi().join(u'|').toStdString();
    // The first line (VIT-M6-30) from 10 to 20 boxes; its discount stays.
    ASSERT_EQ(d->txt(20)->text(), u"VIT-M6-30"_s);
    scrivi(*d, 30, u"20"_s);
    esci(*d, 30);
    premi(*d, u"Salva"_s);
    azioniFinite(*d);
    premi(*d, u"Chiudi"_s);
    comandoFinito(*w);
    EXPECT_TRUE(testi().isEmpty());

    //   20 x 4,80 = 96,00; less 10% = 86,40; less 5% = 82,08 (VAT 22: 18,0576 -> 18,06)
    //    2 x 18,00 = 36,00 (VAT 4: 1,44)
    //   Taxable 118,08; VAT 19,50; total 137,58.
    EXPECT_EQ(righeFattura(kFattura), (QStringList{u"A|VIT-M6-30|20.00|4.80|10+5|22|82.08"_s,
                                                   u"A|MAN-FAI|2.00|18.00||4|36.00"_s,
                                                   u"D|Consegna a mezzo corriere|||||"_s}));
    EXPECT_EQ(centesimi(u"TotImpon"_s, kFattura), 11808);
    EXPECT_EQ(centesimi(u"TotIva"_s, kFattura), 1950);
    EXPECT_EQ(centesimi(u"TotDocum"_s, kFattura), 13758);
    EXPECT_EQ(w->lab(150)->text(), u"118,08"_s);
    EXPECT_EQ(w->lab(160)->text(), u"19,5"_s);
    EXPECT_EQ(w->lab(170)->text(), u"137,58"_s);
    EXPECT_EQ(blocchi(kFattura), 0);
    EXPECT_EQ(righeDiLavoro(kFattura), 0);
}

TEST_P(CambiaCancella, LaFatturaCancellataNonLasciaRigheERestituisceIlNumero)
{
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(fatturaAccompagnatoria(*w), kFattura);
    // What the expenses and due-dates windows add to it (its e-invoice row the header wrote).
    esegui(u"INSERT INTO FatScadenze (Anno, NumRif, DataScad, PagTipo, Importo) VALUES (?, ?, ?, 'RB', 87.51)"_s,
           {kAnno, kFattura, QDate(2025, 5, 31)});
    esegui(u"INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa, Iva, Importo) VALUES (?, ?, 1, 'TR', '22', 25)"_s,
           {kAnno, kFattura});
    const int altre = valore(u"SELECT COUNT(*) FROM FatDett WHERE Anno = ? AND NumRif <> ?"_s, {kAnno, kFattura}).toInt();
    ASSERT_GT(righeOvunque(kFattura), 5);

    risposte = {1};  // "Confermi cancellazione di questa fattura"
    premi(*w, u"Cancella"_s);
    comandoFinito(*w);
    EXPECT_EQ(testi(), QStringList{u"Confermi cancellazione di questa fattura\r\nE di tutti i relativi dettagli"_s});
    EXPECT_EQ(righeOvunque(kFattura), 0);
    // The other invoices keep their lines.
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatDett WHERE Anno = ?"_s, {kAnno}).toInt(), altre);

    // The next new invoice takes the number given back.
    nuovaFattura(*w);
    cliente(*w, u"15-01-0008"_s);
    premi(*w, u"Salva"_s);
    comandoFinito(*w);
    EXPECT_EQ(w->txt(10)->text(), QString::number(kFattura));
    EXPECT_EQ(righe(u"FatTest"_s, kFattura), 1);
    if (frmFattDett *d = dettaglio(*w)) {
        premi(*d, u"Chiudi"_s);
        comandoFinito(*w);
    }
    EXPECT_EQ(blocchi(kFattura), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, CambiaCancella, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace provaflussi
