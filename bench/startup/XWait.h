#pragma once
// What the X measuring programs share: waiting for the next X event up to a deadline, and
// leaving alone the errors of windows that vanish while they are watched.
#include <X11/Xlib.h>

#include <sys/select.h>

#include <chrono>

namespace xwait {

using Clock = std::chrono::steady_clock;

// Windows vanish while we watch them (InputOnly helpers, closed windows): their errors
// are expected and harmless here.
inline int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// Waits for the next event up to the deadline; false when the time ran out.
inline bool nextEvent(Display* dpy, XEvent& ev, Clock::time_point deadline) {
    while (!XPending(dpy)) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(dpy), &fds);
        timeval tv{static_cast<time_t>(left.count() / 1000000),
                   static_cast<suseconds_t>(left.count() % 1000000)};
        select(ConnectionNumber(dpy) + 1, &fds, nullptr, nullptr, &tv);
    }
    XNextEvent(dpy, &ev);
    return true;
}

} // namespace xwait
