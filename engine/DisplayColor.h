#pragma once
// The display's background colour for a brightness, shared by start-up, the face's
// refresh and the settings window's brightness choice.

#include "engine/Global_Variables.h"

#include <algorithm>
#include <cstdint>

namespace Tarvo {

// f = 0.5 * b / 9 + 0.5 in double, each channel cut toward zero: 9 gives (210, 230, 180),
// 1 (116, 127, 100), 0 (a settings file may hold it) (105, 115, 90). Brightness is held
// to 0..9 first, so a stray value cannot overflow a channel.
inline Color displayColor(std::int64_t brightness) {
    const std::int64_t b = std::clamp<std::int64_t>(brightness, 0, 9);
    const double f = 0.5 * static_cast<double>(b) / 9.0 + 0.5;
    return {static_cast<int>(210.0 * f), static_cast<int>(230.0 * f), static_cast<int>(180.0 * f)};
}

} // namespace Tarvo
