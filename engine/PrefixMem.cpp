#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFrame.h"
#include "engine/ProgramMemory.h"
#include "engine/Settings_Vars.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace Calculator {
namespace {

// Every digit of the mantissa of |x|: one digit and nDigits - 1 decimals,
// rounded to the last of them. Infinity shows nines, not-a-number "Error".
std::string MantissaDigits(double x, int nDigits) {
    if (std::isnan(x)) return "Error";
    if (std::isinf(x)) return std::string(static_cast<std::size_t>(nDigits), '9');
    std::array<char, 64> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(x),
                                   std::chars_format::scientific, nDigits - 1);
    std::string digits;
    for (const char* p = buf.data(); p != res.ptr && *p != 'e'; ++p)
        if (*p != '.') digits.push_back(*p);
    return digits;
}

} // namespace

void Key4235() {
    EndOfEditing();
    const auto n = static_cast<int>(std::clamp<std::int64_t>(Settings_Vars::nDigits, 10, 16));
    dspLine = "+" + MantissaDigits(Stk[1], n);
    Tarvo::PrintRow("[ PREFIX ]", dspLine);
}

void Key4345() {
    Tarvo::PrintEntryRow();
    EndOfEditing();
    const auto free = std::count_if(PrgLst.begin(), PrgLst.end(), [](const std::string& s) { return s.empty(); });
    const std::string count = Tarvo::LineText(free);
    dspLine = " P-" + count + " r-20";
    if (Settings_Vars::bSpeak)
        Global_Variables::platform->Speak(count + " Free program lines, 20 storage registers");
    Tarvo::PrintRow("[ MEM ] ", dspLine);
}

} // namespace Calculator
