// The customer typed into the header: its data shown, the defaults it gives a new invoice, the
// marks of a closed, barred or overdue customer, and the overdue row of the customer-note page,
// on the demo company with the real decoding service.
#include "ProvaTestata.h"

#include "suite/core/StatoProgramma.h"
#include "support/Risposte.h"
#include "suite/ui/FunzioniUi.h"
#include "suite/ui/ZedOvoroServizio.h"

#include <QTest>
#include <QToolButton>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace provatestata {
namespace clientetestatatest {
namespace {

// A day of the tests relative to the invoice date of a new invoice.
QDate giorniPrima(int giorni) { return QDate(2025, 3, 14).addDays(-giorni); }

// Drives the header window as a clerk would: nuova() brings it to a new invoice, scegliCliente()
// types a customer, and the tests then read the boxes. Some members are public because the lambdas
// in the case tables are not members of the fixture and reach it only through a reference.
class ClienteTestata : public TestataDb {
protected:

    // A new invoice of the window's kind, being inserted.
    frmFattTest *nuova(const QString &tipo = u"N"_s)
    {
        // The firm of these tests proposes a header VAT code, which a customer's own code
        // replaces (the demo company proposes none).
        menu.impostaParPers(u"Fatture"_s, u"CodIvaDef"_s, u"22"_s);
        // The parameter is written before the window is opened, so it is in place whenever the
        // window reads it.
        frmFattTest *w = apri(tipo);
        if (!w)
            return nullptr;
        // Box 10 set to 0 and then Ricerca is the way from the search state into inserting, which
        // the page reports as state 2.
        digita(*w, 10, u"0"_s);
        premi(*w, u"Ricerca"_s);
        // A non-fatal check, because GoogleTest's ASSERT macros work only in functions that return
        // void. For the same reason a window that fails to open comes back as nullptr, and the
        // callers assert on it.
        EXPECT_EQ(w->ogComPag.StatoPagina(), 2);
        comandoFinito(*w);
        // The result is dropped on purpose: reading the messages also empties them, so a test
        // later sees only those its own steps caused.
        messaggi();
        return w;
    }
    // The clerk types the customer code (digits only, as the box asks) and leaves the box: its
    // exit shows it formatted and decodes the customer.
    void scegliCliente(frmFattTest &w, const QString &codice)
    {
        // The dashes go before typing: "15-01-0001" is keyed as "15010001", and the tests expect
        // the box to put them back itself.
        digita(w, 80, QString(codice).remove(u'-'));
        // Setting the text alone would not do: it is the Tab that makes the box lose the focus and
        // run the decoding.
        QTest::keyClick(w.txt(80), Qt::Key_Tab);
    }
public:
    using TestataDb::esegui;
    using TestataDb::menu;
    // One open item of an account.
    void scadenza(const QString &conto, const QDate &data, double lire, double euro, const QString &tipo = u"3"_s,
                  const QString &entrataUscita = u"E"_s, const QVariant &numRegPag = QVariant(QMetaType(QMetaType::Int)),
                  const QVariant &dataRegPag = QVariant(QMetaType(QMetaType::QDate)))
    {
        // The account is given as group, ledger and account with dashes, so "15-01-0008" fills the
        // three key columns with 15, 01 and 0008. The defaults describe an unpaid customer item to
        // be collected: type 3, direction E, and typed Nulls for the payment number and date.
        const QStringList p = conto.split(u'-');
        // The bound values follow the order of the column list, with lire before euro as in the
        // function's arguments.
        esegui(u"INSERT INTO Scadenze (GruppoScad, MastroScad, ContoScad, Tipo, DataScad, EntrataUscita, ImportoScadLire, "
               "ImportoScadEuro, NumRegPag, DataRegPag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
               {p.value(0), p.value(1), p.value(2), tipo, data, entrataUscita, lire, euro, numRegPag, dataRegPag});
    }
protected:
    // An error is shown only by the background colour, so the test compares it with the program's
    // configured error colour rather than a fixed one.
    static bool inErrore(const QWidget *w) { return Funzioni::ColoreSfondo(w) == QColor::fromRgba(stato().colErrore); }
    // isHidden() tells whether the widget itself was hidden. isVisible() would also be false for a
    // shown label on a tab page that is not the current one, and several of these labels are read
    // without changing page.
    static bool visibile(const QWidget *w) { return !w->isHidden(); }
    // The label is looked up by its Qt object name, unlike the numbered ones, which come from
    // lab().
    static QLabel *labNoteCliente(frmFattTest &w) { return w.findChild<QLabel *>(u"labNoteCliente"_s); }

public:
    // A public name for the inherited decoding service, through which the table lambdas choose its
    // answer (scelta) and the tests read the searches it was asked for (ricerche).
    ZedOvoroProva &z = decodifica;
};

// ---- the customers a clerk meets ----

struct CasoCliente {
    // One customer and everything the header must show for it. The name goes into the trace, so
    // that a failure inside the loop tells which row it belongs to.
    const char *nome;
    const char *finestra;  // invoice kind of the window
    const char *cliente;
    // Changes to the data or settings made before the window opens; it may be empty, as in the row
    // of the foreign customer, and is then skipped.
    std::function<void(ClienteTestata &)> prepara;
    const char *messaggio;  // the one message shown; "" none
    bool bloccato;          // the customer box in the error colour
    bool chiuso;            // "Chiuso" shown, the name in red
    const char *avviso;     // caption of the overdue warning; "" hidden
    const char *nomeCliente;
    const char *iva;        // box 270: the customer's VAT code, else the company's default
    const char *dicIntenti; // box 310
};

// Adds nothing to the fixture; it gives these tests a suite name of their own, to be instantiated
// separately from the overdue tests.
class ClientiP : public ClienteTestata {};

// The rows run in order within one test, and the loop puts back only the decoding service's state.
// A setting or an update made by one row can therefore still hold in the next ones, so a new row
// should use an account of its own or set all it depends on.
const CasoCliente kClienti[] = {
    {"ConDichiarazioneDIntentiSceglieLaDichiarazione", "N", "15-01-0002",
     [](ClienteTestata &t) {
         // The answer the service will give when the declaration search opens: its first part,
         // "2", is what must end up in box 310.
         t.z.scelta = {u"2"_s, u"Dichiarazione d'intento anno 2025"_s};
     },
     "", false, false, "", "Officina Meccanica Colombo S.n.c.", "8C", "2"},
    {"ConPartiteScaduteOltreIGiorniDelTipoDocumento", "N", "15-01-0001",
     [](ClienteTestata &t) {
         auto &p = t;
         // With a threshold of 30 days the item 45 days old raises the warning and the one 10 days
         // old would not. The caption names the threshold, 30, and not the age of the item.
         p.scadenza(u"15-01-0001"_s, giorniPrima(45), 0, 1200);
         p.scadenza(u"15-01-0001"_s, giorniPrima(10), 0, 300);
     },
     "", false, false, "Pagamenti scaduti da +30 giorni", "Edilizia Ferrari S.p.A.", "22", ""},
    {"BloccatoDalleImpostazioniMaConIDatiScritti", "N", "15-01-0003",
     [](ClienteTestata &t) {
         auto &p = t;
         // The setting reads as class column, slash, barred value: "3/X" bars the customers whose
         // PdcClasseAttr3 is X. The stored value is a small x, so the comparison must ignore case.
         p.menu.impostaParPers(u"Fatture"_s, u"InibClienti"_s, u"3/X"_s);
         p.esegui(u"UPDATE PianoConti SET PdcClasseAttr3 = 'x' WHERE Conto = '0003' AND Gruppo = '15'"_s);
     },
     "Cliente non abilitato alle fatture dirette/riepilogative", true, false, "", "Condominio Residenza Le Querce", "22", ""},
    {"InAltraValutaConLaSuaLinguaELaSuaIva", "N", "15-01-0004", nullptr, "", false, false, "", "Midwest Tools Inc.", "8A",
     ""},
    {"ChiusoMarcatoMaServito", "N", "15-01-0009",
     [](ClienteTestata &t) {
         // The closing date lies before the invoice date of 14 March 2025. The customer is marked
         // as closed but still served, with no message and no error colour.
         t.esegui(u"UPDATE PianoConti SET DataChiu = ? WHERE Conto = '0009' AND Gruppo = '15'"_s,
                                           {QDate(2024, 12, 31)});
     },
     "", false, true, "", "Conti Laura", "22", ""},
    {"BloccatoNelleAccompagnatorieConLaSuaImpostazione", "S", "15-01-0006",
     [](ClienteTestata &t) {
         auto &p = t;
         // The accompanying invoice, window kind S, takes the setting from its own section
         // "FatAcc" and words the message after its own kind.
         p.menu.impostaParPers(u"FatAcc"_s, u"InibClienti"_s, u"1/A"_s);
         p.esegui(u"UPDATE PianoConti SET PdcClasseAttr1 = 'a' WHERE Conto = '0006' AND Gruppo = '15'"_s);
     },
     "Cliente non abilitato alle fatture accompagnatorie", true, false, "", "Rossi Mario", "22", ""},
    {"ClasseSenzaColonnaNelPianoDeiContiNonBloccaNessuno", "N", "15-01-0006",
     [](ClienteTestata &t) { t.menu.impostaParPers(u"Fatture"_s, u"InibClienti"_s, u"9/"_s); }, "", false, false, "",
     "Rossi Mario", "22", ""},
    {"ImpostazioneSenzaBarraNonBloccaNessuno", "N", "15-01-0006",
     [](ClienteTestata &t) {
         auto &p = t;
         // Without the slash there is no column and value to compare. The class column is filled
         // with the very same text, "1A", so that a match on the whole setting would show up as a
         // wrongly barred customer.
         p.menu.impostaParPers(u"Fatture"_s, u"InibClienti"_s, u"1A"_s);
         p.esegui(u"UPDATE PianoConti SET PdcClasseAttr1 = '1A' WHERE Conto = '0006' AND Gruppo = '15'"_s);
     },
     "", false, false, "", "Rossi Mario", "22", ""},
};

// Each row goes through the same path: prepare the data, open a new invoice, type the customer,
// then compare messages, colours, labels and defaults.
TEST_P(ClientiP, OgniClienteMostraCioCheLoDistingue)
{
    for (const CasoCliente &c : kClienti) {
        SCOPED_TRACE(c.nome);
        // The choice and the recorded searches of the row before must go, since the row expects
        // exactly one search and its own declaration.
        z.scelta = {};
        z.ricerche.clear();
        // Runs before the window is opened, so that the window and the decoding both find the
        // changed data.
        if (c.prepara)
            c.prepara(*this);
        frmFattTest *w = nuova(QString::fromLatin1(c.finestra));
        ASSERT_NE(w, nullptr);
        // The threshold of the document type of the demo company.
        w->mlGgScadCli = 30;
        // The threshold has to be set by now, because leaving the customer box also works out the
        // overdue warning.
        scegliCliente(*w, QString::fromLatin1(c.cliente));

        // Read once and kept, since a second reading would find the list already emptied.
        const QStringList m = messaggi();
        if (*c.messaggio)
            EXPECT_EQ(m, QStringList{QString::fromUtf8(c.messaggio)});
        else
            EXPECT_TRUE(m.isEmpty()) << m.join(u'|').toStdString();
        // Checked for every row, so a customer who is merely closed or overdue must not get the
        // error colour either.
        EXPECT_EQ(inErrore(w->txt(80)), c.bloccato);
        EXPECT_EQ(w->lab(80)->text(), QString::fromUtf8(c.nomeCliente));
        EXPECT_EQ(visibile(w->lab(89)), c.chiuso);
        // Red is for closed customers alone; a barred customer keeps the blue name, the mark being
        // on the box and not on the label.
        EXPECT_EQ(w->lab(80)->palette().color(QPalette::WindowText), c.chiuso ? QColor(255, 0, 0) : QColor(0, 0, 255));
        EXPECT_EQ(visibile(w->lab(87)), *c.avviso != 0);
        if (*c.avviso) {
            EXPECT_EQ(w->lab(87)->text(), QString::fromUtf8(c.avviso));
        }
        // "22" is the default set in nuova(); a customer with a code of its own, such as 8C or 8A,
        // replaces it.
        EXPECT_EQ(w->txt(270)->text(), QString::fromLatin1(c.iva));
        EXPECT_EQ(w->txt(310)->text(), QString::fromLatin1(c.dicIntenti));
        // The declaration search is offered for every new customer, restricted to its account.
        ASSERT_EQ(z.ricerche.size(), 1u);
        EXPECT_EQ(z.ricerche[0].tipo, u"PdcDicIntenti"_s);
        // The account reaches the search in two forms: digits only as the value, "15010002", and
        // with its dashes as the first selector, "15-01-0002".
        EXPECT_EQ(z.ricerche[0].valore.toString(), QString::fromLatin1(c.cliente).remove(u'-'));
        EXPECT_EQ(z.ricerche[0].selettore.value(0).toString(), QString::fromLatin1(c.cliente));
        // The mark of a barred customer is the box's colour alone: its defaults are taken.
        EXPECT_FALSE(w->msCliCategoria.isEmpty());
    }
}

// An unknown code changes the name label alone. A known customer is typed first, so that there are
// defaults and an address which must survive.
TEST_P(ClientiP, UnClienteInesistenteNonCambiaAltro)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    scegliCliente(*w, u"15-01-0001"_s);
    ASSERT_EQ(w->txt(250)->text(), u"BPP02"_s);
    // The first customer opened its own declaration search; it is cleared so that the check below
    // speaks of the unknown code only.
    z.ricerche.clear();
    scegliCliente(*w, u"15-01-0999"_s);
    EXPECT_EQ(w->lab(80)->text(), u"** INESISTENTE **"_s);
    EXPECT_EQ(w->txt(250)->text(), u"BPP02"_s);
    EXPECT_EQ(w->lab(81)->text(), QString());
    EXPECT_EQ(w->lab(82)->text(), u"Via Emilia Est 210"_s);
    EXPECT_TRUE(z.ricerche.empty());
    EXPECT_TRUE(messaggi().isEmpty());
}

TEST_P(ClientiP, ICampiDelClienteVannoNeiBoxDellaTestata)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    // A value already in the box, to prove that the customer's own code M5UXCR1 replaces it.
    w->txt(710)->setText(u"ABCDEF1"_s);
    scegliCliente(*w, u"15-01-0001"_s);
    EXPECT_EQ(w->lab(81)->text(), QString());
    EXPECT_EQ(w->lab(82)->text(), u"Via Emilia Est 210"_s);
    EXPECT_EQ(w->lab(83)->text(), u"41121 Modena MO IT"_s);
    const QString partIva = valore(u"SELECT PartIva FROM PianoConti WHERE Gruppo = '15' AND Mastro = '01' AND Conto = '0001'"_s).toString();
    // Asserted first because every string ends with an empty one: with no VAT number in the data
    // the check on the label would pass whatever it showed.
    ASSERT_FALSE(partIva.isEmpty());
    EXPECT_TRUE(w->lab(84)->text().endsWith(partIva)) << w->lab(84)->text().toStdString();
    EXPECT_EQ(w->lab(85)->text(), u"059 234567"_s);
    EXPECT_EQ(w->txtm(1600)->toPlainText(), u"Consegne in cantiere solo dal lunedì al venerdì, ore 8-12."_s);
    // Box number and the text expected in it. An empty text is a real expectation too: the box
    // must be blank for this customer.
    const std::pair<int, const char *> box[] = {
        {240, ""},  {250, "BPP02"}, {260, "S"},  {280, "N"},    {430, "S"},  {460, "S"},     {470, "C"},
        {480, "01"}, {500, ""},     {515, "N"},  {800, "01"},   {595, ""},   {950, "01"},    {1120, "FR"},
        {560, "IT"}, {275, ""}, {270, "22"},      {710, "M5UXCR1"}, {86, "3"},
    };
    for (const auto &[indice, atteso] : box)
        EXPECT_EQ(w->txt(indice)->text(), QString::fromLatin1(atteso)) << "txt(" << indice << ")";
    // The credit limit is money, as the amounts beside it.
    EXPECT_EQ(w->lab(91)->text(), u"50.000,00"_s);
    // The same credit limit is shown in two places, beside the amounts in label 91 and again in
    // label 1655, and both must agree.
    EXPECT_EQ(w->lab(1655)->text(), u"50.000,00"_s);
    EXPECT_EQ(w->msCliListino, u"L2"_s);
    EXPECT_EQ(w->msCliPagamento, u"RB3060"_s);
    EXPECT_EQ(w->msCliPagamento2, u"BB30"_s);
    EXPECT_EQ(w->msCliProvv1, u"5"_s);
    EXPECT_EQ(w->msCliCategoria, u"IMP"_s);
    EXPECT_EQ(w->msCliZona, u"EM"_s);
    EXPECT_FALSE(w->mbCassaPrev);
    EXPECT_FALSE(w->mbDecodDiretta);

