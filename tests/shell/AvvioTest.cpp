// Start-up: the switches, the link with the menu and every failure zone, the first window.
#include "ProvaShell.h"
#include "suite/core/Servizi.h"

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

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using provashell::RigaAcc;
using provashell::ShellProva;

namespace {

// Drives program start-up against a fake menu, except for one test that uses the real socket
// client, and checks what the user is told, what state is left and how a start ends. A test
// normally prepares the company, alters the menu, the INI file or a replaceable step, calls
// avvia(), and then reads the messages and the shared state. Failed starts are followed by
// attendiFine(), because the close is waited for separately from the result of avvia(). The later
// fixtures look inside the start: they note the menu calls, the hooks run after the parameters and
// the moment the invoice window is made, to prove the order of the steps.
const QString MenuAssente =
    u"Il menu principale non è in esecuzione\r\nQuesto programma non può essere eseguito autonomamente"_s;

class Avvio_ : public ShellProva {};

struct CasoSwitch {
    const char16_t *riga;
    const char16_t *m, *p, *resto;
};

QString nomeDelCaso(const CasoSwitch &c) { return QString::fromUtf16(c.riga); }
// GoogleTest finds PrintTo by argument-dependent lookup, so each overload has to stay in the same
// namespace as its case type. Otherwise a failing case would be reported with the library's
// default printing.
void PrintTo(const CasoSwitch &c, std::ostream *os) { prova::stampaCampi(os, c.riga, c.m, c.p, c.resto); }

class SwitchP : public ShellProva, public ::testing::WithParamInterface<CasoSwitch> {};

// Only the parsed switches matter here, so the result of avvia() is ignored: with the menu off the
// start cannot succeed, yet the three values must already be in the state.
TEST_P(SwitchP, LaPSiDivideAlPrimoSpazio)
{
    menu->impostaInEsecuzione(false);  // the switches are read before the menu is reached
    avvia(QString::fromUtf16(GetParam().riga));
    EXPECT_EQ(stato().gsOpzM, QString::fromUtf16(GetParam().m));
    EXPECT_EQ(stato().gsOpzP, QString::fromUtf16(GetParam().p));
    EXPECT_EQ(stato().gsOpzPResto, QString::fromUtf16(GetParam().resto));
}

// In the second case the /P value is "Fatture FatAcc due": the first space ends gsOpzP at
// "Fatture", and the remainder "FatAcc due" keeps its own space. The third has no space after
// "Fatture", so the rest is empty, and without /M gsOpzM is empty too.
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

// Same outcome as with the fake menu switched off, but reached through the real connection
// attempt. The fake is dropped first and the factory then supplies the socket client, with the
// process id in the server name so that no other running process is likely to use it.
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

// A menu that is there but refuses the registration is reported with the same text as a menu that
// is not running; the user sees no difference between the two.
TEST_F(Avvio_, RegistrazioneRifiutataEZonaA)
{
    preparaDitta();
    menu->impostaGuasto(u"Registra"_s);
    EXPECT_FALSE(avvia(RigaAcc));
    EXPECT_EQ(testi(), QStringList{MenuAssente});
    EXPECT_TRUE(attendiFine());
}

// Here the registration has already succeeded when the launch information fails, so the close has
// something to undo. That is why this zone also checks that the menu no longer holds the program
// as registered.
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

// The text given to the simulated failure, "rotto", must come back inside the message after the
// error number. The kind of message is checked as well, because this one is shown as a system
// message.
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

// The AddSeg handler switches the menu off and still returns an empty string, so the start has to
// notice the loss by itself. It must then give the missing-menu text with the critical icon, not
// the generic menu error.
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
    // A hook run after the parameters is the way to raise an exception in the middle of the start
    // without touching the menu. std::bad_alloc has a message of its own, separate from the errors
    // coming from the menu.
    Avvio::dopoParametri().push_back([] { throw std::bad_alloc(); });
    EXPECT_FALSE(avvia(RigaAcc));
    // The hook list is reached through a static function and does not belong to the fixture, so
    // the throwing step is removed at once; left there, it would make the next start that runs the
    // hooks fail as well.
    Avvio::dopoParametri().clear();
    EXPECT_EQ(testi(), QStringList{u"Memoria esaurita\r\nChiudere qualche programma e riprovare"_s});
    EXPECT_TRUE(attendiFine());
}

