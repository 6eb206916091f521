#pragma once
// The display colour of a brightness level (0 to 9), shared by the face's refresh and the
// settings window: f = 0.5 × level / 9 + 0.5 in double, each of 210 f, 230 f, 180 f cut
// toward zero (level 6 gives red 174, not 175).

#include "engine/Global_Variables.h"

#include <cstdint>

namespace Tarvo {

Color displayColour(std::int64_t level);

// The colour of a switched-off calculator.
inline constexpr Color kDisplayOffColour{105, 115, 90};

} // namespace Tarvo
