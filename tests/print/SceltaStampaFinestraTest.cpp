// The output-choice window driven as a clerk drives it: the four modes, the file and its format,
// separators and qualifier, the page range and its twin fields, the fixed-length options, the
// preview zoom, the keys and the checks on closing.
#include "SceltaStampaProva.h"
#include "support/NomiCasi.h"

#include "print/SceltaStampa.h"
#include "print/ServiziStampa.h"
#include "suite/ui/FileStampa.h"

#include <QStackedWidget>
#include <QTimer>
#include <QTableWidget>

namespace sceltastampafinestratest {
namespace {

using namespace Qt::StringLiterals;
using provascelta::ProvaFinestra;

namespace {

class FinestraScelta : public ProvaFinestra {
protected:
    void SetUp() override
    {
        ProvaFinestra::SetUp();
        m_dialogoPrima = FrmSceltaStam::dialogoFile();
        m_zoomPrima = FrmSceltaStam::finestraZoom();
        // Title, filter and proposed name are recorded before the answer is chosen, so a cancelled
        // call leaves its trace too.
        FrmSceltaStam::dialogoFile() = [this](QWidget *, const QString &titolo, const QString &, const QString &nome,
                                              const QString &filtro, int &indice) -> std::optional<QString> {
            titoli << titolo;
            filtri << filtro;
            nomiTenuti << nome;
            // With no answer set, which is how each test begins, the dialog counts as cancelled
            // and indice is left as the window passed it.
            if (!rispostaFile)
                return std::nullopt;
            // The index counts the description|pattern pairs from 1: in the three-format filter, 3
            // is "Testo|*.txt".
            indice = indiceScelto;
            return rispostaFile;
        };
    }
    void TearDown() override
    {
        // The lambda holds this fixture's address, so it must be gone before the fixture is
        // destroyed.
        FrmSceltaStam::dialogoFile() = m_dialogoPrima;
        FrmSceltaStam::finestraZoom() = m_zoomPrima;
        ProvaFinestra::TearDown();
    }

    // Chiudi pressed: true when the window closed.
    bool chiudi()
    {
        // Success is judged by visibility alone, so after a refusal the window is still open and
        // the test can correct the input and press again.
        QTest::mouseClick(f.ComChiudi, Qt::LeftButton);
        QApplication::processEvents();
        return !f.isVisible();
    }

