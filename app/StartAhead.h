#pragma once
// Work the first frame waits for but that needs no application starts on threads of its own
// from main's first line, while Qt connects to the display:
// - fontconfig's set-up, four fifths of the font database the menu bar and annunciators need;
// - the session bus connection, which the accessibility bridge made with the first widget
//   waits for (where no bus address is set, for a dbus-launch as well).
// Both are the process's own: whoever asks next finds them made, or waits for them.

#include <functional>
#include <future>

namespace Tarvo {

// Runs work on a thread of its own. Where there is no work, or no thread to be had, the
// future is ready at once and the work is left to whoever needs it first.
std::shared_future<void> startAhead(const std::function<void()>& work);

std::shared_future<void> startFontConfig();

// Only for a window system with an accessibility bridge: on the offscreen and minimal
// platforms nothing asks for the bus.
std::shared_future<void> startSessionBus(int argc, char** argv);

// The platform the application will run on (the command line's -platform, else
// QT_QPA_PLATFORM's first choice, else the default) has an accessibility bridge.
bool platformHasBridge(int argc, char** argv, const char* envPlatform);

} // namespace Tarvo
