#pragma once
// Small helpers the detail window's source files share; not for use outside the detail window.
#include "common/ui/UtilitaUi.h"
#include "shell/Avanzamento.h"
#include "shell/EventoSicuro.h"
#include "shell/FinestreStato.h"
#include "shell/MsgCom.h"
#include "shell/Respiro.h"
#include "suite/core/Funzioni.h"
#include "suite/core/FunzioniTesto.h"
#include "suite/core/GestDb.h"
#include "suite/core/MenuClient.h"
#include "suite/core/StatoProgramma.h"
#include "suite/ui/FinestraBase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QString>
#include <QWidget>
#include <algorithm>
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

// A long run of the window (a reader file's load): the hourglass at once and, for a run of more
// than a few items, the progress window from the first item on, with the items done as it goes.
// An item read whose write comes later counts half when read and half when written, so the
// count reaches the total when the run's last write ends, not before its writes begin.
// The display repaints itself at each count, and every few hundredths of a second (respira) the
// program answers the window manager and paints (Respiro). A question or a notice in the middle
// of the run is asked with both put away (PausaAvanzamento) and both come back after it. The
// windows' closes meanwhile are refused, the progress window's stops the run (fermata).
class AvanzamentoLungo {
public:
    AvanzamentoLungo(qint64 totale, const QString &messaggio) : m_totale(totale), m_messaggio(messaggio)
    {
        m_orologio.start();
    }
    ~AvanzamentoLungo()
    {
        if (m_aperto)
            Avanzamento::globale().Chiudi();
    }
    AvanzamentoLungo(const AvanzamentoLungo &) = delete;
    AvanzamentoLungo &operator=(const AvanzamentoLungo &) = delete;
    // One more item read: done, or (daScrivere) with its write still to come (scritti).
    void avanza(bool daScrivere = false)
    {
        if (!m_avviato) {
            m_avviato = true;
            if (m_totale > Soglia) {
                Avanzamento &a = Avanzamento::globale();
                a.ImpostaForm(nullptr);
                a.Apri(m_totale, m_messaggio, m_messaggio);
                m_aperto = true;
                Respiro::lascia();
                m_orologio.restart();
            }
        }
        m_mezzi += daScrivere ? 1 : 2;
        mostra(false);
        respira();
    }
    // `n` items read before are written now.
    void scritti(qint64 n)
    {
        m_mezzi += n;
        mostra(true);
        respira();
    }
    // Between two steps of the run: the program answers and paints when it last did a while ago.
    void respira()
    {
        if (m_orologio.elapsed() < IntervalloMs)
            return;
        Respiro::lascia();
        m_orologio.restart();
    }
    // The clerk closed the progress window: the run ends as at "Interrompi".
    bool fermata() const { return m_guardia.fermata(); }

private:
    // The count every few items, or now.
    void mostra(bool ora)
    {
        const qint64 fatti = std::min(m_mezzi / 2, m_totale);
        if (!m_aperto || !Avanzamento::globale().aperto() || (!ora && fatti / Passo == m_mostrati / Passo))
            return;
        Avanzamento::globale().Avanza(fatti);
        m_mostrati = fatti;
    }

    static constexpr qint64 Soglia = 100, Passo = 50, IntervalloMs = 25;
    qint64 m_totale;
    QString m_messaggio;
    // The hourglass from the start; one that was on before the run stays on for whoever set it.
    const Comune::ClessidraAccesa m_clessidra;
    GuardiaChiusure m_guardia;
    bool m_avviato = false, m_aperto = false;
    qint64 m_mezzi = 0, m_mostrati = 0;
    QElapsedTimer m_orologio;
};

class PausaAvanzamento {
public:
    PausaAvanzamento()
        : m_clessidra(Comune::ClessidraAttiva()), m_aperto(Avanzamento::globale().aperto()),
          m_messaggio(Avanzamento::globale().messaggio()), m_fatti(Avanzamento::globale().fatti()),
          m_totale(Avanzamento::globale().totale())
    {
        if (m_aperto)
            Avanzamento::globale().Chiudi();
        Comune::Clessidra(false);
    }
    ~PausaAvanzamento()
    {
        if (m_aperto) {
            Avanzamento &a = Avanzamento::globale();
            a.ImpostaForm(nullptr);
            a.Apri(m_totale, m_messaggio, m_messaggio);
            a.Avanza(m_fatti);
        }
        if (m_clessidra)
            Comune::Clessidra(true);
    }
    PausaAvanzamento(const PausaAvanzamento &) = delete;
    PausaAvanzamento &operator=(const PausaAvanzamento &) = delete;

private:
    bool m_clessidra, m_aperto;
    QString m_messaggio;
    qint64 m_fatti, m_totale;
};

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

// ---- the one way a line's window opens and ends ----
//
// Every window of a line (levels, serials, lots, reader files, e-invoice data, language note,
// accrual dates) is opened by apriFinestraRiga and ends through finestraRigaChiusa and
// lasciaFinestraRiga:
//  - the detail window makes the window with its factory, fills its data from the line and holds
//    it in its member `figlia`;
//  - apriFinestraRiga opens it as the detail's child (FinestraBase::apriFiglia): `carica` loads
//    it and prepares what it shows; a window whose load answers false, throws, or leaves it not
//    loaded (oiLoadOk other than 1) calls nobody back and is let go at once (it was never
//    shown), and the detail is enabled again; a loaded one is shown and brought forward;
//  - its callback (`dopo`, the detail's Dopo… member) takes the window out of `figlia` with
//    finestraRigaChiusa, which gives the detail back to the clerk; reads what the window handed
//    back; and lets the window go with lasciaFinestraRiga, once its close has returned.
// The windows themselves are listed in detail/FinestreRiga.h.

// The window of a line held in `figlia` let go: deleted once the events in hand have been dealt
// with (it may be the one closing, whose close has not yet returned).
template <class F>
void lasciaFinestraRiga(std::unique_ptr<F> finestra)
{
    if (finestra)
        finestra.release()->finestra()->deleteLater();
}

// Opens the line's window held in `figlia` as the child of `dettaglio`; see above.
template <class F>
bool apriFinestraRiga(FinestraBase &dettaglio, std::unique_ptr<F> &figlia, std::function<void()> dopo,
                      const std::function<bool(F &)> &carica)
{
    if (!figlia)
        return false;
    F &f = *figlia;
    FinestraBase *w = f.finestra();
    bool aperta = false;
    try {
        aperta = dettaglio.apriFiglia(w, std::move(dopo), [&f, w, &carica] {
            if (!carica(f) || w->oiLoadOk != 1)
                return false;
            w->show();
            w->raise();
            w->activateWindow();
            return true;
        });
    } catch (...) {
        figlia.reset();
        throw;
    }
    if (!aperta)
        figlia.reset();
    return aperta;
}

// The line's window held in `figlia` has closed (the callback of apriFinestraRiga): it is taken
// out of `figlia` and, when it was still held, the detail window `dettaglio` is given back to the
// clerk. The caller reads the window's results, then lets it go (lasciaFinestraRiga).
template <class F>
std::unique_ptr<F> finestraRigaChiusa(QWidget &dettaglio, std::unique_ptr<F> &figlia)
{
    std::unique_ptr<F> finestra = std::move(figlia);
    if (!finestra)
        return finestra;
    dettaglio.setEnabled(true);
    dettaglio.show();
    dettaglio.raise();
    dettaglio.activateWindow();
    return finestra;
}

}  // namespace FattDettInterno
