// The expense-row rules and the automatic-row routines on their own, where a table of cases says
// more than a clerk at the header window could: the currency rule, the amounts a row takes, the
// next row number, and the decisions of the payment-terms and customer expense rows.
#include "header/ProvaTestata.h"

#include "documents/RegoleSpese.h"
#include "documents/SpeseAutomatiche.h"
#include "support/StatoProva.h"

#include <optional>
#include <vector>

namespace speseautoregoletest {
namespace {

using namespace Qt::Literals::StringLiterals;

namespace {

// ---- the currency rule ----

struct CasoMoneta {
    const char *nome;
    // Currency codes of the invoice and of the expense, in the order MonetaAmmessa takes them; the
    // rule compares them ignoring case and outer spaces, so "EURO " against "l." counts as euro
    // against lira.
    const char *documento, *spesa;
    // Lets an expense with a blank currency through, but only where the invoice is in euro or
    // lire: the "USD" case stays refused even with this set, and so does an invoice with no
    // currency of its own.
    bool senzaMonetaAmmessa;
    bool ammessa;
    const char *codLira = "L.";  // the company's lira code
};

// Lira and euro accept each other, while any other code accepts only itself. Which code means lira
// is the company's choice: with "ITL" set, "L." is just another third currency, so "Euro" on "L."
// passes in the third row and fails in the last one.
const CasoMoneta kMonete[] = {
    {"Euro su euro", "Euro", "Euro", false, true},
    {"Spesa in lire su fattura in euro", "Euro", "L.", false, true},
    {"Spesa in euro su fattura in lire", "L.", "Euro", false, true},
    {"Codici confrontati senza maiuscole e spazi", "EURO ", "l.", false, true},
    {"Terza moneta su se stessa", "USD", "usd", false, true},
    {"Spesa in euro su fattura in terza moneta", "USD", "Euro", false, false},
    {"Spesa in terza moneta su fattura in euro", "Euro", "USD", false, false},
    {"Spesa senza moneta rifiutata", "Euro", "", false, false},
    {"Spesa senza moneta ammessa in euro quando richiesto", "Euro", "", true, true},
    {"Spesa senza moneta mai in terza moneta", "USD", "", true, false},
    {"Fattura senza moneta non prende nulla", "", "", true, false},
    {"Codice lira della ditta", "ITL", "Euro", false, true, "ITL"},
    {"Un codice che per la ditta non e lira", "L.", "Euro", false, false, "ITL"},
};

class RegolaMoneta : public ::testing::TestWithParam<CasoMoneta> {
protected:
    // Held as a fixture member so that it exists before the test body changes the program state
    // and lasts until the case ends.
    prova::StatoProprio statoProprio;
};

TEST_P(RegolaMoneta, AmmetteLireEdEuroInsiemeOppureLaStessaMoneta)
{
    const CasoMoneta &c = GetParam();
    // MonetaAmmessa gets no lira code as an argument and reads it from the program state, so this
    // must be set before the call; otherwise the two "ITL" cases would be judged with the wrong
    // code.
    stato().calcoli.gsCodLira = QString::fromLatin1(c.codLira);
    EXPECT_EQ(RegoleSpese::MonetaAmmessa(QString::fromLatin1(c.documento), QString::fromLatin1(c.spesa),
                                         c.senzaMonetaAmmessa),
              c.ammessa);
}

INSTANTIATE_TEST_SUITE_P(Casi, RegolaMoneta, ::testing::ValuesIn(kMonete), prova::nomeCaso);

TEST(MoneteAmmesse, LireEdEuroSiChiamanoATurnoUnaTerzaMonetaSoloSeStessa)
{
    prova::StatoProprio statoProprio;
    // The invoice's own currency comes first. The list comparison is sensitive to order, so the
    // same two codes swapped would fail here.
    EXPECT_EQ(RegoleSpese::MoneteAmmesse(u"Euro"_s), (QStringList{u"Euro"_s, u"L."_s}));
    EXPECT_EQ(RegoleSpese::MoneteAmmesse(u"L."_s), (QStringList{u"L."_s, u"Euro"_s}));
    EXPECT_EQ(RegoleSpese::MoneteAmmesse(u"USD"_s), QStringList{u"USD"_s});
}

// ---- the values of a row ----

struct CasoValori {
    const char *nome;
    const char *moneta;
    // Multiplies the amount only, never the limits: 2 euro for 3 instalments gives 6, with minimum
    // 1 and maximum 9 unchanged.
    int moltiplicatore;
    const char *iva;
    const char *attesi;  // "Importo Min Max Iva Percentuale"
};

// The currency picks the set of columns before anything is multiplied. A lira invoice takes 3000 x
// 3 = 9000 with limits 1000 and 9000; "USD" falls to the same columns as euro and gives 2 x 1 = 2.
// A VAT code replaces the expense's 22 only if something is left after trimming.
const CasoValori kValori[] = {
    {"Fattura in euro prende gli importi in euro per le rate", "Euro", 3, "", "6 1 9 22 1.5"},
    {"Fattura in lire prende gli importi in lire per le rate", "L.", 3, "", "9000 1000 9000 22 1.5"},
    {"Terza moneta prende gli importi non in lire", "USD", 1, "", "2 1 9 22 1.5"},
    {"Iva data sostituisce quella della spesa", "Euro", 1, "10", "2 1 9 10 1.5"},
    {"Iva di soli spazi lascia quella della spesa", "Euro", 1, "  ", "2 1 9 22 1.5"},
};

class ValoriRiga : public ::testing::TestWithParam<CasoValori> {
protected:
    prova::StatoProprio statoProprio;
};

TEST_P(ValoriRiga, ColonneDellaMonetaImportoPerRateLimitiComeSono)
{
    const CasoValori &c = GetParam();
    // The euro and lira columns hold clearly different numbers, so a value read from the wrong
    // column shows up at once in the compared text.
    RegoleSpese::CodiceSpesa s;
    s.iva = u"22"_s;
    s.percentuale = 1.5;
    s.importo = Valuta::daIntero(2);
    s.importoMin = Valuta::daIntero(1);
    s.importoMax = Valuta::daIntero(9);
    s.importoLire = Valuta::daIntero(3000);
    s.importoMinLire = Valuta::daIntero(1000);
    s.importoMaxLire = Valuta::daIntero(9000);
    const RegoleSpese::ValoriRigaSpesa v =
        RegoleSpese::ValoriRiga(s, c.moltiplicatore, QString::fromLatin1(c.moneta), QString::fromLatin1(c.iva));
    // The five values are joined into one text so that a single comparison covers them and a
    // failure prints the whole row.
    EXPECT_EQ(u"%1 %2 %3 %4 %5"_s.arg(v.importo.aTesto(), v.importoMin.aTesto(), v.importoMax.aTesto(), v.iva,
                                      QString::number(v.percentuale)),
              QString::fromLatin1(c.attesi));
}

INSTANTIATE_TEST_SUITE_P(Casi, ValoriRiga, ::testing::ValuesIn(kValori), prova::nomeCaso);

}  // namespace

}  // namespace
}  // namespace speseautoregoletest

