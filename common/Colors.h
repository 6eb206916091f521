#pragma once
// The engine's colours (Global_Variables::colorDsp, colorBkgnd, colorFrm) as Qt paints
// them: the face, the tape and the memory view draw with the same ones.

#include "engine/Global_Variables.h"

#include <QColor>

namespace Tarvo {

inline QColor toQColor(const Color& c) { return QColor(c.r, c.g, c.b); }

} // namespace Tarvo
