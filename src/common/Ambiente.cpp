/*
 * Hands out parts of the shared program state: a missing database or help service throws, a
 * missing menu only yields the default.
 */
#include "common/Ambiente.h"

#include "suite/core/MenuClient.h"

#include <stdexcept>

namespace Comune {

DbDitta dittaCorrente()
{
    StatoProgramma &s = stato();
    if (!s.gestDb)
        throw std::logic_error("Nessun database della ditta aperto");
    // The connection is held by reference, so the result must not outlive the manager.
    return DbDitta{*s.gestDb, s.gsKeyDb, s.menu};
}

QString ParPers(const QString &sezione, const QString &chiave, const QString &predefinito)
{
    MenuClient *menu = stato().menu;
    if (!menu)
        return predefinito;
    return LeggiParPers(*menu, sezione, chiave, QVariant(predefinito)).toString();
}

ZedOvoro &zedOvoro()
{
    if (!stato().zedOvoro)
        throw std::logic_error("Servizio di decodifica non disponibile");
    return *stato().zedOvoro;
}

}  // namespace Comune
