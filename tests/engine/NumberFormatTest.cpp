/*
 * Checks Display, which writes a value under the mode in Settings_Vars::fixMode (FIX, ALL, SCI or
 * ENG), a decimal count, a digit limit and a decimal separator. It also checks the sign-free
 * FormatFIX, FormatSCI, FormatENG and FormatALL. Each row sets all four settings through UseFormat
 * before its call, so rows don't depend on one another. Display writes '+' or '-' first and moves
 * FIX and ALL to the exponent form outside their range. Huge values and infinities get a form made
 * of nines, and values below 1e-99 show as a zero that keeps the value's sign. The last test
 * sweeps every setting and parses each text back.
 */
#include "engine/Global_Methods.h"
#include "engine/Settings_Vars.h"
#include "tests/support/DisplayText.h"
#include "tests/support/FreshState.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

using TarvoTest::EngineTest;

using Row = TarvoTest::FormatRow;

class NumberFormat : public EngineTest {
protected:
    void Use(const Row& row) { TarvoTest::UseFormat(row); }
    // Settings are applied row by row, and the trace names the failing rule.
    void RunRows(std::initializer_list<Row> rows) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.rule);
            Use(row);
            EXPECT_EQ(Global_Methods::Display(row.value), row.expected);
        }
    }
};

TEST_F(NumberFormat, the_four_forms) {
    // ENG keeps nDecs + 1 significant digits and an exponent that is a multiple of three:
    // 12345.678 at two decimals is 1.23E+04, written 12.3E+03. Negative zero shows '+', unlike a
    // negative value that underflows.
    RunRows({
        {"fix_groups_and_rounds", "FIX", 2, 10, ".", 1234.5678, "+1,234.57"},
        {"all_drops_trailing_zeros", "ALL", 2, 10, ".", 1234.5, "+1,234.5"},
        {"all_keeps_the_point", "ALL", 2, 10, ".", 2, "+2."},
        {"sci_two_decimals", "SCI", 2, 10, ".", 1234.5678, "+1.23E+03"},
        {"eng_exponent_multiple_of_three", "ENG", 2, 10, ".", 12345.678, "+12.3E+03"},
        {"fix_zero_decimals_keeps_point", "FIX", 0, 10, ".", 123.456, "+123."},
        {"sci_zero_decimals_keeps_point", "SCI", 0, 10, ".", 0.5, "+5.E-01"},
        {"negative_value_gets_minus", "FIX", 2, 10, ".", -1234.5678, "-1,234.57"},
        {"fix_zero", "FIX", 2, 10, ".", 0, "+0.00"},
        {"sci_zero", "SCI", 2, 10, ".", 0, "+0.00E+00"},
        {"eng_zero", "ENG", 2, 10, ".", 0, "+0.00E+00"},
        {"all_zero", "ALL", 2, 10, ".", 0, "+0."},
        {"negative_zero_gets_plus", "FIX", 2, 10, ".", -0.0, "+0.00"},
        {"negative_zero_gets_plus_in_sci", "SCI", 2, 10, ".", -0.0, "+0.00E+00"},
        {"all_fifteen_decimals_fill_sixteen_digits", "ALL", 15, 16, ".", 3.141592653589793,
         "+3.141592653589793"},
        {"fix_nine_decimals_cut_by_ten_digits", "FIX", 9, 10, ".", 3.141592653589793, "+3.141592654"},
    });
}

