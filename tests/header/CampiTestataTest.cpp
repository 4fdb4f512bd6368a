// The header's fields as a clerk types into them and leaves them: the checks of a field being
// left (error colour and status-bar message, never a message box), the entry of a box, the
// change dispatch that decodes a field only when its value is new, and the combos.
#include "ProvaCampi.h"

#include <QComboBox>

using namespace Qt::Literals::StringLiterals;

namespace provatestata {
namespace campitestatatest {
namespace {

class CampiTestataP : public CampiDb {};

struct CasoUscita {
    const char *nome;
    int box;
    const char *scritto;
    const char *atteso;     // the box's text once left
    const char *messaggio;  // "" when the value passes
};
const CasoUscita kUscite[] = {
    {"DataDocumentoUnAnnoPrima", 70, "14/03/2024", "14/03/2024", ""},
    {"DataDocumentoAbbreviataUnAnnoDopo", 70, "1/2/26", "01/02/2026", ""},
    {"DataDocumentoDueAnniDopo", 70, "14/03/2027", "14/03/2027", "Anno della data documento non valida"},
    {"DataImpossibileRestaComeScritta", 70, "31/02/2025", "31/02/2025", "Data non valida"},
    {"MeseZero", 440, "0", "0", "Mese non valido"},
    {"MeseTredici", 440, "13", "13", "Mese non valido"},
    {"MeseInLettere", 440, "ab", "ab", "Mese non valido"},
    {"MeseDodici", 440, "12", "12", ""},
    {"MeseVuoto", 440, "", "", ""},
    {"AnnoIvaDiDueCifre", 450, "24", "24", "Inserire un anno di quattro cifre"},
    {"AnnoIvaDiQuattroCifre", 450, "2024", "2024", ""},
    {"ScontoACascata", 240, "10+5", "10+5", ""},
    {"ScontoConDueSegni", 240, "10+-5", "10+-5", "Sconto non valido"},
    {"ScontoPagamentoNonNumerico", 230, "dieci", "dieci", "Sconto non valido"},
    {"OraAbbreviata", 1200, "930", "09:30", ""},
    {"OraImpossibile", 1230, "25:00", "25:00", "Ora non valida"},
    {"PrefissoDiDueLettere", 50, "AB", "AB", "Prefisso Fattura inesistente nella lista validi"},
    {"PrefissoDelRegistroDelMargine", 50, "M", "M", "Prefisso Fattura con flag regime del margine"},
    {"PrefissoVuotoPrendeQuelloDelTipoDocumento", 50, "", "A", ""},
};

TEST_P(CampiTestataP, UnCampoSbagliatoDiventaRossoConIlMessaggioNellaBarraESenzaFinestre)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    messaggi();
    for (const CasoUscita &c : kUscite) {
        SCOPED_TRACE(c.nome);
        scrivi(*w, c.box, QString::fromUtf8(c.scritto));
        QLineEdit *box = w->txt(c.box);
        EXPECT_EQ(box->text(), QString::fromUtf8(c.atteso));
        const QString atteso = QString::fromUtf8(c.messaggio);
        EXPECT_EQ(rosso(box), !atteso.isEmpty());
        if (!atteso.isEmpty()) {
            EXPECT_EQ(pannello(*w, u"Messaggio"_s), atteso);
            // The clerk went on: the focus is not pulled back into the wrong box.
            EXPECT_NE(QApplication::focusWidget(), box);
        }
    }
    EXPECT_TRUE(messaggi().isEmpty());
}

TEST_P(CampiTestataP, LaDataDiInserimentoDiUnAltroAnnoCambiaLAnnoSoloSuUnaFatturaNuova)
{
    frmFattTest *nuovaFatt = nuova();
    ASSERT_NE(nuovaFatt, nullptr);
    scrivi(*nuovaFatt, 30, u"10/01/2024"_s);
    EXPECT_EQ(nuovaFatt->txt(20)->text(), u"2024"_s);
    EXPECT_FALSE(rosso(nuovaFatt->txt(30)));

    frmFattTest *w = mostraModificabile();
    ASSERT_NE(w, nullptr);
    const QString messaggioPrima = pannello(*w, u"Messaggio"_s);
    scrivi(*w, 30, u"10/01/2024"_s);
    EXPECT_EQ(w->txt(20)->text(), u"2025"_s);
    EXPECT_TRUE(rosso(w->txt(30)));
    EXPECT_EQ(pannello(*w, u"Messaggio"_s), messaggioPrima);
    EXPECT_TRUE(messaggi().isEmpty());
}

TEST_P(CampiTestataP, IlContoDelClienteSiScriveConOSenzaTrattiniESiMostraFormattato)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    scrivi(*w, 80, u"15010005"_s);
    EXPECT_EQ(w->txt(80)->text(), u"15-01-0005"_s);
    EXPECT_FALSE(rosso(w->txt(80)));
    // Entered again it shows the plain code to edit, with what the box asks for.
    portaPagina(*w, w->txt(80));
    w->txt(80)->setFocus();
    EXPECT_EQ(w->txt(80)->text(), u"15010005"_s);
    EXPECT_EQ(pannello(*w, u"DescrCampo"_s), u"Inserire il Cliente"_s);
    QTest::keyClick(w->txt(80), Qt::Key_Tab);

