#pragma once
// Work the first frame waits for but that needs no application starts on a thread of its own
// from main's first line, while Qt connects to the display: fontconfig's set-up, four fifths of
// the font database the menu bar and annunciators need. It is the process's own: Qt, asking
// next, finds it made, or waits for it.

#include <functional>
#include <future>

namespace Tarvo {

// Runs work on a thread of its own. Where there is no work, or no thread to be had, the
// future is ready at once and the work is left to whoever needs it first.
std::shared_future<void> startAhead(const std::function<void()>& work);

std::shared_future<void> startFontConfig();

} // namespace Tarvo