TEST_F(Avvio_, DatabaseCheNonSiApre)
{
    preparaDitta();
    // The suffix turns the valid database path into one that names no database, so everything
    // before the opening still works and only the opening fails.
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
    {
        // The replacement opener returns an empty optional, meaning that no connection key was
        // obtained. Start-up must take that as a failure and close without adding any message. The
        // inner block limits the life of the replacement to this one start.
        Sostituisci senzaChiave(Avvio::apriDatabase(), [] { return std::optional<QString>(); });
        EXPECT_FALSE(avvia(RigaAcc));
    }
    EXPECT_TRUE(testi().isEmpty());
    EXPECT_TRUE(attendiFine());
}

// The command line lacks the /F switch that names the window. The menu and the database are in
// order, so the start gets as far as opening the window before it has something to complain about.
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
    // The calculation settings are put back to their defaults so that the company name, the
    // currency and the decimals checked further down can only come from this start.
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
    // Both invoice variants share the object name frmFattTest, so the name alone cannot tell which
    // was opened. The separate load counters, and the "ACCOMP" key used with IndiceForm, show that
    // it is the accompanying invoice and not the direct one.
    EXPECT_EQ(shell().giFattAccCaric, 1);
    EXPECT_EQ(shell().giFattDirCaric, 0);
    EXPECT_EQ(FattTestFinta::di(f)->osFattAcc, u"S"_s);
    EXPECT_EQ(FattTestFinta::di(f)->osKeySec, u"FatAcc"_s);
    EXPECT_EQ(FattTestFinta::di(f)->osParam, u"/Ffrmfatttestacc"_s);
    EXPECT_GT(Finestre::IndiceForm(u"frmFattTest"_s, u"ACCOMP"_s), 0);

    // The settings that later parts read.
    EXPECT_EQ(stato().gsTabTesta, u"FatTest"_s);
    EXPECT_EQ(stato().gsTipoDoc, u"F"_s);
    EXPECT_EQ(stato().calcoli.gsDescAzie, u"Utensileria Padana S.r.l."_s);
    EXPECT_EQ(stato().calcoli.giNumDecQtaAz, 2);
    EXPECT_EQ(stato().calcoli.gsMoneta, u"Euro"_s);
    EXPECT_EQ(stato().gtDataLavoro, menu->DataLavoro());
    EXPECT_EQ(stato().gsNomeDbMenu, QFileInfo(percorsoDb).dir().filePath(u"comune.db"_s));
    // The database was opened by the common opening, which took the base INI file.
    EXPECT_EQ(stato().gsFileIniBase, QFileInfo(percorsoDb).dir().filePath(u"comune.ini"_s));
    // The library object is on with the menu client, the calculations have their settings and
    // the e-invoice statuses are loaded.
    EXPECT_TRUE(stato().menuPerLibreria);
    EXPECT_EQ(stato().menuLibreria(), menu.get());
    EXPECT_EQ(stato().calcoli.gsDescAzie, u"Utensileria Padana S.r.l."_s);
    EXPECT_EQ(stato().calcoli.giNumDecQtaAz, 2);
    EXPECT_EQ(Comune::statiFE().codici.size(), 23);
    // Announced with the two-element form of a menu of version 1.07.
    const auto addSeg = menu->chiamate(u"EseguiFunzione"_s);
    // Several functions pass through EseguiFunzione, so the announcement is picked out by its
    // first argument. The assertion that follows guards the iterator before it is dereferenced.
    // The third argument must be a list of two whose first element is 40.
    const auto it = std::find_if(addSeg.begin(), addSeg.end(),
                                 [](const auto &c) { return c.argomenti.at(0).toString() == u"AddSeg"; });
    ASSERT_NE(it, addSeg.end());
    EXPECT_EQ(it->argomenti.at(2).toList().value(0).toInt(), 40);
    EXPECT_EQ(it->argomenti.at(2).toList().size(), 2);
    EXPECT_FALSE(Chiusura::terminato());
}

