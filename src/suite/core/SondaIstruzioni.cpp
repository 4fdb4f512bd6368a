/*
 * Keeps a process-wide statement count and two optional hooks, one run by conta and one by
 * tracciata. Each hook is a plain function guarded by an atomic flag, so an unset hook costs one
 * atomic read. The origin passed to the trace is kept per thread.
 */
#include "suite/core/SondaIstruzioni.h"

#include <atomic>

namespace {
std::atomic<qint64> g_istruzioni{0};
// The step run before each counted statement: set by tests only, while no statement runs, so
// reading it needs no lock.
std::function<void()> g_primaIstruzione;
std::atomic<bool> g_conPrimaIstruzione{false};
// The same for the trace.
SondaIstruzioni::Traccia g_traccia;
std::atomic<bool> g_conTraccia{false};
thread_local const char *g_origine = nullptr;
}  // namespace

void SondaIstruzioni::conta()
{
    g_istruzioni.fetch_add(1, std::memory_order_relaxed);
    if (g_conPrimaIstruzione.load(std::memory_order_acquire))
        g_primaIstruzione();
}

qint64 SondaIstruzioni::eseguite() { return g_istruzioni.load(std::memory_order_relaxed); }

void SondaIstruzioni::imposta(std::function<void()> passo)
{
    // The flag goes down before the function changes and up after it, so a thread that reads it as
    // true also sees the complete function. An empty function leaves it down.
    g_conPrimaIstruzione.store(false, std::memory_order_release);
    g_primaIstruzione = std::move(passo);
    g_conPrimaIstruzione.store(static_cast<bool>(g_primaIstruzione), std::memory_order_release);
}

void SondaIstruzioni::traccia(Traccia funzione)
{
    g_conTraccia.store(false, std::memory_order_release);
    g_traccia = std::move(funzione);
    g_conTraccia.store(static_cast<bool>(g_traccia), std::memory_order_release);
}

void SondaIstruzioni::tracciata(::Motore motore, const QString &sql, const QVariantList &valori)
{
    if (g_conTraccia.load(std::memory_order_acquire))
        g_traccia(motore, sql, valori, g_origine);
}

bool SondaIstruzioni::tracciando() { return g_conTraccia.load(std::memory_order_acquire); }

SondaIstruzioni::Origine::Origine(const std::source_location &chiamante)
{
    // Only the outermost object sets m_segnata, so a nested one leaves the mark in place when it
    // goes.
    if (!g_origine && tracciando()) {
        g_origine = chiamante.file_name();
        m_segnata = true;
    }
}

SondaIstruzioni::Origine::~Origine()
{
    if (m_segnata)
        g_origine = nullptr;
}