    // The next customer has none of these: the boxes follow it, the office code stays.
    scegliCliente(*w, u"15-01-0004"_s);
    EXPECT_EQ(w->lab(83)->text(), u"60607 Chicago IL US"_s);
    // The first customer left BPP02 here; a customer without a value must blank the box, not
    // inherit the previous one.
    EXPECT_EQ(w->txt(250)->text(), QString());
    EXPECT_EQ(w->txt(480)->text(), QString());
    EXPECT_EQ(w->txt(950)->text(), QString());
    EXPECT_EQ(w->txt(560)->text(), u"EN"_s);
    EXPECT_EQ(w->txt(710)->text(), u"XXXXXXX"_s);
    EXPECT_EQ(w->msCliListino, u"LUSD"_s);
    EXPECT_EQ(w->msFEAllegPdf, u"S"_s);
    EXPECT_EQ(w->txtm(1600)->toPlainText(), QString());
}

// With its first argument false, MostraCliente refreshes labels and the customer's stored values
// but leaves alone the boxes a clerk may have edited since.
TEST_P(ClientiP, SenzaModificaSoloIDatiDelClienteSonoMostrati)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    digita(*w, 80, u"15-01-0002"_s);
    // Values that differ from what the customer would propose, so an unwanted rewrite of the
    // defaults would be noticed.
    w->txt(250)->setText(u"ALTRA"_s);
    w->txt(270)->setText(u"10"_s);
    // The dispatch's call for a customer box left unchanged.
    w->MostraCliente(false, true);
    EXPECT_EQ(w->lab(80)->text(), u"Officina Meccanica Colombo S.n.c."_s);
    EXPECT_EQ(w->lab(81)->text(), u"di Colombo Luca & C."_s);
    EXPECT_EQ(w->msCliPagamento, u"BB30"_s);
    EXPECT_EQ(w->txt(250)->text(), u"ALTRA"_s);
    EXPECT_EQ(w->txt(270)->text(), u"10"_s);
    EXPECT_TRUE(z.ricerche.empty());
    EXPECT_FALSE(w->mbDecodDiretta);
}