namespace provatestata {
namespace speseautoregoletest {
namespace {

using namespace Qt::Literals::StringLiterals;
using SpeseAutomatiche::FatturaSpese;
using SpeseAutomatiche::LatoSpesa;

// Invoice 2025/4 of the demo company with the rows a case gives it (Riga and Spesa; amount 1,
// VAT 22); the routines called directly.
template <class P>
class RigheSpeseCon : public TestataDbCon<P> {
protected:
    // Built anew at each call from the fixture's connection, key and menu, and tied to invoice 4;
    // the tests that write rows for invoice 5 use that to check that the routines stay within
    // their own invoice.
    FatturaSpese fattura() { return {{this->db, this->chiave, &this->menu}, u"FatSpese"_s, 2025, 4}; }
    void righePrima(const std::vector<std::pair<int, const char *>> &righe, int numRif = 4)
    {
        // Clearing first makes the call a replacement: a second call on the same invoice drops the
        // rows of the first, while other invoices keep theirs. The fixed amount 1 and VAT 22 then
        // tell an untouched row ("1 INC 1 22") from one a routine has written ("1 INC 5 10").
        this->esegui(u"DELETE FROM FatSpese WHERE Anno = 2025 AND NumRif = ?"_s, {numRif});
        for (const auto &[r, spesa] : righe)
            this->esegui(u"INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa, Iva, Importo, Percentuale) VALUES (2025, ?, ?, ?, '22', 1, 0)"_s,
                         {numRif, r, QString::fromLatin1(spesa)});
    }
    // "Riga Spesa Importo Iva" in row order.
    QStringList righe()
    {
        QSqlQuery q = this->db.EseguiParametri(
            this->chiave, u"SELECT Riga, Spesa, Importo, Iva FROM FatSpese WHERE Anno = 2025 AND NumRif = 4 ORDER BY Riga"_s, {});
        QStringList r;
        while (q.next())
            r << u"%1 %2 %3 %4"_s.arg(q.value(0).toString(), q.value(1).toString(),
                                      Valuta::daVariant(q.value(2)).aTesto(), q.value(3).toString());
        return r;
    }
};

// ---- the next row number ----

struct CasoNumero {
    const char *nome;
    std::vector<int> righe;  // the invoice's row numbers
    int prossima;
};

// The number is the highest plus one, not the first free one: rows 1 and 3 give 4, leaving 2
// unused. Only a gap at the end closes, because rows 1 and 2 give 3 whether or not a row 3 ever
// existed.
const CasoNumero kNumeri[] = {
    {"Prima riga della fattura", {}, 1},
    {"Dopo la piu alta", {1, 2, 3}, 4},
    {"Un buco in mezzo resta", {1, 3}, 4},
    {"Cancellata l ultima si riprende il suo numero", {1, 2}, 3},
};

using NumeroRiga = RigheSpeseCon<std::tuple<Motore, CasoNumero>>;

TEST_P(NumeroRiga, LaNuovaRigaPrendeLaPiuAltaDellaFatturaPiuUno)
{
    const CasoNumero &c = std::get<1>(GetParam());
    righePrima({});
    for (int r : c.righe)
        esegui(u"INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa) VALUES (2025, 4, ?, 'TR')"_s, {r});
    // Another invoice's rows do not count.
    esegui(u"INSERT INTO FatSpese (Anno, NumRif, Riga, Spesa) VALUES (2025, 5, 40, 'TR')"_s);
    EXPECT_EQ(RegoleSpese::ProssimaRigaSpesa(fattura().ditta, u"FatSpese"_s, 2025, 4), c.prossima);
}

// Runs each case once for each value from prova::motori(), which is why the tests take the case
// from position 1 of the parameter.
INSTANTIATE_TEST_SUITE_P(Casi, NumeroRiga, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kNumeri)),
                         prova::nomeMotoreCaso);

// ---- the bank-charge row's decisions ----

LatoSpesa lato(const char *segno, const char *pagamento, const char *moneta = "Euro",
               std::optional<QString> flag = u"S"_s, const char *cliente = "15-01-0002")
{
    // The fields go in the order sign, customer, payment, currency, flag, which is not the order
    // of the parameters: the customer is last there so that most cases can leave it out. An empty
    // optional flag differs from "N": it hands the decision to the customer's own setting.
    return {QString::fromLatin1(segno), QString::fromLatin1(cliente), QString::fromLatin1(pagamento),
            QString::fromLatin1(moneta), flag};
}

struct CasoBanca {
    const char *nome;
    LatoSpesa vecchio, nuovo;
    std::vector<std::pair<int, const char *>> prima;
    QStringList dopo;
    bool cambiato;
};

// A row is charged only with sign "+". If the old and new sides both charge the same expense, the
// row is rewritten under its own number, as with row 2 becoming "2 INC 9682 10"; otherwise one old
// row goes and a new one may be added. One missing flag is enough to make the customer decide: the
// "S" on the new side does not charge 15-01-0002.
const CasoBanca kBanca[] = {
    {"Diventata nota di credito toglie la riga", lato("+", "RB3060"), lato("-", "RB3060"), {{1, "INC"}}, {}, true},
    {"Nota di credito tornata fattura aggiunge la riga", lato("-", "RB3060"), lato("+", "RB3060"), {}, {u"1 INC 5 10"_s}, true},
    {"Segno vuoto non addebita", lato("", "BB30"), lato("", "RB3060"), {}, {}, false},
    {"Stesso pagamento cambiata moneta riscrive la riga con le colonne in lire", lato("+", "RB3060"),
     lato("+", "RB3060", "L."), {{1, "TR"}, {2, "INC"}}, {u"1 TR 1 22"_s, u"2 INC 9682 10"_s}, true},
    {"Due righe della vecchia spesa ne toglie una sola", lato("+", "RB3060"), lato("+", "BB30"),
     {{1, "INC"}, {2, "INC"}}, {u"2 INC 1 22"_s}, true},
    {"Senza i flag decide la spunta del cliente", lato("+", "BB30", "Euro", std::nullopt, "15-01-0001"),
     lato("+", "RB3060", "Euro", std::nullopt, "15010001"), {}, {u"1 INC 5 10"_s}, true},
    {"Senza i flag un cliente senza spese bancarie non le addebita", lato("+", "BB30", "Euro", std::nullopt),
     lato("+", "RB3060", "Euro", u"S"_s), {}, {}, false},
    {"Nessuna spesa prima e dopo non tocca nulla", lato("+", "BB30"), lato("+", "RD"), {{1, "TR"}}, {u"1 TR 1 22"_s}, false},
};

using DecisioniBanca = RigheSpeseCon<std::tuple<Motore, CasoBanca>>;

TEST_P(DecisioniBanca, LaRigaDelVecchioPagamentoSiRiscriveSiTogliePoiSiAggiunge)
{
    const CasoBanca &c = std::get<1>(GetParam());
    righePrima(c.prima);
    // VAT "10" differs from the 22 of the prepared rows, so it marks the rows this call wrote. The
    // result must be true exactly when the rows changed.
    EXPECT_EQ(SpeseAutomatiche::AggSpeBanPag(fattura(), c.vecchio, c.nuovo, u"10"_s), c.cambiato);
    EXPECT_EQ(righe(), c.dopo);
}

INSTANTIATE_TEST_SUITE_P(Casi, DecisioniBanca, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kBanca)),
                         prova::nomeMotoreCaso);

