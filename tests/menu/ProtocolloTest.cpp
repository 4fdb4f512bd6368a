// The link between the program and the menu stand-in over a real local socket: values of every
// kind, the menu's operations, the commands answered by the program's shell, the calls that cross
// while one side waits, the menu's state kept on file.
#include "MenuInFilo.h"
#include "shell/FattTestFinta.h"
#include "shell/FinestreProva.h"

#include "shell/Avvio.h"
#include "shell/Chiusura.h"
#include "shell/ComandiMenu.h"
#include "shell/Finestre.h"
#include "shell/StatoShell.h"
#include "shell/LancioStampa.h"
#include "shell/MsgCom.h"
#include "suite/core/MenuClientSocket.h"
#include "support/StatoProva.h"
#include "support/NomiCasi.h"
#include "support/Stampa.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using provamenu::attendi;
using provamenu::MenuInFilo;

// The cases of the values' round trip are named by their type and value.
QString nomeDelCaso(const QVariant &v)
{
    // This test comes first because an invalid variant has no type name and also reports itself as
    // null.
    if (!v.isValid())
        return u"non valido"_s;
    const QString tipo = QString::fromLatin1(v.metaType().name());
    // A typed variant without a value is null, while one built from QString() holds an empty
    // string and is not, so the two cases get different names, ending in "nullo" and "vuoto".
    if (v.isNull())
        return tipo + u" nullo"_s;
    // toString() gives nothing for a list, so its length tells it apart: the four-element list
    // ends in "di 4".
    if (v.metaType().id() == QMetaType::QVariantList)
        return tipo + u" di %1"_s.arg(v.toList().size());
    const QString testo = v.toString();
    // The sign is spelled out and dropped from the number: -0.1 ends in "meno 0.1".
    if (testo.startsWith(u'-'))
        return tipo + u" meno "_s + testo.mid(1);
    return tipo + u' ' + (testo.isEmpty() ? u"vuoto"_s : testo);
}

