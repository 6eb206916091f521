/*
 * Key4235 shows every mantissa digit of Stk[1] after a '+', nDigits of them; Key4345 counts the
 * empty entries of PrgLst and shows that count beside a fixed 20 registers, also spoken when
 * bSpeak is set.
 */
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFrame.h"
#include "engine/PatternFormat.h"
#include "engine/ProgramMemory.h"
#include "engine/Settings_Vars.h"

#include <algorithm>
#include <cmath>

namespace Calculator {
namespace {

// Every mantissa digit of |x| by the pattern "0.0…0E+00" with nDigits - 1 decimals, so rounded as
// every number text is. Infinity shows nines, not-a-number "Error".
std::string MantissaDigits(double x, std::int64_t nDigits) {
    if (std::isnan(x)) return "Error";
    if (std::isinf(x)) return std::string(static_cast<std::size_t>(nDigits), '9');
    // One integer digit and nDigits - 1 decimals: nDigits 10 gives "0.000000000E+00", ten mantissa
    // digits.
    const std::string pattern = "0." + std::string(static_cast<std::size_t>(nDigits - 1), '0') + "E+00";
    const std::string text = Tarvo::FormatPattern(std::fabs(x), pattern);
    std::string digits;
    // FormatPattern uses the default separator ".", so dropping it and everything from 'E' on
    // leaves only the digits.
    for (char c : text) {
        if (c == 'E') break;
        if (c != '.') digits.push_back(c);
    }
    return digits;
}

} // namespace

void Key4235() {
    EndOfEditing();
    dspLine = "+" + MantissaDigits(Stk[1], Settings_Vars::nDigitsInRange());
    Tarvo::PrintRow("[ PREFIX ]", dspLine);
}

void Key4345() {
    Tarvo::PrintEntryRow();
    EndOfEditing();
    const auto free =
        std::count_if(PrgLst.begin(), PrgLst.end(), [](const std::string& s) { return s.empty(); });
    const std::string count = Tarvo::LineText(free);
    dspLine = " P-" + count + " r-20";
    if (Settings_Vars::bSpeak)
        Global_Variables::platform->Speak(count + " Free program lines, 20 storage registers");
    Tarvo::PrintRow("[ MEM ] ", dspLine);
}

} // namespace Calculator