// Follows the links held by the state through their whole life: after the start they must point to
// the same objects the shell and the common services use, and after the close they must all be
// empty. A new link added to the state needs a check in both halves.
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
    EXPECT_FALSE(s.gsKeyDb.isEmpty());
    EXPECT_EQ(s.motore, s.gestDb->Motore(s.gsKeyDb));
    EXPECT_EQ(s.gsNomeDbAzie, percorsoDb);
    EXPECT_EQ(s.gsFileIni, menu->FileIni());
    const Comune::DbDitta ditta = Comune::dittaCorrente();
    // Addresses are compared, not contents: the common services must work on the very manager that
    // start-up created, since a second connection to the same database would look alike but would
    // not be released with it.
    EXPECT_EQ(&ditta.db, s.gestDb);
    EXPECT_EQ(ditta.chiave, s.gsKeyDb);
    // The menu link, for the shell, the common services and (settings loaded) library code.
    EXPECT_EQ(s.menu, menu.get());
    EXPECT_EQ(ditta.menu, menu.get());
    EXPECT_EQ(s.menuLibreria(), menu.get());
    // The company settings, the calculations' among them.
    EXPECT_EQ(s.gtDataLavoro, menu->DataLavoro());
    EXPECT_EQ(s.calcoli.gsDescAzie, u"Utensileria Padana S.r.l."_s);
    EXPECT_EQ(s.calcoli.gsMoneta, u"Euro"_s);
    EXPECT_EQ(s.calcoli.gsCodLira, u"L."_s);
    EXPECT_EQ(s.calcoli.giNumDecLire, 0);
    EXPECT_EQ(s.calcoli.giNumDecEuro, 2);
    EXPECT_EQ(s.calcoli.giNumDecGestMon, 4);
    EXPECT_EQ(s.calcoli.giNumDecQtaAz, 2);
    EXPECT_TRUE(s.calcoli.gesArtFor);
    EXPECT_EQ(s.gsMascQta, Funzioni::CreaMaschera(0, 2, QString(), true, u"#,###"_s, u"^"_s));
    EXPECT_EQ(s.colFocus, ColoreSuite(s.glColBackGotFocus));
    EXPECT_EQ(s.colErrore, QColor(255, 0, 0));

    // The close releases every link the state held.
    EXPECT_EQ(comando(u"fine"_s), QVariant(QString()));
    EXPECT_TRUE(Chiusura::terminato());
    EXPECT_EQ(s.gestDb, nullptr);
    EXPECT_FALSE(shell().gestDb);
    EXPECT_TRUE(s.gsKeyDb.isEmpty());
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
    // The colour is read through the window's own background role, so the check looks at the
    // colour the window really uses for its background. The three bytes of the setting are all C0,
    // which gives 192 for red, green and blue.
    EXPECT_EQ(f->palette().color(f->backgroundRole()), QColor(0xC0, 0xC0, 0xC0));
    // The loading notice went with the load: no splash is left over the window.
    EXPECT_FALSE(FrmConn()->isVisible());
}

// Closing in the middle of a step would take away the objects that step is still using, so the
// request is answered with a refusal and is not carried out later by itself: after the start the
// program is still open, and the menu has to ask again.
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

// Counterpart of the two-element announcement: when the menu gives no version, the third argument
// is the bare number 40 and not a list holding it. The comparison with QVariant(40) would fail for
// a list.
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

// Unlike the failures above, this one is not fatal: the critical message is shown once, avvia()
// still returns true and the invoice window opens. The assertion on cancellaChiave makes sure the
// key was really removed before the start.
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

// With no key written, the demo's relative "immagini" is completed with the database's folder. The
// other two are already complete, one beginning with a server name and one with a drive letter,
// and must reach the state unchanged; the doubled backslashes are only C++ escaping.
INSTANTIATE_TEST_SUITE_P(Avvio, CartellaImmagini,
                         ::testing::Values(CasoImmagini{nullptr, nullptr},
                                           CasoImmagini{u"\\\\server\\img", u"\\\\server\\img"},
                                           CasoImmagini{u"C:\\img", u"C:\\img"}),
                         prova::nomeCaso);

struct CasoFattori {
    QStringList chiavi;  // "Chiave=valore" of "Risoluzione Video"
    // msg is the expected value of both gdRisVidMsg and gdRisVidSta. The marker -99 stands for a
    // factor that depends on the screen of the machine running the test and so cannot be written
    // in the table.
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
    // The text is split at the first "=": section 0 is the key and everything after it is the
    // value, so a value such as "1,2" arrives whole in the INI file.
    for (const QString &c : GetParam().chiavi)
        ASSERT_TRUE(Funzioni::IniScrivi(u"Risoluzione Video"_s, c.section(u'=', 0, 0), c.section(u'=', 1), ini));
    ASSERT_TRUE(avvia(RigaAcc));
    const auto atteso = [](double v) { return v == -99 ? Avvio::FattoreSchermo() : v; };
    EXPECT_DOUBLE_EQ(stato().gdRisVidGen, GetParam().gen);
    EXPECT_DOUBLE_EQ(stato().gdRisVidBase, GetParam().base);
    EXPECT_DOUBLE_EQ(stato().gdRisVidMsg, atteso(GetParam().msg));
    EXPECT_DOUBLE_EQ(stato().gdRisVidSta, atteso(GetParam().msg));
}

