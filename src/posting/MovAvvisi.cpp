#include "posting/MovAvvisi.h"

#include "common/Transazioni.h"
#include "posting/Sportello.h"

#include <QCoreApplication>
#include <QTimer>
#include <functional>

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

void avvisaErroreFuoriTransazione(const std::exception &errore, const QString &pri, const QString &dop)
{
    const std::function<void()> mostra = [m = Sportello::errore(errore, pri, dop)] { Sportello::attuale().mostra(m); };
    if (!Comune::TransAperta() || !QCoreApplication::instance())
        mostra();
    else
        mostraQuandoLibero(mostra, 0);
}

}  // namespace Movimenti
