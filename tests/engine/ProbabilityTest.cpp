#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFunctions.h"
#include "engine/RandomGenerator.h"
#include "tests/support/FreshState.h"
#include "tests/support/Keys.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using TarvoTest::EngineTest;
using TarvoTest::Press;
using TarvoTest::Type;
using Rows = std::vector<std::pair<std::string, std::string>>;
using Stack = std::array<double, 5>; // LAST X, X, Y, Z, T

constexpr double kOverflow = 9.999999999e99;

class Probability : public EngineTest {};

// X against its expected value (relative tolerance, 0 for exact), and the
// levels above X against what they should hold after the key.
void ExpectResult(double expected, double tolerance, double y, double z, double t) {
    if (tolerance == 0) EXPECT_EQ(Calculator::Stk[1], expected);
    else EXPECT_NEAR(Calculator::Stk[1], expected, std::fabs(expected) * tolerance);
    EXPECT_EQ(Calculator::Stk[2], y);
    EXPECT_EQ(Calculator::Stk[3], z);
    EXPECT_EQ(Calculator::Stk[4], t);
    EXPECT_FALSE(Global_Variables::bError);
}

// ---- x! ----

TEST_F(Probability, factorial_values) {
    const struct {
        const char* name;
        double x;
        double expected;
        double tolerance; // relative; 0 means exact
    } cases[] = {
        {"five", 5, 120, 0},
        {"zero", 0, 1, 0},
        {"ten_exactly", 10, 3628800, 0},
        {"half_through_gamma", 0.5, 0.886226925452758, 1e-14},
        {"negative_fraction_through_gamma", -0.5, 1.7724538509055159, 1e-14},
        {"sixty_nine_still_computed", 69, 1.7112245242814131e98, 1e-12},
        // Γ(-171.5): Γ(171.5) is out of range, the result is not.
        {"tiny_result_below_minus_171", -172.5, 1.9316265431711996e-310, 1e-13},
        {"seventy_is_the_overflow_value", 70, kOverflow, 0},
        {"far_past_the_limit", 1e300, kOverflow, 0},
        {"not_a_number_is_the_overflow_value", std::numeric_limits<double>::quiet_NaN(), kOverflow, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Calculator::Stk = {9, c.x, 3, 2, 1};
        Press(Calculator::Key4200, "", "42");
        ExpectResult(c.expected, c.tolerance, 3, 2, 1);
        if (std::isnan(c.x)) EXPECT_TRUE(std::isnan(Calculator::Stk[0]));
        else EXPECT_EQ(Calculator::Stk[0], c.x);
    }
}

// The true values are about ±1e-1720: zero, with the sign of Γ there.
TEST_F(Probability, factorial_far_below_zero_underflows_with_the_sign) {
    const struct {
        double x;
        bool negative;
    } cases[] = {{-711.5, true}, {-712.5, false}, {-1000.25, false}, {-1e6 - 0.5, false}, {-1e6 + 0.5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        Calculator::Stk = {9, c.x, 3, 2, 1};
        Press(Calculator::Key4200, "", "42");
        EXPECT_EQ(Calculator::Stk[1], 0.0);
        EXPECT_EQ(std::signbit(Calculator::Stk[1]), c.negative);
        EXPECT_EQ(Calculator::Stk[0], c.x);
        EXPECT_FALSE(Global_Variables::bError);
    }
}

TEST_F(Probability, factorial_tape_after_entry) {
    Global_Variables::bPrint = true;
    Type("5");
    Press(Calculator::Key4200, "", "42");
    EXPECT_EQ(rec.TapeRows(), (Rows{{"", "+5.00"}, {"[ x! ] =", "+120.00"}}));
    EXPECT_FALSE(Calculator::bEdit);
    EXPECT_TRUE(Calculator::bLift);
}

// Γ has poles at the negative whole numbers: refused, nothing stored.
TEST_F(Probability, factorial_of_negative_integer_is_refused) {
    Global_Variables::bPrint = true;
    const double cases[] = {-1, -2, -69, -1e20, -std::numeric_limits<double>::infinity()};
    for (double x : cases) {
        SCOPED_TRACE(x);
        Global_Variables::bError = false;
        Calculator::Stk = {9, x, 3, 2, 1};
        rec.Clear();
        Press(Calculator::Key4200, "", "42");
        EXPECT_TRUE(Global_Variables::bError);
        EXPECT_EQ(Global_Variables::errTitle, "ERROR: 'x!' calculation");
        EXPECT_EQ(Global_Variables::errMsg, "stack-X is a negative integer");
        EXPECT_EQ(Calculator::Stk, (Stack{9, x, 3, 2, 1}));
        ASSERT_EQ(rec.TapeRows().size(), 1u);
        EXPECT_EQ(rec.TapeRows()[0].first, "[ x! ] =");
    }
}

// ---- Py,x and Cy,x ----

struct CountCase {
    const char* name;
    void (*fn)();
    const char* prefix;
    double m, k;
    double expected;
    double tolerance; // relative; 0 means exact
};

const CountCase kCounts[] = {
    {"permutations_5_2", Calculator::Key4201, "42", 5, 2, 20, 0},
    {"combinations_5_2", Calculator::Key4301, "43", 5, 2, 10, 0},
    {"combinations_52_5_exact", Calculator::Key4301, "43", 52, 5, 2598960, 0},
    {"permutations_of_none", Calculator::Key4201, "42", 10, 0, 1, 0},
    {"combinations_0_0", Calculator::Key4301, "43", 0, 0, 1, 0},
    {"permutations_all_of_them", Calculator::Key4201, "42", 7, 7, 5040, 0},
    {"combinations_all_of_them", Calculator::Key4301, "43", 7, 7, 1, 0},
    // Exact while below 2^53, where log-gamma is off in the last digits.
    {"combinations_billion_1_exact", Calculator::Key4301, "43", 1e9, 1, 1e9, 0},
    {"permutations_billion_1_exact", Calculator::Key4201, "42", 1e9, 1, 1e9, 0},
    {"combinations_50_25_exact", Calculator::Key4301, "43", 50, 25, 126410606437752, 0},
    {"combinations_billion_minus_one_exact", Calculator::Key4301, "43", 1e9, 1e9 - 1, 1e9, 0},
    {"permutations_18_18_exact", Calculator::Key4201, "42", 18, 18, 6402373705728000, 0},
    {"permutations_just_below_2_53", Calculator::Key4201, "42", 94906265, 2, 9007199041343960, 0},
    // Past 2^53 few factors are multiplied out; log-gamma of huge arguments loses them all.
    {"permutations_19_19_multiplied", Calculator::Key4201, "42", 19, 19, 121645100408832000, 1e-14},
    {"combinations_100_50_multiplied", Calculator::Key4301, "43", 100, 50, 1.0089134454556419e29, 1e-13},
    {"permutations_69_69_finite", Calculator::Key4201, "42", 69, 69, 1.7112245242814131e98, 1e-13},
    {"permutations_1e16_1", Calculator::Key4201, "42", 1e16, 1, 1e16, 0},
    {"permutations_1e10_2", Calculator::Key4201, "42", 1e10, 2, 9.999999999e19, 1e-14},
    {"permutations_1e20_2", Calculator::Key4201, "42", 1e20, 2, 1e40, 1e-14},
    {"combinations_1e20_2", Calculator::Key4301, "43", 1e20, 2, 5e39, 1e-14},
    {"combinations_3000_10", Calculator::Key4301, "43", 3000, 10, 1.602980391559486e28, 1e-13},
};

TEST_F(Probability, counts_drop_the_stack) {
    for (const auto& c : kCounts) {
        SCOPED_TRACE(c.name);
        Global_Variables::bError = false;
        Calculator::Stk = {9, c.k, c.m, 2, 1};
        Press(c.fn, "", c.prefix);
        ExpectResult(c.expected, c.tolerance, 2, 1, 1);
        EXPECT_EQ(Calculator::Stk[1], std::round(Calculator::Stk[1])) << "a count is whole";
        EXPECT_EQ(Calculator::Stk[0], c.k);
    }
}

// Guards refuse and leave the stack; an overflow stores 9.999999999e99 and
// drops the stack, and reports besides. Every guard is tested, so the last
// failing one is shown.
TEST_F(Probability, count_reports) {
    Global_Variables::bPrint = true;
    const std::string py = "ERROR: 'Py,x' calculation";
    const std::string cy = "ERROR: 'Cy,x' calculation";
    const std::string overflow = "Overflow → result > 10^100";
    // clang-format off
    const struct {
        const char* name;
        void (*fn)();
        const char* prefix;
        double m, k;
        std::string title;
        std::string message;
        Stack after; // from LAST X 9, X k, Y m, Z 2, T 1
        Rows tape;
    } cases[] = {
        {"negative_sample_size", Calculator::Key4201, "42", 5, -1, py,
         "Sample size < 0", {9, -1, 5, 2, 1}, {{"[ Py,x ] =", "-1.00"}}},
        {"fractional_sample_size", Calculator::Key4301, "43", 5, 1.5, cy,
         "Non-Integer sample size", {9, 1.5, 5, 2, 1}, {{"[ Cy,x ] =", "+1.50"}}},
        {"negative_items_and_sample", Calculator::Key4301, "43", -3, -5, cy,
         "Number of items < 0", {9, -5, -3, 2, 1}, {{"[ Cy,x ] =", "-5.00"}}},
        {"fractional_items", Calculator::Key4201, "42", 4.5, 2, py,
         "Non-Integer number of items", {9, 2, 4.5, 2, 1}, {{"[ Py,x ] =", "+2.00"}}},
        {"fewer_items_than_sample", Calculator::Key4201, "42", 2, 5, py,
         "Number of items < Sample size", {9, 5, 2, 2, 1}, {{"[ Py,x ] =", "+5.00"}}},
        {"three_fail_last_shown", Calculator::Key4301, "43", -1, 2.5, cy,
         "Number of items < Sample size", {9, 2.5, -1, 2, 1}, {{"[ Cy,x ] =", "+2.50"}}},
        // 9.999999999e99 rounds up to 10 in the two-decimal mantissa.
        {"overflow_permutations_70_70", Calculator::Key4201, "42", 70, 70, py,
         overflow, {70, kOverflow, 2, 1, 1}, {{"[ Py,x ] =", "+1.00E+100"}}},
        {"overflow_combinations_400_200", Calculator::Key4301, "43", 400, 200, cy,
         overflow, {200, kOverflow, 2, 1, 1}, {{"[ Cy,x ] =", "+1.00E+100"}}},
        {"overflow_combinations_huge_m", Calculator::Key4301, "43", 1e12, 20, cy,
         overflow, {20, kOverflow, 2, 1, 1}, {{"[ Cy,x ] =", "+1.00E+100"}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Global_Variables::bError = false;
        Calculator::Stk = {9, c.k, c.m, 2, 1};
        rec.Clear();
        Press(c.fn, "", c.prefix);
        EXPECT_TRUE(Global_Variables::bError);
        EXPECT_EQ(Global_Variables::errTitle, c.title);
        EXPECT_EQ(Global_Variables::errMsg, c.message);
        EXPECT_EQ(Calculator::Stk, c.after);
        EXPECT_TRUE(Calculator::bLift);
        EXPECT_EQ(rec.TapeRows(), c.tape);
    }
}

TEST_F(Probability, count_with_entry_writes_entry_row_first) {
    Global_Variables::bPrint = true;
    Calculator::Stk[1] = 5;
    Type("2"); // lifts the 5 into Y
    Press(Calculator::Key4301, "", "43");
    EXPECT_EQ(rec.TapeRows(), (Rows{{"", "+2.00"}, {"[ Cy,x ] =", "+10.00"}}));
    EXPECT_EQ(Calculator::Stk[0], 2.0);
}

// ---- the generator ----

std::vector<double> Draw(Tarvo::RandomGenerator g, int n) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(g.Next());
    return out;
}

// The memory file's form of a real: fixed point, fifteen decimals.
double ThroughMemoryFile(double seed) {
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, seed, std::chars_format::fixed, 15);
    double back = -1;
    std::from_chars(buf, written.ptr, back);
    return back;
}

TEST(RandomGenerator, seed_written_and_read_back_continues_the_sequence) {
    for (double start : {0.0, 0.5, 0.123456789012345, 0.999999999999999}) {
        SCOPED_TRACE(start);
        Tarvo::RandomGenerator g;
        g.SetSeed(start);
        for (int i = 0; i < 500; ++i) {
            Tarvo::RandomGenerator restored;
            restored.SetSeed(ThroughMemoryFile(g.Seed()));
            ASSERT_EQ(restored.Seed(), g.Seed()) << "after " << i << " draws";
            ASSERT_EQ(restored.Next(), g.Next()) << "after " << i << " draws";
        }
    }
}

TEST(RandomGenerator, seed_forms) {
    const struct {
        const char* name;
        double seed;
        double readBack;
    } cases[] = {
        {"fraction_kept", 0.25, 0.25},
        {"fifteen_decimals_kept", 0.123456789012345, 0.123456789012345},
        {"more_decimals_rounded_to_fifteen", 0.1234567890123456, 0.123456789012346},
        {"magnitude_of_negative", -0.25, 0.25},
        {"whole_number_digits_as_fraction", 25, 0.25},
        {"mixed_number_digits_as_fraction", 2.5, 0.25},
        {"huge", 1e300, 0.1},
        {"rounds_up_to_one_wraps_to_zero", 0.9999999999999999, 0},
        {"infinity_counts_as_zero", std::numeric_limits<double>::infinity(), 0},
        {"not_a_number_counts_as_zero", std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tarvo::RandomGenerator g;
        g.SetSeed(0.7);
        g.SetSeed(c.seed);
        EXPECT_EQ(g.Seed(), c.readBack);
    }
}

TEST(RandomGenerator, numbers_are_spread_evenly_and_unrelated) {
    Tarvo::RandomGenerator g;
    constexpr int kDraws = 20000;
    std::array<int, 10> bins{};
    double previous = g.Next();
    double sumProduct = 0;
    double sum = 0;
    for (int i = 0; i < kDraws; ++i) {
        const double v = g.Next();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        ++bins[static_cast<std::size_t>(v * 10)];
        sum += v;
        sumProduct += (v - 0.5) * (previous - 0.5);
        previous = v;
    }
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
    for (int count : bins) EXPECT_NEAR(count, kDraws / 10, kDraws / 50);
    // Correlation of neighbours: (v-½)(w-½) averages 1/12 times the correlation.
    EXPECT_NEAR(sumProduct / kDraws * 12, 0.0, 0.05);
}

// A decimal congruential sequence alone would keep these exactly 0.1 apart.
TEST(RandomGenerator, seeds_a_tenth_apart_give_unrelated_sequences) {
    Tarvo::RandomGenerator a;
    Tarvo::RandomGenerator b;
    a.SetSeed(0.1);
    b.SetSeed(0.2);
    const auto first = Draw(a, 50);
    const auto second = Draw(b, 50);
    int sameOffset = 0;
    for (std::size_t i = 1; i < first.size(); ++i) {
        const double d0 = std::fmod(second[i - 1] - first[i - 1] + 1, 1);
        const double d1 = std::fmod(second[i] - first[i] + 1, 1);
        if (std::fabs(d1 - d0) < 1e-9) ++sameOffset;
    }
    EXPECT_LT(sameOffset, 3);
}

// ---- RAN#, STO RAN#, RCL RAN# ----

TEST_F(Probability, random_sequence_after_reset_and_after_store) {
    Global_Variables::bPrint = true;
    // After the memory reset the seed is 0: this sequence, every time.
    const double fromZero[] = {0.01649945769846728, 0.5697597737029506, 0.665958421442518};
    for (double expected : fromZero) {
        Press(Calculator::Key4236, "", "42");
        EXPECT_EQ(Calculator::Stk[1], expected);
    }
    EXPECT_EQ(Calculator::randNum.Seed(), 0.780555465465101);

    Type("0.5");
    Press(Calculator::Key4436, "", "44");
    const auto expected = Draw(
        [] {
            Tarvo::RandomGenerator g;
            g.SetSeed(0.5);
            return g;
        }(),
        3);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Calculator::Stk[1] = 0.5;
        Press(Calculator::Key4436, "", "44");
        for (double e : expected) {
            Press(Calculator::Key4236, "", "42");
            EXPECT_EQ(Calculator::Stk[1], e);
        }
    }
    const Rows tape = rec.TapeRows();
    ASSERT_GE(tape.size(), 5u);
    EXPECT_EQ(tape[0], (std::pair<std::string, std::string>{"[ RAN# ]→", "+0.02"}));
    EXPECT_EQ(tape[3], (std::pair<std::string, std::string>{"", "+0.50"}));
    EXPECT_EQ(tape[4], (std::pair<std::string, std::string>{"[ STO ] [ RAN# ]", ""}));
}

TEST_F(Probability, random_and_recall_lift_only_when_enabled) {
    const struct {
        const char* name;
        void (*fn)();
        const char* prefix;
        bool lift;
    } cases[] = {
        {"random_with_lift", Calculator::Key4236, "42", true},
        {"random_after_enter_overwrites", Calculator::Key4236, "42", false},
        {"recall_seed_with_lift", Calculator::Key4536, "45", true},
        {"recall_seed_after_enter_overwrites", Calculator::Key4536, "45", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Calculator::randNum.SetSeed(0.25);
        Calculator::Stk = {5, 4, 3, 2, 1};
        Calculator::bLift = c.lift;
        Press(c.fn, "", c.prefix);
        const double x = Calculator::Stk[1];
        if (c.fn == Calculator::Key4536) EXPECT_EQ(x, 0.25);
        else EXPECT_NE(x, 4.0);
        EXPECT_EQ(Calculator::Stk, c.lift ? (Stack{5, x, 4, 3, 2}) : (Stack{5, x, 3, 2, 1}));
        EXPECT_TRUE(Calculator::bLift);
    }
}

TEST_F(Probability, store_seed_keeps_stack_and_recall_reads_it_back) {
    Global_Variables::bPrint = true;
    Calculator::Stk = {5, 0.123456789012345, 3, 2, 1};
    Press(Calculator::Key4436, "", "44");
    EXPECT_EQ(Calculator::Stk, (Stack{5, 0.123456789012345, 3, 2, 1}));
    Press(Calculator::Key4536, "", "45");
    EXPECT_EQ(Calculator::Stk, (Stack{5, 0.123456789012345, 0.123456789012345, 3, 2}));
    EXPECT_EQ(rec.TapeRows(), (Rows{{"[ STO ] [ RAN# ]", ""}, {"[ RCL ][ RAN# ] =", "+0.12"}}));
    EXPECT_FALSE(Global_Variables::bError);
}

} // namespace
