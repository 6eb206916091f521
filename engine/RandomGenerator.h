#pragma once
// The seedable generator behind RAN#. The whole state is one seed s = k / 10^15, k whole in
// [0, 10^15): the memory file's fixed-point reals (up to fifteen decimals) hold it exactly, so RAN#
// continues the same sequence after a restart. A draw advances k by a full-period linear
// congruential step modulo 10^15 and returns a 64-bit mix of k scaled to [0, 1): a decimal
// congruential sequence alone keeps seeds 0.1 apart exactly 0.1 apart forever. The seed read
// back is the generator's position, which moves with every draw, not the number drawn.

#include <cstdint>

namespace Tarvo {

class RandomGenerator {
public:
    // Any Double is taken: the digits of its magnitude are read as a fraction
    // (0.25 stays 0.25; 25, 2.5 and -0.25 all seed as 0.25), rounded to
    // fifteen decimals. A seed that is not finite counts as 0.
    void SetSeed(double seed);
    double Seed() const;
    // The next number, in [0, 1), with 53 random bits.
    double Next();

private:
    std::uint64_t state_ = 0; // k, below 10^15
};

} // namespace Tarvo
