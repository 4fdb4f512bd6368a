// The declaration of intent on the header: the used amounts, the declared amount, the residual
// and the limit shown for the number a clerk types, and the change of the declaration of a
// printed invoice through "(Varia)", "Salva Dic. Intenti" and "Annulla".
#include "ProvaTestata.h"

#include "shell/StatoShell.h"
#include "suite/core/Funzioni.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"
#include "suite/ui/ZedOvoroServizio.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace provatestata {
namespace dicintentitestatatest {
namespace {

// The demo company's habitual exporter 15-01-0002 has declaration 1 (last year's, inactive,
// 30,000) and declaration 2 (this year's, active, 50,000); its invoice 2025/4 falls under 2.
// The fixture adds, under declaration 1, an invoice of 20,000, an open delivery note of 6,000
// and an open order of 3,900: 100 below its limit, which the invoice moved to it goes over.
class DicIntentiTestata : public TestataDb {
protected:
    void SetUp() override
    {
        TestataDb::SetUp();
        if (HasFatalFailure())
            return;
        stato().gsDecodHelpAbil = u"N"_s;  // a missing number opens no search window
        for (const char *tab : {"FatTest", "DdtTest", "OrdVenTest"}) {
            const double importo = QByteArray(tab) == "FatTest" ? 20000 : QByteArray(tab) == "DdtTest" ? 6000 : 3900;
            esegui(u"INSERT INTO "_s + QString::fromLatin1(tab)
                       + u" (Anno, NumRif, GruppoCli, MastroCli, ContoCli, PdcDicIntenti, TotDocum, TotMerce, TotIva, "
                         "TotImpon, FattDocumento) VALUES (2025, 9001, '15', '01', '0002', 1, ?, ?, 0, 0, 'FA')"_s,
                   {importo, importo});
        }
    }

    // Invoice 2025/4 shown, after `prima` has changed its stored row.
    frmFattTest *mostra(const QString &prima = QString())
    {
        if (!prima.isEmpty())
            esegui(prima);
        return TestataDb::mostra(u"S"_s, 4);
    }

    // A new invoice to the habitual exporter with declaration 1 typed in: the window's
    // settings are read as the window opens.
    frmFattTest *nuovaConDich1()
    {
        frmFattTest *w = nuova(u"S"_s);
        if (!w)
            return nullptr;
        digita(*w, 80, u"15-01-0002"_s);
        digitaNumero(*w, u"1"_s);
        return w;
    }

    // The clerk types the number and leaves the box with Tab: its exit decodes the declaration.
    void digitaNumero(frmFattTest &w, const QString &numero, int off = 0)
    {
        digita(w, 310 + off, numero);
        QTest::keyClick(w.txt(310 + off), Qt::Key_Tab);
    }

    double totaleFattura4() { return valore(u"SELECT TotDocum FROM FatTest WHERE Anno = 2025 AND NumRif = 4"_s).toDouble(); }
    // The stored invoices of declaration 2, the invoice 2025/4 included.
    double fattureDich2()
    {
        return valore(u"SELECT SUM(TotDocum) FROM FatTest WHERE GruppoCli = '15' AND MastroCli = '01' AND "
                      "ContoCli = '0002' AND PdcDicIntenti = 2"_s)
            .toDouble();
    }

    static double importo(const QLabel *l) { return Funzioni::ValDbl(l->text()); }
    static QColor testo(const QLabel *l) { return l->palette().color(QPalette::WindowText); }
    static QColor fondo(const QLabel *l) { return l->palette().color(QPalette::Window); }
    static QColor rosso() { return ColoreSuite(stato().glColErrore); }
    static QColor blu() { return ColoreSuite(stato().glColBlu); }

