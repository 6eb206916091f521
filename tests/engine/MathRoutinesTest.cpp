/*
 * Checks the engine's numeric helpers raiseTo, intPart, fracPart, hypFn, roundTo and sqRoot
 * against exact expected values or a relative tolerance. It also checks how they report a refusal
 * through the shared globals bError, errMsg and errTitle. A refusal throws nothing: the helper
 * returns one of its own arguments unchanged and sets bError and a message. Those globals outlive
 * each call, so the fixture resets process state around every test, and several table loops reset
 * it again before each row.
 */
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "tests/support/FreshState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

namespace G = Global_Variables;
using Global_Methods::fracPart;
using Global_Methods::hypFn;
using Global_Methods::intPart;
using Global_Methods::raiseTo;
using Global_Methods::roundTo;
using Global_Methods::sqRoot;

class MathRoutinesTest : public ::testing::Test {
protected:
    // Resetting on both sides keeps a pending error report or a changed title from one test out of
    // the next.
    void SetUp() override { TarvoTest::RestoreProcessStart(); }
    void TearDown() override { TarvoTest::RestoreProcessStart(); }
};

// Relative distance, for results that are not given exactly.
double relErr(double got, long double want) {
    // A zero reference falls back to the absolute error, so there is no division by zero.
    // Otherwise the difference is taken in long double so the reference's extra digits still
    // count: got 1.0000000000000002 against want 1 gives about 2.2e-16.
    if (want == 0) return std::fabs(got);
    return static_cast<double>(std::fabs((static_cast<long double>(got) - want) / want));
}

constexpr double kInf = std::numeric_limits<double>::infinity();

struct PowerCase {
    const char* rule;
    // For a refused row, result holds what raiseTo is expected to hand back, which is the base: -8
    // for -8 raised to 1/3, and 0 for 0 raised to -1.
    double base, exponent, result;
    const char* refusal; // empty: accepted
};

