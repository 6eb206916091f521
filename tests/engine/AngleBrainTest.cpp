/*
 * Tests AngleBrain's forward trig functions, unit conversions, inverse functions and PolarAngle
 * against tables of exact results. AngleBrain reads and sets shared Global_Variables (angMode,
 * bError, errTitle, errMsg), so every test starts and ends from the restored process-start state.
 * Each table row runs under a SCOPED_TRACE naming it, so a failure points at its row.
 */
#include "engine/AngleBrain.h"
#include "engine/Global_Variables.h"
#include "tests/support/FreshState.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace {

namespace G = Global_Variables;
// The result expected at a pole of tangent: plus at 90 and 270 degrees, minus at -90 degrees.
constexpr double kPole = 9.999999999e99;
// std::sin of this double is about 1.2e-16, so the RAD rows at pi that expect exactly 0 check that
// AngleBrain turns rounding error at a right angle into the exact value.
const double pi = 3.141592653589793;

class AngleBrainTest : public ::testing::Test {
protected:
    // Restoring in both SetUp and TearDown keeps a changed angMode or error flag from reaching the
    // next test, whichever order they run in.
    void SetUp() override { TarvoTest::RestoreProcessStart(); }
    void TearDown() override { TarvoTest::RestoreProcessStart(); }
};

enum class Fn { Sin, Cos, Tan };

double apply(Fn fn, const AngleBrain& a) {
    switch (fn) {
    case Fn::Sin: return a.angleSIN();
    case Fn::Cos: return a.angleCOS();
    case Fn::Tan: return a.angleTAN();
    }
    // Reached only for a value outside the three enumerators.
    return 0;
}

// One forward case: x in the named unit and the exact result expected.
struct TrigCase {
    const char* rule;
    const char* unit;
    Fn fn;
    double x, result;
};

