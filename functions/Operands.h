#pragma once
// Reads a key sequence's operand (Calculator::parVal) and the index register I into a register
// index, a flag number or a digit count. Keys hand over only digits, "24" or "25"; a loaded step may
// carry any text and I any Double, so every value is checked here before it indexes anything.

#include <cstdint>
#include <optional>
#include <string>

namespace Tarvo {

// The whole text read as a finite number (sign, digits, point, exponent);
// nullopt for anything else, an infinity or not-a-number included.
std::optional<double> OperandValue(const std::string& text);

// x cut toward zero, when x is finite and the result fits an Int64.
std::optional<std::int64_t> TruncToInt64(double x);

// x cut toward zero, written in decimal digits with "-" when negative;
// any x, for tape texts and messages.
std::string IntegerText(double x);

// The operand cut toward zero when it lies within 0 to hi (a flag number, a
// digit count); nullopt for any other text.
std::optional<int> SmallOperand(const std::string& text, int hi);

// The operand as a refusal message names it: its number cut toward zero, or
// the text itself when it is not a number.
std::string OperandText(const std::string& text);

// How a register key turns its operand into a register index.
enum class RegRule {
    Direct,        // the operand: 0 to 20
    Dot,           // the operand + 10: 10 to 19
    Arithmetic,    // "24" indirect, "25" I, else the operand: 0 to 9 and 20
    Indirect,      // the integer part of |I|: 0 to 19
    IndexRegister, // always 20
};

struct RegisterRef {
    std::optional<int> index;          // set only when the rule accepts it
    std::optional<std::int64_t> value; // the index computed, accepted or not, when it fits an Int64
    std::string text;                  // the index as tape texts and messages write it
};

RegisterRef ResolveRegister(RegRule rule, const std::string& operand);

} // namespace Tarvo
