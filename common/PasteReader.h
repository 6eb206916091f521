#pragma once
// Copy and Paste of numbers as text: the display menu, Edit > Paste and the memory view.

#include <QString>

#include <optional>

namespace Tarvo {

// Trimmed text read locale-free first ("1.5", "-2e-3"), then in the user's locale ("1,5",
// "1.234,5" in German). Text that is neither, or not finite ("inf", "nan", "1e400"), gives none.
std::optional<double> readPastedNumber(const QString& text);

// X as the shortest text that reads back to the same double, "." as its point ("2.5", "1e-20").
QString copyText(double x);

// The clipboard's number into X: the stack lifts when lift is on, and a "Paste" row goes to
// the tape when printing. Text that is no number plays the Error sound, changes nothing and
// gives false. Entry is not ended and nothing is redrawn.
bool pasteIntoX();

} // namespace Tarvo
