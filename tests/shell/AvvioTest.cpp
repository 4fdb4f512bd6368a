// Start-up: the switches, the link with the menu and every failure zone, the first window.
#include "ProvaShell.h"

#include "common/Ambiente.h"
#include "common/TabelleCodici.h"
#include "shell/Avvio.h"
#include "shell/Chiusura.h"
#include "shell/ComandiMenu.h"
#include "shell/Finestre.h"
#include "shell/FinestreStato.h"
#include "shell/StatoShell.h"
#include "suite/core/StatoProgramma.h"
#include "suite/core/FileIni.h"
#include "suite/core/Funzioni.h"
#include "suite/core/MenuClientSocket.h"
#include "support/NomiCasi.h"
#include "support/Stampa.h"

#include <QFileInfo>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;
using provashell::ShellProva;

namespace {

const QString MenuAssente =
    u"Il menu principale non è in esecuzione\r\nQuesto programma non può essere eseguito autonomamente"_s;
const QString RigaAcc = u"/MMenuPrincipale /PFatture FatAcc /Ffrmfatttestacc"_s;

class Avvio_ : public ShellProva {};

struct CasoSwitch {
    const char16_t *riga;
    const char16_t *m, *p, *resto;
};

QString nomeDelCaso(const CasoSwitch &c) { return QString::fromUtf16(c.riga); }
void PrintTo(const CasoSwitch &c, std::ostream *os) { prova::stampaCampi(os, c.riga, c.m, c.p, c.resto); }

class SwitchP : public ShellProva, public ::testing::WithParamInterface<CasoSwitch> {};

TEST_P(SwitchP, LaPSiDivideAlPrimoSpazio)
{
    menu->impostaInEsecuzione(false);  // the switches are read before the menu is reached
    avvia(QString::fromUtf16(GetParam().riga));
    EXPECT_EQ(stato().opzM, QString::fromUtf16(GetParam().m));
    EXPECT_EQ(stato().opzP, QString::fromUtf16(GetParam().p));
    EXPECT_EQ(stato().opzPResto, QString::fromUtf16(GetParam().resto));
}

INSTANTIATE_TEST_SUITE_P(Avvio, SwitchP,
                         ::testing::Values(CasoSwitch{u"/MMenu /Ffrmfatttestacc", u"Menu", u"", u""},
                                           CasoSwitch{u"/MMenu /PFatture FatAcc due /Ffrmfatttest", u"Menu",
                                                      u"Fatture", u"FatAcc due"},
                                           CasoSwitch{u"/PFatture", u"", u"Fatture", u""}),
                         prova::nomeCaso);

TEST_F(Avvio_, SenzaMenuLoDiceEChiude)
{
    menu->impostaInEsecuzione(false);
    EXPECT_FALSE(avvia(RigaAcc));
    EXPECT_EQ(testi(), QStringList{MenuAssente});
    EXPECT_TRUE(attendiFine());
    // Nothing else is said after a failed start (no complaint about an INI file never named).
    EXPECT_TRUE(testi().isEmpty());
}

TEST_F(Avvio_, SenzaMenuColClientVeroLoDiceEChiude)
{
    // The real local-socket client, with nobody listening under the name.
    menu.reset();
    scMenuComandiClie::fabbricaMenuClient() = []() -> std::shared_ptr<MenuClient> {
        return MenuClientSocket::connetti(u"nessun-menu-%1"_s.arg(QCoreApplication::applicationPid()), 300);
    };
    EXPECT_FALSE(avvia(RigaAcc));
    EXPECT_EQ(testi(), QStringList{MenuAssente});
    EXPECT_TRUE(attendiFine());
}

TEST_F(Avvio_, RegistrazioneRifiutataEZonaA)
{
    preparaDitta();
    menu->impostaGuasto(u"Registra"_s);
    EXPECT_FALSE(avvia(RigaAcc));
    EXPECT_EQ(testi(), QStringList{MenuAssente});
    EXPECT_TRUE(attendiFine());
}

TEST_F(Avvio_, ZonaBInformazioniDiLancio)
{
    preparaDitta();
    menu->impostaGuasto(u"InfoLancio"_s);
    EXPECT_FALSE(avvia(RigaAcc));
    EXPECT_EQ(testi(), QStringList{u"Problemi col collegamento col menù\r\nForse questo programma non è stato lanciato correttamente"_s});
    EXPECT_TRUE(attendiFine());
    // The close released the registration.
    EXPECT_FALSE(menu->registrato());
}

TEST_F(Avvio_, ZonaCErroreDelMenu)
{
    preparaDitta();
    menu->impostaGuasto(u"FileIni"_s, u"rotto"_s);
    EXPECT_FALSE(avvia(RigaAcc));
    ASSERT_EQ(Messaggi::mostrati().size(), 1);
    EXPECT_EQ(Messaggi::mostrati().first().tipo, MessaggioMostrato::Tipo::Sistema);
    EXPECT_EQ(testi(), QStringList{u"Errore (440): rotto\r\nProbabilmente il menù non è stato avviato correttamente"_s});
    EXPECT_TRUE(attendiFine());
}

TEST_F(Avvio_, ZonaCMenuSparitoAMeta)
{
    preparaDitta();
    // The menu goes away while the program announces itself.
    menu->impostaFunzione(u"AddSeg"_s, [this](const QString &, QVariant &) {
        menu->impostaInEsecuzione(false);
        return QVariant(QString());
    });
    EXPECT_FALSE(avvia(RigaAcc));
    ASSERT_EQ(Messaggi::mostrati().size(), 1);
    EXPECT_EQ(Messaggi::mostrati().first().icona, QMessageBox::Critical);
    EXPECT_EQ(testi(), QStringList{MenuAssente});
    EXPECT_TRUE(attendiFine());
}

TEST_F(Avvio_, ZonaCMemoriaEsaurita)
{
    preparaDitta();
    Avvio::dopoParametri().push_back([] { throw std::bad_alloc(); });
    EXPECT_FALSE(avvia(RigaAcc));
    Avvio::dopoParametri().clear();
    EXPECT_EQ(testi(), QStringList{u"Memoria esaurita\r\nChiudere qualche programma e riprovare"_s});
    EXPECT_TRUE(attendiFine());
}

TEST_F(Avvio_, DatabaseCheNonSiApre)
{
    preparaDitta();
    menu->impostaVar(u"NomeDBAzie"_s, percorsoDb + u".manca"_s);
    EXPECT_FALSE(avvia(RigaAcc));
    const QStringList t = testi();
    ASSERT_EQ(t.size(), 1);
    // Said once, by the common opening, with the engine's reason.
    EXPECT_TRUE(t.first().startsWith(u"Errore(3146): Database non trovato"_s)) << t.first().toStdString();
    EXPECT_TRUE(attendiFine());
    EXPECT_FALSE(menu->registrato());
}

TEST_F(Avvio_, SenzaChiaveDiConnessioneChiudeSenzaMessaggio)
{
    preparaDitta();
    const auto originale = Avvio::apriDatabase();
    Avvio::apriDatabase() = [] { return std::optional<QString>(); };
    EXPECT_FALSE(avvia(RigaAcc));
    Avvio::apriDatabase() = originale;
    EXPECT_TRUE(testi().isEmpty());
    EXPECT_TRUE(attendiFine());
}

TEST_F(Avvio_, SenzaFinestraLoDiceEChiude)
{
    preparaDitta();
    avvia(u"/MMenuPrincipale /PFatture FatAcc"_s);
    EXPECT_EQ(testi(), QStringList{u"La form richiesta e' inesistente"_s});
    EXPECT_TRUE(attendiFine());
}

TEST_F(Avvio_, AprePrimaFinestraConLeChiavi)
{
    preparaDitta();
    EXPECT_EQ(stato().menuLibreria(), nullptr);
    stato().calcoli = ImpostazioniCalcoli();
    ASSERT_TRUE(avvia(RigaAcc));
    EXPECT_TRUE(testi().isEmpty());

    ASSERT_TRUE(menu->registrazione());
    EXPECT_EQ(menu->registrazione()->opzM, u"MenuPrincipale"_s);
    EXPECT_EQ(menu->registrazione()->opzP, u"Fatture"_s);
    EXPECT_EQ(menu->registrazione()->opzPResto, u"FatAcc"_s);

    QWidget *f = shell().gfrmFattAcc;
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->objectName(), u"frmFattTest"_s);
    EXPECT_TRUE(f->windowTitle().startsWith(u"Gestione Fatture di Accompagnamento"_s));
    EXPECT_EQ(shell().giFattAccCaric, 1);
    EXPECT_EQ(shell().giFattDirCaric, 0);
    EXPECT_EQ(Finestre::leggi(f, "osFattAcc").toString(), u"S"_s);
    EXPECT_EQ(Finestre::leggi(f, "osKeySec").toString(), u"FatAcc"_s);
    EXPECT_EQ(Finestre::leggi(f, "osParam").toString(), u"/Ffrmfatttestacc"_s);
    EXPECT_GT(Finestre::IndiceForm(u"frmFattTest"_s, u"ACCOMP"_s), 0);