TEST_P(ClientiP, DopoAnnullaIlClienteSiMostraNellaSuaMaschera)
{
    frmFattTest *w = mostra(u"S"_s, 4);
    ASSERT_NE(w, nullptr);
    const QString registrato = w->txt(80)->text();
    const QString nome = w->lab(80)->text();
    // The stored account must already be shown formatted, with two dashes, because it is compared
    // as it stands after the cancel.
    ASSERT_EQ(registrato.count(u'-'), 2);
    // Another customer typed, the focus still in the box, and the change given up.
    digita(*w, 80, u"15010008"_s);
    // Must exist before the button is pressed, since the question comes up during the click; the
    // queued 1 is the answer that lets the cancel go through.
    prova::Risposte domande;
    domande.coda = {1};
    premi(*w, u"Annulla"_s);
    comandoFinito(*w);
    EXPECT_EQ(domande.mostrati, QStringList{u"Annullare le modifiche?"_s});
    // The focus has to be in the box still, because the Tab that follows tests the box's exit with
    // the restored code.
    ASSERT_EQ(QApplication::focusWidget(), w->txt(80));
    EXPECT_EQ(w->txt(80)->text(), registrato);
    EXPECT_FALSE(inErrore(w->txt(80)));
    EXPECT_EQ(w->lab(80)->text(), nome);
    // Left as it is, the box is the stored customer, not a change.
    QTest::keyClick(w->txt(80), Qt::Key_Tab);
    EXPECT_EQ(w->txt(80)->text(), registrato);
    EXPECT_FALSE(inErrore(w->txt(80)));
    EXPECT_EQ(w->lab(80)->text(), nome);
    // Leaving the box must not count as a change, or the invoice would look modified right after
    // its changes were given up.
    EXPECT_TRUE(w->ogComPag.CampiVariati().isEmpty());
    EXPECT_TRUE(messaggi().isEmpty());
}

