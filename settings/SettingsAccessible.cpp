#include "settings/SettingsAccessible.h"

#include "settings/SettingsWindow.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>

namespace Tarvo {
namespace {

// A popup without an accessible name reads as Qt's would: by its chosen item.
class PopupAccessible : public QAccessibleWidget {
public:
    explicit PopupAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name: {
            const QString name = box()->accessibleName();
            return name.isEmpty() ? box()->currentText() : name;
        }
        case QAccessible::Value: return box()->currentText();
        case QAccessible::Description: {
            const QString description = box()->accessibleDescription();
            return description.isEmpty() ? box()->toolTip() : description;
        }
        default: return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = box()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }

    // The item list, as Qt's own popup offers it.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == box()->view() ? 0 : -1;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& actionName) override {
        if (actionName != showMenuAction() && actionName != pressAction())
            return QAccessibleWidget::doAction(actionName);
        if (box()->view()->isVisible()) box()->hidePopup();
        else box()->showPopup();
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

// Only the settings window's popups: another window's (a file chooser's) keep Qt's own. The
// window itself is a window named by its title, not Qt's plain widget (a "filler").
QAccessibleInterface* settingsFactory(const QString&, QObject* object) {
    if (auto* window = qobject_cast<SettingsWindow*>(object))
        return new QAccessibleWidget(window, QAccessible::Window);
    auto* box = qobject_cast<QComboBox*>(object);
    if (box != nullptr && qobject_cast<SettingsWindow*>(box->window()) != nullptr)
        return new PopupAccessible(box);
    return nullptr;
}

} // namespace

void installSettingsAccessibility() { QAccessible::installFactory(settingsFactory); }

} // namespace Tarvo
