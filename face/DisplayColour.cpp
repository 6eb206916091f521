#include "face/DisplayColour.h"

#include <algorithm>

namespace Tarvo {

Color displayColour(std::int64_t level) {
    // Settings files clamp the level already; a stray value must still give a real colour.
    const double lv = static_cast<double>(std::clamp<std::int64_t>(level, 0, 9));
    const double f = (0.5 * lv) / 9 + 0.5;
    return {static_cast<int>(210 * f), static_cast<int>(230 * f), static_cast<int>(180 * f)};
}

} // namespace Tarvo
