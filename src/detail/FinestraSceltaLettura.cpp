/*
 * Keeps two replaceable functions: the chooser's maker, which starts empty, and the opener run
 * before a reading, which starts with a working desktop default.
 */
#include "detail/FinestraSceltaLettura.h"
#include "suite/core/Servizi.h"

#include <QDesktopServices>
#include <QUrl>

namespace Dettaglio {

namespace {
struct ServizioFabbricaSceltaLettura {
    using Tipo = std::function<std::unique_ptr<FinestraSceltaLettura>()>;
    static Tipo predefinito() { return {}; }
};
struct ServizioApriPrima {
    using Tipo = std::function<void(const QString &)>;
    static Tipo predefinito()
    {
        // fromUserInput accepts plain text as well as URLs: an absolute path becomes a file URL.
        return [](const QString &nome) { QDesktopServices::openUrl(QUrl::fromUserInput(nome)); };
    }
};
}  // namespace

std::function<std::unique_ptr<FinestraSceltaLettura>()> &fabbricaSceltaLettura()
{
    return servizi().di<ServizioFabbricaSceltaLettura>();
}

std::function<void(const QString &)> &apriPrimaDellaLettura() { return servizi().di<ServizioApriPrima>(); }

}  // namespace Dettaglio
