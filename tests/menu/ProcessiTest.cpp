// End to end: the "menu" program on an empty folder creates the demo company, launches "fatture"
// for the accompanying invoices, the program registers and opens its window, "fine" closes it and
// both programs end cleanly.
#include "MenuInFilo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QString eseguibileMenu()
{
#ifdef FATTURE_MENU_EXE
    return QStringLiteral(FATTURE_MENU_EXE);
#else
    // The test programs are built in "tests/" below the folder of the programs.
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"../menu"_s);
#endif
}

// The menu driven through its command lines.
class MenuProcesso {
public:
    explicit MenuProcesso(const QString &cartella)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"FATTURE_MENU"_s, u"prova-e2e-%1"_s.arg(QCoreApplication::applicationPid()));
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(eseguibileMenu(), {cartella, u"--comandi"_s});
    }
    // Sends one line and returns the answer line.
    QString chiedi(const QString &riga, int ms = 20000)
    {
        p.write((riga + u'\n').toUtf8());
        QElapsedTimer t;
        t.start();
        while (!p.canReadLine() && t.elapsed() < ms && p.state() == QProcess::Running)
            p.waitForReadyRead(100);
        return QString::fromUtf8(p.readLine()).trimmed();
    }
    QProcess p;
};

TEST(Processi, MenuLanciaFattureEFineChiudeEntrambi)
{
    if (!QFileInfo::exists(eseguibileMenu()))
        GTEST_SKIP() << "programma menu non trovato: " << eseguibileMenu().toStdString();
    QTemporaryDir dir;
    const QString cartella = QDir(dir.path()).filePath(u"demo"_s);
    MenuProcesso menu(cartella);
    ASSERT_TRUE(menu.p.waitForStarted(10000));

    // The first answer comes once the demo company exists and the menu listens.
    EXPECT_EQ(menu.chiedi(u"programmi"_s, 120000), u"programmi 0"_s);
    EXPECT_TRUE(QFileInfo::exists(QDir(cartella).filePath(u"ditta.db"_s)));
    EXPECT_TRUE(QFileInfo::exists(QDir(cartella).filePath(u"ditta.ini"_s)));

    EXPECT_EQ(menu.chiedi(u"apri FatAcc"_s), u"ok"_s);
    QElapsedTimer t;
    t.start();
    QString programmi;
    while (t.elapsed() < 30000) {
        programmi = menu.chiedi(u"programmi"_s);
        if (programmi.startsWith(u"programmi 1 "_s))
            break;
        QThread::msleep(100);
    }
    ASSERT_TRUE(programmi.startsWith(u"programmi 1 "_s)) << programmi.toStdString();
    const qint64 pid = programmi.section(u':', 2).toLongLong();
    ASSERT_GT(pid, 0);

    // The accompanying-invoice window opens: asked to declare its windows, the program names it
    // (registered at the start of its start-up, it answers the menu while it is still starting).
    EXPECT_EQ(menu.chiedi(u"comando * esiste"_s), u"risposta {\"t\":\"b\",\"v\":true}"_s);
    QString finestre;
    t.restart();
    while (t.elapsed() < 30000) {
        EXPECT_EQ(menu.chiedi(u"comando * preppassaa"_s), u"risposta {\"t\":\"s\",\"v\":\"\"}"_s);
        finestre = menu.chiedi(u"finestre"_s);
        if (!finestre.startsWith(u"finestre 0"_s))
            break;
        QThread::msleep(100);
    }
    EXPECT_EQ(finestre, u"finestre 1 Gestione Fatture di accompagnamento|frmFattTestAcc|FatAcc"_s);

    // "fine" through the menu's own close: answered, the program ends, then the menu.
    EXPECT_EQ(menu.chiedi(u"esci"_s), u"uscita %1:0"_s.arg(pid));
    ASSERT_TRUE(menu.p.waitForFinished(20000));
    EXPECT_EQ(menu.p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(menu.p.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(u"/proc/%1"_s.arg(pid))) << "fatture è ancora in esecuzione";
}

}  // namespace