    std::optional<QString> rispostaFile;
    int indiceScelto = 1;
    QStringList titoli, filtri, nomiTenuti;

private:
    FrmSceltaStam::DialogoFile m_dialogoPrima;
    FrmSceltaStam::FinestraZoom m_zoomPrima;
};

TEST_F(FinestraScelta, OgniModoMostraIlSuoRiquadroELoScrive)
{
    // A failed ASSERT inside apri() leaves only apri(); this wrapper is what stops the test
    // itself.
    ASSERT_NO_FATAL_FAILURE(apri());
    EXPECT_EQ(f.windowTitle(), u"Scelta della modalità di stampa"_s);
    EXPECT_TRUE(f.OptStampaSu[0]->isChecked());
    // Mode 0 is already checked at opening, so the round starts elsewhere and each click is a real
    // change. It ends on 2, the mode whose file button is pressed below.
    for (int modo : {1, 3, 0, 2}) {
        spunta(f.OptStampaSu[modo]);
        EXPECT_EQ(opz.oiStaVid, modo);
        EXPECT_EQ(f.pilaOpz->currentIndex(), modo);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(f.FraOpz[i]->isEnabled(), i == modo) << "modo " << modo << " riquadro " << i;
    }
    EXPECT_TRUE(opz.obScelVideo) << "Video was chosen on the way";
    // rispostaFile is still empty here, so the dialog is cancelled, and the flag has to drop all
    // the same.
    QTest::mouseClick(f.ComOpz[2], Qt::LeftButton);
    EXPECT_FALSE(opz.obScelVideo) << "the file name button clears it";
}

TEST_F(FinestraScelta, NonSiApreMentreUnaStampaEInCorso)
{
    // apri() cannot be used, since it asserts that VisDecodOk succeeds. Its steps are repeated by
    // hand in the same order: Form_Load, the options' address, then VisDecodOk, which here must
    // refuse and leave oiStaVid at 2.
    Comlin::statoStampa() = 1;
    opz.oiStaVid = 2;
    f.Form_Load();
    f.ogOpzSta = &opz;
    EXPECT_FALSE(f.VisDecodOk());
    EXPECT_EQ(messaggi(), QStringList{u"C'è una stampa in esecuzione. Non è possibile variare i parametri di stampa"_s});
    EXPECT_EQ(opz.oiStaVid, 2);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(FinestraScelta, UnModoEsclusoHaIlPulsanteDisabilitatoMaResta)
{
    // The exclusion and the mode are set before opening, and apri(false) asks for no saved
    // options, so the window starts from an excluded mode that is already chosen. Its button is
    // disabled, but the check mark and the panel shown stay on 2.
    opz.abStaVidEsclusa = {false, false, true, false};
    opz.oiStaVid = 2;
    opz.osFileName = u"/tmp/x.txt"_s;
    ASSERT_NO_FATAL_FAILURE(apri(false));
    EXPECT_FALSE(f.OptStampaSu[2]->isEnabled());
    EXPECT_TRUE(f.OptStampaSu[2]->isChecked());
    EXPECT_EQ(f.pilaOpz->currentIndex(), 2);
    EXPECT_TRUE(f.OptStampaSu[3]->isEnabled());
}

// Ties the position of a filter in the dialog to the code kept in oiFileForm. The two do not run
// in step: filter 1 gives 2, filter 2 gives 0 and filter 3 gives 1.
struct CasoFormato {
    const char *nome;
    int indice;      // filter chosen in the dialog
    int formato;     // oiFileForm
    const char16_t *descrizione;
    bool numNoFormAbilitato;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasoFormato; otherwise a failing case is printed as raw bytes.
void PrintTo(const CasoFormato &c, std::ostream *os) { *os << c.nome; }

class FormatoFileP : public FinestraScelta, public ::testing::WithParamInterface<CasoFormato> {};

TEST_P(FormatoFileP, IlFiltroSceltoDaIlFormato)
{
    const CasoFormato &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(apri());
    spunta(f.OptStampaSu[2]);
    // The extension .out matches none of the three patterns, so the format can come only from the
    // chosen index.
    rispostaFile = u"/tmp/lista.out"_s;
    indiceScelto = c.indice;
    QTest::mouseClick(f.ComOpz[2], Qt::LeftButton);
    // Comparing the whole list with a single entry also proves that one click opened the dialog
    // exactly once.
    EXPECT_EQ(titoli, QStringList{u"Nome del file di stampa"_s});
    EXPECT_EQ(filtri, QStringList{u"Formato Excel|*.xlsx|Compatibile Excel|*.csv;*.txt|Testo|*.txt"_s});
    EXPECT_EQ(opz.osFileName, u"/tmp/lista.out"_s);
    EXPECT_EQ(opz.oiFileForm, c.formato);
    EXPECT_EQ(f.LabFileName->text(), u"/tmp/lista.out"_s);
    EXPECT_EQ(f.LabFileForm->text(), QString::fromUtf16(c.descrizione));
    EXPECT_EQ(f.CheNumNoForm->isEnabled(), c.numNoFormAbilitato);
    EXPECT_TRUE(chiudi());
}

INSTANTIATE_TEST_SUITE_P(Dialogo, FormatoFileP,
                         ::testing::Values(CasoFormato{"Foglio", 1, 2, u"Formato Excel", true},
                                           CasoFormato{"Compatibile", 2, 0, u"Compatibile Excel", false},
                                           CasoFormato{"Testo", 3, 1, u"Testo", true}),
                         prova::nomeCaso);

TEST_F(FinestraScelta, SeparatoreEQualificatoreDelTesto)
{
    ASSERT_NO_FATAL_FAILURE(apri());
    spunta(f.OptStampaSu[2]);
    rispostaFile = u"/tmp/lista.txt"_s;
    // Filter 3 is plain text, under which CheNumNoForm is enabled. With the spreadsheet-compatible
    // format the box is disabled and the click on it further down would have no effect.
    indiceScelto = 3;
    QTest::mouseClick(f.ComOpz[2], Qt::LeftButton);
    spunta(f.OptSepCampi[2]);
    EXPECT_EQ(opz.osSepCampi, u","_s);
    spunta(f.OptSepCampi[3]);
    EXPECT_EQ(opz.osSepCampi, u" "_s);
    spunta(f.OptDelimStr[1]);
    EXPECT_EQ(opz.osDelimStr, u"'"_s);
    spunta(f.OptDelimStr[2]);
    EXPECT_EQ(opz.osDelimStr, QString());
    spunta(f.CheNumNoForm);
    EXPECT_TRUE(opz.obNumNoForm);

    // Back to the spreadsheet-compatible format: the format sets its own separator, and the
    // unformatted-numbers box is disabled but keeps its tick and value.
    indiceScelto = 2;
    // The separator was last set to a space, so the semicolon found afterwards can come only from
    // the change of format.
    QTest::mouseClick(f.ComOpz[2], Qt::LeftButton);
    EXPECT_EQ(opz.osSepCampi, u";"_s);
    EXPECT_TRUE(f.OptSepCampi[1]->isChecked());
    EXPECT_FALSE(f.CheNumNoForm->isEnabled());
    EXPECT_TRUE(f.CheNumNoForm->isChecked());
    EXPECT_TRUE(opz.obNumNoForm);
}

TEST_F(FinestraScelta, FileSenzaNomeNonSiChiude)
{
    ASSERT_NO_FATAL_FAILURE(apri());
    spunta(f.OptStampaSu[2]);
    QTest::mouseClick(f.ComOpz[2], Qt::LeftButton);  // cancelled at its first use
    EXPECT_EQ(opz.osFileName, QString());
    EXPECT_FALSE(chiudi());
    EXPECT_EQ(messaggi(), QStringList{u"In caso di stampa su file è obbligatorio specificare il nome file."_s});

    // Esc does not close it either; a name then lets it close.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    rispostaFile = u"/tmp/a.csv"_s;
    indiceScelto = 2;
    QTest::mouseClick(f.ComOpz[2], Qt::LeftButton);
    EXPECT_TRUE(chiudi());
}

// One range typed in the boxes txt(10) and txt(20). The field chiude decides two checks: whether
// the window closes, and that the message on the range appears exactly when it does not.
struct CasoPagine {
    const char *nome;
    const char16_t *da;
    const char16_t *a;
    bool chiude;
};
void PrintTo(const CasoPagine &c, std::ostream *os) { *os << c.nome; }

class PagineP : public FinestraScelta, public ::testing::WithParamInterface<CasoPagine> {};

TEST_P(PagineP, LIntervalloDiPagine)
{
    const CasoPagine &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(apri());
    digita(f.txt(10), QString::fromUtf16(c.da));
    digita(f.txt(20), QString::fromUtf16(c.a));
    EXPECT_EQ(chiudi(), c.chiude);
    EXPECT_EQ(messaggi().contains(u"Selezione Pagina Da maggiore di Pagina A"_s), !c.chiude);
}

// An empty box behaves as 0. So 3 to empty is 3 against 0 and is refused, empty to empty is 0
// against 0 and passes, and empty to 5 is 0 against 5 and passes.
INSTANTIATE_TEST_SUITE_P(Chiusura, PagineP,
                         ::testing::Values(CasoPagine{"Da tre senza a", u"3", u"", false},
                                           CasoPagine{"Entrambe vuote", u"", u"", true},
                                           CasoPagine{"Solo a cinque", u"", u"5", true},
                                           CasoPagine{"Da due a cinque", u"2", u"5", true},
                                           CasoPagine{"Da sei a cinque", u"6", u"5", false}),
                         prova::nomeCaso);

TEST_F(FinestraScelta, IlCampoDelVideoAggiornaIlSuoGemello)
{
    ASSERT_NO_FATAL_FAILURE(apri());
    spunta(f.OptStampaSu[1]);
    // Only txt(30) is typed in, yet both the text of txt(10) and the option PaginaDa must follow.
    digita(f.txt(30), u"5"_s);
    EXPECT_EQ(f.txt(10)->text(), u"5"_s);
    EXPECT_EQ(opz.Valore(u"PaginaDa"_s).toInt(), 5);
    // Text that is not a number ends up as page 0 in the options.
    digita(f.txt(40), u"abc"_s);
    EXPECT_EQ(opz.Valore(u"PaginaA"_s).toInt(), 0);
}

TEST_F(FinestraScelta, OpzioniAdLunghezzaFissa)
{
    ASSERT_NO_FATAL_FAILURE(apri());
    spunta(f.OptStampaSu[3]);
    EXPECT_FALSE(chiudi()) << "no destination yet";
    digita(f.TxtFisColonne, u"132"_s);
    digita(f.TxtFisRighe, u"72"_s);
    digita(f.TxtFisMrAlt, u"2"_s);
    // As with the pages, a text that is not a number is stored as 0.
    digita(f.TxtFisMrBas, u"x"_s);
    // The printer codes are kept as the text typed, comma included, and not turned into numbers.
    digita(f.TxtFisCodIniComp, u"27,15"_s);
    spunta(f.CheFisUtilComp);
    EXPECT_EQ(opz.oiFisColonne, 132);
    EXPECT_EQ(opz.oiFisRighe, 72);
    EXPECT_EQ(opz.oiFisMrAlt, 2);
    EXPECT_EQ(opz.oiFisMrBas, 0);
    EXPECT_EQ(opz.osFisCodIniComp, u"27,15"_s);
    EXPECT_TRUE(opz.obFisUtilComp);
    rispostaFile = u"/tmp/fisso.txt"_s;
    QTest::mouseClick(f.ComOpz[3], Qt::LeftButton);
    // The fixed-length mode offers a single filter, which the initial indiceScelto of 1 selects.
    // value(0) gives an empty string if the dialog was never opened, so the check fails without
    // reading past the list.
    EXPECT_EQ(filtri.value(0), u"Testo|*.txt"_s);
    EXPECT_EQ(opz.osFisFileName, u"/tmp/fisso.txt"_s);
    EXPECT_EQ(f.LabFileStampaFis->text(), u"/tmp/fisso.txt"_s);
    EXPECT_EQ(opz.oiFisStampante, 0);
    EXPECT_TRUE(f.LabStaAttuale->text().contains(u"/tmp/fisso.txt"_s));
    EXPECT_TRUE(chiudi());
}

TEST_F(FinestraScelta, InvioPassaAlCampoSuccessivo)
{
    ASSERT_NO_FATAL_FAILURE(apri());
    f.txt(10)->setFocus();
    QApplication::processEvents();
    // Return moves forward and Shift+Return back, and neither may close the window, which the last
    // check confirms.
    QTest::keyClick(f.txt(10), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.txt(20));
    QTest::keyClick(f.txt(20), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), f.txt(10));
    EXPECT_TRUE(f.isVisible());
}

TEST_F(FinestraScelta, FattoreDiVisualizzazioneSenzaEConIlFattoreDiSchermo)
{
    // The factor kept in ofFatt includes the screen factor, while the zoom window works without
    // it. Opening: 1.25 / 1.25 = 1, so the zoom window receives 100 although the label shows 125.
    // Answer: 120 becomes 1.2 * 1.25 = 1.5, and the label shows 150.
    stato().gdRisVidSta = 1.25;
    opz.ofFatt = 1.25f;
    ASSERT_NO_FATAL_FAILURE(apri(false));
    EXPECT_EQ(f.labFatt->text(), u"125"_s);
    int visto = 0;
    FrmSceltaStam::finestraZoom() = [&visto](QWidget *, int &percento, bool &memorizza) {
        visto = percento;
        percento = 120;
        memorizza = true;
        return true;
    };
    spunta(f.OptStampaSu[1]);
    QTest::mouseClick(f.ComOpz[1], Qt::LeftButton);
    EXPECT_EQ(visto, 100);
    EXPECT_NEAR(opz.ofFatt, 1.5, 1e-6);
    EXPECT_EQ(opz.oiMemVid, 1);
    EXPECT_EQ(f.labFatt->text(), u"150"_s);
    EXPECT_EQ(f.LabMemVid->text(), u"Si"_s);
    EXPECT_TRUE(opz.obScelVideo);
}

// The page-count box shows the value of the print being chosen, not of an earlier one.
TEST_F(FinestraScelta, MessaggioNumeroPagineDellaStampaCorrente)
{
    // The two prints hold opposite values, so a box filled from the wrong one would show a tick.
    // apri() runs Form_Load while ogOpzSta still points to this earlier print and only then sets
    // the current one, so the box must follow the options present at VisDecodOk.
    OpzStampa precedente;
    precedente.ScriviValore(u"MostraNumPag"_s, 12, true);
    f.ogOpzSta = &precedente;
    opz.ScriviValore(u"MostraNumPag"_s, 12, false);
    ASSERT_NO_FATAL_FAILURE(apri());
    EXPECT_FALSE(f.CheNumPag->isChecked());
    spunta(f.CheNumPag);
    EXPECT_TRUE(opz.Valore(u"MostraNumPag"_s).toBool());
    EXPECT_TRUE(precedente.Valore(u"MostraNumPag"_s).toBool());
}

TEST_F(FinestraScelta, DoppioClicSulRiquadroStampaSu)
{
    ASSERT_NO_FATAL_FAILURE(apri());
    QTest::mouseDClick(f.Fra0, Qt::LeftButton);
    EXPECT_TRUE(opz.obFraDoppioClic);
}

// The list-print dialog's way in: the installed window, modal on the print's options.
TEST_F(FinestraScelta, LaFinestraInstallataSiApreModaleSulleOpzioni)
{
    Stampa::installaScelta();
    EXPECT_TRUE(static_cast<bool>(FileStampa::scrittore()));
    opz.CodStampa = u"ListaFatture"_s;
    int tipo = 3;
    opz.Inizializza(tipo, true);
    bool vista = false;
    // SceltaStampa does not return until its modal window closes, so the clicks must be queued
    // before the call; the timer then fires inside the window's own event loop.
    QTimer::singleShot(0, [&vista] {
        auto *w = qobject_cast<FrmSceltaStam *>(QApplication::activeModalWidget());
        if (!w)
            return;
        vista = true;
        spunta(w->OptStampaSu[1]);
        QTest::mouseClick(w->ComChiudi, Qt::LeftButton);
    });
    EXPECT_TRUE(Stampa::SceltaStampa(opz));
    // The return value alone would not show that a window appeared; vista is set only when the
    // modal window was found and was of the right class.
    EXPECT_TRUE(vista);
    EXPECT_EQ(opz.oiStaVid, 1);

    Comlin::statoStampa() = 1;
    EXPECT_FALSE(Stampa::SceltaStampa(opz));
    // One message in all: the refusal for the running print, and none from the first, successful
    // call.
    EXPECT_EQ(messaggi().size(), 1);
    // Both hooks are shared by the whole program and TearDown does not touch them, so they are
    // emptied here, or later tests would find them installed.
    Stampa::finestraScelta() = {};
    FileStampa::scrittore() = {};
}

}  // namespace

}  // namespace
}  // namespace sceltastampafinestratest
