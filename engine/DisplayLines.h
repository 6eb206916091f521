#pragma once
// Pieces of the display line shared by the number line of X (DisplayLines.cpp)
// and the line of a number being keyed (Entry.cpp), the owed line of the fast
// run, and the code column the memory view shows beside each program line.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Tarvo {

// The number form of a DisplayLine: the sign cell ("-" or "+"), the integer
// digits of integerText (its value: sign, separators and leading zeros dropped)
// grouped in threes with thSep, decSep, then as many cells of decimals as the
// room left (nDigits - integerCells - exponent length + 1): the decimals cut,
// not rounded, or filled with blanks; then the exponent text as it stands.
std::string NumberLine(bool negative, std::string_view integerText, std::size_t integerCells,
                       std::string_view decimals, std::string_view exponent);

// On the display the commas of a three-key step sit in the gaps between cells;
// in the memory view's text they are characters, so a one- or two-key step
// takes two more blanks to keep its codes under a three-key step's.
enum class CodeCommas { InCellGaps, AsCharacters };

// The key codes of a StepCode laid out so that each sits under its place: "42,21,11",
// "  44 3", "    36" (InCellGaps). nullopt for a step of more than three codes.
std::optional<std::string> CodeColumn(std::string_view step, CodeCommas commas);

} // namespace Tarvo

namespace Calculator {

// Between these two, DisplayX and DisplayEdit only note that their line is
// owed; SettleDisplay builds it unless another line was written since. For a
// run of steps nothing draws in between (the fast slice).
void OweDisplay();
void SettleDisplay();

} // namespace Calculator
