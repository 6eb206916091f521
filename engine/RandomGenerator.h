#pragma once
// The seedable generator behind RAN#: set the seed to a Double, read it back
// as a Double, draw the next number as a Double.

namespace Tarvo {

class RandomGenerator {
public:
    void SetSeed(double seed) { seed_ = seed; }
    double Seed() const { return seed_; }
    double Next();

private:
    double seed_ = 0.0;
};

} // namespace Tarvo
