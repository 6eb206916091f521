#include "engine/KeyFunctions.h"

#include "engine/Calculator.h"
#include "engine/Gamma.h"
#include "engine/KeyFrame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>

// x!, Py,x, Cy,x and the random-number keys. Counts are exact below 2^53 (every whole number there
// is a double); past that, log-gamma gives the overflow test, and the result's size when it has too
// many factors to multiply out.
namespace {

using Calculator::Stk;

constexpr double kFactorialLimit = 70;
constexpr double kOverflowValue = 9.999999999e99;
constexpr std::uint64_t kExactLimit = (std::uint64_t{1} << 53) - 1; // largest exact count
constexpr double kExactBound = 9007199254740992.0;                  // 2^53
// Up to this many factors a product in doubles keeps about 13 digits; the
// difference of two log-gammas of large arguments keeps few or none
// (1e16 ENTER 1 Py,x would give 1).
constexpr double kMaxProductFactors = 1000;
const double kOverflowLog = std::log(1e100);

enum class Count { Permutations, Combinations };

struct CountKey {
    std::string_view title;
    std::string_view keyText;
};
constexpr std::array<CountKey, 2> kCountKeys{{
    {"ERROR: 'Py,x' calculation", "[ Py,x ] ="},
    {"ERROR: 'Cy,x' calculation", "[ Cy,x ] ="},
}};

// "Not whole" is written so that not-a-number passes, as it passes every guard.
bool IsFraction(double v) { return std::floor(v) < v; }

struct CountGuard {
    bool (*fails)(double m, double k);
    std::string_view message;
};
// m items, sample size k; all are tested and the last failing one is shown.
constexpr std::array<CountGuard, 5> kCountGuards{{
    {[](double, double k) { return k < 0; }, "Sample size < 0"},
    {[](double, double k) { return IsFraction(k); }, "Non-Integer sample size"},
    {[](double m, double) { return m < 0; }, "Number of items < 0"},
    {[](double m, double) { return IsFraction(m); }, "Non-Integer number of items"},
    {[](double m, double k) { return k > m; }, "Number of items < Sample size"},
}};

bool RefuseCount(const CountKey& key, double m, double k) {
    bool refused = false;
    for (const CountGuard& guard : kCountGuards) {
        if (!guard.fails(m, k)) continue;
        Tarvo::PostError(std::string(key.title), std::string(guard.message));
        refused = true;
    }
    return refused;
}

// m (m−1) ... (m−k+1), multiplied step by step; nullopt once it reaches 2^53.
// Every factor but the last is at least 2, so the loop ends within 54 steps.
std::optional<std::uint64_t> ExactPermutations(std::uint64_t m, std::uint64_t k) {
    std::uint64_t r = 1;
    for (std::uint64_t i = 0; i < k; ++i) {
        const std::uint64_t factor = m - i;
        if (r > kExactLimit / factor) return std::nullopt;
        r *= factor;
    }
    return r;
}

// C(m, j+1) = C(m, j) (m−j) / (j+1), the common factor taken out first so the division is exact.
// C(m, j) grows with j up to m/2, so the loop ends within about 54 steps.
std::optional<std::uint64_t> ExactCombinations(std::uint64_t m, std::uint64_t k) {
    k = std::min(k, m - k);
    std::uint64_t r = 1;
    for (std::uint64_t j = 0; j < k; ++j) {
        const std::uint64_t g = std::gcd(r, j + 1);
        const std::uint64_t factor = (m - j) / ((j + 1) / g);
        r /= g;
        if (r > kExactLimit / factor) return std::nullopt;
        r *= factor;
    }
    return r;
}

// The exact count of whole m >= k >= 0, when both are finite and it fits.
std::optional<double> ExactCount(Count kind, double m, double k) {
    if (!(m < kExactBound) || !(k >= 0)) return std::nullopt; // also not-a-number
    const auto mi = static_cast<std::uint64_t>(m);
    const auto ki = static_cast<std::uint64_t>(k);
    const auto r = kind == Count::Permutations ? ExactPermutations(mi, ki) : ExactCombinations(mi, ki);
    if (!r) return std::nullopt;
    return static_cast<double>(*r);
}

// The count multiplied out in doubles, when it has few factors.
std::optional<double> ProductCount(Count kind, double m, double k) {
    const double factors = kind == Count::Permutations ? k : std::min(k, m - k);
    if (!(factors <= kMaxProductFactors) || !std::isfinite(m)) return std::nullopt;
    double r = 1;
    for (double i = 0; i < factors; ++i) {
        r *= m - i;
        if (kind == Count::Combinations) r /= i + 1;
    }
    return std::round(r);
}

double LogCount(Count kind, double m, double k) {
    double l = Gamma::GammaLN(m + 1) - Gamma::GammaLN(m - k + 1);
    if (kind == Count::Combinations) l -= Gamma::GammaLN(k + 1);
    return l;
}

// The count, or the overflow value with the error posted. Operands that are
// numbers but give no number (an infinite m) count as overflow too.
double CountResult(Count kind, const CountKey& key, double m, double k) {
    if (const auto exact = ExactCount(kind, m, k)) return *exact;
    const double l = LogCount(kind, m, k);
    const bool noNumber = std::isnan(l) && !std::isnan(m) && !std::isnan(k);
    const auto product = l > kOverflowLog || noNumber ? std::nullopt : ProductCount(kind, m, k);
    if (l > kOverflowLog || noNumber || (product && *product >= 1e100)) {
        Tarvo::PostError(std::string(key.title), "Overflow → result > 10^100");
        return kOverflowValue;
    }
    return product ? *product : std::round(std::exp(l));
}

void CountKeyFunction(Count kind) {
    const CountKey& key = kCountKeys[static_cast<std::size_t>(kind)];
    Tarvo::PrintEntryRow();
    const double m = Stk[2];
    const double k = Stk[1];
    if (!RefuseCount(key, m, k)) {
        const double result = CountResult(kind, key, m, k);
        Stk[0] = k;
        Stk[2] = result;
        Calculator::DropStack();
    }
    Calculator::EndOfEditing();
    Tarvo::PrintXRow(key.keyText);
}

// Lifts if enabled and brings a new number into X.
void Recall(double value) {
    if (Calculator::bLift) Calculator::LiftStack();
    Stk[1] = value;
}

} // namespace

