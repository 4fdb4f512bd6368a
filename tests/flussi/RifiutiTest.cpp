// Refusals lose nothing: a save a check refuses, or a write-back the database refuses, leaves the
// stored invoice exactly as it was, keeps what the clerk typed in the window, says why, and
// leaves no lock or working row behind once the clerk gives up.
#include "ProvaFlussi.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace rifiutitest {
namespace {

constexpr int kFattura = 9;  // the invoice of the paths (the demo company's of 2025 are 1 to 8)

// The invoice of the paths as fatturaAccompagnatoria leaves it.
const QStringList kRighe = {u"A|VIT-M6-30|10.00|4.80|10+5|22|41.04"_s, u"A|MAN-FAI|2.00|18.00||4|36.00"_s,
                            u"D|Consegna a mezzo corriere|||||"_s};

class Rifiuti : public Flusso {
protected:
    // The program started, the invoice of the paths made, shown again by its number and its
    // detail window opened on it; the messages so far forgotten.
    void apriDettaglio(frmFattTest *&w, frmFattDett *&d)
    {
        w = avviaProgramma(u"Fatture accompagnatorie"_s);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(fatturaAccompagnatoria(*w), kFattura);
        mostraFattura(*w, kFattura);
        premi(*w, u"Dettaglio"_s);
        d = dettaglio(*w);
        ASSERT_NE(d, nullptr) << testi().join(u'|').toStdString();
        testi();
    }
};

TEST_P(Rifiuti, UnaRigaSenzaArticoloNeDescrizioneNonSiSalva)
{
    frmFattTest *w = nullptr;
    frmFattDett *d = nullptr;
    ASSERT_NO_FATAL_FAILURE(apriDettaglio(w, d));
    const QStringList prima = impronta(kFattura);

    premi(*d, u"Nuovo"_s);
    azioniFinite(*d);
    scrivi(*d, 30, u"3"_s);
    esci(*d, 30);
    scrivi(*d, 60, u"5"_s);
    esci(*d, 60);
    premi(*d, u"Salva"_s);
    azioniFinite(*d);
    EXPECT_EQ(testi(), QStringList{u"Manca l'articolo o descrizione non compilata"_s});
    // The new row stays in the window as typed.
    EXPECT_EQ(d->ogLinPag->Stato(), 2);
    EXPECT_EQ(d->txt(30)->text(), u"3"_s);
    EXPECT_EQ(d->txt(60)->text(), u"5,0000"_s);
    EXPECT_EQ(righe(u"FatDettApp"_s, kFattura), 3);
    EXPECT_EQ(impronta(kFattura), prima);

    // The clerk drops the row and closes: the invoice is as it was, nothing held.
    risposte = {1};
    premi(*d, u"Annulla"_s);
    azioniFinite(*d);
    EXPECT_EQ(testi(), QStringList{u"Annullare le modifiche della riga?"_s});
    premi(*d, u"Chiudi"_s);
    comandoFinito(*w);
    EXPECT_TRUE(testi().isEmpty());
    EXPECT_EQ(dettaglio(*w), nullptr);
    EXPECT_EQ(impronta(kFattura), prima);
    // The invoice of the paths as stored: taxable 79,54, VAT 11,02, total 90,56 (goods and the
    // collection charge, worked out in the new-invoice path).
    EXPECT_EQ(impronta(kFattura), kRighe + QStringList({u"7954"_s, u"1102"_s, u"9056"_s}));
    EXPECT_EQ(blocchi(kFattura), 0);
    EXPECT_EQ(righeDiLavoro(kFattura), 0);
}

TEST_P(Rifiuti, UnClienteNonAbilitatoNonSiSalva)
{
    // Customers of class "a" in their first attribute are barred from accompanying invoices.
    menu->nelFilo([](Menu::ServerMenu &s) { s.stato().impostaVar(u"Personal.FatAcc.§InibClienti"_s, u"1/A"_s); });
    esegui(u"UPDATE PianoConti SET PdcClasseAttr1 = 'a' WHERE Gruppo = '15' AND Mastro = '01' AND Conto = '0006'"_s);
    frmFattTest *w = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(w, nullptr);
    const int righeTestate = valore(u"SELECT COUNT(*) FROM FatTest"_s).toInt();
    nuovaFattura(*w);
    cliente(*w, u"15-01-0006"_s);
    EXPECT_EQ(testi(), QStringList{u"Cliente non abilitato alle fatture accompagnatorie"_s});
    premi(*w, u"Salva"_s);
    comandoFinito(*w);
    EXPECT_EQ(testi(), QStringList{u"Cliente non abilitato alle fatture accompagnatorie"_s});
    // Nothing written, the new header still as typed, no lines opened.
    EXPECT_EQ(valore(u"SELECT COUNT(*) FROM FatTest"_s).toInt(), righeTestate);
    EXPECT_EQ(w->ogComPag.StatoPagina(), 2);
    EXPECT_EQ(w->txt(80)->text(), u"15-01-0006"_s);
    EXPECT_EQ(w->lab(80)->text(), u"Rossi Mario"_s);
    EXPECT_EQ(w->txt(10)->text(), u"0"_s);
    EXPECT_EQ(dettaglio(*w), nullptr);
    EXPECT_EQ(blocchi(kFattura), 0);

    // Another customer on the same header, and the save goes: the number was not used up.
    cliente(*w, u"15-01-0008"_s);
    premi(*w, u"Salva"_s);
    comandoFinito(*w);
    EXPECT_TRUE(testi().isEmpty());
    EXPECT_EQ(w->txt(10)->text(), QString::number(kFattura));
    EXPECT_EQ(valore(u"SELECT GruppoCli || MastroCli || ContoCli FROM FatTest WHERE Anno = ? AND NumRif = ?"_s,
                     {kAnno, kFattura}),
              QVariant(u"15010008"_s));
    if (frmFattDett *d = dettaglio(*w)) {
        premi(*d, u"Chiudi"_s);
        comandoFinito(*w);
    }
}

TEST_P(Rifiuti, UnaRiscritturaRifiutataDalDatabaseLasciaLaFatturaComEra)
{
    frmFattTest *w = nullptr;
    frmFattDett *d = nullptr;
    ASSERT_NO_FATAL_FAILURE(apriDettaglio(w, d));
    const QStringList prima = impronta(kFattura);
    scrivi(*d, 30, u"20"_s);
    esci(*d, 30);
    premi(*d, u"Salva"_s);
    azioniFinite(*d);
    guasto(u"FatDett"_s, u"INSERT"_s);
    premi(*d, u"Chiudi"_s);
    azioniFinite(*d);
    EXPECT_EQ(testi(), QStringList{u"Errore 3146 nel trasferimento dati dall'archivio di appoggio\r\n"
                                   "Verificare il problema ed usare il programma di ripristino"_s});
    // The stored invoice as it was; the window still open on what the clerk typed, the invoice
    // held while its working copy is there.
    EXPECT_EQ(impronta(kFattura), prima);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->txt(30)->text(), u"20"_s);
    EXPECT_EQ(valore(u"SELECT Qta FROM FatDettApp WHERE Anno = ? AND NumRif = ? AND Articolo = 'VIT-M6-30'"_s,
                     {kAnno, kFattura})
                  .toDouble(),
              20.0);
    EXPECT_EQ(blocchi(kFattura), 1);

