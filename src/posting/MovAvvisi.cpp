#include "posting/MovAvvisi.h"

#include "common/Transazioni.h"
#include "shell/MsgCom.h"

#include <QCoreApplication>
#include <QTimer>
#include <functional>
#include <optional>

namespace Movimenti {
namespace {

// Checks again after `ritardo` ms, on the event loop, until the transaction is over.
void mostraQuandoLibero(const std::function<void()> &mostra, int ritardo)
{
    QTimer::singleShot(ritardo, QCoreApplication::instance(), [mostra] {
        if (Comune::TransAperta())
            mostraQuandoLibero(mostra, 100);
        else
            mostra();
    });
}

}  // namespace

void avvisaErroreFuoriTransazione(const ErroreCorrente &errore, const QString &pri, const QString &dop)
{
    const std::function<void()> mostra = [errore, pri, dop] {
        frmMsgCom::MsgErrfrm(errore, std::nullopt, std::nullopt, pri, dop);
    };
    if (!Comune::TransAperta() || !QCoreApplication::instance())
        mostra();
    else
        mostraQuandoLibero(mostra, 0);
}

}  // namespace Movimenti
