/*
 * Implements the eˣ, 10ˣ, yˣ, LN, LOG, HYP and HYP⁻¹ keys. One-number keys hand a function of X to
 * OneResultKey. LN and LOG post an error and return X unchanged for operands at or below zero. HYP
 * and HYP⁻¹ look up parVal's code in a three-row table and pass the direct or inverse name to
 * hypFn. yˣ handles its own stack and error flag.
 */
#include "engine/KeyFunctions.h"

#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFrame.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

namespace Calculator {
namespace {

using Tarvo::OneResultKey;

// The third key of HYP and HYP⁻¹: its code, the function it names and the inverse.
struct HypKey {
    std::string_view code;
    std::string_view name; // also the key name on the tape
    std::string_view inverse;
};

constexpr std::array<HypKey, 3> kHypKeys = {{
    {"23", "SIN", "ASIN"},
    {"24", "COS", "ACOS"},
    {"25", "TAN", "ATAN"},
}};

enum class Hyp { Direct, Inverse };

void hypKey(Hyp kind) {
    const HypKey* key = nullptr;
    // Any parVal other than "23", "24" or "25" leaves key null and is refused.
    for (const auto& k : kHypKeys)
        if (k.code == parVal) key = &k;
    if (key == nullptr) {
        Tarvo::PrintEntryRow();
        return Tarvo::PostErrorAndEndEntry("ERROR: 'HYP' error", "Function doesn't exist");
    }
    // Only fn changes with kind, and the tape always names the direct function, so "24" under
    // HYP⁻¹ computes ACOS but prints [ HYP⁻¹ ] [ COS ] =.
    const std::string fn(kind == Hyp::Direct ? key->name : key->inverse);
    std::string keyText;
    if (Global_Variables::bPrint)
        keyText = (kind == Hyp::Direct ? "[ HYP ] [ " : "[ HYP⁻¹ ] [ ") + std::string(key->name) + " ] =";
    OneResultKey(keyText, [&fn](double x) { return Global_Methods::hypFn(x, fn); });
}

// LN and LOG refuse zero, negative zero and below.
double logarithm(double x, double (*log)(double), const char* title) {
    if (x <= 0) {
        Tarvo::PostError(title, "stack-X ≤ 0.0");
        return x;
    }
    return log(x);
}

double naturalLog(double x) { return std::log(x); }
// Base 10 directly, so powers of ten give whole logarithms.
double commonLog(double x) { return std::log10(x); }

} // namespace

void Key12() {
    OneResultKey("[ eˣ ] =", [](double x) { return std::exp(x); });
}

void Key13() {
    OneResultKey("[ 10ˣ ] =", [](double x) { return std::pow(10.0, x); });
}

void Key14() {
    Tarvo::PrintEntryRow();
    const double result = Global_Methods::raiseTo(Stk[2], Stk[1]);
    // On refusal only the title is set: the stack is left as it was and no X row is printed,
    // though entry still ends.
    const bool refused = Global_Variables::bError;
    if (refused) {
        Global_Variables::errTitle = "ERROR: 'Y^X' calculation";
    } else {
        // X goes to Stk[0] for LAST X and the result into Y, so DropStack brings the result down
        // into X.
        Stk[0] = Stk[1];
        Stk[2] = result;
        DropStack();
    }
    EndOfEditing();
    if (!refused) Tarvo::PrintXRow("[ yˣ ] =");
}

void Key4222() { hypKey(Hyp::Direct); }
void Key4322() { hypKey(Hyp::Inverse); }

void Key4312() {
    OneResultKey("[ LN ] =", [](double x) { return logarithm(x, naturalLog, "ERROR: 'LN' calculation"); });
}

void Key4313() {
    OneResultKey("[ LOG ] =", [](double x) { return logarithm(x, commonLog, "ERROR: 'LOG' calculation"); });
}

} // namespace Calculator