TEST_P(ClientiP, InRicercaIlClienteESoloDecodificato)
{
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    // State 0 is the search state, where a customer code is only a search criterion: its name is
    // decoded, but no address, default or declaration search follows.
    ASSERT_EQ(w->ogComPag.StatoPagina(), 0);
    scegliCliente(*w, u"15-01-0001"_s);
    EXPECT_EQ(w->lab(80)->text(), u"Edilizia Ferrari S.p.A."_s);
    EXPECT_EQ(w->lab(82)->text(), QString());
    EXPECT_EQ(w->txt(250)->text(), QString());
    EXPECT_TRUE(z.ricerche.empty());
}

TEST_P(ClientiP, SenzaDichiarazionePredefinitaLaRicercaNonSiApre)
{
    menu.impostaParPers(u"Fatture"_s, u"DicIntentiValDef"_s, u"N"_s);
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    // A leftover declaration marked as wrong. Even though no search opens, the new customer must
    // clear both the text and the error colour.
    w->txt(310)->setText(u"1"_s);
    Funzioni::ImpColoreSfondo(w->txt(310), QColor::fromRgba(stato().colErrore));
    scegliCliente(*w, u"15-01-0002"_s);
    EXPECT_TRUE(z.ricerche.empty());
    EXPECT_EQ(w->txt(310)->text(), QString());
    EXPECT_FALSE(inErrore(w->txt(310)));
}

