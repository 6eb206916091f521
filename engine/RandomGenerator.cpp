#include "engine/RandomGenerator.h"

#include <cmath>

namespace Tarvo {

namespace {

__extension__ using Wide = unsigned __int128;

constexpr std::uint64_t kModulus = 1'000'000'000'000'000; // 10^15
constexpr double kScale = 1e15;                           // exact as a double
// Full period 10^15: the increment is prime to 10, and the multiplier minus one is a multiple of 4
// and of 5 (every prime of the modulus, and 4 since 4 divides it).
constexpr std::uint64_t kMultiplier = 314'159'265'358'981;
constexpr std::uint64_t kIncrement = 271'828'182'845'907;
static_assert(kMultiplier % 20 == 1 && kIncrement % 2 == 1 && kIncrement % 5 != 0);
static_assert(kMultiplier < kModulus && kIncrement < kModulus);

// A bijective 64-bit finaliser (xor-shift-multiply): every bit of k reaches
// every bit of the result.
std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

} // namespace

void RandomGenerator::SetSeed(double seed) {
    double a = std::fabs(seed);
    if (!std::isfinite(a)) {
        state_ = 0;
        return;
    }
    while (a >= 1.0) a /= 10.0; // at most ~309 steps for the largest double
    // a*10^15 is at most 10^15, so the conversion is in range; a value that
    // rounds up to 10^15 wraps to 0.
    state_ = static_cast<std::uint64_t>(std::llround(a * kScale)) % kModulus;
}

// k / 10^15 with k below 2^53 is the double nearest to the decimal 0.k, the
// same double that reading its fifteen-decimal text gives back.
double RandomGenerator::Seed() const { return static_cast<double>(state_) / kScale; }

double RandomGenerator::Next() {
    state_ = static_cast<std::uint64_t>((static_cast<Wide>(kMultiplier) * state_ + kIncrement) % kModulus);
    return static_cast<double>(Mix(state_) >> 11) * 0x1p-53;
}

} // namespace Tarvo
