#pragma once
// The menu stand-in running in a thread of its own, on a demo company in a temporary folder, so
// that a test can talk to it over a real local socket from the test's thread (which plays the
// program) while the menu serves and sends commands.
#include "menu/ServerMenu.h"
#include "menu/StatoMenu.h"
#include "suite/core/Motore.h"
#include "support/Attesa.h"
#include "support/Stampa.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <QVariant>
#include <functional>
#include <memory>

namespace provamenu {

QDate dataProva();

// Waits, running the test thread's events, until `condizione` holds or `ms` pass.
inline bool attendi(const std::function<bool()> &condizione, int ms = 5000) { return prova::attendi(condizione, ms); }

class MenuInFilo {
public:
    // The demo company in the folder: its SQLite file, or on PostgreSQL a copy on the test cluster
    // that the folder's INI file names.
    explicit MenuInFilo(Motore motore = Motore::SQLite);
    ~MenuInFilo();

    const QString &nome() const { return m_nome; }
    const QString &cartella() const { return m_cartellaPath; }
    // Where the company database is: what GestDb::ApriDb takes.
    const QString &sorgenteDb() const { return m_sorgenteDb; }

    // Runs `f` in the menu's thread and waits for it. `f` must not wait for the test's thread.
    void nelFilo(const std::function<void(Menu::ServerMenu &)> &f);

    // Sends a command to the program of connection `collegamento` (0: the first registered one),
    // running the test thread's events meanwhile, as the program must answer from there. Throws
    // ErroreMenu when the menu could not deliver it.
    QVariant comando(const QString &parola, const QVariant &param = QVariant(), const QString &keySec = QString(),
                     qint64 collegamento = 0);

    // The connections of registered programs.
    QList<qint64> programmi();

private:
    QTemporaryDir m_dir;
    QString m_cartellaPath;
    QString m_nome;
    QString m_sorgenteDb;
    std::unique_ptr<Menu::StatoMenu> m_stato;
    QThread m_filo;
    QObject *m_contesto = nullptr;
    Menu::ServerMenu *m_server = nullptr;
};

}  // namespace provamenu
