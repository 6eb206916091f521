/*
 * Drives the calculator's power, logarithm and hyperbolic keys through key-case tables. It then
 * checks the tape, the display line, stack lift after a result or a refusal, and program steps
 * running the same keys. A KeyCase gives the angle mode, the key, an optional third key, the five
 * stack cells before and after, the expected error title and message, and the expected tape
 * labels. Cell 0 holds LAST X, cell 1 holds X, and Y and the cells above follow. An accepted key
 * moves the old X into cell 0 and leaves its result in cell 1, while a refusal leaves all five
 * cells as they were, LAST X included.
 */
#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFunctions.h"
#include "tests/engine/KeyCaseTable.h"
#include "tests/support/FreshState.h"
#include "tests/support/Keys.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

namespace C = Calculator;
namespace G = Global_Variables;
using TarvoTest::KeyCase;
using TarvoTest::Press;
using TarvoTest::Type;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double L = 99; // LAST X before the key

class PowersLogsTest : public TarvoTest::EngineTest {};

// yˣ raises Y to X and drops the stack, copying the top cell down: {L, 5, 2, 3, 4} becomes {5, 32,
// 3, 4, 4}. eˣ of 710 and 10ˣ of 309 overflow to infinity without a refusal. A refused yˣ has its
// own title, raiseTo's messages, and no tape row.
TEST_F(PowersLogsTest, exponentials_and_powers) {
    // clang-format off
    const KeyCase cases[] = {
        {"ex_of_one", "DEG", C::Key12, "", {L, 1, 2, 3, 4}, {1, 2.718281828459045, 2, 3, 4}, "", "", {"[ eˣ ] ="}},
        {"ex_overflow_is_infinity", "DEG", C::Key12, "", {L, 710, 0, 0, 0}, {710, kInf, 0, 0, 0}, "", "", {"[ eˣ ] ="}},
        {"ten_x_of_two_exact", "DEG", C::Key13, "", {L, 2, 7, 0, 0}, {2, 100, 7, 0, 0}, "", "", {"[ 10ˣ ] ="}},
        {"ten_x_of_minus_one", "DEG", C::Key13, "", {L, -1, 0, 0, 0}, {-1, 0.1, 0, 0, 0}, "", "", {"[ 10ˣ ] ="}},
        {"ten_x_overflow_is_infinity", "DEG", C::Key13, "", {L, 309, 0, 0, 0}, {309, kInf, 0, 0, 0}, "", "", {"[ 10ˣ ] ="}},
        {"yx_drops_the_stack", "DEG", C::Key14, "", {L, 5, 2, 3, 4}, {5, 32, 3, 4, 4}, "", "", {"[ yˣ ] ="}},
        {"yx_negative_base_whole_exponent", "DEG", C::Key14, "", {L, 3, -8, 0, 0}, {3, -512, 0, 0, 0}, "", "", {"[ yˣ ] ="}},
        {"yx_zero_to_positive", "DEG", C::Key14, "", {L, 2, 0, 6, 7}, {2, 0, 6, 7, 7}, "", "", {"[ yˣ ] ="}},
        {"yx_negative_base_fraction_refused", "DEG", C::Key14, "", {L, 0.5, -8, 3, 4}, {L, 0.5, -8, 3, 4},
         "ERROR: 'Y^X' calculation", "Negative Number Raised to a Non-integer Exponent", {}},
        {"yx_zero_to_zero_refused", "DEG", C::Key14, "", {L, 0, 0, 3, 4}, {L, 0, 0, 3, 4},
         "ERROR: 'Y^X' calculation", "0.0 Raised to 0.0", {}},
        {"yx_zero_to_negative_refused", "DEG", C::Key14, "", {L, -1, 0, 3, 4}, {L, -1, 0, 3, 4},
         "ERROR: 'Y^X' calculation", "0.0 Raised to a Negative Exponent", {}},
    };
    // clang-format on
    for (const auto& c : cases) TarvoTest::RunKeyCase(c, rec);
}