// The cases show a chain of defaults. "Generale=1.5" alone gives 1.5 everywhere, while
// "PersBase=1,2" overrides the general -2 and is passed on to messages and status as 1.2, so comma
// and point are both accepted as decimal separators. A final 0, whether inherited as in the first
// case or written as "MsgCom=0" in the last, is replaced by the computed screen factor.
INSTANTIATE_TEST_SUITE_P(Avvio, FattoriSchermo,
                         ::testing::Values(CasoFattori{{}, 0, 0, -99},
                                           CasoFattori{{u"Generale=-2"_s, u"PersBase=1,2"_s}, -2, 1.2, 1.2},
                                           CasoFattori{{u"Generale=1.5"_s}, 1.5, 1.5, 1.5},
                                           CasoFattori{{u"Generale=1.5"_s, u"MsgCom=0"_s, u"StaVid=0"_s}, 1.5, 1.5, -99}),
                         prova::nomeCaso);

// ---- the steps of start-up, served by the event loop ----

// Counts the paints a window receives.
class ContaPitture : public QObject {
public:
    // The window is not stored, only watched. The splash is destroyed during the start while the
    // counter lives on in the fixture, so pitture can still be read after the window has gone.
    explicit ContaPitture(QWidget *w) { w->installEventFilter(this); }
    int pitture = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++pitture;
        // Returning false lets the paint reach the window; the counter observes and must not
        // swallow the event.
        return false;
    }
};

// What the invoice window found when it was made: the splash, and the marks left before it.
struct AllaFinestra {
    bool fatta = false;
    bool splashVisibile = false;
    int pittureSplash = 0;
    // The number of calls the menu had recorded when the window was made. As a count it is one
    // more than the index of the last call: with 30 calls recorded, the last one is at index 29.
    size_t chiamateMenu = 0;
};

// Wraps the invoice window factory so that a snapshot of the splash and of the menu's record is
// taken just before the window is created, and then lets the original factory do the work. Tests
// read the snapshot from alla after the start.
class PassiAvvio : public ShellProva {
protected:
    void SetUp() override
    {
        ShellProva::SetUp();
        // This copy must be taken before the replacement: the observer calls it to make the
        // window, and going through Finestre::fabbricaFattTest() at that point would call the
        // observer again without end.
        fabbricaOriginale = Finestre::fabbricaFattTest();
        osservaApertura.emplace(Finestre::fabbricaFattTest(), [this](const QString &osFattAcc) {
            alla.fatta = true;
            alla.splashVisibile = shell().gfrmConn && shell().gfrmConn->isVisible();
            // conta exists only in the test that counts the paints of the splash; in the others
            // the snapshot records 0.
            alla.pittureSplash = conta ? conta->pitture : 0;
            alla.chiamateMenu = menu->chiamate().size();
            return fabbricaOriginale(osFattAcc);
        });
    }
    void TearDown() override
    {
        // The observer captures this fixture and uses its menu, so it is removed before the base
        // class takes its own parts down. The hooks are cleared for the same reason: many of them
        // hold references to local variables of a test that has ended.
        osservaApertura.reset();
        Avvio::dopoParametri().clear();
        ShellProva::TearDown();
    }
    // Position of the first call of the operation (whose first argument is `primo`, when given)
    // in the menu's record; -1 when it never came.
    long posizione(const QString &operazione, const QString &primo = QString()) const
    {
        // The index in this record serves as a clock: a smaller position means an earlier call.
        // value(0) gives an empty QVariant for a call without arguments, so such a call does not
        // match a requested first argument and nothing is read out of range.
        const auto &c = menu->chiamate();
        for (size_t i = 0; i < c.size(); ++i)
            if (c[i].operazione == operazione && (primo.isEmpty() || c[i].argomenti.value(0).toString() == primo))
                return static_cast<long>(i);
        return -1;
    }

