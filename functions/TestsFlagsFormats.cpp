#include "engine/KeyFunctions.h"

#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFrame.h"
#include "engine/PatternFormat.h"
#include "engine/Settings_Vars.h"
#include "functions/Operands.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// Tests, loop counters, flags, display formats and USER mode. A false test, a clear flag under FS?
// and a skipping loop counter add 1 to prgLine (the step runner adds its own 1, so exactly one line
// is passed over); from the keyboard the line moves the same way. None of these touches the stack.
namespace Calculator {

namespace {

void SkipLine() {
    if (prgLine < std::numeric_limits<std::int64_t>::max()) ++prgLine;
}

struct TestKey {
    bool (*holds)(double x, double y);
    const char* keyText;
};

// Exact comparisons of the stored Doubles; not-a-number makes every test false.
constexpr TestKey kXLessEqualY{[](double x, double y) { return x <= y; }, "[ X ≤ Y? ]→"};
constexpr TestKey kXGreaterY{[](double x, double y) { return x > y; }, "[ X > Y? ]→"};
constexpr TestKey kXNotEqualY{[](double x, double y) { return x < y || x > y; }, "[ X ≠ Y? ]→"};
constexpr TestKey kXEqualY{[](double x, double y) { return x == y; }, "[ X = Y? ]→"};
constexpr TestKey kXLessZero{[](double x, double) { return x < 0.0; }, "[ X < 0? ]→"};
constexpr TestKey kXGreaterZero{[](double x, double) { return x > 0.0; }, "[ X > 0? ]→"};
constexpr TestKey kXNotZero{[](double x, double) { return x < 0.0 || x > 0.0; }, "[ X ≠ 0? ]→"};
constexpr TestKey kXZero{[](double x, double) { return x == 0.0; }, "[ X = 0? ]→"};

void RunTest(const TestKey& test) {
    Tarvo::PrintEntryRow();
    const bool yes = test.holds(Stk[1], Stk[2]);
    if (!yes) SkipLine();
    EndOfEditing();
    Tarvo::PrintRow(test.keyText, yes ? "YES" : "NO");
}

// I read as n.xxxyy: the counter n is the integer part with its sign, goal xxx and step yy the five
// decimals of the fraction, rounded once so the binary value of a decimal fraction cannot move a
// digit. A fraction that rounds to 1 carries into the counter (2.999999 is 3.00000).
struct LoopNumber {
    double counter;
    int goal; // 0 to 999
    int step; // 1 to 99
};

constexpr double kFiveDecimals = 100000.0;

std::optional<LoopNumber> ReadLoopNumber(double i) {
    if (!std::isfinite(i)) return std::nullopt;
    double counter = std::trunc(i);
    // Exact in binary: the integer part of a Double is subtracted without rounding.
    auto decimals = static_cast<int>(std::lround(std::fabs(i - counter) * kFiveDecimals));
    if (decimals == static_cast<int>(kFiveDecimals)) {
        counter += i < 0.0 ? -1.0 : 1.0;
        decimals = 0;
    }
    const int step = decimals % 100;
    return LoopNumber{counter, decimals / 100, step == 0 ? 1 : step};
}

// The new I as n'.xxxyy; a negative counter takes goal and step below it.
double WriteLoopNumber(double counter, int goal, int step) {
    const double g = goal / 1000.0;
    const double s = step / kFiveDecimals;
    if (counter >= 0.0) return (g + counter) + s;
    return (counter - g) - s;
}

// The new I on the tape, by its own pattern (parsed once, at compile time):
// the calculator's separator settings do not apply to it.
constexpr Tarvo::NumberPattern
    kLoopNumber("+#,###,###,###,###,##0.00000;-#,###,###,###,###,##0.00000;+#,###,###,###,###,##0.00000");

enum class Count { Down, Up };

void LoopKey(Count count) {
    Tarvo::PrintEntryRow();
    const bool down = count == Count::Down;
    const auto loop = ReadLoopNumber(StoReg[kIndexRegister]);
    if (!loop) {
        return Tarvo::PostErrorAndEndEntry(down ? "ERROR: 'DSE' operation" : "ERROR: 'ISG' operation",
                                           "Index Register content is not a finite number.");
    }
    const double next = down ? loop->counter - loop->step : loop->counter + loop->step;
    StoReg[kIndexRegister] = WriteLoopNumber(next, loop->goal, loop->step);
    if (down ? next <= loop->goal : next > loop->goal) SkipLine();
    EndOfEditing();
    if (Global_Variables::bPrint)
        Tarvo::PrintRow(down ? "[ DSE ]→ I =" : "[ ISG ]→ I =", kLoopNumber.Format(StoReg[kIndexRegister]));
}

enum class FlagOp { Set, Clear, Test };

// A flag number outside 0 to 9 (only from a loaded step) is refused: it would
// lie outside the ten flags.
void FlagKey(FlagOp op, const std::string& name) {
    Tarvo::PrintEntryRow();
    const auto flag = Tarvo::SmallOperand(parVal, kFlagCount - 1);
    if (!flag) {
        return Tarvo::PostErrorAndEndEntry("ERROR: '" + name + "' operation",
                                           "Invalid flag number " + Tarvo::OperandText(parVal));
    }
    if (op == FlagOp::Set) bFlag[*flag] = true;
    if (op == FlagOp::Clear) bFlag[*flag] = false;
    const bool set = bFlag[*flag];
    if (op == FlagOp::Test && !set) SkipLine();
    EndOfEditing();
    if (Global_Variables::bPrint)
        Tarvo::PrintRow("[ " + name + " ] [ " + std::to_string(*flag) + " ] =", set ? "TRUE" : "FALSE");
}

// FIX, SCI, ENG: the format and the digit count are set before the end of
// entry, so the display line and the tape row already show the new format.
void FormatKey(const std::string& mode) {
    Tarvo::PrintEntryRow();
    const std::string keyed = parVal;
    const auto digits = Tarvo::SmallOperand(keyed, 9);
    if (!digits) {
        return Tarvo::PostErrorAndEndEntry("ERROR: '" + mode + "' operation",
                                           "Invalid number of decimals " + Tarvo::OperandText(keyed));
    }
    Settings_Vars::nDecs = *digits;
    Settings_Vars::fixMode = mode;
    EndOfEditing();
    if (Global_Variables::bPrint) Tarvo::PrintXRow("[ " + mode + " ] [ " + keyed + " ]→");
}

} // namespace

void Key4210() { RunTest(kXLessEqualY); }
void Key4220() { RunTest(kXGreaterY); }
void Key4230() { RunTest(kXNotEqualY); }
void Key4240() { RunTest(kXEqualY); }
void Key4310() { RunTest(kXLessZero); }
void Key4320() { RunTest(kXGreaterZero); }
void Key4330() { RunTest(kXNotZero); }
void Key4340() { RunTest(kXZero); }

void Key4205() { LoopKey(Count::Down); }
void Key4206() { LoopKey(Count::Up); }

void Key4304() { FlagKey(FlagOp::Set, "SF"); }
void Key4305() { FlagKey(FlagOp::Clear, "CF"); }
void Key4306() { FlagKey(FlagOp::Test, "FS?"); }

void Key4207() { FormatKey("FIX"); }
void Key4208() { FormatKey("SCI"); }
void Key4209() { FormatKey("ENG"); }

void Key4245() {
    Tarvo::PrintEntryRow();
    bUser = !bUser;
    EndOfEditing();
    if (Global_Variables::bPrint) Tarvo::PrintXRow(std::string("[ USER ]→") + (bUser ? "ON" : "OFF"));
}

} // namespace Calculator
