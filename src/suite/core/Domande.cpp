#include "suite/core/Domande.h"

namespace Domande {

namespace {
Interlocutore *g_attuale = nullptr;
}

Interlocutore *imposta(Interlocutore *i)
{
    Interlocutore *prima = g_attuale;
    g_attuale = i;
    return prima;
}

Interlocutore *attuale() { return g_attuale; }

int chiedi(const QString &testo, const QStringList &pulsanti, int predefinito)
{
    if (!g_attuale)
        return 0;
    return g_attuale->chiedi(testo, pulsanti, predefinito);
}

void avvisa(const QString &testo) { chiedi(testo, {QStringLiteral("&Ok")}, 1); }

}  // namespace Domande
