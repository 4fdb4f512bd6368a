#pragma once
// Helpers of the calculation tests: settings changed for one test, and a message box that
// records what it was asked to show.
#include "calc/CalcoliImpostazioni.h"
#include "suite/core/Domande.h"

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
class Messaggi : public Domande::Interlocutore {
public:
    struct Messaggio {
        QString testo;
        QStringList pulsanti;
    };
    Messaggi() : m_prima(Domande::imposta(this)) {}
    ~Messaggi() override { Domande::imposta(m_prima); }
    Messaggi(const Messaggi &) = delete;
    Messaggi &operator=(const Messaggi &) = delete;

    int chiedi(const QString &testo, const QStringList &pulsanti, int) override
    {
        m_visti.push_back({testo, pulsanti});
        return 1;
    }
    const std::vector<Messaggio> &visti() const { return m_visti; }

private:
    Domande::Interlocutore *m_prima;
    std::vector<Messaggio> m_visti;
};

}  // namespace provacalc
