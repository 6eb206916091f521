#include "engine/RandomGenerator.h"

namespace Tarvo {

// Placeholder until the RAN# generator lands; deterministic from the seed.
double RandomGenerator::Next() {
    seed_ = seed_ * 0.5 + 0.25;
    return seed_;
}

} // namespace Tarvo
