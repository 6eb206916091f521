/*
 * Builds one compact JSON object as text. Each add call appends a name and an already-encoded
 * value to body_, and text() wraps the body in braces. Names and string values go through
 * jsonStringText and reals through jsonRealText. addObject embeds another writer's finished text,
 * so nested objects are built inner first.
 */
#include "engine/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace Tarvo {

JsonWriter& JsonWriter::addString(std::string_view name, std::string_view text) {
    return add(name, jsonStringText(text));
}
JsonWriter& JsonWriter::addBool(std::string_view name, bool value) {
    return add(name, value ? "true" : "false");
}
JsonWriter& JsonWriter::addInt(std::string_view name, std::int64_t value) {
    return add(name, std::to_string(value));
}
JsonWriter& JsonWriter::addReal(std::string_view name, double value) {
    return add(name, jsonRealText(value));
}
JsonWriter& JsonWriter::addObject(std::string_view name, const JsonWriter& object) {
    return add(name, object.text());
}

std::string JsonWriter::text() const { return "{" + body_ + "}"; }

// A comma goes before every member but the first, so the body never starts or ends with one. A
// name added twice is written twice.
JsonWriter& JsonWriter::add(std::string_view name, std::string_view value) {
    if (!body_.empty()) body_ += ',';
    body_ += jsonStringText(name);
    body_ += ':';
    body_ += value;
    return *this;
}

std::string jsonRealText(double x) {
    // Not-a-number has no JSON form and is written as zero. Infinities are clamped to the largest
    // double so the digits below stay finite.
    if (std::isnan(x)) return "0.0";
    if (std::isinf(x)) x = std::copysign(std::numeric_limits<double>::max(), x);

    // The shortest digits that read back as x, as d.ddde±XX.
    char buf[64];
    // Scientific to_chars without a precision gives the shortest round-trip digits, e.g. 1234.5 as
    // "1.2345e+03".
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    if (ec != std::errc{}) return "0.0"; // cannot happen: 64 chars hold any double
    const std::string_view sci(buf, static_cast<std::size_t>(end - buf));

    const bool negative = sci.front() == '-';
    const std::size_t ePos = sci.find('e');
    std::string digits;
    // Keeps only the mantissa's digits, without sign or point: "1.2345e+03" gives "12345" here and
    // exponent 3 below, so point is 4.
    for (char c : sci.substr(negative ? 1 : 0, ePos - (negative ? 1 : 0)))
        if (c != '.') digits += c;
    int exponent = 0;
    const std::string_view expText = sci.substr(ePos + 1);
    std::from_chars(expText.data() + (expText.front() == '+' ? 1 : 0), expText.data() + expText.size(),
                    exponent);

    // The decimal point stands after `point` digits of `digits`.
    const long point = exponent + 1L;
    const long count = static_cast<long>(digits.size());
    std::string out = negative ? "-" : "";
    // There are three placements. 0.001 ("1e-03", point -2) gets "0." and two zeros. 5.0 ("5e+00",
    // point 1, one digit) gets ".0" appended. 1234.5 (point 4 of 5 digits) splits its digits
    // around the point.
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else if (point >= count) {
        out += digits;
        out.append(static_cast<std::size_t>(point - count), '0');
        out += ".0";
    } else {
        out += digits.substr(0, static_cast<std::size_t>(point));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

std::string jsonStringText(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                const auto u = static_cast<unsigned char>(c);
                out += "\\u00";
                out += kHex[u >> 4];
                out += kHex[u & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

} // namespace Tarvo
