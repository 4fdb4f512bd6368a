// The header's single-code decoders, the price list, currency and exchange rate, and the choice
// of price list and payment, on the demo company, on both engines.
//
// The clerk types the code into its box and leaves it; the decoder then runs as the change
// dispatch of the field exit runs it (pbModif true for a code the clerk changed), called here by
// the test until the field exit calls it itself.
#include "ProvaTestata.h"

#include "suite/core/StatoProgramma.h"
#include "suite/ui/FunzioniUi.h"
#include "suite/ui/ZedOvoroServizio.h"

#include <QApplication>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace provatestata {
namespace decodcodicitest {
namespace {

// The exact text a decoder shows in place of a description when the code has no record.
const QString kInesistente = u"** INESISTENTE **"_s;

class DecodCodici : public TestataDb {
protected:
    // Types into the box (see scrivi), then leaves it for the customer's reference box, so that
    // its exit has run and its focus colour has gone.
    void scrivi(frmFattTest &w, int indice, const QString &testo)
    {
        // Named with its class because this function hides the base one; a plain call would
        // recurse into itself.
        TestataDb::scrivi(w, indice, testo);
        w.txt(90)->setFocus();
    }
    static bool rosso(const QWidget *box)
    {
        // The error mark is nothing but the box's background, so it can be read only once the
        // focus colour has left the box.
        return Funzioni::ColoreSfondo(box) == QColor::fromRgba(stato().colErrore);
    }
    // The box's own enabled state, whichever page is in front (a page behind is disabled whole).
    static bool abilitato(frmFattTest &, QWidget *box) { return !box->testAttribute(Qt::WA_ForceDisabled); }
    // Picks entry `voce` of a combo from the keyboard, as the clerk does.
    static void scegli(frmFattTest &w, int indice, int voce)
    {
        // Home alone would change nothing on a combo that already shows its first entry. Going to
        // the end first forces a real change, and the Down presses then count from entry 0: voce 3
        // is three presses.
        QComboBox *c = w.cob(indice);
        c->setFocus();
        QTest::keyClick(c, Qt::Key_End);
        QTest::keyClick(c, Qt::Key_Home);
        for (int i = 0; i < voce; ++i)
            QTest::keyClick(c, Qt::Key_Down);
    }
    static QString messaggioCampo(frmFattTest &w) { return w.pannelloStato(u"Messaggio"_s)->text(); }

};

// ---- every decoder: a known code, one that does not exist, a blank one ----

struct CasoDecoder {
    // One decoder with a code it knows. The same row also serves for an unknown and a blank code,
    // whose results are the same for each decoder.
    const char *nome;
    int box;
    int descrizione;  // the label of the description
    QString codice;
    QString atteso;
    // A callable, because the decoders differ in their arguments: the warehouse one also takes the
    // box, the agent one takes three indices.
    std::function<void(frmFattTest &)> decodifica;
};

TEST_P(DecodCodici, OgniCodiceMostraLaSuaDescrizioneOInesistenteOVuoto)
{
    // The payment methods share their table with other kinds of code. ZZ1 exists there under
    // another type, so the decoder must answer that it does not exist.
    esegui(u"INSERT INTO Decodifiche (TipoTab, Codice, Descrizione) VALUES ('ALTRO', 'ZZ1', 'Di altro tipo')"_s);
    const std::vector<CasoDecoder> casi = {
        {"Pagamento", 220, 220, u"BB30"_s, u"Bonifico bancario a 30 giorni data fattura"_s,
         [](frmFattTest &w) { w.MostraPagamento(false); }},
        {"PagamentoInMinuscolo", 220, 220, u"rd"_s, u"Rimessa diretta vista fattura"_s,
         [](frmFattTest &w) { w.MostraPagamento(false); }},
        {"Banca", 250, 250, u"BAR01"_s, u"Banca Agricola Reggiana - Sede di Reggio Emilia"_s,
         [](frmFattTest &w) { w.MostraBanca(true); }},
        {"BancaPerBonifici", 700, 700, u"CRP04"_s, u"Credito Parmense - Sede di Parma"_s,
         [](frmFattTest &w) { w.MostraFeBanca(true); }},
        {"Iva", 270, 270, u"22"_s, u"IVA 22%"_s, [](frmFattTest &w) { w.MostraIva(true); }},
        {"Lingua", 560, 560, u"EN"_s, u"Inglese"_s, [](frmFattTest &w) { w.MostraLingua(true); }},
        {"Magazzino", 290, 290, u"02"_s, u"Deposito di Modena"_s, [](frmFattTest &w) { w.MostraMagazzino(290, true); }},
        {"ModalitaDiPagamento", 422, 422, u"MP05"_s, u"Bonifico"_s, [](frmFattTest &w) { w.MostraModPag(false); }},
        {"ModalitaDiAltroTipoNonEsiste", 422, 422, u"ZZ1"_s, kInesistente, [](frmFattTest &w) { w.MostraModPag(false); }},
        {"Contratto", 1400, 1400, u"PA01"_s, u"Fornitura di minuteria e DPI - Comune di Scandiano"_s,
         [](frmFattTest &w) { w.MostraContratto(false); }},
        {"Agente", 480, 480, u"02"_s, u"Marchetti Elena"_s, [](frmFattTest &w) { w.MostraAgente(480, 481, 490, false); }},
        {"SecondoAgente", 500, 500, u"03"_s, u"Rinaldi Paolo"_s, [](frmFattTest &w) { w.MostraAgente(500, 501, 510, false); }},
        {"Listino", 200, 200, u"L2"_s, u"Listino imprese edili"_s, [](frmFattTest &w) { w.MostraListino(false); }},
        {"Moneta", 400, 400, u"USD"_s, u"Dollaro statunitense"_s, [](frmFattTest &w) { w.MostraMoneta(false, false, false); }},
    };
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    messaggi();
    for (const CasoDecoder &c : casi) {
        // Three rounds on the same box: the row's own code, QQ9, which no table has, and an empty
        // text, which must clear the description and not report a missing code.
        for (const auto &[codice, atteso, come] :
             {std::tuple{c.codice, c.atteso, "noto"}, std::tuple{u"QQ9"_s, kInesistente, "inesistente"},
              std::tuple{QString(), QString(), "vuoto"}}) {
            SCOPED_TRACE(std::string(c.nome) + " " + come);
            // A leftover text is planted first; otherwise a decoder that did nothing on a blank
            // code would pass.
            w->lab(c.descrizione)->setText(u"prima"_s);
            scrivi(*w, c.box, codice);
            c.decodifica(*w);
            EXPECT_EQ(w->lab(c.descrizione)->text(), atteso);
        }
    }
    // A missing code is told in the label alone: the clerk is not stopped by a box.
    EXPECT_TRUE(messaggi().isEmpty());
}

// ---- payment ----

class PagamentoP : public DecodCodici {
protected:
    void SetUp() override
    {
        DecodCodici::SetUp();
        // A payment with something in each field that can be carried into the header; its values
        // differ from those the tests type by hand.
        esegui(u"INSERT INTO Pagamenti (Pagamento, Descrizione, Sconto, NotaFissa, FEBanca, NumScad) "
               "VALUES ('PSC', 'Pronta cassa scontata', '3+2', '01', 'CRL03', 1)"_s);
    }
};

TEST_P(PagamentoP, UnPagamentoNuovoPortaScontoNotaEBancaPerBonifici)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    // Typed in lower case while the table holds PSC: the search does not mind the case.
    scrivi(*w, 220, u"psc"_s);
    w->MostraPagamento(true);
    EXPECT_EQ(w->lab(220)->text(), u"Pronta cassa scontata"_s);
    EXPECT_EQ(w->txt(230)->text(), u"3+2"_s);
    EXPECT_EQ(w->txt(550)->text(), u"01"_s);
    // The note brought by the payment is remembered apart from the box. At the next payment this
    // tells a note the payment brought, which may go, from one the clerk wrote, which stays.
    EXPECT_EQ(w->msPagNotaFissa, u"01"_s);
    EXPECT_EQ(w->txt(700)->text(), u"CRL03"_s);
    EXPECT_EQ(w->lab(700)->text(), u"Cassa di Risparmio di Lecco - Ag. 3"_s);

