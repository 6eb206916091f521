#pragma once
// Where windows go on the screen: a frame kept inside the area the system's bars leave free,
// and our other windows and boxes opened centred over the main window, which is their
// transient parent (a window manager keeps them above it and may place them by it).

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace Tarvo {

// The frame moved, never resized, the least distance that puts it inside area; along a side
// where it is larger than area it starts at area's left or top.
QRect fittedFrame(const QRect& frame, const QRect& area);
// A frame of that size centred on over: its left (over's width less its own, halved, added to
// over's left) and top the same way, each truncated toward zero. Not fitted.
QRect frameCentredIn(const QSize& frame, const QRect& over);

// What the window manager draws around a shown window, as the window system has it now (at a
// fractional desktop scale, a pixel more on each side). None before the window is framed, nor
// where no window manager draws one.
QMargins frameMargins(const QWidget& window);
// The window's rectangle grown by those margins (frameGeometry() can lag behind them).
QRect frameOf(const QWidget& window);

// The window our other windows and boxes open over; none until the shell names it.
void setMainWindow(QWidget* window);
QWidget* mainWindow();

// For a window about to be shown at its final size: makes the main window its transient
// parent and moves it so that its frame, taken as wide as the main window's, is centred over
// the main window's frame and lies inside area. Without a shown main window it is centred on
// area. Does nothing to a window already shown or to the main window itself.
void placeOverMainWindow(QWidget& window, const QRect& area);
// For a window that takes its size as it shows (a box): placed as above, on the screen's
// available area, each time it is shown, once its own showing has sized it.
void openOverMainWindow(QWidget& window);

} // namespace Tarvo