TEST_P(ClientiP, SottoScissioneDeiPagamentiLIvaSospesaResta)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    // What the decoding of a split-payment document type leaves.
    w->mbSplitPay = true;
    // Flag and box are set by hand because no document type is decoded here. Otherwise the
    // customer writes this box, as with the "N" of 15-01-0001 above.
    w->txt(280)->setText(u"S"_s);
    scegliCliente(*w, u"15-01-0007"_s);
    EXPECT_EQ(w->txt(280)->text(), u"S"_s);
}

TEST_P(ClientiP, IlSecondoAgenteVuotoNonEstraeProvvigioni)
{
    // A commission type without a second agent: box 515 must show N and ignore the stored A until
    // Agente2 is filled in.
    esegui(u"UPDATE PianoConti SET TipoProvv2 = 'A' WHERE Conto = '0001' AND Gruppo = '15'"_s);
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    scegliCliente(*w, u"15-01-0001"_s);
    EXPECT_EQ(w->txt(515)->text(), u"N"_s);
    esegui(u"UPDATE PianoConti SET Agente2 = '03' WHERE Conto = '0001' AND Gruppo = '15'"_s);
    // Another customer and back: the same code typed again is no new customer.
    scegliCliente(*w, u"15-01-0002"_s);
    // Now that agent 03 is stored, the same customer gives 03 in box 500 and its own type A in box
    // 515.
    scegliCliente(*w, u"15-01-0001"_s);
    EXPECT_EQ(w->txt(500)->text(), u"03"_s);
    EXPECT_EQ(w->txt(515)->text(), u"A"_s);
}

// ---- withholding tax: the customer's percentage wins over the causal's ----

struct CasoRitenuta {
    // A customer percentage of zero stands for none, which is when the causal's takes over; if
    // both are zero the box stays blank.
    const char *nome;
    double cliente, causale;
    const char *atteso;
};
const CasoRitenuta kRitenute[] = {
    {"ClienteSenzaPrendeQuellaDellaCausale", 0, 4, "4"},
    {"ClienteConLaSuaVinceSullaCausale", 2, 4, "2"},
    {"NessunaDelleDueLasciaZero", 0, 0, ""},
    {"DecimaliNellaMaschera", 1.25, 0, "1,25"},
};

