#include "common/PasteReader.h"

#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFrame.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>

#include <charconv>
#include <cmath>

namespace Tarvo {

std::optional<double> readPastedNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double value = plain.toDouble(trimmed, &ok);
    if (!ok) value = QLocale().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QString copyText(double x) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

bool pasteIntoX() {
    const std::optional<double> value = readPastedNumber(QGuiApplication::clipboard()->text());
    if (!value) {
        Global_Methods::PlaySound(Global_Methods::Sound::Error);
        return false;
    }
    // An open entry ends first, so the keyed number is kept (and lifted) and the next digit
    // starts a new number instead of going on with the old one. Only an open entry: after
    // ENTER the lift stays off and the pasted number replaces X.
    if (Calculator::bEdit) Calculator::EndOfEditing();
    if (Calculator::bLift) Calculator::LiftStack();
    Calculator::Stk[1] = *value;
    PrintRow("Paste", Global_Methods::Display(Calculator::Stk[1]));
    // As after a recalled number: the lift is on and the display shows the new X.
    Calculator::EndOfEditing();
    Global_Variables::objCalc->UpdateDisplay();
    return true;
}

} // namespace Tarvo