namespace Calculator {

void Key4200() {
    Tarvo::PrintEntryRow();
    const double x = Stk[1];
    // Γ has poles at 0, −1, −2 ...: refuse rather than store an infinity.
    if (x < 0 && !IsFraction(x)) {
        Tarvo::PostError("ERROR: 'x!' calculation", "stack-X is a negative integer");
    } else {
        Stk[0] = x;
        Stk[1] = x < kFactorialLimit ? Gamma::GammaFn(x + 1) : kOverflowValue;
    }
    EndOfEditing();
    Tarvo::PrintXRow("[ x! ] =");
}

void Key4201() { CountKeyFunction(Count::Permutations); }
void Key4301() { CountKeyFunction(Count::Combinations); }

void Key4236() {
    Tarvo::PrintEntryRow();
    Recall(randNum.Next());
    EndOfEditing();
    Tarvo::PrintXRow("[ RAN# ]→");
}

void Key4436() {
    Tarvo::PrintEntryRow();
    randNum.SetSeed(Stk[1]);
    EndOfEditing();
    Tarvo::PrintRow("[ STO ] [ RAN# ]", "");
}

void Key4536() {
    Tarvo::PrintEntryRow();
    Recall(randNum.Seed());
    EndOfEditing();
    Tarvo::PrintXRow("[ RCL ][ RAN# ] =");
}

} // namespace Calculator
