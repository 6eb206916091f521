#pragma once
// The preset scales of View's three sizes: the command sets one, its tick shows it, and the
// picture generator makes the face ready-made at each. Minimum Size is the least scale.

#include "common/Layout.h"

namespace Tarvo {

inline constexpr double kSmallScale = kMinScale;
inline constexpr double kMediumScale = 0.4;
inline constexpr double kLargeScale = 0.5;

} // namespace Tarvo
