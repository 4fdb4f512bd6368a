// Entry point of every benchmark: Qt's SQL drivers want an application object, and the window
// benchmarks a widget one (off screen unless a platform is named); the program state is the
// benchmark's own.
#include "BenchDb.h"
#include "suite/core/StatoProgramma.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    StatoProgramma stato;
    StatoProgramma::Installa installa(stato);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::rimuoviBasiDati();
    return 0;
}
