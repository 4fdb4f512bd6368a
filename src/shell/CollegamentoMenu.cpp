/*
 * Ties the program to the menu. The constructor gets a client from a replaceable factory, throws
 * ErroreMenu when it gets none, and registers this object as the client's receiver. Commands then
 * arrive through EseguiComando, which records them and passes them to the routine given at
 * construction. A replacement factory has to be installed before the object is made.
 */
#include "shell/CollegamentoMenu.h"
#include "suite/core/Servizi.h"

#include "suite/core/MenuClientSocket.h"

using namespace Qt::Literals::StringLiterals;

// ---- scMenuComandiClie ----

namespace {
struct ServizioFabbricaMenuClient {
    using Tipo = std::function<std::shared_ptr<MenuClient>()>;
    static Tipo predefinito()
    {
        return []() -> std::shared_ptr<MenuClient> {
        return MenuClientSocket::connetti();
    };
    }
};
}  // namespace

std::function<std::shared_ptr<MenuClient>()> &scMenuComandiClie::fabbricaMenuClient() { return servizi().di<ServizioFabbricaMenuClient>(); }

scMenuComandiClie::scMenuComandiClie(Esecutore esegui) : m_esegui(std::move(esegui))
{
    std::shared_ptr<MenuClient> client = fabbricaMenuClient()();
    if (!client)
        throw ErroreMenu(ErroreMenu::NonInEsecuzione, u"Il menu principale non è in esecuzione"_s);
    ogMenuClient(std::move(client));
}

scMenuComandiClie::~scMenuComandiClie()
{
    // The client is shared and may have been given another receiver meanwhile, so only a
    // registration that is still ours is withdrawn.
    if (m_menuClient && m_menuClient->ricevitore() == this)
        m_menuClient->impostaRicevitore(nullptr);
}

void scMenuComandiClie::ogMenuClient(std::shared_ptr<MenuClient> client)
{
    if (m_menuClient && m_menuClient->ricevitore() == this)
        m_menuClient->impostaRicevitore(nullptr);
    // The old client is released before the new one is registered; a null client leaves the link
    // empty.
    m_menuClient = std::move(client);
    if (m_menuClient)
        m_menuClient->impostaRicevitore(this);
}

void scMenuComandiClie::EseguiComando(const QString &psIdMenu, const QString &psKeySec, const QString &psCom,
                                      const QVariant &pvParam, QVariant &pvRitComando)
{
    // Recorded before the routine runs, so the routine already finds its own command here.
    UltCom = psCom;
    const int tipo = pvParam.metaType().id();
    // A list ("A", "B") leaves "A" in UltParam, an empty list leaves an empty text.
    if (tipo == QMetaType::QVariantList || tipo == QMetaType::QStringList) {
        const QVariantList l = pvParam.toList();
        UltParam = l.isEmpty() ? QString() : l.first().toString();
    } else {
        UltParam = pvParam.toString();
    }
    UltParamVar = pvParam;
    if (m_esegui)
        m_esegui(psIdMenu, psKeySec, psCom, pvParam, pvRitComando);
}
