#include "engine/DisplayLines.h"

#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/PatternFormat.h"
#include "engine/ProgramMemory.h"
#include "engine/Settings_Vars.h"
#include "engine/StepDispatch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace Tarvo {

namespace {

constexpr std::size_t kMaxBlankFill = 16;

void appendGroupedDigits(std::string& line, std::string_view integerText) {
    std::string digits;
    for (char c : integerText) {
        if (c < '0' || c > '9') continue;
        if (digits.empty() && c == '0') continue;
        digits += c;
    }
    if (digits.empty()) digits = "0";
    for (std::size_t k = 0; k < digits.size(); ++k) {
        line += digits[k];
        const std::size_t left = digits.size() - k - 1;
        if (left > 0 && left % 3 == 0) line += Settings_Vars::thSep;
    }
}

} // namespace

std::string NumberLine(bool negative, std::string_view integerText, std::size_t integerCells,
                       std::string_view decimals, std::string_view exponent) {
    const auto room = Settings_Vars::nDigitsInRange() - static_cast<std::int64_t>(integerCells) -
                      static_cast<std::int64_t>(exponent.size()) + 1;
    std::string line(1, negative ? '-' : '+');
    appendGroupedDigits(line, integerText);
    line += Settings_Vars::decSep;
    if (room > 0) {
        const auto cells = static_cast<std::size_t>(room);
        const std::size_t keyed = std::min(cells, decimals.size());
        line.append(decimals.substr(0, keyed));
        line.append(std::min(cells - keyed, kMaxBlankFill), ' ');
    }
    line += exponent;
    return line;
}

std::optional<std::string> CodeColumn(std::string_view step, CodeCommas commas) {
    if (std::count(step.begin(), step.end(), '|') > 2) return std::nullopt;
    const auto [keys, count] = SplitStep(step);
    const std::string lead(commas == CodeCommas::AsCharacters ? 2 : 0, ' ');
    auto pad = [](std::string_view key) { return std::string(key.size() == 1 ? 1 : 0, ' '); };
    const std::string_view a = keys[0], b = keys[1], d = keys[2];
    switch (count) {
    case 3: return std::string(a) + "," + pad(b) + std::string(b) + "," + pad(d) + std::string(d);
    case 2: return lead + " " + pad(b) + std::string(a) + " " + std::string(b);
    default: return lead + "    " + pad(a) + std::string(a);
    }
}

} // namespace Tarvo

namespace Calculator {

namespace {

// Cells the integer part takes: its text without the group separators.
std::size_t integerCells(std::string_view integer) {
    const std::string_view sep = Settings_Vars::thSep;
    if (sep.empty()) return integer.size();
    std::size_t cells = integer.size();
    for (std::size_t at = integer.find(sep); at != std::string_view::npos;
         at = integer.find(sep, at + sep.size()))
        cells -= sep.size();
    return cells;
}

// While a fast slice runs nothing draws the display, so the number line (of X or of the entry) is
// owed, dspLine left empty, and built once when the slice returns. Every other writer leaves a
// line that is not empty, which drops the debt.
enum class Owed { Nothing, X, Entry };
struct OwedLine {
    bool owing = false; // a slice runs with a format every key keeps known
    Owed owed = Owed::Nothing;
    double x = 0.0; // X when owed
};
OwedLine owedLine;

// Notes the line as owed while a slice runs. An entry's line is built from editNum as it then is:
// every key that changes editNum owes or writes a line after it (Entry.cpp), so it cannot differ.
bool Owe(Owed what) {
    if (!owedLine.owing) return false;
    owedLine.owed = what;
    owedLine.x = Stk[1];
    dspLine.clear();
    return true;
}

// A number text's integer and decimal digits (its mantissa split at sep) and its exponent.
struct NumberParts {
    std::string_view integer, decimals, exponent;
};
NumberParts SplitNumber(std::string_view text, std::string_view sep) {
    constexpr auto npos = std::string_view::npos;
    const std::size_t e = text.find('E');
    const std::string_view mantissa = text.substr(0, e);
    const std::size_t point = sep.empty() ? npos : mantissa.find(sep);
    return {mantissa.substr(0, point),
            point == npos ? std::string_view{} : mantissa.substr(point + sep.size()),
            e == npos ? std::string_view{} : text.substr(e + 1)};
}

// The line of a number being keyed: the mantissa's digits as keyed, then the
// exponent; X gives the sign.
void EntryLineOf(std::string_view text, double x) {
    const NumberParts p = SplitNumber(text, ".");
    dspLine = Tarvo::NumberLine(x < 0.0, p.integer, p.integer.size(), p.decimals, p.exponent);
}

void NumberLineOf(double x) {
    if (std::isnan(x)) {
        dspLine = " Error"; // the sign cell stays blank
        return;
    }
    const std::string text = Global_Methods::Display(x);
    const NumberParts p = SplitNumber(text, Settings_Vars::decSep);
    dspLine = Tarvo::NumberLine(x < 0.0, p.integer, integerCells(p.integer), p.decimals, p.exponent);
}

} // namespace

void DisplayX() {
    if (!Owe(Owed::X)) NumberLineOf(Stk[1]);
}

void DisplayEdit() {
    if (!Owe(Owed::Entry)) EntryLineOf(editNum, Stk[1]);
}

void DisplayPrg() {
    if (prgLine < 0 || prgLine >= kProgramLines) prgLine = 0;
    std::string line = " " + Tarvo::LineText(prgLine) + "-";
    const std::string& code = PrgLst[static_cast<std::size_t>(prgLine)];
    if (!code.empty()) {
        line.append(static_cast<std::size_t>(Settings_Vars::nDigitsInRange() - 10), ' ');
        // A step of more than three codes shows four blank cells.
        line += Tarvo::CodeColumn(code, Tarvo::CodeCommas::InCellGaps).value_or("    ");
    }
    dspLine = std::move(line);
}

void OweDisplay() {
    // Display sets an unknown format to "FIX": that must happen at once.
    const std::string& mode = Settings_Vars::fixMode;
    owedLine.owing = mode == "FIX" || mode == "SCI" || mode == "ENG" || mode == "ALL";
    owedLine.owed = Owed::Nothing;
}

void SettleDisplay() {
    owedLine.owing = false;
    const Owed owed = std::exchange(owedLine.owed, Owed::Nothing);
    if (!dspLine.empty()) return; // written since
    if (owed == Owed::X) NumberLineOf(owedLine.x);
    if (owed == Owed::Entry) EntryLineOf(editNum, owedLine.x);
}

} // namespace Calculator
