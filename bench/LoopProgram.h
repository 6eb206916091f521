#pragma once
// The program the run benchmarks run: number entry, arithmetic, STO and RCL, a
// loop counter and a jump back. Each pass of LBL A .. GTO A is kLoopPassSteps
// steps and counts the index register I down by one.

#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"

#include <string>
#include <vector>

namespace TarvoBench {

inline const std::vector<std::string> kLoop = {
    "42|21|11", // LBL A
    "1",        // 1
    "45|1",     // RCL 1
    "40",       // +
    "44|1",     // STO 1
    "2",        // 2
    "20",       // ×
    "42|5",     // DSE
    "22|11",    // GTO A
    "43|32",    // RTN
};
inline constexpr std::int64_t kLoopPassSteps = 9;
inline constexpr double kLoopCount = 1e9; // DSE counts down from here

// Factory state, tape off, the program on lines 1 to 10.
inline void LoadLoop() {
    Settings_Vars::InitSettings();
    Calculator::InitMemory();
    Global_Variables::bPrint = false;
    for (std::size_t i = 0; i < kLoop.size(); ++i) Calculator::PrgLst[i + 1] = kLoop[i];
    Calculator::PrgLinesChanged();
    Calculator::StoReg[Calculator::kIndexRegister] = kLoopCount;
}

} // namespace TarvoBench