    // A payment without discount, note or bank: the discount and the note it had brought go,
    // the bank for transfers stays.
    scrivi(*w, 220, u"RD"_s);
    // The discount and the note are replaced even by nothing, while the bank is replaced only by a
    // payment that has one.
    w->MostraPagamento(true);
    EXPECT_EQ(w->txt(230)->text(), QString());
    EXPECT_EQ(w->txt(550)->text(), QString());
    EXPECT_EQ(w->msPagNotaFissa, QString());
    EXPECT_EQ(w->txt(700)->text(), u"CRL03"_s);
    EXPECT_EQ(w->lab(700)->text(), u"Cassa di Risparmio di Lecco - Ag. 3"_s);
}

TEST_P(PagamentoP, UnaNotaScrittaDalCommessoRestaLaNotaDelPagamentoSegueInOgniMaiuscola)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    // Mixed case in the table, so that the NB typed below differs from the remembered note in case
    // only. The window is already open, but the record is read when the payment is decoded.
    esegui(u"UPDATE Pagamenti SET NotaFissa = 'Nb' WHERE Pagamento = 'PSC'"_s);
    scrivi(*w, 220, u"PSC"_s);
    w->MostraPagamento(true);
    ASSERT_EQ(w->txt(550)->text(), u"Nb"_s);
    scrivi(*w, 550, u"NB"_s);
    scrivi(*w, 220, u"RD"_s);
    w->MostraPagamento(true);
    EXPECT_EQ(w->txt(550)->text(), QString()) << "the same note in another case still is the payment's";

    scrivi(*w, 220, u"PSC"_s);
    w->MostraPagamento(true);
    // The remembered note is Nb and the box now says 02, so the change to RD must leave it alone.
    scrivi(*w, 550, u"02"_s);
    scrivi(*w, 220, u"RD"_s);
    w->MostraPagamento(true);
    EXPECT_EQ(w->txt(550)->text(), u"02"_s);
}

TEST_P(PagamentoP, LasciatoSenzaCambiarloRinfrescaSoloLaDescrizione)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    // Three values unlike those of PSC (3+2, 01 and CRL03), so anything carried over by mistake
    // would show.
    scrivi(*w, 230, u"10"_s);
    scrivi(*w, 550, u"03"_s);
    scrivi(*w, 700, u"BPP02"_s);
    w->txt(220)->setText(u"PSC"_s);  // as a stored invoice holds it: not new
    w->MostraPagamento(false);
    EXPECT_EQ(w->lab(220)->text(), u"Pronta cassa scontata"_s);
    EXPECT_EQ(w->txt(230)->text(), u"10"_s);
    EXPECT_EQ(w->txt(550)->text(), u"03"_s);
    EXPECT_EQ(w->txt(700)->text(), u"BPP02"_s);
    // The remembered note stays empty too: a later change of payment must not take the stored 03
    // for one the payment had brought.
    EXPECT_EQ(w->msPagNotaFissa, QString());
}

