/*
 * Hooks the restore of source documents into the invoice's delete by registering a factory for a
 * step whose callbacks forward to one RipriDocProv.
 */
#include "posting/DisAggProvFat.h"
#include "posting/ServiziRipristino.h"

#include "common/Ambiente.h"
#include "common/Blocchi.h"
#include "header/api/CancellazioneTestata.h"

#include <memory>

namespace Ripristino {
namespace {

// The restore of the source documents as a step of the invoice's delete.
class PassoProvenienza : public Testata::PassoCancellazione {
public:
    bool dopoLaConferma(const Testata::DocCancellato &doc, QString &chiaveLock) override
    {
        QString messaggio;
        const int esito = m_ripri.prepara(doc, chiaveLock, messaggio);
        // Only InUso and Rinuncia answer false; any other outcome of prepara answers true.
        return esito != EsitoProvenienza::InUso && esito != EsitoProvenienza::Rinuncia;
    }
    void primaDelleRighe(const Testata::DocCancellato &doc) override { m_ripri.applica(doc); }
    // The flag is ignored: rilascia runs whatever its value.
    void fine(const Testata::DocCancellato &, bool) override { m_ripri.rilascia(); }

private:
    RipriDocProv m_ripri{Comune::blocchi()};
};

}  // namespace

void installaProvenienza()
{
    // The factory builds a new step at each call, so no two steps share a RipriDocProv.
    Testata::installaPassoCancellazione(QStringLiteral("provenienza"), [] { return std::make_unique<PassoProvenienza>(); });
}

}  // namespace Ripristino
