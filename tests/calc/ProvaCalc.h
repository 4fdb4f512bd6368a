#pragma once
// Helpers of the calculation tests: settings changed for one test, and a message box that
// records what it was asked to show.
#include "calc/CalcoliImpostazioni.h"
#include "suite/core/Domande.h"
#include "support/Risposte.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace provacalc {

// Changes the calculation settings for the life of the object and puts the previous ones back.
class Impostazioni {
public:
    explicit Impostazioni(const Calcoli::Impostazioni &nuove = Calcoli::Impostazioni())
        : m_vecchie(stato().calcoli)
    {
        stato().calcoli = nuove;
    }
    ~Impostazioni() { stato().calcoli = m_vecchie; }
    Impostazioni(const Impostazioni &) = delete;
    Impostazioni &operator=(const Impostazioni &) = delete;
    Calcoli::Impostazioni *operator->() { return &stato().calcoli; }

private:
    Calcoli::Impostazioni m_vecchie;
};

// Records every message shown and answers with the first button.
class Messaggi : public prova::Risposte {
public:
    struct Messaggio {
        QString testo;
        QStringList pulsanti;
    };
    Messaggi() : prova::Risposte(1) {}
    // The messages so far, each with its buttons.
    std::vector<Messaggio> visti() const
    {
        std::vector<Messaggio> v;
        for (qsizetype i = 0; i < mostrati.size(); ++i)
            v.push_back({mostrati[i], bottoni[i]});
        return v;
    }
};

}  // namespace provacalc
