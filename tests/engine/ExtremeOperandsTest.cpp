#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/StepDispatch.h"
#include "tests/support/FreshState.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

// Every step the dispatch table runs, on extreme but finite operands in every
// angle mode: a key may store an infinity where it overflows, but not-a-number
// only together with an error report.
namespace {

namespace C = Calculator;
namespace G = Global_Variables;

// clang-format off
constexpr std::array kExtremes = {
    1e308, -1e308, 1e-308, -1e-308, 5e-324, -5e-324, 0.0,
    1.7976931348623157e308, -1.7976931348623157e308,
    9007199254740992.0, -9007199254740992.0,       // 2^53
    9223372036854775808.0, -9223372036854775808.0, // 2^63
};
// clang-format on

// Operands tried on the steps whose last field is any key code.
constexpr std::array kAnyOperands = {0, 1, 5, 9, 11, 15, 20, 24, 25, 48, 49};

// Every code the dispatch table runs: one-, two- and three-key steps.
std::vector<std::string> DispatchedSteps() {
    std::vector<std::string> steps;
    auto keep = [&](const std::string& code) {
        if (Tarvo::MatchStep(code).kind == Tarvo::StepKind::Run) steps.push_back(code);
    };
    for (int a = 0; a < 50; ++a) {
        const std::string first = std::to_string(a);
        keep(first);
        for (int b = 0; b < 50; ++b) {
            const std::string two = first + "|" + std::to_string(b);
            keep(two);
            if (a < 42 || a > 45) continue;
            for (int c : kAnyOperands) keep(two + "|" + std::to_string(c));
        }
    }
    return steps;
}

// " 1e+308", for the failure text.
std::string Spaced(double v) {
    std::array<char, 32> text{' '};
    return std::string(text.data(), std::to_chars(text.data() + 1, text.data() + text.size(), v).ptr);
}

bool HoldsNaN() {
    for (double v : C::Stk)
        if (std::isnan(v)) return true;
    for (double v : C::StoReg)
        if (std::isnan(v)) return true;
    return false;
}

class ExtremeOperandsTest : public ::testing::Test {
protected:
    void SetUp() override { TarvoTest::RestoreProcessStart(); }
    void TearDown() override { TarvoTest::RestoreProcessStart(); }
};

TEST_F(ExtremeOperandsTest, no_key_stores_not_a_number_without_an_error) {
    const std::vector<std::string> steps = DispatchedSteps();
    ASSERT_GT(steps.size(), 150u);
    const char* modes[] = {"DEG", "RAD", "GRAD"};
    constexpr std::size_t n = kExtremes.size();
    std::map<std::string, std::string> faults; // first fault of each step
    for (const std::string& step : steps) {
        for (const char* mode : modes) {
            for (std::size_t i = 0; i < n; ++i) {
                for (std::size_t j = 0; j < n; ++j) {
                    TarvoTest::RestoreProcessStart();
                    G::angMode = mode;
                    const double x = kExtremes[i];
                    const double y = kExtremes[j];
                    C::Stk = {y, x, y, x, y};
                    // The registers get a spread of the values, a different
                    // one for every (x, y), so the sums meet each other.
                    for (std::size_t k = 0; k < C::StoReg.size(); ++k)
                        C::StoReg[k] = kExtremes[(i * 7 + j * 3 + k * 5) % n];
                    C::bLift = true;
                    Tarvo::RunStep(Tarvo::MatchStep(step));
                    if (G::bError || !HoldsNaN() || faults.count(step)) continue;
                    std::string& where = faults[step];
                    where = mode;
                    where += " X" + Spaced(x) + " Y" + Spaced(y) + " R0..R5";
                    for (std::size_t k = 0; k <= 5; ++k)
                        where += Spaced(kExtremes[(i * 7 + j * 3 + k * 5) % n]);
                }
            }
        }
    }
    for (const auto& [step, where] : faults)
        ADD_FAILURE() << "step " << step << " stored NaN with no error: " << where;
}

} // namespace