    // The settings that later parts read.
    EXPECT_EQ(stato().gsTabTesta, u"FatTest"_s);
    EXPECT_EQ(stato().gsTipoDoc, u"F"_s);
    EXPECT_EQ(stato().calcoli.descAzie, u"Utensileria Padana S.r.l."_s);
    EXPECT_EQ(stato().calcoli.numDecQtaAz, 2);
    EXPECT_EQ(stato().calcoli.moneta, u"Euro"_s);
    EXPECT_EQ(stato().dataLavoro, menu->DataLavoro());
    EXPECT_EQ(stato().nomeDbMenu, QFileInfo(percorsoDb).dir().filePath(u"comune.db"_s));
    // The database was opened by the common opening, which took the base INI file.
    EXPECT_EQ(stato().fileIniBase, QFileInfo(percorsoDb).dir().filePath(u"comune.ini"_s));
    // The library object is on with the menu client, the calculations have their settings and
    // the e-invoice statuses are loaded.
    EXPECT_TRUE(stato().menuPerLibreria);
    EXPECT_EQ(stato().menuLibreria(), menu.get());
    EXPECT_EQ(stato().calcoli.descAzie, u"Utensileria Padana S.r.l."_s);
    EXPECT_EQ(stato().calcoli.numDecQtaAz, 2);
    EXPECT_EQ(Comune::statiFE().codici.size(), 23);
    // Announced with the two-element form of a menu of version 1.07.
    const auto addSeg = menu->chiamate(u"EseguiFunzione"_s);
    const auto it = std::find_if(addSeg.begin(), addSeg.end(),
                                 [](const auto &c) { return c.argomenti.at(0).toString() == u"AddSeg"; });
    ASSERT_NE(it, addSeg.end());
    EXPECT_EQ(it->argomenti.at(2).toList().value(0).toInt(), 40);
    EXPECT_EQ(it->argomenti.at(2).toList().size(), 2);
    EXPECT_FALSE(Chiusura::terminato());
}