TEST_P(PagamentoP, ConLoScontoColliIlPagamentoRifaLoScontoUnito)
{
    // Set before the window is opened, because it reads its settings then; the assertion below
    // makes sure it did.
    menu.impostaParPers(u"Fatture"_s, u"GruppoScontoColli"_s, u"GR1"_s);
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->impostazioni().mbScontoColli);
    // Box 232 holds the package discount, 230 the payment's and 234 the two joined: "3+2" and "4"
    // give "3+2+4". With RD the first is empty and "4" is left without a leading plus.
    w->txt(232)->setText(u"4"_s);
    scrivi(*w, 220, u"PSC"_s);
    w->MostraPagamento(true);
    EXPECT_EQ(w->txt(230)->text(), u"3+2"_s);
    EXPECT_EQ(w->txt(234)->text(), u"3+2+4"_s);
    scrivi(*w, 220, u"RD"_s);
    w->MostraPagamento(true);
    EXPECT_EQ(w->txt(234)->text(), u"4"_s) << "the package discount alone";
}

// The discounts are texts, chains such as "10+5" included, and are joined as texts, never added
// up.
struct CasoSconti {
    const char *nome;
    QString pagamento, colli, atteso;
};

TEST_P(DecodCodici, LoScontoUnitoSaltaIVuotiEGliZeriEMetteIlPiuTraDueSconti)
{
    // A plus goes between the two only when the second brings no sign of its own: "5" and "3" give
    // "5+3", "5" and "-2" give "5-2". An empty or zero part vanishes together with its joint.
    const CasoSconti casi[] = {
        {"DueSenzaSegno", u"5"_s, u"3"_s, u"5+3"_s},
        {"SegniPropriRestano", u"-2"_s, u"+4"_s, u"-2+4"_s},
        {"ZeroSaltato", u"0"_s, u"10+5"_s, u"10+5"_s},
        {"ZeroDelleColliSaltato", u"5"_s, u"0"_s, u"5"_s},
        {"MaggiorazioneDelleColli", u"5"_s, u"-2"_s, u"5-2"_s},
        {"SoloLeColli", u"0"_s, u"3"_s, u"3"_s},
        {"VuotoSaltato", QString(), u"-1"_s, u"-1"_s},
        {"NienteDaUnire", u"0"_s, QString(), QString()},
    };
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    for (const CasoSconti &c : casi) {
        SCOPED_TRACE(c.nome);
        w->txt(230)->setText(c.pagamento);
        w->txt(232)->setText(c.colli);
        // Reads boxes 230 and 232 and rewrites 234. The last case follows one that left "-1"
        // there, so its empty result also shows that the old text is cleared.
        w->SommaScontiPagColli();
        EXPECT_EQ(w->txt(234)->text(), c.atteso);
    }
}

// ---- agents ----

struct CasoAgente {
    const char *nome;
    // The position in the combo decides the source of the percentage: C takes the customer's, G
    // the agent's own, N and A leave it empty.
    int voceCombo;  // entry of the extraction combo: 0 N, 1 A, 2 C, 3 G; -1 the lower-case text "c"
    QString attesa;
};

TEST_P(DecodCodici, LaPercentualeDellAgenteSegueIlTipoDiPrelievo)
{
    const CasoAgente casi[] = {
        {"DalCliente", 2, u"7,5"_s},
        {"DalClienteInMinuscolo", -1, u"7,5"_s},
        {"DallAgente", 3, u"5"_s},
        {"DallArticoloNessuna", 1, QString()},
        {"NessunPrelievo", 0, QString()},
    };
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    // The agents' boxes sit on the second page, and a page that is not in front is disabled and
    // would not take the keys.
    w->TasPagine->setCurrentIndex(1);
    for (const CasoAgente &c : casi) {
        for (const bool primo : {true, false}) {
            SCOPED_TRACE(std::string(c.nome) + (primo ? " primo" : " secondo"));
            // The two agents have parallel sets of boxes. Just below, the customer's percentages
            // are given crosswise, 7,5 to the agent under test and 1 to the other, so reading the
            // wrong one is noticed.
            const int box = primo ? 480 : 500, provv = primo ? 481 : 501, perc = primo ? 490 : 510,
                      tipo = primo ? 470 : 515;
            (primo ? w->msCliProvv1 : w->msCliProvv2) = u"7,5"_s;
            (primo ? w->msCliProvv2 : w->msCliProvv1) = u"1"_s;
            if (c.voceCombo >= 0)
                scegli(*w, tipo, c.voceCombo);
            else
                w->txt(tipo)->setText(u"c"_s);  // as a stored invoice may hold it
            // A value to be overwritten: where no percentage is due the box must be emptied, not
            // merely left as it was.
            w->txt(perc)->setText(u"99"_s);
            scrivi(*w, box, u"01"_s);
            w->MostraAgente(box, provv, perc, true);
            EXPECT_EQ(w->lab(box)->text(), u"Fontana Giorgio"_s);
            // The label shows the agent's own commission whatever the extraction type says; only
            // the percentage box follows the combo.
            EXPECT_EQ(w->lab(provv)->text(), u"5"_s);
            EXPECT_EQ(w->txt(perc)->text(), c.attesa);
        }
    }
}

TEST_P(DecodCodici, LAgenteNonCambiatoLasciaLaPercentualeQuelloToltoLaSvuota)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    w->TasPagine->setCurrentIndex(1);
    // Entry 3 takes the percentage from the agent, so a decoding as new would put 4 in place of
    // the 2 set below.
    scegli(*w, 470, 3);
    w->txt(490)->setText(u"2"_s);
    w->txt(480)->setText(u"03"_s);  // as a stored invoice holds it: not new
    w->MostraAgente(480, 481, 490, false);
    EXPECT_EQ(w->lab(480)->text(), u"Rinaldi Paolo"_s);
    EXPECT_EQ(w->lab(481)->text(), u"4"_s) << "the commission label follows the agent anyway";
    EXPECT_EQ(w->txt(490)->text(), u"2"_s);

    // An agent removed as new takes his percentage with him, even with the combo still on the
    // agent's own.
    scrivi(*w, 480, QString());
    w->MostraAgente(480, 481, 490, true);
    EXPECT_EQ(w->lab(480)->text(), QString());
    EXPECT_EQ(w->lab(481)->text(), QString());
    EXPECT_EQ(w->txt(490)->text(), QString());
}