TEST_P(ClientiP, LaRitenutaDAccontoSegueClienteECausale)
{
    for (const CasoRitenuta &c : kRitenute) {
        SCOPED_TRACE(c.nome);
        // All rows use the same customer, so its percentage is rewritten for each one, and a fresh
        // window makes the typed code a new customer again.
        esegui(u"UPDATE PianoConti SET PercRitAcc = ? WHERE Conto = '0003' AND Gruppo = '15'"_s, {c.cliente});
        frmFattTest *w = nuova();
        ASSERT_NE(w, nullptr);
        // What the decoding of the document type read from its causal.
        w->mdCauPercRitAcc = c.causale;
        scegliCliente(*w, u"15-01-0003"_s);
        EXPECT_EQ(w->txt(275)->text(), QString::fromLatin1(c.atteso));
        // The customer's own figure is kept apart from the one in the box: in the first row the
        // box shows 4 while this stays 0.
        EXPECT_DOUBLE_EQ(w->mdCliPercRitAcc, c.cliente);
    }
}

// ---- the flag of a note worth reading ----

struct CasoNota {
    const char *nome;
    const char *inizio;  // "InizioAvvisoCliente"
    const char *nota;
    bool visibile;
};
// The setting is a prefix compared without regard to case, so AT matches "attenzione". The word
// Tutti is special: it flags any note that is not empty, and is not looked for in the text.
const CasoNota kNote[] = {
    {"NotaCheIniziaColSegno", "!!", "!!paga solo in contanti", true},
    {"IlSegnoSenzaRiguardoAlleMaiuscole", "AT", "attenzione: fido superato", true},
    {"NotaSenzaSegno", "!!", "consegna al mattino", false},
    {"TutteLeNoteConUnaNota", "Tutti", "consegna al mattino", true},
    {"TutteLeNoteSenzaNota", "Tutti", "", false},
};

TEST_P(ClientiP, LAvvisoNoteClienteSegueLImpostazione)
{
    for (const CasoNota &c : kNote) {
        SCOPED_TRACE(c.nome);
        menu.impostaParPers(u"Note"_s, u"InizioAvvisoCliente"_s, QString::fromLatin1(c.inizio));
        esegui(u"UPDATE PianoConti SET NoteCF = ? WHERE Conto = '0008' AND Gruppo = '15'"_s, {QString::fromUtf8(c.nota)});
        frmFattTest *w = nuova();
        ASSERT_NE(w, nullptr);
        scegliCliente(*w, u"15-01-0008"_s);
        EXPECT_EQ(visibile(labNoteCliente(*w)), c.visibile);
        // The flag only draws attention; the note itself is shown in every row, flagged or not.
        EXPECT_EQ(w->txtm(1600)->toPlainText(), QString::fromUtf8(c.nota));
    }
}

TEST_P(ClientiP, SenzaImpostazioneLAvvisoNoteTieneIlSuoStato)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    // Shown beforehand because, with no prefix set by this test, the decoding must neither show
    // nor hide the label.
    labNoteCliente(*w)->show();
    scegliCliente(*w, u"15-01-0008"_s);
    EXPECT_TRUE(visibile(labNoteCliente(*w)));
}

// ---- the special revenue account is told when a stored invoice changes customer ----

TEST_P(ClientiP, IlContoDiRicavoParticolareEAvvisatoSoloInVariazione)
{
    menu.impostaParPers(u"Fatture"_s, u"SegnRicClie"_s, u"S"_s);
    esegui(u"UPDATE PianoConti SET GruppoContr = '60', MastroContr = '01', ContoContr = '0003' "
           "WHERE Conto = '0005' AND Gruppo = '15'"_s);
    // The account in the message is made of the three columns filled above, joined by dashes.
    const QString avviso = u"Attenzione: Il Cliente ha un conto di Ricavo particolare: 60-01-0003"_s;

    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    scegliCliente(*w, u"15-01-0005"_s);
    // On a new invoice the account is loaded without a word; only the stored invoice below gives
    // the message.
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_EQ(w->msContoContr, u"0003"_s);

    frmFattTest *v = mostra(u"S"_s, 4);
    ASSERT_NE(v, nullptr);
    scegliCliente(*v, u"15-01-0005"_s);
    EXPECT_EQ(messaggi(), QStringList{avviso});
    EXPECT_EQ(v->msGruppoContr, u"60"_s);
    // Shown again even when only the customer's data are refreshed.
    v->MostraCliente(false, true);
    EXPECT_EQ(messaggi(), QStringList{avviso});
}

// ---- overdue open items ----

struct CasoScaduti {
    // A set of open items, the document type's threshold and what the overdue row and the warning
    // must then show.
    const char *nome;
    int soglia;  // the document type's days
    std::function<void(ClienteTestata &)> scadenze;
    const char *avviso;  // "" hidden
    // Days of the oldest item, number of items, total in lire and total in euro, as displayed; a
    // total of zero is blank.
    const char *giorni, *quante, *lire, *euro;
};

class ScadutiP : public ClienteTestata {};

