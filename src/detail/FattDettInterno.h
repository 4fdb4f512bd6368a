#pragma once
// Small helpers the detail window's source files share; not for use outside the detail window.
#include "shell/EventoSicuro.h"
#include "shell/MsgCom.h"
#include "suite/core/Funzioni.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/MenuClient.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FinestraBase.h"

#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace FattDettInterno {

// Two codes are the same code whatever their case and surrounding blanks.
inline bool uguale(const QString &a, const QString &b) { return Funzioni::UgualeTesto(a.trimmed(), b.trimmed()); }

// Two texts are the same whatever their case (blanks count).
inline bool stessoTesto(const QString &a, const QString &b) { return Funzioni::UgualeTesto(a, b); }

// A text is blank (empty or spaces only).
inline bool vuoto(const QString &s) { return Funzioni::Vuoto(QVariant(s)); }

// The level code of a line without levels.
inline const QString LivelloVuoto = QStringLiteral("~\u00e7~");

// The value, or the fallback when it is empty.
inline QString oppure(const QString &valore, const QString &predefinito) { return valore.isEmpty() ? predefinito : valore; }

// The program parameters of the members' zone (the zone, and a revenue account per article group)
// live in their own section; installations set up before it was renamed still keep them in the
// old one, read when the new section lacks the key.
inline const QString kSezioneSoci = QStringLiteral("RorovDF");
inline const QString kSezioneSociVecchia = QStringLiteral("VeskoDF");

// A company variable of the menu; empty without a menu.
inline QString variabileMenu(const QString &nome)
{
    MenuClient *menu = stato().menu;
    return menu ? menu->LeggiVar(nome, QString()).toString() : QString();
}

using Eventi::sicuro;

// Runs one step of a routine whose steps each go on whatever the one before did: a failure
// skips that step only.
template <class F>
void passo(F &&f)
{
    try {
        std::forward<F>(f)();
    } catch (const std::exception &) {
    }
}

// A line's window (held in `figlia`) has closed: the detail window `dettaglio` is given back to
// the clerk, and the line's window, when still held, is let go once the close has returned.
template <class F>
void dopoFiglia(QWidget &dettaglio, std::unique_ptr<F> &figlia)
{
    std::unique_ptr<F> finestra = std::move(figlia);
    dettaglio.setEnabled(true);
    dettaglio.show();
    dettaglio.raise();
    dettaglio.activateWindow();
    if (finestra)
        finestra.release()->finestra()->deleteLater();
}

// Opens the line's window held in `figlia` as the child of `dettaglio`, with `carica` as its
// load; a window that did not load, or threw, is let go (the next request makes another).
template <class F>
bool apriFigliaRiga(FinestraBase &dettaglio, std::unique_ptr<F> &figlia, std::function<void()> dopo,
                    const std::function<bool()> &carica)
{
    bool aperta = false;
    try {
        aperta = dettaglio.apriFiglia(figlia->finestra(), std::move(dopo), carica);
    } catch (...) {
        figlia.reset();
        throw;
    }
    if (!aperta)
        figlia.reset();
    return aperta;
}

}  // namespace FattDettInterno
