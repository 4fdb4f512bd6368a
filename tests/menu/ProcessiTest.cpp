// End to end: the "menu" program on an empty folder creates the demo company, launches "fatture"
// for the accompanying invoices, the program registers and opens its window, "fine" closes it and
// both programs end cleanly.
#include "MenuInFilo.h"
#include "MenuProcesso.h"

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

using provamenu::eseguibileMenu;
using provamenu::MenuProcesso;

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
    const QString programmi =
        menu.attendi(u"programmi"_s, [](const QString &r) { return r.startsWith(u"programmi 1 "_s); });
    ASSERT_TRUE(programmi.startsWith(u"programmi 1 "_s)) << programmi.toStdString();
    const qint64 pid = programmi.section(u':', 2).toLongLong();
    ASSERT_GT(pid, 0);

    // The accompanying-invoice window opens.
    EXPECT_EQ(menu.attendiFinestre(), u"finestre 1 Gestione Fatture di accompagnamento|frmFattTestAcc|FatAcc"_s);

    // "fine" through the menu's own close: answered, the program ends, then the menu.
    EXPECT_EQ(menu.chiedi(u"esci"_s), u"uscita %1:0"_s.arg(pid));
    ASSERT_TRUE(menu.p.waitForFinished(20000));
    EXPECT_EQ(menu.p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(menu.p.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(u"/proc/%1"_s.arg(pid))) << "fatture è ancora in esecuzione";
}

}  // namespace
