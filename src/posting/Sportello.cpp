/*
 * Routes what a run says to whichever clerk sits in one shared service slot. Questions and notices
 * look the slot up again at each call, so a clerk installed midway receives the next one. Failures
 * are worded in one place, then go to either the error box or the system's box.
 */
#include "posting/Sportello.h"
#include "suite/core/Servizi.h"

namespace Sportello {

namespace {

// No clerk: nothing shown, every question answered as its last button.
class Muto final : public Impiegato {
public:
    int chiedi(const QString &, const QStringList &pulsanti, const QString &) override
    {
        // Buttons count from 1, so the size is the last one: three captions give 3, an empty list
        // 0, which means no answer.
        return static_cast<int>(pulsanti.size());
    }
    void mostra(const Messaggio &) override {}
    void avvisaSistema(const Messaggio &) override {}
    void mostraErrAggMov(const DatiErrAggMov &) override {}
    void ospitaAvanzamento(bool) override {}
    void apriAvanzamento(SedeAvanzamento, int64_t, const QString &, const QString &) override {}
    void totaleAvanzamento(int64_t, int64_t) override {}
    void avanza(int64_t, const QString &) override {}
    void messaggioAvanzamento(const QString &) override {}
    void chiudiAvanzamento() override {}
    void clessidra(bool) override {}
};

struct ServizioImpiegato {
    using Tipo = Impiegato *;
    static Tipo predefinito() { return nullptr; }
};

}  // namespace

// The slot keeps a bare pointer: the clerk must outlive its stay there, and the returned one lets
// a caller put it back.
Impiegato *imposta(Impiegato *impiegato) { return std::exchange(servizi().di<ServizioImpiegato>(), impiegato); }

Impiegato &attuale()
{
    // Static, so the reference returned stays valid.
    static Muto muto;
    Impiegato *i = servizi().di<ServizioImpiegato>();
    return i ? *i : muto;
}

int chiedi(const QString &testo, const QStringList &pulsanti, const QString &titolo)
{
    return attuale().chiedi(testo, pulsanti, titolo);
}

void avvisa(const QString &testo) { attuale().mostra(Comune::Messaggi::avviso(testo)); }

Messaggio errore(const std::exception &e, const QString &pri, const QString &dop)
{
    Messaggio m = Comune::Messaggi::errore(e);
    m.testo = pri + m.testo + dop;
    return m;
}

void mostraErrore(const std::exception &e, const QString &pri, const QString &dop)
{
    attuale().mostra(errore(e, pri, dop));
}

void avvisaErroreSistema(const std::exception &e) { attuale().avvisaSistema(errore(e)); }

}  // namespace Sportello