// LN and LOG refuse zero, negative zero and negatives with "stack-X ≤ 0.0", yet still expect their
// tape row, unlike a refused yˣ. LOG is exact at powers of ten, so 1e15 must give 15 under ==.
TEST_F(PowersLogsTest, logarithms) {
    // clang-format off
    const KeyCase cases[] = {
        {"ln_of_one", "DEG", C::Key4312, "", {L, 1, 2, 3, 4}, {1, 0, 2, 3, 4}, "", "", {"[ LN ] ="}},
        {"ln_of_e", "DEG", C::Key4312, "", {L, 2.718281828459045, 0, 0, 0}, {2.718281828459045, 1, 0, 0, 0}, "", "", {"[ LN ] ="}},
        {"ln_of_zero_refused_tape_kept", "DEG", C::Key4312, "", {L, 0, 2, 3, 4}, {L, 0, 2, 3, 4},
         "ERROR: 'LN' calculation", "stack-X ≤ 0.0", {"[ LN ] ="}},
        {"ln_of_negative_zero_refused", "DEG", C::Key4312, "", {L, -0.0, 0, 0, 0}, {L, -0.0, 0, 0, 0},
         "ERROR: 'LN' calculation", "stack-X ≤ 0.0", {"[ LN ] ="}},
        {"log_of_hundred", "DEG", C::Key4313, "", {L, 100, 2, 3, 4}, {100, 2, 2, 3, 4}, "", "", {"[ LOG ] ="}},
        // A base-10 logarithm: whole at every power of ten.
        {"log_of_thousand_is_whole", "DEG", C::Key4313, "", {L, 1000, 0, 0, 0}, {1000, 3, 0, 0, 0}, "", "", {"[ LOG ] ="}},
        {"log_of_1e15_is_whole", "DEG", C::Key4313, "", {L, 1e15, 0, 0, 0}, {1e15, 15, 0, 0, 0}, "", "", {"[ LOG ] ="}},
        {"log_of_tiny_power", "DEG", C::Key4313, "", {L, 1e-5, 0, 0, 0}, {1e-5, -5, 0, 0, 0}, "", "", {"[ LOG ] ="}},
        {"log_of_negative_refused", "DEG", C::Key4313, "", {L, -10, 0, 0, 0}, {L, -10, 0, 0, 0},
         "ERROR: 'LOG' calculation", "stack-X ≤ 0.0", {"[ LOG ] ="}},
    };
    // clang-format on
    for (const auto& c : cases) TarvoTest::RunKeyCase(c, rec);
}

// The third-key code picks the function, as each row's tape label shows. An unknown or empty code
// gets the 'HYP' error title and no tape row. A domain refusal keeps hypFn's own title and message
// and still writes the tape row.
TEST_F(PowersLogsTest, hyperbolic_functions_by_third_key) {
    // clang-format off
    const KeyCase cases[] = {
        {"hyp_sin", "DEG", C::Key4222, "23", {L, 1, 2, 3, 4}, {1, 1.1752011936438014, 2, 3, 4}, "", "", {"[ HYP ] [ SIN ] ="}},
        {"hyp_cos", "DEG", C::Key4222, "24", {L, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, "", "", {"[ HYP ] [ COS ] ="}},
        {"hyp_tan", "DEG", C::Key4222, "25", {L, 1, 0, 0, 0}, {1, 0.7615941559557649, 0, 0, 0}, "", "", {"[ HYP ] [ TAN ] ="}},
        {"hyp_sin_overflow", "DEG", C::Key4222, "23", {L, -800, 0, 0, 0}, {-800, -kInf, 0, 0, 0}, "", "", {"[ HYP ] [ SIN ] ="}},
        {"hyp_sin_tiny_keeps_digits", "DEG", C::Key4222, "23", {L, 1e-10, 0, 0, 0}, {1e-10, 1e-10, 0, 0, 0}, "", "", {"[ HYP ] [ SIN ] ="}},
        {"hyp_tan_tiny_keeps_digits", "DEG", C::Key4222, "25", {L, 1e-10, 0, 0, 0}, {1e-10, 1e-10, 0, 0, 0}, "", "", {"[ HYP ] [ TAN ] ="}},
        {"hyp_tan_beyond_overflow_is_one", "DEG", C::Key4222, "25", {L, 800, 0, 0, 0}, {800, 1, 0, 0, 0}, "", "", {"[ HYP ] [ TAN ] ="}},
        {"hyp_bad_third_key", "DEG", C::Key4222, "26", {L, 1, 2, 3, 4}, {L, 1, 2, 3, 4},
         "ERROR: 'HYP' error", "Function doesn't exist", {}},
        {"inv_sin", "DEG", C::Key4322, "23", {L, 1, 0, 0, 0}, {1, 0.8813735870195429, 0, 0, 0}, "", "", {"[ HYP⁻¹ ] [ SIN ] ="}},
        {"inv_sin_negative_keeps_digits", "DEG", C::Key4322, "23", {L, -100, 0, 0, 0}, {-100, -5.298342365610589, 0, 0, 0}, "", "", {"[ HYP⁻¹ ] [ SIN ] ="}},
        {"inv_cos_of_one", "DEG", C::Key4322, "24", {L, 1, 0, 0, 0}, {1, 0, 0, 0, 0}, "", "", {"[ HYP⁻¹ ] [ COS ] ="}},
        {"inv_cos_of_huge", "DEG", C::Key4322, "24", {L, 1e200, 0, 0, 0}, {1e200, 461.2101657793691, 0, 0, 0}, "", "", {"[ HYP⁻¹ ] [ COS ] ="}},
        {"inv_cos_below_one_refused", "DEG", C::Key4322, "24", {L, 0.5, 2, 3, 4}, {L, 0.5, 2, 3, 4},
         "ERROR: Illegal argument", "Arc-Hyp-Cosine of |X| < 1.0", {"[ HYP⁻¹ ] [ COS ] ="}},
        {"inv_cos_of_minus_two_refused", "DEG", C::Key4322, "24", {L, -2, 0, 0, 0}, {L, -2, 0, 0, 0},
         "ERROR: Illegal argument", "Arc-Hyp-Cosine of |X| < 1.0", {"[ HYP⁻¹ ] [ COS ] ="}},
        {"inv_tan_of_half", "DEG", C::Key4322, "25", {L, 0.5, 0, 0, 0}, {0.5, 0.5493061443340549, 0, 0, 0}, "", "", {"[ HYP⁻¹ ] [ TAN ] ="}},
        {"inv_tan_of_one_refused", "DEG", C::Key4322, "25", {L, 1, 0, 0, 0}, {L, 1, 0, 0, 0},
         "ERROR: Illegal argument", "Arc-Hyp-Tangent of |X| ≥ 1.0", {"[ HYP⁻¹ ] [ TAN ] ="}},
        {"inv_tan_of_minus_one_refused", "DEG", C::Key4322, "25", {L, -1, 0, 0, 0}, {L, -1, 0, 0, 0},
         "ERROR: Illegal argument", "Arc-Hyp-Tangent of |X| ≥ 1.0", {"[ HYP⁻¹ ] [ TAN ] ="}},
        {"inv_bad_third_key", "DEG", C::Key4322, "", {L, 1, 0, 0, 0}, {L, 1, 0, 0, 0},
         "ERROR: 'HYP' error", "Function doesn't exist", {}},
    };
    // clang-format on
    for (const auto& c : cases) TarvoTest::RunKeyCase(c, rec);
}

TEST_F(PowersLogsTest, keyed_number_stands_on_the_tape_and_result_lifts) {
    // With printing on, the keyed number gets its own unlabeled tape row before the labeled result
    // row.
    G::bPrint = true;
    Type("2");
    Press(C::Key12);
    const auto rows = rec.TapeRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], std::make_pair(std::string(), Global_Methods::Display(2)));
    EXPECT_EQ(rows[1], std::make_pair(std::string("[ eˣ ] ="), Global_Methods::Display(7.38905609893065)));
    EXPECT_EQ(C::Stk[0], 2);
    EXPECT_EQ(rows[0].second, "+2.00");
    EXPECT_EQ(rows[1].second, "+7.39");
    // The display line holds the same text as the tape, left-aligned and padded with spaces.
    EXPECT_EQ(C::dspLine, "+7.39       ");

    // A result enables stack lift, so the next digit starts a new X and pushes 7.389… into Y.
    Type("3");
    EXPECT_EQ(C::Stk[1], 3);
    EXPECT_EQ(C::Stk[2], 7.38905609893065);
}