// ---- replacing the customer's expense ----

struct CasoCliente {
    const char *nome;
    // An empty code stands for a customer without an expense: there is then nothing to remove, or
    // nothing to add.
    const char *vecchia, *nuova;
    const char *segnoNuovo;
    std::vector<std::pair<int, const char *>> prima;
    QStringList dopo;
    bool cambiato;
};

// Unlike the bank-charge row, the new expense does not take over the old number: with IMB at 1 and
// SPE at 2, row 1 goes and TR becomes row 3. Removal does not depend on the new expense being
// usable, so an unknown code, a third currency or a credit note still loses the old row and
// returns true.
const CasoCliente kCliente[] = {
    {"Da una spesa a un altra", "IMB", "TR", "+", {{1, "IMB"}, {2, "SPE"}}, {u"2 SPE 1 22"_s, u"3 TR 25 10"_s}, true},
    {"A un cliente senza spesa toglie la riga", "IMB", "", "+", {{1, "IMB"}}, {}, true},
    {"Da un cliente senza spesa aggiunge la riga", "", "TR", "+", {{1, "SPE"}}, {u"1 SPE 1 22"_s, u"2 TR 25 10"_s}, true},
    {"Stessa spesa non cambia nulla", "TR", "tr", "+", {{1, "TR"}}, {u"1 TR 1 22"_s}, false},
    {"Spesa nuova che non esiste toglie solo la vecchia", "IMB", "XYZ", "+", {{1, "IMB"}}, {}, true},
    {"Spesa nuova in altra moneta toglie solo la vecchia", "IMB", "DOG", "+", {{1, "IMB"}}, {}, true},
    {"Nota di credito toglie senza aggiungere", "IMB", "TR", "-", {{1, "IMB"}}, {}, true},
    {"Senza riga vecchia e senza spesa nuova nulla", "IMB", "", "+", {{1, "SPE"}}, {u"1 SPE 1 22"_s}, false},
};

