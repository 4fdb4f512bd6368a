#pragma once
// How the print job e-mails a printed PDF: it hands a copy of the options (the "Email…" named
// values the program wrote into them) and the file to the sender the print layer installs.
// Without one installed nothing is sent and the job says so.
#include <QString>
#include <atomic>
#include <functional>

class OpzStampa;

namespace InvioEmail {

struct Esito {
    bool riuscito = false;
    QString errore;  // what went wrong, in Italian, when not riuscito
};

// The sender runs on a worker thread of its own, so the windows stay live while the server takes
// its time: it reads nothing but its arguments, and gives up soon (an Esito not riuscito) once
// `annulla` turns true.
using Inviatore =
    std::function<Esito(const OpzStampa &opzioni, const QString &filePdf, const std::atomic<bool> &annulla)>;
Inviatore &inviatore();

// What a send the clerk stopped ends with.
inline const QString InvioAnnullato = QStringLiteral("Invio email annullato: il messaggio non è stato spedito");

}  // namespace InvioEmail
