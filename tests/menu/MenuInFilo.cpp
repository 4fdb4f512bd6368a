/*
 * Runs a menu server on a thread of its own inside the test process, over a demo company prepared
 * in a temporary folder. The constructor writes the company and its state first, then starts the
 * thread and builds the server there. From then on the server is reached through m_contesto, an
 * object living in that thread: nelFilo blocks until its function has run, while comando queues
 * the command and waits for an answer with a time limit.
 */
#include "MenuInFilo.h"

#include "demo/NuovaDitta.h"
#include "suite/core/FileIni.h"
#include "support/DittaMotori.h"
#include "support/DittaProva.h"
#include "suite/core/MenuClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <atomic>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace provamenu {

QDate dataProva() { return prova::dataDittaDemo(); }

MenuInFilo::MenuInFilo(Motore motore)
{
    static int n = 0;
    m_cartellaPath = QDir(m_dir.path()).filePath(u"demo"_s);
    if (motore == Motore::SQLite) {
        m_sorgenteDb = prova::preparaDittaDemo(m_cartellaPath);
    } else {
        m_sorgenteDb = prova::copiaDittaDemo(motore, dataProva());
        QDir().mkpath(m_cartellaPath);
        // Local to this branch, so the file is closed and flushed before the StatoMenu below is
        // built on the folder.
        QFile ini(QDir(m_cartellaPath).filePath(u"ditta.ini"_s));
        if (!ini.open(QIODevice::WriteOnly))
            ADD_FAILURE() << "file della ditta non scritto";
        ini.write(Cp1252::inByte(DittaDemo::fileIni(m_cartellaPath, m_sorgenteDb)));
    }
    m_stato = std::make_unique<Menu::StatoMenu>(m_cartellaPath);
    m_stato->inizializza(QDateTime(dataProva(), QTime(9, 30)));
    m_stato->salva();
    // Process id plus counter keep names apart: the second instance in process 4242 is
    // prova-menu-4242-2.
    m_nome = u"prova-menu-%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(++n);
    m_filo.start();
    // Has no parent, because Qt refuses to move an object with a parent to another thread.
    m_contesto = new QObject;
    m_contesto->moveToThread(&m_filo);
    QMetaObject::invokeMethod(
        m_contesto,
        [this] {
            m_server = new Menu::ServerMenu(*m_stato);
            QString errore;
            if (!m_server->avvia(m_nome, &errore))
                ADD_FAILURE() << errore.toStdString();
        },
        Qt::BlockingQueuedConnection);
}

MenuInFilo::~MenuInFilo()
{
    // Must come before quit(): with the event loop ended, this blocking call would never return.
    QMetaObject::invokeMethod(
        m_contesto,
        [this] {
            delete m_server;
            m_server = nullptr;
        },
        Qt::BlockingQueuedConnection);
    m_contesto->deleteLater();
    m_filo.quit();
    m_filo.wait();
}

void MenuInFilo::nelFilo(const std::function<void(Menu::ServerMenu &)> &f)
{
    // Blocking lets f be captured by reference, but a call made from m_filo itself would deadlock.
    QMetaObject::invokeMethod(m_contesto, [this, &f] { f(*m_server); }, Qt::BlockingQueuedConnection);
}

QList<qint64> MenuInFilo::programmi()
{
    QList<qint64> p;
    nelFilo([&p](Menu::ServerMenu &s) { p = s.programmi(); });
    return p;
}

QVariant MenuInFilo::comando(const QString &parola, const QVariant &param, const QString &keySec, qint64 collegamento)
{
    if (collegamento == 0) {
        const QList<qint64> p = programmi();
        if (p.isEmpty())
            throw ErroreMenu(ErroreMenu::NonInEsecuzione, u"Nessun programma registrato"_s);
        collegamento = p.first();
    }
    // Shared and captured by value, since the queued call may still run after a timeout has ended
    // this function.
    auto fatto = std::make_shared<std::atomic<bool>>(false);
    auto risposta = std::make_shared<QVariant>();
    auto errore = std::make_shared<std::optional<ErroreMenu>>();
    QMetaObject::invokeMethod(
        m_contesto,
        [=, this] {
            try {
                *risposta = m_server->inviaComando(collegamento, parola, param, keySec);
            } catch (const ErroreMenu &e) {
                *errore = e;
            }
            // Stored last, with release, so the waiting thread sees the finished answer or error.
            fatto->store(true, std::memory_order_release);
        },
        Qt::QueuedConnection);
    if (!attendi([&] { return fatto->load(std::memory_order_acquire); }, 15000))
        throw ErroreMenu(ErroreMenu::NonInEsecuzione, u"Il comando %1 non ha avuto risposta"_s.arg(parola));
    if (*errore)
        throw **errore;
    return *risposta;
}

}  // namespace provamenu
