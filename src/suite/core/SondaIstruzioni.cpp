#include "suite/core/SondaIstruzioni.h"

#include <atomic>

namespace {
std::atomic<qint64> g_istruzioni{0};
// The step run before each counted statement: set by tests only, while no statement runs, so
// reading it needs no lock.
std::function<void()> g_primaIstruzione;
std::atomic<bool> g_conPrimaIstruzione{false};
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
    g_conPrimaIstruzione.store(false, std::memory_order_release);
    g_primaIstruzione = std::move(passo);
    g_conPrimaIstruzione.store(static_cast<bool>(g_primaIstruzione), std::memory_order_release);
}
