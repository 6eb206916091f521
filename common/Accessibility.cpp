#include "common/Accessibility.h"

#include "common/HandlerGuard.h"

#include <QTimer>
#include <QWidget>

namespace Tarvo {
namespace {

AccessibleWatcher& watcher() {
    static AccessibleWatcher w;
    return w;
}

} // namespace

bool accessibilityListening() { return QAccessible::isActive() || watcher() != nullptr; }

void sendAccessibleEvent(QAccessibleEvent& event) {
    if (const AccessibleWatcher& w = watcher()) w(event);
    QAccessible::updateAccessibility(&event);
}

AccessibleWatcher setAccessibleWatcher(AccessibleWatcher w) { return std::exchange(watcher(), std::move(w)); }

PressableAccessible::PressableAccessible(QWidget* widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role) {}

// Focus is no action of these widgets: the typed keys keep their field.
QStringList PressableAccessible::actionNames() const { return {pressAction()}; }

void PressableAccessible::doAction(const QString& actionName) {
    if (actionName != pressAction()) return;
    // Timed on the widget: a widget deleted meanwhile takes the press with it. Its interface
    // is asked for again then, as Qt may have made a new one.
    QWidget* target = widget();
    QTimer::singleShot(0, target, [target] {
        if (auto* iface = dynamic_cast<PressableAccessible*>(QAccessible::queryAccessibleInterface(target)))
            guardHandler([iface] { iface->press(); });
    });
}

QStringList PressableAccessible::keyBindingsForAction(const QString&) const { return {}; }

} // namespace Tarvo
