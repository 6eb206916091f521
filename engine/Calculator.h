#pragma once
// The simulated calculator's process-wide state (stack, registers, flags, program memory, entry and
// prefix state, modes) and its entry and program keys; computing keys are in KeyFunctions.h.

#include "engine/RandomGenerator.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Tarvo {
struct ReadyOperand;
}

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

// Number entry and the stack (Entry.cpp).
void LiftStack();
void DropStack();
void EndOfEditing();
void EndOfEditNeutral();
void Key0_9(const std::string& digit);
void Key48();   // decimal point
void Key26();   // EEX
void Key16();   // CHS
void Key35();   // back-arrow
void Key4335(); // CLx
void Key42();   // f
void Key43();   // g

// Display lines (DisplayLines.cpp).
void DisplayX();
void DisplayEdit(); // the line of the number being keyed
void DisplayPrg();

// Program memory, step codes and key texts (ProgramMemory.cpp).
void PrgCodeEntry(const std::string& code);
std::string CodeToKeySeq(const std::string& code);
std::int64_t FetchLabel(const std::string& label);
// Every writer of PrgLst (program keys, memory reset, file load, state files, memory view, tests)
// calls this after changing lines: the runner and the label search keep their decodings until then.
void PrgLinesChanged();

// Step runner (StepRunner.cpp).
void ExecuteCommand();
// The fast run: steps while bPrgRun is set and no pause or error is pending, at most maxSteps. An
// error or a line outside 0..999 after a step runs R/S (Key31). Returns the steps run, dspLine exact.
std::int64_t RunFastSlice(std::int64_t maxSteps);

// Program-control keys (ProgramKeys.cpp).
void Key21();   // SST press
void Key22();   // GTO label
void Key2225(); // GTO I
void Key2248(); // GTO . nnn
void Key31();   // R/S as a stop
void Key32();   // GSB label
void Key3225(); // GSB I
void Key4211(); // run labels A to E
void Key4212();
void Key4213();
void Key4214();
void Key4215();
void Key4221(); // LBL
void Key4231(); // PSE
void Key4233(); // CLEAR PRGM
void Key4321(); // BST press
void Key4331(); // P/R
void Key4332(); // RTN
// GTO and GSB with the label's line read once by the runner (Tarvo::ReadyFn).
void Key22At(const Tarvo::ReadyOperand& label);
void Key32At(const Tarvo::ReadyOperand& label);

// PREFIX and MEM (PrefixMem.cpp).
void Key4235();
void Key4345();

} // namespace Calculator
