// A reader file loaded into a new invoice, end to end: the program started from the menu
// stand-in, the profile in the program's INI file and switched on by its program parameter, the
// header saved with its customer, the file of the barcode reader (fixed columns, Windows-1252,
// CR LF) loaded from the detail window's toolbar as the clerk loads it. An unknown code stops at
// its row, which the clerk drops; a drill with a RAEE levy gets its levy row. The clerk closes
// the lines: the invoice holds the file's lines and the levy row, the unknown code is listed and
// the file is kept for the clerk to see to.
#include "ProvaFlussi.h"

#include "suite/core/FileIni.h"
#include "support/Attesa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace letturaflussotest {
namespace {

// The demo company's invoices of 2025 are numbers 1 to 8: a new one is number 9.
constexpr int kNuova = 9;

// A record of the reader and the line it must give on the invoice (as righeFattura gives it).
struct Record {
    const char16_t *codice;  // "#" before an article code: the reader scanned its barcode
    int qta;
    const char16_t *riga;    // nullptr: the record gives no line
};

// Customer 15-01-0008 buys on list L1 on 14/03/2025: VIT-M6-30 4,80 (VAT 22), NAS-FFP2 9,50
// (VAT 5), MAN-FAI 18,00 (VAT 4), POSA-H 32,00 (VAT 10), TRA-18V 149,00 (VAT 22) with its levy
// RAEE-R4 at 0,40 of the base list (VAT 22). Each record is a line: quantity x price.
const Record kRecord[] = {
    {u"#VIT-M6-30", 10, u"A|VIT-M6-30|10.00|4.80||22|48.00"},   // 10 x 4,80
    {u"NAS-FFP2", 4, u"A|NAS-FFP2|4.00|9.50||5|38.00"},         // 4 x 9,50
    {u"#MAN-FAI", 1, u"A|MAN-FAI|1.00|18.00||4|18.00"},
    {u"POSA-H", 2, u"A|POSA-H|2.00|32.00||10|64.00"},           // 2 x 32,00
    {u"TRA-18V", 1, u"A|TRA-18V|1.00|149.00||22|149.00"},
    {u"CAFFÈ-TAZZA", 3, nullptr},                               // no such article
    {u"VIT-M6-30", 5, u"A|VIT-M6-30|5.00|4.80||22|24.00"},      // 5 x 4,80
    {u"#NAS-FFP2", 2, u"A|NAS-FFP2|2.00|9.50||5|19.00"},        // 2 x 9,50
    {u"MAN-FAI", 3, u"A|MAN-FAI|3.00|18.00||4|54.00"},          // 3 x 18,00
    {u"VIT-M6-30", 1, u"A|VIT-M6-30|1.00|4.80||22|4.80"},
    {u"NAS-FFP2", 1, u"A|NAS-FFP2|1.00|9.50||5|9.50"},
    {u"#POSA-H", 1, u"A|POSA-H|1.00|32.00||10|32.00"},
    {u"#VIT-M6-30", 20, u"A|VIT-M6-30|20.00|4.80||22|96.00"},   // 20 x 4,80
    {u"MAN-FAI", 2, u"A|MAN-FAI|2.00|18.00||4|36.00"},          // 2 x 18,00
    {u"NAS-FFP2", 10, u"A|NAS-FFP2|10.00|9.50||5|95.00"},       // 10 x 9,50
    {u"VIT-M6-30", 2, u"A|VIT-M6-30|2.00|4.80||22|9.60"},       // 2 x 4,80
    {u"POSA-H", 4, u"A|POSA-H|4.00|32.00||10|128.00"},          // 4 x 32,00
    {u"#MAN-FAI", 5, u"A|MAN-FAI|5.00|18.00||4|90.00"},         // 5 x 18,00
    {u"VIT-M6-30", 3, u"A|VIT-M6-30|3.00|4.80||22|14.40"},      // 3 x 4,80
    {u"NAS-FFP2", 5, u"A|NAS-FFP2|5.00|9.50||5|47.50"},         // 5 x 9,50
};
// The drill's levy row follows the drill's: its quantity at 0,40.
constexpr int kDopoLevy = 4;  // index of the drill's record
const QString kRigaLevy = u"A|RAEE-R4|1.00|0.40||22|0.40"_s;

class LetturaFlusso : public Flusso {
protected:
    QString scarico() const { return QDir(menu->cartella()).filePath(u"lettore/scarico.txt"_s); }

    // The reader profile of the program's INI file (code 1-13, quantity 15-19, barcode first, the
    // file deleted after a clean load) and the program parameter that turns it on.
    void profilo()
    {
        FileIni ini(QDir(menu->cartella()).filePath(u"ditta.ini"_s));
        const std::pair<QString, QString> chiavi[] = {
            {u"Descr"_s, u"Lettore standard"_s}, {u"FileOrigine"_s, scarico()}, {u"FissoSep"_s, u"F"_s},
            {u"CodInizio"_s, u"1"_s},           {u"CodLung"_s, u"13"_s},       {u"QtaInizio"_s, u"15"_s},
            {u"QtaLung"_s, u"5"_s},             {u"CancFile"_s, u"S"_s},       {u"CodArtSeqRic"_s, u"BC"_s}};
        for (const auto &[k, v] : chiavi)
            ASSERT_TRUE(ini.scrivi(u"LettArtDafile"_s, k, v)) << ini.errore().toStdString();
        menu->nelFilo([](Menu::ServerMenu &s) {
            s.stato().impostaVar(NomeParPers(u"Fatture"_s, u"LettArtDafile"_s), u"S"_s);
        });
    }

