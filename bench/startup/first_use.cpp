// Starts a program, waits for its first frame and for its screen to settle, then does one
// first-use action twice with XTest keys and mouse, and reports for each time the
// milliseconds from the input that starts it to the last damage before QUIET_MS of quiet on
// any top-level window (menus, new windows and the window manager's frame included).
// Usage: first_use <action> <program> [arguments...]   (needs an X display; the corner drag
// needs a window manager). Prints "<first-ms> <second-ms>"; the program is then quit (Ctrl+Q).
// Actions: settings about small medium large maximum corner memory tape key.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include "XWait.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = xwait::Clock;
using xwait::ignoreErrors;
constexpr int kQuietMs = 300;
// Past this an action counts as never settling (a caret blinking for ever).
constexpr int kCapMs = 10000;

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

struct Watcher {
    Display* dpy = nullptr;
    int damageEvent = 0;
    std::set<Window> watched;
    Clock::time_point lastDamage{};
    bool damaged = false;

    void watch(Window w) {
        if (!watched.insert(w).second) return;
        XDamageCreate(dpy, w, XDamageReportRawRectangles);
    }

    // Handles events until the deadline; false when the time ran out.
    bool pump(Clock::time_point deadline) {
        XEvent ev;
        if (!xwait::nextEvent(dpy, ev, deadline)) return false;
        if (ev.type == CreateNotify) {
            watch(ev.xcreatewindow.window);
        } else if (ev.type == damageEvent + XDamageNotify) {
            lastDamage = Clock::now();
            damaged = true;
        }
        return true;
    }

    // The program's main window, found by its title (a window manager reparents it).
    Window mainWindow() const {
        for (Window w : watched) {
            char* name = nullptr;
            if (!XFetchName(dpy, w, &name) || !name) continue;
            const bool found = std::strstr(name, "Tarvo-Q9X Scientific Calculator") != nullptr;
            XFree(name);
            if (found) return w;
        }
        return 0;
    }

    // Waits until quietMs pass without damage; the milliseconds from `from` to the last damage
    // seen (0 when none), or -1 past the cap.
    double settle(Clock::time_point from, int quietMs) {
        damaged = false;
        const auto cap = from + std::chrono::milliseconds(kCapMs);
        for (;;) {
            const auto base = damaged ? lastDamage : from;
            auto until = base + std::chrono::milliseconds(quietMs);
            if (until > cap) until = cap;
            if (!pump(until)) {
                if (Clock::now() >= cap) return -1;
                if (!damaged || Clock::now() >= lastDamage + std::chrono::milliseconds(quietMs))
                    return damaged ? msBetween(from, lastDamage) : 0;
            }
        }
    }
};

// One input: keys pressed together ("ctrl+1", "Return"), or a mouse step.
struct Input {
    std::string keys;
    enum { Key, Press, Move, Release } kind = Key;
    bool measured = false;
};

void sendKeys(Display* dpy, const std::string& combo) {
    std::vector<KeyCode> codes;
    size_t start = 0;
    for (;;) {
        const size_t plus = combo.find('+', start + 1);
        std::string name = combo.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        if (name == "ctrl") name = "Control_L";
        if (name == "alt") name = "Alt_L";
        codes.push_back(XKeysymToKeycode(dpy, XStringToKeysym(name.c_str())));
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    for (KeyCode c : codes) XTestFakeKeyEvent(dpy, c, True, CurrentTime);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) XTestFakeKeyEvent(dpy, *it, False, CurrentTime);
    XFlush(dpy);
}

// The window manager's grip just outside the window's bottom-right corner.
bool cornerOf(Display* dpy, Window w, int& x, int& y) {
    XWindowAttributes a;
    if (!w || !XGetWindowAttributes(dpy, w, &a)) return false;
    Window child;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
    x += a.width - 4;
    y += a.height + 3;
    return true;
}