// ---- addresses, carrier, transport descriptions, contract ----

TEST_P(DecodCodici, LIndirizzoAmministrativoMostraNomeCapLocalitaProvinciaEVia)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    // The address must be found both with the account type filled in and with it empty.
    for (const QString &tipoConto : {u"3"_s, QString()}) {
        SCOPED_TRACE(tipoConto.isEmpty() ? "senza tipo conto" : "con tipo conto");
        w->txt(86)->setText(tipoConto);
        w->txt(80)->setText(u"15-01-0001"_s);
        scrivi(*w, 595, u"01"_s);
        w->MostraIndAmmin(false, false);
        EXPECT_EQ(w->lab(595)->text(), u"Edilizia Ferrari S.p.A. 41124 Modena MO Via Giardini 480"_s);
    }
    // Another customer's address of the same code is its own; an empty province leaves two blanks.
    w->txt(80)->setText(u"15-01-0005"_s);
    // The box still holds 01; only the customer has changed, so the address is looked up by
    // customer and code together.
    w->MostraIndAmmin(true, true);
    EXPECT_EQ(w->lab(595)->text(), u"Baumarkt Huber GmbH 85748 Garching  Gewerbestraße 3"_s);
    scrivi(*w, 595, QString());
    w->MostraIndAmmin(true, true);
    EXPECT_EQ(w->lab(595)->text(), QString());
}

TEST_P(DecodCodici, UnaDestinazioneCodificataRiempieIBoxESvuotaIlTestoProprio)
{
    // The two lists go in step: each visible box has a twin at the same position that keeps the
    // invoice's own text, as 850 with 900. An index added to one list needs its partner in the
    // other.
    const int visibili[] = {810, 820, 850, 860, 870, 880, 890};
    const int gemelli[] = {830, 840, 900, 910, 920, 930, 940};
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    w->txt(80)->setText(u"15-01-0001"_s);
    // Each twin gets a text of its own, so one that was not emptied can be told from the others.
    for (int g : gemelli)
        w->txt(g)->setText(u"libero %1"_s.arg(g));
    scrivi(*w, 800, u"02"_s);
    // A code that is present fills the boxes even when it is not new; newness matters for a blank
    // code, as the steps below show.
    w->MostraDestinazione(false, true);
    const QStringList attesi = {u"Edilizia Ferrari S.p.A."_s, u"Magazzino"_s, u"Via Nonantolana 1010"_s, u"41122"_s,
                                u"Modena"_s, u"MO"_s, u"IT"_s};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(w->txt(visibili[i])->text(), attesi[i]) << visibili[i];
        EXPECT_EQ(w->txt(gemelli[i])->text(), QString()) << gemelli[i];
    }

    // The code blanked but not new (as a stored invoice holds it): the boxes keep what they show.
    w->txt(800)->clear();
    w->MostraDestinazione(false, true);
    EXPECT_EQ(w->txt(850)->text(), u"Via Nonantolana 1010"_s);

    // Blanked as new: the boxes take the invoice's own text (none now) and the focus goes to
    // the name.
    w->txt(900)->setText(u"Via propria 1"_s);
    // The mark is put on by hand, to show that blanking the code also removes an error left by an
    // earlier one.
    Funzioni::ImpColoreSfondo(w->txt(800), QColor::fromRgba(stato().colErrore));
    w->MostraDestinazione(true, true);
    // The twin of the name was emptied when code 02 was decoded, so the name comes back blank,
    // while the street takes the text just written in its twin.
    EXPECT_EQ(w->txt(810)->text(), QString());
    EXPECT_EQ(w->txt(850)->text(), u"Via propria 1"_s);
    EXPECT_FALSE(rosso(w->txt(800)));
    EXPECT_EQ(QApplication::focusWidget(), w->txt(810));
}

TEST_P(DecodCodici, UnaDestinazioneInesistenteLoDiceNelNomeEVuotaIBoxDeiDati)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    w->txt(80)->setText(u"15-01-0002"_s);
    // The code 02 that customer 15-01-0001 has does not exist for this customer: a destination
    // belongs to its customer.
    scrivi(*w, 800, u"02"_s);
    w->MostraDestinazione(true, false);
    EXPECT_EQ(w->txt(810)->text(), u"** INESISTENTE **"_s) << "the name box says the code names no record";
    EXPECT_EQ(w->txt(850)->text(), QString());
}

TEST_P(DecodCodici, IlVettoreRiempieIBoxELaTargaRestaSoloSeSiMemorizza)
{
    for (const bool memTarga : {false, true}) {
        SCOPED_TRACE(memTarga ? "targa memorizzata" : "targa non memorizzata");
        // The setting is read when the window opens, hence a new window for each value.
        menu.impostaParPers(u"Fatture"_s, u"MemTargaVet"_s, memTarga ? u"S"_s : u"N"_s);
        frmFattTest *w = nuova();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->impostazioni().mbMemTargaVet, memTarga);
        // The carrier's own-text boxes start filled. Decoding a coded carrier must empty them,
        // except 1055, which depends on the setting.
        for (int g : {970, 1020, 1030, 1040, 1050, 1055})
            w->txt(g)->setText(u"x"_s);
        scrivi(*w, 950, u"01"_s);
        w->MostraVettore(false, false);
        EXPECT_EQ(w->txt(960)->text(), u"Trasporti Veloci Emiliani S.r.l."_s);
        EXPECT_EQ(w->txt(980)->text(), u"Via del Lavoro 8"_s);
        EXPECT_EQ(w->txt(990)->text(), u"42122"_s);
        EXPECT_EQ(w->txt(1000)->text(), u"Reggio nell'Emilia"_s);
        EXPECT_EQ(w->txt(1010)->text(), u"RE"_s);
        EXPECT_EQ(w->txt(1015)->text(), u"FG482KL"_s);
        for (int g : {970, 1020, 1030, 1040, 1050})
            EXPECT_EQ(w->txt(g)->text(), QString()) << g;
        // 1055 is the kept copy of the plate. With the setting off it is emptied like the others,
        // although 1015 shows the carrier's plate in both rounds.
        EXPECT_EQ(w->txt(1055)->text(), memTarga ? u"FG482KL"_s : QString());
        // Closed before the next round, which opens a window of its own with the other setting.
        w->close();
    }
}

