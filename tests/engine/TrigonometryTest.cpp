/*
 * Checks the engine's trigonometric, angle-conversion, polar/rectangular and angle-mode keys, both
 * as pressed keys and as program steps. Most tests build a table of KeyCase rows and hand each one
 * to RunKeyCase with the recorder rec from EngineTest. A row gives the angle mode, the key
 * function, the stack before and after (slot 0 is LAST X, slot 1 is X, then Y, Z and T), the
 * expected error title and message, the tape labels and, for some rows, a tolerance. In every
 * table a refused key leaves the whole stack as it was, LAST X included, while any other key moves
 * the old X into LAST X.
 */
#include "engine/Calculator.h"
#include "engine/Global_Methods.h"
#include "engine/Global_Variables.h"
#include "engine/KeyFunctions.h"
#include "tests/engine/KeyCaseTable.h"
#include "tests/support/FreshState.h"
#include "tests/support/Keys.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

namespace C = Calculator;
namespace G = Global_Variables;
using TarvoTest::KeyCase;
using TarvoTest::Press;
using TarvoTest::Type;

constexpr double L = 99; // LAST X before the key
// The tangent rows expect this value at a pole, with its sign following the side of the pole (90°
// gives plus, -90° gives minus). Inputs that only come near a pole, such as 89.99999999°, must
// give the true large value instead.
constexpr double kPole = 9.999999999e99;
// The nearest double to π, so std::sin of it is a tiny nonzero remainder. The RAD rows still
// expect sin π to read 0 and cos π to read -1.
const double pi = 3.141592653589793;

// Inherits the engine fixture, which supplies rec; the tests add no state of their own.
class TrigonometryTest : public TarvoTest::EngineTest {};

// Worked row: cos_180_deg starts with X=180 in DEG and ends with X=-1 and LAST X=180, while Y, Z
// and T are untouched. Right angles in every mode must land on 0, ±1 or ±kPole. The mode string
// "rad?" is not one of the three names, and the test expects it to behave like RAD.
TEST_F(TrigonometryTest, sine_cosine_tangent_exact_at_right_angles_in_each_mode) {
    // clang-format off
    const KeyCase cases[] = {
        {"sin_180_deg", "DEG", C::Key23, "", {L, 180, 2, 3, 4}, {180, 0, 2, 3, 4}, "", "", {"[ SIN ]  ="}},
        {"cos_180_deg", "DEG", C::Key24, "", {L, 180, 0, 0, 0}, {180, -1, 0, 0, 0}, "", "", {"[ COS ]  ="}},
        {"tan_180_deg", "DEG", C::Key25, "", {L, 180, 0, 0, 0}, {180, 0, 0, 0, 0}, "", "", {"[ TAN ]  ="}},
        {"cos_90_deg", "DEG", C::Key24, "", {L, 90, 0, 0, 0}, {90, 0, 0, 0, 0}, "", "", {"[ COS ]  ="}},
        {"tan_90_deg_pole", "DEG", C::Key25, "", {L, 90, 0, 0, 0}, {90, kPole, 0, 0, 0}, "", "", {"[ TAN ]  ="}},
        {"tan_minus_90_deg_pole", "DEG", C::Key25, "", {L, -90, 0, 0, 0}, {-90, -kPole, 0, 0, 0}, "", "", {"[ TAN ]  ="}},
        {"sin_270_deg", "DEG", C::Key23, "", {L, 270, 0, 0, 0}, {270, -1, 0, 0, 0}, "", "", {"[ SIN ]  ="}},
        {"sin_30_deg_exact_half", "DEG", C::Key23, "", {L, 30, 0, 0, 0}, {30, 0.5, 0, 0, 0}, "", "", {"[ SIN ]  ="}},
        {"sin_100_grad", "GRAD", C::Key23, "", {L, 100, 0, 0, 0}, {100, 1, 0, 0, 0}, "", "", {"[ SIN ]  ="}},
        {"cos_200_grad", "GRAD", C::Key24, "", {L, 200, 0, 0, 0}, {200, -1, 0, 0, 0}, "", "", {"[ COS ]  ="}},
        {"tan_100_grad_pole", "GRAD", C::Key25, "", {L, 100, 0, 0, 0}, {100, kPole, 0, 0, 0}, "", "", {"[ TAN ]  ="}},
        {"sin_pi_rad", "RAD", C::Key23, "", {L, pi, 0, 0, 0}, {pi, 0, 0, 0, 0}, "", "", {"[ SIN ]  ="}},
        {"cos_pi_rad", "RAD", C::Key24, "", {L, pi, 0, 0, 0}, {pi, -1, 0, 0, 0}, "", "", {"[ COS ]  ="}},
        {"sin_half_pi_rad", "RAD", C::Key23, "", {L, pi / 2, 0, 0, 0}, {pi / 2, 1, 0, 0, 0}, "", "", {"[ SIN ]  ="}},
        // Not right angles: the true values, not snapped to 0 or the pole.
        {"sin_tiny_rad_not_zero", "RAD", C::Key23, "", {L, 1e-9, 0, 0, 0}, {1e-9, 1e-9, 0, 0, 0}, "", "", {"[ SIN ]  ="}},
        {"tan_near_90_deg_not_pole", "DEG", C::Key25, "", {L, 89.99999999, 0, 0, 0}, {89.99999999, 5729577951.4017119, 0, 0, 0},
         "", "", {"[ TAN ]  ="}, 1e-6},
        {"sin_near_180_deg_not_zero", "DEG", C::Key23, "", {L, 180.00000001, 0, 0, 0}, {180.00000001, -1.7453292519943e-10, 0, 0, 0},
         "", "", {"[ SIN ]  ="}, 1e-5},
        {"unknown_mode_is_radians", "rad?", C::Key24, "", {L, pi, 0, 0, 0}, {pi, -1, 0, 0, 0}, "", "", {"[ COS ]  ="}},
    };
    // clang-format on
    for (const auto& c : cases) TarvoTest::RunKeyCase(c, rec);
}