    // Typed as the box shows it, dashes where the account's format puts them, it is the same
    // code: shown so, decoded, never marked wrong.
    scrivi(*w, 80, u"15-01-0008"_s);
    EXPECT_EQ(w->txt(80)->text(), u"15-01-0008"_s);
    EXPECT_FALSE(rosso(w->txt(80)));
    EXPECT_EQ(w->lab(80)->text(),
              valore(u"SELECT Ragsoc FROM PianoConti WHERE Gruppo = '15' AND Mastro = '01' AND Conto = '0008'"_s).toString());
    EXPECT_TRUE(messaggi().isEmpty());

    // Dashes anywhere else are no code: left as typed and marked wrong, for the clerk to type it
    // again.
    scrivi(*w, 80, u"1501-0005"_s);
    EXPECT_EQ(w->txt(80)->text(), u"1501-0005"_s);
    EXPECT_TRUE(rosso(w->txt(80)));
    EXPECT_EQ(w->lab(80)->text(), u"** INESISTENTE **"_s);
}

TEST_P(CampiTestataP, DopoUnaGestioneNonDisponibileICampiSiControllanoAncora)
{
    for (const char *comando : {"Spese", "Dettaglio"}) {
        SCOPED_TRACE(comando);
        frmFattTest *w = mostraModificabile();
        ASSERT_NE(w, nullptr);
        // The command is given with the focus in a box, as the clerk does from the keyboard.
        portaPagina(*w, w->txt(70));
        w->txt(70)->setFocus();
        premi(*w, QString::fromLatin1(comando));
        EXPECT_EQ(messaggi().size(), 1);  // "… non è disponibile"
        finito(*w);
        scrivi(*w, 70, u"31/02/2025"_s);
        EXPECT_TRUE(rosso(w->txt(70)));
        EXPECT_EQ(pannello(*w, u"Messaggio"_s), u"Data non valida"_s);
    }
}

TEST_P(CampiTestataP, IlNumeroZeroChiedeUnaNuovaFatturaUnaVoltaSola)
{
    // Left with Tab while searching: the window starts a new invoice.
    frmFattTest *w = apri(u"N"_s);
    ASSERT_NE(w, nullptr);
    digita(*w, 10, u"0"_s);
    QTest::keyClick(w->txt(10), Qt::Key_Tab);
    finito(*w);
    EXPECT_EQ(w->ogComPag.StatoPagina(), 2);
    EXPECT_EQ(w->txt(20)->text(), u"2025"_s);
    EXPECT_TRUE(messaggi().isEmpty());

    // "Ricerca" pressed with "0" typed: the search is not run a second time (which would leave
    // the new invoice for the search again).
    frmFattTest *w2 = apri(u"N"_s);
    ASSERT_NE(w2, nullptr);
    digita(*w2, 10, u"0"_s);
    premi(*w2, u"Ricerca"_s);
    EXPECT_EQ(w2->ogComPag.StatoPagina(), 2);
    EXPECT_TRUE(messaggi().isEmpty());
}

TEST_P(CampiTestataP, IlTestoDiUnIndirizzoApertoVaNelCampoDellaFattura)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    scrivi(*w, 810, u"Ferramenta Rossi"_s);
    scrivi(*w, 1130, u"Franco destino"_s);
    EXPECT_EQ(w->txt(830)->text(), u"Ferramenta Rossi"_s);
    EXPECT_EQ(w->txt(1140)->text(), u"Franco destino"_s);
}