struct CasoTrasporto {
    const char *nome;
    int codice, visibile, gemello;
    QString valore, descrizione;
    // The four decoders share one signature, so a member pointer is enough here and the steps can
    // be written once.
    void (frmFattTest::*decodifica)(bool, bool);
};

TEST_P(DecodCodici, OgniDescrizioneDiTrasportoTraCodiceETestoProprio)
{
    const CasoTrasporto casi[] = {
        {"CausaleDiTrasporto", 1060, 1070, 1080, u"CV"_s, u"Conto visione"_s, &frmFattTest::MostraCauTrasp},
        {"AspettoDeiBeni", 1090, 1100, 1110, u"BA"_s, u"Bancale"_s, &frmFattTest::MostraAspetto},
        {"Resa", 1120, 1130, 1140, u"EXW"_s, u"Franco fabbrica (Ex Works)"_s, &frmFattTest::MostraResa},
        {"Trasporto", 1150, 1160, 1170, u"V"_s, u"Vettore"_s, &frmFattTest::MostraTrasporto},
    };
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    for (const CasoTrasporto &c : casi) {
        SCOPED_TRACE(c.nome);
        // An own text is in place before the code is typed, so the empty twin expected below is
        // the decoder's doing.
        w->txt(c.gemello)->setText(u"testo proprio"_s);
        scrivi(*w, c.codice, c.valore);
        (w->*c.decodifica)(true, true);
        EXPECT_EQ(w->txt(c.visibile)->text(), c.descrizione);
        EXPECT_EQ(w->txt(c.gemello)->text(), QString());

        // With the code gone and an own text waiting in the twin, the outcome depends on the first
        // argument: false keeps the description on view, true brings the own text into the visible
        // box.
        w->txt(c.gemello)->setText(u"di nuovo mio"_s);
        w->txt(c.codice)->clear();  // as a stored invoice holds it: not new
        (w->*c.decodifica)(false, false);
        EXPECT_EQ(w->txt(c.visibile)->text(), c.descrizione) << "not new: the text shown stays";
        (w->*c.decodifica)(true, true);
        EXPECT_EQ(w->txt(c.visibile)->text(), u"di nuovo mio"_s);
        // With no code the clerk is expected to write the text, so the focus is moved to the box
        // that takes it.
        EXPECT_EQ(QApplication::focusWidget(), w->txt(c.visibile));

        scrivi(*w, c.codice, u"QQ"_s);
        (w->*c.decodifica)(true, false);
        EXPECT_EQ(w->txt(c.visibile)->text(), kInesistente);
    }
}

TEST_P(DecodCodici, IlContrattoPortaSoloICodiciCheHa)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    // Both boxes start with old values. Contract PA01 has a CIG and no CUP, so one must be
    // replaced and the other kept.
    w->txt(1410)->setText(u"VECCHIOCIG"_s);
    w->txt(1420)->setText(u"VECCHIOCUP"_s);
    w->txt(1400)->setText(u"PA01"_s);  // as a stored invoice holds it: not new
    w->MostraContratto(false);
    EXPECT_EQ(w->txt(1410)->text(), u"VECCHIOCIG"_s) << "not new: nothing carried";
    w->MostraContratto(true);
    EXPECT_EQ(w->txt(1410)->text(), u"Z4A3B2C1D0"_s);
    EXPECT_EQ(w->txt(1420)->text(), u"VECCHIOCUP"_s) << "a contract without CUP keeps the header's";
}

// ---- price list, currency, exchange rate ----

TEST_P(DecodCodici, UnListinoIvatoInUnaNuovaFatturaAccompagnatoriaImponeIlFlag)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->txt(210)->text(), u"N"_s);
    // The flag is stored in lower case here, yet the window must hold it as S; the discount and
    // its mode are set to values that can be recognised in the fields below.
    esegui(u"UPDATE Listini SET Ivato = 's', Sconto = '4', ScoSomSost = 'S' WHERE Listino = 'LIVA'"_s);
    scrivi(*w, 200, u"LIVA"_s);
    w->MostraListino(true);
    EXPECT_EQ(w->lab(200)->text(), u"Listino al pubblico IVA inclusa"_s);
    // The text box and the check box show the same flag and have to move together.
    EXPECT_EQ(w->txt(210)->text(), u"S"_s);
    EXPECT_EQ(w->che(210)->checkState(), Qt::Checked);
    EXPECT_EQ(w->msListinoIvato, u"S"_s);
    EXPECT_EQ(w->msListinoSconto, u"4"_s);
    EXPECT_EQ(w->msListinoScoSomSost, u"S"_s);
    EXPECT_EQ(w->msListinoMoneta, u"Euro"_s);
    EXPECT_FALSE(rosso(w->txt(200)));

    // Emptied again: no list, prices without VAT.
    scrivi(*w, 200, QString());
    // An empty code is a valid choice and not an error: the flag goes back to N, and the discount
    // and currency of the former list are forgotten.
    w->MostraListino(true);
    EXPECT_EQ(w->txt(210)->text(), u"N"_s);
    EXPECT_EQ(w->msListinoIvato, u"N"_s);
    EXPECT_EQ(w->msListinoSconto, QString());
    EXPECT_EQ(w->msListinoScoSomSost, u"S"_s);
    EXPECT_EQ(w->msListinoMoneta, QString());
}