using CambioSpesaCliente = RigheSpeseCon<std::tuple<Motore, CasoCliente>>;

TEST_P(CambioSpesaCliente, LaRigaDellaVecchiaSpesaLasciaIlPostoAllaNuova)
{
    const CasoCliente &c = std::get<1>(GetParam());
    // Needed by the "DOG" case: the expense has to exist in "USD", or it would be turned down as
    // unknown, like "XYZ", and the currency check would go untested.
    esegui(u"INSERT INTO Spese (Spesa, TipoAddebito, Moneta, Iva, Importo) VALUES ('DOG', 'F', 'USD', '22', 4)"_s);
    righePrima(c.prima);
    EXPECT_EQ(SpeseAutomatiche::CambiaSpesaClie(fattura(), QString::fromLatin1(c.vecchia), QString::fromLatin1(c.nuova),
                                                u"+"_s, QString::fromLatin1(c.segnoNuovo), u"Euro"_s, u"10"_s),
              c.cambiato);
    EXPECT_EQ(righe(), c.dopo);
}

INSTANTIATE_TEST_SUITE_P(Casi, CambioSpesaCliente, ::testing::Combine(prova::motori(), ::testing::ValuesIn(kCliente)),
                         prova::nomeMotoreCaso);

using SpeseDirette = RigheSpeseCon<Motore>;

