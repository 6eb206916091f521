#include "face/DesignGeometry.h"

#include <cmath>

namespace Tarvo {

int scaledValue(std::int64_t v, double s) {
    const double product = static_cast<double>(v) * s;
    // A wild scale from a settings file must not turn into undefined conversion.
    if (!std::isfinite(product) || product < 0.0 || product > 1.0e6) return 0;
    return static_cast<int>(std::trunc(product));
}

QRect scaledRect(const DesignGeometry& g, double s) {
    return {scaledValue(g.oX, s), scaledValue(g.oY, s), scaledValue(g.oW, s), scaledValue(g.oH, s)};
}

} // namespace Tarvo