TEST_P(DecodCodici, UnaNuovaFatturaAlDettaglioTieneIlSuoFlagIvato)
{
    // In a retail invoice the list does not command the flag: L1 is without VAT, yet the S in the
    // box stays and nothing is reported.
    frmFattTest *w = nuova(u"D"_s);
    ASSERT_NE(w, nullptr);
    w->txt(210)->setText(u"S"_s);
    scrivi(*w, 200, u"L1"_s);
    w->MostraListino(true);
    EXPECT_EQ(w->txt(210)->text(), u"S"_s);
    EXPECT_EQ(w->msListinoIvato, u"N"_s);
    EXPECT_EQ(messaggioCampo(*w), QString());
    scrivi(*w, 200, QString());
    w->MostraListino(true);
    EXPECT_EQ(w->txt(210)->text(), u"S"_s) << "no list: retail prices include VAT";
}

TEST_P(DecodCodici, InUnaFatturaSalvataIlListinoNonCongruenteSiSegnalaSenzaCambiareNulla)
{
    frmFattTest *w = mostra();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->txt(210)->text(), u"N"_s);
    // Remembered to prove that a list at odds with the invoice leaves the window's own idea of the
    // flag untouched.
    const QString ivatoPrima = w->msListinoIvato;
    // LIVA includes VAT while the saved invoice says N. Its rows were priced under that flag, so
    // the list is marked and the flag is not turned.
    scrivi(*w, 200, u"LIVA"_s);
    w->MostraListino(true);
    EXPECT_TRUE(rosso(w->txt(200)));
    EXPECT_EQ(messaggioCampo(*w), u"Listino con flag ivato non congruente"_s);
    EXPECT_EQ(w->txt(210)->text(), u"N"_s);
    EXPECT_EQ(w->msListinoIvato, ivatoPrima);
    // The list's currency is taken in spite of the mark; only the flag is held back.
    EXPECT_EQ(w->msListinoMoneta, u"Euro"_s);
    EXPECT_TRUE(messaggi().isEmpty()) << "no message box";
}

TEST_P(DecodCodici, InRicercaIlListinoSiDecodificaSoltanto)
{
    frmFattTest *w = apri(u"S"_s);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->ogComPag.StatoPagina(), 0);
    // A planted value, to show that in search mode the list's currency is not even remembered; the
    // description is the only thing written.
    w->msListinoMoneta = u"prima"_s;
    scrivi(*w, 200, u"LUSD"_s);
    w->MostraListino(true);
    EXPECT_EQ(w->lab(200)->text(), u"Export price list (USD)"_s);
    EXPECT_EQ(w->msListinoMoneta, u"prima"_s);
    EXPECT_NE(w->txt(400)->text(), u"USD"_s);
}

class MonetaP : public DecodCodici {
protected:
    void SetUp() override
    {
        DecodCodici::SetUp();
        // The company keeps the rates of its currencies by date.
        esegui(u"CREATE TABLE Cambi (Moneta VARCHAR(10), Data DATE, Cambio DOUBLE PRECISION)"_s);
        // Two rates, so that the date chosen can be seen in the result: 15/02/2025 falls between
        // them and gets 1.03, a working date after the second gets 1.08.
        esegui(u"INSERT INTO Cambi (Moneta, Data, Cambio) VALUES ('USD', '2025-01-10', 1.03)"_s);
        esegui(u"INSERT INTO Cambi (Moneta, Data, Cambio) VALUES ('USD', '2025-03-01', 1.08)"_s);
    }
};

TEST_P(MonetaP, UnaNuovaFatturaConListinoInDollariPrendeMonetaMaschereECambio)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->txt(400)->text(), u"Euro"_s);
    // The date comes before the list, because the list brings the currency and the currency looks
    // up its rate at the invoice's date.
    scrivi(*w, 30, u"15/02/2025"_s);
    scrivi(*w, 200, u"LUSD"_s);
    // This single call sets off the whole chain: the list gives the currency, which is decoded in
    // turn and sets the decimals, the masks and the rate.
    w->MostraListino(true);
    EXPECT_EQ(w->txt(400)->text(), u"USD"_s);
    EXPECT_EQ(w->lab(400)->text(), u"Dollaro statunitense"_s);
    EXPECT_FALSE(rosso(w->txt(400)));
    EXPECT_EQ(w->msMonOper, u"/"_s);
    // Amounts get 2 decimals and the finer values 4; the masks below follow these counts, the
    // personalised ones with one caret per decimal.
    EXPECT_EQ(w->miNumDecMon, 2);
    EXPECT_EQ(w->miNumDecMonGes, 4);
    EXPECT_EQ(w->msNumDecMon, u"#,##0.00"_s);
    EXPECT_EQ(w->msNumDecMonGes, u"#,##0.0000"_s);
    EXPECT_EQ(w->msNumDecMonPers, u"#,###.^^"_s);
    EXPECT_EQ(w->msNumDecMonGesPers, u"#,###.^^^^"_s);
    // The rate of the invoice's date, the currency's rate free to change.
    EXPECT_EQ(Funzioni::ValDbl(w->txt(410)->text()), 1.03);
    // The label tells the day of the rate found, 10/01/2025, and not the invoice's date.
    EXPECT_EQ(w->lab(410)->text(), u"10/01/2025"_s);
    EXPECT_TRUE(abilitato(*w, w->txt(410)));
}

struct CasoCambio {
    const char *nome;
    QString data;       // typed into the invoice's date
    bool rossa;         // the date box marked wrong
    bool oggi;          // read for the working date
    double cambio;      // 0: none
    QString dataCambio;
};

