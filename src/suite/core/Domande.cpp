/*
 * Passes the engines' questions and notices to one replaceable Interlocutore kept in servizi(); a
 * notice is a one-button question, and chiedi looks the object up on each call, answering 0 when
 * there is none.
 */
#include "suite/core/Domande.h"
#include "suite/core/Servizi.h"

namespace Domande {

namespace {
struct ServizioInterlocutore {
    using Tipo = Interlocutore *;
    static Tipo predefinito() { return nullptr; }
};
}  // namespace

Interlocutore *imposta(Interlocutore *i) { return std::exchange(servizi().di<ServizioInterlocutore>(), i); }

Interlocutore *attuale() { return servizi().di<ServizioInterlocutore>(); }

int chiedi(const QString &testo, const QStringList &pulsanti, int predefinito)
{
    Interlocutore *i = attuale();
    return i ? i->chiedi(testo, pulsanti, predefinito) : 0;
}

void avvisa(const QString &testo) { chiedi(testo, {QStringLiteral("&Ok")}, 1); }

}  // namespace Domande
