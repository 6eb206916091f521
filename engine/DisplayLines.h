#pragma once
// Display-line pieces shared by X's number line (DisplayLines.cpp), the line of a number being keyed
// (Entry.cpp), the fast run's owed line, and the code column the memory view shows beside each line.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Tarvo {

// The number form of a DisplayLine: the sign cell ("-" or "+"), integerText's digits (its value:
// sign, separators and leading zeros dropped) grouped in threes with thSep, decSep, then decimals
// in the room left (nDigits - integerCells - exponent length + 1), cut, not rounded, or filled with
// blanks; then the exponent text as it stands.
std::string NumberLine(bool negative, std::string_view integerText, std::size_t integerCells,
                       std::string_view decimals, std::string_view exponent);

// On the display a three-key step's commas sit in the gaps between cells; in the memory view they are
// characters, so a one- or two-key step takes two more blanks to keep its codes under a three-key's.
enum class CodeCommas { InCellGaps, AsCharacters };

// The key codes of a StepCode laid out so that each sits under its place: "42,21,11",
// "  44 3", "    36" (InCellGaps). nullopt for a step of more than three codes.
std::optional<std::string> CodeColumn(std::string_view step, CodeCommas commas);

} // namespace Tarvo

namespace Calculator {

// Between these two, DisplayX and DisplayEdit only note their line as owed; SettleDisplay builds it
// unless another line was written since. Nothing draws in between (the fast slice).
void OweDisplay();
void SettleDisplay();

} // namespace Calculator
