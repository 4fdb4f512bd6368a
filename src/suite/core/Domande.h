#pragma once
// Questions and notices of the suite's engines.
//
// The engines ask the user (save the changes? discard them?) and tell him why a command did not
// run. They do not own the program's message box: the program installs one object that shows
// them (its frmMsgCom), and tests install a scripted one that answers and records. With none
// installed nothing is shown and every question answers 0.
//
// An answer of 0 means no answer (the box could not be shown, or was closed by its frame or by
// Esc): every caller treats it as the negative or cancelling choice, never as a yes.
#include <QString>
#include <QStringList>

namespace Domande {

class Interlocutore {
public:
    virtual ~Interlocutore() = default;
    // Shows `testo` with the buttons of `pulsanti` (captions with "&" access keys), button
    // `predefinito` (1-based) taking Enter. Returns the 1-based button chosen, 0 for no answer.
    virtual int chiedi(const QString &testo, const QStringList &pulsanti, int predefinito) = 0;
};

// The object that shows the questions (not owned; nullptr removes it). Returns the previous one.
Interlocutore *imposta(Interlocutore *i);
Interlocutore *attuale();

// A question; 0 when nothing is installed.
int chiedi(const QString &testo, const QStringList &pulsanti, int predefinito = 1);
// A notice with the single button "&Ok".
void avvisa(const QString &testo);

}  // namespace Domande