TEST_P(MonetaP, IlCambioSiLeggeAllaDataDellaFatturaOAllaDataDiLavoro)
{
    // The rate is the latest one not after the date used. An empty date or one marked wrong gives
    // way to the working date, and 02/01/2025 precedes the first rate and so finds none.
    const CasoCambio casi[] = {
        {"DataDellaFattura", u"15/02/2025"_s, false, false, 1.03, u"10/01/2025"_s},
        {"DataDiLavoroChiesta", u"15/02/2025"_s, false, true, 1.08, u"01/03/2025"_s},
        {"DataVuota", QString(), false, false, 1.08, u"01/03/2025"_s},
        {"DataSegnataErrata", u"15/02/2025"_s, true, false, 1.08, u"01/03/2025"_s},
        {"NessunCambioPrimaDelPrimo", u"02/01/2025"_s, false, false, 0, QString()},
    };
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    // No price list: its currency would mark any other one as wrong.
    scrivi(*w, 200, QString());
    scrivi(*w, 400, u"USD"_s);
    for (const CasoCambio &c : casi) {
        SCOPED_TRACE(c.nome);
        scrivi(*w, 30, c.data);
        // Marked after the typing, because leaving the box runs its exit, which could change the
        // colour.
        if (c.rossa)
            Funzioni::ImpColoreSfondo(w->txt(30), QColor::fromRgba(stato().colErrore));
        // Old values are planted in the rate and its date, so that the case with no rate must
        // clear both.
        w->txt(410)->setText(u"9"_s);
        w->lab(410)->setText(u"prima"_s);
        w->MostraMoneta(true, true, c.oggi);
        // A missing rate leaves the box empty instead of showing a zero.
        if (c.cambio == 0)
            EXPECT_EQ(w->txt(410)->text(), QString());
        else
            EXPECT_EQ(Funzioni::ValDbl(w->txt(410)->text()), c.cambio);
        EXPECT_EQ(w->lab(410)->text(), c.dataCambio);
        // Set back by hand, or the mark would reach the next case and make it use the working
        // date.
        Funzioni::ImpColoreSfondo(w->txt(30), QColor::fromRgba(stato().colNormale));
    }
    // Without a new reading the rate shown stays.
    w->txt(410)->setText(u"1,5"_s);
    w->MostraMoneta(true, false, false);
    EXPECT_EQ(w->txt(410)->text(), u"1,5"_s);
}

TEST_P(MonetaP, UnaMonetaDellUnioneBloccaIlCambioUnAltraLoLibera)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    // No price list: its currency would mark any other one as wrong.
    scrivi(*w, 200, QString());
    w->TasPagine->setCurrentIndex(1);
    // The help button is looked up with count first because at() throws on an index that is not in
    // the map; the checks on it are left out when there is none.
    QToolButton *aiuto = w->ComHlp.count(410) ? w->ComHlp.at(410) : nullptr;
    // Lire (of the union, no decimals), then dollars (outside it), then lire again.
    for (const auto &[moneta, libero, decimali, maschera] :
         {std::tuple{u"L."_s, false, 0, u"#,##0"_s}, std::tuple{u"USD"_s, true, 2, u"#,##0.00"_s},
          std::tuple{u"L."_s, false, 0, u"#,##0"_s}}) {
        SCOPED_TRACE(moneta.toStdString());
        // Going from lire to dollars and back tests both directions: a box once freed must lock
        // again, and the mask goes from no decimals to two and back.
        scrivi(*w, 400, moneta);
        w->MostraMoneta(true, true, false);
        EXPECT_EQ(abilitato(*w, w->txt(410)), libero);
        if (aiuto) {
            EXPECT_EQ(abilitato(*w, aiuto), libero);
        }
        EXPECT_EQ(w->miNumDecMon, decimali);
        EXPECT_EQ(w->msNumDecMon, maschera);
    }
}

TEST_P(MonetaP, LireEdEuroSiAccettanoFraLoroUnAltraMonetaDelListinoSiSegna)
{
    frmFattTest *w = mostra();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->txt(400)->text(), u"Euro"_s);
    // Put straight into the field, so that the invoice in Euro meets a list in lire without a
    // record for it.
    w->msListinoMoneta = u"L."_s;
    w->MostraMoneta(true, false, false);
    EXPECT_FALSE(rosso(w->txt(400)));

    // A stored invoice given a list in dollars keeps its currency, marked; masks and rate stay.
    const QString cambio = w->txt(410)->text();
    // A planted mask: when the currencies clash the decoding must stop before it rewrites the
    // masks, and this text would be lost if it did not.
    w->msNumDecMon = u"prima"_s;
    scrivi(*w, 200, u"LUSD"_s);
    w->MostraListino(true);
    EXPECT_EQ(w->txt(400)->text(), u"Euro"_s);
    EXPECT_TRUE(rosso(w->txt(400)));
    EXPECT_EQ(w->msNumDecMon, u"prima"_s);
    EXPECT_EQ(w->txt(410)->text(), cambio);
    EXPECT_TRUE(abilitato(*w, w->txt(410)));

    // Back to a list in euro: the mark goes and the masks follow the currency again.
    scrivi(*w, 200, u"L1"_s);
    // The mark and the stopped masks are not permanent; a list in the invoice's own currency
    // restores both in one call.
    w->MostraListino(true);
    EXPECT_FALSE(rosso(w->txt(400)));
    EXPECT_EQ(w->msNumDecMon, u"#,##0.00"_s);
}

TEST_P(DecodCodici, IlListinoSiBloccaQuandoLaCausaleNonPrezzaDaListino)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    scrivi(*w, 200, u"L1"_s);
    w->MostraListino(false);
    // U stands here for a reason that does not price from the list, L for one that does.
    w->msQualeImporto = u"U"_s;
    w->msListinoMoneta = u"Euro"_s;
    // The second argument asks for the box to be enabled, but the reason comes first: with U the
    // box is locked even so. The first one decides whether the code is wiped.
    w->AbilListino(false, true);
    EXPECT_FALSE(abilitato(*w, w->txt(200)));
    EXPECT_EQ(w->txt(200)->text(), u"L1"_s) << "the stored code stays visible";
    // The currency is forgotten even when the code stays on view, so a list out of use cannot mark
    // the invoice's currency as wrong.
    EXPECT_EQ(w->msListinoMoneta, QString());
    w->AbilListino(true, true);
    EXPECT_EQ(w->txt(200)->text(), QString());
    EXPECT_EQ(w->lab(200)->text(), QString());

    w->msQualeImporto = u"l"_s;
    // The reason now allows the list, in lower case too, but the caller does not ask for the box,
    // so it stays locked; the next call asks and gets it.
    w->AbilListino(true, false);
    EXPECT_FALSE(abilitato(*w, w->txt(200)));
    w->AbilListino(false, true);
    EXPECT_TRUE(abilitato(*w, w->txt(200)));
}

