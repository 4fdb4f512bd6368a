// Opening the company database from the INI files, with every failure and its message: the INI
// search, the choice of the base INI file, the connection section, the confirmation, a damaged
// SQLite file, the PostgreSQL login through the menu (and its refusal); the common database and
// its text store.
#include "support/StatoProva.h"
#include "suite/core/Servizi.h"
#include "common/AperturaDb.h"
#include "common/DbComune.h"
#include "common/Messaggi.h"
#include "common/Schema.h"
#include "suite/core/Connessione.h"
#include "ProvaComune.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <optional>

using namespace Comune;
using prova_comune::Risposte;

namespace {

// Runs the real opening code against INI files and SQLite databases written to a temporary folder,
// with the user's part played by fakes. The fixture builds a company database, points the shared
// state stato() at a fake menu and counts the requests to close the program. A test then writes
// its INI files, queues the answers, opens, and checks the key, the state and the messages shown.
// The derived fixture goes on from an open company database to the common one. Because stato() is
// shared, values left by one call are seen by the next call in the same test.
class InputFinto : public Messaggi::Input {
public:
    // Installs itself for its own lifetime and keeps what impostaInput returns, so the destructor
    // can put it back. Two of these must therefore end in the reverse order of their creation.
    InputFinto() { m_prima = Messaggi::impostaInput(this); }
    ~InputFinto() override { Messaggi::impostaInput(m_prima); }
    // Records each question as "title|question" before answering it. Answers are used in order,
    // one per question; with the queue empty the reply is nullopt, the same as a cancelled dialog,
    // so an unexpected extra question does not block the test.
    std::optional<QString> chiediTesto(const QString &domanda, const QString &titolo, const QString &) override
    {
        domande << titolo + u'|' + domanda;
        if (risposte.empty())
            return std::nullopt;
        auto r = risposte.front();
        risposte.pop_front();
        return r;
    }
    std::deque<std::optional<QString>> risposte;
    QStringList domande;

private:
    Messaggi::Input *m_prima = nullptr;
};

class Apertura : public ::testing::Test {
protected:
    // Creates ditte/ditta.db with the company schema and closes it again, so that the code under
    // test opens a file that already exists.
    void SetUp() override
    {
        cartella = dir.path() + u'/';
        ditta = cartella + QStringLiteral("ditte/ditta.db");
        QDir(dir.path()).mkpath(QStringLiteral("ditte"));
        {
            // The inner block ends the life of d before removeDatabase is called: Qt requires that
            // no QSqlDatabase object still refers to a connection when it is removed.
            QSqlDatabase d = Connessione::apri(QStringLiteral("apertura_prova"), ditta, true);
            Schema::crea(d);
            d.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("apertura_prova"));
        stato().menu = &menu;
        // Stands in for the closing of the program. Tests read the counter to tell failures that
        // end the program from those it survives.
        stato().preparaChiusura = [this](bool) { ++chiusure; };
        menu.impostaVar(QStringLiteral("SqlLogin"), QStringLiteral("utente"));
        menu.impostaVar(QStringLiteral("SqlPwd"), QStringLiteral("segreta"));
    }
    // Closes only the keys collected by apri(). A connection opened in another way, such as the
    // one from ApriDbMenu, has to be closed by its own test.
    void TearDown() override
    {
        for (const QString &k : aperte)
            db.ChiudiDb(k);
    }
    // Writes into the temporary folder and returns the full path. An existing file of the same
    // name is replaced, which lets a test change the settings between two openings; the text is
    // complete on disk once f is destroyed on return.
    QString file(const QString &nome, const QString &testo)
    {
        const QString p = cartella + nome;
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo.toUtf8());
        return p;
    }
    // A main INI file with a default base file holding the connection section.
    void iniStandard(const QString &piuPrincipale = QString(), const QString &connessioni = QString())
    {
        // The extra text lands inside [Connessioni], ahead of [Base], so it must consist of whole
        // lines ending in \r\n. The three values together give the folder, then ditte, then
        // ditta.db.
        file(QStringLiteral("base.ini"), QStringLiteral("[Connessioni]\r\nNomeDB=ditta.db\r\nDriveDB=%1\r\n%2[Base]\r\nDirDB=ditte\r\n")
                                             .arg(cartella, connessioni));
        // The addition is appended after arg(), so a percent sign in it is not substituted here.
        // It continues [Parametri Generali] until it opens a section of its own.
        stato().gsFileIni = file(QStringLiteral("trovik.ini"),
                                  QStringLiteral("[Parametri Generali]\r\nOrdIniDBase=%1base.ini\r\n").arg(cartella) + piuPrincipale);
    }
    // Opens with the main file name trovik.ini and notes the key for TearDown. The options are a
    // copy, so the caller can go on using its own. A nullopt result means failure; an empty key
    // still counts as success but leaves nothing to close.
    std::optional<QString> apri(OpzioniApertura o = OpzioniApertura())
    {
        o.giaImpostati = false;
        const std::optional<QString> r = ApriDatabase(QStringLiteral("trovik.ini"), db, o);
        chiave = r.value_or(QString());
        if (!chiave.isEmpty())
            aperte << chiave;
        return r;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    prova::StatoProprio statoProprio;
    QTemporaryDir dir;
    QString cartella, ditta;
    GestDb db;
    MenuClientFinto menu;
    QString chiave;
    QStringList aperte;
    int chiusure = 0;
};

TEST_F(Apertura, DalFileIniAlDatabaseDellaDitta)
{
    iniStandard();
    Risposte r;
    EXPECT_TRUE(apri());
    EXPECT_TRUE(db.Aperta(chiave));
    // Both sides go through cleanPath because the name is put together from separate INI values,
    // and a different spelling of the same path must not fail the test.
    EXPECT_EQ(QDir::cleanPath(stato().gsNomeDbAzie), QDir::cleanPath(ditta));
    EXPECT_EQ(stato().gsFileIniBase, cartella + QStringLiteral("base.ini"));
    EXPECT_TRUE(r.mostrati.isEmpty());
    EXPECT_EQ(chiusure, 0);
}

TEST_F(Apertura, LaRicercaDelFileIni)
{
    iniStandard();
    // Saved because the search only has something to do once gsFileIni is blank; each step below
    // clears it and expects the search to fill it in again.
    const QString principale = stato().gsFileIni;
    // The switch I names it.
    stato().gsFileIni.clear();
    stato().rigaComando = QStringLiteral("/Mmenu /PFATT /I\"%1\"").arg(principale);
    EXPECT_TRUE(apri());
    EXPECT_EQ(stato().gsFileIni, principale);
    // A switch naming a missing file falls through to the setup file.
    stato().gsFileIni.clear();
    stato().rigaComando = QStringLiteral("/I") + cartella + QStringLiteral("manca.ini");
    OpzioniApertura o;
    o.fileSetup = file(QStringLiteral("setup.ini"), QStringLiteral("[Setup]\r\nIniPrincipale=%1\r\n").arg(principale));
    EXPECT_TRUE(apri(o));
    EXPECT_EQ(stato().gsFileIni, principale);
    // Then the folders; nothing found is the end.
    stato().gsFileIni.clear();
    // The command line still names the missing file, so with the setup file gone as well only the
    // folder is left to supply trovik.ini.
    o.fileSetup.clear();
    o.cartella1 = cartella;
    EXPECT_TRUE(apri(o));
    EXPECT_EQ(stato().gsFileIni, cartella + QStringLiteral("trovik.ini"));
    stato().gsFileIni.clear();
    o.cartella1 = cartella + QStringLiteral("vuota/");
    Risposte r;
    // Called directly because apri() always asks for trovik.ini. The single closing counted below
    // also shows that the earlier steps, which fell through to the next place, did not ask for
    // one.
    EXPECT_FALSE(ApriDatabase(QStringLiteral("nessuno.ini"), db, o));
    EXPECT_EQ(r.mostrati, QStringList{QStringLiteral("File ini non trovato\r\nSistemare e rieseguire")});
    EXPECT_EQ(chiusure, 1);
}

TEST_F(Apertura, LaSceltaDelFileIniBase)
{
    file(QStringLiteral("altra.ini"), QStringLiteral("[Connessioni]\r\nNomeDB=altra.db\r\n"));
    // NumIni=2 joins [Parametri Generali], then the list gets its own section. base.ini is both
    // the default OrdIniDBase and entry 1.
    iniStandard(QStringLiteral("NumIni=2\r\n[Lista File Ini]\r\nOrdIniDBase1=%1base.ini\r\nOrdIniDBase2=%1altra.ini\r\n").arg(cartella));
    InputFinto input;
    struct Caso {
        std::optional<QString> risposta;
        const char *base;
    };
    // Only "2" picks the second file. Zero, a blank answer, a cancelled dialog, a number above
    // NumIni and text that is no number all end on base.ini without an error.
    const Caso casi[] = {{QStringLiteral("2"), "altra.ini"}, {QStringLiteral("0"), "base.ini"}, {QString(), "base.ini"},
                         {std::nullopt, "base.ini"},         {QStringLiteral("7"), "base.ini"}, {QStringLiteral("abc"), "base.ini"}};
    for (const Caso &c : casi) {
        input.risposte = {c.risposta};
        OpzioniApertura o;
        // Only the choice is tested: altra.ini names altra.db, which does not exist, so going on
        // to open it could not succeed.
        o.apri = false;
        EXPECT_TRUE(apri(o));
        EXPECT_EQ(stato().gsFileIniBase, cartella + QString::fromUtf8(c.base)) << c.risposta.value_or(QStringLiteral("<annulla>")).toStdString();
    }
    EXPECT_TRUE(input.domande.first().startsWith(QStringLiteral("Scelta dell'INI|Numero di ini scelto\r\n(da 0 a 2)\r\n1 -> ")));
    // A negative number keeps the base file of before.
    stato().gsFileIniBase = QStringLiteral("prima.ini");
    input.risposte = {QStringLiteral("-1")};
    OpzioniApertura o;
    o.apri = false;
    EXPECT_TRUE(ApriDatabase(QStringLiteral("trovik.ini"), db, o));
    EXPECT_EQ(stato().gsFileIniBase, QStringLiteral("prima.ini"));
}

TEST_F(Apertura, ErroriDelleImpostazioni)
{
    Risposte r;
    // There is no OrdIniDBase here, so no base file can be found. The second case below has one,
    // but its connection section lacks NomeDB, and the message then names the main INI file.
    stato().gsFileIni = file(QStringLiteral("trovik.ini"), QStringLiteral("[Parametri Generali]\r\nVisParam=\r\n"));
    EXPECT_FALSE(apri());
    EXPECT_EQ(r.mostrati.last(), QStringLiteral("File di inizializzazione non trovato\no con informazioni non corrette.\n"
                                                "Correggere e rieseguire il programma."));
    file(QStringLiteral("base.ini"), QStringLiteral("[Connessioni]\r\nDriveDB=x\r\n"));
    stato().gsFileIni = file(QStringLiteral("trovik.ini"),
                              QStringLiteral("[Parametri Generali]\r\nOrdIniDBase=%1base.ini\r\n").arg(cartella));
    EXPECT_FALSE(apri());
    EXPECT_EQ(r.mostrati.last(), QStringLiteral("File di inizializzazioni: \n") + stato().gsFileIni +
                                     QStringLiteral("\n non trovato  o con informazioni non corrette.\n"
                                                    "Correggere e rieseguire il programma."));
    // One closing for each of the two failures.
    EXPECT_EQ(chiusure, 2);
}

TEST_F(Apertura, LaConfermaDeiParametri)
{
    // VisParam=db1 turns the confirmation on; the Connect line goes into the connection section
    // and carries a password that the dialog has to mask.
    iniStandard(QStringLiteral("VisParam=db1\r\n"), QStringLiteral("Connect=host=x password=segreta\r\n"));
    Risposte r;
    // Answers are button positions counted from 1: 1 is "&Sì", 2 is "&No", 3 is "&Annulla". Here
    // No brings up a second message and Yes to that one lets the opening succeed, hence two
    // messages.
    r.coda = {2, 1};
    OpzioniApertura o;
    o.apri = false;
    EXPECT_TRUE(apri(o));
    ASSERT_EQ(r.mostrati.size(), 2);
    EXPECT_TRUE(r.mostrati[0].startsWith(QStringLiteral("Parametri letti:\r\nFile dei parametri: ")));
    EXPECT_TRUE(r.mostrati[0].contains(QStringLiteral("Tipo Connessione: host=x password=***")));
    EXPECT_FALSE(r.mostrati[0].contains(QStringLiteral("segreta")));
    EXPECT_EQ(r.bottoni[0], (QStringList{QStringLiteral("&Sì"), QStringLiteral("&No"), QStringLiteral("&Annulla")}));
    r.coda = {3};
    EXPECT_FALSE(apri(o));
    r.coda = {};  // no answer: the same as Annulla
    EXPECT_FALSE(apri(o));
    // The two cancelled dialogs account for both closings; No followed by Yes asks for none.
    EXPECT_EQ(chiusure, 2);
}

TEST_F(Apertura, UnFileDanneggiatoSiOffreDaRiparare)
{
    iniStandard();
    QFile f(ditta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file exists but does not begin with the SQLite header, so the failure is that of a
    // damaged database and not of a missing one.
    f.write(QByteArray(4096, 'x'));
    f.close();
    Risposte r;
    // Declines the repair: the opening fails after the question.
    r.coda = {2};
    EXPECT_FALSE(apri());
    ASSERT_FALSE(r.mostrati.isEmpty());
    EXPECT_TRUE(r.mostrati[0].startsWith(QStringLiteral("Errore nell'apertura del database ")));
    EXPECT_TRUE(r.mostrati[0].endsWith(QStringLiteral("\r\nVuoi tentare di recuperarlo")));
    // A repair that cannot save the file ends the same way.
    r.coda = {1};
    EXPECT_FALSE(apri());
    EXPECT_EQ(RiparaDb(ditta), 1);
    EXPECT_EQ(chiusure, 2);
}

TEST_F(Apertura, IlLoginRifiutatoSiRiprovaOSiAbbandona)
{
    int tentativi = 0;
    // Replaces the function ApriDbLogin uses to open, so no server is needed. The counter is
    // captured by reference: from 0 it refuses attempts 1 and 2 and accepts the third. Inside this
    // test the name apri is this object and hides the fixture's method.
    Sostituisci apri(apertura(), [&](GestDb &, const QString &, const QString &) -> Esito<QString> {
        if (++tentativi < 3)
            return Fallimento{NumErr::ErroreMotore, QStringLiteral("FATAL:  password authentication failed for user \"utente\"")};
        return QStringLiteral("Db99");
    });
    const QString pg = QStringLiteral("host=127.0.0.1 port=1 dbname=ditta");
    // Without SqlLogin the login has to be requested from the menu, which answers with the pair
    // set on the next line.
    menu.togliVar(QStringLiteral("SqlLogin"));
    menu.impostaLoginSql(QStringLiteral("rossi"), QStringLiteral("pw"));
    Risposte r;
    // Two refusals, each answered with a retry, lead to the third attempt, which succeeds.
    r.coda = {1, 1};
    EXPECT_EQ(ApriDbLogin(db, QString(), QString(), pg).valore(), QStringLiteral("Db99"));
    EXPECT_EQ(r.mostrati, (QStringList{QStringLiteral("Utente o password non validi per SQL"),
                                       QStringLiteral("Utente o password non validi per SQL")}));
    EXPECT_EQ(db.LeggiProp(QStringLiteral("DbSqlPubUID")).toString(), QStringLiteral("rossi"));
    int richieste = 0;
    // LeggiVar has the variable's name as its first argument, so only the requests for
    // ChiediPwdSql are counted.
    for (const auto &c : menu.chiamate(QStringLiteral("LeggiVar")))
        if (c.argomenti.value(0).toString() == u"ChiediPwdSql")
            ++richieste;
    EXPECT_EQ(richieste, 3);  // before the first attempt, and at each retry

    tentativi = 0;
    // Giving up after the first refusal returns the separate number LoginRifiutato, while the text
    // keeps the engine's own reason.
    r.coda = {2};
    const Esito<QString> abbandonato = ApriDbLogin(db, QString(), QString(), pg);
    ASSERT_FALSE(abbandonato);
    EXPECT_EQ(abbandonato.numero(), LoginRifiutato);
    EXPECT_TRUE(abbandonato.testo().contains(QStringLiteral("password authentication failed")));
    // With a login already known the menu is not asked.
    menu.azzeraChiamate();
    // The next attempt makes the counter 6, past the limit of 3, so the stub accepts at once.
    tentativi = 5;
    EXPECT_EQ(ApriDbLogin(db, QString(), QString(), pg).valore(), QStringLiteral("Db99"));
    EXPECT_TRUE(menu.chiamate(QStringLiteral("LeggiVar")).empty());
    // Another failure is reported once and marked.
    apertura() = [](GestDb &, const QString &, const QString &) -> Esito<QString> {
        // The text does not speak of a failed password authentication, so no retry is offered: one
        // message, and the engine's error number comes back unchanged.
        return Fallimento{NumErr::ErroreMotore,
                          QStringLiteral("Impossibile aprire il database host=x password=***: connection refused")};
    };
    r.mostrati.clear();
    const Esito<QString> fallito = ApriDbLogin(db, QString(), QString(), pg);
    ASSERT_FALSE(fallito);
    EXPECT_EQ(fallito.numero(), NumErr::ErroreMotore);
    ASSERT_EQ(r.mostrati.size(), 1);
    EXPECT_TRUE(r.mostrati[0].startsWith(QStringLiteral("Errore(3146): ")));
}

TEST_F(Apertura, UnaPasswordNonSiMostraMai)
{
    Risposte r;
    // No stub here: a real attempt at a port where normally nothing listens, with a short timeout.
    // The password must be absent both from the returned error and from the message on screen.
    const Esito<QString> k = ApriDbLogin(db, QString(), QString(), QStringLiteral("host=127.0.0.1 port=1 dbname=x user=u password=Segreta123 connect_timeout=1"));
    ASSERT_FALSE(k);
    EXPECT_FALSE(k.testo().contains(QStringLiteral("Segreta123")));
    ASSERT_EQ(r.mostrati.size(), 1);
    EXPECT_FALSE(r.mostrati[0].contains(QStringLiteral("Segreta123")));
}

TEST_F(Apertura, UnDatabasePostgreSqlDallaStringaDiConnessione)
{
    // The size is tested first because back() on an empty list is undefined. The check relies on
    // PostgreSQL being the last engine in the list.
    if (!prova::motoriDisponibili().size() || prova::motoriDisponibili().back() != Motore::PostgreSQL)
        GTEST_SKIP() << "PostgreSQL di prova non disponibile";
    const QString pg = prova::nuovaSorgente(Motore::PostgreSQL);
    // Written by hand because iniStandard fixes NomeDB. The DriveDB value is there to show that it
    // is not put in front of a connect string.
    file(QStringLiteral("base.ini"), QStringLiteral("[Connessioni]\r\nNomeDB=%1\r\nDriveDB=/non/usato/\r\n").arg(pg));
    stato().gsFileIni = file(QStringLiteral("trovik.ini"),
                              QStringLiteral("[Parametri Generali]\r\nOrdIniDBase=%1base.ini\r\n").arg(cartella));
    Risposte r;
    EXPECT_TRUE(apri());
    EXPECT_EQ(stato().gsNomeDbAzie, pg);  // a connect string is never completed as a path
    ASSERT_TRUE(db.Aperta(chiave)) << chiave.toStdString();
    EXPECT_EQ(db.Motore(chiave), Motore::PostgreSQL);
    EXPECT_TRUE(r.mostrati.isEmpty());
    // A database that is not there: the engine's reason, without a password, and no key.
    file(QStringLiteral("base.ini"), QStringLiteral("[Connessioni]\r\nNomeDB=%1_manca password=Segreta9\r\n").arg(pg));
    EXPECT_FALSE(apri());
    ASSERT_EQ(r.mostrati.size(), 1);
    EXPECT_TRUE(r.mostrati[0].startsWith(QStringLiteral("Errore(3146): "))) << r.mostrati[0].toStdString();
    EXPECT_FALSE(r.mostrati[0].contains(QStringLiteral("Segreta9")));
}

TEST(AperturaNomi, NomiDiDatabase)
{
    struct Caso {
        const char *nome;
        bool odbc, file;
    };
    // The two properties are independent: a .dsn file is both an ODBC source and a file, while a
    // bare name such as DITTA is ODBC only.
    for (const Caso &c : {Caso{"C:\\Dati\\ditta.mdb", false, true}, Caso{"ditta.dsn", true, true}, Caso{"DITTA", true, false},
                          Caso{"odbc;DSN=x", true, false}, Caso{"/dati/ditta.db", false, true}}) {
        EXPECT_EQ(NomeDbOdbc(QString::fromUtf8(c.nome)), c.odbc) << c.nome;
        EXPECT_EQ(NomeDbFile(QString::fromUtf8(c.nome)), c.file) << c.nome;
    }
    // Either argument may hold the connect string. A file path with a blank second argument needs
    // no login.
    EXPECT_TRUE(SorgenteConLogin(QString(), QStringLiteral("host=db1 dbname=ditta")));
    EXPECT_TRUE(SorgenteConLogin(QStringLiteral("host=db1 dbname=ditta"), QString()));
    EXPECT_FALSE(SorgenteConLogin(QStringLiteral("/dati/ditta.db"), QStringLiteral("  ")));
}

// ---- the common database ----

class DbComuneTest : public Apertura {
protected:
    void SetUp() override
    {
        // The base part must run first: it creates the company database and the folder path that
        // the lines below use.
        Apertura::SetUp();
        iniStandard(QStringLiteral("[Menu]\r\nNomeDB=comune.db\r\nDriveDB=%1\r\n").arg(cartella));
        ASSERT_TRUE(apri());
        // ApriDbMenu takes no arguments, so the manager and the company key have to be in the
        // shared state before it is called.
        stato().gestDb = &db;
        stato().gsKeyDb = chiave;
        {
            // Lies directly in the temporary folder, not under ditte, to match the DriveDB and
            // NomeDB of the [Menu] section.
            QSqlDatabase d = Connessione::apri(QStringLiteral("comune_prova"), cartella + QStringLiteral("comune.db"), true);
            Schema::creaComune(d);
            d.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("comune_prova"));
    }
};

TEST_F(DbComuneTest, UnFallimentoNonChiudeIlProgrammaESiRiprova)
{
    Risposte r;
    // No "Menu"/"NomeDB": reported, the key stays blank, the company connection stays.
    file(QStringLiteral("trovik.ini"), QStringLiteral("[Parametri Generali]\r\nOrdIniDBase=%1base.ini\r\n").arg(cartella));
    EXPECT_FALSE(ApriDbMenu());
    EXPECT_EQ(r.mostrati.size(), 1);
    EXPECT_TRUE(stato().gsKeyDbMenu.isEmpty());
    EXPECT_TRUE(db.Aperta(stato().gsKeyDb));
    // Unlike a failure on the company database, one on the common database does not ask for the
    // program to close.
    EXPECT_EQ(chiusure, 0);
    // A name that does not open: the login reports it, the key stays blank.
    file(QStringLiteral("trovik.ini"), QStringLiteral("[Parametri Generali]\r\nOrdIniDBase=%1base.ini\r\n[Menu]\r\nNomeDB=manca.db\r\nDriveDB=%1\r\n")
                                           .arg(cartella));
    EXPECT_FALSE(ApriDbMenu());
    EXPECT_TRUE(stato().gsKeyDbMenu.isEmpty());
    EXPECT_TRUE(db.Aperta(stato().gsKeyDb));
    // Once the name is right, the next call opens it.
    file(QStringLiteral("trovik.ini"), QStringLiteral("[Parametri Generali]\r\nOrdIniDBase=%1base.ini\r\n[Menu]\r\nNomeDB=comune.db\r\nDriveDB=%1\r\n")
                                           .arg(cartella));
    // Succeeds with no reset in between: the INI file is read again and the two failures leave
    // nothing behind that blocks a new attempt.
    EXPECT_TRUE(ApriDbMenu());
    EXPECT_FALSE(stato().gsKeyDbMenu.isEmpty());
    EXPECT_EQ(stato().gsNomeDbMenu, cartella + QStringLiteral("comune.db"));
    EXPECT_EQ(chiusure, 0);
    db.ChiudiDb(stato().gsKeyDbMenu);
}

TEST_F(DbComuneTest, ITestiDiAppoggio)
{
    ASSERT_TRUE(ApriDbMenu());
    Risposte r;
    QString memo = QStringLiteral("Gentile cliente"), descr = QStringLiteral("Invio fattura");
    // The first flag selects writing and the last one says whether the description is written too.
    // The slot is still blank, so no confirmation is asked.
    EXPECT_TRUE(LeggiScriviMemo(QStringLiteral("PdfEmail"), 1, memo, true, false, descr, true));
    QString m2 = QStringLiteral("Testo due"), d2 = QStringLiteral("non scritta");
    EXPECT_TRUE(LeggiScriviMemo(QStringLiteral("PdfEmail"), 2, m2, true, false, d2, false));
    QString m, d;
    // The different case of the name shows that the record is found regardless of upper and lower
    // case.
    EXPECT_TRUE(LeggiScriviMemo(QStringLiteral("pdfemail"), 1, m, false, false, d, false));
    EXPECT_EQ(m, QStringLiteral("Gentile cliente"));
    EXPECT_EQ(d, QStringLiteral("Invio fattura"));
    EXPECT_TRUE(LeggiScriviMemo(QStringLiteral("PdfEmail"), 2, m, false, false, d, false));
    EXPECT_EQ(m, QStringLiteral("Testo due"));
    // Slot 2 was written with the last flag off, so the text in d2 was not stored and the
    // description comes back empty.
    EXPECT_EQ(d, QString());
    EXPECT_TRUE(r.mostrati.isEmpty());

    // Over a memo that is not blank only "&Sì" overwrites.
    QString nuovo = QStringLiteral("Altro testo"), dn;
    r.coda = {2};
    EXPECT_FALSE(LeggiScriviMemo(QStringLiteral("PdfEmail"), 1, nuovo, true, false, dn, false));
    r.coda = {};
    EXPECT_FALSE(LeggiScriviMemo(QStringLiteral("PdfEmail"), 1, nuovo, true, false, dn, false));
    EXPECT_EQ(r.mostrati.last(), QStringLiteral("Dati già esistenti: confermi sovrascrittura"));
    r.coda = {1};
    EXPECT_TRUE(LeggiScriviMemo(QStringLiteral("PdfEmail"), 1, nuovo, true, false, dn, false));
    EXPECT_TRUE(LeggiScriviMemo(QStringLiteral("PdfEmail"), 1, m, false, false, d, false));
    EXPECT_EQ(m, QStringLiteral("Altro testo"));
    // The overwrite had the last flag off, so the description from the first write survives
    // although dn was empty.
    EXPECT_EQ(d, QStringLiteral("Invio fattura"));

    // Out of range, or no record.
    m = d = QStringLiteral("x");
    EXPECT_FALSE(LeggiScriviMemo(QStringLiteral("PdfEmail"), 6, m, false, false, d, false));
    EXPECT_TRUE(m.isEmpty() && d.isEmpty());
    r.mostrati.clear();
    m = d = QStringLiteral("x");
    EXPECT_FALSE(LeggiScriviMemo(QStringLiteral("Nessuno"), 1, m, false, false, d, false));
    EXPECT_TRUE(m.isEmpty() && d.isEmpty());
    EXPECT_TRUE(r.mostrati.isEmpty());
    // The fifth argument makes a missing record visible to the user; with it off, the same failure
    // above shows nothing.
    EXPECT_FALSE(LeggiScriviMemo(QStringLiteral("Nessuno"), 1, m, false, true, d, false));
    EXPECT_EQ(r.mostrati, QStringList{QStringLiteral("Dati non trovati")});
    // This key is not among those TearDown closes.
    db.ChiudiDb(stato().gsKeyDbMenu);
}

}  // namespace
