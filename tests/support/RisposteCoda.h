#pragma once
// The message box answered from a queue, for the fixtures that drive windows: every text shown is
// kept in `testi`, and each message answers the next of `risposte`, or 1 (its first button) once
// the queue is empty. Both must outlive the answerer. Only for test programs that link the shell.
#include "shell/MsgCom.h"

#include <QStringList>
#include <deque>

namespace prova {

inline void rispondiDaCoda(QStringList &testi, std::deque<int> &risposte)
{
    Messaggi::impostaRisponditore([&testi, &risposte](const MessaggioMostrato &m) {
        testi << m.testo;
        if (risposte.empty())
            return 1;
        const int r = risposte.front();
        risposte.pop_front();
        return r;
    });
}

}  // namespace prova
