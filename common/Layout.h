#pragma once
// The main window's layout sizes in one place: the face's design size, the panels beside and
// below it, the window's limits and the scale's bounds. Sizes are pixels at scale 1; the
// panels keep theirs at every scale. The face's size itself stays with the key table
// (engine/KeyTable.h), whose rectangles are in its units; this header brings it along.

#include "engine/KeyTable.h"

#include <QSize>

namespace Tarvo {

// The face at scale 1: kFaceWidth x kFaceHeight, from the key table.

// The display band's back frame (CalcContainer::backFrame, drawn from the "DspFrm" picture):
// the face's whole width, from its top down to where the keyboard begins.
inline constexpr int kBackFrameWidth = kFaceWidth;
inline constexpr int kBackFrameHeight = kKeyboardTop;
// The keyboard pictures below the back frame.
inline constexpr int kKeyboardHeight = kFaceHeight - kKeyboardTop;

// The bounds opening and each resizing step keep the face's scale to: at 1 the face is drawn
// at the size its pictures were made.
inline constexpr double kMinScale = 0.25;
inline constexpr double kMaxScale = 1.0;
// What Increase Size and Decrease Size add and take away.
inline constexpr double kScaleStep = 0.05;

// The smallest face the layout draws: the least scale's width.
inline constexpr int kMinFaceWidth = 600;
inline constexpr int kMinFaceHeight = 340;
static_assert(kMinFaceWidth == kFaceWidth * kMinScale);

// The paper tape to the right of the face: this wide at every scale.
inline constexpr int kTapeWidth = 250;
// The memory view below the face: this high at every scale. Its design width is what it is
// given before the first layout and what its three lists share out in proportion.
inline constexpr int kMemoryWidth = 850;
inline constexpr int kMemoryHeight = 300;

// What Maximum Size keeps free of the screen for a shown panel: the panel's own extent and no
// more, since the menu bar and the window frame are measured (MainWindow::chromeSize).
inline constexpr int kTapeReserve = kTapeWidth;
inline constexpr int kMemoryReserve = kMemoryHeight;

// The window's content area below the menu bar, in 16:9 sizes: before the first layout sets
// it, the least a drag can make it, and the most (room for scale 1 with both panels).
inline constexpr QSize kFirstContentSize(1200, 675);
inline constexpr QSize kMinContentSize(600, 338);
inline constexpr QSize kMaxContentSize(4800, 2700);

} // namespace Tarvo
