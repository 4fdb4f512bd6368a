#pragma once
// The real "menu" program started on a folder and driven through its command lines (--comandi),
// for the tests that run the programs end to end.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace provamenu {

inline QString eseguibileMenu()
{
#ifdef FATTURE_MENU_EXE
    return QStringLiteral(FATTURE_MENU_EXE);
#else
    // The test programs are built in "tests/" below the folder of the programs.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../menu"));
#endif
}

class MenuProcesso {
public:
    // Starts the menu on `cartella` with `altri` arguments, listening as `nome` (a name of this
    // test process when empty).
    explicit MenuProcesso(const QString &cartella, const QStringList &altri = {}, QString nome = QString())
    {
        if (nome.isEmpty())
            nome = QStringLiteral("prova-e2e-%1").arg(QCoreApplication::applicationPid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FATTURE_MENU"), nome);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(eseguibileMenu(), QStringList{cartella, QStringLiteral("--comandi")} + altri);
        // Lines written before the process runs would be lost.
        p.waitForStarted(10000);
    }
    ~MenuProcesso()
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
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
    // Asks `riga` until the answer satisfies `fatto` or `ms` pass; the last answer.
    QString attendi(const QString &riga, const std::function<bool(const QString &)> &fatto, int ms = 30000)
    {
        QElapsedTimer t;
        t.start();
        QString risposta;
        while (t.elapsed() < ms) {
            risposta = chiedi(riga);
            if (fatto(risposta))
                break;
            QThread::msleep(100);
        }
        return risposta;
    }
    // The windows the registered program declares once its first window is open: it is asked to
    // declare them (registered at the start of its start-up, it answers while still starting).
    QString attendiFinestre(int ms = 30000)
    {
        EXPECT_EQ(chiedi(QStringLiteral("comando * esiste")), QStringLiteral("risposta {\"t\":\"b\",\"v\":true}"));
        return attendi(
            QStringLiteral("finestre"),
            [this](const QString &r) {
                if (!r.startsWith(QStringLiteral("finestre 0")))
                    return true;
                EXPECT_EQ(chiedi(QStringLiteral("comando * preppassaa")), QStringLiteral("risposta {\"t\":\"s\",\"v\":\"\"}"));
                return false;
            },
            ms);
    }
    QProcess p;
};

}  // namespace provamenu
