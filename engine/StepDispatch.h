#pragma once
// One table from a StepCode to the key function that runs it, used by the step runner and the face's
// run-mode dispatch: a key typed and the same step run call one function with one operand in parVal.

#include "engine/Calculator.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Tarvo {

using KeyFn = void (*)();

// A step's operand as written and its value, read once when the step's line
// is decoded (ProgramMemory.h) and kept until the program changes.
struct ReadyOperand {
    std::string_view text;
    std::int64_t value;
};
// A key function taking its operand so read instead of from parVal; it leaves every state as it does
// with the operand in parVal, parVal included (both end with the end of entry, which empties it).
using ReadyFn = void (*)(const ReadyOperand&);

// What the runner reads once from an operand for a row's ReadyFn.
enum class Prepare : std::uint8_t {
    None,
    Register,    // a digit operand: the register 0 to 9 (other operands go by parVal)
    DotRegister, // a digit operand: the register R.0 to R.9 (10 to 19)
    Label,       // the line of the label, searched from the step's own line (-1: none)
};

// What the operand (the last field) of a step must be for the step to run.
enum class StepOperand : std::uint8_t {
    None,  // one-key step: parVal is left alone
    Code,  // two-key step with a fixed second key: parVal is that key's code
    Digit, // "0" to "9"
    Label, // "0" to "9", "11" to "15"
    Any,   // handed over as it stands: the key function refuses a bad one itself
};

inline constexpr std::uint8_t kAnyKey = 0xFF; // second key decided by the operand class

struct StepRow {
    std::uint8_t fields; // 1, 2 or 3 (a step of more fields uses its first three)
    std::uint8_t first;  // first key code
    std::uint8_t second; // second key code, or kAnyKey
    StepOperand operand;
    KeyFn fn;            // nullptr for the digit keys, which run Key0_9 with the digit
    bool advances;       // false for GTO and GSB: they choose the next line themselves
    bool keepsSigmaMark; // number entry, Σ+ and Σ− leave LastFn "49" in a run
    Prepare prepare = Prepare::None;
    ReadyFn ready = nullptr; // the runner's way in when prepare reads the operand
};

enum class StepKind : std::uint8_t {
    Run,        // a row matched and its operand is valid
    Refused,    // no row, or an operand out of its class: an error
    PassedOver, // three or more fields with a first key other than 42 to 45
};

struct StepMatch {
    StepKind kind = StepKind::Refused;
    const StepRow* row = nullptr;
    std::string_view operand; // points into the code that was matched
};

// The first three "|"-separated fields of a StepCode; count is 1, 2 or 3
// (3 also for a step of more fields, whose later fields nobody reads).
struct StepFields {
    std::array<std::string_view, 3> field{};
    std::size_t count = 0;
};
StepFields SplitStep(std::string_view code);

// Fields are compared as exact text: "07" is no key, "7" is.
StepMatch MatchStep(std::string_view code);

// The digit keys' row: Key0_9 with the digit of the row's key code.
void RunDigitStep(const StepRow& row);

// Hands the operand over in Calculator::parVal (not for one-key steps) and calls the row's function.
// match.kind must be Run, and its operand must not point into parVal. Inline, copying a character
// at a time, because the runner calls it for every step and operands are a few characters.
inline void RunStep(const StepMatch& match) {
    const StepRow& row = *match.row;
    if (row.operand != StepOperand::None) {
        Calculator::parVal.clear();
        for (const char c : match.operand) Calculator::parVal.push_back(c);
    }
    if (row.fn != nullptr) row.fn();
    else RunDigitStep(row);
}

} // namespace Tarvo
