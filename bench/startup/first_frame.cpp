// Starts a program and reports the milliseconds from its start to the first frame drawn
// into a top-level window it maps (the first non-empty damage on that window). Then it
// lets the program run on for a while and closes that window as a user would.
// Usage: first_frame <linger-ms> <program> [arguments...]   (needs an X display)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include "XWait.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

using Clock = xwait::Clock;
using xwait::ignoreErrors;
using xwait::nextEvent;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void closeWindow(Display* dpy, Window w) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, w, False, NoEventMask, &ev);
    XFlush(dpy);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <linger-ms> <program> [arguments...]\n", argv[0]);
        return 2;
    }
    const int lingerMs = std::atoi(argv[1]);
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::perror("exec");
        _exit(127);
    }

    std::set<Window> watched;
    Window shown = 0;
    double mappedMs = -1, frameMs = -1;
    const auto deadline = start + std::chrono::seconds(30);
    XEvent ev;
    while (frameMs < 0 && nextEvent(dpy, ev, deadline)) {
        if (ev.type == CreateNotify && ev.xcreatewindow.parent == root &&
            !watched.count(ev.xcreatewindow.window)) {
            watched.insert(ev.xcreatewindow.window);
            XDamageCreate(dpy, ev.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (ev.type == MapNotify && watched.count(ev.xmap.window) && mappedMs < 0) {
            mappedMs = msSince(start);
        } else if (ev.type == damageEvent + XDamageNotify) {
            const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(ev);
            // A frame worth the name covers more than a stray pixel.
            if (d.area.width > 16 && d.area.height > 16) {
                frameMs = msSince(start);
                shown = d.drawable;
            }
        }
    }
    if (frameMs < 0) {
        std::fprintf(stderr, "no frame within 30 s\n");
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return 1;
    }
    std::printf("%.1f %.1f\n", frameMs, mappedMs);
    std::fflush(stdout);

    usleep(static_cast<useconds_t>(lingerMs) * 1000);
    closeWindow(dpy, shown);
    int status = 0;
    for (int i = 0; i < 200; ++i) {
        if (waitpid(child, &status, WNOHANG) == child) return 0;
        usleep(50000);
    }
    std::fprintf(stderr, "the program did not close its window in 10 s\n");
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return 1;
}
