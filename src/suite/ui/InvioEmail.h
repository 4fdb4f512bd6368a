#pragma once
// How the print job e-mails a printed PDF: it hands the options (the "Email…" named values the
// program wrote into them) and the file to the sender the print layer installs. Without one
// installed nothing is sent and the job says so.
#include <QString>
#include <functional>

class OpzStampa;

namespace InvioEmail {

struct Esito {
    bool riuscito = false;
    QString errore;  // what went wrong, in Italian, when not riuscito
};

using Inviatore = std::function<Esito(const OpzStampa &opzioni, const QString &filePdf)>;
Inviatore &inviatore();

}  // namespace InvioEmail
