#pragma once
// Reads clipboard text as a number for every Paste (display menu, Edit > Paste, memory view).

#include <QString>

#include <optional>

namespace Tarvo {

// Trimmed text read locale-free first ("1.5", "-2e-3"), then in the user's locale ("1,5",
// "1.234,5" in German). Text that is neither, or not finite ("inf", "nan", "1e400"), gives none.
std::optional<double> readPastedNumber(const QString& text);

} // namespace Tarvo
