/*
 * Builds Qt accessibility interfaces for the About window: each AboutLink becomes a pressable
 * link, and each WAbout becomes a dialog. installAboutAccessibility registers the factory, and Qt
 * then asks it about each object; a null answer leaves Qt's default interface.
 */
#include "about/LinkAccessible.h"

#include "about/WAbout.h"
#include "common/Accessibility.h"

namespace Tarvo {
namespace {

class LinkAccessible : public PressableAccessible {
public:
    explicit LinkAccessible(AboutLink* link) : PressableAccessible(link, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name: return link()->text();
        case QAccessible::Description: return QString::fromStdString(link()->address());
        default: return PressableAccessible::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = PressableAccessible::state();
        s.linked = true;
        return s;
    }

protected:
    // A reader's press goes through click(), so it plays both sounds and opens the address as a
    // mouse click would.
    void press() override { link()->click(); }

private:
    // The widget is always the AboutLink that was given to the constructor.
    AboutLink* link() const { return static_cast<AboutLink*>(widget()); }
};

QAccessibleInterface* aboutFactory(const QString&, QObject* object) {
    if (auto* link = qobject_cast<AboutLink*>(object)) return new LinkAccessible(link);
    // A dialog, not Qt's plain widget (a "filler" that a reader passes over in silence).
    if (auto* about = qobject_cast<WAbout*>(object)) return new QAccessibleWidget(about, QAccessible::Dialog);
    return nullptr;
}

} // namespace

void installAboutAccessibility() { QAccessible::installFactory(aboutFactory); }

} // namespace Tarvo