TEST_F(PowersLogsTest, overflow_results_as_the_display_shows_them) {
    Type("710");
    Press(C::Key12);
    // The display line drops the 'E', so the overflow form of e^710 reads +9.999999+99.
    EXPECT_EQ(C::dspLine, "+9.999999+99");
    Type("800");
    Press(C::Key4222, "25");
    EXPECT_EQ(C::dspLine, "+1.00       ");
    // The '-' typed after the digits changes the sign of the keyed number, so this is -800 and
    // sinh gives -infinity.
    Type("800-");
    Press(C::Key4222, "23");
    EXPECT_EQ(C::dspLine, "-9.999999+99");
}

TEST_F(PowersLogsTest, refusal_ends_the_keyed_number) {
    Type("5");
    Type("-");
    Press(C::Key4312);
    EXPECT_TRUE(G::bError);
    // The refused LN leaves -5 in X and ends number entry. The next digit then starts a new number
    // and lifts -5 into Y instead of appending to it.
    EXPECT_EQ(C::Stk[1], -5);
    EXPECT_FALSE(C::bEdit);
    Type("7");
    EXPECT_EQ(C::Stk[1], 7);
    EXPECT_EQ(C::Stk[2], -5);
}

struct StepCase {
    const char* rule;
    // step spells a key in '|'-separated codes, as "43|13" for Key4313, or "42|22|24" for Key4222
    // with third key 24.
    const char* step;
    double x, y, result;
    const char* title; // empty: accepted
};

TEST_F(PowersLogsTest, program_steps_run_the_same_keys) {
    // step_yx traces as Y 2 raised to X 3, giving 8.
    const StepCase cases[] = {
        {"step_ex", "12", 1, 0, 2.718281828459045, ""},
        {"step_yx", "14", 3, 2, 8, ""},
        {"step_log", "43|13", 1000, 0, 3, ""},
        {"step_hyp_cos", "42|22|24", 0, 0, 1, ""},
        {"step_hyp_inverse_tan", "43|22|25", 0.5, 0, 0.5493061443340549, ""},
        {"step_hyp_bad_code", "42|22|26", 4, 0, 4, "ERROR: 'HYP' error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // bError is cleared per row so a refusal can't carry into the next. Only X and Y are set,
        // so the other cells keep what earlier rows left.
        G::bError = false;
        C::Stk[1] = c.x;
        C::Stk[2] = c.y;
        TarvoTest::RunStep(c.step);
        EXPECT_EQ(C::Stk[1], c.result);
        EXPECT_EQ(G::bError, *c.title != '\0');
        if (*c.title != '\0') {
            EXPECT_EQ(G::errTitle, c.title);
        }
        // Every step, refused or not, is expected to leave the program line at 2.
        EXPECT_EQ(C::prgLine, 2);
    }
}

} // namespace
