/*
 * Turns pasted text into a finite number, trying the C locale first and then the user's locale.
 */
#include "face/PasteReader.h"

#include <QLocale>

#include <cmath>

namespace Tarvo {

std::optional<double> readPastedNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    QLocale plain = QLocale::c();
    // Rejecting group separators makes "1,234" fail here, which leaves it to the user's locale.
    plain.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double value = plain.toDouble(trimmed, &ok);
    if (!ok) value = QLocale().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace Tarvo
