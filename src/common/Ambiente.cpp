#include "common/Ambiente.h"

#include "common/Blocchi.h"
#include "suite/core/MenuClient.h"

#include <stdexcept>

namespace Comune {

namespace {

// The lock manager kept with the state it serves.
struct ParteBlocchi : StatoProgramma::Parte {
    std::shared_ptr<GestoreBlocchi> blocchi;
};

}  // namespace

GestoreBlocchi &blocchi()
{
    StatoProgramma &s = stato();
    std::shared_ptr<GestoreBlocchi> &b = s.parte<ParteBlocchi>().blocchi;
    if (!b || &b->db() != s.gestDb || b->chiaveDb() != s.gsKeyDb || b->menu() != s.menu) {
        if (!s.gestDb)
            throw std::logic_error("Blocchi: nessun database aperto");
        b = std::make_shared<GestoreBlocchi>(*s.gestDb, s.gsKeyDb, s.menu);
    }
    return *b;
}

DbDitta dittaCorrente()
{
    StatoProgramma &s = stato();
    if (!s.gestDb)
        throw std::logic_error("Nessun database della ditta aperto");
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
