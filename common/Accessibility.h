#pragma once
// What the windows share to tell assistive technology (a screen reader, through Qt's bridge)
// what they are: a widget interface with a press action, and one way out for the events that
// announce a change, which a test can watch (Qt hands events on only to a platform bridge,
// and the offscreen platform has none).

#include <QAccessibleWidget>

#include <functional>

namespace Tarvo {

// True while a screen reader listens or a test watches: only then is an event worth making.
bool accessibilityListening();

// Hands the event to Qt's bridge and to the watcher.
void sendAccessibleEvent(QAccessibleEvent& event);

// Installs the test's watcher (nullptr: none); gives the one it replaces.
using AccessibleWatcher = std::function<void(QAccessibleEvent& event)>;
AccessibleWatcher setAccessibleWatcher(AccessibleWatcher watcher);

// A widget that a reader presses through its action, as the mouse would. The press runs
// from the event loop, after the reader's call has its answer: a press may open a box, and a
// reader must not wait on the box. A failure in it shows the failure box, as a click's does.
class PressableAccessible : public QAccessibleWidget {
public:
    PressableAccessible(QWidget* widget, QAccessible::Role role);

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

protected:
    // What a mouse click on the widget does.
    virtual void press() = 0;
};

} // namespace Tarvo
