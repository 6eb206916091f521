#pragma once
// The process-wide state of the simulated calculator: stack, registers, flags,
// program memory, entry and prefix state, modes. Key functions live in headers
// under functions/ and in the engine's own headers for the entry keys.

#include "engine/RandomGenerator.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Calculator {

inline constexpr int kStackSize = 5;      // 0 LAST X, 1 X, 2 Y, 3 Z, 4 T
inline constexpr int kRegisterCount = 21; // R0..R9, R.0..R.9 (10..19), I (20)
inline constexpr int kIndexRegister = 20;
inline constexpr int kFlagCount = 10;
inline constexpr int kProgramLines = 1000; // lines 0..999, line 0 the start line

inline std::array<double, kStackSize> Stk{};
inline std::array<double, kRegisterCount> StoReg{};
inline std::array<bool, kFlagCount> bFlag{};
inline std::array<std::string, kProgramLines> PrgLst{};
inline std::vector<std::int64_t> GsbRtn;
inline std::int64_t prgLine = -1;
inline std::string dspLine = "0.00";
inline std::string editNum;
inline bool bEdit = false;
inline bool bLift = false;
inline bool bUndo = false;
inline std::string parVal;
inline std::string LastFn;
inline std::string lblSeq;
inline bool bPrgMode = false;
inline bool bPrgRun = false;
inline bool bPause = false;
inline bool bUser = false;
inline Tarvo::RandomGenerator randNum;

// Memory reset: factory contents of the calculator state, then a face redraw.
void InitMemory();

} // namespace Calculator
