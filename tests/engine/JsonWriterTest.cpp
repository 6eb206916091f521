/*
 * Checks the JSON text helpers and JsonWriter. jsonRealText writes every double in fixed point
 * with the shortest digits that round-trip and always a decimal point. It maps an infinity to the
 * largest finite double of the same sign and NaN to 0.0. jsonStringText quotes a string and
 * escapes quotes, backslashes, slashes and control bytes. JsonWriter's add calls return the
 * writer, so they chain, and text() gives a compact object in insertion order.
 */
#include "engine/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using Tarvo::jsonRealText;
using Tarvo::jsonStringText;
using Tarvo::JsonWriter;

struct RealCase {
    const char* name;
    double value;
    const char* text;
};

// Digits past the shortest exact form are written as zeros: 123456789012345678.0 prints as
// 123456789012345680.0. A whole number keeps ".0", and -0.0 keeps its minus.
TEST(JsonWriter, reals_are_fixed_point_with_the_shortest_exact_digits) {
    const double dmax = std::numeric_limits<double>::max();
    const RealCase cases[] = {
        {"tenth", 0.1, "0.1"},
        {"whole_keeps_one_decimal", -5.0, "-5.0"},
        {"zero", 0.0, "0.0"},
        {"negative_zero_keeps_its_sign", -0.0, "-0.0"},
        {"half_after_digits", 12345.5, "12345.5"},
        {"two_thirds_all_digits", 2.0 / 3.0, "0.6666666666666666"},
        {"tiny_never_an_exponent", 1e-20, "0.00000000000000000001"},
        {"large_never_an_exponent", 1e21, "1000000000000000000000.0"},
        {"many_integer_digits", 123456789012345678.0, "123456789012345680.0"},
        {"point_inside", -3.25, "-3.25"},
        {"plus_infinity_is_largest_finite", std::numeric_limits<double>::infinity(),
         "179769313486231570000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000.0"},
        {"nan_is_zero", std::nan(""), "0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(jsonRealText(c.value), c.text);
    }
    EXPECT_EQ(jsonRealText(-std::numeric_limits<double>::infinity()), "-" + jsonRealText(dmax));
    // The smallest subnormal prints as 323 zeros after the point followed by 5, with no exponent.
    EXPECT_EQ(jsonRealText(std::numeric_limits<double>::denorm_min()), "0." + std::string(323, '0') + "5");
}

TEST(JsonWriter, strings_escape_quotes_slashes_and_control_characters) {
    const struct {
        const char* name;
        std::string in;
        const char* out;
    } cases[] = {
        {"plain", "FIX", R"("FIX")"},
        {"slash", "48=0//49=1", R"("48=0\/\/49=1")"},
        {"quote_and_backslash", "a\"b\\c", R"("a\"b\\c")"},
        {"named_controls", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {"other_controls", std::string("\x01\x1f", 2), R"("\u0001\u001F")"},
        {"nul", std::string("a\0b", 3), R"("a\u0000b")"},
        {"utf8_as_it_stands", "\xE2\x86\x92STOP", "\"\xE2\x86\x92STOP\""},
        {"empty", "", R"("")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(jsonStringText(c.in), c.out);
    }
}

// A nested writer is copied in through addObject; an empty writer becomes {}. The text has no
// spaces and no trailing line end.
TEST(JsonWriter, members_keep_insertion_order_compact_without_line_end) {
    JsonWriter part;
    part.addReal("X", 5.0).addReal("LX", 0.5);
    JsonWriter root;
    root.addString("ID", "Q9X")
        .addBool("ON", true)
        .addBool("OFF", false)
        .addInt("NDIG", -16)
        .addObject("STK", part)
        .addObject("PRG", JsonWriter{})
        .addString("A", "x");
    EXPECT_EQ(root.text(),
              R"({"ID":"Q9X","ON":true,"OFF":false,"NDIG":-16,"STK":{"X":5.0,"LX":0.5},"PRG":{},"A":"x"})");
    EXPECT_EQ(JsonWriter{}.text(), "{}");
}

} // namespace
