// Entry point of every benchmark: Qt's SQL drivers want an application object, the routines of
// the base a program state.
#include "suite/core/StatoProgramma.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    StatoProgramma stato;
    StatoProgramma::Installa installa(stato);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
