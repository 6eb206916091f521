/*
 * Gives the face's keys, display and annunciators accessible interfaces through a factory Qt asks
 * for each object. Key names and descriptions are read from Calculator's pending prefix and USER
 * mode at each request, so they change without the keys changing. announceKeyWords tells a
 * listening reader when that layer moves; the caller keeps the last layer announced, which it
 * updates.
 */
#include "face/KeyAccessible.h"

#include "common/Accessibility.h"
#include "engine/Calculator.h"
#include "engine/KeyTable.h"
#include "face/DisplayPanel.h"
#include "face/ImgCanvas.h"
#include "face/KbdKeyMaster.h"

#include <QAccessibleTextInterface>

namespace Tarvo {
namespace {

constexpr int kFKey = 33;
constexpr int kGKey = 34;

// Bits combined by keyWordsLayer: g pending in USER mode gives 2 | 4 = 6, nothing pending outside
// it gives 0.
enum Layer : int { Primary = 0, F = 1, G = 2, User = 4 };

// The key's words with USER mode's swap applied.
KeyWords wordsNow(int index) {
    // In USER mode a key with a user label trades its primary and f words.
    KeyWords w = kKeyWords[static_cast<std::size_t>(index)];
    if (Calculator::bUser && !kKeyTable[static_cast<std::size_t>(index)].userLabel.empty())
        std::swap(w.name, w.fName);
    return w;
}

class KeyAccessible : public PressableAccessible {
public:
    explicit KeyAccessible(KbdKeyMaster* key) : PressableAccessible(key, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name: return spokenKeyName(key()->index());
        case QAccessible::Description: return spokenKeyDescription(key()->index());
        default: return PressableAccessible::text(t);
        }
    }

    // Held while pressed; f and g read as checked while their shift is pending.
    QAccessible::State state() const override {
        QAccessible::State s = PressableAccessible::state();
        // Only f and g are checkable, each checked while its own prefix is pending.
        s.pressed = key()->down;
        const int index = key()->index();
        if (index == kFKey || index == kGKey) {
            s.checkable = true;
            s.checked = Calculator::LastFn == (index == kFKey ? "42" : "43");
        }
        return s;
    }

protected:
    // A reader's press goes through click, so it emits the same two signals as a mouse click.
    void press() override { key()->click(); }

private:
    KbdKeyMaster* key() const { return static_cast<KbdKeyMaster*>(widget()); }
};

// The display as text: its name and its characters are the line it shows.
class DisplayAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit DisplayAccessible(DisplayCanvas* display)
        : QAccessibleWidget(display, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name: return shown();
        case QAccessible::Description: return QStringLiteral("Display");
        default: return QAccessibleWidget::text(t);
        }
    }

    // Read-only text without a cursor or a selection.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // A negative end means the text's end; both ends are clamped and the end never precedes the
    // start. With 12.5 shown, text(1, -1) gives 2.5 and text(3, 1) gives an empty string.
    QString text(int startOffset, int endOffset) const override {
        const QString& s = shown();
        const qsizetype start = std::clamp<qsizetype>(startOffset, 0, s.size());
        const qsizetype end = endOffset < 0 ? s.size() : std::clamp<qsizetype>(endOffset, start, s.size());
        return s.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(shown().size()); }
    QRect characterRect(int) const override { return {}; }
    // No character is found at any point, since no character rectangles are given.
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    const QString& shown() const { return static_cast<DisplayCanvas*>(widget())->shownText(); }
};

// What each annunciator is, for a reader that asks.
QString annunciatorRole(const QString& objectName) {
    static const std::array<std::pair<QStringView, QStringView>, 6> kRoles = {{
        {u"lblUser", u"USER mode"},
        {u"lblF", u"f shift"},
        {u"lblG", u"g shift"},
        {u"lblAngle", u"Angle mode"},
        {u"lblSequence", u"Key sequence"},
        {u"lblPrgm", u"Program mode"},
    }};
    for (const auto& [name, role] : kRoles)
        if (objectName == name) return role.toString();
    return {};
}

// An annunciator reads as its text while shown, and as nothing while hidden.
class AnnunciatorAccessible : public QAccessibleWidget {
public:
    explicit AnnunciatorAccessible(CustLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        const auto* label = static_cast<const CustLabel*>(widget());
        switch (t) {
        case QAccessible::Name: return label->isHidden() ? QString() : label->text();
        case QAccessible::Description: return annunciatorRole(label->objectName());
        default: return QAccessibleWidget::text(t);
        }
    }
};

QAccessibleInterface* faceFactory(const QString&, QObject* object) {
    // Each kind is tried in turn; any other object gets nullptr, leaving Qt to its own interfaces.
    if (auto* key = qobject_cast<KbdKeyMaster*>(object)) return new KeyAccessible(key);
    if (auto* display = qobject_cast<DisplayCanvas*>(object)) return new DisplayAccessible(display);
    // The annunciators are plain QLabels to the meta-object system.
    if (auto* label = dynamic_cast<CustLabel*>(object)) return new AnnunciatorAccessible(label);
    return nullptr;
}

} // namespace

void installFaceAccessibility() { QAccessible::installFactory(faceFactory); }

QString spokenKeyName(int keyIndex) {
    if (keyByIndex(keyIndex) == nullptr) return {};
    const KeyWords w = wordsNow(keyIndex);
    // The f word while 42 is pending, the g word while 43 is; an empty shifted word falls back to
    // the primary name.
    const std::string_view shifted = Calculator::LastFn == "42"   ? w.fName
                                     : Calculator::LastFn == "43" ? w.gName
                                                                  : std::string_view{};
    return QString::fromUtf8(shifted.empty() ? w.name : shifted);
}

QString spokenKeyDescription(int keyIndex) {
    if (keyByIndex(keyIndex) == nullptr) return {};
    const KeyWords w = wordsNow(keyIndex);
    QStringList parts;
    // Only existing shifted words are listed, so a key with neither has an empty description.
    if (!w.fName.empty()) parts << QStringLiteral("f: ") + QString::fromUtf8(w.fName);
    if (!w.gName.empty()) parts << QStringLiteral("g: ") + QString::fromUtf8(w.gName);
    return parts.join(QStringLiteral("; "));
}

int keyWordsLayer() {
    const std::string& last = Calculator::LastFn;
    return (last == "42" ? F : last == "43" ? G : Primary) | (Calculator::bUser ? User : 0);
}

void announceKeyWords(const std::array<KbdKeyMaster*, 39>& keys, int& announced) {
    const int layer = keyWordsLayer();
    // Nothing is sent while the layer stays the same.
    if (layer == announced) return;
    // Recorded even when no reader listens, so a reader that starts later hears only the next
    // change.
    announced = layer;
    if (!accessibilityListening()) return;
    for (KbdKeyMaster* key : keys) {
        QAccessibleEvent name(key, QAccessible::NameChanged);
        sendAccessibleEvent(name);
        QAccessibleEvent description(key, QAccessible::DescriptionChanged);
        sendAccessibleEvent(description);
    }
    // The event marks checked as the changed flag for both keys[kFKey] and keys[kGKey], since
    // either may have turned on or off.
    QAccessible::State checked;
    checked.checked = true;
    for (int shiftKey : {kFKey, kGKey}) {
        QAccessibleStateChangeEvent change(keys[static_cast<std::size_t>(shiftKey)], checked);
        sendAccessibleEvent(change);
    }
}

} // namespace Tarvo
