#pragma once
// Reading our JSON files through QJsonDocument. Every member value goes
// through one conversion per target type; each takes any JSON value and never
// fails, so a hand-edited file can only give odd values, never a crash.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace Tarvo {

// Blank text is the empty object. Throws Failure when the text is not JSON
// (the reader's reason and offset) or is JSON but not an object.
QJsonObject parseJsonObject(const QString& text);

// Strings as they stand; numbers in our real form ("5.0"); Booleans "True" or
// "False"; anything else "".
std::string jsonToText(const QJsonValue& value);
// true, a non-zero number, or a text that reads as one ("True" too).
bool jsonToBool(const QJsonValue& value);
// Numbers as they stand, true 1, a text's leading number, anything else 0.
double jsonToReal(const QJsonValue& value);
// jsonToReal made an integer by saturatingInt.
std::int64_t jsonToInt(const QJsonValue& value);

// The number that a text starts with, after blanks ("12abc" 12, "-3.5" -3.5,
// "1e30" 1e30); 0 when it starts with none.
double leadingNumber(std::string_view text);
// Truncated toward zero, held inside the Int64 limits; not-a-number gives 0.
std::int64_t saturatingInt(double x);

} // namespace Tarvo