// The inverse keys answer in the current mode: asin 1 gives 90 in DEG, 100 in GRAD and π/2 in RAD.
// For |X| > 1 the key is refused with an error title and message, the stack stays as it was, and
// the key's label still reaches the tape.
TEST_F(TrigonometryTest, inverse_functions_answer_in_the_mode_and_refuse_beyond_one) {
    // clang-format off
    const KeyCase cases[] = {
        {"asin_one_deg", "DEG", C::Key4323, "", {L, 1, 2, 3, 4}, {1, 90, 2, 3, 4}, "", "", {"[ SIN⁻¹ ] ="}},
        {"asin_one_grad", "GRAD", C::Key4323, "", {L, 1, 0, 0, 0}, {1, 100, 0, 0, 0}, "", "", {"[ SIN⁻¹ ] ="}},
        {"asin_one_rad", "RAD", C::Key4323, "", {L, 1, 0, 0, 0}, {1, 1.5707963267948966, 0, 0, 0}, "", "", {"[ SIN⁻¹ ] ="}},
        {"asin_minus_one_deg", "DEG", C::Key4323, "", {L, -1, 0, 0, 0}, {-1, -90, 0, 0, 0}, "", "", {"[ SIN⁻¹ ] ="}},
        {"acos_minus_one_deg", "DEG", C::Key4324, "", {L, -1, 0, 0, 0}, {-1, 180, 0, 0, 0}, "", "", {"[ COS⁻¹ ] ="}},
        {"atan_one_deg", "DEG", C::Key4325, "", {L, 1, 0, 0, 0}, {1, 45, 0, 0, 0}, "", "", {"[ TAN⁻¹ ] ="}},
        {"asin_beyond_one_refused_tape_kept", "DEG", C::Key4323, "", {L, 1.5, 2, 3, 4}, {L, 1.5, 2, 3, 4},
         "ERROR: Illegal value", "Arc-Sine of |X| > 1.0", {"[ SIN⁻¹ ] ="}},
        {"acos_beyond_minus_one_refused", "DEG", C::Key4324, "", {L, -1.5, 0, 0, 0}, {L, -1.5, 0, 0, 0},
         "ERROR: Illegal value", "Arc-Cosine of |X| > 1.0", {"[ COS⁻¹ ] ="}},
    };
    // clang-format on
    for (const auto& c : cases) TarvoTest::RunKeyCase(c, rec);
}

