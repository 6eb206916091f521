#pragma once
// Design rectangles of the face's scaled controls, in units of the face at scale 1 (common/Layout.h).
// Each of left, top, width and height is scaled on its own and cut toward zero, so a
// control's right edge is scaled(oX) + scaled(oW), never scaled(oX + oW).

#include <QRect>

#include <cstdint>

namespace Tarvo {

struct DesignGeometry {
    std::int64_t oX = 0;
    std::int64_t oY = 0;
    std::int64_t oW = 0;
    std::int64_t oH = 0;
};

// Whole part of the Double product v × s; 0 for a product that is no finite pixel count.
int scaledValue(std::int64_t v, double s);

QRect scaledRect(const DesignGeometry& g, double s);

} // namespace Tarvo
