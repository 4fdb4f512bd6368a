#pragma once
// The program's end of the link with the menu.
//
// scMenuComandiClie holds the one menu client of the run and receives every command the menu
// sends (EseguiComando: psIdMenu, psKeySec, psCom, pvParam, and the answer pvRitComando). It
// remembers the last command and hands it to the routine it was made with: the link knows
// nothing of what the commands do, so that the close of the program can release it.
#include "suite/core/MenuClient.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class scMenuComandiClie : public RicevitoreComandi {
public:
    // Makes the menu client of the run (default: the local-socket client, which throws
    // ErroreMenu::NonInEsecuzione when no menu is running). Tests install their own.
    static std::function<std::shared_ptr<MenuClient>()> &fabbricaMenuClient();

    // What the link does with a command of the menu: the command words' routine of the program,
    // ComandiMenu::EseguiComandoMenu (an empty one: the command is only remembered).
    using Esecutore = std::function<void(const QString &psIdMenu, const QString &psKeySec, const QString &psCom,
                                         const QVariant &pvParam, QVariant &pvRitComando)>;

    // Creates the menu client (Class_Initialize); throws when it cannot be created.
    explicit scMenuComandiClie(Esecutore esegui);
    ~scMenuComandiClie() override;

    MenuClient *ogMenuClient() const { return m_menuClient.get(); }
    void ogMenuClient(std::shared_ptr<MenuClient> client);

    // The last command received.
    QString UltCom;
    QString UltParam;      // the parameter as text (element 0 of a list)
    QVariant UltParamVar;  // the parameter as received

    void EseguiComando(const QString &psIdMenu, const QString &psKeySec, const QString &psCom,
                       const QVariant &pvParam, QVariant &pvRitComando) override;

private:
    std::shared_ptr<MenuClient> m_menuClient;
    Esecutore m_esegui;
};
