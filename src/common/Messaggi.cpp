/*
 * Passes questions, notices, typed-text requests and the splash on to whatever the shell has
 * installed. Questions and notices go to Domande; the Input and Splash pointers sit in the service
 * registry, reached through two tag types. A caught exception becomes a Messaggio in errore, and
 * mostra sends its text to avvisa.
 */
#include "common/Messaggi.h"

#include "suite/core/Domande.h"
#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/Servizi.h"

namespace Comune::Messaggi {

namespace {
struct ServizioInput {
    using Tipo = Input *;
    static Tipo predefinito() { return nullptr; }
};
struct ServizioSplash {
    using Tipo = Splash *;
    static Tipo predefinito() { return nullptr; }
};
// Returns a reference, so that impostaInput can replace the stored pointer itself.
Input *&inputInstallato() { return servizi().di<ServizioInput>(); }
Splash *&splashInstallato() { return servizi().di<ServizioSplash>(); }
}  // namespace

Splash *impostaSplash(Splash *s)
{
    // The previous pointer is read before it is overwritten, so a caller can put it back later.
    Splash *prima = splashInstallato();
    splashInstallato() = s;
    return prima;
}

void mostraSplash(const DatiSplash &dati)
{
    if (splashInstallato())
        splashInstallato()->mostra(dati);
}

void chiudiSplash()
{
    if (splashInstallato())
        splashInstallato()->chiudi();
}

int chiedi(const QString &testo, const QStringList &pulsanti, int predefinito)
{
    return Domande::chiedi(testo, pulsanti, predefinito);
}

void avvisa(const QString &testo) { Domande::avvisa(testo); }

QString testoErrore(int numero, const QString &testo)
{
    // The text is inserted last, so a "%1" inside it stays as written.
    return QStringLiteral("Errore(%1): %2").arg(numero).arg(testo);
}

void MsgErrBox(const QString &testo, int numero) { avvisa(testoErrore(numero, testo)); }

Messaggio avviso(const QString &testo) { return {Messaggio::Genere::Avviso, testo}; }

Messaggio errore(const std::exception &e)
{
    // An expected refusal reads as the clerk's words, not as an error.
    if (const auto *r = dynamic_cast<const Rifiuto *>(&e))
        return avviso(r->testo());
    return {Messaggio::Genere::Errore, testoErrore(Funzioni::NumErrore(e), Funzioni::DescrizioneErrore(e))};
}

void mostra(const Messaggio &m) { avvisa(m.testo); }

void MsgErrfrm(const std::exception &e) { mostra(errore(e)); }

Input *impostaInput(Input *input)
{
    Input *prima = inputInstallato();
    inputInstallato() = input;
    return prima;
}

std::optional<QString> InputBox(const QString &domanda, const QString &titolo, const QString &predefinito)
{
    // An empty optional means cancelled, which differs from an empty text confirmed by the user.
    if (!inputInstallato())
        return std::nullopt;
    return inputInstallato()->chiediTesto(domanda, titolo, predefinito);
}

}  // namespace Comune::Messaggi
