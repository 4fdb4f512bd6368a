// The menu on a company kept on a PostgreSQL server: the INI file names the database and the menu
// hands it to the programs (never writing the SQL password down); the real menu started with
// --postgresql creates the company there and its program reaches its first window on that
// database; two menus of two folders on the same company see each other's locks and numbers.
#include "MenuProcesso.h"

#include "common/AperturaDb.h"
#include "common/Blocchi.h"
#include "common/Contatori.h"
#include "demo/NuovaDitta.h"
#include "menu/StatoMenu.h"
#include "suite/core/Connessione.h"
#include "suite/core/FileIni.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClientSocket.h"
#include "support/DbProva.h"
#include "support/StatoProva.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using provamenu::MenuProcesso;

void scriviIni(const QString &cartella, const QString &testo)
{
    QDir().mkpath(cartella);
    QSaveFile f(QDir(cartella).filePath(u"ditta.ini"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Cp1252::inByte(testo));
    ASSERT_TRUE(f.commit());
}

TEST(StatoMenuServer, LIniNominaIlDatabaseCheIlMenuPassaAiProgrammi)
{
    QTemporaryDir dir;
    const QString cartella = dir.path();
    const QString connect = u"host=db.ditta.it port=5433 dbname=fatture user=mario"_s;
    scriviIni(cartella, DittaDemo::fileIni(cartella, connect));

    Menu::StatoMenu stato(cartella);
    ASSERT_TRUE(stato.apri());
    EXPECT_TRUE(stato.dittaPresente());
    EXPECT_EQ(stato.connectDitta(), connect);
    EXPECT_EQ(stato.var(u"NomeDBAzie"_s).toString(), u"fatture"_s);
    EXPECT_EQ(stato.var(u"ConnectDBAzie"_s).toString(), connect);
    // The login the programs try first, with the PostgreSQL password file.
    EXPECT_EQ(stato.var(u"SqlLogin"_s).toString(), u"mario"_s);

    // A password typed at the prompt serves this run only.
    stato.impostaVar(u"SqlPwd"_s, u"segreta-123"_s);
    ASSERT_TRUE(stato.salva());
    EXPECT_EQ(stato.var(u"SqlPwd"_s).toString(), u"segreta-123"_s);
    QFile f(stato.percorsoFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("segreta-123"));
    Menu::StatoMenu riletto(cartella);
    ASSERT_TRUE(riletto.apri());
    EXPECT_FALSE(riletto.var(u"SqlPwd"_s).isValid());
}

TEST(StatoMenuServer, SenzaConnessioneLaDittaEIlFileSqlite)
{
    QTemporaryDir dir;
    scriviIni(dir.path(), DittaDemo::fileIni(dir.path()));
    Menu::StatoMenu stato(dir.path());
    EXPECT_FALSE(stato.dittaPresente());
    ASSERT_TRUE(stato.apri());
    EXPECT_TRUE(stato.connectDitta().isEmpty());
    EXPECT_EQ(stato.var(u"NomeDBAzie"_s).toString(), stato.percorsoDb());
    EXPECT_EQ(stato.var(u"ConnectDBAzie"_s).toString(), QString());
}

// ---- The real programs on the test cluster.

QString basePg() { return qEnvironmentVariable("FATTURE_TEST_PG"); }

// A new empty database on the test cluster: its connect string.
QString nuovoDatabase()
{
    static int n = 0;
    const QString nome = u"menu_server_%1_%2"_s.arg(QCoreApplication::applicationPid()).arg(++n);
    const QString conn = prova::nuovoNomeConnessione();
    {
        QSqlDatabase admin = Connessione::apri(conn, basePg());
        QSqlQuery q(admin);
        EXPECT_TRUE(q.exec(u"CREATE DATABASE %1 TEMPLATE template1"_s.arg(nome)));
    }
    QSqlDatabase::removeDatabase(conn);
    QString connect = basePg();
    connect.replace(QRegularExpression(u"\\s*\\bdbname\\s*=\\s*\\S+"_s), QString());
    connect = connect.trimmed() + u" dbname="_s + nome;
    prova::rimuoviAllaFine(connect);
    return connect;
}

// Sessions of other clients on the database.
qint64 sessioniSu(const QString &database)
{
    const QString conn = prova::nuovoNomeConnessione();
    qint64 n = -1;
    {
        QSqlDatabase admin = Connessione::apri(conn, basePg());
        QSqlQuery q(admin);
        q.prepare(u"SELECT COUNT(*) FROM pg_stat_activity WHERE datname = ? AND pid <> pg_backend_pid()"_s);
        q.addBindValue(database);
        if (q.exec() && q.next())
            n = q.value(0).toLongLong();
    }
    QSqlDatabase::removeDatabase(conn);
    return n;
}

// The sessions on the database once those of programs that have ended are gone: the server ends
// a session shortly after its client leaves, so a count taken at once may still see it.
qint64 sessioniRimaste(const QString &database)
{
    qint64 n = sessioniSu(database);
    for (int i = 0; i < 50 && n > 0; ++i) {
        QThread::msleep(100);
        n = sessioniSu(database);
    }
    return n;
}

class ProcessiServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (basePg().isEmpty())
            GTEST_SKIP() << "nessun server PostgreSQL di prova";
        if (!QFileInfo::exists(provamenu::eseguibileMenu()))
            GTEST_SKIP() << "programma menu non trovato";
    }
    QString nomeMenu(const char *chi) const
    {
        return u"prova-server-%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(QLatin1StringView(chi));
    }
    QTemporaryDir dir;
};

