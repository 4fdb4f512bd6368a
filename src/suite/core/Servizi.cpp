#include "suite/core/Servizi.h"

Servizi &servizi()
{
    static Servizi s;
    return s;
}

Servizi::Istantanea::Istantanea(Servizi &servizi) : m_servizi(servizi)
{
    for (const auto &[tipo, voce] : servizi.m_voci)
        m_copie.emplace(tipo, voce->copia());
}

Servizi::Istantanea::~Istantanea()
{
    // Assigned in place, never replaced: a reference to a slot handed out earlier stays good.
    for (auto &[tipo, voce] : m_servizi.m_voci) {
        const auto copia = m_copie.find(tipo);
        if (copia != m_copie.end())
            voce->assegna(*copia->second);
        else
            voce->predefinito();
    }
}
