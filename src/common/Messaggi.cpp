#include "common/Messaggi.h"

#include "suite/core/Domande.h"
#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"

namespace Comune::Messaggi {

namespace {
Input *g_input = nullptr;
Splash *g_splash = nullptr;
}  // namespace

Splash *impostaSplash(Splash *s)
{
    Splash *prima = g_splash;
    g_splash = s;
    return prima;
}

void mostraSplash(const DatiSplash &dati)
{
    if (g_splash)
        g_splash->mostra(dati);
}

void chiudiSplash()
{
    if (g_splash)
        g_splash->chiudi();
}

int chiedi(const QString &testo, const QStringList &pulsanti, int predefinito)
{
    return Domande::chiedi(testo, pulsanti, predefinito);
}

void avvisa(const QString &testo) { Domande::avvisa(testo); }

QString testoErrore(int numero, const QString &testo)
{
    return QStringLiteral("Errore(%1): %2").arg(numero).arg(testo);
}

void MsgErrBox(const QString &testo, int numero) { avvisa(testoErrore(numero, testo)); }

Messaggio avviso(const QString &testo) { return {Messaggio::Genere::Avviso, testo}; }

Messaggio errore(const std::exception &e)
{
    return {Messaggio::Genere::Errore, testoErrore(Funzioni::NumErrore(e), Funzioni::DescrizioneErrore(e))};
}

void mostra(const Messaggio &m) { avvisa(m.testo); }

void MsgErrfrm(const std::exception &e) { mostra(errore(e)); }

Input *impostaInput(Input *input)
{
    Input *prima = g_input;
    g_input = input;
    return prima;
}

std::optional<QString> InputBox(const QString &domanda, const QString &titolo, const QString &predefinito)
{
    if (!g_input)
        return std::nullopt;
    return g_input->chiediTesto(domanda, titolo, predefinito);
}

}  // namespace Comune::Messaggi