    Finestre::FabbricaFattTest fabbricaOriginale;
    std::optional<Sostituisci<Finestre::FabbricaFattTest>> osservaApertura;
    AllaFinestra alla;
    std::unique_ptr<ContaPitture> conta;
};

TEST_F(PassiAvvio, MainTornaSubitoEIPassiCorronoNelCicloDegliEventi)
{
    preparaDitta();
    // The optional tells "not finished yet" from "finished with failure", which a plain bool could
    // not. It is shared with the callback so that it stays alive even if an assertion leaves the
    // test while the start is still under way.
    auto esito = std::make_shared<std::optional<bool>>();
    Avvio::Main(RigaAcc, [esito](bool riuscito) { *esito = riuscito; });
    // The switches are read at once; nothing has been asked of the menu yet.
    EXPECT_EQ(stato().gsOpzPResto, u"FatAcc"_s);
    EXPECT_TRUE(menu->chiamate().empty());
    EXPECT_FALSE(esito->has_value());
    EXPECT_TRUE(shell().avvioInCorso);

    ASSERT_TRUE(provashell::attendi([esito] { return esito->has_value(); }));
    EXPECT_TRUE(**esito);
    EXPECT_FALSE(shell().avvioInCorso);
    EXPECT_TRUE(shell().gfrmFattAcc);
    EXPECT_FALSE(stato().gsNomeDbMenu.isEmpty());
}

TEST_F(PassiAvvio, IPassiSiSeguonoNellOrdineDiSempre)
{
    preparaDitta();
    long dopoParametri = -1;
    // Records how many calls had been made when the hooks ran. A call made earlier has a smaller
    // index and the next call has exactly this one: with 12 calls recorded, the last is at 11 and
    // the following one at 12. The value can therefore be sorted together with the positions.
    Avvio::dopoParametri().push_back([&] { dopoParametri = static_cast<long>(menu->chiamate().size()); });
    ASSERT_TRUE(avvia(RigaAcc));

    // The link and registration, the launch information, the INI file and the database, the
    // parameters, the steps after them, the announcement, the window with the launch keys.
    const std::vector<long> ordine = {posizione(u"Registra"_s),
                                      posizione(u"EseguiFunzione"_s, u"PrepProcCorr"_s),
                                      posizione(u"InfoLancio"_s),
                                      posizione(u"FileIni"_s),
                                      posizione(u"LeggiVar"_s, u"NomeDBAzie"_s),
                                      posizione(u"DataLavoro"_s),
                                      dopoParametri,
                                      posizione(u"EseguiFunzione"_s, u"AddSeg"_s),
                                      static_cast<long>(alla.chiamateMenu)};
    // Each step is checked for presence before the order is, because a missing step has position
    // -1 and at the head of the list it would still count as sorted.
    for (size_t i = 0; i < ordine.size(); ++i)
        EXPECT_GE(ordine[i], 0) << "passo " << i;
    EXPECT_TRUE(std::is_sorted(ordine.begin(), ordine.end())) << ::testing::PrintToString(ordine);
    // The window's step reads the launch information again, after the announcement.
    const auto &c = menu->chiamate();
    const auto dopoAnnuncio = std::find_if(c.begin() + ordine[7], c.end(),
                                           [](const auto &x) { return x.operazione == u"InfoLancio"; });
    ASSERT_NE(dopoAnnuncio, c.end());
    // ordine[8] is a count, so "less than" means that the second InfoLancio was already in the
    // record when the window was made.
    EXPECT_LT(dopoAnnuncio - c.begin(), ordine[8]);
}

TEST_F(PassiAvvio, LoSplashEMostratoEDipintoPrimaCheLaFinestraSiCarichi)
{
    preparaDitta();
    // The counter has to be on the splash before the start begins, otherwise paints made before
    // the window's step could be missed.
    conta = std::make_unique<ContaPitture>(FrmConn());
    ASSERT_TRUE(avvia(RigaAcc));
    ASSERT_TRUE(alla.fatta);
    EXPECT_TRUE(alla.splashVisibile);
    EXPECT_GT(alla.pittureSplash, 0);
    // Its work done, it went with the window's load.
    EXPECT_FALSE(shell().gfrmConn);
}

