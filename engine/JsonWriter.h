#pragma once
// Compact JSON of one object, members in the order added, no line end: the form of the state and
// calculator files. "/" is written "\/". Reals are fixed point with at least one decimal and the
// shortest round-trip digits, so every real reads back bit-equal and no reader sees an exponent.

#include <cstdint>
#include <string>
#include <string_view>

namespace Tarvo {

class JsonWriter {
public:
    JsonWriter& addString(std::string_view name, std::string_view text);
    JsonWriter& addBool(std::string_view name, bool value);
    JsonWriter& addInt(std::string_view name, std::int64_t value);
    JsonWriter& addReal(std::string_view name, double value);
    JsonWriter& addObject(std::string_view name, const JsonWriter& object);

    // "{...}"
    std::string text() const;

private:
    // The member: its name, then its value as JSON text.
    JsonWriter& add(std::string_view name, std::string_view value);
    std::string body_;
};

// Fixed point: 0.1, -5.0, 0.0, 0.6666666666666666, 0.00000000000000000001. Infinities become the
// largest finite double with their sign (shown as the same overflow form); not-a-number 0.0.
std::string jsonRealText(double x);

// A JSON string: quotes, \" \\ \/ \b \f \n \r \t, \u00XX for other control
// characters; everything else (UTF-8 included) as it stands.
std::string jsonStringText(std::string_view text);

} // namespace Tarvo
