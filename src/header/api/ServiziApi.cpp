// The slots through which the parts of the program that own the reverse paths and the delete's
// extra steps install them for the header window.
#include "header/api/AvanzoLavoro.h"
#include "header/api/CancellazioneTestata.h"
#include "header/api/RipristiniTestata.h"
#include "suite/core/Servizi.h"

namespace Testata {

namespace {
struct ServizioFabbricaRipristini {
    using Tipo = std::function<std::unique_ptr<Ripristini>()>;
    static Tipo predefinito() { return [] { return std::unique_ptr<Ripristini>(); }; }
};
struct ServizioRipresaAvanzo {
    using Tipo = RipresaAvanzo;
    static Tipo predefinito() { return {}; }
};
struct ServizioPassiInstallati {
    using Tipo = std::vector<PassoInstallato>;
    static Tipo predefinito() { return {}; }
};
}  // namespace

std::function<std::unique_ptr<Ripristini>()> &fabbricaRipristini() { return servizi().di<ServizioFabbricaRipristini>(); }

RipresaAvanzo &ripresaAvanzo() { return servizi().di<ServizioRipresaAvanzo>(); }

std::vector<PassoInstallato> &passiCancellazione() { return servizi().di<ServizioPassiInstallati>(); }

void installaPassoCancellazione(const QString &nome, FabbricaPassoCancellazione fabbrica)
{
    for (PassoInstallato &p : passiCancellazione())
        if (p.nome == nome) {
            p.fabbrica = std::move(fabbrica);
            return;
        }
    passiCancellazione().push_back({nome, std::move(fabbrica)});
}

}  // namespace Testata
