// The printer side of the output choice: the printer grid, bins and papers from the printing
// system, the default printer button, the port grid of the fixed-length mode, and the printer
// utilities a print relies on. The printers are the test's own: no printer need be installed.
#include "SceltaStampaProva.h"
#include "support/NomiCasi.h"

#include <QComboBox>
#include <QTableWidget>

namespace sceltastampastampantitest {
namespace {

using namespace Qt::StringLiterals;
using provascelta::ProvaFinestra;

namespace {

// Puts a printing system of three printers under the output-choice window f. The tests below
// adjust sistema, opz, menu or the settings file first and call apri() afterwards, so the window
// opens on the data they have prepared; they then act on the widgets and read the outcome from the
// controls and from opz. The network printer is given neither bins nor papers, so the list checks
// use Laser1 and Laser2.
class StampantiScelta : public ProvaFinestra {
protected:
    void SetUp() override
    {
        // The base set-up goes first: the assignments below then replace whatever printers and
        // default it leaves.
        ProvaFinestra::SetUp();
        // The order gives the grid rows the tests index: 0 Laser1, 1 Laser2, 2 the network
        // printer. The third value is the number of the paper the list marks as current: 9 yields
        // "9 - A4 (ATTUALE)" for Laser1, 1 yields "1 - Letter (ATTUALE)" for Laser2.
        sistema.stampanti = {{u"Laser1"_s, u"usb1"_s, 9}, {u"Laser2"_s, u"lpt1"_s, 1}, {u"\\\\srv\\Ufficio"_s, u"net1"_s, 9}};
        // The default is not the printer of row 0, so a result taken from the first row can be
        // told from one taken from the default.
        sistema.pred = u"Laser2"_s;
        // The combo box puts its default entry before these, so bin 1 is at index 1 and bin 15 at
        // index 2. The number is padded to six characters in the entry's text.
        sistema.cassettiDi[u"Laser1"_s] = {{1, u"Superiore"_s}, {15, u"Cassetto grande alta capacità"_s}};
        sistema.cassettiDi[u"Laser2"_s] = {{7, u"Automatico"_s}};
        sistema.carteDi[u"Laser1"_s] = {{9, u"A4"_s}, {11, u"A5"_s}};
        sistema.carteDi[u"Laser2"_s] = {{1, u"Letter"_s}, {9, u"A4"_s}};
    }
    // Clicks the printer grid's row of that printer.
    void scegli(int riga)
    {
        QTableWidget *g = f.GriPri;
        // The row must exist. Scrolling comes before the rectangle is taken, because
        // visualItemRect gives viewport coordinates and a row out of sight would put the click
        // outside the viewport.
        g->scrollToItem(g->item(riga, 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(riga, 1)).center());
    }
    // Returns the texts in list order with the default entry included, so one comparison checks
    // the number of entries, their order and their wording.
    static QStringList voci(const QComboBox *c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
};

TEST_F(StampantiScelta, LaGrigliaElencaLeStampanti)
{
    // A fatal failure inside apri() returns from that function alone; the wrapper is what stops
    // the test before it uses a window that did not open.
    ASSERT_NO_FATAL_FAILURE(apri());
    // Fatal, because the item() pointers below are dereferenced and would be null without these
    // rows.
    ASSERT_EQ(f.GriPri->rowCount(), 3);
    EXPECT_EQ(f.GriPri->item(1, 0)->text(), u"1"_s);
    EXPECT_EQ(f.GriPri->item(1, 1)->text(), u"Laser2"_s);
    EXPECT_EQ(f.GriPri->item(1, 2)->text(), u"lpt1"_s);
    EXPECT_EQ(f.labTotStamp->text(), u"3"_s);
    EXPECT_EQ(f.GriPorte->rowCount(), 3);
    // The default printer's lists until one is chosen.
    EXPECT_EQ(voci(f.cboCassetti), (QStringList{u"Nessuna impostazione - Default"_s, u"     7 - Automatico"_s}));
    EXPECT_EQ(voci(f.cboTipoCarta),
              (QStringList{u"Nessuna impostazione - Default"_s, u"1 - Letter (ATTUALE)"_s, u"9 - A4"_s}));
}

TEST_F(StampantiScelta, ScegliereUnaStampanteNeLeggeCassettiECarte)
{
    opz.ScriviValore(u"NumCassetto"_s, 12, 15);
    ASSERT_NO_FATAL_FAILURE(apri(false));
    scegli(0);
    EXPECT_EQ(opz.osNomeStampante, u"Laser1"_s);
    EXPECT_EQ(opz.osNomePorta, u"usb1"_s);
    EXPECT_EQ(voci(f.cboCassetti), (QStringList{u"Nessuna impostazione - Default"_s, u"     1 - Superiore"_s,
                                                u"    15 - Cassetto grande alta capacità"_s}));
    EXPECT_EQ(voci(f.cboTipoCarta),
              (QStringList{u"Nessuna impostazione - Default"_s, u"9 - A4 (ATTUALE)"_s, u"11 - A5"_s}));
    // Choosing a printer starts from no bin and no paper.
    EXPECT_EQ(f.cboCassetti->currentIndex(), 0);
    // The option is back to 0 although it was set to 15 above and Laser1 does have a bin 15: a
    // clicked printer does not take over the old bin.
    EXPECT_EQ(opz.Valore(u"NumCassetto"_s).toInt(), 0);

    // The clerk picks bin 15 and paper A5.
    f.cboCassetti->setFocus();
    f.cboCassetti->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // test emits it by hand. Index 2 is the second real bin, number 15.
    emit f.cboCassetti->activated(2);
    // The comma operator moves the index first and then passes 2 to the signal, so a slot that
    // reads currentIndex() already finds the new entry. Index 2 is paper 11, after the default
    // entry and paper 9.
    emit f.cboTipoCarta->activated((f.cboTipoCarta->setCurrentIndex(2), 2));
    EXPECT_EQ(opz.Valore(u"NumCassetto"_s).toInt(), 15);
    EXPECT_EQ(opz.Valore(u"NumTipoCarta"_s).toInt(), 11);
    EXPECT_TRUE(f.LabStaAttuale->text().contains(u"Laser1"_s));

    // Ctrl+Enter in the grid chooses its row; plain Enter only moves on.
    f.GriPri->setFocus();
    // Moving the current cell to row 1 chooses nothing: after the plain Enter the options still
    // hold Laser1.
    f.GriPri->setCurrentCell(1, 1);
    QTest::keyClick(f.GriPri, Qt::Key_Return);
    EXPECT_EQ(opz.osNomeStampante, u"Laser1"_s);
    EXPECT_NE(QApplication::focusWidget(), f.GriPri);
    // The plain Enter took the focus away, so it is given back before the second key. The current
    // row is still 1, which makes Ctrl+Enter choose Laser2.
    f.GriPri->setFocus();
    QTest::keyClick(f.GriPri, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(opz.osNomeStampante, u"Laser2"_s);
    // The keyboard choice drops the bin as the click does: the 15 picked above is 0 again.
    EXPECT_EQ(opz.Valore(u"NumCassetto"_s).toInt(), 0);
}

TEST_F(StampantiScelta, UnCassettoSalvatoCheLaStampanteHaRestaScelto)
{
    // The printer is in the options before the window opens, so its lists are read at opening
    // without a click. On this path a saved bin is kept if the printer has it: 15 is found at
    // index 2. Paper 3 is not among Laser1's papers 9 and 11, so it falls back to index 0 and
    // number 0.
    opz.osNomeStampante = u"Laser1"_s;
    opz.ScriviValore(u"NumCassetto"_s, 12, 15);
    opz.ScriviValore(u"NumTipoCarta"_s, 12, 3);
    ASSERT_NO_FATAL_FAILURE(apri(false));
    EXPECT_EQ(f.cboCassetti->currentIndex(), 2);
    EXPECT_EQ(opz.Valore(u"NumCassetto"_s).toInt(), 15);
    // A paper the printer lacks becomes the default.
    EXPECT_EQ(f.cboTipoCarta->currentIndex(), 0);
    EXPECT_EQ(opz.Valore(u"NumTipoCarta"_s).toInt(), 0);
}

// One value of the StampantiNoCassetti setting and whether it takes the bins away from Laser1.
struct CasoSenzaCassetti {
    const char *nome;
    const char16_t *parametro;
    bool senza;
};
// GoogleTest finds this overload by the argument's namespace and prints the case name in place of
// the struct's bytes.
void PrintTo(const CasoSenzaCassetti &c, std::ostream *os) { *os << c.nome; }

// The fixture already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would add a second Test base.
class SenzaCassettiP : public StampantiScelta, public ::testing::WithParamInterface<CasoSenzaCassetti> {};

TEST_P(SenzaCassettiP, LeStampantiSenzaCassettiOffronoSoloIlDefault)
{
    menu.impostaParPers(u"Tutti"_s, u"StampantiNoCassetti"_s, QString::fromUtf16(GetParam().parametro));
    opz.osNomeStampante = u"Laser1"_s;
    // Laser1 has bin 1, so the number can drop to 0 only because the setting hides the bins, not
    // because the bin is unknown.
    opz.ScriviValore(u"NumCassetto"_s, 12, 1);
    ASSERT_NO_FATAL_FAILURE(apri(false));
    // One entry means the default alone; with its bins Laser1 shows three.
    EXPECT_EQ(f.cboCassetti->count() == 1, GetParam().senza);
    EXPECT_EQ(opz.Valore(u"NumCassetto"_s).toInt(), GetParam().senza ? 0 : 1);
}

// The setting is compared entry by entry with the whole printer name. "Laser" does not match
// Laser1, and in "Laser2, Laser1" the second entry keeps its leading space and does not match
// either. TUTTE covers Laser1 without naming it, and an empty setting covers no printer.
INSTANTIATE_TEST_SUITE_P(Parametro, SenzaCassettiP,
                         ::testing::Values(CasoSenzaCassetti{"Nell elenco", u"Laser2,Laser1", true},
                                           CasoSenzaCassetti{"Tutte in maiuscolo", u"TUTTE", true},
                                           CasoSenzaCassetti{"Parte di un nome", u"Laser", false},
                                           CasoSenzaCassetti{"Spazio dopo la virgola", u"Laser2, Laser1", false},
                                           CasoSenzaCassetti{"Vuoto", u"", false}),
                         prova::nomeCaso);

TEST_F(StampantiScelta, StampantePredefinitaPerModo)
{
    // Starting from a printer other than the default lets the first click show that the button
    // left the name alone.
    opz.osNomeStampante = u"Laser1"_s;
    ASSERT_NO_FATAL_FAILURE(apri(false));
    // Video and file: nothing.
    spunta(f.OptStampaSu[1]);
    QTest::mouseClick(f.ComUsaDef, Qt::LeftButton);
    EXPECT_EQ(opz.osNomeStampante, u"Laser1"_s);
    // Printer: the default printer, as an empty name, with its port.
    spunta(f.OptStampaSu[0]);
    QTest::mouseClick(f.ComUsaDef, Qt::LeftButton);
    EXPECT_EQ(opz.osNomeStampante, QString());
    EXPECT_EQ(opz.osNomePorta, u"lpt1"_s);
    EXPECT_TRUE(f.LabStaAttuale->text().contains(u"Laser2 (predefinita)"_s));
    // Fixed length: the default printer's port as destination.
    spunta(f.OptStampaSu[3]);
    QTest::mouseClick(f.ComUsaDef, Qt::LeftButton);
    // The destination is the port of Laser2, not its name.
    EXPECT_EQ(opz.osFisFileName, u"lpt1"_s);
    EXPECT_EQ(opz.oiFisStampante, -1);
}

TEST_F(StampantiScelta, PredefinitaMancanteAvvisaEDimenticaLaStampanteSalvata)
{
    // The system names a default printer that is not in its list, which is what the button has to
    // report.
    sistema.pred = u"Sparita"_s;
    // The destination is put both in the terminal's settings file and in the options, because the
    // two end differently: the open window keeps lpt9 while the saved key is emptied.
    ASSERT_TRUE(Funzioni::IniScrivi(u"ListaFatture"_s, u"FisFileName"_s, u"lpt9"_s, fileTerminale()));
    opz.oiStaVid = 3;
    opz.osFisFileName = u"lpt9"_s;
    ASSERT_NO_FATAL_FAILURE(apri(false));
    QTest::mouseClick(f.ComUsaDef, Qt::LeftButton);
    EXPECT_EQ(messaggi(), QStringList{u"Nella lista delle stampanti non è disponibile la stampante predefinita Sparita\r\n"
                                      u"Uscire dal programma e rientrare per avere impostato la stampante predefinita"_s});
    EXPECT_EQ(opz.osFisFileName, u"lpt9"_s);
    // Blanked: the next print reads no saved destination.
    EXPECT_EQ(chiave(fileTerminale(), u"ListaFatture"_s, u"FisFileName"_s), std::optional<QString>(QString()));
    OpzStampa prossima;
    prossima.CodStampa = u"ListaFatture"_s;
    int tipo = 3;
    // A fresh options object with the same print code stands for the next print and reads the
    // emptied key.
    prossima.Inizializza(tipo, true);
    EXPECT_EQ(prossima.osFisFileName, QString());
}

TEST_F(StampantiScelta, GrigliaPorteDellaStampaFissa)
{
    menu.impostaVar(u"OSPlatform"_s, u"2"_s);
    ASSERT_NO_FATAL_FAILURE(apri());
    spunta(f.OptStampaSu[3]);
    QTableWidget *g = f.GriPorte;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(0, 1)).center());
    // A local printer gives its port as destination: row 0 yields usb1. Row 2, whose name starts
    // with two backslashes, yields that name and not its port net1.
    EXPECT_EQ(opz.osFisFileName, u"usb1"_s);
    EXPECT_EQ(opz.oiFisStampante, -1);
    EXPECT_EQ(f.LabFileStampaFis->text(), u"usb1"_s);
    // A network printer is reached by its name.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(2, 1)).center());
    EXPECT_EQ(opz.osFisFileName, u"\\\\srv\\Ufficio"_s);
}

// Choosing a printer while the automatic PDF name is on switches it off when the PDF printer the
// settings name is installed; the printer chosen stays.
struct CasoPdf {
    const char *nome;
    // "S" makes PDF995 the PDF printer to look for, "N" makes it PDFCreator.
    const char16_t *usaPdf995;
    const char16_t *installata;
    // Whether the automatic PDF and its e-mail are expected to be off after the printer is chosen.
    bool spento;
};
void PrintTo(const CasoPdf &c, std::ostream *os) { *os << c.nome; }

class PdfAutomaticoP : public StampantiScelta, public ::testing::WithParamInterface<CasoPdf> {};

TEST_P(PdfAutomaticoP, ScegliereUnaStampanteSpegneIlPdfAutomatico)
{
    const CasoPdf &c = GetParam();
    // Appended at the end, so rows 0 to 2 keep their printers and scegli(0) still means Laser1.
    sistema.stampanti.append({QString::fromUtf16(c.installata), u"pdf"_s, 9});
    menu.impostaVar(u"UsaPdf995"_s, QString::fromUtf16(c.usaPdf995));
    opz.ScriviValore(u"PdfAutomAbil"_s, 12, true);
    opz.ScriviValore(u"EmailInvia"_s, 12, true);
    ASSERT_NO_FATAL_FAILURE(apri(false));
    // The boxes and the options start switched on together, so each check after the choice sees a
    // real change or a real lack of one. setChecked emits no clicked signal, so code tied to a
    // click does not run here.
    f.ChePdfAutom->setChecked(true);
    f.CheInviaEmail->setEnabled(true);
    f.CheInviaEmail->setChecked(true);
    scegli(0);
    EXPECT_EQ(opz.osNomeStampante, u"Laser1"_s);
    EXPECT_EQ(f.ChePdfAutom->isChecked(), !c.spento);
    EXPECT_EQ(f.CheInviaEmail->isEnabled(), !c.spento);
    EXPECT_EQ(opz.Valore(u"PdfAutomAbil"_s).toBool(), !c.spento);
    EXPECT_EQ(opz.Valore(u"EmailInvia"_s).toBool(), !c.spento);
    EXPECT_FALSE(f.eventiPdfSospesi);
}

// In the third case PDF995 is asked for but PDFCreator is the one installed. The name looked for
// is missing from the list, so everything stays on.
INSTANTIATE_TEST_SUITE_P(Impostazioni, PdfAutomaticoP,
                         ::testing::Values(CasoPdf{"PdfCreator installato", u"N", u"PDFCreator", true},
                                           CasoPdf{"Pdf995 installato", u"S", u"PDF995", true},
                                           CasoPdf{"Pdf995 chiesto ma non installato", u"S", u"PDFCreator", false}),
                         prova::nomeCaso);

// With "Nome file Pdf autom." ticked the status line names the PDF file the print goes to, whether
// or not the PDF printer the settings name is installed; cleared, the printer again.
struct CasoRigaPdf {
    const char *nome;
    bool installata;  // the PDF printer is among the system's printers
};
void PrintTo(const CasoRigaPdf &c, std::ostream *os) { *os << c.nome; }

class RigaPdfP : public StampantiScelta, public ::testing::WithParamInterface<CasoRigaPdf> {};

TEST_P(RigaPdfP, LaRigaDiStatoDiceIlFileDelPdfAutomatico)
{
    if (GetParam().installata)
        sistema.stampanti.append({u"PDFCreator"_s, u"pdf"_s, 9});
    const QString file = QDir(cartella.path()).filePath(u"elenco.pdf"_s);
    menu.impostaVar(u"UsaPdfCreator"_s, u"S"_s);
    menu.impostaVar(u"PdfNomeFile"_s, file);
    ASSERT_NO_FATAL_FAILURE(apri(false));
    // Fixes the starting text, so that the file name seen next can be put down to the tick.
    ASSERT_EQ(f.LabStaAttuale->text(), u"Stampa su: Laser2 (predefinita)"_s);
    spunta(f.ChePdfAutom);
    ASSERT_TRUE(f.ChePdfAutom->isChecked());
    EXPECT_EQ(f.LabStaAttuale->text(), u"Stampa su: "_s + file + u" (Pdf autom.)"_s);
    // Cleared: the printer again (the default one, by its name when the PDF printer had taken
    // its place).
    spunta(f.ChePdfAutom);
    // The same click toggles the box, so this confirms that the second one cleared it before the
    // line is read.
    ASSERT_FALSE(f.ChePdfAutom->isChecked());
    EXPECT_TRUE(f.LabStaAttuale->text().startsWith(u"Stampa su: Laser2"_s)) << f.LabStaAttuale->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Impostazioni, RigaPdfP,
                         ::testing::Values(CasoRigaPdf{"Stampante Pdf installata", true},
                                           CasoRigaPdf{"Stampante Pdf non installata", false}),
                         prova::nomeCaso);

// ---- the printer utilities ----

class UtilitaStampanti : public provascelta::ProvaScelta {
protected:
    void SetUp() override
    {
        ProvaScelta::SetUp();
        sistema.stampanti = {{u"Laser1"_s, u"usb1"_s, 9}, {u"Laser2"_s, u"lpt1"_s, 1}};
        sistema.pred = u"Laser2"_s;
        // The print code is also the section of the settings file where a print's saved printer is
        // looked up, as the restore test shows.
        o.CodStampa = u"ListaFatture"_s;
    }
    OpzStampa o;
};

// The steps build on one another: the printer made current by one call is the starting point of
// the next.
TEST_F(UtilitaStampanti, LaStampaVaAllaStampanteScelta)
{
    EXPECT_TRUE(Stampanti::ImpostaStampanteStampa(o, true));
    EXPECT_EQ(Stampanti::giStampanteCambiata(), 0) << "no printer of its own: the current one";

    // The name is matched without regard to case, and the current printer then carries the
    // system's spelling, Laser1.
    o.osNomeStampante = u"LASER1"_s;
    EXPECT_TRUE(Stampanti::ImpostaStampanteStampa(o, true));
    EXPECT_EQ(Stampanti::giStampanteCambiata(), 1);
    EXPECT_EQ(Stampanti::StampanteCorrente().nome, u"Laser1"_s);
    // The default printer's name is noted in the options when the print moves to another printer,
    // and emptied when the move fails.
    EXPECT_EQ(o.Valore(u"StampanteDefOri"_s).toString(), u"Laser2"_s);
    EXPECT_EQ(sistema.pred, u"Laser2"_s) << "the system default stays";

    o.osNomeStampante = u"Sparita"_s;
    EXPECT_FALSE(Stampanti::ImpostaStampanteStampa(o, true));
    EXPECT_EQ(o.Valore(u"StampanteDefOri"_s).toString(), QString());
    // The message names Laser1 and not the default Laser2, because the earlier successful call
    // left Laser1 as the current printer.
    EXPECT_EQ(messaggi(), QStringList{u"Impossibile impostare la stampante predefinita\r\nLa stampa verrà fatta su Laser1\r\n"
                                      u"per stampare su Sparita uscire dal programma e rientrare"_s});

    // Back to the default printer.
    QString nome, mancante, porta;
    EXPECT_TRUE(Stampanti::RipristinaStampantePred(nome, mancante, porta));
    EXPECT_EQ(nome, u"Laser2"_s);
    EXPECT_EQ(Stampanti::StampanteCorrente().nome, u"Laser2"_s);
}

// An empty name passes, and case does not matter. The second argument decides whether a missing
// printer is reported, and the third is the printer the message says the print will go to.
TEST_F(UtilitaStampanti, VerificaStampante)
{
    EXPECT_TRUE(Stampanti::VerificaStampante(QString(), true, QString()));
    EXPECT_TRUE(Stampanti::VerificaStampante(u"laser1"_s, true, QString()));
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_FALSE(Stampanti::VerificaStampante(u"Sparita"_s, false, QString()));
    EXPECT_TRUE(messaggi().isEmpty());
    EXPECT_FALSE(Stampanti::VerificaStampante(u"Sparita"_s, true, u"Laser1"_s));
    ASSERT_EQ(messaggi().size(), 1);
    EXPECT_TRUE(messaggi()[0].contains(u"La stampa verrà fatta su Laser1\r\n"_s));
}

TEST_F(UtilitaStampanti, ImpostaStampanteOpzERipristino)
{
    QString pdf = u"Laser1"_s;
    o.ScriviValore(u"NumCassetto"_s, 12, 4);
    // With false as last argument the call sets the printer named, and the bin kept for the former
    // one goes back to 0, here from 4.
    EXPECT_TRUE(Stampanti::ImpostaStampanteOpz(pdf, o, false));
    EXPECT_EQ(o.osNomeStampante, u"Laser1"_s);
    EXPECT_EQ(o.Valore(u"NumCassetto"_s).toInt(), 0);

    QString altra = u"Laser2"_s;
    // With true the call restores, and does so only if the options hold the printer named. They
    // hold Laser1, so asking for Laser2 changes nothing.
    EXPECT_FALSE(Stampanti::ImpostaStampanteOpz(altra, o, true)) << "the options do not hold that printer";
    EXPECT_EQ(o.osNomeStampante, u"Laser1"_s);

    // Without a saved printer the default printer comes back.
    EXPECT_TRUE(Stampanti::ImpostaStampanteOpz(pdf, o, true));
    EXPECT_EQ(o.osNomeStampante, u"Laser2"_s);
    EXPECT_EQ(o.osNomePorta, u"lpt1"_s);

    // With one, the print's saved printer.
    ASSERT_TRUE(Funzioni::IniScrivi(u"ListaFatture"_s, u"NomeStampante"_s, u"Laser1"_s, fileComune()));
    // The previous restore left Laser2 in the options, so that is the name to pass for this
    // restore to act.
    QString ora = u"Laser2"_s;
    EXPECT_TRUE(Stampanti::ImpostaStampanteOpz(ora, o, true));
    EXPECT_EQ(o.osNomeStampante, u"Laser1"_s);
    EXPECT_EQ(o.osNomePorta, u"usb1"_s);

    QString sparita = u"Sparita"_s;
    // A printer that is not installed is refused, and the options keep the one they had.
    EXPECT_FALSE(Stampanti::ImpostaStampanteOpz(sparita, o, false));
    EXPECT_EQ(o.osNomeStampante, u"Laser1"_s);
}

TEST_F(UtilitaStampanti, PredefinitaNonInstallata)
{
    sistema.pred = u"Sparita"_s;
    QString nome, mancante, porta;
    // When the default is not installed the result is empty, the name is blank and the missing
    // printer comes back in the second argument.
    EXPECT_EQ(Stampanti::LeggiStampantePred(nome, mancante, porta), std::nullopt);
    EXPECT_EQ(nome, QString());
    EXPECT_EQ(mancante, u"Sparita"_s);
    sistema.pred = u"laser1"_s;
    ASSERT_TRUE(Stampanti::LeggiStampantePred(nome, mancante, porta).has_value());
    // The name returned is the default as the system spells it, laser1, even though the installed
    // printer it matched is Laser1.
    EXPECT_EQ(nome, u"laser1"_s);
    EXPECT_EQ(porta, u"usb1"_s);
}

}  // namespace

namespace {

// Only the InputSlot line gives bins, in the order it lists them. The star that marks the
// preselected entry is dropped from the name: *Tray1 is read as Tray1 with number 1.
TEST(CassettiCups, LeVociDiInputSlotConICodiciDeiCassetti)
{
    const QString opzioni = u"PageSize/Media Size: *A4 Letter\n"
                            u"InputSlot/Media Source: Auto *Tray1 Tray2 Manual Vassoio-Foto\n"
                            u"Duplex/2-Sided Printing: *None DuplexNoTumble\n"_s;
    const QList<Stampanti::Voce> v = Stampanti::CassettiDaOpzioni(opzioni);
    QStringList letti;
    for (const Stampanti::Voce &c : v)
        letti << u"%1 %2"_s.arg(c.numero).arg(c.nome);
    EXPECT_EQ(letti, (QStringList{u"7 Auto"_s, u"1 Tray1"_s, u"2 Tray2"_s, u"4 Manual"_s, u"256 Vassoio-Foto"_s}));
    // Options without an InputSlot line give an empty list.
    EXPECT_TRUE(Stampanti::CassettiDaOpzioni(u"PageSize/Media Size: *A4\n"_s).isEmpty());
}

}  // namespace

}  // namespace
}  // namespace sceltastampastampantitest