TEST_F(MathRoutinesTest, raiseTo_computes_or_refuses_with_its_message) {
    // Overflow is not a refusal. 10 raised to 400 is +infinity, and so is -2 raised to 1e20,
    // because 1e20 is an even whole number.
    const PowerCase cases[] = {
        {"square_root_by_half", 2, 0.5, std::sqrt(2.0), ""},
        {"negative_base_whole_exponent", -8, 3, -512, ""},
        {"negative_base_fraction_refused", -8, 1.0 / 3, -8,
         "Negative Number Raised to a Non-integer Exponent"},
        {"zero_to_negative_refused", 0, -1, 0, "0.0 Raised to a Negative Exponent"},
        {"zero_to_zero_refused", 0, 0, 0, "0.0 Raised to 0.0"},
        {"zero_to_positive", 0, 2, 0, ""},
        {"overflow_is_infinity", 10, 400, kInf, ""},
        {"negative_base_large_even_exponent", -2, 1e20, kInf, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // Each row starts clean. A refusal sets bError, and with bError already set raiseTo only
        // returns its base (see the next test), which would hide every later row.
        TarvoTest::RestoreProcessStart();
        // raiseTo is expected to set only the message, so a title preset here must survive both
        // accepted and refused rows.
        G::errTitle = "untouched";
        EXPECT_EQ(raiseTo(c.base, c.exponent), c.result);
        EXPECT_EQ(G::bError, *c.refusal != '\0');
        EXPECT_EQ(G::errMsg, c.refusal);
        EXPECT_EQ(G::errTitle, "untouched");
    }
}

TEST_F(MathRoutinesTest, raiseTo_returns_base_while_a_report_is_pending) {
    G::bError = true;
    // With a report pending the call does no work: 2 raised to 10 gives back 2, not 1024.
    EXPECT_EQ(raiseTo(2, 10), 2);
}

struct PartCase {
    const char* rule;
    // whole and fraction are compared with ==, so each must be the exact double nearest the
    // decimal result. For example, fracPart(-7.9) must equal -0.9 itself, not -7.9 + 7.
    double x, whole, fraction;
};

TEST_F(MathRoutinesTest, int_and_frac_parts_round_to_nine_decimals_first) {
    // Traced: 2.9999999994 rounds at nine decimals to 2.999999999, giving whole 2 and fraction
    // 0.999999999. 2.9999999996 rounds to 3.000000000, giving whole 3 and fraction 0. 0.0009765625
    // is exactly 2^-10, so its tenth decimal is a true half and rounds up to 0.000976563. Parts
    // truncate toward zero and keep the sign: -7.9 gives -7 and -0.9.
    const PartCase cases[] = {
        {"just_below_half_unit_stays", 2.9999999994, 2, 0.999999999},
        {"within_half_unit_counts_whole", 2.9999999996, 3, 0},
        {"fraction_keeps_nine_decimals", 1.23456789012, 1, 0.23456789},
        {"truncates_toward_zero", -7.9, -7, -0.9},
        {"negative_half", -2.5, -2, -0.5},
        {"zero", 0, 0, 0},
        {"negative_zero", -0.0, 0, 0},
        {"tiny_rounds_away", 4e-10, 0, 0},
        {"half_unit_of_last_decimal_rounds_up", 0.0009765625, 0, 0.000976563},
        {"large_whole", 1e15 + 2, 1e15 + 2, 0},
        {"beyond_all_fractions", 1e300, 1e300, 0},
        {"infinity_is_whole", kInf, kInf, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(intPart(c.x), c.whole);
        EXPECT_EQ(fracPart(c.x), c.fraction);
    }
    // NaN passes through both parts instead of turning into a number.
    EXPECT_TRUE(std::isnan(intPart(std::nan(""))));
    EXPECT_TRUE(std::isnan(fracPart(std::nan(""))));
}

struct HypCase {
    const char* rule;
    const char* name;
    double x;
    // want is the reference worked out in long double, so it carries more digits than the double
    // being checked.
    long double want;
    double tolerance; // 0: exactly
};

TEST_F(MathRoutinesTest, hypFn_gives_each_function_with_full_digits) {
    // tanh of 25 counts as exactly 1 in double. 1 - tanh(25) is about 2e^-50, near 3.9e-22, far
    // below half a unit in the last place of 1.
    const HypCase cases[] = {
        {"sinh_of_one", "SIN", 1, 1.1752011936438014L, 0},
        {"cosh_of_one", "COS", 1, std::cosh(1.0L), 0},
        {"cosh_of_zero", "COS", 0, 1, 0},
        {"tanh_of_one", "TAN", 1, std::tanh(1.0L), 1e-15},
        {"arsinh_of_one", "ASIN", 1, 0.8813735870195429L, 0},
        {"arcosh_of_one", "ACOS", 1, 0, 0},
        {"artanh_of_half", "ATAN", 0.5, 0.5493061443340549L, 0},
        // Where the formulas cancel or overflow, the stable forms keep the digits.
        {"sinh_of_tiny", "SIN", 1e-10, std::sinh(1e-10L), 1e-15},
        {"sinh_of_small_negative", "SIN", -0.001, std::sinh(-0.001L), 1e-15},
        {"tanh_of_tiny", "TAN", 1e-10, std::tanh(1e-10L), 1e-15},
        {"tanh_beyond_overflow", "TAN", 800, 1, 0},
        {"tanh_beyond_overflow_negative", "TAN", -1000, -1, 0},
        {"tanh_of_large", "TAN", 25, 1, 0},
        {"arsinh_of_tiny", "ASIN", 1e-10, std::asinh(1e-10L), 1e-15},
        {"arsinh_of_negative", "ASIN", -100, std::asinh(-100.0L), 1e-15},
        {"arsinh_is_odd", "ASIN", -1, -0.8813735870195429L, 0},
        {"arsinh_of_huge", "ASIN", 1e200, std::asinh(1e200L), 1e-15},
        {"arcosh_near_one", "ACOS", 1.0000000001, std::acosh(static_cast<long double>(1.0000000001)), 1e-15},
        {"arcosh_of_huge", "ACOS", 1e200, std::acosh(1e200L), 1e-15},
        {"artanh_of_tiny", "ATAN", 1e-10, std::atanh(1e-10L), 1e-15},
        {"artanh_near_one", "ATAN", 0.999999, std::atanh(static_cast<long double>(0.999999)), 1e-15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        TarvoTest::RestoreProcessStart();
        const double got = hypFn(c.x, c.name);
        if (c.tolerance == 0) EXPECT_EQ(got, static_cast<double>(c.want));
        else EXPECT_LE(relErr(got, c.want), c.tolerance) << got;
        // Every accepted call leaves bError false while the title still reads ERROR: Illegal
        // argument, so only bError tells success from refusal.
        EXPECT_FALSE(G::bError);
        EXPECT_EQ(G::errTitle, "ERROR: Illegal argument");
    }
}

TEST_F(MathRoutinesTest, hypFn_overflow_gives_signed_infinity) {
    // Overflow is not a refusal either. sinh keeps the sign of x, and cosh, being even, is
    // +infinity for both signs.
    EXPECT_EQ(hypFn(800, "SIN"), kInf);
    EXPECT_EQ(hypFn(-800, "SIN"), -kInf);
    EXPECT_EQ(hypFn(-800, "COS"), kInf);
    EXPECT_FALSE(G::bError);
}

struct HypRefusal {
    const char* rule;
    const char* name;
    double x;
    const char* title;
    const char* message;
};

TEST_F(MathRoutinesTest, hypFn_refuses_outside_the_domain_and_returns_x) {
    const HypRefusal cases[] = {
        {"arcosh_below_one", "ACOS", 0.5, "ERROR: Illegal argument", "Arc-Hyp-Cosine of |X| < 1.0"},
        {"arcosh_of_minus_one", "ACOS", -1, "ERROR: Illegal argument", "Arc-Hyp-Cosine of |X| < 1.0"},
        {"arcosh_of_large_negative", "ACOS", -5, "ERROR: Illegal argument", "Arc-Hyp-Cosine of |X| < 1.0"},
        {"artanh_of_one", "ATAN", 1, "ERROR: Illegal argument", "Arc-Hyp-Tangent of |X| ≥ 1.0"},
        {"artanh_of_minus_one", "ATAN", -1, "ERROR: Illegal argument", "Arc-Hyp-Tangent of |X| ≥ 1.0"},
        {"unknown_name", "TANH", 2, "ERROR: Illegal function", "'TANH' doesn't exist"},
        {"empty_name", "", 2, "ERROR: Illegal function", "'' doesn't exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        TarvoTest::RestoreProcessStart();
        // On refusal hypFn hands back x itself. arcosh refuses every x below 1, negatives
        // included, and artanh refuses both 1 and -1. A name outside SIN, COS, TAN, ASIN, ACOS and
        // ATAN, such as TANH or the empty name, gets the Illegal function title with the name
        // quoted in the message.
        EXPECT_EQ(hypFn(c.x, c.name), c.x);
        EXPECT_TRUE(G::bError);
        EXPECT_EQ(G::errTitle, c.title);
        EXPECT_EQ(G::errMsg, c.message);
    }
}

struct RoundCase {
    const char* rule;
    double x;
    std::int64_t n;
    double result;
};

TEST_F(MathRoutinesTest, roundTo_rounds_to_at_most_twelve_decimals) {
    // The decimal count is clamped to 0..12: 15 acts as 12, and -3 acts as 0, so 2.71828 becomes
    // 3. Ties go away from zero: 2.5 gives 3, and -0.125, exact in binary, gives -0.13. Results
    // must be the double nearest the rounded decimal, such as 1234.57.
    const RoundCase cases[] = {
        {"two_decimals", 2.71828, 2, 2.72},
        {"negative_two_decimals", -2.71828, 2, -2.72},
        {"count_above_twelve_is_twelve", 0.12345678901234567, 15, 0.123456789012},
        {"negative_count_rounds_to_whole", 2.71828, -3, 3},
        {"zero_decimals", 2.4, 0, 2},
        {"half_rounds_away_from_zero", 2.5, 0, 3},
        {"negative_half_rounds_away_from_zero", -0.125, 2, -0.13},
        {"carry_into_whole", 9.9996, 3, 10},
        {"result_is_nearest_double_to_decimal", 1234.5678, 2, 1234.57},
        {"large_whole_unchanged", 1e20, 2, 1e20},
        {"infinity_unchanged", -kInf, 4, -kInf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(roundTo(c.x, c.n), c.result);
    }
    // None of these rows, including infinity and out-of-range counts, raises an error report.
    EXPECT_FALSE(G::bError);
}

TEST_F(MathRoutinesTest, sqRoot_refuses_negative_numbers) {
    EXPECT_EQ(sqRoot(2.25), 1.5);
    // Negative zero is not refused: its root keeps the minus sign and bError stays clear.
    EXPECT_TRUE(std::signbit(sqRoot(-0.0)));
    EXPECT_FALSE(G::bError);

    // A negative argument comes back unchanged with bError set.
    EXPECT_EQ(sqRoot(-4), -4);
    EXPECT_TRUE(G::bError);
    EXPECT_EQ(G::errMsg, "√ of a Negative Number");
}

} // namespace
