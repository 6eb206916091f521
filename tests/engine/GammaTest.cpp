/*
 * Checks Gamma::GammaFn, Gamma::GammaStirF and Gamma::GammaLN. Exact values and poles are compared
 * with EXPECT_EQ. The other branches are compared with std::tgamma and std::lgamma evaluated in
 * long double, each against a tolerance per branch. Further cases check that far-negative
 * arguments underflow to a signed zero and that NaN or infinite input returns NaN.
 */
#include "engine/Gamma.h"
#include "engine/Global_Variables.h"
#include "tests/support/FreshState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Relative error is taken in long double so the reference keeps its extra precision. The reference
// value must not be zero.
double relErr(double got, long double want) {
    return static_cast<double>(std::fabs((static_cast<long double>(got) - want) / want));
}

struct ExactCase {
    const char* rule;
    double x, result;
};

// GammaFn returns an infinity at a pole or on overflow, with the sign alternating: +inf at 0, -inf
// at -1, +inf at -2. None of these sets bError.
TEST(GammaTest, GammaFn_exact_values_and_poles) {
    TarvoTest::RestoreProcessStart();
    const ExactCase cases[] = {
        {"one", 1, 1},
        {"two", 2, 1},
        {"five_is_four_factorial", 5, 24},
        {"ten_is_nine_factorial", 10, 362880},
        {"half_is_root_pi", 0.5, 1.7724538509055159},
        {"minus_half", -0.5, -3.5449077018110318},
        {"pole_at_zero", 0, kInf},
        {"pole_at_minus_one", -1, -kInf},
        {"pole_at_minus_two", -2, kInf},
        {"overflow_above_171_6", 172, kInf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(Gamma::GammaFn(c.x), c.result);
    }
    EXPECT_FALSE(Global_Variables::bError);
}

struct NearCase {
    const char* rule;
    double x;
    double tolerance;
};

// Tolerances loosen only where a result has few reliable bits: 1e-9 next to the pole at 0, and
// 1e-5 where the result is subnormal.
TEST(GammaTest, GammaFn_follows_the_gamma_function_on_every_branch) {
    const NearCase cases[] = {
        {"rational_branch", 2.5, 1e-15},
        {"recurrence_down", 0.001, 1e-14},
        {"recurrence_up_negative", -2.5, 1e-14},
        {"tiny_positive_near_pole", 1e-10, 1e-9},
        {"recurrence_from_thirty", 30.25, 1e-14},
        {"stirling_branch", 34.5, 1e-13},
        {"stirling_split_power", 150.5, 1e-12},
        {"reflection_branch", -34.5, 1e-13},
        {"reflection_below_half", -40.25, 1e-13},
        {"reflection_above_half", -40.75, 1e-13},
        {"reflection_where_gamma_of_q_overflows", -171.5, 1e-13},
        {"reflection_subnormal_result", -175.3, 1e-5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_LE(relErr(Gamma::GammaFn(c.x), std::tgamma(static_cast<long double>(c.x))), c.tolerance);
    }
    // At 34.5 GammaFn must give exactly the Stirling routine's result.
    EXPECT_EQ(Gamma::GammaStirF(34.5), Gamma::GammaFn(34.5));
}

// Below about -183 every result is below the smallest double: zero, with the
// sign of Γ, (-1)^(n+1) between -n-1 and -n.
TEST(GammaTest, GammaFn_underflows_far_below_zero_with_its_sign) {
    const struct {
        double x;
        bool negative;
    } cases[] = {{-185.1, false}, {-199.5, false},    {-710.5, true},
                 {-711.5, false}, {-12345.75, false}, {-12346.75, true}};
    // Traced example: -710.5 lies between -711 and -710, so n is 710 and (-1)^711 gives a negative
    // zero. For -12345.75, n is 12345 and the zero is positive.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        const double g = Gamma::GammaFn(c.x);
        EXPECT_EQ(g, 0.0);
        EXPECT_EQ(std::signbit(g), c.negative);
    }
}

// GammaLN returns -3 for -3 and +inf for 0. Just below 140 it equals log(GammaFn) exactly. The
// rows that follow reach its series and Stirling branches up to 1e9.
TEST(GammaTest, GammaLN_branches) {
    EXPECT_EQ(Gamma::GammaLN(-3), -3);
    EXPECT_EQ(Gamma::GammaLN(139.9), std::log(Gamma::GammaFn(139.9)));
    EXPECT_EQ(Gamma::GammaLN(0), kInf);
    // clang-format off
    const NearCase cases[] = {
        {"below_140_by_gamma", 50, 1e-14},
        {"series_from_140", 140, 1e-14},
        {"series_below_1000", 999, 1e-14},
        {"short_series_from_1000", 1000, 1e-14},
        {"short_series", 123456.5, 1e-14},
        {"stirling_only_above_1e8", 1e9, 1e-14},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_LE(relErr(Gamma::GammaLN(c.x), std::lgamma(static_cast<long double>(c.x))), c.tolerance);
    }
}

// Each call must return NaN rather than keep looping.
TEST(GammaTest, non_numbers_never_hang) {
    EXPECT_TRUE(std::isnan(Gamma::GammaFn(std::nan(""))));
    EXPECT_TRUE(std::isnan(Gamma::GammaFn(kInf)));
    EXPECT_TRUE(std::isnan(Gamma::GammaLN(std::nan(""))));
}

} // namespace
