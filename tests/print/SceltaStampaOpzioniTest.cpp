// The print options saved from the options panel of the output choice, and read back by the next
// print's options: the 25 entries' keys and encodings, the files and sections, deletion.
#include "SceltaStampaProva.h"
#include "support/NomiCasi.h"

#include <QPushButton>
#include <QRadioButton>
#include <functional>

namespace sceltastampaopzionitest {
namespace {

using namespace Qt::StringLiterals;
using provascelta::ProvaFinestra;

namespace {

// One row of the save-and-reread check: imposta puts a value in the options, the panel's box voce
// is saved alone, scritto is the exact text expected under chiave, and riletto judges the options
// of a new print that has read the file. The fixtures further down test the same files from other
// sides: which section and file win on reading, and what saving or deleting does to keys already
// there. The files are read again from disk for each check.
struct CasoVoce {
    const char *nome;
    int voce;                 // the panel's box
    const char16_t *chiave;   // INI key
    std::function<void(OpzStampa &)> imposta;
    const char16_t *scritto;  // the text in the file
    std::function<bool(const OpzStampa &)> riletto;
};
void PrintTo(const CasoVoce &c, std::ostream *os) { *os << c.nome; }

const QList<CasoVoce> &casiVoce()
{
    // There are 27 rows for 25 boxes, since the separator and the qualifier have two each. A true
    // flag is written as -1, except the automatic PDF and the e-mail, which use S. Separator and
    // qualifier are written as character codes: a tab is 9, a semicolon 59, a double quote 34, and
    // no qualifier is -1. As a local static the list is built at the first call, whatever the
    // order in which the program's globals are initialised.
    static const QList<CasoVoce> casi = {
        {"Dove stampare fissa", 0, u"StaVid", [](OpzStampa &o) { o.oiStaVid = 3; }, u"3",
         [](const OpzStampa &o) { return o.oiStaVid == 3; }},
        {"Forza verticale vero", 1, u"ForzaVert", [](OpzStampa &o) { o.obForzaVert = true; }, u"-1",
         [](const OpzStampa &o) { return o.obForzaVert; }},
        {"Nome file", 2, u"FileName", [](OpzStampa &o) { o.osFileName = u"/dati/lista fatture.csv"_s; },
         u"/dati/lista fatture.csv", [](const OpzStampa &o) { return o.osFileName == u"/dati/lista fatture.csv"_s; }},
        {"Formato foglio", 3, u"FileForm", [](OpzStampa &o) { o.oiFileForm = 2; }, u"2",
         [](const OpzStampa &o) { return o.oiFileForm == 2; }},
        {"Cartella predefinita", 4, u"PathDefault", [](OpzStampa &o) { o.osPathDefault = u"/dati/stampe"_s; },
         u"/dati/stampe", [](const OpzStampa &o) { return o.osPathDefault == u"/dati/stampe"_s; }},
        {"Separatore tabulatore", 5, u"SepCampi", [](OpzStampa &o) { o.osSepCampi = u"\t"_s; }, u"9",
         [](const OpzStampa &o) { return o.osSepCampi == u"\t"_s; }},
        {"Separatore punto e virgola", 5, u"SepCampi", [](OpzStampa &o) { o.osSepCampi = u";"_s; }, u"59",
         [](const OpzStampa &o) { return o.osSepCampi == u";"_s; }},
        {"Nessun qualificatore", 6, u"DelimStr", [](OpzStampa &o) { o.osDelimStr.clear(); }, u"-1",
         [](const OpzStampa &o) { return o.osDelimStr.isEmpty(); }},
        {"Qualificatore doppio apice", 6, u"DelimStr", [](OpzStampa &o) { o.osDelimStr = u"\""_s; }, u"34",
         [](const OpzStampa &o) { return o.osDelimStr == u"\""_s; }},
        {"Numeri senza formato", 7, u"NumNoForm", [](OpzStampa &o) { o.obNumNoForm = true; }, u"-1",
         [](const OpzStampa &o) { return o.obNumNoForm; }},
        {"Fattore senza il fattore di schermo", 8, u"Fatt",
         [](OpzStampa &o) {
             // The file holds the factor without the screen's share: 1.5 / 1.25 = 1.2. The screen
             // factor stays at 1.25 for the rereading, which gives 1.2 * 1.25 = 1.5 again; the
             // next test's SetUp brings it back to 1.
             stato().gdRisVidSta = 1.25;
             o.ofFatt = 1.5f;
         },
         u"1.2", [](const OpzStampa &o) { return qAbs(o.ofFatt - 1.5f) < 1e-4; }},
        {"Memorizza pagine", 9, u"MemVid", [](OpzStampa &o) { o.oiMemVid = 1; }, u"1",
         [](const OpzStampa &o) { return o.oiMemVid == 1; }},
        {"Destinazione fissa", 10, u"FisFileName", [](OpzStampa &o) { o.osFisFileName = u"/dati/fisso.txt"_s; },
         u"/dati/fisso.txt", [](const OpzStampa &o) { return o.osFisFileName == u"/dati/fisso.txt"_s; }},
        {"Fissa su porta", 11, u"FisStampante", [](OpzStampa &o) { o.oiFisStampante = -1; }, u"-1",
         [](const OpzStampa &o) { return o.oiFisStampante == -1; }},
        {"Righe vuote in alto", 12, u"FisMrAlt", [](OpzStampa &o) { o.oiFisMrAlt = 2; }, u"2",
         [](const OpzStampa &o) { return o.oiFisMrAlt == 2; }},
        {"Righe vuote in basso", 13, u"FisMrBas", [](OpzStampa &o) { o.oiFisMrBas = 3; }, u"3",
         [](const OpzStampa &o) { return o.oiFisMrBas == 3; }},
        {"Colonne", 14, u"FisColonne", [](OpzStampa &o) { o.oiFisColonne = 132; }, u"132",
         [](const OpzStampa &o) { return o.oiFisColonne == 132; }},
        {"Righe per pagina", 15, u"FisRighe", [](OpzStampa &o) { o.oiFisRighe = 72; }, u"72",
         [](const OpzStampa &o) { return o.oiFisRighe == 72; }},
        {"Inizio compresso", 16, u"FisCodIniComp", [](OpzStampa &o) { o.osFisCodIniComp = u"27,15"_s; }, u"27,15",
         [](const OpzStampa &o) { return o.osFisCodIniComp == u"27,15"_s; }},
        {"Fine compresso", 17, u"FisCodFinComp", [](OpzStampa &o) { o.osFisCodFinComp = u"18"_s; }, u"18",
         [](const OpzStampa &o) { return o.osFisCodFinComp == u"18"_s; }},
        {"Stampa in compresso", 18, u"FisUtilComp", [](OpzStampa &o) { o.obFisUtilComp = true; }, u"-1",
         [](const OpzStampa &o) { return o.obFisUtilComp; }},
        {"Nome stampante", 19, u"NomeStampante", [](OpzStampa &o) { o.osNomeStampante = u"Laser Ufficio"_s; },
         u"Laser Ufficio", [](const OpzStampa &o) { return o.osNomeStampante == u"Laser Ufficio"_s; }},
        {"Porta stampante", 20, u"NomePorta", [](OpzStampa &o) { o.osNomePorta = u"usb1"_s; }, u"usb1",
         [](const OpzStampa &o) { return o.osNomePorta == u"usb1"_s; }},
        {"Cassetto", 21, u"Cassetto", [](OpzStampa &o) { o.ScriviValore(u"NumCassetto"_s, 12, 15); }, u"15",
         [](const OpzStampa &o) { return o.Valore(u"NumCassetto"_s).toInt() == 15; }},
        {"Tipo carta", 24, u"TipoCarta", [](OpzStampa &o) { o.ScriviValore(u"NumTipoCarta"_s, 12, 9); }, u"9",
         [](const OpzStampa &o) { return o.Valore(u"NumTipoCarta"_s).toInt() == 9; }},
        {"Pdf automatico", 22, u"PdfNomeAutom", [](OpzStampa &o) { o.ScriviValore(u"PdfAutomAbil"_s, 12, true); },
         u"S", [](const OpzStampa &o) { return o.Valore(u"PdfAutomAbil"_s).toBool(); }},
        {"Invia per email", 23, u"InviaEmail", [](OpzStampa &o) { o.ScriviValore(u"EmailInvia"_s, 12, true); }, u"S",
         [](const OpzStampa &o) { return o.Valore(u"EmailInvia"_s).toBool(); }},
    };
    return casi;
}

class VoceSalvataP : public ProvaFinestra, public ::testing::WithParamInterface<CasoVoce> {};

// Each entry saved alone, from the panel, into this print's section of this terminal's file, and
// read back by the options of the next print.
TEST_P(VoceSalvataP, SiSalvaConLaSuaCodificaESiRilegge)
{
    const CasoVoce &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(apri(false));
    // The value is set after opening, directly in the options and not through the window's
    // controls. The window holds the address of opz, so the panel has to save what the options
    // contain at that moment.
    c.imposta(opz);
    QTest::mouseClick(f.ComSalOpz, Qt::LeftButton);
    // Fatal on purpose of the steps below: with the panel hidden, the clicks on its boxes would
    // prove nothing.
    ASSERT_TRUE(f.PicSalPar->isVisible());
    EXPECT_EQ(f.comOk->text(), u"&Salvare"_s);
    // The panel opens with its boxes ticked, so they are all cleared before the one under test is
    // ticked.
    QTest::mouseClick(f.ComDeSelTutto, Qt::LeftButton);
    spunta(f.Che[c.voce]);
    QTest::mouseClick(f.comOk, Qt::LeftButton);
    EXPECT_FALSE(f.PicSalPar->isVisible());

    const QString chiave = QString::fromUtf16(c.chiave);
    // The full qualification is needed because the local variable chiave hides the inherited
    // function of the same name.
    EXPECT_EQ(provascelta::ProvaScelta::chiave(fileTerminale(), u"ListaFatture"_s, chiave),
              std::optional<QString>(QString::fromUtf16(c.scritto)));
    // The section must hold this key and no other, which proves that the cleared boxes wrote
    // nothing.
    EXPECT_EQ(FileIni(fileTerminale()).chiavi(u"ListaFatture"_s), QStringList{chiave});
    // This terminal's file is the target unless another is chosen, so the common file must not
    // even be created.
    EXPECT_FALSE(QFile::exists(fileComune()));

    // A new object is used, so the value can come only from the file and not from what imposta
    // left in memory.
    OpzStampa riletta;
    riletta.CodStampa = u"ListaFatture"_s;
    int tipo = 3;
    riletta.Inizializza(tipo, true);
    EXPECT_TRUE(c.riletto(riletta));
}

INSTANTIATE_TEST_SUITE_P(Pannello, VoceSalvataP, ::testing::ValuesIn(casiVoce()), prova::nomeCaso);

// The zoom factor in the common file, written by terminals of either decimal separator.
struct CasoFatt {
    const char *nome;
    const char16_t *scritto;
};
// Gives GoogleTest the case's name to print, in place of the bytes of its two pointers.
void PrintTo(const CasoFatt &c, std::ostream *os) { *os << c.nome; }

// Needs only the program state and the INI files, so it builds on ProvaScelta and creates no
// window.
class FattoreLettoP : public provascelta::ProvaScelta, public ::testing::WithParamInterface<CasoFatt> {};

TEST_P(FattoreLettoP, SiLeggeConIlFattoreDiSchermo)
{
    stato().gdRisVidSta = 1.25;
    // The key goes into the defaults section of the common file alone. This print has no section
    // of its own and the terminal has no file, so the value arrives through the last place looked
    // at. Read with either separator, 1.2 * 1.25 gives 1.5.
    ASSERT_TRUE(Funzioni::IniScrivi(OpzStampa::sezioneDefault(), u"Fatt"_s, QString::fromUtf16(GetParam().scritto),
                                    fileComune()));
    OpzStampa o;
    o.CodStampa = u"ListaFatture"_s;
    int tipo = 3;
    o.Inizializza(tipo, true);
    EXPECT_NEAR(o.ofFatt, 1.5, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Separatori, FattoreLettoP,
                         ::testing::Values(CasoFatt{"Virgola", u"1,2"}, CasoFatt{"Punto", u"1.2"}), prova::nomeCaso);

// This print's own section wins over the defaults of every print, this terminal over the common file.
class OpzioniRilette : public provascelta::ProvaScelta {};

TEST_F(OpzioniRilette, LeOpzioniDellaStampaVinconoSuQuelleDiDefault)
{
    // Each key tests one rule. StaVid is 1 in the common defaults and 2 in the terminal's, so the
    // terminal wins with 2. FileForm is 1 in the common defaults and 2 in this print's section of
    // the same file, so the print's section wins with 2.
    ASSERT_TRUE(Funzioni::IniScrivi(OpzStampa::sezioneDefault(), u"FileForm"_s, u"1"_s, fileComune()));
    ASSERT_TRUE(Funzioni::IniScrivi(OpzStampa::sezioneDefault(), u"StaVid"_s, u"1"_s, fileComune()));
    ASSERT_TRUE(Funzioni::IniScrivi(OpzStampa::sezioneDefault(), u"StaVid"_s, u"2"_s, fileTerminale()));
    ASSERT_TRUE(Funzioni::IniScrivi(u"ListaFatture"_s, u"FileForm"_s, u"2"_s, fileComune()));
    OpzStampa o;
    o.CodStampa = u"ListaFatture"_s;
    int tipo = 3;
    o.Inizializza(tipo, true);
    EXPECT_EQ(o.oiStaVid, 2);
    EXPECT_EQ(o.oiFileForm, 2);

    // A second call keeps what the windows chose meanwhile.
    o.oiStaVid = 1;
    // The terminal's file still says 2, so a second reading would undo the 1 just chosen.
    o.Inizializza(tipo, true);
    EXPECT_EQ(o.oiStaVid, 1);
}

// Starts each test with the same three keys in this print's section of both files, so that a
// change made to the wrong file or to too many keys shows up. FileName and Cassetto belong to
// boxes of the panel; Altro belongs to none, and whether it survives tells a removal key by key
// from the removal of the whole section.
class PannelloOpzioni : public ProvaFinestra {
protected:
    void SetUp() override
    {
        ProvaFinestra::SetUp();
        // The two paths are set by the base SetUp, so this loop has to come after it.
        for (const QString &file : {fileTerminale(), fileComune()}) {
            ASSERT_TRUE(Funzioni::IniScrivi(u"ListaFatture"_s, u"FileName"_s, u"/vecchio.csv"_s, file));
            ASSERT_TRUE(Funzioni::IniScrivi(u"ListaFatture"_s, u"Cassetto"_s, u"7"_s, file));
            ASSERT_TRUE(Funzioni::IniScrivi(u"ListaFatture"_s, u"Altro"_s, u"resta"_s, file));
        }
        // Opened without reading the saved options, so the old file name and drawer 7 exist only
        // on disk and not in opz.
        ASSERT_NO_FATAL_FAILURE(apri(false));
    }
    // Reads the file anew at each call, so it shows what the last click really wrote.
    std::optional<QString> terminale(const QString &k) const { return chiave(fileTerminale(), u"ListaFatture"_s, k); }
    std::optional<QString> comune(const QString &k) const { return chiave(fileComune(), u"ListaFatture"_s, k); }
};

TEST_F(PannelloOpzioni, UnNomeVuotoEUnCassettoDefaultCancellanoLaChiave)
{
    // All boxes stay ticked here, so every entry is saved. An empty name and drawer 0, shown as
    // Default, are saved by removing their keys, and the old values must disappear. StaVid is also
    // 0, but there 0 is a real mode, so it is written as "0".
    opz.osFileName.clear();
    opz.ScriviValore(u"NumCassetto"_s, 12, 0);
    QTest::mouseClick(f.ComSalOpz, Qt::LeftButton);
    EXPECT_EQ(f.LabValParam[21]->text(), u"Default"_s);
    QTest::mouseClick(f.comOk, Qt::LeftButton);
    EXPECT_EQ(terminale(u"FileName"_s), std::nullopt);
    EXPECT_EQ(terminale(u"Cassetto"_s), std::nullopt);
    EXPECT_EQ(terminale(u"Altro"_s), std::optional<QString>(u"resta"_s));
    EXPECT_EQ(terminale(u"StaVid"_s), std::optional<QString>(u"0"_s));
}

TEST_F(PannelloOpzioni, NessunaCasellaNonScriveNulla)
{
    // The raw bytes are compared, so even a rewrite that kept the same keys but changed their
    // layout would be noticed.
    const QByteArray prima = FileIni(fileTerminale()).contenuto();
    QTest::mouseClick(f.ComSalOpz, Qt::LeftButton);
    QTest::mouseClick(f.ComDeSelTutto, Qt::LeftButton);
    QTest::mouseClick(f.comOk, Qt::LeftButton);
    EXPECT_FALSE(f.PicSalPar->isVisible());
    EXPECT_EQ(FileIni(fileTerminale()).contenuto(), prima);
}

TEST_F(PannelloOpzioni, CancellareTuttoSulTerminaleTogliLaSezione)
{
    // Every box is ticked and the terminal's file is the target: in this one combination the whole
    // section goes, Altro included. The common file, which has a section of the same name, must
    // keep its own.
    QTest::mouseClick(f.ComCancOpz, Qt::LeftButton);
    EXPECT_EQ(f.FraQualeIni->title(), u"Dove cancellare"_s);
    EXPECT_EQ(f.comOk->text(), u"&Cancellare"_s);
    QTest::mouseClick(f.comOk, Qt::LeftButton);
    EXPECT_FALSE(FileIni(fileTerminale()).sezioni().contains(u"ListaFatture"_s));
    EXPECT_EQ(comune(u"Altro"_s), std::optional<QString>(u"resta"_s));
}

TEST_F(PannelloOpzioni, CancellareTuttoSulComuneTogliSoloLeChiavi)
{
    QTest::mouseClick(f.ComCancOpz, Qt::LeftButton);
    // The same full deletion aimed at the common file goes key by key: the panel's keys disappear,
    // but Altro stays and so does the section. The terminal's copy is not touched.
    spunta(f.OptIniStd);
    QTest::mouseClick(f.comOk, Qt::LeftButton);
    EXPECT_EQ(comune(u"FileName"_s), std::nullopt);
    EXPECT_EQ(comune(u"Cassetto"_s), std::nullopt);
    EXPECT_EQ(comune(u"Altro"_s), std::optional<QString>(u"resta"_s));
    EXPECT_EQ(terminale(u"FileName"_s), std::optional<QString>(u"/vecchio.csv"_s));
}

TEST_F(PannelloOpzioni, CancellareConUnaCasellaToltaTogliSoloLeSpuntate)
{
    QTest::mouseClick(f.ComCancOpz, Qt::LeftButton);
    // The boxes start ticked, so this click clears the one for the drawer. With one box cleared,
    // the terminal's section is no longer removed whole: only the ticked keys go, and both
    // Cassetto and Altro remain.
    spunta(f.Che[21]);  // "Cassetto:" stays
    QTest::mouseClick(f.comOk, Qt::LeftButton);
    EXPECT_EQ(terminale(u"FileName"_s), std::nullopt);
    EXPECT_EQ(terminale(u"Cassetto"_s), std::optional<QString>(u"7"_s));
    EXPECT_EQ(terminale(u"Altro"_s), std::optional<QString>(u"resta"_s));
}

TEST_F(PannelloOpzioni, NeiValoriDiDefaultDelFileComune)
{
    QTest::mouseClick(f.ComSalOpz, Qt::LeftButton);
    spunta(f.OptIniStd);
    // The two choices are independent: OptIniStd picks the file, OptSalInDef the section shared by
    // all prints. With both, StaVid must appear under "Opzioni Stampa" in the common file, and
    // neither in this print's section there nor in the terminal's file.
    spunta(f.OptSalInDef);
    QTest::mouseClick(f.comOk, Qt::LeftButton);
    EXPECT_EQ(chiave(fileComune(), u"Opzioni Stampa"_s, u"StaVid"_s), std::optional<QString>(u"0"_s));
    EXPECT_EQ(comune(u"StaVid"_s), std::nullopt);
    EXPECT_FALSE(FileIni(fileTerminale()).sezioni().contains(u"Opzioni Stampa"_s));

    // The choices stay for the next opening of the panel; Annulla writes nothing.
    QTest::mouseClick(f.ComCancOpz, Qt::LeftButton);
    EXPECT_TRUE(f.OptIniStd->isChecked());
    EXPECT_TRUE(f.OptSalInDef->isChecked());
    // The panel is now in its deleting mode, with the common file and the defaults section still
    // selected. Pressing comOk here would remove the StaVid just saved, so finding it still at "0"
    // shows that the cancel button closed the panel without acting.
    QTest::mouseClick(f.ComAnnulla, Qt::LeftButton);
    EXPECT_FALSE(f.PicSalPar->isVisible());
    EXPECT_EQ(chiave(fileComune(), u"Opzioni Stampa"_s, u"StaVid"_s), std::optional<QString>(u"0"_s));
}

}  // namespace

}  // namespace
}  // namespace sceltastampaopzionitest
