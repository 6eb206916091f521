/*
 * Checks FormatPattern, which writes a value by a text pattern. In a pattern, '0' is a digit
 * always written, '#' an optional digit, ',' asks for groups of three, '.' places the point, and
 * E+00 sets the exponent's least digits. A leading sign character sets how the sign is written,
 * and ';' splits positive, negative and zero sections. Rounding works on the shortest decimal that
 * reads back as the double, with ties away from zero. The same parse runs at compile time through
 * ParseSection and NumberPattern, and DecimalDigits is checked for how rounding moves its
 * exponent.
 */
#include "engine/PatternFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using Tarvo::FormatPattern;
using Tarvo::Separators;

struct Row {
    const char* rule;
    const char* pattern;
    double value;
    const char* expected;
};

// Separators default to a point for decimals and a comma for groups; of the two given, the first
// is the decimal separator, as the comma rows show.
void RunRows(std::initializer_list<Row> rows, const Separators& seps = {}) {
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.rule) + " pattern " + row.pattern);
        EXPECT_EQ(FormatPattern(row.value, row.pattern, seps), row.expected);
    }
}

TEST(PatternFormat, digits_points_and_grouping) {
    // The shortest decimal of 0.1 is 0.1, so twenty decimals are padded with zeros, not the binary
    // value's digits. Integer digits are never cut, and a character the pattern doesn't know, such
    // as 'x', writes nothing.
    RunRows({
        {"zero_always_writes_a_digit", "000", 7, "007"},
        {"integer_digits_never_cut", "000", 1000, "1000"},
        {"zero_value_fills_zeros", "000", 0, "000"},
        {"point_written_without_decimals", "0.", 123.456, "123."},
        {"point_only_pattern_rounds_to_integer", "0.", 123.5, "124."},
        {"hash_drops_trailing_zeros", "0.0##", 1.5, "1.5"},
        {"hash_keeps_significant_decimals", "0.0##", 1.23456, "1.235"},
        {"hash_only_decimals_leave_the_point", "#,##0.##", 2, "2."},
        {"grouping_in_threes", "#,###,##0.00", 1234567.891, "1,234,567.89"},
        {"no_group_below_a_thousand", "#,###,##0.00", 999, "999.00"},
        {"group_at_exactly_a_thousand", "#,##0.00", 1000, "1,000.00"},
        {"grouping_of_a_large_integer", "#,##0", 1e20, "100,000,000,000,000,000,000"},
        {"magnitude_below_one_keeps_leading_zero", "#,##0.000", 0.0123, "0.012"},
        {"rounds_to_zero", "0.00", 0.004, "0.00"},
        {"tiny_value_is_zero", "0.00", 1e-300, "0.00"},
        {"carry_through_nines", "0.00", 9.995, "10.00"},
        {"carry_adds_a_group", "#,##0.0", 999999.96, "1,000,000.0"},
        {"decimals_beyond_the_double_are_zeros", "0.00000000000000000000", 0.1, "0.10000000000000000000"},
        {"unknown_characters_are_ignored", "0x0", 5, "05"},
    });
}

TEST(PatternFormat, exponents) {
    // The mantissa keeps one integer digit: 9.996e99 rounds to 10.00E+99 and becomes 1.00E+100,
    // its exponent growing past two digits.
    RunRows({
        {"one_integer_digit_and_two_exponent_digits", "0.00E+00", 1234.5678, "1.23E+03"},
        {"negative_exponent", "0.E+00", 0.5, "5.E-01"},
        {"zero_has_exponent_zero", "0.00E+00", 0, "0.00E+00"},
        {"three_exponent_digits", "0.000000000E+000", 12345, "1.234500000E+004"},
        {"exponent_grows_past_its_zeros", "0.00E+00", 9.996e99, "1.00E+100"},
        {"very_small_exponent", "0.00E+00", 1e-200, "1.00E-200"},
        {"smallest_double_is_its_shortest_decimal", "0.0E+00", 5e-324, "5.0E-324"},
        {"largest_double", "0.00E+00", 1.7976931348623157e308, "1.80E+308"},
        {"mantissa_rounds_up_to_ten", "0.0E+00", 9.96, "1.0E+01"},
        {"hash_decimals_in_mantissa", "0.0##E+00", 1500, "1.5E+03"},
        {"sections_with_exponent", "+0.000E+00;-0.000E+00", -0.000123456, "-1.235E-04"},
    });
}

TEST(PatternFormat, signs_and_sections) {
    // -0.0 counts as zero. Without a third section zero takes the first, and a fourth section is
    // ignored. '+' writes either sign, '-' writes only a minus, and a pattern with no sign
    // character writes the magnitude alone.
    RunRows({
        {"positive_section", "+00;-00;+00", 5, "+05"},
        {"negative_section", "+00;-00;+00", -5, "-05"},
        {"zero_section", "+00;-00;+00", 0, "+00"},
        {"negative_zero_takes_zero_section", "+00;-00;+00", -0.0, "+00"},
        {"three_digit_value_in_sections", "+00;-00;+00", -123, "-123"},
        {"zero_without_third_section_takes_first", "+0.0;-0.0", 0, "+0.0"},
        {"no_sign_position_writes_magnitude", "0.00", -3.14159, "3.14"},
        {"plus_writes_minus_for_negative", "+0.00", -2, "-2.00"},
        {"plus_writes_plus_for_positive", "+0.00", 2, "+2.00"},
        {"minus_writes_nothing_for_positive", "-0.0##############", 2.5, "2.5"},
        {"minus_writes_minus_for_negative", "-0.0##############", -2.5, "-2.5"},
        {"fifteen_decimals_rounded", "-0.0##############", 1.0 / 3.0, "0.333333333333333"},
        {"fourth_section_ignored", "0;-0;+0;X", 0, "+0"},
    });
}