TEST_F(ProcessiServer, IlProgrammaRaggiungeLaSuaFinestraSulDatabaseDelServer)
{
    const QString connect = nuovoDatabase();
    const QString database = DittaDemo::parametroConnessione(connect, u"dbname"_s);
    const QString cartella = QDir(dir.path()).filePath(u"ditta"_s);
    MenuProcesso menu(cartella, {u"--postgresql"_s, connect}, nomeMenu("uno"));
    ASSERT_TRUE(menu.p.waitForStarted(10000));
    ASSERT_EQ(menu.chiedi(u"programmi"_s, 120000), u"programmi 0"_s) << menu.p.readAllStandardError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(cartella).filePath(u"ditta.db"_s)));
    EXPECT_EQ(DittaDemo::connectDaIni(QDir(cartella).filePath(u"ditta.ini"_s)), connect);
    // The creation of the company has let the database go.
    EXPECT_EQ(sessioniRimaste(database), 0);

    EXPECT_EQ(menu.chiedi(u"apri FatAcc"_s), u"ok"_s);
    const QString programmi =
        menu.attendi(u"programmi"_s, [](const QString &r) { return r.startsWith(u"programmi 1 "_s); });
    ASSERT_TRUE(programmi.startsWith(u"programmi 1 "_s)) << programmi.toStdString();
    const qint64 pid = programmi.section(u':', 2).toLongLong();
    EXPECT_EQ(menu.attendiFinestre(), u"finestre 1 Gestione Fatture di accompagnamento|frmFattTestAcc|FatAcc"_s);
    // The window stands on the server's company: the program holds its connection there.
    EXPECT_GE(sessioniSu(database), 1);

    EXPECT_EQ(menu.chiedi(u"esci"_s), u"uscita %1:0"_s.arg(pid));
    ASSERT_TRUE(menu.p.waitForFinished(20000));
    EXPECT_EQ(menu.p.exitCode(), 0);
}

// A program of a menu, as far as the company goes: it registers, reads where the company lives
// and opens it through the common opening.
struct ProgrammaDelMenu {
    std::unique_ptr<MenuClientSocket> menu;
    GestDb db;
    QString chiave;

