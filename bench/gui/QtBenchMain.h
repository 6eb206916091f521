#pragma once
// main() of a benchmark of the Qt layer, as BENCHMARK_MAIN() is for the engine's:
// offscreen unless the environment names a platform, one QApplication for all.

#include <QApplication>

#include <benchmark/benchmark.h>

#define TARVO_QT_BENCHMARK_MAIN()                                                                            \
    int main(int argc, char** argv) {                                                                        \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");         \
        QApplication app(argc, argv);                                                                        \
        benchmark::Initialize(&argc, argv);                                                                  \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;                                    \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }
