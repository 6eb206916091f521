// Steps per second of the step runner on a loop that does what programs do:
// number entry, arithmetic, STO and RCL, a loop counter and a jump back.

#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const std::vector<std::string> kLoop = {
    "42|21|1",  // LBL 1
    "45|1",     // RCL 1
    "2",        // 2
    "40",       // +
    "44|1",     // STO 1
    "1",        // 1
    "48",       // .
    "5",        // 5
    "20",       // ×
    "44|40|2",  // STO + 2
    "45|25",    // RCL I
    "43|20",    // x>0?
    "42|5",     // DSE
    "22|1",     // GTO 1
    "43|32",    // RTN
};

void Load() {
    Settings_Vars::InitSettings();
    Calculator::InitMemory();
    Global_Variables::bPrint = false;
    for (std::size_t i = 0; i < kLoop.size(); ++i) Calculator::PrgLst[i + 1] = kLoop[i];
    Calculator::StoReg[Calculator::kIndexRegister] = 1e9; // DSE counts down from here
}

void BM_RunLoop(benchmark::State& state) {
    Load();
    Calculator::prgLine = 1;
    Calculator::bPrgRun = true;
    for (auto _ : state) {
        if (!Calculator::bPrgRun || Global_Variables::bError) {
            Global_Variables::bError = false;
            Calculator::prgLine = 1;
            Calculator::bPrgRun = true;
        }
        Calculator::ExecuteCommand();
    }
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunLoop);

} // namespace

BENCHMARK_MAIN();
