#pragma once
// How the common services talk to the user.
//
// Questions and notices go through the program's message box, which the shell installs as the
// engines' Domande::Interlocutore (its frmMsgCom); with none installed nothing is shown and
// every question answers 0, the cancelling choice. The one question that asks for a typed text
// (the choice of the base INI file) goes through an Input object the shell installs; with none
// installed it counts as cancelled (the one on screen is common/ui/MessaggiUi.h).
//
// Error texts follow the program's form "Errore(n): description".
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

namespace Comune::Messaggi {

// A question with the given buttons (captions with "&" access keys); the 1-based button chosen,
// 0 for no answer.
int chiedi(const QString &testo, const QStringList &pulsanti, int predefinito = 1);
// A notice with the single button "&Ok".
void avvisa(const QString &testo);

// "Errore(n): testo".
QString testoErrore(int numero, const QString &testo);

// A message a service hands back for its caller to show: a notice, or a caught error already
// worded as the error box words it ("Errore(n): description").
struct Messaggio {
    enum class Genere { Avviso, Errore };
    Genere genere = Genere::Avviso;
    QString testo;
};
Messaggio avviso(const QString &testo);
Messaggio errore(const std::exception &e);
// Shows it with the single button "&Ok".
void mostra(const Messaggio &m);
// The error box: the text of a caught error with its number (Funzioni::NumErrore).
void MsgErrBox(const QString &testo, int numero);
void MsgErrfrm(const std::exception &errore);

// A question asking for a text.
class Input {
public:
    virtual ~Input() = default;
    // The text typed, or nothing when the user cancelled.
    virtual std::optional<QString> chiediTesto(const QString &domanda, const QString &titolo,
                                               const QString &predefinito) = 0;
};
// The object that asks (not owned; nullptr removes it). Returns the previous one.
Input *impostaInput(Input *input);
std::optional<QString> InputBox(const QString &domanda, const QString &titolo, const QString &predefinito);

// The connection splash (the shell's frmConn): shown while a database opens or a window loads.
struct DatiSplash {
    QString didascalia;        // "Connessione primaria al database", "Caricamento maschera" …
    QString testo;             // the text of its box (txtNomeDb)
    int logo = 0;              // -1 shown, 1 hidden, anything else as designed
    int titolo = 0;            // the same for the title label
    QString testoTitolo, versione, dataVersione;  // set when not blank
};
class Splash {
public:
    virtual ~Splash() = default;
    virtual void mostra(const DatiSplash &dati) = 0;
    virtual void chiudi() = 0;
};
// The splash (not owned; nullptr: nothing is shown). Returns the previous one.
Splash *impostaSplash(Splash *s);
void mostraSplash(const DatiSplash &dati);
void chiudiSplash();

}  // namespace Comune::Messaggi