    // The reader's file: code in columns 1-13, quantity in 15-19 with leading zeros; Windows-1252
    // with CR LF. The records as written, in order.
    QStringList scriviFile()
    {
        QStringList righe;
        for (const Record &r : kRecord) {
            QString codice = QString::fromUtf16(r.codice);
            if (codice.startsWith(u'#'))
                codice = valore(u"SELECT BarCode FROM Articoli WHERE Articolo = ?"_s, {codice.mid(1)}).toString();
            righe << codice.leftJustified(13) + u' ' + u"%1"_s.arg(r.qta, 5, 10, QChar(u'0'));
        }
        QDir().mkpath(QFileInfo(scarico()).path());
        QFile f(scarico());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Cp1252::inByte(righe.join(u"\r\n"_s) + u"\r\n"_s));
        return righe;
    }
};

TEST_P(LetturaFlusso, FileDelLettoreConCodiceIgnotoERigaRaee)
{
    profilo();
    const QStringList record = scriviFile();
    ASSERT_EQ(record.size(), 20);
    // The unknown code's "È" is one byte in the file: its columns stay those of the profile.
    ASSERT_EQ(QFile(scarico()).size(), 20 * (19 + 2));

    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(prossimoNumero(), kNuova);
    frmFattDett *d = nuovaConDettaglio(*w, u"15-01-0008"_s);
    ASSERT_NE(d, nullptr);
    testi();

    // The profile is usable: its button is on the toolbar.
    ASSERT_TRUE(d->tolLinPag->visibile(u"LetturaDaFile"_s));
    premi(*d, u"LetturaDaFile"_s);
    // The unknown code leaves its row waiting for the clerk, who drops it; the load goes on.
    int annullate = 0;
    for (int i = 0; i < 5; ++i) {
        azioniFinite(*d);
        if (!d->mbLetturaInCorso)
            break;
        ++annullate;
        premi(*d, u"Annulla"_s);
    }
    azioniFinite(*d);
    ASSERT_FALSE(d->mbLetturaInCorso) << testi().join(u'|').toStdString();
    EXPECT_EQ(annullate, 1);
    const QStringList mostrati = testi();
    // The unknown code is reported, and the file, not all loaded, stays though its profile deletes
    // a loaded file.
    ASSERT_FALSE(mostrati.isEmpty());
    EXPECT_EQ(mostrati.last(), u"Il file ("_s + scarico() + u") non è stato cancellato: record non caricati:\r\n"_s +
                                   record.at(5))
        << mostrati.join(u'|').toStdString();
    EXPECT_TRUE(QFile::exists(scarico()));

    premi(*d, u"Chiudi"_s);
    comandoFinito(*w);

    QStringList attese;
    for (int i = 0; i < 20; ++i) {
        if (kRecord[i].riga)
            attese << QString::fromUtf16(kRecord[i].riga);
        if (i == kDopoLevy)
            attese << kRigaLevy;
    }
    ASSERT_EQ(attese.size(), 20);
    EXPECT_EQ(righeFattura(kNuova), attese);
    // Goods by VAT code:
    //   22: VIT-M6-30 48,00 + 24,00 + 4,80 + 96,00 + 9,60 + 14,40 = 196,80; TRA-18V 149,00;
    //       RAEE-R4 0,40; 346,20
    //    5: NAS-FFP2 38,00 + 19,00 + 9,50 + 95,00 + 47,50 = 209,00
    //    4: MAN-FAI 18,00 + 54,00 + 36,00 + 90,00 = 198,00
    //   10: POSA-H 64,00 + 32,00 + 128,00 = 224,00
    // Goods 346,20 + 209,00 + 198,00 + 224,00 = 977,20; the customer's collection charge INC 2,50
    // (VAT 22): taxable 979,70.
    // VAT: 22% of 348,70 = 76,714 -> 76,71; 5% of 209,00 = 10,45; 4% of 198,00 = 7,92;
    // 10% of 224,00 = 22,40; 117,48 in all. Total 979,70 + 117,48 = 1.097,18.
    EXPECT_EQ(centesimi(u"TotMerce"_s, kNuova), 97720);
    EXPECT_EQ(centesimi(u"TotImpon"_s, kNuova), 97970);
    EXPECT_EQ(centesimi(u"TotIva"_s, kNuova), 11748);
    EXPECT_EQ(centesimi(u"TotDocum"_s, kNuova), 109718);
    EXPECT_EQ(w->lab(170)->text(), u"1.097,18"_s);
    // The drill names its levy row, and the levy row is of the drill's levy article.
    EXPECT_EQ(valore(u"SELECT l.Articolo FROM FatDett a JOIN FatDett l ON l.Anno = a.Anno AND l.NumRif = a.NumRif "
                     "AND l.RigLiv = a.RigLivRAEE WHERE a.Anno = ? AND a.NumRif = ? AND a.Articolo = 'TRA-18V'"_s,
                     {kAnno, kNuova}),
              QVariant(u"RAEE-R4"_s));
    EXPECT_EQ(blocchi(kNuova), 0);
    EXPECT_EQ(righeDiLavoro(kNuova), 0);
    EXPECT_TRUE(QFile::exists(scarico()));
}

INSTANTIATE_TEST_SUITE_P(Motori, LetturaFlusso, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace letturaflussotest
}  // namespace provaflussi