// Covers right angles, whole turns, all three units, and a lower-case "rad" that falls back to
// radians. The last rows show that a true small angle is not snapped to zero.
TEST_F(AngleBrainTest, exact_values_at_right_angles_and_sixteen_digits_elsewhere) {
    const TrigCase cases[] = {
        {"sin_180_deg", "DEG", Fn::Sin, 180, 0},
        {"sin_90_deg", "DEG", Fn::Sin, 90, 1},
        {"sin_270_deg", "DEG", Fn::Sin, 270, -1},
        {"sin_minus_90_deg", "DEG", Fn::Sin, -90, -1},
        {"sin_zero", "DEG", Fn::Sin, 0, 0},
        {"cos_zero", "DEG", Fn::Cos, 0, 1},
        {"cos_90_deg", "DEG", Fn::Cos, 90, 0},
        {"cos_270_deg", "DEG", Fn::Cos, 270, 0},
        {"cos_180_deg", "DEG", Fn::Cos, 180, -1},
        {"cos_360_deg", "DEG", Fn::Cos, 360, 1},
        {"cos_60_deg_exact_half", "DEG", Fn::Cos, 60, 0.5},
        {"tan_90_deg_pole", "DEG", Fn::Tan, 90, kPole},
        {"tan_270_deg_pole", "DEG", Fn::Tan, 270, kPole},
        {"tan_minus_90_deg_pole", "DEG", Fn::Tan, -90, -kPole},
        {"tan_180_deg", "DEG", Fn::Tan, 180, 0},
        {"tan_45_deg_exact_one", "DEG", Fn::Tan, 45, 1},
        {"tan_60_deg_sixteen_digits", "DEG", Fn::Tan, 60, 1.732050807568877},
        {"sin_30_deg_exact_half", "DEG", Fn::Sin, 30, 0.5},
        {"tan_60_grad_sixteen_digits", "GRAD", Fn::Tan, 60, 1.376381920471174},
        {"multiple_turns_deg", "DEG", Fn::Sin, 3600 + 90, 1},
        {"sin_100_grad", "GRAD", Fn::Sin, 100, 1},
        {"cos_200_grad", "GRAD", Fn::Cos, 200, -1},
        {"tan_300_grad_pole", "GRAD", Fn::Tan, 300, kPole},
        {"sin_pi_rad", "RAD", Fn::Sin, pi, 0},
        {"cos_pi_rad", "RAD", Fn::Cos, pi, -1},
        {"tan_pi_rad", "RAD", Fn::Tan, pi, 0},
        {"sin_half_pi_rad", "RAD", Fn::Sin, pi / 2, 1},
        {"tan_half_pi_rad", "RAD", Fn::Tan, pi / 2, kPole},
        {"sin_three_pi_rad", "RAD", Fn::Sin, 3 * pi, 0},
        {"unknown_mode_is_radians", "rad", Fn::Cos, pi, -1},
        {"huge_angle_whole_quotient_sin", "RAD", Fn::Sin, 1e22, 0},
        {"huge_angle_whole_quotient_tan", "RAD", Fn::Tan, 1e22, 0},
        // Only rounding error counts as a right angle: small angles and angles
        // near a right angle keep their true values.
        {"tiny_radian_angle_is_not_zero", "RAD", Fn::Sin, 1e-9, 1e-9},
        {"tiny_degree_angle_is_not_zero", "DEG", Fn::Tan, 1e-8, 1.745329251994330e-10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // This is exact equality, not a tolerance: right angles and the 30, 45 and 60 degree rows
        // must hit the listed double exactly.
        EXPECT_EQ(apply(c.fn, AngleBrain(c.x, c.unit)), c.result);
    }
    // Only the magnitude is checked here; the test does not pin down the sign of this cosine.
    EXPECT_EQ(std::fabs(AngleBrain(1e22, "RAD").angleCOS()), 1);
    // Infinite angles give NaN, and the bError check below shows they raise no error.
    EXPECT_TRUE(std::isnan(AngleBrain(INFINITY, "DEG").angleSIN()));
    EXPECT_TRUE(std::isnan(AngleBrain(-INFINITY, "GRAD").angleTAN()));
    EXPECT_FALSE(G::bError);
}

// The true value of the keyed double, to 20 digits, as the keys give it:
// rounded to 16 significant digits, then at most an ulp away.
struct ReferenceCase {
    const char* unit;
    Fn fn;
    double x;
    long double reference; // 20 digits, kept wider than a double
};

// to_chars with scientific precision 15 writes 16 significant digits, and from_chars reads back
// the nearest double. For example, 1.7320508075688772935 becomes "1.732050807568877e+00", which
// reads back as 1.732050807568877. On a parse failure the result stays 0.
double roundedToSixteenDigits(long double x) {
    std::array<char, 32> text{};
    const char* end =
        std::to_chars(text.data(), text.data() + text.size(), x, std::chars_format::scientific, 15).ptr;
    double result = 0;
    std::from_chars(text.data(), end, result);
    return result;
}

// Used only to name a case in the trace.
const char* nameOf(Fn fn) { return fn == Fn::Sin ? "SIN" : fn == Fn::Cos ? "COS" : "TAN"; }

TEST_F(AngleBrainTest, degrees_and_grads_are_right_to_the_last_digit) {
    const ReferenceCase cases[] = {
        // Near the zeros of the functions, where a product by π/180 taken
        // before the reduction lost up to the 7th digit; angles a hair off a
        // right angle keep their true values.
        {"DEG", Fn::Cos, 89.99999999, 1.7453281562724978883e-10L},
        {"DEG", Fn::Tan, 89.99999999, 5.7295815483530772347e+9L},
        {"DEG", Fn::Sin, 179.9, 0.0017453283658982096254L},
        {"DEG", Fn::Cos, 1000.0, 0.17364817766693034885L},
        {"GRAD", Fn::Sin, 12345.6, -0.75425138073610005954L},
        {"GRAD", Fn::Cos, 12345.6, 0.65658575575296074801L},
        {"GRAD", Fn::Tan, 12345.6, -1.1487477060344358636L},
        {"DEG", Fn::Tan, 90.5, -114.58865012930960816L},
        {"DEG", Fn::Sin, -179.9, -0.0017453283658982096254L},
        {"DEG", Fn::Tan, -90.5, 114.58865012930960816L},
        {"DEG", Fn::Tan, 60.0, 1.7320508075688772935L},
        {"DEG", Fn::Sin, 180.00000001, -1.7453306365345409167e-10L},
        {"DEG", Fn::Cos, 90.0000001, -1.7453291483773150988e-9L},
        {"GRAD", Fn::Cos, 99.99999999, 1.5707953406452480995e-10L},
        {"GRAD", Fn::Tan, -299.9999, -6.366197725268623819e+5L},
        {"DEG", Fn::Sin, 1e-300, 1.7453292519943296207e-302L},
        {"GRAD", Fn::Tan, 1e-08, 1.5707963267948966521e-10L},
        // Huge angles: whole turns taken off exactly (1e308 degrees is 296
        // degrees past a whole turn, in grads 336).
        {"DEG", Fn::Sin, 1e+308, -0.89879404629916699278L},
        {"DEG", Fn::Cos, 1e+308, 0.43837114678907741745L},
        {"GRAD", Fn::Tan, 1e+308, -1.5757478599686510869L},
        {"DEG", Fn::Cos, -1.7976931348623157e+308, -0.61566147532565827967L},
        // Radians: no reduction of ours.
        {"RAD", Fn::Sin, 3.0, 0.1411200080598672221L},
        {"RAD", Fn::Tan, 1.5707963, 3.7320539634354816775e+7L},
        {"RAD", Fn::Cos, 100.0, 0.8623188722876839341L},
    };
    // Each case needs got within one ulp of the 16-digit rounding of its 20-digit reference.
    for (const auto& c : cases) {
        // std::to_string prints six decimals, so tiny angles such as 1e-300 show as 0.000000; the
        // function and unit still tell the rows apart.
        SCOPED_TRACE(std::string(nameOf(c.fn)) + " of " + std::to_string(c.x) + " " + c.unit);
        const double want = roundedToSixteenDigits(c.reference);
        const double got = apply(c.fn, AngleBrain(c.x, c.unit));
        // nextafter(|want|, inf) - |want| is the gap to the next larger double, e.g. about
        // 2.22e-16 for a want of 1.0. A difference up to that gap is accepted either way.
        EXPECT_LE(std::fabs(got - want), std::nextafter(std::fabs(want), INFINITY) - std::fabs(want)) << got;
    }
}

struct ConvCase {
    const char* rule;
    double x;
    const char* from;
    const char* to;
    double result;
};

// DMS packs D.MMSS: 1.5 degrees is 1°30', shown as 1.3, and -2.25 gives -2.15. DMd packs degrees
// and decimal minutes: 12.3050 is 12 + 30.50 / 60. "%" is slope: 100% is 45 degrees, and 30
// degrees is tan 30° × 100. Unit names are case-sensitive, so "deg" and "Grad" both act as radians
// and 2 stays 2.
TEST_F(AngleBrainTest, ValueInUnit_converts_between_units) {
    const ConvCase cases[] = {
        {"deg_to_dms_half_hour", 1.5, "DEG", "DMS", 1.3},
        {"deg_to_dms_negative", -2.25, "DEG", "DMS", -2.15},
        {"deg_to_dms_whole", 30, "DEG", "DMS", 30},
        {"deg_to_dms_rounds_up_to_whole", 0.999999999, "DEG", "DMS", 1},
        {"deg_to_dms_seconds", 12.5822222222, "DEG", "DMS", 12.3456},
        {"deg_to_dms_minute_carry", 45.9999999, "DEG", "DMS", 46},
        {"dms_to_deg_half_hour", 1.30, "DMS", "DEG", 1.5},
        {"dms_to_deg_negative", -2.15, "DMS", "DEG", -2.25},
        {"dms_to_deg_seconds", 12.3456, "DMS", "DEG", 45296.0 / 3600},
        {"dms_to_deg_fraction_of_second", 0.000012, "DMS", "DEG", 0.12 / 3600},
        {"dms_to_deg_a_hair_below_a_minute", 1.2999999999, "DMS", "DEG", 1.5 - 0.000001 / 3600},
        {"dmd_to_deg", 12.3050, "DMd", "DEG", 12.508333333333333},
        {"deg_to_dmd", 12.5, "DEG", "DMd", 12.300000000001},
        {"deg_to_dmd_minute_carry", 45.9999, "DEG", "DMd", 46},
        {"percent_to_deg", 100, "%", "DEG", 45},
        {"deg_to_percent", 30, "DEG", "%", 57.735026918962575},
        {"deg_to_rad", 180, "DEG", "RAD", pi},
        {"rad_to_deg", pi, "RAD", "DEG", 180},
        {"grad_to_deg", 100, "GRAD", "DEG", 90},
        {"deg_to_grad", 90, "DEG", "GRAD", 100},
        {"unknown_units_are_radians", 2, "deg", "Grad", 2},
        {"dms_infinity_stays", -INFINITY, "DMS", "DEG", -INFINITY},
        {"dms_of_infinity_stays", INFINITY, "DEG", "DMS", INFINITY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // Exact equality, including a minute or second that carries, e.g. 45.9999999 degrees to
        // DMS giving 46.
        EXPECT_EQ(AngleBrain(c.x, c.from).ValueInUnit(c.to), c.result);
    }
}

TEST_F(AngleBrainTest, hours_minutes_seconds_round_trips_return_the_number) {
    // Decimal hours with up to four decimals: to H.MMSS and back.
    for (int i = 0; i < 480000; i += 7) {
        const double hours = i / 10000.0;
        const double hms = AngleBrain(hours, "DEG").ValueInUnit("DMS");
        // ASSERT stops at the first failure, so a broken conversion reports one value, not
        // thousands.
        ASSERT_EQ(AngleBrain(hms, "DMS").ValueInUnit("DEG"), hours) << hours;
    }
    // Every whole second of a day: H.MMSS to hours and back.
    for (int s = 0; s < 24 * 3600; ++s) {
        // The double nearest to the typed H.MMSS.
        const double keyed = ((s / 3600) * 10000 + (s / 60 % 60) * 100 + s % 60) / 10000.0;
        const double hours = AngleBrain(keyed, "DMS").ValueInUnit("DEG");
        ASSERT_EQ(AngleBrain(hours, "DEG").ValueInUnit("DMS"), keyed) << keyed;
    }
}

struct InverseCase {
    const char* rule;
    const char* mode;
    Fn fn;
    double x, result;
};

TEST_F(AngleBrainTest, inverse_functions_answer_in_the_angle_mode) {
    const InverseCase cases[] = {
        {"asin_one_deg", "DEG", Fn::Sin, 1, 90},
        {"asin_one_grad", "GRAD", Fn::Sin, 1, 100},
        {"asin_one_rad", "RAD", Fn::Sin, 1, 1.5707963267948966},
        {"asin_minus_one_deg", "DEG", Fn::Sin, -1, -90},
        {"asin_half_deg_not_rounded", "DEG", Fn::Sin, 0.5, 30.000000000000004},
        {"acos_minus_one_deg", "DEG", Fn::Cos, -1, 180},
        {"acos_one_deg", "DEG", Fn::Cos, 1, 0},
        {"atan_one_deg", "DEG", Fn::Tan, 1, 45},
        {"atan_one_grad", "GRAD", Fn::Tan, 1, 50},
        {"atan_large_deg", "DEG", Fn::Tan, 1e300, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // The mode is set both globally and in the constructor.
        G::angMode = c.mode;
        AngleBrain a(0.0, c.mode);
        const double got = c.fn == Fn::Sin   ? a.angleASIN(c.x)
                           : c.fn == Fn::Cos ? a.angleACOS(c.x)
                                             : a.angleATAN(c.x);
        EXPECT_EQ(got, c.result);
        // value() keeps the radian result of the standard inverse function, while the return value
        // is in the mode's unit. asin(0.5) in degrees stays 30.000000000000004; inverse results
        // are not snapped.
        EXPECT_EQ(a.value(), c.fn == Fn::Sin   ? std::asin(c.x)
                             : c.fn == Fn::Cos ? std::acos(c.x)
                                               : std::atan(c.x));
    }
    EXPECT_FALSE(G::bError);
}

TEST_F(AngleBrainTest, arc_sine_and_arc_cosine_refuse_beyond_one) {
    AngleBrain a(30, "DEG");
    // A refused argument is returned as it is, with the error set and the stored angle still 30
    // degrees.
    EXPECT_EQ(a.angleASIN(1.0000001), 1.0000001);
    EXPECT_TRUE(G::bError);
    EXPECT_EQ(G::errTitle, "ERROR: Illegal value");
    EXPECT_EQ(G::errMsg, "Arc-Sine of |X| > 1.0");
    EXPECT_EQ(a.ValueInUnit("DEG"), 30);

    // The error globals are reset between the two checks, so errTitle and errMsg below come only
    // from the arc-cosine.
    TarvoTest::RestoreProcessStart();
    EXPECT_EQ(a.angleACOS(-2), -2);
    EXPECT_EQ(G::errTitle, "ERROR: Illegal value");
    EXPECT_EQ(G::errMsg, "Arc-Cosine of |X| > 1.0");
    EXPECT_EQ(a.ValueInUnit("DEG"), 30);
}

struct PolarCase {
    const char* rule;
    double x, y, result;
};

// The angle comes out in (-180, 180] degrees, measured from the positive x axis; an angle lying on
// an axis or a diagonal must be exact. The AngleBrain's own value, 7, plays no part.
TEST_F(AngleBrainTest, PolarAngle_exact_on_the_axes) {
    const PolarCase cases[] = {
        {"origin", 0, 0, 0},
        {"negative_x_axis", -1, 0, 180},
        {"negative_y_axis", 0, -2, -90},
        {"positive_y_axis", 0, 3, 90},
        {"positive_x_axis", 5, 0, 0},
        {"first_diagonal", 1, 1, 45},
        {"third_diagonal", -1, -1, -135},
        {"three_four_five", 4, 3, 36.86989764584402},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(AngleBrain(7, "DEG").PolarAngle(c.x, c.y), c.result);
    }
    // For grads both angMode and the constructor's unit are set to GRAD, and the negative x axis
    // gives 200.
    G::angMode = "GRAD";
    EXPECT_EQ(AngleBrain(0, "GRAD").PolarAngle(-1, 0), 200);
}

} // namespace
