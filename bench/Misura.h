#pragma once
// The timing of a benchmark's measured part and the statements it ran: each iteration's time is
// what `f` took (manual time), and the counter "istruzioni" the statements per iteration.
#include "suite/core/GestDb.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

template <class F>
void misura(benchmark::State &stato, qint64 &istruzioni, F &&f)
{
    const qint64 prima = GestDb::IstruzioniEseguite();
    const auto inizio = std::chrono::steady_clock::now();
    f();
    stato.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count());
    istruzioni += GestDb::IstruzioniEseguite() - prima;
}

inline void conta(benchmark::State &stato, qint64 istruzioni)
{
    const double n = static_cast<double>(stato.iterations());
    stato.counters["istruzioni"] = n > 0 ? static_cast<double>(istruzioni) / n : 0;
}

}  // namespace bench