// An item of customer 15-01-0008 that fell due the given number of days before the invoice date;
// "U" makes it an outgoing one, which lowers the total.
void scad(ClienteTestata &t, int giorni, double lire, double euro, const QString &eu = u"E"_s)
{
    t.scadenza(u"15-01-0008"_s, giorniPrima(giorni), lire, euro, u"3"_s, eu);
}

// The threshold decides the warning only, not the row: at exactly 30 days the row shows the item
// but no warning appears, at 31 it does. A threshold of zero switches the warning off, even for an
// item 400 days old.
const CasoScaduti kScaduti[] = {
    {"UnGiornoOltreLaSogliaDaLAvviso", 30, [](ClienteTestata &t) { scad(t, 31, 1000000, 516.46); },
     "Pagamenti scaduti da +30 giorni", "31", "1", "1.000.000", "516,46"},
    {"EsattamenteLaSogliaNonAvvisa", 30, [](ClienteTestata &t) { scad(t, 30, 0, 250); }, "", "30", "1", "", "250,00"},
    {"SogliaZeroNonAvvisaMai", 0, [](ClienteTestata &t) { scad(t, 400, 0, 99.9); }, "", "400", "1", "", "99,90"},
    {"SoloScadenzeDiOggiNonSonoScadute", 30, [](ClienteTestata &t) { scad(t, 0, 0, 80); }, "", "", "", "", ""},
    {"LeScadenzeDiOggiSiContanoConLePiuVecchie", 30,
     [](ClienteTestata &t) {
         // An item due today does not open the row by itself, but is counted once an older one
         // exists: three items, and 80 + 120 - 50 gives 150.
         scad(t, 0, 0, 80);
         scad(t, 60, 0, 120);
         scad(t, 20, 0, 50, u"U"_s);
     },
     "Pagamenti scaduti da +30 giorni", "60", "3", "", "150,00"},
    {"LePagateNonContano", 30,
     [](ClienteTestata &t) {
         auto &p = t;
         scad(t, 40, 0, 100);
         // Either a payment number other than zero or a payment date makes an item paid. The 90
         // and 80 day items drop out; number 0 with no date is still open, so 40 and 70 days
         // remain, with 100 + 900 = 1000.
         p.scadenza(u"15-01-0008"_s, giorniPrima(90), 0, 500, u"3"_s, u"E"_s, 17);
         p.scadenza(u"15-01-0008"_s, giorniPrima(80), 0, 700, u"3"_s, u"E"_s, 0, giorniPrima(5));
         p.scadenza(u"15-01-0008"_s, giorniPrima(70), 0, 900, u"3"_s, u"E"_s, 0);
     },
     "Pagamenti scaduti da +30 giorni", "70", "2", "", "1.000,00"},
    {"LeScadenzeDiAltriContiNonContano", 30,
     [](ClienteTestata &t) {
         auto &p = t;
         p.scadenza(u"15-01-0001"_s, giorniPrima(90), 0, 500);
         // The right account but of type 2, which is not the customer's type 3, so it must be left
         // out as well.
         p.scadenza(u"15-01-0008"_s, giorniPrima(90), 0, 500, u"2"_s);
     },
     "", "", "", "", ""},
};

TEST_P(ScadutiP, LaNotaClienteMostraGliScadutiELAvvisoOltreLaSoglia)
{
    for (const CasoScaduti &c : kScaduti) {
        SCOPED_TRACE(c.nome);
        // The rows share one database, so the items of the row before are removed first.
        esegui(u"DELETE FROM Scadenze"_s);
        c.scadenze(*this);
        frmFattTest *w = nuova();
        ASSERT_NE(w, nullptr);
        // Has to come before the customer is typed, because the warning is worked out on leaving
        // the box.
        w->mlGgScadCli = c.soglia;
        scegliCliente(*w, u"15-01-0008"_s);
        EXPECT_EQ(visibile(w->lab(87)), *c.avviso != 0);
        if (*c.avviso) {
            EXPECT_EQ(w->lab(87)->text(), QString::fromUtf8(c.avviso));
        }
        EXPECT_EQ(w->lab(1610)->text(), QString::fromLatin1(c.giorni));
        EXPECT_EQ(w->lab(1620)->text(), QString::fromLatin1(c.quante));
        EXPECT_EQ(w->lab(1630)->text(), QString::fromUtf8(c.lire));
        EXPECT_EQ(w->lab(1640)->text(), QString::fromUtf8(c.euro));
        EXPECT_TRUE(messaggi().isEmpty());
    }
}

