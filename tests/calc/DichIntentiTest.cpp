// Declarations of intent: the amounts used under a declaration and the note that cites it, on
// the demo company with rows of the test's own customers, on both engines.
#include "ProvaCalcDb.h"
#include "calc/CalcPiedeFat.h"
#include "calc/DichIntenti.h"

#include <gtest/gtest.h>

namespace dichintentitest {
namespace {

using namespace Calcoli;

namespace {

// Checks two calculations against rows written straight into the database: CalcTotDichInt, which
// totals the invoices, delivery notes and orders citing a declaration, and PrepNotaDichInt, which
// builds the note and its amount. DichIntentiDb holds the insert helpers and a cache shared by the
// calls of one test; two derived fixtures divide the tests between totals and note. Settings are
// put in menu before the call that depends on them. The database tests run once for each engine of
// prova::motori(), while CercaTagNota is tested on plain strings.
const QString G = QStringLiteral("15"), M = QStringLiteral("01");

class DichIntentiDb : public provacalc::DittaDb {
protected:
    // A document head of the table with the amounts the declaration totals read.
    void documento(const QString &tabella, int numRif, const QString &conto, int codice, double docum, double merce,
                   double iva, double impon, const QVariant &scontoPag = QVariant(QMetaType(QMetaType::QString)),
                   const QVariant &stato = QVariant(QMetaType(QMetaType::QString)), const QString &tipo = QStringLiteral("FA"))
    {
        // FatTest is filled without Stato, so stato is ignored for invoices. The column list, the
        // placeholders and the values must vary together: 12 of each for an invoice, 13 for the
        // other tables.
        const bool fattura = tabella == QStringLiteral("FatTest");
        // The defaults of scontoPag and stato are nulls of string type, so the columns receive
        // NULL and not an empty string.
        esegui(QStringLiteral("INSERT INTO ") + tabella
                   + QStringLiteral(" (Anno, NumRif, GruppoCli, MastroCli, ContoCli, PdcDicIntenti, TotDocum, TotMerce, TotIva, "
                                    "TotImpon, ScontoPag, FattDocumento")
                   + (fattura ? QString() : QStringLiteral(", Stato")) + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?")
                   + (fattura ? QString() : QStringLiteral(", ?")) + u')',
               QVariantList{2024, numRif, G, M, conto, codice, docum, merce, iva, impon, scontoPag, tipo}
                   + (fattura ? QVariantList{} : QVariantList{stato}));
    }

    // A declaration of the customer 15-01-<conto>.
    void dichiarazione(const QString &conto, int codice, bool attivo, int nrDich, const QDate &dataDich, int nrPrg,
                       const QDate &dataRic, double importo, int rif, const QString &prot = QString())
    {
        // The values follow the columns, not the parameters: nrPrg and dataRic are bound before
        // nrDich and dataDich. DataRicAE is derived as the day before dataRic, so 10/02/2024 gives
        // 09/02/2024, which keeps the two dates apart in the notes. The validity is the whole of
        // 2024, whatever the other dates.
        esegui(QStringLiteral("INSERT INTO PdcDicIntenti (Gruppo, Mastro, Conto, PdcDicIntenti, Attivo, Descrizione, "
                              "ProtRicezione, DataRicAE, NrPrgIntenti, DataRicComIntenti, NrDichIntenti, DataDichIntenti, "
                              "ImportoDichIntenti, DataDAIntenti, DataAIntenti, RifComunicIntenti) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {G, M, conto, codice, attivo ? QStringLiteral("S") : QStringLiteral("N"),
                QStringLiteral("Dichiarazione %1").arg(codice),
                prot.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(prot), dataRic.addDays(-1), nrPrg,
                dataRic, nrDich, dataDich, importo, QDate(2024, 1, 1), QDate(2024, 12, 31), rif});
    }

    // Forces the calculation by default, because the tests change rows between calls on the same
    // cache. Pass false to see what the cache answers. No row of PdcDicIntenti is needed: the
    // totals come from the code written on the documents.
    TotaliDichInt totali(const QString &conto, int codice, bool forza = true)
    {
        return CalcTotDichInt(ditta(), cache, {G, M, conto, static_cast<int16_t>(codice)}, forza);
    }