// ---- price list and payment choice ----

struct CasoListino {
    const char *nome;
    QString qualeImporto, documento, cliente, ditta, atteso;
};

TEST_P(DecodCodici, IlListinoScelto)
{
    // The first list that is not blank wins, in the order document, customer, company. The
    // document's two spaces count as blank, and with U the choice is empty although all three are
    // filled.
    const CasoListino casi[] = {
        {"DelDocumento", u"L"_s, u"L1"_s, u"L2"_s, u"LIVA"_s, u"L1"_s},
        {"DelClienteSenzaQuelloDelDocumento", u"l"_s, QString(), u"L2"_s, u"LIVA"_s, u"L2"_s},
        {"DellaDittaSenzaAltri", u"L"_s, u"  "_s, QString(), u"LIVA"_s, u"LIVA"_s},
        {"NessunoSenzaNeppureQuelloDellaDitta", u"L"_s, QString(), QString(), QString(), QString()},
        {"NessunoSeLaCausaleNonPrezzaDaListino", u"U"_s, u"L1"_s, u"L2"_s, u"LIVA"_s, QString()},
    };
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    // Taken once before the loop: the function only returns its choice, and putting it in the box
    // is left to the caller.
    const QString prima = w->txt(200)->text();
    for (const CasoListino &c : casi) {
        SCOPED_TRACE(c.nome);
        w->msQualeImporto = c.qualeImporto;
        w->msListinoDoc = c.documento;
        w->msCliListino = c.cliente;
        menu.impostaVar(u"Mag.ListinoPrincipale"_s, c.ditta);
        EXPECT_EQ(w->QualeListino(), c.atteso);
        EXPECT_EQ(w->txt(200)->text(), prima) << "the choice writes nothing";
    }
}

struct CasoPagam {
    const char *nome;
    // The document may name a payment or ask for one of the customer's two, with $1 or $2.
    QString documento, cliente1, cliente2, atteso, descrizione;
};

TEST_P(DecodCodici, IlPagamentoSceltoVaNelBoxEDecodificato)
{
    // The two requests are not symmetrical: $2 with an empty second payment falls back to the
    // first, while $1 with an empty first one clears the box and does not try the second. A code
    // fixed by the document is kept as written, so tr60 stays in lower case though its description
    // is found.
    const CasoPagam casi[] = {
        {"PrimoDelClienteSenzaQuelloDelDocumento", QString(), u"BB30"_s, u"RD"_s, u"BB30"_s,
         u"Bonifico bancario a 30 giorni data fattura"_s},
        {"PrimoDelClienteChiesto", u"$1"_s, u"RD"_s, u"BB30"_s, u"RD"_s, u"Rimessa diretta vista fattura"_s},
        {"SecondoDelClienteChiesto", u"$2"_s, u"RD"_s, u"BB30"_s, u"BB30"_s,
         u"Bonifico bancario a 30 giorni data fattura"_s},
        {"SecondoVuotoDaIlPrimo", u"$2"_s, u"RD"_s, QString(), u"RD"_s, u"Rimessa diretta vista fattura"_s},
        {"PrimoVuotoSvuotaIlPagamento", u"$1"_s, QString(), u"RD"_s, QString(), QString()},
        {"FissatoDalDocumento", u"tr60"_s, u"RD"_s, u"BB30"_s, u"tr60"_s, u"Tratta a 60 giorni fine mese"_s},
    };
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    // A customer is needed, as without one the choice does nothing.
    scrivi(*w, 80, u"15-01-0001"_s);
    for (const CasoPagam &c : casi) {
        SCOPED_TRACE(c.nome);
        // Put back on each round, so that a case expecting an empty payment has something to
        // clear.
        w->txt(220)->setText(u"RB60FM"_s);
        w->msPagamentoDoc = c.documento;
        w->msCliPagamento = c.cliente1;
        w->msCliPagamento2 = c.cliente2;
        w->QualePagam();
        EXPECT_EQ(w->txt(220)->text(), c.atteso);
        EXPECT_EQ(w->lab(220)->text(), c.descrizione);
    }
}

TEST_P(DecodCodici, SenzaClienteIlPagamentoNonSiTocca)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    scrivi(*w, 80, QString());
    scrivi(*w, 220, u"RB60FM"_s);
    w->lab(220)->setText(u"prima"_s);
    // The customer's payment is filled on purpose: it must not be used when the customer box is
    // empty, and neither the code nor its description may change.
    w->msCliPagamento = u"RD"_s;
    w->QualePagam();
    EXPECT_EQ(w->txt(220)->text(), u"RB60FM"_s);
    EXPECT_EQ(w->lab(220)->text(), u"prima"_s);
}

// A derived fixture forms a test suite of its own and does not take part in the one of its base,
// so each of the three needs its line here to run on the engines.
INSTANTIATE_TEST_SUITE_P(Motori, DecodCodici, prova::motori(), prova::nomeMotore);
INSTANTIATE_TEST_SUITE_P(Motori, PagamentoP, prova::motori(), prova::nomeMotore);
INSTANTIATE_TEST_SUITE_P(Motori, MonetaP, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace decodcodicitest
}  // namespace provatestata
