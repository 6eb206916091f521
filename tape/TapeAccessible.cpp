/*
 * Gives each buToolMaster on the tape its own accessible interface on top of PressableAccessible,
 * and gives Qt no interface for any other object. The name follows the button's selected state,
 * the description is its Speak text, and the state reports pressed and checked from the button's
 * own flags.
 */
#include "tape/TapeAccessible.h"

#include "common/Accessibility.h"
#include "tape/buToolMaster.h"

namespace Tarvo {
namespace {

class ToolButtonAccessible : public PressableAccessible {
public:
    explicit ToolButtonAccessible(buToolMaster* button) : PressableAccessible(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
        // Picks the title for the current bSelect, so the name changes as the button toggles.
        case QAccessible::Name: return button()->bSelect ? button()->TitleSelected : button()->TitleNormal;
        case QAccessible::Description: return button()->Speak;
        default: return PressableAccessible::text(t);
        }
    }

    // A button with a picture of its own for the selected look (Trace) is a toggle.
    QAccessible::State state() const override {
        QAccessible::State s = PressableAccessible::state();
        // Pressed mirrors the button's down flag rather than any state of the base widget.
        s.pressed = button()->down;
        s.checkable = button()->pSelected != button()->pNormal;
        s.checked = s.checkable && button()->bSelect;
        return s;
    }

protected:
    void press() override { button()->click(); }

private:
    buToolMaster* button() const { return static_cast<buToolMaster*>(widget()); }
};

QAccessibleInterface* tapeFactory(const QString&, QObject* object) {
    // Returning nullptr for other objects leaves them to Qt's other factories and its default
    // interfaces.
    if (auto* button = qobject_cast<buToolMaster*>(object)) return new ToolButtonAccessible(button);
    return nullptr;
}

} // namespace

void installTapeAccessibility() { QAccessible::installFactory(tapeFactory); }

} // namespace Tarvo