std::vector<Input> actionInputs(const std::string& action) {
    using K = Input;
    auto twice = [](std::vector<Input> once, std::vector<Input> undo) {
        std::vector<Input> all = once;
        all.insert(all.end(), undo.begin(), undo.end());
        all.insert(all.end(), once.begin(), once.end());
        return all;
    };
    const Input down{"Down"};
    if (action == "settings") return twice({{"g"}, {"q", K::Key, true}}, {{"Escape"}});
    if (action == "about") return twice({{"alt+f"}, {"Return", K::Key, true}}, {{"alt+F4"}});
    if (action == "small") return twice({{"ctrl+1", K::Key, true}}, {{"ctrl+2"}});
    if (action == "medium") return twice({{"ctrl+2", K::Key, true}}, {{"ctrl+1"}});
    if (action == "large") return twice({{"ctrl+3", K::Key, true}}, {{"ctrl+1"}});
    if (action == "maximum")
        return twice({{"alt+v"}, down, down, down, down, down, {"Return", K::Key, true}}, {{"ctrl+1"}});
    if (action == "corner")
        return {{"", K::Press}, {"", K::Move, true}, {"", K::Release},
                {"", K::Press}, {"", K::Move, true}, {"", K::Release}};
    if (action == "memory") return twice({{"ctrl+m", K::Key, true}}, {{"ctrl+m"}});
    if (action == "tape") return twice({{"ctrl+t", K::Key, true}}, {{"ctrl+t"}});
    if (action == "key") return {{"1", K::Key, true}, {"2", K::Key, true}};
    return {};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || actionInputs(argv[1]).empty()) {
        std::fprintf(stderr, "usage: %s <action> <program> [arguments...]\n", argv[0]);
        return 2;
    }
    Watcher w;
    w.dpy = XOpenDisplay(nullptr);
    if (!w.dpy) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    int damageError = 0, ev = 0, err = 0, major = 0, minor = 0;
    if (!XDamageQueryExtension(w.dpy, &w.damageEvent, &damageError) ||
        !XTestQueryExtension(w.dpy, &ev, &err, &major, &minor)) {
        std::fprintf(stderr, "the X server lacks DAMAGE or XTEST\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    Display* dpy = w.dpy;
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);

    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(2, 1); // our output is the figures alone
        execvp(argv[2], argv + 2);
        std::perror("exec");
        _exit(127);
    }
    auto fail = [&](const char* why) {
        std::fprintf(stderr, "%s\n", why);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return 1;
    };
    // The first frame, then a second of quiet: what start-up does after it is not the action's.
    while (!w.damaged)
        if (!w.pump(start + std::chrono::seconds(30))) return fail("no frame within 30 s");
    if (w.settle(Clock::now(), 1000) < 0) return fail("the first frame never settled");

    std::vector<double> results;
    int cx = 0, cy = 0;
    for (const Input& in : actionInputs(argv[1])) {
        // A drag step that the window manager answers with no new size draws nothing: the
        // next step's new size is the first one, and the one timed.
        for (int unanswered = 0;; ++unanswered) {
            const auto t0 = Clock::now();
            switch (in.kind) {
            case Input::Key: sendKeys(dpy, in.keys); break;
            case Input::Press:
                if (!cornerOf(dpy, w.mainWindow(), cx, cy)) return fail("no main window to drag");
                XTestFakeMotionEvent(dpy, -1, cx, cy, CurrentTime);
                XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
                // The window manager takes the grip past a few pixels; the size follows the next move.
                cx += 4;
                cy += 4;
                XTestFakeMotionEvent(dpy, -1, cx, cy, CurrentTime);
                break;
            case Input::Move:
                for (int step = 0; step < 2; ++step) {
                    cx += 40;
                    cy += 25;
                    XTestFakeMotionEvent(dpy, -1, cx, cy, CurrentTime);
                }
                break;
            case Input::Release: XTestFakeButtonEvent(dpy, 1, False, CurrentTime); break;
            }
            XFlush(dpy);
            const double ms = w.settle(t0, in.measured ? kQuietMs : 500);
            if (in.kind == Input::Move && in.measured && ms == 0 && unanswered < 4) continue;
            if (in.measured) results.push_back(ms);
            break;
        }
    }
    std::printf("%.1f %.1f\n", results.at(0), results.at(1));
    std::fflush(stdout);

    // A second at the last size lets the program keep its pictures for the next start.
    w.settle(Clock::now(), 1500);
    sendKeys(dpy, "ctrl+q");
    int status = 0;
    for (int i = 0; i < 200; ++i) {
        if (waitpid(child, &status, WNOHANG) == child) return 0;
        usleep(50000);
    }
    return fail("the program did not quit in 10 s");
}
