#pragma once
#include "RatioReport.h"

#include <QApplication>
#include <benchmark/benchmark.h>

// Like BENCHMARK_MAIN, with an application object for the grids (offscreen unless a platform
// is set); `run` runs the benchmarks.
#define FEEBOOK_BENCH_MAIN_RUNNING(run)                                                                      \
    int main(int argc, char** argv) {                                                                        \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");         \
        QApplication app(argc, argv);                                                                        \
        benchmark::Initialize(&argc, argv);                                                                  \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;                                    \
        run;                                                                                                 \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }

#define FEEBOOK_BENCH_MAIN() FEEBOOK_BENCH_MAIN_RUNNING(benchmark::RunSpecifiedBenchmarks())

// For benchmarks named "<action>/page/<case>" and "<action>/raw/<case>": the usual output, then
// a table of each page figure beside its raw one.
#define FEEBOOK_BENCH_RATIO_MAIN() FEEBOOK_BENCH_MAIN_RUNNING(RunBenchmarksWithRatios())