    // The used amounts and the residual are all red (over the limit) or all blue.
    static void coloriImporti(const frmFattTest &w, const QColor &colore, int off = 0)
    {
        for (int i : {312, 314, 316, 319})
            EXPECT_EQ(testo(w.lab(i + off)), colore) << i + off;
    }

};

TEST_P(DicIntentiTestata, ANewNumberCountsTheInvoiceAndGoesOverTheLimit)
{
    frmFattTest *w = mostra();
    ASSERT_NE(w, nullptr);
    const double t = totaleFattura4();
    ASSERT_GT(t, 100);  // enough to take declaration 1 over its 30,000

    digitaNumero(*w, u"1"_s);
    EXPECT_EQ(w->lab(310)->text(), u"Dichiarazione d'intento anno 2024"_s);
    EXPECT_DOUBLE_EQ(importo(w->lab(312)), 20000 + t);  // the shown invoice is not stored under 1 yet
    EXPECT_DOUBLE_EQ(importo(w->lab(314)), 6000);
    EXPECT_DOUBLE_EQ(importo(w->lab(316)), 3900);
    EXPECT_EQ(w->lab(318)->text(), u"30.000,00"_s);
    EXPECT_DOUBLE_EQ(importo(w->lab(319)), 30000 - (20000 + t) - 6000 - 3900);
    coloriImporti(*w, rosso());
    EXPECT_EQ(fondo(w->label1(310)), rosso());
    EXPECT_EQ(testo(w->lab(318)), blu());  // the declared amount keeps its colour
    // The note is rebuilt for the new declaration, from its receipt protocol.
    EXPECT_TRUE(w->txt(520)->text().contains(u"Protocollo ricezione agenzia delle entrate: 24011845207391852-000014"_s))
        << w->txt(520)->text().toStdString();

    // Typed back to the stored number: no own amount, within the limit, blue again.
    digitaNumero(*w, u"2"_s);
    EXPECT_DOUBLE_EQ(importo(w->lab(312)), fattureDich2());
    EXPECT_EQ(w->lab(318)->text(), u"50.000,00"_s);
    coloriImporti(*w, blu());
    EXPECT_EQ(fondo(w->label1(310)), fondo(w->label1(520)));
}

TEST_P(DicIntentiTestata, ANullStoredNumberCountsAsNone)
{
    // An invoice given its first declaration is counted under it.
    frmFattTest *w = mostra(u"UPDATE FatTest SET PdcDicIntenti = NULL WHERE Anno = 2025 AND NumRif = 4"_s);
    ASSERT_NE(w, nullptr);
    digitaNumero(*w, u"2"_s);
    EXPECT_DOUBLE_EQ(importo(w->lab(312)), fattureDich2() + totaleFattura4());
}

TEST_P(DicIntentiTestata, ACreditNoteCountsAgainstTheNewNumber)
{
    frmFattTest *w = mostra();
    ASSERT_NE(w, nullptr);
    w->msSegnoDoc = u"-"_s;  // as the document-type decoding gives it for a credit note
    digitaNumero(*w, u"1"_s);
    EXPECT_DOUBLE_EQ(importo(w->lab(312)), 20000 - totaleFattura4());
}

TEST_P(DicIntentiTestata, ANewInvoiceAddsNoAmountOfItsOwn)
{
    frmFattTest *w = nuovaConDich1();
    ASSERT_NE(w, nullptr);
    EXPECT_DOUBLE_EQ(importo(w->lab(312)), 20000);
    EXPECT_DOUBLE_EQ(importo(w->lab(319)), 30000 - 20000 - 6000 - 3900);
    coloriImporti(*w, blu());
}

TEST_P(DicIntentiTestata, F2InTheNoteBoxBuildsTheNoteOfTheNumberAndNeedsACustomer)
{
    frmFattTest *w = nuovaConDich1();
    ASSERT_NE(w, nullptr);
    const QString nota = w->txt(520)->text();
    ASSERT_FALSE(nota.isEmpty());
    // The clerk empties the note and asks for it again with F2.
    digita(*w, 520, QString());
    QTest::keyClick(w->txt(520), Qt::Key_F2);
    EXPECT_EQ(w->txt(520)->text(), nota);
    // Any other key builds nothing; without a customer F2 leaves the note alone.
    digita(*w, 520, u"mia"_s);
    QTest::keyClick(w->txt(520), Qt::Key_F3);
    EXPECT_EQ(w->txt(520)->text(), u"mia"_s);
    w->txt(80)->clear();
    w->txt(520)->setFocus();
    QTest::keyClick(w->txt(520), Qt::Key_F2);
    EXPECT_EQ(w->txt(520)->text(), u"mia"_s);
}

struct CasoResiduo {
    const char *nome;
    const char *calcRes;  // "DicIntentiCalcRes" of section "Fatture"
    double residuo;       // of declaration 1 typed on a new invoice: 30,000 less
};
const CasoResiduo kResidui[] = {
    {"InvoicesOnly", "f", 30000 - 20000},
    {"InvoicesAndDeliveryNotes", "D", 30000 - 20000 - 6000},
    {"EverythingWithO", "O", 30000 - 20000 - 6000 - 3900},
    {"EverythingWithAnyOtherValue", "X", 30000 - 20000 - 6000 - 3900},
};

TEST_P(DicIntentiTestata, TheResidualLeavesOutWhatTheSettingSays)
{
    for (const CasoResiduo &c : kResidui) {
        SCOPED_TRACE(c.nome);
        menu.impostaVar(NomeParPers(u"Fatture"_s, u"DicIntentiCalcRes"_s), QString::fromLatin1(c.calcRes));
        frmFattTest *w = nuovaConDich1();
        ASSERT_NE(w, nullptr);
        EXPECT_DOUBLE_EQ(importo(w->lab(319)), c.residuo);
        coloriImporti(*w, blu());
    }
}

TEST_P(DicIntentiTestata, TheLimitCountsEverythingWhateverTheResidualLeavesOut)
{
    // Invoices only in the residual: 10,000 remain, yet an order of 8,000 takes the used total
    // to 34,000.
    menu.impostaVar(NomeParPers(u"Fatture"_s, u"DicIntentiCalcRes"_s), u"F"_s);
    esegui(u"UPDATE OrdVenTest SET TotDocum = 8000 WHERE NumRif = 9001"_s);
    frmFattTest *w = nuovaConDich1();
    ASSERT_NE(w, nullptr);
    EXPECT_DOUBLE_EQ(importo(w->lab(319)), 10000);
    coloriImporti(*w, rosso());

    // Exactly at the limit is not over it.
    esegui(u"UPDATE OrdVenTest SET TotDocum = 4000 WHERE NumRif = 9001"_s);
    digitaNumero(*w, u"1"_s);
    coloriImporti(*w, blu());
}

TEST_P(DicIntentiTestata, ABlankNumberShowsTheCustomersActiveDeclarationsAndABlankCustomerNothing)
{
    frmFattTest *w = mostra();
    ASSERT_NE(w, nullptr);
    digitaNumero(*w, u"1"_s);
    digitaNumero(*w, QString());
    for (int i : {310, 312, 314, 316, 319})
        EXPECT_TRUE(w->lab(i)->text().isEmpty()) << i;
    EXPECT_EQ(w->lab(318)->text(), u"50.000,00"_s);  // declaration 2, the only active one
    coloriImporti(*w, blu());
    EXPECT_TRUE(w->txt(520)->text().contains(u"000003"_s)) << w->txt(520)->text().toStdString();

    digita(*w, 80, QString());
    digitaNumero(*w, u"2"_s);
    EXPECT_TRUE(w->lab(310)->text().isEmpty());
    EXPECT_TRUE(w->lab(312)->text().isEmpty());
    EXPECT_TRUE(w->txt(520)->text().isEmpty());
}

TEST_P(DicIntentiTestata, AStoredInvoiceShownKeepsItsNote)
{
    frmFattTest *w = mostra();
    ASSERT_NE(w, nullptr);
    const QString nota = w->txt(520)->text();
    ASSERT_FALSE(nota.isEmpty());
    w->MostraPdcDicIntenti(false, true, 0);
    EXPECT_EQ(w->txt(520)->text(), nota);
    EXPECT_EQ(w->lab(318)->text(), u"50.000,00"_s);
    EXPECT_DOUBLE_EQ(importo(w->lab(312)), fattureDich2());
}

// ---- the change of a printed invoice ----

class VariaDicIntenti : public DicIntentiTestata {
protected:
    frmFattTest *stampata()
    {
        frmFattTest *w = mostra(u"UPDATE FatTest SET Stato = 'S' WHERE Anno = 2025 AND NumRif = 4"_s);
        if (!w)
            return nullptr;
        // The whole-header decoding shows the frame of a stored invoice; it is not in this
        // window yet, so the frame is shown as it will show it.
        w->MostraPdcDicIntenti(false, true, 0);
        EXPECT_TRUE(w->ComVariaDicInt->isVisible());
        EXPECT_FALSE(w->FraDicIntenti->isVisible());
        QTest::mouseClick(w->ComVariaDicInt, Qt::LeftButton);
        EXPECT_TRUE(w->FraDicIntenti->isVisible());
        EXPECT_FALSE(w->ComVariaDicInt->isVisible());
        return w;
    }
    QVariant salvato(const char *colonna)
    {
        return valore(u"SELECT "_s + QString::fromLatin1(colonna) + u" FROM FatTest WHERE Anno = 2025 AND NumRif = 4"_s);
    }
};

TEST_P(VariaDicIntenti, TheChangeFrameStartsFromThePageAndSavesTheNewDeclaration)
{
    frmFattTest *w = stampata();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->PicPagine[0]->isEnabled());  // the page of a printed invoice is locked
    EXPECT_EQ(w->txt(5310)->text(), w->txt(310)->text());
    EXPECT_EQ(w->txt(5520)->text(), w->txt(520)->text());
    for (int i : {310, 312, 314, 316, 318, 319})
        EXPECT_EQ(w->lab(i + 5000)->text(), w->lab(i)->text()) << i;
    EXPECT_EQ(QApplication::focusWidget(), w->txt(5310));
    const QString pagina312 = w->lab(312)->text();

