#pragma once
// VettImporti: a small keyed vector of money amounts, the suite's collection the footer keeps
// its expense totals in (by print reference, by expense row).
//
// Keys are texts compared without regard to case ("TRA" and "tra" are one entry); entries keep
// the order in which they were first stored. The flag of `Valore` is the one the callers always
// pass (True): with it a write creates the entry it does not find; without it a write to a
// missing key fails. Reading a missing key gives 0 either way, so `Valore(k) += x` works as a sum.
#include "suite/core/HashTesto.h"
#include "suite/core/Valuta.h"

#include <QString>
#include <QStringList>
#include <vector>

class VettImporti {
public:
    // Removes every entry.
    void Clear();
    // An entry exists under the key.
    bool Esiste(const QString &chiave) const;
    // The amount of the entry; 0 for a missing key.
    Valuta Valore(const QString &chiave, bool crea = true) const;
    // Stores the amount under the key. A missing key is added when `crea` is true; otherwise the
    // call throws std::out_of_range and changes nothing.
    void Valore(const QString &chiave, bool crea, Valuta importo);

    // Number of entries and their keys, as first stored (the spelling of the first store).
    int Numero() const { return static_cast<int>(m_voci.size()); }
    QStringList Chiavi() const;
    // Sum of every entry.
    Valuta Totale() const;

private:
    struct Voce {
        QString chiave;
        Valuta importo;
    };
    std::vector<Voce> m_voci;
    MappaTesto<int> m_indice;  // folded key -> position in m_voci
};
