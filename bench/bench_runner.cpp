// Steps per second of the step runner on a loop that does what programs do:
// number entry, arithmetic, STO and RCL, a loop counter and a jump back.
// Two paths: one ExecuteCommand per step (normal speed, SST) and the fast
// run in slices (RunFastSlice), each with the tape off.
//
// Instructions per step, which a busy machine cannot move (RelWithDebInfo build):
//   valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect='*RunSteps*'
//     build/bench/bench_runner --steps=1000000 [--single]
// as one command line; the "Collected" count it prints divided by 1,000,000 is
// the instructions per step (RunFastSlice, or one ExecuteCommand with --single).

#include "bench/LoopProgram.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kSlice = 1000;

using TarvoBench::LoadLoop;

// A run that ended (the counter ran out) starts again from line 1.
void KeepRunning() {
    if (Calculator::bPrgRun && !Global_Variables::bError) return;
    Global_Variables::bError = false;
    Calculator::StoReg[Calculator::kIndexRegister] = TarvoBench::kLoopCount;
    Calculator::prgLine = 1;
    Calculator::bPrgRun = true;
}

void BM_ExecuteCommand(benchmark::State& state) {
    LoadLoop();
    for (auto _ : state) {
        KeepRunning();
        Calculator::ExecuteCommand();
    }
    state.counters["steps/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExecuteCommand);

void BM_RunFastSlice(benchmark::State& state) {
    LoadLoop();
    std::int64_t steps = 0;
    for (auto _ : state) {
        KeepRunning();
        steps += Calculator::RunFastSlice(kSlice);
    }
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
    state.counters["steps"] = benchmark::Counter(static_cast<double>(steps));
}
BENCHMARK(BM_RunFastSlice);

enum class Path { Single, Fast };

// The measured part of a --steps run, kept out of line so callgrind can count it alone.
[[gnu::noinline]] std::int64_t RunSteps(Path path, std::int64_t steps) {
    std::int64_t done = 0;
    while (done < steps) {
        KeepRunning();
        if (path == Path::Fast) {
            done += Calculator::RunFastSlice(std::min(kSlice, steps - done));
        } else {
            Calculator::ExecuteCommand();
            ++done;
        }
    }
    return done;
}

} // namespace

int main(int argc, char** argv) {
    std::int64_t steps = 0;
    Path path = Path::Fast;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--steps=", 8) == 0) steps = std::atoll(argv[i] + 8);
        if (std::strcmp(argv[i], "--single") == 0) path = Path::Single;
    }
    if (steps > 0) {
        LoadLoop();
        std::printf("%lld steps\n", static_cast<long long>(RunSteps(path, steps)));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
