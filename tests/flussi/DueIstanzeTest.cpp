// Two instances of the program on one invoice: while the first holds it in its detail window, a
// second one (its own state, database connection and menu client) opening the same invoice for
// change, or deleting it, is told it is in use and changes nothing; the first then saves its change.
#include "ProvaFlussi.h"

#include "shell/StatoShell.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provaflussi {
namespace dueistanzetest {
namespace {

constexpr int kFattura = 9;  // the invoice of the paths (the demo company's of 2025 are 1 to 8)

class DueIstanze : public Flusso {};

TEST_P(DueIstanze, LaSecondaTrovaLaFatturaInUsoENonCambiaNulla)
{
    frmFattTest *a = avviaProgramma(u"Fatture accompagnatorie"_s);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(fatturaAccompagnatoria(*a), kFattura);
    premi(*a, u"Dettaglio"_s);
    frmFattDett *da = dettaglio(*a);
    ASSERT_NE(da, nullptr) << testi().join(u'|').toStdString();
    ASSERT_EQ(blocchi(kFattura), 1);
    const QStringList prima = impronta(kFattura);
    const int rigaTotali = righeOvunque(kFattura) - righeDiLavoro(kFattura) - blocchi(kFattura);
    const QString utente = valore(u"SELECT Utente FROM LockGest WHERE Anno = ? AND NumReg = ?"_s, {kAnno, kFattura}).toString();
    testi();

    {
        // The second instance: a state of its own, started from the same menu entry.
        prova::StatoProprio secondo;
        frmFattTest *b = avviaProgramma(u"Fatture accompagnatorie"_s);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(menu->programmi().size(), 2);
        mostraFattura(*b, kFattura);
        testi();

        // Its lines: in use, no window opens, the header stays in the clerk's hands.
        const QString inUso = u"è in uso da:\r\n%1\r\nImpossibile effettuare variazioni\r\n"
                              "Se nessuno lo sta usando sbloccare con l'utility: \r\nGestione Fatture Interrotte"_s
                                  .arg(utente);
        premi(*b, u"Dettaglio"_s);
        comandoFinito(*b);
        EXPECT_EQ(testi(), QStringList{u"la Fattura (anno: 2025 - Num.: 9) "_s + inUso});
        EXPECT_EQ(dettaglio(*b), nullptr);
        EXPECT_EQ(b->oiInDett, -1);
        EXPECT_TRUE(b->isEnabled());

        // Deleting it: refused as in use, in the words of its save, before any question (one
        // would be answered "&Ok" and the delete go on); nothing of it goes.
        premi(*b, u"Cancella"_s);
        comandoFinito(*b);
        EXPECT_EQ(testi(), QStringList{u"la Fattura (anno: 2025 - Num.: 9) "_s + inUso});
        EXPECT_EQ(righe(u"FatTest"_s, kFattura), 1);
        EXPECT_EQ(impronta(kFattura), prima);
        EXPECT_EQ(b->ogComPag.StatoPagina(), 1);

        // A change of its header: refused as in use, the change kept in the box.
        scrivi(*b, 90, u"ORD-77"_s);
        premi(*b, u"Salva"_s);
        comandoFinito(*b);
        EXPECT_EQ(testi(), QStringList{u"la Fattura (anno: 2025 - Num.: 9) "_s + inUso});
        EXPECT_EQ(b->txt(90)->text(), u"ORD-77"_s);
        EXPECT_EQ(valore(u"SELECT COALESCE(RifCli, '') FROM FatTest WHERE Anno = ? AND NumRif = ?"_s, {kAnno, kFattura}),
                  QVariant(QString()));
        EXPECT_EQ(righeOvunque(kFattura) - righeDiLavoro(kFattura) - blocchi(kFattura), rigaTotali);
        EXPECT_EQ(impronta(kFattura), prima);
        EXPECT_EQ(blocchi(kFattura), 1);
        // The second instance ends, its change unsaved.
        rilasciaShell();
    }

    // The first instance still holds the invoice and saves its change.
    scrivi(*da, 30, u"20"_s);
    esci(*da, 30);
    premi(*da, u"Salva"_s);
    azioniFinite(*da);
    premi(*da, u"Chiudi"_s);
    comandoFinito(*a);
    EXPECT_TRUE(testi().isEmpty());
    // 20 x 4,80 less 10% and 5% = 82,08, with the collection charge 2,50 at VAT 22: 84,58, VAT
    // 18,6076 -> 18,61; 36,00 at VAT 4: 1,44. Taxable 120,58, VAT 20,05, total 140,63.
    EXPECT_EQ(centesimi(u"TotDocum"_s, kFattura), 14063);
    EXPECT_EQ(blocchi(kFattura), 0);
    EXPECT_EQ(righeDiLavoro(kFattura), 0);
}

INSTANTIATE_TEST_SUITE_P(Motori, DueIstanze, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace dueistanzetest
}  // namespace provaflussi