// For a supplier the sign turns round: outgoing less incoming, 800 - 300 = 500. The item of 999 is
// of type 3 and stays out, so the row counts two items, the oldest 50 days old.
TEST_P(ScadutiP, PerUnFornitoreLImportoEQuelloDaPagare)
{
    scadenza(u"40-01-0001"_s, giorniPrima(50), 0, 800, u"2"_s, u"U"_s);
    scadenza(u"40-01-0001"_s, giorniPrima(45), 0, 300, u"2"_s, u"E"_s);
    scadenza(u"40-01-0001"_s, giorniPrima(45), 0, 999, u"3"_s, u"U"_s);
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    w->mlGgScadCli = 30;
    // Box 86 chooses the kind of account, 2 for a supplier and 3 for a customer, and must be set
    // before the code is typed and decoded.
    w->txt(86)->setText(u"2"_s);
    scegliCliente(*w, u"40-01-0001"_s);
    EXPECT_EQ(w->lab(80)->text(), u"Elettroutensili Lombardi S.p.A."_s);
    EXPECT_TRUE(visibile(w->lab(87)));
    EXPECT_EQ(w->lab(1610)->text(), u"50"_s);
    EXPECT_EQ(w->lab(1620)->text(), u"2"_s);
    EXPECT_EQ(w->lab(1640)->text(), u"500,00"_s);
}

TEST_P(ScadutiP, UnCampoSbagliatoONessunTipoContoNonMostraNulla)
{
    scadenza(u"15-01-0008"_s, giorniPrima(60), 0, 100);
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    w->mlGgScadCli = 30;
    scegliCliente(*w, u"15-01-0008"_s);
    // Row and warning must be there to begin with, or their disappearance below would prove
    // nothing.
    ASSERT_EQ(w->lab(1610)->text(), u"60"_s);
    ASSERT_TRUE(visibile(w->lab(87)));

    // A wrong invoice date: the warning and the row go.
    Funzioni::ImpColoreSfondo(w->txt(30), QColor::fromRgba(stato().colErrore));
    w->MostraScad(true);
    EXPECT_FALSE(visibile(w->lab(87)));
    EXPECT_EQ(w->lab(1610)->text(), QString());
    // The date is made valid again so that the next step depends on the account kind alone.
    Funzioni::ImpColoreSfondo(w->txt(30), QColor::fromRgba(stato().colNormale));

    // An account kind that is neither customer nor supplier.
    w->txt(86)->setText(u"1"_s);
    w->MostraScad(true);
    EXPECT_EQ(w->lab(1610)->text(), QString());

    // Without the overdue request (a change of document type) the customer decoding leaves
    // them as they were; with it they are read again.
    w->txt(86)->setText(u"3"_s);
    w->MostraScad(true);
    ASSERT_EQ(w->lab(1610)->text(), u"60"_s);
    // With the items gone from the database, values still on screen can only be old ones, which
    // tells a skipped reading from a repeated one.
    esegui(u"DELETE FROM Scadenze"_s);
    w->MostraCliente(true, false);
    EXPECT_TRUE(visibile(w->lab(87)));
    EXPECT_EQ(w->lab(1610)->text(), u"60"_s);
    w->MostraCliente(true, true);
    EXPECT_FALSE(visibile(w->lab(87)));
    EXPECT_EQ(w->lab(1610)->text(), QString());
}

TEST_P(ScadutiP, SuUnaFatturaRegistrataIlPulsanteRicalcolaSenzaAvviso)
{
    frmFattTest *w = mostra(u"S"_s, 4);
    ASSERT_NE(w, nullptr);
    const QString conto = w->txt(80)->text();
    const QDate data = Funzioni::ValData(w->txt(30)->text());
    ASSERT_TRUE(data.isValid());
    // The due date is counted from the stored invoice's own date, since the helper giorniPrima()
    // knows only the date of new invoices.
    scadenza(conto, data.addDays(-75), 0, 410.5);
    w->mlGgScadCli = 30;
    EXPECT_EQ(w->lab(1610)->text(), QString());

    // Shown, the invoice's date changed: the warning is for new invoices only.
    w->lab(87)->show();
    // On a stored invoice this call hides the warning and leaves the row blank; the row is filled
    // only by the button.
    w->MostraScad(true);
    EXPECT_FALSE(visibile(w->lab(87)));
    EXPECT_EQ(w->lab(1610)->text(), QString());

    // The button's page must be the current one, as a mouse click needs a visible widget.
    w->TasPagine->setCurrentIndex(5);
    ASSERT_TRUE(w->ComHlp.count(1610));
    QTest::mouseClick(w->ComHlp.at(1610), Qt::LeftButton);
    EXPECT_EQ(w->lab(1610)->text(), u"75"_s);
    EXPECT_EQ(w->lab(1620)->text(), u"1"_s);
    EXPECT_EQ(w->lab(1640)->text(), u"410,50"_s);
    // 75 days are well past the threshold of 30, yet the button fills in the row without bringing
    // the warning back.
    EXPECT_FALSE(visibile(w->lab(87)));
    EXPECT_TRUE(messaggi().isEmpty());
}

// Every TEST_P of a suite runs once for each database engine in the list, with the engine's name
// in the test's name. A new fixture class needs a line of its own here to be run.
INSTANTIATE_TEST_SUITE_P(Motori, ClientiP, prova::motori(), prova::nomeMotore);
INSTANTIATE_TEST_SUITE_P(Motori, ScadutiP, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace clientetestatatest
}  // namespace provatestata