    explicit ProgrammaDelMenu(const QString &nomeMenu)
    {
        menu = MenuClientSocket::connetti(nomeMenu, 5000);
        menu->Registra(u"MenuPrincipale"_s, u"Fatture FatAcc"_s, u"FatAcc"_s);
        prova::StatoProprio stato;
        stato->menu = menu.get();
        const Esito<QString> aperta = Comune::ApriDbLogin(db, menu->LeggiVar(u"NomeDBAzie"_s).toString(), QString(),
                                                          menu->LeggiVar(u"ConnectDBAzie"_s).toString());
        if (aperta)
            chiave = *aperta;
        else
            ADD_FAILURE() << aperta.testo().toStdString();
    }
    Comune::DbDitta ditta() { return Comune::DbDitta{db, chiave, menu.get()}; }
};

TEST_F(ProcessiServer, DueMenuSullaStessaDittaSiVedonoBlocchiENumeri)
{
    const QString connect = nuovoDatabase();
    MenuProcesso primo(QDir(dir.path()).filePath(u"primo"_s), {u"--postgresql"_s, connect}, nomeMenu("primo"));
    ASSERT_EQ(primo.chiedi(u"programmi"_s, 120000), u"programmi 0"_s) << primo.p.readAllStandardError().toStdString();
    const QString cartellaSecondo = QDir(dir.path()).filePath(u"secondo"_s);
    MenuProcesso secondo(cartellaSecondo, {u"--postgresql"_s, connect}, nomeMenu("secondo"));
    ASSERT_EQ(secondo.chiedi(u"programmi"_s, 120000), u"programmi 0"_s)
        << secondo.p.readAllStandardError().toStdString();
    EXPECT_EQ(DittaDemo::connectDaIni(QDir(cartellaSecondo).filePath(u"ditta.ini"_s)), connect);

    ProgrammaDelMenu a(nomeMenu("primo"));
    ProgrammaDelMenu b(nomeMenu("secondo"));
    ASSERT_FALSE(a.chiave.isEmpty());
    ASSERT_FALSE(b.chiave.isEmpty());

    // An invoice locked by the first menu's program is refused to the second's.
    QSqlQuery ultima = a.db.EseguiParametri(a.chiave, u"SELECT Anno, MAX(NumRif) FROM FatTest GROUP BY Anno ORDER BY Anno DESC"_s, {});
    ASSERT_TRUE(ultima.next());
    const int anno = ultima.value(0).toInt();
    const qint32 numero = ultima.value(1).toInt();
    ultima.finish();
    Comune::GestoreBlocchi blocchiA(a.db, a.chiave, a.menu.get());
    Comune::GestoreBlocchi blocchiB(b.db, b.chiave, b.menu.get());
    const auto blocca = [&](Comune::GestoreBlocchi &g, QString &chiaveLock, QString &chi) {
        int modo = -1;
        QString gestione, varie;
        return g.BloccaDoc(u"0"_s, u"S"_s, anno, numero, modo, false, chiaveLock, u"La fattura"_s, chi, gestione, varie);
    };
    QString chiaveA, chiaveB, chiA, chiB;
    EXPECT_EQ(blocca(blocchiA, chiaveA, chiA), Comune::EsitoBlocco::Preso);
    EXPECT_EQ(blocca(blocchiB, chiaveB, chiB), Comune::EsitoBlocco::InUso);
    EXPECT_EQ(chiB, a.menu->NomeUtente());
    // Released by the first, it is free for the second.
    blocchiA.SbloccaDoc(&chiaveA, true);
    EXPECT_EQ(blocca(blocchiB, chiaveB, chiB), Comune::EsitoBlocco::Preso);
    blocchiB.SbloccaDoc(&chiaveB, true);

    // The next number the second proposes follows what the first wrote.
    EXPECT_EQ(Comune::RicProxNum(a.ditta(), anno, u"FatTest"_s, u"NumRif"_s, false),
              Comune::RicProxNum(b.ditta(), anno, u"FatTest"_s, u"NumRif"_s, false));
    a.db.Esegui(a.chiave, u"UPDATE FatTest SET NumRif = %1 WHERE Anno = %2 AND NumRif = %3"_s.arg(numero + 50).arg(anno).arg(numero));
    EXPECT_EQ(Comune::RicProxNum(b.ditta(), anno, u"FatTest"_s, u"NumRif"_s, false), numero + 51);
}

}  // namespace