TEST_F(NumberFormat, fix_and_all_thresholds_and_digit_limit) {
    // At two decimals and ten digits, FIX and ALL hold from 0.01 up to just below 1e10. Outside
    // that range they use the exponent form, where ALL keeps its zeros. Decimals are cut to what
    // the digit limit leaves: -1234567.891 has seven integer digits, so four decimals become
    // three. Rounding can still add an eleventh digit, as 9999999999.5 does. ALL cuts first and
    // then drops zeros: 12345.6780001 keeps five decimals, 12345.67800, shown as 12,345.678.
    RunRows({
        {"lower_bound_itself_is_fix", "FIX", 2, 10, ".", 0.01, "+0.01"},
        {"below_lower_bound_is_sci", "FIX", 2, 10, ".", 0.009, "+9.00E-03"},
        {"all_below_lower_bound_is_sci_with_zeros", "ALL", 2, 10, ".", 0.005, "+5.00E-03"},
        {"upper_bound_is_sci", "FIX", 2, 10, ".", 1e10, "+1.00E+10"},
        {"upper_bound_follows_digits", "FIX", 2, 12, ".", 1e10, "+10,000,000,000.0"},
        {"no_decimals_left", "FIX", 2, 10, ".", 9999999999.4, "+9,999,999,999."},
        {"rounding_up_adds_an_eleventh_digit", "FIX", 2, 10, ".", 9999999999.5, "+10,000,000,000."},
        {"decimals_cut_to_the_digit_limit", "FIX", 4, 10, ".", -1234567.891, "-1,234,567.891"},
        {"all_rounds_to_its_decimals", "ALL", 2, 10, ".", 1.0 / 3.0, "+0.33"},
        {"all_large_integer", "ALL", 2, 10, ".", 1e9, "+1,000,000,000."},
        {"all_cut_by_digit_limit_then_trailing_zeros_dropped", "ALL", 9, 10, ".", 12345.6780001,
         "+12,345.678"},
        {"fix_tie_rounds_away_from_zero", "FIX", 2, 10, ".", 0.125, "+0.13"},
        {"fix_keyed_tie_rounds_up", "FIX", 1, 10, ".", -0.15, "-0.2"},
    });
}

TEST_F(NumberFormat, eng_shifts) {
    // The point moves right by how far the exponent sits above a multiple of three, and places
    // beyond the nDecs + 1 significant digits are zeros. So 0.5 at two decimals is 5.00E-01,
    // shifted twice to 500.E-03, and 123456 at zero decimals is 1E+05, shown as 100.E+03. Rounding
    // 999.6 to three digits gives 1000, which moves the exponent up a group.
    RunRows({
        {"shift_one", "ENG", 2, 10, ".", 0.0123, "+12.3E-03"},
        {"shift_two_leaves_no_decimals", "ENG", 2, 10, ".", 0.5, "+500.E-03"},
        {"shift_two_positive", "ENG", 2, 10, ".", 123456, "+123.E+03"},
        {"one_digit_then_shift", "ENG", 0, 10, ".", 123456, "+100.E+03"},
        {"shift_zero", "ENG", 3, 10, ".", 1234, "+1.234E+03"},
        {"negative_exponent_shift_one", "ENG", 2, 10, ".", 1e-5, "+10.0E-06"},
        {"rounding_carries_into_next_group", "ENG", 2, 10, ".", 999.6, "+1.00E+03"},
        {"many_decimals_cut_to_eleven", "ENG", 15, 16, ".", 1.0 / 3.0, "+333.33333333333E-03"},
    });
}

TEST_F(NumberFormat, overflow_and_underflow) {
    // The overflow form has nDigits - 3 nines in all: seven at ten digits, thirteen at sixteen.
    // SCI rounding 9.996e99 to 1.00E+100 is not overflow, but FIX rounding 9.9999999996e99 within
    // the digit limit is. 9.9999999999e-100 rounds up to 1e-99 and is shown, while smaller values
    // show as zero.
    RunRows({
        {"overflow_ten_digits", "FIX", 2, 10, ".", 1e100, "+9.999999E+99"},
        {"overflow_negative", "SCI", 2, 10, ".", -1e100, "-9.999999E+99"},
        {"overflow_sixteen_digits", "FIX", 2, 16, ".", 1e100, "+9.999999999999E+99"},
        {"rounds_up_to_overflow", "FIX", 2, 10, ".", 9.9999999996e99, "+9.999999E+99"},
        {"mantissa_rounds_to_ten_three_digit_exponent", "SCI", 2, 10, ".", 9.996e99, "+1.00E+100"},
        {"underflow_shows_zero_with_sign", "FIX", 2, 10, ".", -1e-100, "-0.00"},
        {"underflow_in_sci", "SCI", 2, 10, ".", 1e-100, "+0.00E+00"},
        {"rounds_up_out_of_underflow", "FIX", 2, 10, ".", 9.9999999999e-100, "+1.00E-99"},
        {"smallest_shown", "SCI", 2, 10, ".", 1e-99, "+1.00E-99"},
        {"denormal_is_zero", "ALL", 2, 10, ".", 5e-324, "+0."},
    });
}