// Worked →HMS: 2.7525 h splits into 2 h and 0.7525 × 60 = 45.15 min, and 0.15 min is 9 s, giving
// 2.4509. A negative input keeps its sign on the whole result, so -2.25 gives -2.15. The angle
// mode set in each row must not change any answer.
TEST_F(TrigonometryTest, conversions_ignore_the_angle_mode) {
    // clang-format off
    const KeyCase cases[] = {
        {"to_rad", "DEG", C::Key4203, "", {L, 180, 2, 3, 4}, {180, pi, 2, 3, 4}, "", "", {"[ →RAD ] ="}},
        {"to_rad_in_grad_mode", "GRAD", C::Key4203, "", {L, 180, 0, 0, 0}, {180, pi, 0, 0, 0}, "", "", {"[ →RAD ] ="}},
        {"to_deg", "RAD", C::Key4303, "", {L, pi, 0, 0, 0}, {pi, 180, 0, 0, 0}, "", "", {"[ →DEG ] ="}},
        {"to_hms", "RAD", C::Key4202, "", {L, 1.5, 0, 0, 0}, {1.5, 1.3, 0, 0, 0}, "", "", {"[ →HMS ] ="}},
        {"to_hms_seconds", "DEG", C::Key4202, "", {L, 2.7525, 0, 0, 0}, {2.7525, 2.4509, 0, 0, 0}, "", "", {"[ →HMS ] ="}},
        {"to_hms_negative", "DEG", C::Key4202, "", {L, -2.25, 0, 0, 0}, {-2.25, -2.15, 0, 0, 0}, "", "", {"[ →HMS ] ="}},
        // H.MMSS reads as keyed: 1.30 is exactly an hour and a half.
        {"to_h", "GRAD", C::Key4302, "", {L, 1.30, 0, 0, 0}, {1.30, 1.5, 0, 0, 0}, "", "", {"[ →H ] ="}},
        {"to_h_seconds", "DEG", C::Key4302, "", {L, 2.4509, 0, 0, 0}, {2.4509, 2.7525, 0, 0, 0}, "", "", {"[ →H ] ="}},
        {"to_h_negative", "DEG", C::Key4302, "", {L, -2.15, 0, 0, 0}, {-2.15, -2.25, 0, 0, 0}, "", "", {"[ →H ] ="}},
        // Huge values convert without an overflowing product on the way; past
        // 2^53 a number has no fraction, so →H leaves it as it is.
        {"to_h_huge", "DEG", C::Key4302, "", {L, 1e308, 0, 0, 0}, {1e308, 1e308, 0, 0, 0}, "", "", {"[ →H ] ="}},
        {"to_h_huge_negative", "DEG", C::Key4302, "", {L, -3e306, 0, 0, 0}, {-3e306, -3e306, 0, 0, 0}, "", "", {"[ →H ] ="}},
        {"to_rad_huge", "DEG", C::Key4203, "", {L, 1e308, 0, 0, 0}, {1e308, 1.7453292519943295e306, 0, 0, 0},
         "", "", {"[ →RAD ] ="}, 1e-15},
        {"to_deg_huge", "RAD", C::Key4303, "", {L, 3e306, 0, 0, 0}, {3e306, 1.7188733853924696e308, 0, 0, 0},
         "", "", {"[ →DEG ] ="}, 1e-15},
    };
    // clang-format on
    for (const auto& c : cases) TarvoTest::RunKeyCase(c, rec);
}

// Every keyed number must survive the conversions bit for bit. Typing it, then →HMS and →H, gives
// back the same double, and the H.MMSS form survives →H followed by →HMS.
TEST_F(TrigonometryTest, hms_round_trips_return_the_number_keyed) {
    const char* keyed[] = {"1.5", "2.7525", "12.3456", "0.0113", "23.9999", "100.125"};
    for (const char* k : keyed) {
        SCOPED_TRACE(k);
        // Memory is reset on each pass so the previous number's entry state cannot carry over into
        // the next Type.
        C::InitMemory();
        Type(k);
        // Type leaves the keyed number in X, which is slot 1.
        const double x = C::Stk[1];
        Press(C::Key4202);
        Press(C::Key4302);
        // This is exact equality, not a tolerance, so any rounding drift in either conversion
        // fails here.
        EXPECT_EQ(C::Stk[1], x);
        Press(C::Key4202);
        // The H.MMSS form is captured here so the reverse round trip has a starting value to
        // compare against.
        const double hms = C::Stk[1];
        Press(C::Key4302);
        Press(C::Key4202);
        EXPECT_EQ(C::Stk[1], hms);
    }
}