TEST_P(SpeseDirette, LaCassaPrevidenzaEsisteSoloConUnaRigaDiSpesaDiCassa)
{
    righePrima({{1, "TR"}});
    EXPECT_FALSE(SpeseAutomatiche::EsisteSpesaCassaPrev(fattura()));
    // Invoice 4 still holds its TR row from the first call; the fund's row goes to invoice 5 only,
    // so a search that ignored the invoice number would answer true.
    righePrima({{1, "CP4"}}, 5);
    EXPECT_FALSE(SpeseAutomatiche::EsisteSpesaCassaPrev(fattura()));
    righePrima({{1, "TR"}, {2, "CP4"}});
    EXPECT_TRUE(SpeseAutomatiche::EsisteSpesaCassaPrev(fattura()));
}

// A code selected twice gets two rows: nothing checks the rows already there. The standard mark
// reads in either case.
TEST_P(SpeseDirette, LeSpeseStandardSiAggiungonoSenzaGuardareLeRigheGiaPresenti)
{
    esegui(u"UPDATE Spese SET Standard = 's' WHERE Spesa IN ('CP4', 'TR')"_s);
    righePrima({{1, "INC"}});
    // With no VAT code given, each row takes the expense's own 22. The new rows follow the
    // existing row 1, CP4 before TR.
    EXPECT_TRUE(SpeseAutomatiche::InsSpeseStandard(fattura(), u"+"_s, u"Euro"_s, QString()));
    // The last argument narrows the insertion to one expense, so only CP4 is added again, as row 4
    // and with the VAT code passed here.
    EXPECT_TRUE(SpeseAutomatiche::InsSpeseStandard(fattura(), u"+"_s, u"Euro"_s, u"10"_s, u"CP4"_s));
    EXPECT_EQ(righe(), (QStringList{u"1 INC 1 22"_s, u"2 CP4 0 22"_s, u"3 TR 25 22"_s, u"4 CP4 0 10"_s}));
    // A credit note, and an invoice in a currency none of the marked expenses accepts, add nothing
    // and return false; the row count below confirms that the four rows stay as they were.
    EXPECT_FALSE(SpeseAutomatiche::InsSpeseStandard(fattura(), u"-"_s, u"Euro"_s, QString()));
    EXPECT_FALSE(SpeseAutomatiche::InsSpeseStandard(fattura(), u"+"_s, u"USD"_s, QString()));
    EXPECT_EQ(righe().size(), 4);
}

INSTANTIATE_TEST_SUITE_P(Motori, SpeseDirette, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace speseautoregoletest
}  // namespace provatestata
