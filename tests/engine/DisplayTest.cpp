/*
 * Checks the text that Calculator leaves in dspLine for two views: the X register (DisplayX) and a
 * stored program line (DisplayPrg). Each test sets the engine globals (the format through
 * UseFormat, or nDigits, PrgLst and prgLine), calls the display routine and compares dspLine with
 * the row's expected text passed through Cells. The dotted cells in the expected strings are the
 * blanks that row names such as fix_fills_with_blanks speak of.
 */
#include "engine/Calculator.h"
#include "engine/Settings_Vars.h"
#include "tests/support/DisplayText.h"
#include "tests/support/FreshState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace {

using TarvoTest::Cells;
using TarvoTest::EngineTest;
namespace C = Calculator;

using XRow = TarvoTest::FormatRow;

// Each row gives a mode, a decimal count, a digit count, a separator and a value. For example, FIX
// 4 with 10 digits shows 1234.5678 as +1,234.5678 followed by two blank cells. Finite values past
// the range and both infinities show the largest nines that fit, with the sign kept. NaN shows
// Error. A digit count far above range is handled as 16, and the lowest int64 is handled as 10, as
// the last two rows expect.
TEST_F(EngineTest, number_line_of_x) {
    const double inf = std::numeric_limits<double>::infinity();
    const XRow rows[] = {
        {"fix_fills_with_blanks", "FIX", 4, 10, ".", 1234.5678, "+1,234.5678··"},
        {"sci_exponent_in_last_cells", "SCI", 2, 10, ".", 1234.5678, "+1.23····+03"},
        {"decimals_cut_not_rounded", "SCI", 9, 10, ".", 1.2345678909, "+1.234567+00"},
        {"negative_value", "FIX", 2, 10, ".", -0.5, "-0.50·······"},
        {"zero", "FIX", 2, 10, ".", 0.0, "+0.00·······"},
        {"negative_zero_shows_no_minus", "FIX", 2, 10, ".", -0.0, "+0.00·······"},
        {"eng_no_decimals_left", "ENG", 2, 10, ".", 0.5, "+500.····-03"},
        {"all_only_blanks_after_point", "ALL", 2, 10, ".", 2, "+2.·········"},
        {"integer_digits_past_the_cells", "FIX", 2, 10, ".", 9999999999.5, "+10,000,000,000."},
        {"sixteen_digits_more_room", "FIX", 2, 16, ".", 1234.5678, "+1,234.57··········"},
        {"comma_separator", "FIX", 2, 10, ",", 1234.5678, "+1.234,57····"},
        {"comma_in_sci", "SCI", 3, 10, ",", -0.00012345, "-1,235···-04"},
        {"overflow_keeps_nines_that_fit", "FIX", 2, 10, ".", 1e100, "+9.999999+99"},
        {"overflow_negative", "FIX", 2, 10, ".", -1e100, "-9.999999+99"},
        {"overflow_sixteen_digits", "SCI", 2, 16, ".", 2e150, "+9.999999999999+99"},
        {"plus_infinity_is_overflow", "FIX", 2, 10, ".", inf, "+9.999999+99"},
        {"minus_infinity_is_overflow", "ENG", 2, 10, ".", -inf, "-9.999999+99"},
        {"not_a_number_shows_error", "FIX", 2, 10, ".", std::numeric_limits<double>::quiet_NaN(), "·Error"},
        {"wild_digit_count_as_sixteen", "FIX", 2, 1'000'000'000'000, ".", 1234.5678, "+1,234.57··········"},
        {"lowest_digit_count_as_ten", "FIX", 2, std::numeric_limits<std::int64_t>::min(), ".", 1234.5678,
         "+1,234.57····"},
    };
    for (const XRow& row : rows) {
        // The rule name labels any failure, so a broken row can be found inside the single loop.
        SCOPED_TRACE(row.rule);
        TarvoTest::UseFormat(row);
        // Index 1 of Stk is the X value that DisplayX formats; the rows never touch index 0.
        C::Stk[1] = row.value;
        C::DisplayX();
        EXPECT_EQ(C::dspLine, Cells(row.expected));
    }
}

// One program-display case: the line index, the step stored there as key codes joined by "|", and
// the digit setting.
struct PrgRow {
    const char* rule;
    std::int64_t line;
    const char* code;
    std::int64_t digits;
    const char* expected;
};

TEST_F(EngineTest, program_line) {
    const PrgRow rows[] = {
        {"three_codes", 1, "42|21|11", 10, "·001-42,21,11"},
        {"three_codes_one_character_padded", 1, "42|7|3", 10, "·001-42,·7,·3"},
        {"three_codes_last_padded", 1, "44|48|5", 10, "·001-44,48,·5"},
        {"two_codes_second_short", 1, "44|3", 10, "·001-··44·3"},
        {"two_codes", 1, "44|25", 10, "·001-·44·25"},
        {"one_code", 1, "36", 10, "·001-····36"},
        {"one_digit", 1, "7", 10, "·001-·····7"},
        {"empty_line", 1, "", 10, "·001-"},
        {"four_codes_show_blanks", 1, "42|21|11|5", 10, "·001-····"},
        {"twelve_digits_two_more_blanks", 1, "36", 12, "·001-······36"},
        {"sixteen_digits_six_more_blanks", 57, "44|3", 16, "·057-········44·3"},
        {"last_line", 999, "43|32", 10, "·999-·43·32"},
        {"line_zero_marker", 0, "42|26", 10, "·000-·42·26"},
        {"wild_digits_as_sixteen", 1, "7", 99'999, "·001-···········7"},
    };
    for (const PrgRow& row : rows) {
        SCOPED_TRACE(row.rule);
        Settings_Vars::nDigits = row.digits;
        // Each row's line lies in 0..999, so the cast to an index stays inside PrgLst.
        C::PrgLst[static_cast<std::size_t>(row.line)] = row.code;
        C::prgLine = row.line;
        C::DisplayPrg();
        EXPECT_EQ(C::dspLine, Cells(row.expected));
        // Displaying an in-range line must not move prgLine.
        EXPECT_EQ(C::prgLine, row.line);
    }
}

TEST_F(EngineTest, program_line_out_of_range_goes_to_zero) {
    C::PrgLst[0] = "36";
    for (std::int64_t line : {std::int64_t{-1}, std::int64_t{1000}, std::numeric_limits<std::int64_t>::min(),
                              std::numeric_limits<std::int64_t>::max()}) {
        SCOPED_TRACE(line);
        C::prgLine = line;
        C::DisplayPrg();
        EXPECT_EQ(C::prgLine, 0);
        EXPECT_EQ(C::dspLine, Cells("·000-····36"));
    }
}

} // namespace
