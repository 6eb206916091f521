/*
 * Carries out the storage keys: plain, dotted, indirect and index-register store, recall and
 * exchange; register arithmetic in both directions; and clearing all registers and flags. Each key
 * is a constexpr table entry, a RegisterKey or an ArithmeticKey, and one shared runner reads that
 * entry, so the keys differ only in their data. The At variants take an operand that has already
 * been read, and they skip resolution. Apply and ApplyArithmetic are the only places that write
 * StoReg and Stk[1].
 */
#include "engine/KeyFunctions.h"

#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFrame.h"
#include "engine/StepDispatch.h"
#include "functions/Operands.h"

#include <string>
#include <string_view>
#include <utility>

// Storage registers and indirect addressing. Every key logs a number being keyed, resolves its
// register (Operands.h), refuses an index or value without changing any register, stack level or
// flag, ends entry, then logs its own row, after a refusal too. None writes LAST X or drops the stack.
namespace Calculator {

namespace {

using namespace std::string_literals;

// Store copies X into the register, Recall copies the register into X, and Exchange swaps the two;
// Apply carries out all three.
enum class Effect { Store, Recall, Exchange };
enum class Shown { None, Plain, TwoDigits }; // how the tape text names the index

// One entry per key. rule chooses what ResolveRegister accepts, title and the message pieces build
// the refusal, and the tape pieces build the printed row as head, index, tail.
struct RegisterKey {
    Tarvo::RegRule rule;
    Effect effect;
    std::string_view title;
    std::string_view messageHead; // the message; the index and messageTail follow when namesIndex
    std::string_view messageTail;
    // When true, the refusal reads messageHead, then the keyed text, then messageTail; when false,
    // messageHead stands alone.
    bool namesIndex;
    std::string_view tapeHead;
    // Picks how TapeIndex shows ref in the row: not at all, as ref.text, or through TwoDigitText.
    Shown tapeIndex;
    std::string_view tapeTail;
};

// Shared by the indirect keys as their whole refusal message, since their namesIndex is false.
constexpr std::string_view kOutOfRange = "Index Register content is out of range (0-19).";

using Tarvo::RegRule;
// clang-format off
constexpr RegisterKey kSto{RegRule::Direct, Effect::Store, "ERROR: 'STO' operation",
                           "Register '", "' Invalid  index.", true, "[ STO ] ", Shown::Plain, ""};
// The trailing arrow is followed by the recalled X, which PrintRegisterRow puts in the second
// column.
constexpr RegisterKey kRcl{RegRule::Direct, Effect::Recall, "ERROR: 'RCL' operation",
                           "Register '", "' Invalid  index.", true, "[ RCL ] ", Shown::Plain, "→"};
constexpr RegisterKey kStoDot{RegRule::Dot, Effect::Store, "ERROR: 'STO.' operation",
                              "Invalid register index ", "", true, "[ STO ] ", Shown::TwoDigits, ""};
constexpr RegisterKey kRclDot{RegRule::Dot, Effect::Recall, "ERROR: 'RCL.' operation",
                              "Invalid Register  ", "", true, "[ RCL ] ", Shown::TwoDigits, ""};
constexpr RegisterKey kStoIndirect{RegRule::Indirect, Effect::Store, "ERROR: 'STO ( i )' operation",
                                   kOutOfRange, "", false, "[ STO ][ ( i ) ] ", Shown::None, ""};
constexpr RegisterKey kRclIndirect{RegRule::Indirect, Effect::Recall, "ERROR: 'RCL ( i )' operation",
                                   kOutOfRange, "", false, "[ RCL ][ ( i ) ] ", Shown::None, ""};
// The printed index is the resolved reference's text, placed between "R(" and ")".
constexpr RegisterKey kIndirect{RegRule::Indirect, Effect::Recall, "ERROR: '(i)' operation",
                                kOutOfRange, "", false, "[ ( i ) ] -> R(", Shown::Plain, ") →"};
constexpr RegisterKey kExchangeIndirect{RegRule::Indirect, Effect::Exchange, "ERROR: 'X⇄(i)'",
                                        kOutOfRange, "", false, "[ X⇄( i ) ] ⇄ R(", Shown::Plain, ") →"};
// The index register is always accepted, so these have no refusal texts.
constexpr RegisterKey kStoI{RegRule::IndexRegister, Effect::Store, "", "", "", false, "[ STO ][ I ] ", Shown::None, ""};
// These recall or exchange, so their rows show the new X after the head.
constexpr RegisterKey kRclI{RegRule::IndexRegister, Effect::Recall, "", "", "", false, "[ RCL ][ I ] =", Shown::None, ""};
constexpr RegisterKey kI{RegRule::IndexRegister, Effect::Recall, "", "", "", false, "[ I ]→", Shown::None, ""};
constexpr RegisterKey kExchangeI{RegRule::IndexRegister, Effect::Exchange, "", "", "", false, "[ X⇄I ] =", Shown::None, ""};
// clang-format on

// "index in two digits": R.0 to R.9 print as 10 to 19; a refused index of one
// digit gets a leading 0 after its sign.
std::string TwoDigitText(const Tarvo::RegisterRef& ref) {
    // Only a known value from -9 to 9 is padded. A missing value or a two-digit value keeps
    // ref.text unchanged; for example, 3 gives "03", -4 gives "-04" and 12 gives ref.text.
    if (!ref.value || *ref.value <= -10 || *ref.value >= 10) return ref.text;
    // The magnitude is used here so that the sign comes only from the prefix below.
    const std::string digit = std::to_string(*ref.value < 0 ? -*ref.value : *ref.value);
    return (*ref.value < 0 ? "-0"s : "0"s) + digit;
}

std::string TapeIndex(const RegisterKey& key, const Tarvo::RegisterRef& ref) {
    switch (key.tapeIndex) {
    case Shown::None: return "";
    case Shown::Plain: return ref.text;
    case Shown::TwoDigits: return TwoDigitText(ref);
    }
    // Reached only for a Shown value outside the three cases.
    return "";
}

// The index must already be accepted; nothing here checks it against StoReg's size. Recall lifts
// the stack only when bLift is set and otherwise overwrites X in place, while Store and Exchange
// never lift.
void Apply(Effect effect, int index) {
    double& reg = StoReg[index];
    switch (effect) {
    case Effect::Store: reg = Stk[1]; break;
    case Effect::Recall:
        if (bLift) LiftStack();
        Stk[1] = reg;
        break;
    case Effect::Exchange: std::swap(reg, Stk[1]); break;
    }
}

void PrintRegisterRow(const RegisterKey& key, const Tarvo::RegisterRef& ref) {
    // Store rows leave the value column empty; recall and exchange rows show the new X.
    const std::string shownX = key.effect == Effect::Store ? "" : Global_Methods::Display(Stk[1]);
    Tarvo::PrintRow(std::string(key.tapeHead) + TapeIndex(key, ref) + std::string(key.tapeTail), shownX);
}

// The order is fixed: log the pending entry, resolve, apply or refuse, end entry, then print. A
// refused index posts its error but still ends entry and prints its row.
void RunRegisterKey(const RegisterKey& key) {
    Tarvo::PrintEntryRow();
    // An empty ref.index means the operand was refused; ref.text still holds something to show in
    // the message and on the tape.
    const auto ref = Tarvo::ResolveRegister(key.rule, parVal);
    if (ref.index) {
        Apply(key.effect, *ref.index);
    } else {
        std::string message(key.messageHead);
        if (key.namesIndex) message += ref.text + std::string(key.messageTail);
        Tarvo::PostError(std::string(key.title), message);
    }
    // Runs on both the accepted and the refused path.
    EndOfEditing();
    if (Global_Variables::bPrint) PrintRegisterRow(key, ref);
}

// The register a digit operand names, read once: Direct, Dot and Arithmetic accept each.
void RunRegisterKeyAt(const RegisterKey& key, const Tarvo::ReadyOperand& reg) {
    // The operand's value is truncated to int and used as the register index without further
    // checks.
    const int index = static_cast<int>(reg.value);
    Tarvo::PrintEntryRow();
    Apply(key.effect, index);
    EndOfEditing();
    // The index serves as both index and value, and its decimal digits serve as the text, so a
    // dotted key pads only indices 0 to 9.
    if (Global_Variables::bPrint)
        PrintRegisterRow(key, Tarvo::RegisterRef{index, index, std::to_string(index)});
}

enum class Direction { Sto, Rcl };
enum class ArithOp { Divide, Multiply, Subtract, Add, Power };

// direction picks which side receives the result, title heads any refusal, and keyText heads the
// tape row.
struct ArithmeticKey {
    Direction direction;
    ArithOp op;
    std::string_view title;
    std::string_view keyText;
};

// clang-format off
constexpr ArithmeticKey kStoDivide{Direction::Sto, ArithOp::Divide, "ERROR: 'STO÷' operation", "[ STO ][ ÷ ] "};
constexpr ArithmeticKey kStoMultiply{Direction::Sto, ArithOp::Multiply, "ERROR: 'STO x' operation", "[ STO ][ x ] "};
constexpr ArithmeticKey kStoSubtract{Direction::Sto, ArithOp::Subtract, "ERROR: 'STO -' operation", "[ STO ][ - ] "};
constexpr ArithmeticKey kStoAdd{Direction::Sto, ArithOp::Add, "ERROR: 'STO +' operation", "[ STO ][ + ] "};
constexpr ArithmeticKey kStoPower{Direction::Sto, ArithOp::Power, "ERROR: 'STO^' operation", "[ STO ][ ^ ] "};
constexpr ArithmeticKey kRclDivide{Direction::Rcl, ArithOp::Divide, "ERROR: 'RCL÷' operation", "[ RCL ][ ÷ ] "};
constexpr ArithmeticKey kRclMultiply{Direction::Rcl, ArithOp::Multiply, "ERROR: 'RCLx' operation", "[ RCL ][ x ] "};
constexpr ArithmeticKey kRclSubtract{Direction::Rcl, ArithOp::Subtract, "ERROR: 'RCL-' operation", "[ RCL ][ - ] "};
constexpr ArithmeticKey kRclAdd{Direction::Rcl, ArithOp::Add, "ERROR: 'RCL+' operation", "[ RCL ][ + ] "};
constexpr ArithmeticKey kRclPower{Direction::Rcl, ArithOp::Power, "ERROR: 'RCL^' operation", "[ RCL ][ ^ ] "};
// clang-format on

// The register as the tape names it: the operand as keyed, "( i )" or "[ I ]".
std::string RegisterText(const std::string& operand) {
    // The operand codes "24" and "25" print by name; any other operand prints exactly as keyed.
    if (operand == "24") return "( i )";
    if (operand == "25") return "[ I ]";
    return operand;
}

// A division by zero's refusal.
std::string DivisionRefusal(const ArithmeticKey& key, std::string_view indexText) {
    // STO÷ divides the register by X, so the zero is in X; RCL÷ divides X by the register, so the
    // message names the register instead.
    if (key.direction == Direction::Sto) return "'STO÷' with stack-X = 0.0";
    return "'RCL÷'. Register  " + std::string(indexText) + " = 0.0";
}

// STO: R = R op X; RCL: X = X op R. Returns false when the value is refused
// (the report is then posted).
bool ApplyArithmetic(const ArithmeticKey& key, int index, std::string_view indexText) {
    const bool sto = key.direction == Direction::Sto;
    // target refers straight into StoReg or Stk, so each result is written in place; the other
    // side is copied and stays as it was.
    double& target = sto ? StoReg[index] : Stk[1];
    const double other = sto ? Stk[1] : StoReg[index];
    // The check runs before any write, so a refused division leaves both sides unchanged; -0.0
    // compares equal to 0.0 and is refused too.
    if (key.op == ArithOp::Divide && other == 0.0) {
        Tarvo::PostError(std::string(key.title), DivisionRefusal(key, indexText));
        return false;
    }
    switch (key.op) {
    // For example, STO÷ with register 3 holding 10 and X holding 4 leaves 2.5 in register 3 and 4
    // in X.
    case ArithOp::Divide: target = target / other; break;
    case ArithOp::Multiply: target = target * other; break;
    case ArithOp::Subtract: target = target - other; break;
    case ArithOp::Add: target = target + other; break;
    case ArithOp::Power: {
        // The title stands before the power routine, which adds the flag and message.
        Global_Variables::errTitle = std::string(key.title);
        const double power = Global_Methods::raiseTo(target, other);
        // On a failed power, target keeps its old value; raiseTo has already posted the report
        // under the title set above.
        if (Global_Variables::bError) return false;
        target = power;
        break;
    }
    }
    return true;
}

void PrintArithmeticRow(const ArithmeticKey& key, const std::string& operand) {
    const std::string shownX = key.direction == Direction::Sto ? "" : Global_Methods::Display(Stk[1]);
    Tarvo::PrintRow(std::string(key.keyText) + RegisterText(operand) + " ", shownX);
}

void RunArithmeticKey(const ArithmeticKey& key) {
    Tarvo::PrintEntryRow();
    // The tape row below prints this copy, which is taken before EndOfEditing runs.
    const std::string operand = parVal;
    const auto ref = Tarvo::ResolveRegister(RegRule::Arithmetic, operand);
    if (ref.index) {
        // The result is not used here: a refusal has already posted its report, and both outcomes
        // go on to end entry.
        ApplyArithmetic(key, *ref.index, ref.text);
    } else {
        // The two heads differ only in their text, matching each direction's refusal wording.
        const char* head = key.direction == Direction::Sto ? "Invalid register index " : "Invalid register  ";
        Tarvo::PostError(std::string(key.title), head + ref.text);
    }
    EndOfEditing();
    // The row prints after a refusal as well and names the operand as keyed, not as resolved.
    if (Global_Variables::bPrint) PrintArithmeticRow(key, operand);
}

// The register read once from a digit operand (reg.text), which the rule accepts.
void RunArithmeticKeyAt(const ArithmeticKey& key, const Tarvo::ReadyOperand& reg) {
    Tarvo::PrintEntryRow();
    // reg.text serves as both the division refusal's register name and the tape text.
    ApplyArithmetic(key, static_cast<int>(reg.value), reg.text);
    EndOfEditing();
    if (Global_Variables::bPrint) PrintArithmeticRow(key, std::string(reg.text));
}

} // namespace

// Each key function binds one table entry to its runner.
void Key44() { RunRegisterKey(kSto); }
void Key45() { RunRegisterKey(kRcl); }
void Key4448() { RunRegisterKey(kStoDot); }
void Key4548() { RunRegisterKey(kRclDot); }
void Key4424() { RunRegisterKey(kStoIndirect); }
void Key4524() { RunRegisterKey(kRclIndirect); }
void Key4224() { RunRegisterKey(kIndirect); }
void Key4223() { RunRegisterKey(kExchangeIndirect); }
void Key4425() { RunRegisterKey(kStoI); }
void Key4525() { RunRegisterKey(kRclI); }
void Key4225() { RunRegisterKey(kI); }
void Key4204() { RunRegisterKey(kExchangeI); }

// Only the direct and dotted keys have an At form, fed an operand that has already been read.
void Key44At(const Tarvo::ReadyOperand& reg) { RunRegisterKeyAt(kSto, reg); }
void Key45At(const Tarvo::ReadyOperand& reg) { RunRegisterKeyAt(kRcl, reg); }
void Key4448At(const Tarvo::ReadyOperand& reg) { RunRegisterKeyAt(kStoDot, reg); }
void Key4548At(const Tarvo::ReadyOperand& reg) { RunRegisterKeyAt(kRclDot, reg); }

// Register arithmetic resolves its operand under RegRule::Arithmetic.
void Key4410() { RunArithmeticKey(kStoDivide); }
void Key4420() { RunArithmeticKey(kStoMultiply); }
void Key4430() { RunArithmeticKey(kStoSubtract); }
void Key4440() { RunArithmeticKey(kStoAdd); }
void Key4414() { RunArithmeticKey(kStoPower); }
void Key4510() { RunArithmeticKey(kRclDivide); }
void Key4520() { RunArithmeticKey(kRclMultiply); }
void Key4530() { RunArithmeticKey(kRclSubtract); }
void Key4540() { RunArithmeticKey(kRclAdd); }
void Key4514() { RunArithmeticKey(kRclPower); }

// At forms of the arithmetic keys: no resolution, so no index refusal is possible, though division
// by zero and power errors still refuse.
void Key4410At(const Tarvo::ReadyOperand& reg) { RunArithmeticKeyAt(kStoDivide, reg); }
void Key4420At(const Tarvo::ReadyOperand& reg) { RunArithmeticKeyAt(kStoMultiply, reg); }
void Key4430At(const Tarvo::ReadyOperand& reg) { RunArithmeticKeyAt(kStoSubtract, reg); }
void Key4440At(const Tarvo::ReadyOperand& reg) { RunArithmeticKeyAt(kStoAdd, reg); }
void Key4414At(const Tarvo::ReadyOperand& reg) { RunArithmeticKeyAt(kStoPower, reg); }
void Key4510At(const Tarvo::ReadyOperand& reg) { RunArithmeticKeyAt(kRclDivide, reg); }
void Key4520At(const Tarvo::ReadyOperand& reg) { RunArithmeticKeyAt(kRclMultiply, reg); }
void Key4530At(const Tarvo::ReadyOperand& reg) { RunArithmeticKeyAt(kRclSubtract, reg); }
void Key4540At(const Tarvo::ReadyOperand& reg) { RunArithmeticKeyAt(kRclAdd, reg); }
void Key4514At(const Tarvo::ReadyOperand& reg) { RunArithmeticKeyAt(kRclPower, reg); }

// CLEAR REG: every register, I included, then every flag; the stack stays.
void Key4234() {
    Tarvo::PrintEntryRow();
    // fill writes 0.0 to every element of StoReg, the index register included.
    StoReg.fill(0.0);
    // Every flag is cleared; the stack and stack-lift state are left untouched.
    bFlag.fill(false);
    EndOfEditing();
    Tarvo::PrintXRow("Clear [ REG ]");
}

} // namespace Calculator
