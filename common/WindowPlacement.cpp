#include "common/WindowPlacement.h"

#include "common/ShellServices.h"

#include <QCoreApplication>
#include <QEvent>

#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace Tarvo {

namespace {

QPointer<QWidget>& registered() {
    static QPointer<QWidget> window;
    return window;
}

// The start along one side: where it already is if that fits, else the nearest fitting start.
int fittedStart(int start, int length, int areaStart, int areaLength) {
    if (length >= areaLength) return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

} // namespace

QRect fittedFrame(const QRect& frame, const QRect& area) {
    return QRect(QPoint(fittedStart(frame.x(), frame.width(), area.x(), area.width()),
                        fittedStart(frame.y(), frame.height(), area.y(), area.height())),
                 frame.size());
}

QRect frameCentredIn(const QSize& frame, const QRect& over) {
    return QRect(QPoint(static_cast<int>((over.width() - frame.width()) / 2.0 + over.left()),
                        static_cast<int>((over.height() - frame.height()) / 2.0 + over.top())),
                 frame);
}

QMargins frameMargins(const QWidget& window) {
    // Asked of the native window, which reads them again whenever the window manager changes
    // them: the widget's own copy (frameGeometry()) is taken only when the window moves or
    // resizes, and a window manager that frames a window without moving it leaves it empty.
    const QWindow* handle = window.windowHandle();
    if (!window.isVisible() || !handle) return {};
    const QMargins margins = handle->frameMargins();
    // At a fractional desktop scale (a font DPI of 144 or 168) each margin comes rounded to
    // whole pixels of ours, up or down: taken a pixel wider, a frame placed inside an area
    // stays inside it on the screen.
    const qreal ratio = handle->devicePixelRatio();
    if (margins.isNull() || ratio == std::floor(ratio)) return margins;
    return margins + QMargins(1, 1, 1, 1);
}

QRect frameOf(const QWidget& window) { return window.geometry().marginsAdded(frameMargins(window)); }

void setMainWindow(QWidget* window) { registered() = window; }

QWidget* mainWindow() { return registered(); }

namespace {

void place(QWidget& window, const QRect& area) {
    QWidget* main = mainWindow();
    const bool overMain = main && main->isVisible();
    if (overMain) {
        window.winId(); // the native window, so that the parent is known before it is mapped
        if (QWindow* handle = window.windowHandle()) handle->setTransientParent(main->windowHandle());
    }
    const QMargins margins = overMain ? frameMargins(*main) : QMargins();
    const QRect over = overMain ? frameOf(*main) : area;
    const QRect frame = fittedFrame(frameCentredIn(window.size().grownBy(margins), over), area);
    // The window's own rectangle inside that frame: a position given to move() would be taken
    // for the frame's or the window's depending on whether its native window exists yet.
    window.setGeometry(frame.marginsRemoved(margins));
}

// Lets the window's own show handling run first (a box sizes itself there), then places it,
// before the window system maps it.
class PlaceWhenShown final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || event->spontaneous() || showing) return false;
        auto* window = static_cast<QWidget*>(watched);
        showing = true;
        QCoreApplication::sendEvent(window, event);
        showing = false;
        place(*window, shell().availableScreenArea());
        return true;
    }

private:
    bool showing = false;
};

} // namespace

void placeOverMainWindow(QWidget& window, const QRect& area) {
    if (window.isVisible() || &window == mainWindow()) return;
    place(window, area);
}

void openOverMainWindow(QWidget& window) {
    if (&window == mainWindow()) return;
    window.installEventFilter(new PlaceWhenShown(&window));
}

} // namespace Tarvo