    digitaNumero(*w, u"1"_s, 5000);
    EXPECT_DOUBLE_EQ(importo(w->lab(5312)), 20000 + totaleFattura4());
    coloriImporti(*w, rosso(), 5000);
    EXPECT_EQ(w->lab(312)->text(), pagina312);  // the page frame is untouched
    const QString nota = w->txt(5520)->text();
    EXPECT_TRUE(nota.contains(u"000014"_s)) << nota.toStdString();

    QTest::mouseClick(w->ComSalDicIntenti, Qt::LeftButton);
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(salvato("PdcDicIntenti").toInt(), 1);
    EXPECT_EQ(salvato("ElePdcDicIntenti").toString(), nota);
    EXPECT_FALSE(w->FraDicIntenti->isVisible());
    EXPECT_TRUE(w->ComVariaDicInt->isVisible());
    EXPECT_EQ(w->txt(310)->text(), u"1"_s);
    EXPECT_EQ(w->txt(520)->text(), nota);
    // The invoice is now stored under declaration 1 and counted there once.
    EXPECT_DOUBLE_EQ(importo(w->lab(312)), 20000 + totaleFattura4());
    EXPECT_EQ(w->lab(310)->text(), u"Dichiarazione d'intento anno 2024"_s);
    EXPECT_TRUE(w->ogComPag.CampiVariati().isEmpty()) << w->ogComPag.CampiVariati().join(u',').toStdString();
}

TEST_P(VariaDicIntenti, CancelWritesNothingAndLeavesThePage)
{
    frmFattTest *w = stampata();
    ASSERT_NE(w, nullptr);
    const QString nota = w->txt(520)->text(), pagina312 = w->lab(312)->text();
    digitaNumero(*w, u"1"_s, 5000);
    QTest::mouseClick(w->ComAnnDicIntenti, Qt::LeftButton);
    EXPECT_FALSE(w->FraDicIntenti->isVisible());
    EXPECT_TRUE(w->ComVariaDicInt->isVisible());
    EXPECT_EQ(w->txt(310)->text(), u"2"_s);
    EXPECT_EQ(w->txt(520)->text(), nota);
    EXPECT_EQ(w->lab(312)->text(), pagina312);
    EXPECT_EQ(salvato("PdcDicIntenti").toInt(), 2);
}

TEST_P(VariaDicIntenti, ANumberTheCustomerHasNotIsRefusedAndTheFrameStays)
{
    frmFattTest *w = stampata();
    ASSERT_NE(w, nullptr);
    digitaNumero(*w, u"7"_s, 5000);
    EXPECT_EQ(Funzioni::ColoreSfondo(w->txt(5310)), rosso());
    QTest::mouseClick(w->ComSalDicIntenti, Qt::LeftButton);
    EXPECT_EQ(messaggi(), QStringList{u"Codice dichiarazione d'intenti non valida"_s});
    EXPECT_TRUE(w->FraDicIntenti->isVisible());
    EXPECT_EQ(salvato("PdcDicIntenti").toInt(), 2);
}

TEST_P(VariaDicIntenti, AnInvoiceGoneMeanwhileIsToldAndThePageKeepsItsValues)
{
    frmFattTest *w = stampata();
    ASSERT_NE(w, nullptr);
    digitaNumero(*w, u"1"_s, 5000);
    esegui(u"UPDATE FatTest SET NumRif = 9004 WHERE Anno = 2025 AND NumRif = 4"_s);
    QTest::mouseClick(w->ComSalDicIntenti, Qt::LeftButton);
    EXPECT_EQ(messaggi(), QStringList{u"La fattura non è stata aggiornata"_s});
    EXPECT_FALSE(w->FraDicIntenti->isVisible());
    EXPECT_TRUE(w->ComVariaDicInt->isVisible());
    EXPECT_EQ(w->txt(310)->text(), u"2"_s);
}

TEST_P(VariaDicIntenti, WithoutTheColumnNothingIsShownAndNoChangeOffered)
{
    esegui(u"DROP INDEX FatTest_Cliente"_s);
    esegui(u"ALTER TABLE FatTest DROP COLUMN PdcDicIntenti"_s);
    frmFattTest *w = mostra(u"UPDATE FatTest SET Stato = 'S' WHERE Anno = 2025 AND NumRif = 4"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->ComVariaDicInt->isVisible());
    w->txt(310)->setText(u"1"_s);
    w->MostraPdcDicIntenti(true, true, 0);
    EXPECT_TRUE(w->lab(312)->text().isEmpty());
    EXPECT_TRUE(w->lab(318)->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Motori, DicIntentiTestata, prova::motori(), prova::nomeMotore);
INSTANTIATE_TEST_SUITE_P(Motori, VariaDicIntenti, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace dicintentitestatatest
}  // namespace provatestata