TEST_F(Avvio_, RiempieLoStatoInstallatoEAllaFineNonLasciaCollegamenti)
{
    preparaDitta();
    ASSERT_TRUE(avvia(RigaAcc));
    StatoProgramma &s = *statoProprio;
    ASSERT_EQ(&stato(), &s);

    // The connection: the manager start-up made, its key and engine; the common services' company
    // connection is that one.
    ASSERT_TRUE(s.gestDb);
    EXPECT_EQ(s.gestDb, shell().gestDb.get());
    EXPECT_FALSE(s.keyDb.isEmpty());
    EXPECT_EQ(s.motore, s.gestDb->Motore(s.keyDb));
    EXPECT_EQ(s.nomeDbAzie, percorsoDb);
    EXPECT_EQ(s.fileIni, menu->FileIni());
    const Comune::DbDitta ditta = Comune::dittaCorrente();
    EXPECT_EQ(&ditta.db, s.gestDb);
    EXPECT_EQ(ditta.chiave, s.keyDb);
    // The menu link, for the shell, the common services and (settings loaded) library code.
    EXPECT_EQ(s.menu, menu.get());
    EXPECT_EQ(ditta.menu, menu.get());
    EXPECT_EQ(s.menuLibreria(), menu.get());
    // The company settings, the calculations' among them.
    EXPECT_EQ(s.dataLavoro, menu->DataLavoro());
    EXPECT_EQ(s.calcoli.descAzie, u"Utensileria Padana S.r.l."_s);
    EXPECT_EQ(s.calcoli.moneta, u"Euro"_s);
    EXPECT_EQ(s.calcoli.codLira, u"L."_s);
    EXPECT_EQ(s.calcoli.numDecLire, 0);
    EXPECT_EQ(s.calcoli.numDecEuro, 2);
    EXPECT_EQ(s.calcoli.numDecGestMon, 4);
    EXPECT_EQ(s.calcoli.numDecQtaAz, 2);
    EXPECT_TRUE(s.calcoli.gesArtFor);
    EXPECT_EQ(s.gsMascQta, Funzioni::CreaMaschera(0, 2, QString(), true, u"#,###"_s, u"^"_s));
    EXPECT_EQ(s.colFocus, ColoreSuite(s.glColBackGotFocus));
    EXPECT_EQ(s.colErrore, QColor(255, 0, 0));

    // The close releases every link the state held.
    EXPECT_EQ(comando(u"fine"_s), QVariant(QString()));
    EXPECT_TRUE(Chiusura::terminato());
    EXPECT_EQ(s.gestDb, nullptr);
    EXPECT_FALSE(shell().gestDb);
    EXPECT_TRUE(s.keyDb.isEmpty());
    EXPECT_EQ(s.menu, nullptr);
    EXPECT_EQ(s.menuLibreria(), nullptr);
    EXPECT_THROW(Comune::dittaCorrente(), std::logic_error);
}