// →P reads x from X and y from Y, leaves R in X and θ in Y, and keeps Z and T. Worked row: x=4,
// y=3 gives R=5 and θ=atan(3/4)=36.87°. Squaring 3e200 overflows a double, yet the radius must
// come out as 5e200, and 3e-200 must not vanish to 0.
TEST_F(TrigonometryTest, to_polar_gives_radius_and_angle_with_three_tape_rows) {
    // clang-format off
    const KeyCase cases[] = {
        {"three_four_five", "DEG", C::Key4326, "", {L, 4, 3, 7, 8}, {4, 5, 36.86989764584402, 7, 8}, "", "", {"[ →P ]→", "ϴ =", "R ="}},
        {"origin", "DEG", C::Key4326, "", {L, 0, 0, 7, 8}, {0, 0, 0, 7, 8}, "", "", {"[ →P ]→", "ϴ =", "R ="}},
        {"negative_x_axis_exact", "DEG", C::Key4326, "", {L, -1, 0, 0, 0}, {-1, 1, 180, 0, 0}, "", "", {"[ →P ]→", "ϴ =", "R ="}},
        {"negative_y_axis_grad", "GRAD", C::Key4326, "", {L, 0, -2, 0, 0}, {0, 2, -100, 0, 0}, "", "", {"[ →P ]→", "ϴ =", "R ="}},
        {"large_coordinates_keep_a_finite_radius", "DEG", C::Key4326, "", {L, 3e200, 4e200, 0, 0}, {3e200, 5e200, 53.13010235415598, 0, 0},
         "", "", {"[ →P ]→", "ϴ =", "R ="}, 1e-15},
        {"tiny_coordinates_keep_their_radius", "DEG", C::Key4326, "", {L, 3e-200, 4e-200, 0, 0}, {3e-200, 5e-200, 53.13010235415598, 0, 0},
         "", "", {"[ →P ]→", "ϴ =", "R ="}, 1e-15},
    };
    // clang-format on
    for (const auto& c : cases) TarvoTest::RunKeyCase(c, rec);

    // The key is run again outside the table so the tape's value column can be checked, not only
    // its labels.
    C::Stk = {L, 4, 3, 0, 0};
    rec.Clear();
    Press(C::Key4326);
    // Each row pairs a label with the value as Display formats it; θ comes before R, the reverse
    // of their stack order.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"[ →P ]→", "Polar"},
        {"ϴ =", Global_Methods::Display(36.86989764584402)},
        {"R =", Global_Methods::Display(5)},
    };
    EXPECT_EQ(rec.TapeRows(), rows);
}

// →R reads the radius from X and the angle from Y, then leaves x in X and y in Y. Worked row:
// radius 2 at 180° gives x=-2 and y=0 exactly, and radius 3 at 100 grad gives x=0 and y=3.
TEST_F(TrigonometryTest, to_rectangular_gives_x_and_y_with_three_tape_rows) {
    // clang-format off
    const KeyCase cases[] = {
        {"on_the_x_axis", "DEG", C::Key4226, "", {L, 2, 0, 7, 8}, {2, 2, 0, 7, 8}, "", "", {"[ →R ]→", "y =", "x ="}},
        {"half_turn_exact", "DEG", C::Key4226, "", {L, 2, 180, 7, 8}, {2, -2, 0, 7, 8}, "", "", {"[ →R ]→", "y =", "x ="}},
        {"right_angle_grad", "GRAD", C::Key4226, "", {L, 3, 100, 0, 0}, {3, 0, 3, 0, 0}, "", "", {"[ →R ]→", "y =", "x ="}},
        {"back_from_polar", "DEG", C::Key4226, "", {L, 5, 36.86989764584402, 0, 0}, {5, 4, 3, 0, 0}, "", "", {"[ →R ]→", "y =", "x ="}},
        // cos 89.99999999° = 1.7453281562724978883e-10, sin rounds to 1.
        {"near_right_angle_deg", "DEG", C::Key4226, "", {L, 2, 89.99999999, 0, 0}, {2, 3.490656312544996e-10, 2, 0, 0},
         "", "", {"[ →R ]→", "y =", "x ="}},
        // 1e308 degrees is 296 past a whole turn: cos 0.43837114678907741745, sin -0.89879404629916699278.
        {"huge_angle_deg", "DEG", C::Key4226, "", {L, 2, 1e308, 0, 0}, {2, 0.8767422935781548, -1.797588092598334, 0, 0},
         "", "", {"[ →R ]→", "y =", "x ="}},
    };
    // clang-format on
    for (const auto& c : cases) TarvoTest::RunKeyCase(c, rec);

    C::Stk = {L, 2, 90, 0, 0};
    // The mode is set directly here, because this press does not go through a KeyCase row.
    G::angMode = "DEG";
    rec.Clear();
    Press(C::Key4226);
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"[ →R ]→", "Rectangular"},
        {"y =", Global_Methods::Display(2)},
        {"x =", Global_Methods::Display(0)},
    };
    EXPECT_EQ(rec.TapeRows(), rows);
}

