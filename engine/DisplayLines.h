#pragma once
// Pieces of the display line shared by the number line of X (DisplayLines.cpp)
// and the line of a number being keyed (Entry.cpp), and the owed line of the
// fast run.

#include <cstddef>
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

} // namespace Tarvo

namespace Calculator {

// Between these two, DisplayX and DisplayEdit only note that their line is
// owed; SettleDisplay builds it unless another line was written since. For a
// run of steps nothing draws in between (the fast slice).
void OweDisplay();
void SettleDisplay();

} // namespace Calculator