TEST_F(Avvio_, LaPrimaFinestraHaIlColoreDellaDittaESenzaAvvisoDopoIlCaricamento)
{
    preparaDitta();
    menu->impostaParPers(u"Tutti"_s, u"ColBackForm"_s, u"12632256"_s);  // &HC0C0C0, silver
    ASSERT_TRUE(avvia(RigaAcc));
    QWidget *f = shell().gfrmFattAcc;
    ASSERT_TRUE(f);
    EXPECT_EQ(f->palette().color(f->backgroundRole()), QColor(0xC0, 0xC0, 0xC0));
    // The loading notice went with the load: no splash is left over the window.
    EXPECT_FALSE(FrmConn()->isVisible());
}

TEST_F(Avvio_, FineDuranteLAvvioRifiutata)
{
    preparaDitta();
    // The menu asks the program to close while the program waits for one of its own calls.
    QVariant risposta;
    menu->impostaFunzione(u"AddSeg"_s, [&](const QString &, QVariant &) {
        risposta = comando(u"fine"_s);
        return QVariant(QString());
    });
    ASSERT_TRUE(avvia(RigaAcc));
    EXPECT_EQ(risposta, QVariant(u"No Chiudi"_s));
    EXPECT_FALSE(Chiusura::terminato());
    EXPECT_TRUE(shell().gfrmFattAcc);
    // Once started, the same request closes.
    EXPECT_EQ(comando(u"fine"_s), QVariant(QString()));
    EXPECT_TRUE(Chiusura::terminato());
}

TEST_F(Avvio_, VersioneMenuVuotaAnnunciaIlSoloNumero)
{
    preparaDitta();
    menu->impostaVar(u"VersMenu"_s, QString());
    ASSERT_TRUE(avvia(RigaAcc));
    for (const auto &c : menu->chiamate(u"EseguiFunzione"_s)) {
        if (c.argomenti.at(0).toString() == u"AddSeg") {
            EXPECT_EQ(c.argomenti.at(2), QVariant(40));
        }
    }
}

TEST_F(Avvio_, SenzaDatabaseComuneNelFileIniLoDiceEProsegue)
{
    preparaDitta();
    FileIni f(menu->FileIni());
    ASSERT_TRUE(f.cancellaChiave(u"Menu"_s, u"NomeDB"_s));
    ASSERT_TRUE(avvia(RigaAcc));
    ASSERT_EQ(Messaggi::mostrati().size(), 1);
    EXPECT_EQ(Messaggi::mostrati().first().tipo, MessaggioMostrato::Tipo::Sistema);
    EXPECT_EQ(Messaggi::mostrati().first().icona, QMessageBox::Critical);
    EXPECT_EQ(testi(), QStringList{u"File di inizializzazioni: \n"_s + menu->FileIni() +
                                   u"\n non trovato  o con informazioni non corrette.\nCorreggere e rieseguire il programma."_s});
    EXPECT_FALSE(Chiusura::terminato());
    EXPECT_TRUE(shell().gfrmFattAcc);
}

