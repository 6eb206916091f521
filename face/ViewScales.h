#pragma once
// The preset scales of View's three sizes: the command sets one, its tick shows it, and the
// picture generator makes the face ready-made at each.

namespace Tarvo {

inline constexpr double kSmallScale = 0.25;
inline constexpr double kMediumScale = 0.4;
inline constexpr double kLargeScale = 0.5;

} // namespace Tarvo
