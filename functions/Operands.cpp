#include "functions/Operands.h"

#include "engine/Calculator.h"
#include "engine/Global_Methods.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace Tarvo {

namespace {

// Beyond this a Double has no fraction left for intPart's nine-decimal
// rounding to act on, so cutting toward zero gives the same integer part.
constexpr double kPlainIntegerFrom = 1e15;

// Int64 bounds as Doubles: -2^63 is exact, 2^63 is the first value above the range.
constexpr double kInt64Low = -9223372036854775808.0;
constexpr double kInt64End = 9223372036854775808.0;

bool Accepts(RegRule rule, std::int64_t index) {
    switch (rule) {
    case RegRule::Direct: return index >= 0 && index <= Calculator::kIndexRegister;
    case RegRule::Dot: return index >= 10 && index <= 19;
    case RegRule::Arithmetic: return (index >= 0 && index <= 9) || index == Calculator::kIndexRegister;
    case RegRule::Indirect: return index >= 0 && index <= 19;
    case RegRule::IndexRegister: return index == Calculator::kIndexRegister;
    }
    return false;
}

RegisterRef FromNumber(RegRule rule, double number) {
    RegisterRef ref;
    ref.value = TruncToInt64(number);
    ref.text = IntegerText(number);
    if (ref.value && Accepts(rule, *ref.value)) ref.index = static_cast<int>(*ref.value);
    return ref;
}

// The integer part of |I|; not-a-number and infinities stay as they are and
// are refused by FromNumber.
double IndirectNumber() {
    const double magnitude = std::fabs(Calculator::StoReg[Calculator::kIndexRegister]);
    if (!std::isfinite(magnitude) || magnitude >= kPlainIntegerFrom) return std::trunc(magnitude);
    return Global_Methods::intPart(magnitude);
}

} // namespace

std::optional<double> OperandValue(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes "-" but not "+"; a "+" may lead, and no second sign after it.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-') return std::nullopt;
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec != std::errc{} || end != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<std::int64_t> TruncToInt64(double x) {
    if (!std::isfinite(x)) return std::nullopt;
    const double t = std::trunc(x);
    if (t < kInt64Low || t >= kInt64End) return std::nullopt;
    return static_cast<std::int64_t>(t);
}

std::string IntegerText(double x) {
    if (const auto n = TruncToInt64(x)) return std::to_string(*n);
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x < 0 ? "-Infinity" : "Infinity";
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::trunc(x), std::chars_format::fixed, 0);
    return ec == std::errc{} ? std::string(buf, end) : std::string("?");
}

std::optional<int> SmallOperand(const std::string& text, int hi) {
    const auto value = OperandValue(text);
    if (!value) return std::nullopt;
    const auto n = TruncToInt64(*value);
    if (!n || *n < 0 || *n > hi) return std::nullopt;
    return static_cast<int>(*n);
}

std::string OperandText(const std::string& text) {
    const auto value = OperandValue(text);
    return value ? IntegerText(*value) : text;
}

RegisterRef ResolveRegister(RegRule rule, const std::string& operand) {
    // One digit, as nearly every program step hands over: no number parser.
    if (operand.size() == 1 && operand[0] >= '0' && operand[0] <= '9' &&
        (rule == RegRule::Direct || rule == RegRule::Dot || rule == RegRule::Arithmetic)) {
        const int index = operand[0] - '0' + (rule == RegRule::Dot ? 10 : 0);
        return RegisterRef{index, index, rule == RegRule::Dot ? "1" + operand : operand};
    }
    if (rule == RegRule::IndexRegister || (rule == RegRule::Arithmetic && operand == "25"))
        return FromNumber(rule, Calculator::kIndexRegister);
    if (rule == RegRule::Indirect || (rule == RegRule::Arithmetic && operand == "24"))
        return FromNumber(rule, IndirectNumber());
    const auto value = OperandValue(operand);
    if (!value) return RegisterRef{std::nullopt, std::nullopt, operand};
    return FromNumber(rule, rule == RegRule::Dot ? *value + 10.0 : *value);
}

} // namespace Tarvo