struct CasoImmagini {
    const char16_t *dirImgEmail;  // nullptr: the key is absent (the demo's "DirImmagini=immagini" applies)
    const char16_t *atteso;       // nullptr: "immagini" beside the database ("Base"/"DriveDB")
};

QString nomeDelCaso(const CasoImmagini &c) { return c.dirImgEmail ? QString::fromUtf16(c.dirImgEmail) : u"chiave assente"_s; }
void PrintTo(const CasoImmagini &c, std::ostream *os) { prova::stampaCampi(os, c.dirImgEmail, c.atteso); }

class CartellaImmagini : public ShellProva, public ::testing::WithParamInterface<CasoImmagini> {};

TEST_P(CartellaImmagini, RelativaSiCompletaConLUnita)
{
    preparaDitta();
    if (GetParam().dirImgEmail) {
        ASSERT_TRUE(Funzioni::IniScrivi(u"Base"_s, u"DirImgEmail"_s, QString::fromUtf16(GetParam().dirImgEmail),
                                        menu->FileIni()));
    }
    ASSERT_TRUE(avvia(RigaAcc));
    const QString atteso = GetParam().atteso ? QString::fromUtf16(GetParam().atteso)
                                             : QFileInfo(percorsoDb).dir().filePath(u"immagini"_s);
    EXPECT_EQ(stato().gsDirImgEmail, atteso);
}

INSTANTIATE_TEST_SUITE_P(Avvio, CartellaImmagini,
                         ::testing::Values(CasoImmagini{nullptr, nullptr},
                                           CasoImmagini{u"\\\\server\\img", u"\\\\server\\img"},
                                           CasoImmagini{u"C:\\img", u"C:\\img"}),
                         prova::nomeCaso);

struct CasoFattori {
    QStringList chiavi;  // "Chiave=valore" of "Risoluzione Video"
    double gen, base, msg;  // -99: the computed screen factor
};

QString nomeDelCaso(const CasoFattori &c) { return c.chiavi.isEmpty() ? u"nessuna chiave"_s : c.chiavi.join(u' '); }
void PrintTo(const CasoFattori &c, std::ostream *os) { prova::stampaCampi(os, c.chiavi, c.gen, c.base, c.msg); }

class FattoriSchermo : public ShellProva, public ::testing::WithParamInterface<CasoFattori> {};

TEST_P(FattoriSchermo, DallaSezioneRisoluzioneVideo)
{
    preparaDitta();
    const QString ini = menu->FileIni();
    // The demo INI sets its own "Generale": start from a section of only the case's keys.
    FileIni f(ini);
    ASSERT_TRUE(f.cancellaSezione(u"Risoluzione Video"_s));
    for (const QString &c : GetParam().chiavi)
        ASSERT_TRUE(Funzioni::IniScrivi(u"Risoluzione Video"_s, c.section(u'=', 0, 0), c.section(u'=', 1), ini));
    ASSERT_TRUE(avvia(RigaAcc));
    const auto atteso = [](double v) { return v == -99 ? Avvio::FattoreSchermo() : v; };
    EXPECT_DOUBLE_EQ(stato().risVidGen, GetParam().gen);
    EXPECT_DOUBLE_EQ(stato().risVidBase, GetParam().base);
    EXPECT_DOUBLE_EQ(stato().risVidMsg, atteso(GetParam().msg));
    EXPECT_DOUBLE_EQ(stato().risVidSta, atteso(GetParam().msg));
}

INSTANTIATE_TEST_SUITE_P(Avvio, FattoriSchermo,
                         ::testing::Values(CasoFattori{{}, 0, 0, -99},
                                           CasoFattori{{u"Generale=-2"_s, u"PersBase=1,2"_s}, -2, 1.2, 1.2},
                                           CasoFattori{{u"Generale=1.5"_s}, 1.5, 1.5, 1.5},
                                           CasoFattori{{u"Generale=1.5"_s, u"MsgCom=0"_s, u"StaVid=0"_s}, 1.5, 1.5, -99}),
                         prova::nomeCaso);

}  // namespace
