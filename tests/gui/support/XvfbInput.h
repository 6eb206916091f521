#pragma once
// Real X events for the *Xvfb* tests: xdotool run while the event loop turns, so Qt
// sees each event as it comes. Offscreen runs skip these tests; gui_tests_xvfb runs
// them again under Xvfb.

#include <QPoint>
#include <QProcess>
#include <QMargins>
#include <QRect>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class QWidget;

namespace TarvoTest {

// The Qt platform talks to an X server (the xcb plugin).
bool onRealX();

// Runs xdotool to its end, then lets the events it caused arrive for a moment.
::testing::AssertionResult xdotool(const QStringList& args);

// A global point as xdotool's two arguments.
QStringList at(const QPoint& global);

// Shows the window and makes it active, which no window manager does for us under Xvfb.
::testing::AssertionResult showActive(QWidget* window);

// Where the X server has the window's frame (the client window and the frame extents the
// window manager announces), asked of the server itself rather than of Qt; empty while the
// window is not mapped.
QRect xFrame(const QWidget* window);
// The frame's extents the window manager announces on the window; none without a frame.
QMargins xFrameExtents(const QWidget* window);
// The X window a window is transient for (WM_TRANSIENT_FOR), 0 for none.
unsigned long xTransientFor(const QWidget* window);

// Busy loops in child processes while it lives, so the tests meet a loaded machine.
class BusyLoad {
public:
    explicit BusyLoad(int processes);
    ~BusyLoad();
    BusyLoad(const BusyLoad&) = delete;
    BusyLoad& operator=(const BusyLoad&) = delete;

private:
    std::vector<std::unique_ptr<QProcess>> loops;
};

// Moves the real pointer to a global point, or the widget's centre, and clicks the left button.
::testing::AssertionResult clickAt(const QPoint& global);
::testing::AssertionResult clickAt(const QWidget* widget);

} // namespace TarvoTest
