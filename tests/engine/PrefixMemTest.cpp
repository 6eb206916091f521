#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "tests/support/FreshState.h"
#include "tests/support/Keys.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using TarvoTest::EngineTest;
using TarvoTest::Press;
namespace C = Calculator;
namespace G = Global_Variables;
using Rows = std::vector<std::pair<std::string, std::string>>;

TEST_F(EngineTest, prefix_shows_every_mantissa_digit_of_x) {
    struct Row {
        const char* name;
        double x;
        std::int64_t nDigits;
        const char* line;
    };
    const Row rows[] = {
        {"negative_shows_no_sign", -123.456, 10, "+1234560000"},
        {"last_digit_rounded", 2.0 / 3.0, 10, "+6666666667"},
        {"sixteen_digits", 2.0 / 3.0, 16, "+6666666666666666"},
        {"zero_is_all_zeros", 0.0, 10, "+0000000000"},
        {"exponent_dropped", 1.5e-200, 12, "+150000000000"},
        {"rounding_carries_into_the_first_digit", 9.99999999999, 10, "+1000000000"},
        {"tie_rounds_away_as_every_number_text", 1.0000000005, 10, "+1000000001"},
        {"infinity_shows_nines", std::numeric_limits<double>::infinity(), 10, "+9999999999"},
        {"nan_shows_error", std::numeric_limits<double>::quiet_NaN(), 10, "+Error"},
        {"digit_count_out_of_range_is_clamped", 0.5, 40, "+5000000000000000"},
    };
    G::bPrint = true;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        rec.Clear();
        Settings_Vars::nDigits = row.nDigits;
        C::Stk[1] = row.x;
        Press(C::Key4235, "", "42");
        EXPECT_EQ(C::dspLine, row.line);
        EXPECT_EQ(rec.TapeRows(), (Rows{{"[ PREFIX ]", row.line}}));
    }
}

TEST_F(EngineTest, mem_counts_the_empty_lines_line_0_included) {
    struct Row {
        const char* name;
        int stored; // steps on lines 1 to this
        const char* line;
        const char* spoken;
    };
    const Row rows[] = {
        {"five_steps", 5, " P-995 r-20", "995 Free program lines, 20 storage registers"},
        {"empty_memory", 0, " P-1000 r-20", "1000 Free program lines, 20 storage registers"},
        {"full_memory", 999, " P-001 r-20", "001 Free program lines, 20 storage registers"},
    };
    G::bPrint = true;
    Settings_Vars::bSpeak = true;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        C::InitMemory();
        rec.Clear();
        for (int i = 1; i <= row.stored; ++i) C::PrgLst[static_cast<std::size_t>(i)] = "36";
        Press(C::Key4345, "", "43");
        EXPECT_EQ(C::dspLine, row.line);
        EXPECT_EQ(rec.Spoken(), (std::vector<std::string>{row.spoken}));
        EXPECT_EQ(rec.TapeRows(), (Rows{{"[ MEM ] ", row.line}}));
    }
}

TEST_F(EngineTest, mem_during_an_entry_logs_the_keyed_number_first) {
    G::bPrint = true;
    TarvoTest::Type("42");
    const std::string keyed = Global_Methods::Display(C::Stk[1]);
    Press(C::Key4345, "", "43");
    EXPECT_FALSE(C::bEdit);
    EXPECT_EQ(rec.TapeRows(), (Rows{{"", keyed}, {"[ MEM ] ", " P-1000 r-20"}}));
    EXPECT_TRUE(rec.Spoken().empty());
}

} // namespace