// Each mode key must store its mode name, leave all five stack slots as they were and write one
// tape row with an empty value.
TEST_F(TrigonometryTest, angle_mode_keys_set_the_mode_and_touch_no_number) {
    struct ModeCase {
        // A plain function pointer, so the engine's key functions can be listed in the table
        // directly.
        void (*key)();
        const char* mode;
        const char* tape;
    };
    const ModeCase cases[] = {
        {C::Key4308, "RAD", "[ RAD ] mode"},
        {C::Key4309, "GRAD", "[ GRAD ] mode"},
        {C::Key4307, "DEG", "[ DEG ] mode"},
    };
    // Printing stays on for the whole loop; each key is expected to write exactly one tape row.
    G::bPrint = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The stack is reset on every pass, so a change left by one key cannot hide behind the
        // next key's check.
        C::Stk = {L, 1, 2, 3, 4};
        rec.Clear();
        Press(c.key);
        EXPECT_EQ(G::angMode, c.mode);
        EXPECT_EQ(C::Stk, (std::array<double, 5>{L, 1, 2, 3, 4}));
        EXPECT_EQ(rec.TapeRows(), (std::vector<std::pair<std::string, std::string>>{{c.tape, ""}}));
    }
}

// A mode key pressed while 90 is being typed ends the entry, and the typed value goes to the tape
// as an unlabelled row before the mode row. The number itself is not converted: sin then works on
// 90 radians, which gives 0.8939966636005579.
TEST_F(TrigonometryTest, mode_change_converts_nothing_and_ends_the_keyed_number) {
    G::bPrint = true;
    Type("90");
    Press(C::Key4308);
    EXPECT_FALSE(C::bEdit);
    const auto rows = rec.TapeRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], std::make_pair(std::string(), Global_Methods::Display(90)));
    Press(C::Key23);
    EXPECT_EQ(C::Stk[1], 0.8939966636005579);
}

// One program step: its code, the mode to run it in, X and Y before, and the X and Y the step must
// leave.
struct StepCase {
    const char* rule;
    const char* step;
    const char* mode;
    double x, y;
    double wantX, wantY;
};

// Step codes mirror the key names: "43|23" runs the same function as Key4323. After each step the
// program line must read 2 and no error may be flagged.
TEST_F(TrigonometryTest, program_steps_run_the_same_keys) {
    const StepCase cases[] = {
        {"step_sin", "23", "DEG", 90, 0, 1, 0},
        {"step_asin_grad", "43|23", "GRAD", 1, 0, 100, 0},
        {"step_to_polar", "43|26", "DEG", 4, 3, 5, 36.86989764584402},
        {"step_to_rect", "42|26", "DEG", 2, 180, -2, 0},
        {"step_to_hms", "42|2", "DEG", 1.5, 0, 1.3, 0},
        {"step_to_h", "43|2", "DEG", 1.3, 0, 1.5, 0},
        {"step_to_rad", "42|3", "DEG", 180, 0, pi, 0},
        {"step_to_deg", "43|3", "DEG", pi, 0, 180, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        G::angMode = c.mode;
        // Only X and Y are set, so Z, T and LAST X carry over from the previous step.
        C::Stk[1] = c.x;
        C::Stk[2] = c.y;
        TarvoTest::RunStep(c.step);
        EXPECT_EQ(C::Stk[1], c.wantX);
        EXPECT_EQ(C::Stk[2], c.wantY);
        EXPECT_EQ(C::prgLine, 2);
        EXPECT_FALSE(G::bError);
    }
    // The mode steps run in RAD, GRAD, DEG order, so the mode ends as DEG.
    const std::pair<const char*, const char*> modes[] = {{"43|8", "RAD"}, {"43|9", "GRAD"}, {"43|7", "DEG"}};
    for (const auto& [step, mode] : modes) {
        SCOPED_TRACE(step);
        TarvoTest::RunStep(step);
        EXPECT_EQ(G::angMode, mode);
    }
}

} // namespace
