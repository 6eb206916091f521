/*
 * Drives the statistics keys of the engine: Σ+ and Σ− keep six running sums in registers R0 to R5,
 * and mean, deviation, linear regression, estimate and sum recall read them. Helpers copy the sums
 * in and out and enter a point the way y ENTER x Σ+ leaves it. Table-driven cases fix the stack,
 * tape rows and sums after each key, and a refused key must leave stack and sums alone, enable
 * lift, clear LastFn and report a title and message. Further cases cover spreads that rounding
 * pushes below zero, large values with a small real spread, overflowing intermediate products, and
 * how a LastFn of "49" decides whether Σ+ adds y sums.
 */
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFunctions.h"
#include "tests/support/FreshState.h"
#include "tests/support/Keys.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using TarvoTest::EngineTest;
using TarvoTest::Press;
using TarvoTest::Type;
using Rows = std::vector<std::pair<std::string, std::string>>;
using Stack = std::array<double, 5>; // LAST X, X, Y, Z, T
using Sums = std::array<double, 6>;  // R0..R5

constexpr std::string_view kNoSamples = "Insufficient number of data samples. 'R₀' = 0";
constexpr std::string_view kOverflow = "Overflow → result > 10^100";

// The registers hold n, Σx, Σx², Σy, Σy², Σxy: the points (1, 2), (2, 4), (3, 5) give 3, 6, 1+4+9
// = 14, 11, 4+16+25 = 45 and 2+8+15 = 25.
Sums RegSums() {
    Sums s{};
    for (int i = 0; i < 6; ++i) s[i] = Calculator::StoReg[i];
    return s;
}

void SetSums(const Sums& s) {
    for (int i = 0; i < 6; ++i) Calculator::StoReg[i] = s[i];
}

// One point as y ENTER x Σ+ leaves it: y in Y, x in X, no series marker.
void AddPoint(double x, double y) {
    // A LastFn of "49" is the series marker a previous Σ+ leaves; clearing it makes Σ+ add this
    // point's y terms, which a second call in a row would otherwise skip.
    Calculator::LastFn.clear();
    Calculator::Stk[2] = y;
    Calculator::Stk[1] = x;
    Calculator::Key49();
}

// The three points (x, y) = (1, 2), (2, 4), (3, 5).
constexpr Sums kThreePoints{3, 6, 14, 11, 45, 25};

class Statistics : public EngineTest {};

TEST_F(Statistics, sigma_plus_adds_each_point_and_leaves_the_count) {
    Global_Variables::bPrint = true;
    Press(Calculator::Key4232);
    rec.Clear();
    const struct {
        double x, y;
        Sums sums;
    } steps[] = {
        {1, 2, {1, 1, 1, 2, 4, 2}},
        {2, 4, {2, 3, 5, 6, 20, 10}},
        {3, 5, {3, 6, 14, 11, 45, 25}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.sums[0]);
        // Z and T hold 7 and 6 so the check below shows that Σ+ leaves them: afterwards LAST X is
        // x, X the count and Y still y. The second step, for instance, leaves n 2, Σx 3, Σx² 5, Σy
        // 6, Σy² 20, Σxy 10.
        Calculator::Stk[3] = 7;
        Calculator::Stk[4] = 6;
        AddPoint(step.x, step.y);
        EXPECT_EQ(RegSums(), step.sums);
        EXPECT_EQ(Calculator::Stk, (Stack{step.x, step.sums[0], step.y, 7, 6}));
        // Lift stays off, so a digit typed next replaces the count instead of pushing it.
        EXPECT_FALSE(Calculator::bLift);
        EXPECT_EQ(Calculator::LastFn, "49");
    }
    EXPECT_EQ(rec.TapeRows(), (Rows{{"[ ∑+ ]", "+1.00"}, {"[ ∑+ ]", "+2.00"}, {"[ ∑+ ]", "+3.00"}}));
    EXPECT_FALSE(Global_Variables::bError);
}