    // Lives as long as one test, since googletest builds a new fixture object for each, and keeps
    // its figures between the calls made inside it.
    CacheDichInt cache;
};

// ---- used amounts ----

struct CasoTotali {
    const char *nome;
    const char *quale;  // "DichIntentiQualeTot"
    // Expected amounts, in the same rows for each case; only the setting changes.
    double fatture, ddt, ordini;
};

// Only the invoices tell the settings apart: the delivery notes and the order have equal document
// and goods totals and no VAT or taxable amount, so they give 120 and 30 throughout. The
// lower-case "e" and "m" also show that the case of the setting does not matter, as other tests
// use "M".
const CasoTotali kTotali[] = {
    // 1220 + 500 - 100 (credit note); open delivery notes 50 + 70; the open order.
    {"DocumentTotalByDefault", "", 1620, 120, 30},
    {"UnknownSettingCountsTheDocumentTotal", "X", 1620, 120, 30},
    // 1220 - 220 - 1000 = 0, 500, and the credit note's -100.
    {"ExemptPartWithE", "e", 400, 120, 30},
    // Goods of the documents without payment discount ("0" is none): 1000 + 400 - 100.
    {"GoodsWithLowerCaseM", "m", 1300, 120, 30},
};

// Adds nothing to the base, but gives the totals a suite of their own, without the declarations
// that NotaDichIntenti inserts in its SetUp.
class TotaliDichIntenti : public DichIntentiDb {};

TEST_P(TotaliDichIntenti, EachSettingCountsItsAmountOfTheOpenDocuments)
{
    // Two invoices and a credit note, delivery notes open, invoiced and other, orders open and
    // evaded, and an invoice of another declaration.
    const QVariant no(QMetaType(QMetaType::QString));
    const QString c = QStringLiteral("0990"), fat = QStringLiteral("FatTest"), ddt = QStringLiteral("DdtTest"),
                  ord = QStringLiteral("OrdVenTest");
    documento(fat, 9001, c, 7, 1220, 1000, 220, 1000);
    documento(fat, 9002, c, 7, 500, 400, 0, 0, QStringLiteral("0"));
    // The amounts of a credit note are stored positive; it is the type NC that makes this 100
    // count as -100.
    documento(fat, 9003, c, 7, 100, 100, 0, 0, no, no, QStringLiteral("NC"));
    // Same customer, other code: the large amount would stand out in the sum if the code were not
    // part of the filter.
    documento(fat, 9004, c, 8, 9999, 9999, 0, 0);
    documento(ddt, 9001, c, 7, 50, 50, 0, 0, no, QStringLiteral("S"));
    documento(ddt, 9002, c, 7, 70, 70, 0, 0);
    // State F keeps this note out, as P does the second order below. If the states were ignored
    // the totals would be 1120 and 530 instead of 120 and 30.
    documento(ddt, 9003, c, 7, 1000, 1000, 0, 0, no, QStringLiteral("F"));
    documento(ord, 9001, c, 7, 30, 30, 0, 0);
    documento(ord, 9002, c, 7, 500, 500, 0, 0, no, QStringLiteral("P"));
    // This c hides the account string of the same name, which is why the key below spells out 0990
    // again.
    for (const CasoTotali &c : kTotali) {
        SCOPED_TRACE(c.nome);
        menu.impostaParPers(QStringLiteral("Tutti"), QStringLiteral("DichIntentiQualeTot"), QString::fromLatin1(c.quale));
        CacheDichInt fresca;  // the setting is read once per run
        const TotaliDichInt t = CalcTotDichInt(ditta(), fresca, {G, M, QStringLiteral("0990"), 7}, true);
        EXPECT_TRUE(t.errori.empty());
        EXPECT_DOUBLE_EQ(t.fatture, c.fatture);
        EXPECT_DOUBLE_EQ(t.ddt, c.ddt);
        EXPECT_DOUBLE_EQ(t.ordini, c.ordini);
    }
}

TEST_P(TotaliDichIntenti, CodeZeroReadsNothingAndTheCacheAnswersTheSameDeclarationAgain)
{
    documento(QStringLiteral("FatTest"), 9001, QStringLiteral("C0990"), 7, 300, 300, 0, 0);
    // Read after the insert and right before the call, so that the difference measures the
    // statements of the calculation alone.
    const qint64 prima = GestDb::IstruzioniEseguite();
    const TotaliDichInt zero = totali(QStringLiteral("C0990"), 0);
    EXPECT_EQ(GestDb::IstruzioniEseguite(), prima);
    EXPECT_EQ(zero.fatture, 0);
    EXPECT_EQ(zero.ddt, 0);
    EXPECT_EQ(zero.ordini, 0);

    // This forced call fills the cache with 300. The invoice added next makes the two answers
    // distinguishable: 300 is the cached figure, 500 a new calculation.
    EXPECT_DOUBLE_EQ(totali(QStringLiteral("C0990"), 7).fatture, 300);
    documento(QStringLiteral("FatTest"), 9002, QStringLiteral("C0990"), 7, 200, 200, 0, 0);
    // Same declaration (the account in another case) without force: no query, the cached figure.
    const qint64 dopo = GestDb::IstruzioniEseguite();
    EXPECT_DOUBLE_EQ(totali(QStringLiteral("c0990"), 7, false).fatture, 300);
    EXPECT_EQ(GestDb::IstruzioniEseguite(), dopo);
    // Forced, or another declaration: computed again.
    EXPECT_DOUBLE_EQ(totali(QStringLiteral("c0990"), 7, true).fatture, 500);
    // No document cites code 8, so 0 proves that the figure held for code 7 is not given to
    // another declaration, even without force.
    EXPECT_DOUBLE_EQ(totali(QStringLiteral("C0990"), 8, false).fatture, 0);
}

TEST_P(TotaliDichIntenti, AFailingKindCountsZeroAndTheOthersAreStillComputed)
{
    documento(QStringLiteral("FatTest"), 9001, QStringLiteral("0990"), 7, 300, 300, 0, 0);
    documento(QStringLiteral("OrdVenTest"), 9001, QStringLiteral("0990"), 7, 40, 40, 0, 0);
    // Takes away the table of one kind only, between invoices and orders, to show that its failure
    // does not stop the other two.
    esegui(QStringLiteral("DROP TABLE DdtTest"));
    const TotaliDichInt t = totali(QStringLiteral("0990"), 7);
    EXPECT_DOUBLE_EQ(t.fatture, 300);
    EXPECT_EQ(t.ddt, 0);
    EXPECT_DOUBLE_EQ(t.ordini, 40);
    // Fatal, because front() below needs an element. One missing table must give exactly one
    // error.
    ASSERT_EQ(t.errori.size(), 1u);
    EXPECT_TRUE(t.errori.front().testo.startsWith(QStringLiteral("Errore("))) << t.errori.front().testo.toStdString();
}

TEST_P(TotaliDichIntenti, GoodsOfADocumentWithPaymentDiscountComeFromItsFooter)
{
    // The demo's invoice 4 of the habitual exporter, under its declaration 2, given a 2%
    // payment discount: its goods count less the discount, as its footer computes them.
    menu.impostaParPers(QStringLiteral("Tutti"), QStringLiteral("DichIntentiQualeTot"), QStringLiteral("M"));
    esegui(QStringLiteral("UPDATE FatTest SET ScontoPag = '2' WHERE Anno = 2024 AND NumRif = 4"));
    // The customer's other invoices under this declaration count with their stored goods, so they
    // are summed apart as a fixed base. COALESCE turns the NULL of an empty sum into 0.
    const double altre = valore(QStringLiteral("SELECT COALESCE(SUM(TotMerce), 0) FROM FatTest WHERE GruppoCli = '15' AND "
                                               "MastroCli = '01' AND ContoCli = '0002' AND PdcDicIntenti = 2 AND NumRif <> 4"))
                             .toDouble();
    // The footer is worked out here on its own to give the reference. Its odTotMerce is the goods
    // before the payment discount, hence the factor 0.98 in the checks.
    scCalcPiedeFat piede(ditta());
    piede.osTabTesta = QStringLiteral("FatTest");
    piede.osTabDett = QStringLiteral("FatDett");
    piede.osTabLiv = QStringLiteral("FatLiv");
    piede.osTabSpese = QStringLiteral("FatSpese");
    piede.CalcPiedeFat(2024, 4, false, -1);
    ASSERT_EQ(piede.oiNumErrori, 0) << piede.osErrori.toStdString();
    const double merce = piede.odTotMerce.aDouble();
    ASSERT_GT(merce, 0);

    TotaliDichInt t = totali(QStringLiteral("0002"), 2);
    // The message is evaluated only when the check fails, so front() is not reached on an empty
    // list.
    ASSERT_TRUE(t.errori.empty()) << t.errori.front().testo.toStdString();
    // 2% of the goods, rounded per VAT code.
    EXPECT_NEAR(t.fatture, altre + merce * 0.98, 0.02);
    // The tolerance alone could hide a discount that was not applied: on goods of 1.00 it is just
    // 0.02. The strict comparison rules that out.
    EXPECT_LT(t.fatture, altre + merce);

    // The same document as a credit note subtracts its goods.
    esegui(QStringLiteral("UPDATE FatTest SET FattDocumento = 'NC' WHERE Anno = 2024 AND NumRif = 4"));
    // Must be forced, which is the default of totali, or the cache would answer with the figure of
    // the invoice. The goods now move from one side of altre to the other.
    t = totali(QStringLiteral("0002"), 2);
    EXPECT_NEAR(t.fatture, altre - merce * 0.98, 0.02);
}

TEST_P(TotaliDichIntenti, CodeZeroAskedAgainWithoutForceStaysZeroFromTheCache)
{
    // An invoice stored under code 0 is one without a declaration. If code 0 were looked up like
    // the others, its 300 would appear in the total.
    documento(QStringLiteral("FatTest"), 9001, QStringLiteral("0990"), 0, 300, 300, 0, 0);
    // The result is dropped on purpose: the call is there to pass code 0 through the cache before
    // it is asked for again without force.
    totali(QStringLiteral("0990"), 0);
    const qint64 prima = GestDb::IstruzioniEseguite();
    const TotaliDichInt t = totali(QStringLiteral("0990"), 0, false);
    EXPECT_EQ(GestDb::IstruzioniEseguite(), prima);
    EXPECT_EQ(t.fatture, 0);
    EXPECT_EQ(t.ddt, 0);
    EXPECT_EQ(t.ordini, 0);
}

// ---- goods of delivery notes with a payment discount ----

struct CasoDdtScontato {
    const char *nome;
    // A null here stands for a delivery note with no state, which counts as still to be invoiced.
    QVariant stato;  // of the delivery note
    bool conta;      // its goods count against the declaration
};

TEST_P(TotaliDichIntenti, ADiscountedDeliveryNoteCountsItsGoodsOnlyUntilInvoiced)
{
    // A demo delivery note with lines, under declaration 9 of its customer, with a 2% payment
    // discount: its goods come from its footer, and only while it is not invoiced.
    menu.impostaParPers(QStringLiteral("Tutti"), QStringLiteral("DichIntentiQualeTot"), QStringLiteral("M"));
    // The note must have lines, because its footer is computed from them. With no such note MIN
    // gives NULL, which becomes 0 and stops the test at the next check.
    const int numRif = valore(QStringLiteral("SELECT MIN(t.NumRif) FROM DdtTest t WHERE t.Anno = 2024 AND EXISTS (SELECT 1 "
                                             "FROM DdtDett d WHERE d.Anno = t.Anno AND d.NumRif = t.NumRif)"))
                           .toInt();
    ASSERT_GT(numRif, 0);
    const QString conto = valore(QStringLiteral("SELECT ContoCli FROM DdtTest WHERE Anno = 2024 AND NumRif = ?"), {numRif})
                              .toString();
    const double merce = valore(QStringLiteral("SELECT TotMerce FROM DdtTest WHERE Anno = 2024 AND NumRif = ?"), {numRif})
                             .toDouble();
    ASSERT_GT(merce, 0);
    const CasoDdtScontato casi[] = {
        {"ToBeInvoiced", QVariant(QStringLiteral("S")), true},
        {"WithoutState", QVariant(QMetaType(QMetaType::QString)), true},
        {"AlreadyInvoiced", QVariant(QStringLiteral("F")), false},
    };
    for (const CasoDdtScontato &c : casi) {
        SCOPED_TRACE(c.nome);
        // The same row is rewritten for each case, so the cases do not add up, and the forced call
        // below sees each new state.
        esegui(QStringLiteral("UPDATE DdtTest SET PdcDicIntenti = 9, ScontoPag = '2', Stato = ? WHERE Anno = 2024 AND NumRif = ?"),
               {c.stato, numRif});
        const TotaliDichInt t = totali(conto, 9);
        // Reports each error and goes on, so the amounts are still checked and the remaining cases
        // still run.
        for (const auto &e : t.errori)
            ADD_FAILURE() << e.testo.toStdString();
        if (c.conta) {
            // 2% off the goods, rounded per VAT code.
            EXPECT_NEAR(t.ddt, merce * 0.98, 0.02);
            EXPECT_LT(t.ddt, merce);
        } else {
            EXPECT_EQ(t.ddt, 0);
        }
    }
}

// The bodies written with TEST_P run only through this line, once for each engine.
INSTANTIATE_TEST_SUITE_P(Motori, TotaliDichIntenti, prova::motori(), prova::nomeMotore);

// ---- the note ----

class NotaDichIntenti : public DichIntentiDb {
protected:
    void SetUp() override
    {
        DichIntentiDb::SetUp();
        // A fatal failure inside the base SetUp returns only from that function, so without this
        // check the inserts would run on a setup that failed.
        if (HasFatalFailure())
            return;
        // The rows cover the choices the note makes: 0990 has two active declarations, 1000 +
        // 2500.5 = 3500.5, and an inactive one; 0991 has only an inactive one; 0992 has one with a
        // receipt protocol. The fixed numbers and dates reappear in the expected texts of kNote.
        dichiarazione(QStringLiteral("0990"), 1, true, 11, QDate(2024, 1, 8), 5, QDate(2024, 1, 10), 1000, 1);
        dichiarazione(QStringLiteral("0990"), 2, true, 12, QDate(2024, 2, 8), 6, QDate(2024, 2, 10), 2500.5, 2);
        dichiarazione(QStringLiteral("0990"), 3, false, 13, QDate(2023, 3, 8), 7, QDate(2023, 3, 10), 700, 3);
        dichiarazione(QStringLiteral("0991"), 1, false, 21, QDate(2024, 1, 8), 8, QDate(2024, 1, 10), 100, 1);
        dichiarazione(QStringLiteral("0992"), 4, true, 31, QDate(2024, 5, 2), 9, QDate(2024, 5, 3), 50, 1,
                      QStringLiteral("24050312345-000001"));
    }
    // Code 0 asks for the active declarations of the account; another code asks for that one,
    // active or not.
    NotaDichInt nota(const QString &conto, int codice, const QString &testoCliente = QString(),
                     const QString &modello = QString())
    {
        // Written at each call, even when empty, so that the template of one case does not remain
        // for the next. The name must be the one passed to PrepNotaDichInt below.
        menu.impostaParPers(QStringLiteral("Fatture"), QStringLiteral("DichIntentiTab"), modello);
        return PrepNotaDichInt(ditta(), G, M, conto, testoCliente, QStringLiteral("DichIntentiTab"), QString(),
                               static_cast<int16_t>(codice));
    }
};

// Opens the built-in wording used for rows of PdcDicIntenti, so a note starting with it was built
// from the table and not from the account.
const QString kPrimaRiga = QStringLiteral("Oper. non imponib.ai sensi ART.8/C DPR 633/72 e succ.mod.\r\n");

struct CasoNota {
    const char *nome;
    const char *conto;
    int codice;
    const char *testoCliente;
    const char *modello;  // "DichIntentiTab"
    const char *nota;
    // Sum of the amounts of the declarations listed, 0 when the note is NO.
    double importo;
};

// Without a RigIni block the whole template is repeated for each declaration, hence "piùpiù". In
// the first and last sections, declaration 11 gives "prima 11, " and 12 gives "poi 12."; with a
// single declaration all four sections vanish and "12" is left. Two blocks are both written for
// both declarations, "aa-bb", yet the amount stays 3500.5 and is not doubled to 7001.
const CasoNota kNote[] = {
    {"TwoActiveDeclarationsOneLineEachInCodeOrder", "0990", 0, "", "",
     "Oper. non imponib.ai sensi ART.8/C DPR 633/72 e succ.mod.\r\n"
     "Vostra dich. nr.11 del  08/01/2024 - Nostra Reg. 5 del 10/01/2024\r\n"
     "Vostra dich. nr.12 del  08/02/2024 - Nostra Reg. 6 del 10/02/2024",
     3500.5},
    {"OneDeclarationByItsCode", "0990", 2, "", "",
     "Oper. non imponib.ai sensi ART.8/C DPR 633/72 e succ.mod.\r\n"
     "Vostra dich. nr.12 del  08/02/2024 - Nostra Reg. 6 del 10/02/2024",
     2500.5},
    {"AnInactiveDeclarationAskedByItsCode", "0990", 3, "", "§NrDich§",  "13", 700},
    {"OnlyInactiveDeclarationsGiveNo", "0991", 0, "", "", "NO", 0},
    {"ReceiptProtocolChoosesTheBuiltInWording", "0992", 0, "", "",
     "Oper. non imponib.ai sensi ART.8/C DPR 633/72 e succ.mod.\r\n"
     "Protocollo ricezione agenzia delle entrate: 24050312345-000001",
     50},
    {"TemplateWithoutBlocksIsWrittenOncePerDeclaration", "0990", 0, "", "[§NrDich§ §Codice§]", "[11 1][12 2]", 3500.5},
    {"CustomerTextBetweenSectionMarksIsTheTemplate", "0990", 1, "§Dich. §NrDich§ del §DtDich§§", "ignored",
     "Dich. 11 del 08/01/2024", 1000},
    {"CustomerTextBetweenPoundMarksReplacesThePoundSection", "0990", 1, "£Lettera prot. 123£", "Esente £vedi allegato£",
     "Esente Lettera prot. 123", 1000},
    {"PlainCustomerTextLeavesThePoundSectionsOwnText", "0990", 1, "lettera", "Esente £vedi allegato£",
     "Esente vedi allegato", 1000},
    {"OneSectionForOneDeclaration", "0990", 1, "", "§M0§una§/M0§§Mn§più§/Mn§", "una", 1000},
    {"ManySectionForSeveralDeclarations", "0990", 0, "", "§M0§una§/M0§§Mn§più§/Mn§", "piùpiù", 3500.5},
    {"MarksInAnotherCase", "0990", 0, "", "§mn§Dich.:§/MN§§rigini§ [§NrDich§]§RIGFIN§ fine", "Dich.: [11] [12] fine",
     3500.5},
    {"FirstLastAndSeparatorSections", "0990", 0, "",
     "§RigIni§§M1§prima §/M1§§M2§poi §/M2§§NrDich§§M-UL§, §/M-UL§§MUL§.§/MUL§§RigFin§", "prima 11, poi 12.", 3500.5},
    {"FirstLastSectionsGoWithOneDeclaration", "0990", 2, "",
     "§RigIni§§M1§prima §/M1§§M2§poi §/M2§§NrDich§§M-UL§, §/M-UL§§MUL§.§/MUL§§RigFin§", "12", 2500.5},
    {"ReferenceSectionsFollowTheDeclaration", "0990", 0, "", "§RigIni§§Rif1§uno§/Rif1§§Rif2§due§/Rif2§§Rif3§tre§/Rif3§§RigFin§",
     "unodue", 3500.5},
    {"EveryPlaceholder", "0990", 2, "",
     "§Codice§|§Descr§|§AnnoRicAgEn§|§DtRicAgEn§|§NrRic§|§DtRic§|§NrDich§|§DtDich§|§Importo§|§DataDa§|§DataA§",
     "2|Dichiarazione 2|2024|09/02/2024|6|10/02/2024|12|08/02/2024|2.500,5|01/01/2024|31/12/2024", 2500.5},
    {"OnlyTheFirstBlockSumsTheAmount", "0990", 0, "", "§RigIni§a§RigFin§-§RigIni§b§RigFin§", "aa-bb", 3500.5},
};

TEST_P(NotaDichIntenti, TheNoteFollowsTheTemplateAndTheDeclarationsListed)
{
    for (const CasoNota &c : kNote) {
        SCOPED_TRACE(c.nome);
        // The tables hold marks and accents outside ASCII, so they must be read as UTF-8 for the
        // templates and the expected notes to match.
        const NotaDichInt n = nota(QString::fromUtf8(c.conto), c.codice, QString::fromUtf8(c.testoCliente),
                                   QString::fromUtf8(c.modello));
        EXPECT_FALSE(n.errore.has_value()) << (n.errore ? n.errore->testo.toStdString() : std::string());
        EXPECT_EQ(n.testo, QString::fromUtf8(c.nota));
        EXPECT_DOUBLE_EQ(n.importo, c.importo);
    }
}

TEST_P(NotaDichIntenti, WithoutDeclarationRowsTheAccountsOwnDeclarationIsUsed)
{
    // The private customer 15-01-0006 has no rows in PdcDicIntenti.
    const auto conto = [this](const QVariant &testo, int nrPrg) {
        esegui(QStringLiteral("UPDATE PianoConti SET DicIntenti = ?, NrPrgIntenti = ?, DataRicComIntenti = ?, NrDichIntenti = ?, "
                              "DataDichIntenti = ?, ImportoDichIntenti = ? WHERE Gruppo = '15' AND Mastro = '01' AND Conto = '0006'"),
               {testo, nrPrg, QDate(2024, 1, 20), 44, QDate(2024, 1, 18), 1500});
    };
    // The account's own declaration takes its wording from this setting, not from the
    // DichIntentiTab template that nota writes.
    menu.impostaParPers(QStringLiteral("Fatture"), QStringLiteral("DichIntentiTesto"),
                        QStringLiteral("Dich. §NrDich§ del §DtDich§, reg. §NrRic§ del §DtRic§"));
    menu.impostaVar(QStringLiteral("Fat.MessDichIntenti"), QStringLiteral("Come da"));
    menu.impostaParPers(QStringLiteral("Fatture"), QStringLiteral("DichIntentiDopo"), QString());

    // Number 44 and amount 1500 are filled in, yet the note is NO: with no free text, a
    // progressive number of 0 means there is no declaration.
    conto(QString(), 0);
    NotaDichInt n = nota(QStringLiteral("0006"), 0);
    EXPECT_EQ(n.testo, QStringLiteral("NO"));
    EXPECT_EQ(n.importo, 0);

    conto(QString(), 3);
    n = nota(QStringLiteral("0006"), 0);
    EXPECT_EQ(n.testo, QStringLiteral("Dich. 44 del 18/01/2024, reg. 3 del 20/01/2024"));
    EXPECT_DOUBLE_EQ(n.importo, 1500);

    // A free text wins and declares no amount.
    conto(QStringLiteral("lettera del cliente"), 3);
    // The text follows the words set in Fat.MessDichIntenti, and the note ends in a space even
    // though DichIntentiDopo is empty. The 1500 on the account is ignored.
    n = nota(QStringLiteral("0006"), 0);
    EXPECT_EQ(n.testo, QStringLiteral("Come da lettera del cliente "));
    EXPECT_EQ(n.importo, 0);

    // An account that does not exist.
    EXPECT_EQ(nota(QStringLiteral("9999"), 0).testo, QStringLiteral("NO"));
}

TEST_P(NotaDichIntenti, MisplacedMarksGiveAnEmptyNoteAndTheError)
{
    const struct {
        const char *nome, *testoCliente, *modello;
    } casi[] = {
        {"ClosingMarkBeforeItsOpening", "", "§/M0§x§M0§"},
        {"ALoneSectionMark", "§", ""},
        {"ALonePoundMark", "£", "a £b£"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // Declaration 1 exists and is active, so the error can come only from the marks.
        const NotaDichInt n = nota(QStringLiteral("0990"), 1, QString::fromUtf8(c.testoCliente), QString::fromUtf8(c.modello));
        EXPECT_TRUE(n.testo.isEmpty()) << n.testo.toStdString();
        // Fatal, since the next line reads through the optional.
        ASSERT_TRUE(n.errore.has_value());
        EXPECT_TRUE(n.errore->testo.startsWith(QStringLiteral("Errore(5)"))) << n.errore->testo.toStdString();
    }
}

TEST_P(NotaDichIntenti, WithoutTheDeclarationsTableTheAccountsOwnDeclarationIsUsed)
{
    // A customer with rows in the table, in a company whose database has no such table.
    esegui(QStringLiteral("UPDATE PianoConti SET DicIntenti = NULL, NrPrgIntenti = 3, DataRicComIntenti = ?, NrDichIntenti = 44, "
                          "DataDichIntenti = ?, ImportoDichIntenti = 1500 WHERE Gruppo = '15' AND Mastro = '01' AND Conto = '0006'"),
           {QDate(2024, 1, 20), QDate(2024, 1, 18)});
    // Gives 0006 the three declarations of 0990, so that the table has something to say before it
    // is dropped.
    esegui(QStringLiteral("UPDATE PdcDicIntenti SET Conto = '0006' WHERE Conto = '0990'"));
    menu.impostaParPers(QStringLiteral("Fatture"), QStringLiteral("DichIntentiTesto"), QStringLiteral("Dich. §NrDich§ reg. §NrRic§"));
    // With the table present its rows win over the account's declaration. Without this step the
    // final check would pass even if the rows had never been found.
    ASSERT_EQ(nota(QStringLiteral("0006"), 0).testo.left(kPrimaRiga.size()), kPrimaRiga);

    esegui(QStringLiteral("DROP TABLE PdcDicIntenti"));
    const NotaDichInt n = nota(QStringLiteral("0006"), 0);
    // A missing declarations table is no error for the note, unlike a missing document table for
    // the totals, which is reported in errori.
    EXPECT_FALSE(n.errore.has_value());
    EXPECT_EQ(n.testo, QStringLiteral("Dich. 44 reg. 3"));
    EXPECT_DOUBLE_EQ(n.importo, 1500);
}

TEST_P(NotaDichIntenti, ACodeTheCustomerDoesNotHaveFallsBackOnTheAccount)
{
    // 0990 has declarations 1-3 in the table, none numbered 9, and no declaration of its own.
    EXPECT_EQ(nota(QStringLiteral("0990"), 9).testo, QStringLiteral("NO"));
}

TEST(CercaTagNota, KeepsOrDropsEverySectionAndLeavesAnUnclosedMark)
{
    // Names match in any case, so the X and x sections are both handled. Keeping removes just the
    // marks, "abcde"; dropping removes the text between them too, "ace".
    EXPECT_EQ(CercaTagNota(QStringLiteral("a§X§b§/X§c§x§d§/x§e"), QStringLiteral("X"), true), QStringLiteral("abcde"));
    EXPECT_EQ(CercaTagNota(QStringLiteral("a§X§b§/X§c§x§d§/x§e"), QStringLiteral("X"), false), QStringLiteral("ace"));
    // With no closing mark the section has no end, so the text comes back whole even when dropping
    // is asked.
    EXPECT_EQ(CercaTagNota(QStringLiteral("a§X§b"), QStringLiteral("X"), false), QStringLiteral("a§X§b"));
}

INSTANTIATE_TEST_SUITE_P(Motori, NotaDichIntenti, prova::motori(), prova::nomeMotore);

}  // namespace

}  // namespace
}  // namespace dichintentitest
