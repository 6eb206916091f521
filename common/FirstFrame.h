#pragma once
// Work that the first frame does not show waits until it is on the screen: the window's
// first expose paints it, and the work runs from the event loop right after.

#include <functional>

class QWidget;

namespace Tarvo {

// Runs work once, after the window's first frame; at once (from the event loop) when the
// window is not shown.
void afterFirstFrame(QWidget* window, std::function<void()> work);

} // namespace Tarvo
