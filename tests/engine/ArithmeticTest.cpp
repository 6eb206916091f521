/*
 * Presses Calculator's key functions through the Press and Type helpers and checks the stack, the
 * lift flag, the entry flag, the error globals and the rows the recorder saw on the tape. Stacks
 * are written as LAST X, X, Y, Z, T. Table tests clear the recorder before each row so that rows
 * from earlier rows do not carry over. Printing is on unless a test turns it off. The last test
 * runs the same keys as program steps through ExecuteCommand.
 */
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
#include <utility>
#include <vector>

namespace {

using Stack = std::array<double, 5>; // LAST X, X, Y, Z, T
using Rows = std::vector<std::pair<std::string, std::string>>;
using TarvoTest::Press;
using TarvoTest::Type;

class ArithmeticTest : public TarvoTest::EngineTest {
protected:
    // Base setup runs first, then printing is turned on, so every test logs tape rows unless it
    // sets bPrint back to false.
    void SetUp() override {
        EngineTest::SetUp();
        Global_Variables::bPrint = true;
    }
    void ExpectStack(const Stack& expected) {
        // Level 0 is LAST X. A NaN level is checked with isnan because NaN never compares equal;
        // other levels use EXPECT_DOUBLE_EQ, which allows 4 ulps.
        for (std::size_t k = 0; k < expected.size(); ++k) {
            SCOPED_TRACE("stack level " + std::to_string(k));
            if (std::isnan(expected[k])) EXPECT_TRUE(std::isnan(Calculator::Stk[k]));
            else EXPECT_DOUBLE_EQ(Calculator::Stk[k], expected[k]);
        }
    }
    void ExpectNoError() {
        EXPECT_FALSE(Global_Variables::bError)
            << Global_Variables::errTitle << " / " << Global_Variables::errMsg;
    }
    void ExpectError(const std::string& title, const std::string& message) {
        EXPECT_TRUE(Global_Variables::bError);
        EXPECT_EQ(Global_Variables::errTitle, title);
        EXPECT_EQ(Global_Variables::errMsg, message);
    }
};

// One-number and two-number keys on a finished X (no entry row). The factory FIX 2 shows
// every value on the tape.
struct ComputeRow {
    const char* name;
    void (*fn)();
    Stack before;
    Stack after;
    // An empty title means the key must not refuse.
    const char* title; // empty: no refusal
    const char* message;
    // Expected tape rows, as (keystroke text, display text) pairs.
    Rows tape;
};

// Built once in a function-local static. Refusals leave the whole stack, LAST X included, as it
// was and log nothing, except ∆%, which logs its row and then refuses. An add that overflows
// stores infinity, and its tape row shows +9.999999E+99.
const std::vector<ComputeRow>& ComputeRows() {
    // clang-format off
    static const std::vector<ComputeRow> rows = {
        {"divide_y_by_x_then_drop", Calculator::Key10, {9, 4, 10, 30, 40}, {4, 2.5, 30, 40, 40}, "", "", {{"[ ÷ ] =", "+2.50"}}},
        {"divide_by_zero_refused", Calculator::Key10, {9, 0, 5, 30, 40}, {9, 0, 5, 30, 40},
         "ERROR: '÷' operation", "Division by 0.0", {}},
        {"divide_by_negative_zero_refused", Calculator::Key10, {9, -0.0, 5, 30, 40}, {9, -0.0, 5, 30, 40},
         "ERROR: '÷' operation", "Division by 0.0", {}},
        {"divide_by_tiny_computed", Calculator::Key10, {9, 1e-300, 2e-300, 3, 4}, {1e-300, 2, 3, 4, 4}, "", "", {{"[ ÷ ] =", "+2.00"}}},
        {"multiply", Calculator::Key20, {9, 4, 2.5, 30, 40}, {4, 10, 30, 40, 40}, "", "", {{"[ x ] =", "+10.00"}}},
        {"subtract_is_y_minus_x", Calculator::Key30, {9, 3, 2, 30, 40}, {3, -1, 30, 40, 40}, "", "", {{"[ - ] =", "-1.00"}}},
        {"add", Calculator::Key40, {9, 3, 2, 30, 40}, {3, 5, 30, 40, 40}, "", "", {{"[ + ] =", "+5.00"}}},
        {"add_overflow_is_stored_unchecked", Calculator::Key40, {9, 1e308, 1e308, 3, 4},
         {1e308, std::numeric_limits<double>::infinity(), 3, 4, 4}, "", "", {{"[ + ] =", "+9.999999E+99"}}},
        {"square_root", Calculator::Key11, {9, 16, 2, 3, 4}, {16, 4, 2, 3, 4}, "", "", {{"[ √x ] =", "+4.00"}}},
        {"square_root_of_negative_refused", Calculator::Key11, {9, -4, 2, 3, 4}, {9, -4, 2, 3, 4},
         "ERROR: '√x' calculation", "stack-X < 0.0", {}},
        {"reciprocal", Calculator::Key15, {9, 4, 2, 3, 4}, {4, 0.25, 2, 3, 4}, "", "", {{"[ 1/X ]  =", "+0.25"}}},
        {"reciprocal_of_zero_refused", Calculator::Key15, {9, 0, 2, 3, 4}, {9, 0, 2, 3, 4},
         "ERROR: '1/X' calculation", "Division by 0. X-stack = 0.0", {}},
        {"square", Calculator::Key4311, {9, -3, 2, 3, 4}, {-3, 9, 2, 3, 4}, "", "", {{"[ x² ] =", "+9.00"}}},
        {"absolute_value", Calculator::Key4316, {9, -2.5, 2, 3, 4}, {-2.5, 2.5, 2, 3, 4}, "", "", {{"[ ABS ] =", "+2.50"}}},
        {"round_to_the_set_decimals", Calculator::Key4334, {9, 2.718281828, 2, 3, 4}, {2.718281828, 2.72, 2, 3, 4}, "", "",
         {{"[ RND ] =", "+2.72"}}},
        {"integer_part_cuts_toward_zero", Calculator::Key4344, {9, -7.9, 2, 3, 4}, {-7.9, -7, 2, 3, 4}, "", "",
         {{"[ INT ] =", "-7.00"}}},
        {"integer_part_rounds_to_nine_decimals_first", Calculator::Key4344, {9, 2.9999999996, 2, 3, 4},
         {2.9999999996, 3, 2, 3, 4}, "", "", {{"[ INT ] =", "+3.00"}}},
        {"fraction_part_keeps_sign", Calculator::Key4244, {9, -2.5, 2, 3, 4}, {-2.5, -0.5, 2, 3, 4}, "", "",
         {{"[ FRAC ]→", "-0.50"}}},
        {"percent_keeps_y", Calculator::Key4314, {9, 15, 200, 3, 4}, {15, 30, 200, 3, 4}, "", "", {{"[ % ] =", "+30.00"}}},
        {"percent_of_zero_is_not_refused", Calculator::Key4314, {9, 15, 0, 3, 4}, {15, 0, 0, 3, 4}, "", "", {{"[ % ] =", "+0.00"}}},
        {"delta_percent_keeps_y", Calculator::Key4315, {9, 75, 50, 3, 4}, {75, 50, 50, 3, 4}, "", "", {{"[ ∆% ] =", "+50.00"}}},
        {"delta_percent_from_zero_refused_but_logged", Calculator::Key4315, {9, 75, 0, 3, 4}, {9, 75, 0, 3, 4},
         "ERROR: '∆%' calculation", "Division by 0. Y-stack = 0.0", {{"[ ∆% ] =", "+75.00"}}},
    };
    // clang-format on
    return rows;
}

TEST_F(ArithmeticTest, computing_keys_save_last_x_compute_and_refuse) {
    for (const auto& row : ComputeRows()) {
        SCOPED_TRACE(row.name);
        // Cleared for each row because a refusal row leaves bError set, which would fail the next
        // row's ExpectNoError.
        Global_Variables::bError = false;
        rec.Clear();
        Calculator::Stk = row.before;
        Calculator::bLift = false;
        Press(row.fn);
        ExpectStack(row.after);
        // Checks that the C string is not empty.
        if (*row.title) ExpectError(row.title, row.message);
        else ExpectNoError();
        EXPECT_TRUE(Calculator::bLift);
        EXPECT_EQ(rec.TapeRows(), row.tape);
    }
}

struct StackRow {
    const char* name;
    void (*fn)();
    bool lift;
    Stack after; // from LAST X 9, X 1, Y 2, Z 3, T 4
    bool liftAfter;
    Rows tape;
};

// Every row starts from LAST X 9, X 1, Y 2, Z 3, T 4. π and LAST X push when lift is on, losing T,
// and replace X when it is off. ENTER copies X into Y and turns lift off whatever lift was.
TEST_F(ArithmeticTest, producers_and_stack_keys_move_the_stack_and_keep_last_x) {
    const double pi = Global_Variables::pi;
    // clang-format off
    const std::vector<StackRow> rows = {
        {"pi_pushes_when_lift_on", Calculator::Key4216, true, {9, pi, 1, 2, 3}, true, {{"[ π ]→", "+3.14"}}},
        {"pi_replaces_x_when_lift_off", Calculator::Key4216, false, {9, pi, 2, 3, 4}, true, {{"[ π ]→", "+3.14"}}},
        {"last_x_pushes", Calculator::Key4336, true, {9, 9, 1, 2, 3}, true, {{"[ LSTX ]→", "+9.00"}}},
        {"enter_copies_x_and_turns_lift_off", Calculator::Key36, true, {9, 1, 1, 2, 3}, false, {{"[ ENTER ]", ""}}},
        {"enter_lifts_whatever_lift_holds", Calculator::Key36, false, {9, 1, 1, 2, 3}, false, {{"[ ENTER ]", ""}}},
        {"roll_down", Calculator::Key33, true, {9, 2, 3, 4, 1}, true, {{"[ R↓ ] ", "+2.00"}}},
        {"roll_up", Calculator::Key4333, true, {9, 4, 1, 2, 3}, true, {{"[ R↑ ] ", "+4.00"}}},
        {"exchange_x_y", Calculator::Key34, false, {9, 2, 1, 3, 4}, true, {{"[ X⇄Y ]", "+2.00"}}},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        rec.Clear();
        Calculator::Stk = {9, 1, 2, 3, 4};
        Calculator::bLift = row.lift;
        Press(row.fn);
        ExpectStack(row.after);
        EXPECT_EQ(Calculator::bLift, row.liftAfter);
        EXPECT_EQ(rec.TapeRows(), row.tape);
        ExpectNoError();
    }
    EXPECT_EQ(Calculator::LastFn, "");
    // After ENTER, LastFn holds its key code "36".
    Press(Calculator::Key36);
    EXPECT_EQ(Calculator::LastFn, "36");
}

TEST_F(ArithmeticTest, rolls_come_back_to_the_start) {
    // Four rolls in one direction, and a roll down followed by a roll up, each return the start
    // stack with LAST X untouched.
    const std::vector<std::pair<const char*, std::vector<void (*)()>>> rows = {
        {"four_roll_downs", {Calculator::Key33, Calculator::Key33, Calculator::Key33, Calculator::Key33}},
        {"four_roll_ups",
         {Calculator::Key4333, Calculator::Key4333, Calculator::Key4333, Calculator::Key4333}},
        {"roll_down_then_up", {Calculator::Key33, Calculator::Key4333}},
    };
    for (const auto& [name, keys] : rows) {
        SCOPED_TRACE(name);
        Calculator::Stk = {9, 1, 2, 3, 4};
        for (auto key : keys) Press(key);
        ExpectStack({9, 1, 2, 3, 4});
    }
}

// Key sequences as the face presses them, with the tape's entry rows.
TEST_F(ArithmeticTest, keyed_number_is_logged_before_the_key_row) {
    // The typed 5 is logged as an entry row with empty keystroke text just before ENTER's row, and
    // 12 likewise before "+". The add leaves LAST X 12 and X 17.
    Type("5");
    Press(Calculator::Key36);
    Type("12");
    Press(Calculator::Key40);
    ExpectStack({12, 17, 0, 0, 0});
    EXPECT_FALSE(Calculator::bEdit);
    EXPECT_EQ(rec.TapeRows(),
              (Rows{{"", "+5.00"}, {"[ ENTER ]", ""}, {"", "+12.00"}, {"[ + ] =", "+17.00"}}));
}

TEST_F(ArithmeticTest, nothing_is_logged_while_printing_is_off) {
    // With printing off, neither the square root nor the divide adds a row.
    Global_Variables::bPrint = false;
    Type("12");
    Press(Calculator::Key11);
    Press(Calculator::Key10);
    EXPECT_TRUE(rec.TapeRows().empty());
}

TEST_F(ArithmeticTest, refused_divide_ends_entry_and_keeps_last_x) {
    Calculator::Stk[0] = 7;
    Type("5");
    Press(Calculator::Key36);
    Type("0");
    rec.Clear();
    Press(Calculator::Key10);
    ExpectStack({7, 0, 5, 0, 0});
    ExpectError("ERROR: '÷' operation", "Division by 0.0");
    EXPECT_FALSE(Calculator::bEdit);
    EXPECT_TRUE(Calculator::bLift);
    EXPECT_EQ(rec.TapeRows(), (Rows{{"", "+0.00"}}));
    Global_Variables::bError = false;
    // bError is cleared first, and LAST X then pushes 7 because lift is on after the refusal.
    Press(Calculator::Key4336);
    ExpectStack({7, 7, 0, 5, 0});
}

TEST_F(ArithmeticTest, digit_after_enter_replaces_x) {
    // ENTER turns lift off, so the first digit typed afterwards replaces the copied 1 in X instead
    // of pushing.
    Type("1");
    Press(Calculator::Key36);
    Type("2");
    ExpectStack({0, 2, 1, 0, 0});
}

TEST_F(ArithmeticTest, producer_during_entry_pushes_the_keyed_number) {
    // The typed 7 is finished and logged first; π then pushes it into Y.
    Type("7");
    Press(Calculator::Key4216);
    ExpectStack({0, Global_Variables::pi, 7, 0, 0});
    EXPECT_EQ(rec.TapeRows(), (Rows{{"", "+7.00"}, {"[ π ]→", "+3.14"}}));
}

TEST_F(ArithmeticTest, pi_after_clx_replaces_the_zero) {
    // After CLX, π replaces the zero in X instead of pushing, so 3 stays in Y.
    Type("3");
    Press(Calculator::Key36);
    Type("4");
    Press(Calculator::Key4335);
    Press(Calculator::Key4216);
    ExpectStack({0, Global_Variables::pi, 3, 0, 0});
}

TEST_F(ArithmeticTest, round_uses_the_decimals_in_every_format) {
    // RND uses nDecs in every display mode: with 2 decimals, 1234.5678 becomes 1234.57.
    for (const char* mode : {"FIX", "SCI", "ENG", "ALL"}) {
        SCOPED_TRACE(mode);
        Settings_Vars::fixMode = mode;
        Settings_Vars::nDecs = 2;
        Calculator::Stk[1] = 1234.5678;
        Press(Calculator::Key4334);
        EXPECT_DOUBLE_EQ(Calculator::Stk[1], 1234.57);
    }
}

TEST_F(ArithmeticTest, program_steps_run_the_same_keys) {
    struct StepRow {
        const char* step;
        Stack before;
        Stack after;
        Rows tape;
    };
    const std::vector<StepRow> rows = {
        {"40", {9, 3, 2, 5, 6}, {3, 5, 5, 6, 6}, {{"001-40", ""}, {"[ + ] =", "+5.00"}}},
        {"43|11", {9, -3, 2, 5, 6}, {-3, 9, 2, 5, 6}, {{"001-43|11", ""}, {"[ x² ] =", "+9.00"}}},
        {"10", {9, 0, 2, 5, 6}, {9, 0, 2, 5, 6}, {{"001-10", ""}}},
        {"36", {9, 3, 2, 5, 6}, {9, 3, 3, 2, 5}, {{"001-36", ""}, {"[ ENTER ]", ""}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        rec.Clear();
        // PrgLinesChanged is called after the step list is edited and before the step runs.
        Calculator::PrgLst[1] = row.step;
        Calculator::PrgLinesChanged();
        Calculator::prgLine = 1;
        Calculator::Stk = row.before;
        // Each step logs a "001-" row with its step text before the key's own row. A refused
        // divide logs only the step row, and prgLine still moves on to 2.
        Calculator::ExecuteCommand();
        ExpectStack(row.after);
        EXPECT_EQ(Calculator::prgLine, 2);
        EXPECT_EQ(rec.TapeRows(), row.tape);
    }
    // bError is not cleared between step rows, so the refusal from step "10" is still set after
    // step "36".
    ExpectError("ERROR: '÷' operation", "Division by 0.0");
}

} // namespace
