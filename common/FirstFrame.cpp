/*
 * Defers work until a shown window's first expose has painted it, through an event filter on its
 * native window that queues the work once the window is exposed; otherwise the work is only queued
 * on the event loop.
 */
#include "common/FirstFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace Tarvo {

namespace {

class FirstFrameHook final : public QObject {
public:
    FirstFrameHook(QWindow* window, std::function<void()> work) : QObject(window), work_(std::move(work)) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            // The expose paints the frame; the work goes after it.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    work_();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        // Returning false lets the expose through, so the frame still paints.
        return false;
    }

private:
    std::function<void()> work_;
};

} // namespace

void afterFirstFrame(QWidget* window, std::function<void()> work) {
    QWindow* handle = window && window->isVisible() ? window->windowHandle() : nullptr;
    // A window that is hidden, has no native handle or is already exposed needs no hook.
    if (handle && !handle->isExposed()) {
        new FirstFrameHook(handle, std::move(work));
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

} // namespace Tarvo
