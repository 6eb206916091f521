/*
 * Converts parsed JSON values into text, Booleans, reals and integers without ever throwing,
 * falling back to a neutral value for any type that does not fit; only parseJsonObject throws.
 * Strings become numbers through leadingNumber, and integers are taken from the real by
 * saturatingInt.
 */
#include "common/JsonRead.h"

#include "engine/JsonWriter.h"
#include "common/HandlerGuard.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace Tarvo {

QJsonObject parseJsonObject(const QString& text) {
    // Blank text is taken as an empty object rather than as a parse error, so an empty file gives
    // no members.
    if (text.trimmed().isEmpty()) return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw Failure(QStringLiteral("JSON parse error"),
                      QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset));
    if (!doc.isObject())
        throw Failure(QStringLiteral("JSON parse error"), QStringLiteral("The text is not a JSON object"));
    return doc.object();
}

std::string jsonToText(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String: return value.toString().toStdString();
    // jsonRealText from the engine's writer gives numbers the same form the files are written in.
    case QJsonValue::Double: return jsonRealText(value.toDouble());
    case QJsonValue::Bool: return value.toBool() ? "True" : "False";
    default: return {};
    }
}

bool jsonToBool(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool: return value.toBool();
    case QJsonValue::Double: return value.toDouble() != 0.0;
    case QJsonValue::String: {
        const QString text = value.toString().trimmed();
        if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return true;
        // Other texts count by their leading number: "2abc" is true, while "0.0" and "false" are
        // false.
        return leadingNumber(text.toStdString()) != 0.0;
    }
    default: return false;
    }
}

double jsonToReal(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Double: return value.toDouble();
    case QJsonValue::Bool: return value.toBool() ? 1.0 : 0.0;
    case QJsonValue::String: return leadingNumber(value.toString().toStdString());
    default: return 0.0;
    }
}

std::int64_t jsonToInt(const QJsonValue& value) { return saturatingInt(jsonToReal(value)); }

double leadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // The sign is noted here and applied at the end, so from_chars sees only an unsigned number.
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // Only digits or a point may start it: from_chars would also take "inf" and "nan".
    if (i >= text.size() || !(std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.'))
        return 0.0;
    double x = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + text.size(), x);
    // No characters were read, as for a lone "." or "-.", so the text starts with no number.
    if (ptr == text.data() + i) return 0.0;
    // Out of range: from_chars leaves x alone; take the side the digits point to.
    if (ec == std::errc::result_out_of_range) {
        const std::string_view rest(text.data() + i, static_cast<std::size_t>(ptr - (text.data() + i)));
        const auto e = rest.find_first_of("eE");
        // An exponent with a minus, as in "1e-999", underflows to 0; any other overflow, as in
        // "1e999", is infinite.
        const bool tiny = e != std::string_view::npos && rest.substr(e + 1).starts_with('-');
        x = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -x : x;
}

std::int64_t saturatingInt(double x) {
    if (std::isnan(x)) return 0;
    // 2^63 is exact in a double; everything at or above it saturates.
    constexpr double kLimit = 9223372036854775808.0;
    if (x >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (x <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    // Below 2^63 in magnitude a truncated double fits, so the cast is defined: 3.9 gives 3, and
    // -3.9 gives -3.
    return static_cast<std::int64_t>(std::trunc(x));
}

} // namespace Tarvo
