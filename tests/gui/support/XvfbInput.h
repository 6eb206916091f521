#pragma once
// Real X events for the *Xvfb* tests: xdotool run while the event loop turns, so Qt
// sees each event as it comes. Offscreen runs skip these tests; gui_tests_xvfb runs
// them again under Xvfb.

#include <QPoint>
#include <QStringList>

#include <gtest/gtest.h>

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

// Moves the real pointer to a global point, or the widget's centre, and clicks the left button.
::testing::AssertionResult clickAt(const QPoint& global);
::testing::AssertionResult clickAt(const QWidget* widget);

} // namespace TarvoTest
