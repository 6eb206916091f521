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

// The clipboard's number into X, for Edit > Paste and the display menu alike: an open entry
// ends, the stack lifts when lift is on, X takes the number, a "Paste" row goes to the tape
// when printing; then the lift is on and the face redraws. Text that is no number plays the
// Error sound, changes nothing (an entry stays open) and gives false.
bool pasteIntoX();

} // namespace Tarvo
