// The close of the detail window writes the lines and the header's totals and stamp duty that
// follow from them together, for the invoice the window was opened on: a failure between them
// leaves the invoice whole as it was, and a header showing another invoice meanwhile takes none
// of it.
#include "ProvaFlussi.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace chiusuradettagliotest {
namespace {

constexpr int kFattura = 9;  // the invoice of the paths (the demo company's of 2025 are 1 to 8)
constexpr int kAltra = 8;    // a demo invoice

// The invoice of the paths with 20 VIT-M6-30 in place of 10: goods 82,08 at 22% and 36,00 at 4%,
// the collection charge 2,50 at 22%: taxable 120,58, VAT 18,61 + 1,44, total 140,63.
const QStringList kVenti = {u"A|VIT-M6-30|20.00|4.80|10+5|22|82.08"_s, u"A|MAN-FAI|2.00|18.00||4|36.00"_s,
                            u"D|Consegna a mezzo corriere|||||"_s, u"12058"_s, u"2005"_s, u"14063"_s};

class ChiusuraDettaglio : public Flusso {
protected:
    // The program started, the invoice of the paths made and shown again, its detail window open
    // with the first line's quantity raised to 20 and saved in the window; the messages so far
    // forgotten.
    void venti(frmFattTest *&w, frmFattDett *&d)
    {
        w = avviaProgramma(u"Fatture accompagnatorie"_s);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(fatturaAccompagnatoria(*w), kFattura);
        mostraFattura(*w, kFattura);
        premi(*w, u"Dettaglio"_s);
        d = dettaglio(*w);
        ASSERT_NE(d, nullptr) << testi().join(u'|').toStdString();
        scrivi(*d, 30, u"20"_s);
        esci(*d, 30);
        premi(*d, u"Salva"_s);
        azioniFinite(*d);
        testi();
    }
    // The header's totals of an invoice and its lines' count.
    QStringList totali(int numRif)
    {
        QStringList t;
        for (const QString &c : {u"TotMerce"_s, u"TotSpese"_s, u"TotIva"_s, u"TotImpon"_s, u"TotDocum"_s})
            t << QString::number(centesimi(c, numRif));
        return t << QString::number(righe(u"FatDett"_s, numRif));
    }
};

// The header's row refuses every write: the totals cannot follow the lines, so the lines do not
// go either. Once it takes writes again, the same close stores both.
TEST_P(ChiusuraDettaglio, UnaScritturaDeiTotaliRifiutataLasciaLaFatturaInteraComEra)
{
    frmFattTest *w = nullptr;
    frmFattDett *d = nullptr;
    ASSERT_NO_FATAL_FAILURE(venti(w, d));
    const QStringList prima = impronta(kFattura);
    guasto(u"FatTest"_s, u"UPDATE"_s);

    premi(*d, u"Chiudi"_s);
    azioniFinite(*d);

    const QStringList detti = testi();
    ASSERT_EQ(detti.size(), 1) << detti.join(u'|').toStdString();
    EXPECT_TRUE(detti[0].startsWith(u"Errore"_s)) << detti[0].toStdString();
    EXPECT_EQ(impronta(kFattura), prima);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->txt(30)->text(), u"20"_s);
    EXPECT_EQ(blocchi(kFattura), 1);

    riparaGuasto(u"FatTest"_s);
    premi(*d, u"Chiudi"_s);
    comandoFinito(*w);
    EXPECT_EQ(dettaglio(*w), nullptr);
    EXPECT_EQ(impronta(kFattura), kVenti);
    // The header shows what it stored.
    EXPECT_EQ(w->lab(170)->text(), u"140,63"_s);
    EXPECT_TRUE(w->ogComPag.CampiVariati().isEmpty());
    EXPECT_EQ(blocchi(kFattura), 0);
}

// Whatever the header shows when the detail closes, the totals stored are those of the invoice
// the detail was opened on, and nothing of another invoice moves: not its totals, not its due
// dates.
TEST_P(ChiusuraDettaglio, ITotaliSonoQuelliDellaFatturaDelDettaglioAncheSeLaTestataNeMostraUnAltra)
{
    frmFattTest *w = nullptr;
    frmFattDett *d = nullptr;
    ASSERT_NO_FATAL_FAILURE(venti(w, d));
    // The other invoice has due dates the header would open.
    if (righe(u"FatScadenze"_s, kAltra) == 0)
        esegui(u"INSERT INTO FatScadenze (Anno, NumRif, DataScad, PagTipo, Importo) VALUES (?, ?, ?, 'RD', 10)"_s,
               {kAnno, kAltra, QDate(2025, 4, 30)});
    const QStringList altraPrima = totali(kAltra);
    const QStringList scadenzeAltra = scadenzeFattura(kAltra);
    // However it came to move, the header stands on the other invoice now.
    ASSERT_TRUE(w->ogComPag.MostraChiave({kAnno, kAltra}));
    ASSERT_EQ(w->txt(10)->text().toInt(), kAltra);

    premi(*d, u"Chiudi"_s);
    comandoFinito(*w);

    EXPECT_EQ(dettaglio(*w), nullptr);
    EXPECT_EQ(impronta(kFattura), kVenti);
    EXPECT_EQ(totali(kAltra), altraPrima);
    EXPECT_EQ(scadenzeFattura(kAltra), scadenzeAltra);
    EXPECT_EQ(finestraScadenze(*w), nullptr);
    EXPECT_EQ(blocchi(kFattura), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, ChiusuraDettaglio, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace chiusuradettagliotest
}  // namespace provaflussi
