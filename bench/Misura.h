#pragma once
// The timing of a benchmark's measured part and the statements it ran: each iteration's time is
// what `f` took (manual time), and the counter "istruzioni" the statements per iteration, through
// the Qt driver or straight through the engine.
#include "suite/core/GestDb.h"
#include "suite/core/LettorePg.h"
#include "suite/core/LettoreSqlite.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

// A statement the PostgreSQL reader runs is counted by GestDb too: only the SQLite reader's come on top.
inline qint64 istruzioniEseguite() { return GestDb::IstruzioniEseguite() + LettoreSqlite::istruzioni(); }

template <class F>
void misura(benchmark::State &stato, qint64 &istruzioni, F &&f)
{
    const qint64 prima = istruzioniEseguite();
    const auto inizio = std::chrono::steady_clock::now();
    f();
    stato.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count());
    istruzioni += istruzioniEseguite() - prima;
}

inline void conta(benchmark::State &stato, qint64 istruzioni)
{
    const double n = static_cast<double>(stato.iterations());
    stato.counters["istruzioni"] = n > 0 ? static_cast<double>(istruzioni) / n : 0;
}

}  // namespace bench