TEST_F(Statistics, series_marker_keeps_y_sums_out_of_later_points) {
    // 7 ENTER 3 Σ+ 5 Σ+: the second Σ+ finds the marker and adds no y.
    AddPoint(3, 7);
    Type("5");
    EXPECT_EQ(Calculator::Stk[2], 7.0) << "digit after Σ+ replaces the count without a lift";
    // After 7 ENTER 3 Σ+ the sums are 1, 3, 9, 7, 49, 21. With the marker still set, this Σ+ adds
    // only x = 5, giving n 2, Σx 8, Σx² 34 and leaving Σy, Σy² and Σxy at 7, 49, 21.
    Calculator::Key49();
    EXPECT_EQ(RegSums(), (Sums{2, 8, 34, 7, 49, 21}));
    EXPECT_EQ(Calculator::Stk[1], 2.0);
    EXPECT_EQ(Calculator::Stk[0], 5.0);
}

TEST_F(Statistics, sigma_minus_takes_a_point_off_again) {
    SetSums(kThreePoints);
    Global_Variables::bPrint = true;
    const struct {
        const char* name;
        std::string prefix; // LastFn when Σ− starts
        Sums sums;
    } cases[] = {
        {"from_the_keyboard_g_replaces_the_marker", "43", {2, 3, 5, 6, 20, 10}},
        {"in_a_program_right_after_sigma_plus_y_sums_stay", "49", {2, 3, 5, 11, 45, 25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This takes the point x 3, y 5 off the three points. From the keyboard all six sums drop:
        // 14 − 9 = 5, 11 − 5 = 6, 45 − 25 = 20, 25 − 15 = 10. Right after a Σ+ in a program only
        // n, Σx and Σx² drop. Either way LAST X becomes 3 and X the new count 2.
        SetSums(kThreePoints);
        rec.Clear();
        Calculator::Stk = {0, 3, 5, 7, 6};
        Calculator::bLift = true;
        Press(Calculator::Key4349, "", c.prefix);
        EXPECT_EQ(RegSums(), c.sums);
        EXPECT_EQ(Calculator::Stk, (Stack{3, 2, 5, 7, 6}));
        EXPECT_FALSE(Calculator::bLift);
        EXPECT_EQ(Calculator::LastFn, c.prefix == "49" ? "49" : "");
        EXPECT_EQ(rec.TapeRows(), (Rows{{"[ ∑- ] =", "+2.00"}}));
    }
}

// Results of the three points, from a stack 9 8 7 6 with LAST X 5.
struct ResultCase {
    const char* name;
    // fn runs after the key prefix; lift is bLift before the key and stack is the expected LAST X,
    // X, Y, Z, T afterwards.
    void (*fn)();
    const char* prefix;
    bool lift;
    Stack stack;
    Rows tape;
};

// clang-format off
const ResultCase kResults[] = {
    {"mean_double_lift", Calculator::Key4300, "43", true,
     {5, 2, 3.6666666666666665, 9, 8},
     {{"[ Ẋ ]→", "+3.67"}, {"Y-mean =", "+3.67"}, {"X-mean =", "+2.00"}}},
    {"mean_without_lift_overwrites_x", Calculator::Key4300, "43", false,
     {5, 2, 3.6666666666666665, 8, 7},
     {{"[ Ẋ ]→", "+3.67"}, {"Y-mean =", "+3.67"}, {"X-mean =", "+2.00"}}},
    {"deviation", Calculator::Key4348, "43", true,
     {5, 1, 1.5275252316519468, 9, 8},
     {{"[ s ]→", "+1.53"}, {"Sy =", "+1.53"}, {"Sx =", "+1.00"}}},
    {"regression_line", Calculator::Key4249, "42", true,
     {5, 0.6666666666666666, 1.5, 9, 8},
     {{"[ L.R. ] →", ""}, {"Slope =", "+1.50"}, {"Y-intercept =", "+0.67"}}},
    {"estimate_single_lift_at_x", Calculator::Key4248, "42", true,
     {9, 14.166666666666666, 0.9819805060619657, 8, 7},
     {{"[ Ŷ,r ]→", ""}, {"R² =", "+0.98"}, {"Ŷ =", "+14.17"}}},
    {"recall_sums", Calculator::Key4549, "45", true,
     {5, 6, 11, 9, 8},
     {{"[ RCL ] [ ∑ ]→", ""}, {"∑y =", "+11.00"}, {"∑x =", "+6.00"}}},
};
// clang-format on

TEST_F(Statistics, results_of_the_three_points) {
    Global_Variables::bPrint = true;
    for (const auto& c : kResults) {
        SCOPED_TRACE(c.name);
        SetSums(kThreePoints);
        // From the sums 3, 6, 14, 11, 45, 25 the means are 6/3 = 2 and 11/3. sx = √((3·14 −
        // 36)/(3·2)) = 1 and sy = √((3·45 − 121)/6) ≈ 1.5275. With lift on, two results push 9 and
        // 8 to Z and T; with lift off, X is overwritten and 8 and 7 move up instead.
        Calculator::Stk = {5, 9, 8, 7, 6};
        Calculator::bLift = c.lift;
        rec.Clear();
        // The slope is (3·25 − 6·11)/(3·14 − 36) = 9/6 = 1.5 and the intercept is (11 − 1.5·6)/3 ≈
        // 0.667. The estimate at X 9 is 0.667 + 13.5 ≈ 14.167, with r = 9/√(6·14) ≈ 0.982. It
        // replaces X, so 9 becomes LAST X, the rest move up one place and T's 6 is lost.
        Press(c.fn, "", c.prefix);
        EXPECT_EQ(Calculator::Stk, c.stack);
        EXPECT_EQ(rec.TapeRows(), c.tape);
        EXPECT_EQ(RegSums(), kThreePoints);
        EXPECT_FALSE(Global_Variables::bError);
        // Only sum recall leaves lift off and LastFn at "49", so a following digit replaces Σx and
        // a Σ+ skips y, as a later test shows. Every other result enables lift and clears LastFn.
        const bool recall = c.fn == Calculator::Key4549;
        EXPECT_EQ(Calculator::bLift, !recall);
        EXPECT_EQ(Calculator::LastFn, recall ? "49" : "");
    }
}

TEST_F(Statistics, estimate_at_four_and_entry_row_first) {
    SetSums(kThreePoints);
    Global_Variables::bPrint = true;
    Type("4");
    // The typed 4 is first ended as an entry, printing its own row, and then used as x: ŷ = 0.667
    // + 1.5·4 ≈ 6.667, with 4 kept as LAST X.
    Press(Calculator::Key4248, "", "42");
    EXPECT_EQ(Calculator::Stk[1], 6.666666666666667);
    EXPECT_EQ(Calculator::Stk[2], 0.9819805060619657);
    EXPECT_EQ(Calculator::Stk[0], 4.0);
    EXPECT_FALSE(Calculator::bEdit);
    EXPECT_EQ(rec.TapeRows(), (Rows{{"", "+4.00"}, {"[ Ŷ,r ]→", ""}, {"R² =", "+0.98"}, {"Ŷ =", "+6.67"}}));
}

TEST_F(Statistics, deviation_of_two_points) {
    // n 2, Σx 1.2, Σx² 0.74: (2·0.74 − 1.44)/(2·1) = 0.02, whose root is about 0.1414. All y are
    // 0, so sy is 0.
    AddPoint(0.5, 0);
    AddPoint(0.7, 0);
    Press(Calculator::Key4348, "", "43");
    EXPECT_EQ(Calculator::Stk[1], 0.14142135623730956);
    EXPECT_EQ(Calculator::Stk[2], 0.0);
}

// Zero spread that rounding pushes below zero is still zero spread.
TEST_F(Statistics, deviation_of_equal_values_is_zero) {
    const struct {
        const char* name;
        double x, y;
    } cases[] = {
        {"x_equal_1_7_rounds_below_zero", 1.7, 0},
        {"x_and_y_equal_1_7", 1.7, 1.7},
        {"x_equal_0_7_five_times", 0.7, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Calculator::StoReg.fill(0);
        Global_Variables::bError = false;
        const int n = c.x == 0.7 ? 5 : 3;
        for (int i = 0; i < n; ++i) AddPoint(c.x, c.y);
        // Guards the premise. For these doubles n·Σx² − (Σx)² comes out slightly negative, and the
        // key must still answer 0 rather than refuse.
        ASSERT_LT(Calculator::StoReg[0] * Calculator::StoReg[2] -
                      Calculator::StoReg[1] * Calculator::StoReg[1],
                  0.0)
            << "the case must round below zero to be a case";
        Press(Calculator::Key4348, "", "43");
        EXPECT_FALSE(Global_Variables::bError) << Global_Variables::errMsg;
        EXPECT_EQ(Calculator::Stk[1], 0.0);
        EXPECT_EQ(Calculator::Stk[2], 0.0);
    }
}

// Points on a vertical line: the x spread rounds to -3.55e-15, not 0, yet no
// line can be fitted through them.
TEST_F(Statistics, regression_through_equal_x_values_is_refused) {
    struct Case {
        const char* name;
        void (*fn)();
        const char* prefix;
        const char* title;
        const char* message;
    };
    const Case cases[] = {
        {"linear_regression", Calculator::Key4249, "42", "ERROR: 'L.R.' calculation",
         "Insufficient number of data samples. 'R₀' = 0"},
        {"estimate", Calculator::Key4248, "42", "ERROR: 'Ŷ,r' calculation",
         "[R₀•∑x^2-(∑x)^2]•[R₀•∑y^2-(∑y)^2] ≤ 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Calculator::StoReg.fill(0);
        Global_Variables::bError = false;
        // Three points share x 1.7 with different y; both keys must refuse with their own message
        // and leave X 4 and Y 3 as set below.
        for (double y : {1.0, 2.0, 3.0}) AddPoint(1.7, y);
        ASSERT_LT(Calculator::StoReg[0] * Calculator::StoReg[2] -
                      Calculator::StoReg[1] * Calculator::StoReg[1],
                  0.0)
            << "the case must round below zero to be a case";
        Calculator::Stk[1] = 4;
        Calculator::Stk[2] = 3;
        Press(c.fn, "", c.prefix);
        EXPECT_TRUE(Global_Variables::bError);
        EXPECT_EQ(Global_Variables::errTitle, c.title);
        EXPECT_EQ(Global_Variables::errMsg, c.message);
        EXPECT_EQ(Calculator::Stk[1], 4.0);
        EXPECT_EQ(Calculator::Stk[2], 3.0);
    }
}

// Large values with a small real spread are not rounding error.
TEST_F(Statistics, small_real_spread_of_large_values_is_kept) {
    // The points 1000001 to 1000003 lie on y = x. Here n·Σx² − (Σx)² is only 6 beside Σx² near
    // 3e12, yet sx = sy = √(6/6) = 1, slope 1 and intercept 0 must come out.
    for (double v : {1.0, 2.0, 3.0}) AddPoint(1000000 + v, 1000000 + v);
    Press(Calculator::Key4348, "", "43");
    EXPECT_FALSE(Global_Variables::bError) << Global_Variables::errMsg;
    EXPECT_EQ(Calculator::Stk[1], 1.0);
    EXPECT_EQ(Calculator::Stk[2], 1.0);
    Press(Calculator::Key4249, "", "42");
    EXPECT_FALSE(Global_Variables::bError) << Global_Variables::errMsg;
    EXPECT_EQ(Calculator::Stk[1], 0.0); // intercept
    EXPECT_EQ(Calculator::Stk[2], 1.0); // slope
}

// Sums in range whose products n·Σx², Σx·Σx overflow: the results are
// ordinary numbers. Points (1e154, 1) and (2e153, 2): Sxx = 6.4e307,
// Sxy = -8e153, Syy = 1.
TEST_F(Statistics, overflowing_products_of_sums_in_range_give_the_true_results) {
    auto points = [] {
        Calculator::StoReg = {};
        AddPoint(1e154, 1);
        AddPoint(2e153, 2);
    };
    points();
    // n·Σx² = 2·1.04e308 overflows. The expected slope is still Sxy/Sxx = −8e153/6.4e307 =
    // −1.25e−154, and the intercept 1.5 − slope·6e153 = 1.5 + 0.75 = 2.25.
    Press(Calculator::Key4249, "", "42");
    EXPECT_FALSE(Global_Variables::bError) << Global_Variables::errMsg;
    // The sums of the keyed doubles cancel to about 14 digits.
    EXPECT_NEAR(Calculator::Stk[2] / -1.25e-154, 1, 1e-14); // slope
    EXPECT_NEAR(Calculator::Stk[1], 2.25, 1e-14);           // intercept

    points();
    Calculator::Stk[1] = 0;
    // r = Sxy/√(Sxx·Syy) = −8e153/8e153 = −1, and the estimate at X 0 is the intercept 2.25.
    Press(Calculator::Key4248, "", "42");
    EXPECT_FALSE(Global_Variables::bError) << Global_Variables::errMsg;
    EXPECT_NEAR(Calculator::Stk[2], -1.0, 1e-14); // r
    EXPECT_NEAR(Calculator::Stk[1], 2.25, 1e-14); // ŷ at 0

    // 287 EEX 74 ENTER × ENTER × STO + 0 × 35 Σ+ s: n = 6.78e305 and one point
    // x = 35, so Sxx/((n-1)n) = 1225/n while n·1225 overflows.
    Press(Calculator::Key4232, "", "42");
    Type("287E74");
    Press(Calculator::Key36);
    Press(Calculator::Key20);
    Press(Calculator::Key36);
    Press(Calculator::Key20);
    Press(Calculator::Key4440, "0", "44");
    Press(Calculator::Key20);
    Type("35");
    Press(Calculator::Key49);
    const double n = Calculator::StoReg[0];
    ASSERT_GT(n, 6e305);
    Press(Calculator::Key4348, "", "43");
    EXPECT_FALSE(Global_Variables::bError) << Global_Variables::errMsg;
    // (n·1225 − 35²)/((n − 1)·n) is exactly 1225/n, so s is 35/√n. EXPECT_DOUBLE_EQ leaves a few
    // ulps for rounding.
    EXPECT_DOUBLE_EQ(Calculator::Stk[1], 35 / std::sqrt(n));
    EXPECT_EQ(Calculator::Stk[2], 0.0);

    // 2 STO 0 1 STO 5 EEX 99 ENTER × STO 1 ŷ,r: Sxx = -1e396, Syy = 0, so the
    // product of the spreads is 0 and the key refuses as it does in range.
    Calculator::StoReg = {};
    Calculator::StoReg[0] = 2;
    Calculator::StoReg[5] = 1;
    Calculator::StoReg[1] = 1e198;
    Calculator::Stk[1] = 1e198;
    Global_Variables::bError = false;
    Press(Calculator::Key4248, "", "42");
    EXPECT_TRUE(Global_Variables::bError);
    EXPECT_EQ(Global_Variables::errMsg, "[R₀•∑x^2-(∑x)^2]•[R₀•∑y^2-(∑y)^2] ≤ 0");
    EXPECT_EQ(Calculator::Stk[1], 1e198);
}

struct RefusalCase {
    const char* name;
    void (*fn)();
    const char* prefix;
    Sums sums;
    std::string title;
    std::string message;
    Rows tape; // from a stack X 4, Y 3
};

// s and ŷ,r print their rows even when they refuse, showing the untouched X 4 and Y 3. Mean and
// L.R. refusals print nothing.
const Rows kSRows{{"[ s ]→", "+3.00"}, {"Sy =", "+3.00"}, {"Sx =", "+4.00"}};
const Rows kYrRows{{"[ Ŷ,r ]→", ""}, {"R² =", "+3.00"}, {"Ŷ =", "+4.00"}};

// clang-format off
const RefusalCase kRefusals[] = {
    {"mean_of_no_points", Calculator::Key4300, "43", {0, 1, 1, 1, 1, 1},
     "ERROR: Mean calculation", std::string(kNoSamples), {}},
    {"deviation_of_one_point", Calculator::Key4348, "43", {1, 2, 4, 3, 9, 6},
     "ERROR: 's' calculation", "Insufficient number of data samples. 'R₀' < 2", kSRows},
    {"deviation_x_spread_below_zero", Calculator::Key4348, "43", {2, 10, 1, 0, 0, 0},
     "ERROR: 's' calculation", "n•∑x^2 - (∑x)^2 < 0", kSRows},
    {"deviation_y_spread_below_zero", Calculator::Key4348, "43", {2, 0, 0, 10, 1, 0},
     "ERROR: 's' calculation", "n•∑y^2 - (∑y)^2 < 0", kSRows},
    {"deviation_all_three_fail_last_shown", Calculator::Key4348, "43", {1, 10, 1, 10, 1, 0},
     "ERROR: 's' calculation", "n•∑y^2 - (∑y)^2 < 0", kSRows},
    {"regression_of_equal_x", Calculator::Key4249, "42", {2, 4, 8, 4, 10, 8},
     "ERROR: 'L.R.' calculation", std::string(kNoSamples), {}},
    // More points taken off than put in: the intercept would divide by n·Sxx = 0.
    {"regression_with_no_points_left", Calculator::Key4249, "42", {0, 1, 1, 1, 1, 1},
     "ERROR: 'L.R.' calculation", std::string(kNoSamples), {}},
    {"estimate_with_no_points", Calculator::Key4248, "42", {0, 1, 0, 1, 0, 0},
     "ERROR: 'Ŷ,r' calculation", std::string(kNoSamples), kYrRows},
    {"estimate_without_covariance", Calculator::Key4248, "42", {3, 6, 14, 2, 2, 4},
     "ERROR: 'Ŷ,r' calculation", "R₀•∑x•y - ∑x•∑y = 0", kYrRows},
    {"estimate_spread_product_not_positive", Calculator::Key4248, "42", {2, 3, 5, 1, 0, 1},
     "ERROR: 'Ŷ,r' calculation", "[R₀•∑x^2-(∑x)^2]•[R₀•∑y^2-(∑y)^2] ≤ 0", kYrRows},
    {"estimate_all_zero_last_shown", Calculator::Key4248, "42", {0, 0, 0, 0, 0, 0},
     "ERROR: 'Ŷ,r' calculation", "[R₀•∑x^2-(∑x)^2]•[R₀•∑y^2-(∑y)^2] ≤ 0", kYrRows},
    // True results beyond the double range, or sums that overflowed already.
    {"mean_beyond_the_double_range", Calculator::Key4300, "43", {1e-300, 1e300, 0, 0, 0, 0},
     "ERROR: Mean calculation", std::string(kOverflow), {}},
    {"deviation_of_an_overflowed_sum", Calculator::Key4348, "43", {2, 1e308, INFINITY, 0, 0, 0},
     "ERROR: 's' calculation", std::string(kOverflow), kSRows},
    {"regression_slope_beyond_the_double_range", Calculator::Key4249, "42", {2, 0, 1e-300, 0, 0, 1e300},
     "ERROR: 'L.R.' calculation", std::string(kOverflow), {}},
    {"estimate_beyond_the_double_range", Calculator::Key4248, "42", {2, 0, 1e-300, 0, 1e300, 1e10},
     "ERROR: 'Ŷ,r' calculation", std::string(kOverflow), kYrRows},
};
// clang-format on

TEST_F(Statistics, refusals_leave_stack_and_sums) {
    Global_Variables::bPrint = true;
    for (const auto& c : kRefusals) {
        SCOPED_TRACE(c.name);
        // Example cases: n 2, Σx 10, Σx² 1 gives 2·1 − 100 = −98 < 0 for s, and 3·4 − 6·2 = 0 is
        // the missing covariance for ŷ,r. Where several checks fail, the message of the last one
        // is expected.
        SetSums(c.sums);
        Calculator::Stk = {5, 4, 3, 2, 1};
        // bLift starts false and errTitle empty so the checks below see only what this refusal
        // set.
        Calculator::bLift = false;
        Global_Variables::bError = false;
        Global_Variables::errTitle.clear();
        rec.Clear();
        Press(c.fn, "", c.prefix);
        EXPECT_TRUE(Global_Variables::bError);
        EXPECT_EQ(Global_Variables::errTitle, c.title);
        EXPECT_EQ(Global_Variables::errMsg, c.message);
        EXPECT_EQ(Calculator::Stk, (Stack{5, 4, 3, 2, 1}));
        EXPECT_EQ(RegSums(), c.sums);
        EXPECT_TRUE(Calculator::bLift);
        EXPECT_EQ(Calculator::LastFn, "");
        EXPECT_EQ(rec.TapeRows(), c.tape);
    }
}

// Mean with no points refuses in the middle of an entry; the typed 12 is still ended, kept in X
// and printed.
TEST_F(Statistics, refusal_ends_the_entry_and_keeps_the_number) {
    Global_Variables::bPrint = true;
    Type("12");
    Press(Calculator::Key4300, "", "43");
    EXPECT_TRUE(Global_Variables::bError);
    EXPECT_FALSE(Calculator::bEdit);
    EXPECT_EQ(Calculator::Stk[1], 12.0);
    EXPECT_EQ(rec.TapeRows(), (Rows{{"", "+12.00"}}));
}

TEST_F(Statistics, recall_sums_then_digit_replaces_and_sigma_plus_skips_y) {
    SetSums(kThreePoints);
    Calculator::Stk = {0, 9, 8, 7, 6};
    Press(Calculator::Key4549, "", "45");
    // Recall leaves lift off, so 2 replaces Σx 6 in X while Σy 11 stays in Y above the lifted 9
    // and 8.
    Type("2");
    EXPECT_EQ(Calculator::Stk, (Stack{0, 2, 11, 9, 8}));
    // The marker left by recall makes Σ+ add only x 2: n 4, Σx 8, Σx² 18, with 11, 45, 25
    // unchanged.
    Calculator::Key49();
    EXPECT_EQ(RegSums(), (Sums{4, 8, 18, 11, 45, 25}));
}

TEST_F(Statistics, clear_sigma_zeroes_sums_and_stack_but_not_last_x) {
    SetSums(kThreePoints);
    Calculator::StoReg[6] = 42;
    Calculator::Stk = {5, 4, 3, 2, 1};
    Global_Variables::bPrint = true;
    Type("8");
    // Only R0 to R5 and X to T are zeroed; R6 and LAST X 5 survive, and the typed 8 is cleared
    // with the stack.
    Press(Calculator::Key4232, "", "42");
    EXPECT_EQ(RegSums(), (Sums{}));
    EXPECT_EQ(Calculator::StoReg[6], 42.0);
    EXPECT_EQ(Calculator::Stk, (Stack{5, 0, 0, 0, 0}));
    EXPECT_TRUE(Calculator::bLift);
    EXPECT_FALSE(Calculator::bEdit);
    EXPECT_EQ(rec.TapeRows(), (Rows{{"Clear [ ∑ ]", "+0.00"}}));
}

} // namespace