    // The clerk gives up the change: nothing is left behind.
    riparaGuasto(u"FatDett"_s);
    risposte = {1};
    premi(*d, u"EsciNoSalva"_s);
    comandoFinito(*w);
    EXPECT_EQ(testi(), QStringList{u"Confermi Uscita SENZA SALVATAGGIO dei Dettagli"_s});
    EXPECT_EQ(dettaglio(*w), nullptr);
    EXPECT_EQ(impronta(kFattura), prima);
    EXPECT_EQ(blocchi(kFattura), 0);
    EXPECT_EQ(righeDiLavoro(kFattura), 0);
}

// The header's row refuses every write: the totals cannot follow the new lines, so the lines do
// not go either. Once it takes writes again, the same close stores both.
TEST_P(Rifiuti, UnaScritturaDeiTotaliRifiutataLasciaLaFatturaInteraComEra)
{
    frmFattTest *w = nullptr;
    frmFattDett *d = nullptr;
    ASSERT_NO_FATAL_FAILURE(apriDettaglio(w, d));
    const QStringList prima = impronta(kFattura);
    scrivi(*d, 30, u"20"_s);
    esci(*d, 30);
    premi(*d, u"Salva"_s);
    azioniFinite(*d);
    testi();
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
    // 20 VIT-M6-30 in place of 10: goods 82,08 at 22% and 36,00 at 4%, the collection charge 2,50
    // at 22%: taxable 120,58, VAT 18,61 + 1,44, total 140,63.
    QStringList venti = kRighe;
    venti[0] = u"A|VIT-M6-30|20.00|4.80|10+5|22|82.08"_s;
    EXPECT_EQ(impronta(kFattura), venti + QStringList({u"12058"_s, u"2005"_s, u"14063"_s}));
    // The header shows what it stored.
    EXPECT_EQ(w->lab(170)->text(), u"140,63"_s);
    EXPECT_TRUE(w->ogComPag.CampiVariati().isEmpty());
    EXPECT_EQ(blocchi(kFattura), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, Rifiuti, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace rifiutitest
}  // namespace provaflussi
