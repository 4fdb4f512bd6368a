#include "suite/core/VettImporti.h"

#include <stdexcept>

namespace {
QString piega(const QString &chiave) { return chiave.toCaseFolded(); }
}  // namespace

void VettImporti::Clear()
{
    m_voci.clear();
    m_indice.clear();
}

bool VettImporti::Esiste(const QString &chiave) const { return m_indice.contains(piega(chiave)); }

Valuta VettImporti::Valore(const QString &chiave, bool) const
{
    const auto it = m_indice.constFind(piega(chiave));
    return it == m_indice.constEnd() ? Valuta() : m_voci[static_cast<size_t>(*it)].importo;
}

void VettImporti::Valore(const QString &chiave, bool crea, Valuta importo)
{
    const QString k = piega(chiave);
    const auto it = m_indice.constFind(k);
    if (it != m_indice.constEnd()) {
        m_voci[static_cast<size_t>(*it)].importo = importo;
        return;
    }
    if (!crea)
        throw std::out_of_range("Chiave inesistente: " + chiave.toStdString());
    m_indice.insert(k, static_cast<int>(m_voci.size()));
    m_voci.push_back({chiave, importo});
}

QStringList VettImporti::Chiavi() const
{
    QStringList r;
    r.reserve(static_cast<qsizetype>(m_voci.size()));
    for (const Voce &v : m_voci)
        r << v.chiave;
    return r;
}

Valuta VettImporti::Totale() const
{
    Valuta t;
    for (const Voce &v : m_voci)
        t += v.importo;
    return t;
}