TEST_P(CampiTestataP, IlTipoDocumentoSiDecodificaDiNuovoSoloQuandoCambia)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    scrivi(*w, 40, u"NC"_s);
    EXPECT_EQ(w->lab(40)->text(), u"Nota di credito"_s);
    EXPECT_EQ(w->msSegnoDoc, u"-"_s);
    // The clerk puts the invoice on another register of the firm.
    scrivi(*w, 50, u"B"_s);
    ASSERT_FALSE(rosso(w->txt(50)));

    // Passing through the type, or typing it in other letters, is no new type: the register stays.
    attraversa(*w, 40);
    EXPECT_EQ(w->txt(50)->text(), u"B"_s);
    scrivi(*w, 40, u"nc"_s);
    EXPECT_EQ(w->txt(50)->text(), u"B"_s);
    EXPECT_EQ(w->lab(40)->text(), u"Nota di credito"_s);

    // Another type gives its own register again.
    scrivi(*w, 40, u"FT"_s);
    EXPECT_EQ(w->txt(50)->text(), u"A"_s);
    EXPECT_EQ(w->msSegnoDoc, u"+"_s);
}

TEST_P(CampiTestataP, UnaFatturaNuovaPrendeIDatiDelSuoTipoDocumento)
{
    frmFattTest *w = nuova(u"S"_s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txt(40)->text(), u"FA"_s);
    EXPECT_EQ(w->lab(40)->text(), u"Fattura accompagnatoria"_s);
    EXPECT_EQ(w->txt(50)->text(), u"A"_s);
    EXPECT_EQ(w->txt(290)->text(), u"01"_s);
    EXPECT_EQ(w->txt(530)->text(), u"01"_s);
    EXPECT_EQ(w->msMagCausale, u"VEN"_s);
    EXPECT_EQ(w->msCausaleCont, u"FV"_s);
    EXPECT_EQ(w->msPrefRegIva, u"A"_s);
}

TEST_P(CampiTestataP, LeTendineScrivonoIlCodiceNelCampoECancLeSvuotaSoloInRicerca)
{
    frmFattTest *w = nuova();
    ASSERT_NE(w, nullptr);
    QComboBox *secondo = w->cob(515);
    portaPagina(*w, secondo);
    secondo->setFocus();
    QTest::keyClick(secondo, Qt::Key_End);
    EXPECT_EQ(secondo->currentText(), u"G Agente"_s);
    EXPECT_EQ(w->txt(515)->text(), u"G"_s);
    // Delete does not clear a choice of an invoice being written.
    QTest::keyClick(secondo, Qt::Key_Delete);
    EXPECT_EQ(w->txt(515)->text(), u"G"_s);

    frmFattTest *ricerca = apri(u"N"_s);
    ASSERT_NE(ricerca, nullptr);
    QComboBox *primo = ricerca->cob(470);
    portaPagina(*ricerca, primo);
    primo->setFocus();
    QTest::keyClick(primo, Qt::Key_Home);
    EXPECT_EQ(ricerca->txt(470)->text(), u"N"_s);
    QTest::keyClick(primo, Qt::Key_Delete);
    EXPECT_EQ(primo->currentIndex(), -1);
    EXPECT_TRUE(ricerca->txt(470)->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Motori, CampiTestataP, prova::motori(), prova::nomeMotore);

}  // namespace
}  // namespace campitestatatest
}  // namespace provatestata