namespace {

// The wait for the start of the print program, waited for here: its result, none when it did not
// come.
std::optional<int> postLancioStampa()
{
    // The callback shares ownership of the result, so if it comes after the wait below has given
    // up, it still writes to live memory and not to a frame that has gone.
    auto esito = std::make_shared<std::optional<int>>();
    LancioStampa::PostLancioStampaDoc(u"Stafat"_s, [esito](int e) { *esito = e; });
    if (!attendi([&] { return esito->has_value(); }, 15000))
        return std::nullopt;
    return *esito;
}

// ---- values ----

class Codifica : public ::testing::TestWithParam<QVariant> {};

// Encodes the value, writes it as compact JSON text, parses that text again and decodes it.
// Validity, nullness, type and value are compared one by one, since a null and an empty value, or
// an int and a double of the same size, must not turn into each other on the way.
TEST_P(Codifica, AndataERitornoConIlTipo)
{
    const QVariant v = GetParam();
    // Through the text of the line, as on the socket.
    const QByteArray riga = QJsonDocument(ProtocolloMenu::codifica(v).toObject()).toJson(QJsonDocument::Compact);
    const QVariant r = ProtocolloMenu::decodifica(QJsonDocument::fromJson(riga).object());
    EXPECT_EQ(r.isValid(), v.isValid());
    EXPECT_EQ(r.isNull(), v.isNull());
    if (v.isValid()) {
        // QVariant's equality converts between numeric types, so an int 2 equals a double 2.0.
        // Without this check a value that came back with another numeric type would go unnoticed.
        EXPECT_EQ(r.metaType(), v.metaType()) << r.metaType().name() << " invece di " << v.metaType().name();
        EXPECT_EQ(r, v);
    }
}

// The values sit where JSON alone would lose something. 9007199254740993 is 2^53 + 1, which a
// double cannot hold: passed as a plain JSON number through a double it would come back as
// 9007199254740992. The times carry milliseconds (250 and 1), and the list nests another list
// holding an invalid value, so types must be kept at each level.
INSTANTIATE_TEST_SUITE_P(
    Protocollo, Codifica,
    ::testing::Values(QVariant(), QVariant(QMetaType::fromType<QString>()), QVariant(QMetaType::fromType<QDate>()),
                      QVariant(u"testo «àèé» §ç~$!^"_s), QVariant(QString()), QVariant(true), QVariant(false),
                      QVariant::fromValue<qint16>(-1), QVariant(2147483647), QVariant::fromValue<qlonglong>(9007199254740993LL),
                      QVariant::fromValue<quint32>(0xC0FFFFu), QVariant(1936.27), QVariant(-0.1),
                      QVariant(QDate(2025, 2, 28)), QVariant(QDateTime(QDate(2025, 3, 14), QTime(9, 30, 15, 250))),
                      QVariant(QTime(23, 59, 59, 1)),
                      QVariant(QVariantList{u"a"_s, 0, QVariantList{QVariant(), 2.5}, QDate(2024, 12, 31)})),
    prova::nomeCaso);

// These stay out of the parameterised cases because NaN is not equal to itself, so the comparison
// there could not succeed. JSON has no number for NaN or the infinities either, so the encoding
// needs its own form for them.
TEST(Codifica_, NumeriNonFiniti)
{
    const QVariant r = ProtocolloMenu::decodifica(ProtocolloMenu::codifica(std::nan("")));
    EXPECT_TRUE(std::isnan(r.toDouble()));
    EXPECT_EQ(ProtocolloMenu::decodifica(ProtocolloMenu::codifica(-HUGE_VAL)).toDouble(), -HUGE_VAL);
}

// ---- the menu's state on file ----

TEST(StatoMenu_, RiapertoRitrovaTuttoTranneLeRegistrazioni)
{
    QTemporaryDir dir;
    {
        // This first state lives only in the inner block. What the second one finds must therefore
        // come from the folder and not from shared memory.
        Menu::StatoMenu s(dir.path());
        ASSERT_TRUE(s.apri());
        s.impostaVar(u"Mag.NumDecQta"_s, QVariant::fromValue<qint16>(3));
        s.impostaVar(u"Personal.Fatture.§DaOrdi"_s, u"S"_s);
        s.impostaValCond(u"FatAnno"_s, 2025);
        s.tastiCtrl.insert(-70, u"D01"_s);
        // Put in before saving, so that the empty list after reopening shows that registrations
        // are dropped, and not merely that there were none.
        s.registrazioni.append(Menu::Registrazione{1, u"M"_s, u"Fatture"_s, u"FatAcc"_s, 99, {}, u"FatAcc"_s});
        // The launch is filled in through a reference into the state, so the fields must be set
        // before salva() writes them.
        Menu::Lancio &l = s.nuovoLancio();
        l.comando = u"SelezioneDaFile"_s;
        l.chiavePrim = u"Stafat"_s;
        l.partito = Menu::Lancio::Partito;
        ASSERT_TRUE(s.salva());
    }
    Menu::StatoMenu s(dir.path());
    ASSERT_TRUE(s.apri());
    // The names are looked up in a different case from the one they were written in, here and for
    // the shared value and the launch key below.
    EXPECT_EQ(s.var(u"MAG.NUMDECQTA"_s), QVariant::fromValue<qint16>(3));
    EXPECT_EQ(s.var(u"personal.fatture.§daordi"_s), QVariant(u"S"_s));
    // The test never sets this variable: it comes from the state's own starting values, as do the
    // three entries counted below.
    EXPECT_EQ(s.var(u"CoGe.DataInizCont"_s).metaType().id(), QMetaType::QDate);
    EXPECT_EQ(s.valCond(u"fatanno"_s), QVariant(2025));
    EXPECT_EQ(s.tastiCtrl.value(-70), u"D01"_s);
    EXPECT_EQ(s.voci.size(), 3);
    // ultimoLancio() gives something that can be empty, so this stops the test before the next
    // line dereferences it.
    ASSERT_TRUE(s.ultimoLancio(u"STAFAT"_s));
    EXPECT_EQ(s.ultimoLancio(u"STAFAT"_s)->partito, Menu::Lancio::Partito);
    EXPECT_TRUE(s.registrazioni.isEmpty());
    EXPECT_EQ(s.fileIni, QDir(dir.path()).filePath(u"ditta.ini"_s));
}

// A state file that cannot be parsed must make apri() fail with a message and keep its bytes.
// Starting afresh and saving over it would destroy whatever could still be recovered by hand.
TEST(StatoMenu_, FileDanneggiatoNonSiSovrascrive)
{
    QTemporaryDir dir;
    QFile f(QDir(dir.path()).filePath(QString::fromLatin1(Menu::StatoMenu::NomeFile)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{ rotto");
    // Closing flushes the bytes so that the state reads them, and lets the same QFile be opened
    // again for reading below.
    f.close();
    Menu::StatoMenu s(dir.path());
    QString errore;
    EXPECT_FALSE(s.apri(&errore));
    EXPECT_TRUE(errore.contains(u"danneggiato"_s));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("{ rotto"));
}

// ---- the menu's operations through the program's client ----

class Operazioni : public ::testing::Test {
protected:
    // The menu is already serving when this runs, as it is a member built with the fixture.
    // Registration is part of the setup because the menu refuses to read variables for a program
    // that is not registered.
    void SetUp() override
    {
        client = MenuClientSocket::connetti(menu.nome(), 2000);
        client->Registra(u"MenuPrincipale"_s, u"Fatture"_s, u"FatAcc"_s);
    }
    // Declared before the client, so it is destroyed after it: the connection closes while the
    // menu's thread is still there.
    MenuInFilo menu;
    std::unique_ptr<MenuClientSocket> client;
};

// Several variables in one call come back as each single read gives them, types and the marker of
// an unset parameter included.
TEST_F(Operazioni, PiuVariabiliInUnaChiamataSonoQuelleLetteUnaAUna)
{
    // The list mixes a number, a date, an unset personal parameter, an unknown name and a repeated
    // name. The repeat must get its own place in the answer, since results are matched to names by
    // position.
    const QStringList nomi = {u"mag.numdecqta"_s, u"CoGe.DataInizCont"_s, u"Personal.Fatture.§Nessuno"_s,
                              u"NonEsiste"_s, u"ColBacklostFocus"_s, u"mag.numdecqta"_s};
    const QVariantList insieme = client->LeggiVarElenco(nomi);
    // The loop indexes the answer by the position of the name, so a shorter answer has to stop the
    // test here.
    ASSERT_EQ(insieme.size(), nomi.size());
    for (qsizetype i = 0; i < nomi.size(); ++i) {
        const QVariant una = client->LeggiVar(nomi.at(i), QString());
        EXPECT_EQ(insieme.at(i), una) << nomi.at(i).toStdString();
        EXPECT_EQ(insieme.at(i).metaType(), una.metaType()) << nomi.at(i).toStdString();
    }
    EXPECT_TRUE(client->LeggiVarElenco({}).isEmpty());
}

TEST_F(Operazioni, VariabiliConTipoESenzaMaiuscole)
{
    EXPECT_EQ(client->LeggiVar(u"mag.numdecqta"_s), QVariant(2));
    EXPECT_EQ(client->LeggiVar(u"CoGe.DataInizCont"_s), QVariant(QDate(2025, 1, 1)));
    EXPECT_EQ(client->LeggiVar(u"Coge.AnnoCorr"_s), QVariant(2025));
    EXPECT_EQ(client->LeggiVar(u"ColBacklostFocus"_s).metaType().id(), QMetaType::Int);
    // The two kinds of missing name differ: an unset personal parameter gives the marker even
    // though a default is passed, while an unknown variable gives the caller's default, as the
    // next line shows.
    EXPECT_EQ(client->LeggiVar(u"Personal.Fatture.§Nessuno"_s, u"x"_s), QVariant(MarcatoreNonImpostato));
    EXPECT_EQ(client->LeggiVar(u"NonEsiste"_s, u"def"_s), QVariant(u"def"_s));
    // The menu runs in a thread of the test process, so its process id is the test's own.
    EXPECT_EQ(client->LeggiVar(u"MenuProcId"_s).toLongLong(), QCoreApplication::applicationPid());
    EXPECT_EQ(client->LeggiVar(u"VersMenu"_s), QVariant(u"1.07"_s));
    client->ScriviVar(u"Personal.Fatture.§Nuovo"_s, QString(), 7);
    EXPECT_EQ(client->LeggiVar(u"personal.fatture.§nuovo"_s), QVariant(7));
    // Written to the file at once.
    Menu::StatoMenu riletto(menu.cartella());
    // A second state opened on the same folder while the server is still running: it can see the 7
    // only if the write has already reached the file.
    ASSERT_TRUE(riletto.apri());
    EXPECT_EQ(riletto.var(u"Personal.Fatture.§Nuovo"_s), QVariant(7));
}

TEST_F(Operazioni, SessioneEFileIni)
{
    EXPECT_EQ(client->DataLavoro(), QDateTime(provamenu::dataProva(), QTime(9, 30)));
    EXPECT_FALSE(client->NomeUtente().isEmpty());
    EXPECT_FALSE(client->NomeTerminale().isEmpty());
    EXPECT_EQ(client->FileIni(), QDir(menu.cartella()).filePath(u"ditta.ini"_s));
    // The fixture uses MenuInFilo's default engine, SQLite, so the database name is the path of a
    // file in the folder.
    EXPECT_EQ(client->LeggiVar(u"NomeDBAzie"_s), QVariant(QDir(menu.cartella()).filePath(u"ditta.db"_s)));
}

TEST_F(Operazioni, VociEInformazioniDiLancio)
{
    EXPECT_EQ(client->InfoLancio().osParam, u"/Ffrmfatttestacc"_s);
    client->AttivaDaId(u"fatdett"_s);
    EXPECT_EQ(client->InfoLancio().osParam, u"/Ffrmfatttestdett"_s);
    EXPECT_EQ(client->InfoLancio().osChiLancia, QString());
    try {
        client->AttivaDaId(u"Nessuna"_s);
        FAIL() << "una voce inesistente deve fallire";
    } catch (const ErroreMenu &e) {
        EXPECT_EQ(e.numero(), ErroreMenu::OperazioneFallita);
    }
    // The failed activation must leave the previous entry's launch information in place, not clear
    // it or replace it halfway.
    EXPECT_EQ(client->InfoLancio().osParam, u"/Ffrmfatttestdett"_s);
}

TEST_F(Operazioni, FunzioniDelMenu)
{
    EXPECT_EQ(client->EseguiFunzione(u"PrepProcCorr"_s, u"Tutti"_s), QVariant(QString()));
    QVariant tasto = -70;
    EXPECT_EQ(client->EseguiFunzione(u"TastiCtrl"_s, u"Tutti"_s, tasto), QVariant(QString()));
    // The state belongs to the menu's thread, so the test changes it from there. nelFilo() waits,
    // so the next request already finds the key.
    menu.nelFilo([](Menu::ServerMenu &s) { s.stato().tastiCtrl.insert(-70, u"D01"_s); });
    EXPECT_EQ(client->EseguiFunzione(u"TastiCtrl"_s, u"Tutti"_s, tasto), QVariant(u"D01"_s));
    QVariant testo = u"Errore(5): X"_s;
    client->EseguiFunzione(u"MsgBox"_s, u"Tutti"_s, testo);
    QStringList messaggi;
    menu.nelFilo([&](Menu::ServerMenu &s) { messaggi = s.messaggi(); });
    EXPECT_EQ(messaggi, QStringList{u"Errore(5): X"_s});
    EXPECT_THROW(client->EseguiFunzione(u"Inventata"_s, u"Tutti"_s), ErroreMenu);
    // No request with that key yet: the print program did not start.
    QVariant chiave = u"Stafat"_s;
    EXPECT_EQ(client->EseguiFunzione(u"Partito"_s, u"Tutti"_s, chiave), QVariant(2));
}

TEST_F(Operazioni, ValoriCondivisiEFinestre)
{
    EXPECT_EQ(client->LeggiValCond(u"FatAnno"_s, 12), QVariant(QString()));
    client->ScriviValCond(u"FatAnno"_s, 12, true, 2025);
    EXPECT_EQ(client->LeggiValCond(u"FATANNO"_s, 12), QVariant(2025));
    client->RegistraFinestra(u"Gestione Fatture di accompagnamento"_s, u"frmFattTestAcc"_s, u"FatAcc"_s);
    int finestre = 0;
    menu.nelFilo([&](Menu::ServerMenu &s) { finestre = static_cast<int>(s.stato().finestre.size()); });
    EXPECT_EQ(finestre, 1);
    // Deregistering takes the program's windows away with it: the count drops from 1 to 0 without
    // a separate call for the window.
    client->Deregistra();
    menu.nelFilo([&](Menu::ServerMenu &s) { finestre = static_cast<int>(s.stato().finestre.size()); });
    EXPECT_EQ(finestre, 0);
    EXPECT_TRUE(menu.programmi().isEmpty());
    EXPECT_THROW(client->LeggiVar(u"DescAzie"_s), ErroreMenu);  // no longer registered
}

TEST(Operazioni_, SenzaMenuNonSiCollegaEPoiCadeSeIlMenuSparisce)
{
    try {
        // The process id in the name keeps it from matching a menu that another test process has
        // started.
        MenuClientSocket::connetti(u"nessuno-%1"_s.arg(QCoreApplication::applicationPid()), 200);
        FAIL();
    } catch (const ErroreMenu &e) {
        EXPECT_EQ(e.numero(), ErroreMenu::NonInEsecuzione);
    }
    auto menu = std::make_unique<MenuInFilo>();
    auto client = MenuClientSocket::connetti(menu->nome(), 2000);
    client->Registra(u"M"_s, u"Fatture"_s, u"FatAcc"_s);
    // The menu goes away while the client is still connected. The next call must report that the
    // menu is not running, not wait for an answer that cannot come.
    menu.reset();
    try {
        client->LeggiVar(u"DescAzie"_s);
        FAIL();
    } catch (const ErroreMenu &e) {
        EXPECT_EQ(e.numero(), ErroreMenu::NonInEsecuzione);
    }
}

// ---- the program's shell against the stand-in ----

class ProgrammaCollegato : public ::testing::Test {
protected:
    void SetUp() override
    {
        Messaggi::azzeraMostrati();
        // Each message box is answered with 1 at once, so nothing waits for a person. Tests that
        // need another answer replace this function after the setup.
        Messaggi::impostaRisponditore([](const MessaggioMostrato &) { return 1; });
        const QString nome = menu.nome();
        // This must be set before the start-up below, which connects through it. The name is
        // captured by value, so the function does not depend on the fixture, and TearDown leaves
        // it installed.
        scMenuComandiClie::fabbricaMenuClient() = [nome]() -> std::shared_ptr<MenuClient> {
            return MenuClientSocket::connetti(nome, 2000);
        };
        // The final step of closing does nothing here, so a test can send "fine" and go on to
        // check the result in the same process.
        Chiusura::fineProgramma() = [] {};
        ASSERT_TRUE(provashell::avviaEAttendi(u"/MMenuPrincipale /PFatture FatAcc /Ffrmfatttestacc"_s));
        ASSERT_EQ(menu.programmi().size(), 1);
    }
    // The shell is released before its windows are closed, and the answering function goes last,
    // so that a message raised while closing still gets its answer.
    void TearDown() override
    {
        rilasciaShell();
        provashell::chiudiFinestre();
        Messaggi::impostaRisponditore({});
    }
    // Hands over the messages shown since the previous call: the print test reads one message,
    // then expects an empty list after a step that shows none.
    QStringList testi() { return provashell::testiMostrati(); }

    // The program runs on a state of its own, with the shell tests' header window.
    prova::StatoProprio statoProprio;
    // Members are destroyed in reverse order, so the menu goes first and the program's own state
    // last, after TearDown has released the shell.
    FattTestFinta::Installazione fattTestFinta;
    MenuInFilo menu;
};

// One command with its window key and parameter, then what must come of it: the answer sent back
// to the menu and the messages shown to the user.
struct CasoComando {
    const char16_t *parola;
    QVariant param;
    const char16_t *keySec;
    QVariant risposta;
    QStringList mostrati;
};

// The word, the window or entry it names and its parameter when it is a single value.
QString nomeDelCaso(const CasoComando &c)
{
    return QString::fromUtf16(c.parola) + u' ' + c.param.toString() + u' ' + QString::fromUtf16(c.keySec);
}
// GoogleTest finds this by argument-dependent lookup and uses it to print a failing case field by
// field instead of as raw bytes.
void PrintTo(const CasoComando &c, std::ostream *os) { prova::stampaCampi(os, c.parola, c.param, c.keySec, c.risposta, c.mostrati); }

// The base fixture also serves plain TEST_F tests, so it is not parameterised itself; the
// parameter interface is added only here.
class ComandiDalMenu : public ProgrammaCollegato, public ::testing::WithParamInterface<CasoComando> {};

TEST_P(ComandiDalMenu, ParolaERisposta)
{
    // Gives the "keyprgprim" case something to return. The secondary key stays unset, so
    // "keyprgsec" answers with an empty string.
    shell().gsKeyPrgPrim = u"Stafat"_s;
    const CasoComando &c = GetParam();
    const QVariant r = menu.comando(QString::fromUtf16(c.parola), c.param, QString::fromUtf16(c.keySec));
    // The type is checked on its own because QVariant's equality converts between numeric types.
    EXPECT_EQ(r.metaType(), c.risposta.metaType());
    EXPECT_EQ(r, c.risposta);
    EXPECT_EQ(testi(), c.mostrati);
    EXPECT_FALSE(Chiusura::terminato());
}

// Fills the places of a list parameter whose content does not show in the expected answer or
// message.
const QVariant X = u"x"_s;

// An unknown word gets an empty string, not an error, and the case of a word does not matter. In
// the "FEInvio" case the last element, 1234, reaches the message with a thousands separator, as
// "1.234"; in "FEInfo" the last two, 3 and "errore", form its second line.
INSTANTIATE_TEST_SUITE_P(
    Protocollo, ComandiDalMenu,
    ::testing::Values(CasoComando{u"esiste", {}, u"", QVariant(true), {}},
                      CasoComando{u"EsIsTe", {}, u"", QVariant(true), {}},
                      CasoComando{u"keyprgprim", {}, u"", QVariant(u"Stafat"_s), {}},
                      CasoComando{u"keyprgsec", {}, u"", QVariant(QString()), {}},
                      CasoComando{u"paramprgclie", {}, u"", QVariant(u"$Default$"_s), {}},
                      CasoComando{u"comandoprgclie", {}, u"", QVariant(QString()), {}},
                      CasoComando{u"non_esiste", {}, u"", QVariant(QString()), {}},
                      CasoComando{u"ritornoa", QVariant(QString()), u"", QVariant(QString()), {}},
                      CasoComando{u"ritornoa", QVariant(u"frmFattTest"_s), u"", QVariant(QString()), {}},
                      CasoComando{u"preppassaa", {}, u"", QVariant(QString()), {}},
                      CasoComando{u"attiva", {}, u"FatDett", QVariant(QString()), {}},
                      CasoComando{u"passaa", QVariant(u"frmfatttest"_s), u"FatDir", QVariant(QString()), {}},
                      CasoComando{u"FEInvio", QVariantList{X, X, 0, QString(), X, X, 1234}, u"", QVariant(QString()),
                                  {u"Inviate 1.234 fatture"_s}},
                      CasoComando{u"feattesa", QVariantList{X, X, u"0"_s, 0}, u"", QVariant(QString()), {}},
                      CasoComando{u"FEInfo", QVariantList{X, X, 3, u"errore"_s}, u"", QVariant(QString()),
                                  {u"Errore nella richiesta informazioni\r\nErr: 3 - errore"_s}}),
    prova::nomeCaso);

TEST_F(ProgrammaCollegato, AttivaEPreppassaaArrivanoAlMenu)
{
    menu.comando(u"attiva"_s, QVariant(), u"FatDett"_s);
    EXPECT_TRUE(shell().gfrmFattDett);
    // The windows are declared to the menu in response to this command, so it has to come before
    // the list is read.
    menu.comando(u"preppassaa"_s);
    QStringList titoli;
    menu.nelFilo([&](Menu::ServerMenu &s) {
        for (const auto &f : s.stato().finestre)
            titoli << f.titolo + u"|"_s + f.nome + u"|"_s + f.keySec;
    });
    // Sorting makes the check independent of the order of declaration. Capitals sort before small
    // letters, so "Dettaglianti" comes ahead of "di accompagnamento".
    titoli.sort();
    EXPECT_EQ(titoli, (QStringList{u"Gestione Fatture Dettaglianti|frmFattTestDett|FatDett"_s,
                                   u"Gestione Fatture di accompagnamento|frmFattTestAcc|FatAcc"_s}));
}

TEST_F(ProgrammaCollegato, LancioDiStampaRientrante)
{
    // While the program waits for InviaComando, the menu asks it for the launch keys.
    EXPECT_EQ(LancioStampa::LanciaStampaDoc(u"Stafat"_s, u"StafatAcc"_s, stato().gsOpzP, stato().gsOpzPResto,
                                            {u"StaFatProgramma"_s}, {u"FattureFatAcc"_s}, 0, 2025, 17,
                                            u"TuttiSec"_s, 0),
              0);
    qint64 numero = 0;
    QString prim, sec, valore;
    // Values are copied out because the launch belongs to the menu's thread. A failed ASSERT
    // leaves only this lambda; the strings then stay empty and the checks after it fail.
    menu.nelFilo([&](Menu::ServerMenu &s) {
        ASSERT_EQ(s.stato().lanci.size(), 1);
        const Menu::Lancio &l = s.stato().lanci.first();
        numero = l.numero;
        prim = l.chiavePrim;
        sec = l.chiaveSec;
        valore = l.valori.value(u"StaFatProgramma"_s).toString();
    });
    EXPECT_EQ(prim, u"Stafat"_s);
    EXPECT_EQ(sec, u"StafatAcc"_s);
    EXPECT_EQ(valore, u"FattureFatAcc"_s);

    // The print program is not built: the menu answers what it is told.
    menu.nelFilo([&](Menu::ServerMenu &s) { s.segnaLancio(numero, Menu::Lancio::Fallito, false, QString()); });
    EXPECT_EQ(postLancioStampa(), -1);
    EXPECT_EQ(testi(), QStringList{u"Il programma di stampa non è partito correttamente"_s});
    menu.nelFilo([&](Menu::ServerMenu &s) { s.segnaLancio(numero, Menu::Lancio::Partito, true, QString()); });
    EXPECT_EQ(postLancioStampa(), 0);
    EXPECT_TRUE(testi().isEmpty());
    // Now running: a second print without waiting is refused.
    EXPECT_EQ(LancioStampa::LanciaStampaDoc(u"Stafat"_s, u"StafatAcc"_s, stato().gsOpzP, stato().gsOpzPResto, {}, {}, 0, 2025,
                                            18, u"TuttiSec"_s, 0),
              -1);
    EXPECT_EQ(testi(), QStringList{u"Programma di stampa già in esecuzione\r\nChiuderlo e poi rilanciare la stampa"_s});
    // The same launch is marked as started but no longer running, with an error text. That gives
    // -1 although it did start, and a different message from the one for a launch that failed to
    // start.
    menu.nelFilo([&](Menu::ServerMenu &s) { s.segnaLancio(numero, Menu::Lancio::Partito, false, u"carta finita"_s); });
    EXPECT_EQ(postLancioStampa(), -1);
    EXPECT_EQ(testi(), QStringList{u"Non è stato possibile lanciare in esecuzione il programma di stampa"_s});
}

TEST_F(ProgrammaCollegato, FineRispondeEPoiIlProgrammaFinisce)
{
    EXPECT_EQ(menu.comando(u"fine"_s), QVariant(QString()));
    EXPECT_TRUE(Chiusura::terminato());
    // The program deregistered before answering, and its connection goes once it has answered.
    EXPECT_TRUE(attendi([&] { return menu.programmi().isEmpty(); }));
    // The shell must let go of its link as well, not just vanish from the menu's list.
    EXPECT_FALSE(shell().menuLink);
}

// A "fine" the menu sends while a window's handler waits for a variable closes the program only
// after that handler has finished with its window.
TEST_F(ProgrammaCollegato, FineDuranteUnaLetturaAspettaLaFineDelGestore)
{
    // The menu sends "fine" from its own thread and waits for the answer; the program is told
    // when the command has gone out, and does not read its socket until its handler asks.
    auto partito = std::make_shared<std::atomic<bool>>(false);
    // The flags are atomic because the menu's thread sets them and the test's thread reads them.
    // They are shared, as is the answer, so the lambdas can still use them if a failed ASSERT ends
    // the test early.
    auto risposto = std::make_shared<std::atomic<bool>>(false);
    auto risposta = std::make_shared<QVariant>();
    QMetaObject::Connection annuncio;
    const qint64 numero = menu.programmi().value(0);
    menu.nelFilo([&](Menu::ServerMenu &s) {
        // Connected without a receiver object, so the function runs directly in the thread that
        // emits the signal, the menu's.
        annuncio = QObject::connect(&s, &Menu::ServerMenu::annotato, [partito](const QString &riga) {
            if (riga.contains(u"<- EseguiComando fine"_s))
                partito->store(true);
        });
        // Queued, so that nelFilo() returns before the command is sent. inviaComando() waits for
        // the program's answer, which must come from the test's thread; called directly, it would
        // wait while that thread waits for nelFilo().
        QMetaObject::invokeMethod(
            &s,
            [&s, numero, risposta, risposto] {
                *risposta = s.inviaComando(numero, u"fine"_s);
                // Set after the answer is stored, so whoever sees the flag as true also finds the
                // answer in place.
                risposto->store(true);
            },
            Qt::QueuedConnection);
    });
    QElapsedTimer orologio;
    orologio.start();
    // Sleeps instead of using attendi(), which runs the thread's events: the program would then
    // read "fine" from its socket and close before the handler below had begun.
    while (!partito->load() && orologio.elapsed() < 5000)
        QThread::msleep(5);
    ASSERT_TRUE(partito->load());
    QThread::msleep(100);  // the line reaches the program's socket

    // The handler: reads a variable, then goes on with its window.
    QPointer<QWidget> finestra = shell().gfrmFattAcc;
    ASSERT_TRUE(finestra);
    QStringList registro;
    {
        // "fine" is already waiting on the socket ahead of the answer to this request, so the
        // client meets it while it waits. It has to set the command aside and return the value
        // first; closing at that point would destroy the window the handler is about to use.
        const QString ditta = stato().menu->LeggiVar(u"DescAzie"_s).toString();
        registro << u"letta"_s;
        ASSERT_TRUE(finestra);
        ASSERT_FALSE(Chiusura::terminato());
        finestra->setWindowTitle(ditta);
        registro << u"gestore finito"_s;
    }
    // Now that the handler is done, running the events lets the postponed command be carried out
    // and answered.
    EXPECT_TRUE(attendi([&] { return risposto->load() && Chiusura::terminato(); }));
    EXPECT_EQ(*risposta, QVariant(QString()));
    // Waited for separately, as the window may be destroyed later than the moment the program
    // counts as closed.
    EXPECT_TRUE(attendi([&] { return finestra.isNull(); }));
    EXPECT_EQ(registro, (QStringList{u"letta"_s, u"gestore finito"_s}));
    menu.nelFilo([&](Menu::ServerMenu &) { QObject::disconnect(annuncio); });
}

// With a detail window open, the program asks before closing. The answer 2 refuses, so the menu
// receives "No Chiudi" instead of an empty string, and the program stays registered and running.
TEST_F(ProgrammaCollegato, FineRifiutataDalleDomandeDelProgramma)
{
    QWidget dettagli;
    FattTestFinta::di(shell().gfrmFattAcc)->oiInDett = 1;
    FattTestFinta::di(shell().gfrmFattAcc)->ofrmFattDett = &dettagli;
    // Replaces the setup's answer of 1, and must be in place before "fine" is sent, because the
    // question is asked while that command is handled.
    Messaggi::impostaRisponditore([](const MessaggioMostrato &) { return 2; });
    EXPECT_EQ(menu.comando(u"fine"_s), QVariant(u"No Chiudi"_s));
    EXPECT_FALSE(Chiusura::terminato());
    EXPECT_EQ(menu.programmi().size(), 1);
}

}  // namespace
