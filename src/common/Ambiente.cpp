#include "common/Ambiente.h"

#include "common/Blocchi.h"
#include "suite/core/MenuClient.h"

#include <stdexcept>

namespace Comune {

Ambiente::Ambiente() = default;
Ambiente::~Ambiente() = default;
Ambiente::Ambiente(const Ambiente &o) = default;
Ambiente &Ambiente::operator=(const Ambiente &o) = default;

GestoreBlocchi &Ambiente::blocchi()
{
    if (!m_blocchi || &m_blocchi->db() != gestDb || m_blocchi->chiaveDb() != keyDb || m_blocchi->menu() != menu) {
        if (!gestDb)
            throw std::logic_error("Blocchi: nessun database aperto");
        m_blocchi = std::make_shared<GestoreBlocchi>(*gestDb, keyDb, menu);
    }
    return *m_blocchi;
}

Ambiente::Ripristino::Ripristino() : m_salvato(std::make_unique<Ambiente>(ambiente())) {}

Ambiente::Ripristino::~Ripristino() { ambiente() = *m_salvato; }

DbDitta dittaCorrente()
{
    Ambiente &a = ambiente();
    if (!a.gestDb)
        throw std::logic_error("Nessun database della ditta aperto");
    return DbDitta{*a.gestDb, a.keyDb, a.menu};
}

QString ParPers(const QString &sezione, const QString &chiave, const QString &predefinito)
{
    MenuClient *menu = ambiente().menu;
    if (!menu)
        return predefinito;
    return LeggiParPers(*menu, sezione, chiave, QVariant(predefinito)).toString();
}

ZedOvoro &zedOvoro()
{
    if (!ambiente().zedOvoro)
        throw std::logic_error("Servizio di decodifica non disponibile");
    return *ambiente().zedOvoro;
}

Ambiente &ambiente()
{
    static Ambiente a;
    return a;
}

}  // namespace Comune
