/*
 * Times repeated calls to Calculator::InitMemory under Google Benchmark.
 */
#include "engine/Calculator.h"

#include <benchmark/benchmark.h>

static void BM_InitMemory(benchmark::State& state) {
    for (auto _ : state) {
        Calculator::InitMemory();
        // Marking the program list's storage as used keeps the compiler from optimising the call
        // away.
        benchmark::DoNotOptimize(Calculator::PrgLst.data());
    }
}
BENCHMARK(BM_InitMemory);

BENCHMARK_MAIN();
