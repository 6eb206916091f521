#pragma once
// The seedable generator behind RAN#: set the seed to a Double, read it back
// as a Double, draw the next number as a Double.
//
// The whole state is one seed s = k / 10^15, k a whole number in [0, 10^15):
// a value in [0, 1) with at most fifteen decimals. The memory file writes
// reals in fixed point with up to fifteen decimals, which holds such a value
// exactly, so the seed written at quit and set again at start-up is the same
// seed and RAN# continues the same sequence. Each draw first advances k by a
// full-period linear congruential step modulo 10^15, then returns a 64-bit
// mix of k scaled to [0, 1). The mix is needed because a decimal congruential
// sequence alone keeps seeds 0.1 apart exactly 0.1 apart forever. The seed
// read back is therefore the generator's position, which moves with every
// draw, not the number drawn.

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
