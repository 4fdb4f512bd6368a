#include "print/ComlinStampa.h"
#include "print/ServiziStampa.h"
#include "print/StampaInCorso.h"
#include "suite/ui/FinestreStampa.h"

#include <QCoreApplication>
#include <QPointer>

namespace Stampa {

void installaDialogo()
{
    // One dialog and one progress window for the whole program, made on first use: the dialog's
    // print options live as long as it does.
    FinestreStampa::fabbrica() = [] {
        static QPointer<FrmComlinStampa> dialogo;
        static QPointer<frmStampaInCorso> inCorso;
        if (!dialogo || !inCorso) {
            dialogo = new FrmComlinStampa;
            inCorso = new frmStampaInCorso;
            if (QCoreApplication *app = QCoreApplication::instance()) {
                QObject::connect(app, &QCoreApplication::aboutToQuit, dialogo.data(), &QObject::deleteLater);
                QObject::connect(app, &QCoreApplication::aboutToQuit, inCorso.data(), &QObject::deleteLater);
            }
        }
        return FinestreStampa::Finestre{dialogo.data(), inCorso.data()};
    };
}

}  // namespace Stampa
