/*
 * Keeps the engine's named values and enabled hook codes, and runs the bracket that pairs
 * before-hooks with after-hooks. A code enters the bracket only once its before-hook has let the
 * operation go on, and the last code entered is answered first; the destructor answers what is
 * still open. Window commands and the find panel look up the window's OspiteMotore when they run,
 * not in advance.
 */
#include "suite/ui/MotoreBase.h"

#include "suite/core/Errori.h"
#include "suite/core/Funzioni.h"
#include "suite/core/Domande.h"
#include "suite/ui/FunzioniUi.h"
#include "suite/ui/OspiteMotore.h"
#include "suite/ui/PannelloCerca.h"

#include <QWidget>

QVariant MotoreBase::LeggiVar(const QString &nome) const
{
    const auto it = m_var.find(nome.toLower());
    return it == m_var.end() ? QVariant() : it->second;
}

void MotoreBase::ScriviVar(const QString &nome, const QVariant &valore) { m_var[nome.toLower()] = valore; }

// ---- the hooks ----

void MotoreBase::abilitaGancio(int codice, bool abilita)
{
    // Removing the code first keeps it in the list at most once, however often it is enabled.
    m_ganciAttivi.removeAll(codice);
    if (abilita)
        m_ganciAttivi << codice;
}

void MotoreBase::completaArray(QVariantList &arr)
{
    while (arr.size() < 3)
        arr << QVariant();
}

QString MotoreBase::testoErrore(const std::exception &e)
{
    return QStringLiteral("Errore(%1): %2").arg(Funzioni::NumErrore(e)).arg(Funzioni::DescrizioneErrore(e));
}

void MotoreBase::segnala(const QString &testo)
{
    if (!testo.isEmpty())
        Domande::avvisa(testo);
}

MotoreBase::Parentesi::~Parentesi()
{
    try {
        chiudi(QStringLiteral("Errore"));
    } catch (...) {
    }
}

bool MotoreBase::Parentesi::apri(int op, QVariant &rit)
{
    rit = QString();
    const int r = m.gancioPrima(op, rit, arr);
    if (r != 0 || (conRit && !vuotoRit(rit))) {
        if (vuotoRit(rit))
            rit = rifiuto();
        return false;
    }
    aperti.push_back(op);
    return true;
}

int MotoreBase::Parentesi::chiudiUltimo(QVariant &esito)
{
    if (aperti.empty())
        return 0;
    const int op = aperti.back();
    // The code leaves the list before its hook runs, so a hook that throws is not called again for
    // it by the destructor.
    aperti.pop_back();
    return m.gancioDopo(op, esito, arr);
}

void MotoreBase::Parentesi::chiudi(const QVariant &esito)
{
    while (!aperti.empty()) {
        // Each after-hook gets its own copy of the outcome: what one writes does not reach the
        // next.
        QVariant rit = esito;
        chiudiUltimo(rit);
    }
}

// ---- commands of the window ----

bool MotoreBase::comandoFinestra(const QString &k, QWidget *finestra)
{
    OspiteMotore *f = OspiteMotore::di(finestra);
    if (k == u"chiudi") {
        if (f)
            f->ChiudiFrm();
        else if (finestra)
            finestra->close();
        return true;
    }
    if (k == u"menu") {
        if (f)
            f->MenuFrm();
        return true;
    }
    return false;
}

void MotoreBase::collegaCerca(PannelloCerca *pannello, QWidget *finestra, std::function<void()> esegui)
{
    // The QPointer turns null when the window is destroyed, so the connection never holds a
    // dangling pointer.
    QPointer<QWidget> f = finestra;
    connect(pannello, &PannelloCerca::richiestaCerca, this, [f, esegui = std::move(esegui)] {
        if (OspiteMotore *ospite = OspiteMotore::di(f))
            ospite->ButtonComando(QStringLiteral("Cerca"));
        else
            esegui();
    });
}
