#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFunctions.h"
#include "engine/Settings_Vars.h"
#include "tests/support/FreshState.h"
#include "tests/support/Keys.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;
using TarvoTest::Press;
using TarvoTest::Type;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class TestsFlagsFormatsTest : public TarvoTest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Global_Variables::bPrint = true;
        Calculator::prgLine = 5;
    }
    void ExpectError(const std::string& title, const std::string& message) {
        EXPECT_TRUE(Global_Variables::bError);
        EXPECT_EQ(Global_Variables::errTitle, title);
        EXPECT_EQ(Global_Variables::errMsg, message);
    }
};

struct TestRow {
    const char* name;
    void (*fn)();
    double x;
    double y;
    bool yes;
    const char* keyText;
};

TEST_F(TestsFlagsFormatsTest, a_false_test_moves_the_line_by_one) {
    const std::vector<TestRow> rows = {
        {"x_le_y_when_equal", Calculator::Key4210, 2, 2, true, "[ X ≤ Y? ]→"},
        {"x_le_y_when_greater", Calculator::Key4210, 3, 2, false, "[ X ≤ Y? ]→"},
        {"x_gt_y_when_equal", Calculator::Key4220, 2, 2, false, "[ X > Y? ]→"},
        {"x_gt_y_when_greater", Calculator::Key4220, 3, 2, true, "[ X > Y? ]→"},
        {"x_ne_y_when_different", Calculator::Key4230, 1, 2, true, "[ X ≠ Y? ]→"},
        {"x_ne_y_when_equal", Calculator::Key4230, 2, 2, false, "[ X ≠ Y? ]→"},
        {"x_ne_y_with_nan_is_false", Calculator::Key4230, kNaN, 2, false, "[ X ≠ Y? ]→"},
        {"x_eq_y_when_equal", Calculator::Key4240, 2, 2, true, "[ X = Y? ]→"},
        {"x_eq_y_compares_exactly", Calculator::Key4240, 0.1 + 0.2, 0.3, false, "[ X = Y? ]→"},
        {"negative_zero_equals_zero_in_y", Calculator::Key4240, -0.0, 0.0, true, "[ X = Y? ]→"},
        {"x_lt_0_when_negative", Calculator::Key4310, -1, 0, true, "[ X < 0? ]→"},
        {"x_lt_0_with_negative_zero", Calculator::Key4310, -0.0, 0, false, "[ X < 0? ]→"},
        {"x_gt_0_when_positive", Calculator::Key4320, 1e-300, 0, true, "[ X > 0? ]→"},
        {"x_gt_0_when_zero", Calculator::Key4320, 0, 0, false, "[ X > 0? ]→"},
        {"x_ne_0_when_nonzero", Calculator::Key4330, -1, 0, true, "[ X ≠ 0? ]→"},
        {"x_ne_0_with_nan_is_false", Calculator::Key4330, kNaN, 0, false, "[ X ≠ 0? ]→"},
        {"x_eq_0_with_negative_zero", Calculator::Key4340, -0.0, 5, true, "[ X = 0? ]→"},
        {"x_eq_0_when_one", Calculator::Key4340, 1, 5, false, "[ X = 0? ]→"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        rec.Clear();
        Calculator::prgLine = 5;
        Calculator::Stk = {9, row.x, row.y, 3, 4};
        Press(row.fn);
        EXPECT_EQ(Calculator::prgLine, row.yes ? 5 : 6);
        EXPECT_EQ(rec.TapeRows(), (Rows{{row.keyText, row.yes ? "YES" : "NO"}}));
        EXPECT_EQ(Calculator::Stk[0], 9);
        EXPECT_EQ(Calculator::Stk[2], row.y);
        EXPECT_FALSE(Global_Variables::bError);
    }
}

TEST_F(TestsFlagsFormatsTest, test_logs_the_keyed_number_and_ends_entry) {
    Type("12");
    Press(Calculator::Key4320);
    EXPECT_EQ(rec.TapeRows(), (Rows{{"", "+12.00"}, {"[ X > 0? ]→", "YES"}}));
    EXPECT_FALSE(Calculator::bEdit);
    EXPECT_TRUE(Calculator::bLift);
}

TEST_F(TestsFlagsFormatsTest, in_a_program_a_false_test_skips_the_next_step) {
    for (const auto& [x, next] : std::vector<std::pair<double, int>>{{1, 12}, {0, 11}}) {
        SCOPED_TRACE(x);
        Calculator::PrgLst[10] = "43|40";
        Calculator::prgLine = 10;
        Calculator::Stk[1] = x;
        Calculator::ExecuteCommand();
        EXPECT_EQ(Calculator::prgLine, next);
    }
}

struct LoopRow {
    const char* name;
    void (*fn)();
    double before;
    double after;
    bool skip;
    const char* shown;
};

// I = n.xxxyy: counter n, goal xxx, step yy (0 counts as 1).
TEST_F(TestsFlagsFormatsTest, loop_counters_read_count_and_skip) {
    const std::vector<LoopRow> rows = {
        {"dse_counts_down", Calculator::Key4205, 5.00301, 4.00301, false, "+4.00301"},
        {"dse_skips_at_the_goal", Calculator::Key4205, 4.00301, 3.00301, true, "+3.00301"},
        {"isg_step_two", Calculator::Key4206, 0.01002, 2.01002, false, "+2.01002"},
        {"dse_step_zero_written_back_as_one", Calculator::Key4205, 1, 0.00001, true, "+0.00001"},
        {"dse_below_zero", Calculator::Key4205, 0, -1.00001, true, "-1.00001"},
        {"isg_past_goal_zero", Calculator::Key4206, 3, 4.00001, true, "+4.00001"},
        {"dse_fraction_point_six_is_goal_600", Calculator::Key4205, 2.6, 1.60001, true, "+1.60001"},
        {"isg_goal_999_keeps_counter_zero", Calculator::Key4206, 0.999, 1.99901, false, "+1.99901"},
        {"isg_goal_500_reaches_it", Calculator::Key4206, 499.5, 500.50001, false, "+500.50001"},
        {"isg_goal_500_passes_it", Calculator::Key4206, 500.5, 501.50001, true, "+501.50001"},
        {"isg_step_fifty_counts_up", Calculator::Key4206, 0.0015, 50.0015, true, "+50.00150"},
        {"isg_step_99_below_goal", Calculator::Key4206, 0.10099, 99.10099, false, "+99.10099"},
        {"dse_step_99_above_goal", Calculator::Key4205, 200.10099, 101.10099, false, "+101.10099"},
        {"dse_step_99_reaches_goal", Calculator::Key4205, 150.10099, 51.10099, true, "+51.10099"},
        {"dse_step_75_above_goal", Calculator::Key4205, 300.10075, 225.10075, false, "+225.10075"},
        {"dse_negative_counter", Calculator::Key4205, -3.00501, -4.00501, true, "-4.00501"},
        {"isg_negative_counter_toward_zero", Calculator::Key4206, -2.00001, -1.00001, false, "-1.00001"},
        {"isg_crosses_into_zero", Calculator::Key4206, -1.00001, 0.00001, false, "+0.00001"},
        {"fraction_rounding_to_one_carries", Calculator::Key4205, 2.999999999, 2.00001, false, "+2.00001"},
        {"grouped_thousands_on_the_tape", Calculator::Key4206, 1234567.00001, 1234568.00001, true,
         "+1,234,568.00001"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        rec.Clear();
        Calculator::prgLine = 5;
        Calculator::StoReg[20] = row.before;
        Calculator::Stk = {9, 1, 2, 3, 4};
        Press(row.fn);
        EXPECT_NEAR(Calculator::StoReg[20], row.after, 1e-9);
        EXPECT_EQ(Calculator::prgLine, row.skip ? 6 : 5);
        const char* key = row.fn == Calculator::Key4205 ? "[ DSE ]→ I =" : "[ ISG ]→ I =";
        EXPECT_EQ(rec.TapeRows(), (Rows{{key, row.shown}}));
        EXPECT_EQ(Calculator::Stk, (std::array<double, 5>{9, 1, 2, 3, 4}));
        EXPECT_FALSE(Global_Variables::bError);
    }
}

TEST_F(TestsFlagsFormatsTest, loop_counter_twice_reaches_its_goal) {
    Calculator::StoReg[20] = 5.00301;
    Press(Calculator::Key4205);
    Press(Calculator::Key4205);
    EXPECT_NEAR(Calculator::StoReg[20], 3.00301, 1e-9);
    EXPECT_EQ(Calculator::prgLine, 6);
}

TEST_F(TestsFlagsFormatsTest, loop_counter_refuses_an_i_that_is_not_finite) {
    for (const auto& [fn, i, title] : std::vector<std::tuple<void (*)(), double, const char*>>{
             {Calculator::Key4205, kInf, "ERROR: 'DSE' operation"},
             {Calculator::Key4206, -kInf, "ERROR: 'ISG' operation"},
             {Calculator::Key4206, kNaN, "ERROR: 'ISG' operation"}}) {
        SCOPED_TRACE(i);
        rec.Clear();
        Global_Variables::bError = false;
        Calculator::StoReg[20] = i;
        Type("3");
        Press(fn);
        ExpectError(title, "Index Register content is not a finite number.");
        EXPECT_EQ(std::isnan(i), std::isnan(Calculator::StoReg[20]));
        if (!std::isnan(i)) {
            EXPECT_EQ(Calculator::StoReg[20], i);
        }
        EXPECT_EQ(Calculator::prgLine, 5);
        EXPECT_FALSE(Calculator::bEdit);
        EXPECT_EQ(rec.TapeRows(), (Rows{{"", "+3.00"}}));
    }
}

TEST_F(TestsFlagsFormatsTest, loop_counter_step_in_a_program) {
    Calculator::PrgLst[3] = "42|5";
    Calculator::prgLine = 3;
    Calculator::StoReg[20] = 1;
    Calculator::ExecuteCommand();
    EXPECT_EQ(Calculator::prgLine, 5);
    EXPECT_EQ(rec.TapeRows(), (Rows{{"003-42|5", ""}, {"[ DSE ]→ I =", "+0.00001"}}));
}

TEST_F(TestsFlagsFormatsTest, flags_set_clear_and_test) {
    struct FlagRow {
        const char* name;
        void (*fn)();
        const char* operand;
        bool before;
        bool after;
        int line;
        Rows tape;
    };
    const std::vector<FlagRow> rows = {
        {"sf_sets", Calculator::Key4304, "3", false, true, 5, {{"[ SF ] [ 3 ] =", "TRUE"}}},
        {"cf_clears", Calculator::Key4305, "3", true, false, 5, {{"[ CF ] [ 3 ] =", "FALSE"}}},
        {"fs_set_does_not_skip", Calculator::Key4306, "3", true, true, 5, {{"[ FS? ] [ 3 ] =", "TRUE"}}},
        {"fs_clear_skips", Calculator::Key4306, "9", false, false, 6, {{"[ FS? ] [ 9 ] =", "FALSE"}}},
        {"operand_cut_toward_zero", Calculator::Key4304, "0.7", false, true, 5, {{"[ SF ] [ 0 ] =", "TRUE"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        rec.Clear();
        Calculator::prgLine = 5;
        Calculator::bFlag.fill(false);
        const int flag = row.operand[0] - '0';
        Calculator::bFlag[flag] = row.before;
        Press(row.fn, row.operand);
        EXPECT_EQ(Calculator::bFlag[flag], row.after);
        EXPECT_EQ(Calculator::prgLine, row.line);
        EXPECT_EQ(rec.TapeRows(), row.tape);
        EXPECT_FALSE(Global_Variables::bError);
        EXPECT_EQ(Calculator::parVal, "");
    }
}

// Operands beyond the keys' reach come only from a loaded step: refused,
// nothing set, no skip, no row of the key.
TEST_F(TestsFlagsFormatsTest, flag_and_digit_operands_are_checked) {
    struct BadRow {
        void (*fn)();
        const char* operand;
        const char* title;
        const char* message;
    };
    const std::vector<BadRow> rows = {
        {Calculator::Key4304, "12", "ERROR: 'SF' operation", "Invalid flag number 12"},
        {Calculator::Key4305, "-1", "ERROR: 'CF' operation", "Invalid flag number -1"},
        {Calculator::Key4306, "x", "ERROR: 'FS?' operation", "Invalid flag number x"},
        {Calculator::Key4306, "", "ERROR: 'FS?' operation", "Invalid flag number "},
        {Calculator::Key4304, "1e30", "ERROR: 'SF' operation",
         "Invalid flag number 1000000000000000019884624838656"},
        {Calculator::Key4304, "nan", "ERROR: 'SF' operation", "Invalid flag number nan"},
        {Calculator::Key4207, "10", "ERROR: 'FIX' operation", "Invalid number of decimals 10"},
        {Calculator::Key4208, "-2", "ERROR: 'SCI' operation", "Invalid number of decimals -2"},
        {Calculator::Key4209, "inf", "ERROR: 'ENG' operation", "Invalid number of decimals inf"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.operand);
        rec.Clear();
        Global_Variables::bError = false;
        Calculator::bFlag.fill(false);
        Settings_Vars::fixMode = "FIX";
        Settings_Vars::nDecs = 4;
        Press(row.fn, row.operand);
        ExpectError(row.title, row.message);
        EXPECT_EQ(Calculator::bFlag, (std::array<bool, 10>{}));
        EXPECT_EQ(Calculator::prgLine, 5);
        EXPECT_EQ(Settings_Vars::fixMode, "FIX");
        EXPECT_EQ(Settings_Vars::nDecs, 4);
        EXPECT_TRUE(rec.TapeRows().empty());
    }
}

TEST_F(TestsFlagsFormatsTest, step_with_a_wide_operand_is_refused_by_the_key_and_passed) {
    const std::vector<std::tuple<const char*, const char*, const char*>> rows = {
        {"43|4|12", "ERROR: 'SF' operation", "Invalid flag number 12"},
        {"43|6|-1", "ERROR: 'FS?' operation", "Invalid flag number -1"},
        {"42|7|10", "ERROR: 'FIX' operation", "Invalid number of decimals 10"},
    };
    for (const auto& [step, title, message] : rows) {
        SCOPED_TRACE(step);
        Global_Variables::bError = false;
        Settings_Vars::nDecs = 4;
        Calculator::PrgLst[1] = step;
        Calculator::PrgLinesChanged();
        Calculator::prgLine = 1;
        Calculator::ExecuteCommand();
        ExpectError(title, message);
        EXPECT_EQ(Calculator::bFlag, (std::array<bool, 10>{}));
        EXPECT_EQ(Settings_Vars::nDecs, 4);
        EXPECT_EQ(Calculator::prgLine, 2);
    }
}

TEST_F(TestsFlagsFormatsTest, formats_set_mode_and_decimals_before_the_display) {
    struct FormatRow {
        void (*fn)();
        const char* operand;
        double x;
        const char* mode;
        int decimals;
        Rows tape;
        std::string line;
    };
    // clang-format off
    const std::vector<FormatRow> rows = {
        {Calculator::Key4207, "4", 2, "FIX", 4, {{"[ FIX ] [ 4 ]→", "+2.0000"}}, "+2.0000" + std::string(5, ' ')},
        {Calculator::Key4208, "2", 1234.5678, "SCI", 2, {{"[ SCI ] [ 2 ]→", "+1.23E+03"}}, "+1.23" + std::string(4, ' ') + "+03"},
        {Calculator::Key4209, "2", 12345.678, "ENG", 2, {{"[ ENG ] [ 2 ]→", "+12.3E+03"}}, "+12.3" + std::string(4, ' ') + "+03"},
        {Calculator::Key4207, "0", 123.456, "FIX", 0, {{"[ FIX ] [ 0 ]→", "+123."}}, "+123." + std::string(7, ' ')},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tape[0].first);
        rec.Clear();
        Settings_Vars::fixMode = "ALL";
        Settings_Vars::nDecs = 7;
        Calculator::Stk[1] = row.x;
        Press(row.fn, row.operand);
        EXPECT_EQ(Settings_Vars::fixMode, row.mode);
        EXPECT_EQ(Settings_Vars::nDecs, row.decimals);
        EXPECT_EQ(rec.TapeRows(), row.tape);
        EXPECT_EQ(Calculator::dspLine, row.line);
        EXPECT_FALSE(Global_Variables::bError);
    }
}

TEST_F(TestsFlagsFormatsTest, format_step_runs_from_a_program) {
    Calculator::PrgLst[1] = "42|8|3";
    Calculator::prgLine = 1;
    Calculator::Stk[1] = 0.5;
    Calculator::ExecuteCommand();
    EXPECT_EQ(Settings_Vars::fixMode, "SCI");
    EXPECT_EQ(Settings_Vars::nDecs, 3);
    EXPECT_EQ(rec.TapeRows(), (Rows{{"001-42|8|3", ""}, {"[ SCI ] [ 3 ]→", "+5.000E-01"}}));
}

TEST_F(TestsFlagsFormatsTest, user_toggles_and_logs_its_state) {
    Press(Calculator::Key4245);
    EXPECT_TRUE(Calculator::bUser);
    Press(Calculator::Key4245);
    EXPECT_FALSE(Calculator::bUser);
    EXPECT_EQ(rec.TapeRows(), (Rows{{"[ USER ]→ON", "+0.00"}, {"[ USER ]→OFF", "+0.00"}}));
}

} // namespace