TEST_F(NumberFormat, comma_as_decimal_separator) {
    // The comma becomes the decimal separator and the point takes over grouping, in the overflow
    // form too.
    RunRows({
        {"fix", "FIX", 2, 10, ",", 1234.5678, "+1.234,57"},
        {"sci", "SCI", 2, 10, ",", 1234.5678, "+1,23E+03"},
        {"eng", "ENG", 2, 10, ",", 12345.678, "+12,3E+03"},
        {"all", "ALL", 4, 10, ",", 1234567.5, "+1.234.567,5"},
        {"overflow", "FIX", 2, 10, ",", 1e100, "+9,999999E+99"},
    });
}

// A value that is not finite: an infinity shows the overflow form with its sign,
// not-a-number shows "Error".
TEST_F(NumberFormat, non_finite_values) {
    const double inf = std::numeric_limits<double>::infinity();
    RunRows({
        {"plus_infinity", "FIX", 2, 10, ".", inf, "+9.999999E+99"},
        {"minus_infinity", "ENG", 2, 12, ".", -inf, "-9.99999999E+99"},
        {"not_a_number", "SCI", 2, 10, ".", std::numeric_limits<double>::quiet_NaN(), "Error"},
    });
    // The format functions alone write no sign, so an infinity gives the bare overflow form.
    EXPECT_EQ(Global_Methods::FormatFIX(inf), "9.999999E+99");
    EXPECT_EQ(Global_Methods::FormatALL(std::nan("")), "Error");
}

TEST_F(NumberFormat, unknown_mode_becomes_fix) {
    // Mode names are case-sensitive: "fix", an unknown name and the empty name are all written as
    // FIX, and fixMode itself is rewritten to "FIX".
    for (const char* mode : {"fix", "XYZ", ""}) {
        SCOPED_TRACE(mode);
        Settings_Vars::fixMode = mode;
        EXPECT_EQ(Global_Methods::Display(2.5), "+2.50");
        EXPECT_EQ(Settings_Vars::fixMode, "FIX");
    }
    Settings_Vars::fixMode = "XYZ";
    EXPECT_EQ(Global_Methods::Display(1e100), "+9.999999E+99");
    EXPECT_EQ(Settings_Vars::fixMode, "XYZ") << "the overflow form returns before the mode is read";
    // Valid modes are left as they were set.
    for (const char* mode : {"SCI", "ENG", "ALL"}) {
        Settings_Vars::fixMode = mode;
        Global_Methods::Display(1);
        EXPECT_EQ(Settings_Vars::fixMode, mode);
    }
}

// Settings out of range (a calculator file sets them unchecked) count as the
// nearest value in range, so no count of nines, zeros or digits runs wild.
TEST_F(NumberFormat, wild_settings_are_clamped) {
    // Traced: a huge nDigits acts as 16 (thirteen nines) and a negative one as 10 (seven nines). A
    // huge nDecs acts as 15, while a negative one or the minimum int64 acts as 0, so 2.5 rounds to
    // 3.
    RunRows({
        {"huge_digits_as_sixteen", "FIX", 2, 1'000'000'000'000, ".", 1e100, "+9.999999999999E+99"},
        {"negative_digits_as_ten", "FIX", 2, -5, ".", 1e100, "+9.999999E+99"},
        {"huge_decimals_as_fifteen", "SCI", 1'000'000'000'000, 16, ".", 2, "+2.000000000000000E+00"},
        {"negative_decimals_as_zero", "FIX", -3, 10, ".", 2.5, "+3."},
        {"min_int64_decimals", "ENG", std::numeric_limits<std::int64_t>::min(), 10, ".", 2, "+2.E+00"},
    });
}

