#pragma once
// Esito<T>: what a step that may fail gives back between the program's own pieces: either its
// value or the numbered failure that stopped it (the same number and text an ErroreNumerato
// carries). The caller must look before it takes the value: asking a failure for its value
// throws the failure as ErroreNumerato, and asking a success for its failure is a logic error.
//
//   const Esito<QString> chiave = db.ApriDb(percorso);
//   if (!chiave)
//       mostra(chiave.numero(), chiave.testo());
//   else
//       usa(*chiave);
#include "suite/core/Errori.h"

#include <QString>
#include <stdexcept>
#include <utility>
#include <variant>

struct Fallimento {
    int numero = 0;
    QString testo;
};

template <class T>
class Esito {
public:
    Esito(T valore) : m_stato(std::in_place_index<0>, std::move(valore)) {}
    Esito(Fallimento fallimento) : m_stato(std::in_place_index<1>, std::move(fallimento)) {}
    static Esito fallito(int numero, const QString &testo) { return Esito(Fallimento{numero, testo}); }

    bool riuscito() const { return m_stato.index() == 0; }
    explicit operator bool() const { return riuscito(); }

    const T &valore() const
    {
        if (!riuscito())
            throw ErroreNumerato(numero(), testo());
        return std::get<0>(m_stato);
    }
    const T &operator*() const { return valore(); }
    const T *operator->() const { return &valore(); }

    const Fallimento &errore() const
    {
        if (riuscito())
            throw std::logic_error("Esito riuscito: nessun errore");
        return std::get<1>(m_stato);
    }
    int numero() const { return errore().numero; }
    const QString &testo() const { return errore().testo; }

private:
    std::variant<T, Fallimento> m_stato;
};
