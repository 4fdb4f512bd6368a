#include "common/Messaggi.h"

#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/ui/Domande.h"

#include <QApplication>
#include <QInputDialog>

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

void MsgErrfrm(const std::exception &errore)
{
    MsgErrBox(Funzioni::DescrizioneErrore(errore), Funzioni::NumErrore(errore));
}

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

std::optional<QString> InputDialogo::chiediTesto(const QString &domanda, const QString &titolo,
                                                 const QString &predefinito)
{
    bool ok = false;
    const QString t = QInputDialog::getText(QApplication::activeWindow(), titolo, domanda, QLineEdit::Normal,
                                            predefinito, &ok);
    if (!ok)
        return std::nullopt;
    return t;
}

}  // namespace Comune::Messaggi
