#pragma once
// The program's questions answered by a script, for the life of the object: each question takes
// the next answer of `coda`, or `senzaCoda` once it is empty, and is kept with its buttons.
//
//   prova::Risposte r;
//   r.coda = {1};                  // the first question answers its first button
//   ... EXPECT_EQ(r.mostrati, QStringList{...});
#include "suite/core/Domande.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>

namespace prova {

class Risposte : public Domande::Interlocutore {
public:
    explicit Risposte(int senzaCoda = 0) : m_senzaCoda(senzaCoda), m_prima(Domande::imposta(this)) {}
    ~Risposte() override { Domande::imposta(m_prima); }
    Risposte(const Risposte &) = delete;
    Risposte &operator=(const Risposte &) = delete;

    int chiedi(const QString &testo, const QStringList &pulsanti, int) override
    {
        mostrati << testo;
        bottoni << pulsanti;
        if (coda.empty())
            return m_senzaCoda;
        const int r = coda.front();
        coda.pop_front();
        return r;
    }

    std::deque<int> coda;
    QStringList mostrati;         // the texts, in order
    QList<QStringList> bottoni;   // the buttons of each

private:
    int m_senzaCoda;
    Domande::Interlocutore *m_prima;
};

}  // namespace prova
