/*
 * Keeps amounts in a vector in order of first storing, with an index from the case-folded key to
 * the position in it. Lookups fold the key before searching the index. Positions stay valid
 * because entries are appended or cleared together, not removed singly.
 */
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

bool VettImporti::Esiste(const QString &chiave) const { return m_indice.count(QStringView(piega(chiave))) != 0; }

Valuta VettImporti::Valore(const QString &chiave, bool) const
{
    const auto it = m_indice.find(QStringView(piega(chiave)));
    return it == m_indice.end() ? Valuta() : m_voci[static_cast<size_t>(it->second)].importo;
}

void VettImporti::Valore(const QString &chiave, bool crea, Valuta importo)
{
    const QString k = piega(chiave);
    const auto it = m_indice.find(QStringView(k));
    if (it != m_indice.end()) {
        // Replaces the amount alone; the key keeps its first spelling.
        m_voci[static_cast<size_t>(it->second)].importo = importo;
        return;
    }
    if (!crea)
        throw std::out_of_range("Chiave inesistente: " + chiave.toStdString());
    // The size before push_back is the position of the new entry, so the index is filled first.
    m_indice.emplace(k, static_cast<int>(m_voci.size()));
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
    // The running sum throws ErroreValuta if it leaves the range.
    for (const Voce &v : m_voci)
        t += v.importo;
    return t;
}
