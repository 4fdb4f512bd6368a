// The chooser of a reader-file profile, opened as the clerk opens it: a right click on the detail
// window's reader-file button. It lists the profiles of the program's INI file, then those of the
// base INI file that the first lacks, by their description; the chosen one becomes the window's
// profile.
#include "detail/ProvaDett.h"
#include "documents/SelIniCarFile.h"
#include "documents/ServiziDocumenti.h"
#include "suite/core/FileIni.h"
#include "suite/core/StatoProgramma.h"
#include "support/Attesa.h"
#include "support/NomiCasi.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace selinicarfiletest {
namespace {

// One choice in the chooser. The row index counts within the expected list, so row 1 of the
// article list is "lettartdafileCSV". With -1 the clerk cancels, and the section expected
// afterwards is the one in use when the window opened.
struct CasoScelta {
    const char16_t *nome;
    const char16_t *pulsante;  // the toolbar button clicked with the right button
    std::vector<const char16_t *> elenco;  // the rows shown
    int riga;                              // the row the clerk double-clicks, -1 none
    const char16_t *sezioneScelta;         // the window's profile afterwards
};

// Runs each choice on each database engine. The chooser reads two INI files written anew in a
// temporary folder, so the expected rows depend only on the sections SetUp writes and on their
// order.
class SceltaLettura : public provadett::DettDbCon<std::tuple<Motore, CasoScelta>> {
protected:
    QTemporaryDir cartella;
    void SetUp() override
    {
        provadett::DettDbCon<std::tuple<Motore, CasoScelta>>::SetUp();
        // Has to come before the window is opened and the button clicked. TearDown clears the
        // factory again.
        Documenti::installaSceltaLettura();
        ASSERT_TRUE(cartella.isValid());
        // The program's state is pointed at the two files of this test before anything is written,
        // because the calls below take their paths from it.
        stato().gsFileIni = cartella.filePath(u"fatture.ini"_s);
        stato().gsFileIniBase = cartella.filePath(u"comune.ini"_s);
        stato().gsParagLettArt = u"LettArtDafile"_s;
        stato().gsParagLettMatr = u"LettMatrDafile"_s;
        menu.impostaVar(NomeParPers(u"Fatture"_s, u"LettArtDafile"_s), u"S"_s);
        menu.impostaVar(NomeParPers(u"Fatture"_s, u"LettMatrDafile"_s), u"S"_s);
        // The main file: the profile in use, one without description, a fixed profile without
        // the code's width (refused at load, accepted when chosen), a serial profile.
        scrivi(stato().gsFileIni, u"LettArtDafile"_s, {{u"Descr", u"Lettore standard"}, {u"CodInizio", u"1"},
                                                    {u"CodLung", u"13"}, {u"FileOrigine", u"a.txt"}});
        // A section with a description but a name outside the reader prefixes. No expected list
        // contains "Non un profilo", so a description alone does not make a section a profile.
        scrivi(stato().gsFileIni, u"Altro"_s, {{u"Descr", u"Non un profilo"}});
        // The name differs in case from the LettArtDafile prefix and has no Descr. It must still
        // be listed, and its row shows the section name as written in the file.
        scrivi(stato().gsFileIni, u"lettartdafileCSV"_s, {{u"CodInizio", u"1"}, {u"FissoSep", u"S"}, {u"Separatore", u"59"},
                                                       {u"FileOrigine", u"b.csv"}});
        // CodLung is left out on purpose. The case that picks row 2 expects this profile to be
        // usable all the same.
        scrivi(stato().gsFileIni, u"LettArtDafileSenzaLung"_s, {{u"Descr", u"Senza larghezza"}, {u"CodInizio", u"2"},
                                                             {u"FileOrigine", u"c.txt"}});
        // Listed only from the serial button. The article lists must not show it, just as the
        // serial list shows none of the article profiles.
        scrivi(stato().gsFileIni, u"LettMatrDafile"_s, {{u"Descr", u"Matricole"}, {u"CodInizio", u"1"},
                                                     {u"CodLung", u"20"}, {u"FileOrigine", u"m.txt"}});
        // The base file: the CSV profile again (the main file's wins) and one of its own.
        scrivi(stato().gsFileIniBase, u"LettArtDafileCsv"_s, {{u"Descr", u"Dal file base"}, {u"CodInizio", u"1"}});
        // The only article section of the base file that the main file lacks, so it becomes the
        // fourth and last row, after the three of the main file.
        scrivi(stato().gsFileIniBase, u"LettArtDafileBase"_s, {{u"Descr", u"Profilo comune"}, {u"CodInizio", u"1"}});
    }
    void TearDown() override
    {
        // The factory is reached through a free function and so outlives the fixture. It is
        // cleared so that a later test does not find this chooser installed.
        Dettaglio::fabbricaSceltaLettura() = nullptr;
        provadett::DettDbCon<std::tuple<Motore, CasoScelta>>::TearDown();
    }
    // Writes one section, key by key. ASSERT_TRUE leaves only this helper when a write fails and
    // SetUp goes on with the next section, but the fatal failure is recorded and googletest then
    // skips the test body.
    static void scrivi(const QString &file, const QString &sezione,
                       const std::vector<std::pair<const char16_t *, const char16_t *>> &chiavi)
    {
        FileIni ini(file);
        for (const auto &[k, v] : chiavi)
            ASSERT_TRUE(ini.scrivi(sezione, QString::fromUtf16(k), QString::fromUtf16(v)));
    }
};

// Follows one choice from the right click to the profile held by the detail window, checking on
// the way the rows listed, the row preselected and that the detail window is disabled while the
// chooser is open.
TEST_P(SceltaLettura, ClicDestroSulPulsante)
{
    const CasoScelta &c = std::get<1>(GetParam());
    frmFattDett *w = apri(0, [](Testata::ContestoDettaglio &ctx) { ctx.obMatrGest = true; });
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    const QString chiavePulsante = QString::fromUtf16(c.pulsante);
    ASSERT_TRUE(w->tolLinPag->attivo(chiavePulsante));
    // The whole toolbar on screen: no button in its overflow menu.
    w->resize(3000, 900);
    // The click needs the button's own widget, since triggering the toolbar action could not tell
    // the right button from the left.
    QWidget *pulsante = w->tolLinPag->widgetForAction(w->tolLinPag->pulsante(chiavePulsante));
    ASSERT_NE(pulsante, nullptr);
    // The layout follows the resize with some delay, so visibility is polled for up to two
    // seconds. On failure both widths are printed, to show whether the button did not fit.
    ASSERT_TRUE(prova::attendi([&] { return pulsante->isVisible(); }, 2000)) << w->width() << " " << w->tolLinPag->width();
    QTest::mouseClick(pulsante, Qt::RightButton, Qt::NoModifier, pulsante->rect().center());
    // The chooser does not block: the click returns while it is open, and the test drives it from
    // here. A missing chooser and one of another type both end as a null pointer, caught by the
    // next check.
    auto *f = w->mFrmSceltaLettura ? dynamic_cast<Documenti::frmSelIniCarFile *>(w->mFrmSceltaLettura->finestra())
                                   : nullptr;
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(f->windowTitle(), u"Selezione parametri per caricamento da file"_s);
    QStringList elenco;
    for (int i = 0; i < f->LisParamIni->count(); ++i)
        elenco << f->LisParamIni->item(i)->text();
    QStringList atteso;
    for (const char16_t *e : c.elenco)
        atteso << QString::fromUtf16(e);
    EXPECT_EQ(elenco, atteso);
    // The profile in use is preselected.
    EXPECT_EQ(f->LisParamIni->currentRow(), 0);
    // The item's rectangle is in viewport coordinates, so the mouse events go to the viewport and
    // not to the list itself. A single click selects the row before the double click confirms it.
    if (c.riga >= 0) {
        QListWidgetItem *item = f->LisParamIni->item(c.riga);
        const QRect r = f->LisParamIni->visualItemRect(item);
        QTest::mouseClick(f->LisParamIni->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QTest::mouseDClick(f->LisParamIni->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    } else {
        QTest::mouseClick(f->ComAnnulla, Qt::LeftButton);
    }
    // The chooser is gone once the window's pointer to it is empty, which may take a few turns of
    // the event loop. From here on f must not be used.
    ASSERT_TRUE(prova::attendi([&] { return !w->mFrmSceltaLettura; }, 3000));
    EXPECT_TRUE(w->isEnabled());
    // Each button has its own profile: the serial button changes mProfiloMatr and the article
    // button mProfiloArt.
    const Dettaglio::ProfiloLettura &p = chiavePulsante == u"LettMatr"_s ? w->mProfiloMatr : w->mProfiloArt;
    EXPECT_EQ(p.sezione, QString::fromUtf16(c.sezioneScelta));
    // Only a missing code start refuses a profile chosen later.
    EXPECT_TRUE(p.usabile);
    EXPECT_TRUE(messaggi().isEmpty());
}

// The article rows come from both files: three sections of the main one, then LettArtDafileBase.
// LettArtDafileCsv of the base file is dropped because it equals lettartdafileCSV but for case, so
// "Dal file base" never appears.
INSTANTIATE_TEST_SUITE_P(
    Profili, SceltaLettura,
    ::testing::Combine(
        prova::motori(),
        ::testing::Values(
            CasoScelta{u"ArticoliSeparati",
                       u"LetturaDaFile",
                       {u"Lettore standard", u"lettartdafileCSV", u"Senza larghezza", u"Profilo comune"},
                       1,
                       u"lettartdafileCSV"},
            CasoScelta{u"ArticoliSenzaLarghezzaAccettato",
                       u"LetturaDaFile",
                       {u"Lettore standard", u"lettartdafileCSV", u"Senza larghezza", u"Profilo comune"},
                       2,
                       u"LettArtDafileSenzaLung"},
            CasoScelta{u"ArticoliAnnulla",
                       u"LetturaDaFile",
                       {u"Lettore standard", u"lettartdafileCSV", u"Senza larghezza", u"Profilo comune"},
                       -1,
                       u"LettArtDafile"},
            CasoScelta{u"Matricole", u"LettMatr", {u"Matricole"}, 0, u"LettMatrDafile"})),
    prova::nomeMotoreCaso);

// A profile chosen whose number cannot stand: the clerk is told which key of which profile, the
// window goes on, and no load starts from that profile. A number that is no number is 0, which
// refuses a code start without a word, as always.
struct CasoErrato {
    const char16_t *nome;
    const char16_t *chiave;
    const char16_t *valore;
    // Whether the clerk gets a message. The profile must be refused in either case.
    bool detto;
};

// Offers two profiles, a good one in use and one with a single wrong value, so that a refusal can
// come only from that value.
class SceltaErrata : public provadett::DettDbCon<std::tuple<Motore, CasoErrato>> {
protected:
    QTemporaryDir cartella;
    void SetUp() override
    {
        provadett::DettDbCon<std::tuple<Motore, CasoErrato>>::SetUp();
        Documenti::installaSceltaLettura();
        ASSERT_TRUE(cartella.isValid());
        stato().gsFileIni = cartella.filePath(u"fatture.ini"_s);
        // Without a base file the list holds just the two sections written below, as the row count
        // in the test requires.
        stato().gsFileIniBase.clear();
        stato().gsParagLettArt = u"LettArtDafile"_s;
        menu.impostaVar(NomeParPers(u"Fatture"_s, u"LettArtDafile"_s), u"S"_s);
        const CasoErrato &c = std::get<1>(GetParam());
        FileIni ini(stato().gsFileIni);
        const std::pair<QString, QString> buono[] = {{u"Descr"_s, u"Lettore standard"_s}, {u"CodInizio"_s, u"1"_s},
                                                     {u"CodLung"_s, u"13"_s}, {u"FileOrigine"_s, cartella.filePath(u"a.txt"_s)}};
        for (const auto &[k, v] : buono)
            ASSERT_TRUE(ini.scrivi(u"LettArtDafile"_s, k, v));
        // The wrong pair comes last so that it wins over a good one with the same key: CodInizio
        // is written as 1 and then as 40000. QtaLung and ImpUniInizio are not among the good keys
        // and are simply added.
        const std::pair<QString, QString> errato[] = {{u"Descr"_s, u"Profilo errato"_s}, {u"CodInizio"_s, u"1"_s},
                                                      {u"CodLung"_s, u"13"_s}, {u"FileOrigine"_s, cartella.filePath(u"b.txt"_s)},
                                                      {QString::fromUtf16(c.chiave), QString::fromUtf16(c.valore)}};
        for (const auto &[k, v] : errato)
            ASSERT_TRUE(ini.scrivi(u"LettArtDafileErrato"_s, k, v));
        // The file the wrong profile names is there: nothing but the profile stops a load.
        QFile f(cartella.filePath(u"b.txt"_s));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("VIT-M6-30\r\n");
    }
    void TearDown() override
    {
        Dettaglio::fabbricaSceltaLettura() = nullptr;
        provadett::DettDbCon<std::tuple<Motore, CasoErrato>>::TearDown();
    }
};

TEST_P(SceltaErrata, IlProfiloSceltoNonSiUsaELaFinestraProsegue)
{
    const CasoErrato &c = std::get<1>(GetParam());
    frmFattDett *w = apri();
    ASSERT_NE(w, nullptr) << messaggi().join(u'|').toStdString();
    // The profile in use is valid, so opening says nothing, and a message found later comes from
    // the choice.
    ASSERT_TRUE(messaggi().isEmpty());
    w->resize(3000, 900);
    QWidget *pulsante = w->tolLinPag->widgetForAction(w->tolLinPag->pulsante(u"LetturaDaFile"_s));
    ASSERT_NE(pulsante, nullptr);
    ASSERT_TRUE(prova::attendi([&] { return pulsante->isVisible(); }, 2000));
    QTest::mouseClick(pulsante, Qt::RightButton, Qt::NoModifier, pulsante->rect().center());
    auto *f = w->mFrmSceltaLettura ? dynamic_cast<Documenti::frmSelIniCarFile *>(w->mFrmSceltaLettura->finestra())
                                   : nullptr;
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
    // A fatal check, because the next line reads item 1 through its pointer, which would be null
    // in a shorter list.
    ASSERT_EQ(f->LisParamIni->count(), 2);
    ASSERT_EQ(f->LisParamIni->item(1)->text(), u"Profilo errato"_s);
    const QRect r = f->LisParamIni->visualItemRect(f->LisParamIni->item(1));
    QTest::mouseClick(f->LisParamIni->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(f->LisParamIni->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    ASSERT_TRUE(prova::attendi([&] { return !w->mFrmSceltaLettura; }, 3000));
    EXPECT_TRUE(w->isEnabled());
    if (c.detto) {
        // The three values go into one arg call, so a percent sign in the file path is not taken
        // for a placeholder. Reading the messages also empties them, which lets the check after
        // the left click expect none.
        EXPECT_EQ(messaggi(), QStringList{u"Profilo di lettura «LettArtDafileErrato» (%1): valore non valido per %2 (%3)"_s.arg(
                                  stato().gsFileIni, QString::fromUtf16(c.chiave), QString::fromUtf16(c.valore))});
    } else {
        EXPECT_EQ(messaggi(), QStringList{});
    }
    // The refused profile still replaces the one in use. The window does not fall back to
    // LettArtDafile, and only the usable flag keeps the load from starting.
    EXPECT_EQ(w->mProfiloArt.sezione, u"LettArtDafileErrato"_s);
    EXPECT_FALSE(w->mProfiloArt.usabile);

    // The button starts no load from it.
    const int righePrima = righe(u"FatDettApp"_s, w->NumRifDoc());
    QTest::mouseClick(pulsante, Qt::LeftButton, Qt::NoModifier, pulsante->rect().center());
    // The checks wait for the window's pending actions, otherwise a load that started late would
    // go unnoticed.
    attendiAzioni(*w);
    EXPECT_FALSE(w->mbLetturaInCorso);
    EXPECT_EQ(messaggi(), QStringList{});
    EXPECT_EQ(righe(u"FatDettApp"_s, w->NumRifDoc()), righePrima);
    EXPECT_TRUE(QFile::exists(cartella.filePath(u"b.txt"_s)));
}

// 40000 is above 32767, the largest signed 16-bit number, and 65536 does not fit 16 bits at all.
// The value -1 would fit but is refused as a start position. "uno" reads as 0, so it is the one
// case refused in silence.
INSTANTIATE_TEST_SUITE_P(
    Valori, SceltaErrata,
    ::testing::Combine(prova::motori(),
                       ::testing::Values(CasoErrato{u"InizioCodiceOltre16Bit", u"CodInizio", u"40000", true},
                                         CasoErrato{u"LarghezzaQuantitaOltre16Bit", u"QtaLung", u"65536", true},
                                         CasoErrato{u"InizioPrezzoNegativo", u"ImpUniInizio", u"-1", true},
                                         CasoErrato{u"InizioCodiceNonNumerico", u"CodInizio", u"uno", false})),
    prova::nomeMotoreCaso);

}  // namespace
}  // namespace selinicarfiletest