TEST_F(NumberFormat, format_functions_write_the_magnitude_only) {
    // Three decimals give SCI and ENG four significant digits: 1234.5 ties up to 1.235E+03, and
    // 0.00012345 is written 123.5E-06.
    Settings_Vars::nDecs = 3;
    EXPECT_EQ(Global_Methods::FormatFIX(1234.5), "1,234.500");
    EXPECT_EQ(Global_Methods::FormatSCI(1234.5), "1.235E+03");
    EXPECT_EQ(Global_Methods::FormatENG(0.00012345), "123.5E-06");
    EXPECT_EQ(Global_Methods::FormatALL(1234.5), "1,234.5");
}

// Every mode, nDecs 0..15, nDigits 10..16 and both separators: one sign first,
// one decimal separator, FIX and ALL within the digit limit, and the text reads
// back as the value to the precision it shows.
TEST_F(NumberFormat, every_setting_gives_a_well_formed_text_of_the_value) {
    // The values cover zero, a repeating fraction, the FIX range edges, an underflowing -4.2e-42
    // and -9.99e98, which lies just under the overflow bound.
    const double values[] = {0.0,
                             1.0 / 3.0,
                             -66666.66666666667,
                             1234.5678,
                             9.87654321e-7,
                             6.02214076e23,
                             -4.2e-42,
                             123456789012345.6,
                             0.5,
                             -9.99e98,
                             7.0};
    // 4 modes × 16 decimal counts × 7 digit limits × 2 separators make 896 settings, each tried on
    // all eleven values.
    for (const char* mode : {"FIX", "SCI", "ENG", "ALL"}) {
        for (std::int64_t decs = 0; decs <= 15; ++decs) {
            for (std::int64_t digits = 10; digits <= 16; ++digits) {
                for (const char* sep : {".", ","}) {
                    Use(Row{"", mode, decs, digits, sep, 0, ""});
                    for (double x : values) {
                        const std::string text = Global_Methods::Display(x);
                        SCOPED_TRACE(std::string(mode) + " decs " + std::to_string(decs) + " digits " +
                                     std::to_string(digits) + " sep " + sep + " -> " + text);
                        ASSERT_FALSE(text.empty());
                        EXPECT_EQ(text[0], x < 0 ? '-' : '+');
                        // plain rebuilds the text so from_chars can read it. The decimal separator
                        // becomes '.', the thousands separator is dropped, and the sign is
                        // skipped, so the result is compared with |x|.
                        std::string plain;
                        int separators = 0;
                        int mantissaDigits = 0;
                        int significant = 0;
                        bool inExponent = false;
                        for (char c : text.substr(1)) {
                            if (c == sep[0]) {
                                ++separators;
                                plain += '.';
                            } else if (c == Settings_Vars::thSep[0]) {
                                continue;
                            } else {
                                if (c == 'E') inExponent = true;
                                // Only mantissa digits are counted, and significant starts at the
                                // first nonzero one, so 0.00123 counts three.
                                if (!inExponent && c >= '0' && c <= '9') {
                                    ++mantissaDigits;
                                    if (significant > 0 || c != '0') ++significant;
                                }
                                plain += c;
                            }
                        }
                        // Exactly one decimal separator is expected, because every form keeps its
                        // point even with no decimals, as in +2. or +5.E-01.
                        EXPECT_EQ(separators, 1);
                        // SCI and ENG texts, and FIX or ALL texts moved to the exponent form, are
                        // not held to the digit limit here.
                        if (!inExponent && (std::string(mode) == "FIX" || std::string(mode) == "ALL")) {
                            EXPECT_LE(mantissaDigits, digits);
                        }
                        double back = 0;
                        auto res = std::from_chars(plain.data(), plain.data() + plain.size(), back);
                        ASSERT_EQ(res.ec, std::errc{});
                        // Half a unit of the last digit shown, relative to the value; ENG pads
                        // its nDecs + 1 significant digits with zeros.
                        if (std::string(mode) == "ENG")
                            significant = std::min<int>(significant, static_cast<int>(decs) + 1);
                        // A shown zero has significant 0, so unit is 10 and an underflow like
                        // -4.2e-42 shown as 0.00 still passes. The 1e-300 term keeps the bound
                        // above zero when x is 0.
                        const double unit = std::pow(10.0, -(significant - 1));
                        EXPECT_LE(std::fabs(back - std::fabs(x)), std::fabs(x) * unit * 0.5 + 1e-300);
                    }
                }
            }
        }
    }
}

} // namespace