// Ties round away from zero on the shortest decimal of the Double.
TEST(PatternFormat, tie_rounding_is_away_from_zero_on_the_shown_decimal) {
    // 0.15, 1.005 and 2.675 are stored just below their decimals, yet their shortest decimals are
    // exact ties and round up. 0.49999999999999994 has a shortest decimal below one half, so it
    // rounds to 0.
    RunRows({
        {"exact_binary_tie_rounds_up", "0.00", 0.125, "0.13"},
        {"half_rounds_up", "0", 2.5, "3"},
        {"half_of_even_rounds_up_too", "0", 0.5, "1"},
        {"keyed_tie_below_its_double_rounds_up", "0.0", 0.15, "0.2"},
        {"keyed_tie_1_005", "0.00", 1.005, "1.01"},
        {"keyed_tie_2_675", "0.00", 2.675, "2.68"},
        {"just_below_half_rounds_down", "0", 0.49999999999999994, "0"},
        {"negative_tie_away_from_zero", "+0.0", -0.25, "-0.3"},
        {"tie_in_scientific_mantissa", "0.000E+00", 12345, "1.235E+04"},
    });
}

TEST(PatternFormat, separators_are_the_callers) {
    RunRows({{"comma_decimal_point_group", "#,##0.00", 1234.5, "1.234,50"},
             {"comma_in_exponent_form", "0.00E+00", 1234.5678, "1,23E+03"}},
            Separators{",", "."});
}

TEST(PatternFormat, non_finite_values_write_error) {
    // Unlike Display, both infinities write Error here, not an overflow form.
    for (double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(FormatPattern(v, "+0.00;-0.00"), "Error");
    }
}

TEST(PatternFormat, absurd_digit_counts_are_cut) {
    // The 100000 zeros are cut to kMaxPatternDigits. 1 writes as "1." plus that many zeros, or as
    // that many digits with no point.
    const std::string pattern = "0." + std::string(100000, '0');
    EXPECT_EQ(FormatPattern(1, pattern).size(), 2u + Tarvo::kMaxPatternDigits);
    const std::string many = std::string(100000, '0');
    EXPECT_EQ(FormatPattern(1, many).size(), static_cast<std::size_t>(Tarvo::kMaxPatternDigits));
}

TEST(PatternFormat, sections_parse_at_compile_time) {
    // ParseSection is constexpr, so these checks fail the build rather than the run. '0' after the
    // point raises both minDecimals and maxDecimals, while '#' raises only maxDecimals.
    constexpr Tarvo::PatternSection grouped = Tarvo::ParseSection("#,###,###,###,###,##0.000");
    static_assert(grouped.grouping && grouped.point && grouped.minInteger == 1);
    static_assert(grouped.minDecimals == 3 && grouped.maxDecimals == 3 && grouped.exponentDigits == 0);
    constexpr Tarvo::PatternSection probe = Tarvo::ParseSection("0.000000000E+000");
    static_assert(probe.exponentDigits == 3 && probe.maxDecimals == 9 && !probe.grouping);
    constexpr Tarvo::PatternSection all = Tarvo::ParseSection("-0.0##");
    static_assert(all.sign == '-' && all.minDecimals == 1 && all.maxDecimals == 3);
    // A pattern parsed at compile time writes as the same text parsed at run time.
    constexpr Tarvo::NumberPattern compiled("#,###,###,###,###,##0.000");
    // 1234567.25 at three decimals is 1,234,567.250, and -0.5 must match the run-time parse of the
    // same text.
    EXPECT_EQ(compiled.Format(1234567.25), "1,234,567.250");
    EXPECT_EQ(compiled.Format(-0.5), FormatPattern(-0.5, "#,###,###,###,###,##0.000"));
}

TEST(DecimalDigits, rounding_keeps_the_exponent_right) {
    struct DRow {
        const char* rule;
        double value;
        int significant;
        int exponent;
        char firstDigit;
    };
    for (const DRow& row :
         {DRow{"carry_raises_exponent", 9.9999999999, 10, 1, '1'}, DRow{"no_carry", 9.999999999, 10, 0, '9'},
          DRow{"below_one", 0.000123, 2, -4, '1'}, DRow{"zero_stays_zero", 0.0, 5, 0, '0'}}) {
        SCOPED_TRACE(row.rule);
        // Exponent is the power of ten of the leading digit, and DigitAt takes a power of ten.
        // 9.9999999999 rounded to ten significant digits becomes 10.00000000, so the exponent
        // rises from 0 to 1 and the leading digit is '1'. Zero keeps exponent 0 and digit '0'.
        auto d = Tarvo::DecimalDigits::Of(row.value);
        d.RoundToSignificant(row.significant);
        EXPECT_EQ(d.Exponent(), row.exponent);
        EXPECT_EQ(d.DigitAt(d.Exponent()), row.firstDigit);
    }
}

} // namespace