TEST_F(PassiAvvio, TraUnPassoELAltroIlCicloServeGliAltriEventi)
{
    preparaDitta();
    // Something queued by a step runs before the next step, as does a "fine" of the menu, which
    // the starting program refuses.
    bool servito = false;
    QVariant risposta;
    Avvio::dopoParametri().push_back([&] {
        // A zero timer does not run inside the hook but when control returns to the event loop.
        // Its lambda runs during avvia(), while the local variables it refers to are still alive.
        // The single EseguiFunzione call expected at that point is PrepProcCorr; AddSeg would be
        // the second.
        QTimer::singleShot(0, [&] {
            servito = !alla.fatta && menu->chiamate(u"EseguiFunzione"_s).size() == 1;  // before "AddSeg"
            risposta = comando(u"fine"_s);
        });
    });
    ASSERT_TRUE(avvia(RigaAcc));
    EXPECT_TRUE(servito);
    EXPECT_EQ(risposta, QVariant(u"No Chiudi"_s));
    EXPECT_FALSE(Chiusura::terminato());
    EXPECT_EQ(comando(u"fine"_s), QVariant(QString()));
    EXPECT_TRUE(Chiusura::terminato());
}

// A step that fails, and the first menu operation of the steps after it, which never comes.
struct CasoPassoFallito {
    const char *nome;
    std::function<void(MenuClientFinto &)> guasta;
    const char16_t *operazioneSuccessiva;
    const char16_t *primoArgomento;  // of that operation; nullptr: any
};

// Prints the name alone, since the std::function in the case has no readable form.
void PrintTo(const CasoPassoFallito &c, std::ostream *os) { *os << c.nome; }

class PassoFallito : public PassiAvvio, public ::testing::WithParamInterface<CasoPassoFallito> {};

TEST_P(PassoFallito, FermaIPassiSuccessiviEChiude)
{
    preparaDitta();
    // The failure is set up before the test adds its own hook. In the last case the throwing hook
    // is therefore first in the list, and the flag must stay false: one failing hook also stops
    // the hooks after it.
    GetParam().guasta(*menu);
    bool dopoParametriEseguito = false;
    Avvio::dopoParametri().push_back([&] { dopoParametriEseguito = true; });
    EXPECT_FALSE(avvia(RigaAcc));
    EXPECT_EQ(testi().size(), 1);  // the failure, said once
    // An empty string makes posizione() accept the operation with any first argument.
    const QString primo = GetParam().primoArgomento ? QString::fromUtf16(GetParam().primoArgomento) : QString();
    EXPECT_EQ(posizione(QString::fromUtf16(GetParam().operazioneSuccessiva), primo), -1);
    EXPECT_FALSE(dopoParametriEseguito);
    EXPECT_EQ(posizione(u"EseguiFunzione"_s, u"AddSeg"_s), -1);
    EXPECT_FALSE(alla.fatta);
    EXPECT_FALSE(shell().avvioInCorso);
    EXPECT_TRUE(attendiFine());
    EXPECT_FALSE(menu->registrato());
}

// Each case breaks one step and names a call belonging to a later one; a broken InfoLancio, for
// instance, must mean that FileIni is never asked for. The last two need the first argument too,
// because LeggiVar has already been called for NomeDBAzie by then and the operation name alone
// would find that earlier call.
INSTANTIATE_TEST_SUITE_P(
    Avvio, PassoFallito,
    ::testing::Values(
        CasoPassoFallito{"Registrazione", [](MenuClientFinto &m) { m.impostaGuasto(u"Registra"_s); }, u"InfoLancio", nullptr},
        CasoPassoFallito{"InformazioniDiLancio", [](MenuClientFinto &m) { m.impostaGuasto(u"InfoLancio"_s); }, u"FileIni",
                         nullptr},
        CasoPassoFallito{"DatabaseNonAperto",
                         [](MenuClientFinto &m) { m.impostaVar(u"NomeDBAzie"_s, u"/manca/ditta.db"_s); },
                         u"DataLavoro", nullptr},
        CasoPassoFallito{"Parametri", [](MenuClientFinto &m) { m.impostaGuasto(u"DataLavoro"_s, u"rotto"_s); },
                         u"LeggiVar", u"Personal.Help.§HlpSpost"},
        CasoPassoFallito{"DopoIParametri",
                         [](MenuClientFinto &) { Avvio::dopoParametri().push_back([] { throw std::bad_alloc(); }); },
                         u"LeggiVar", u"Personal.Help.§HlpSpost"}),
    prova::nomeCaso);

}  // namespace
