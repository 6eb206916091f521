#pragma once
// The keyboard-equivalents editor inside the settings window: the calculator's keyboard
// picture at a quarter of its design size, one small field over each of the 39 keys
// showing the computer key that types it, "Clear Key" and a red selection rim. A key
// typed into a field becomes that calculator key's equivalent at once: the table in
// Settings_Vars::keyAsciiEquiv is replaced whole and the face's help tags follow.

#include <QLineEdit>
#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

class QFrame;
class QPushButton;
class KeyEquivContainer;

// One field of the set efT: only the editor sets its text; every key it receives goes
// to the editor (never to QLineEdit's own editing).
class KeyEquivField : public QLineEdit {
    Q_OBJECT
public:
    KeyEquivField(int keyIndex, KeyEquivContainer* editor, QWidget* parent);
    int keyIndex() const { return keyIndex_; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int keyIndex_;
    KeyEquivContainer* editor_;
};

class KeyEquivContainer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kKeys = 39;

    explicit KeyEquivContainer(QWidget* parent);

    KeyEquivField* efT(int i) const {
        return i >= 0 && i < kKeys ? efT_[static_cast<std::size_t>(i)] : nullptr;
    }
    QWidget* keyboard() const { return keyboard_; }
    QPushButton* ClrClear() const { return ClrClear_; }
    QFrame* keySelect() const { return keySelect_; }
    // KeyIndex of the field last clicked, -1 before the first click.
    std::int64_t selectedKey() const { return keyIdx; }
    // Code assigned to each KeyIndex, -1 for none; empty until the first BuildCurrentEquiv.
    const std::vector<std::int64_t>& assignedCodes() const { return keyAscii; }

    // Places the fields over their keys, fills them, hands the focus to the parent.
    void Event_Open();
    // Fields and keyAscii from the current table; the face's help tags stay.
    void BuildCurrentEquiv();
    // A new table from keyAscii, in KeyIndex order; fields and face help tags follow.
    void UpdKeyEquiv();

    // A key with Ctrl, Alt or Meta held is a menu shortcut's, never an equivalent.
    void efT_KeyDown(KeyEquivField& field, const QKeyEvent& event);
    void efT_MouseDown(KeyEquivField& field);
    void efT_MouseEnter(KeyEquivField& field);
    void efT_MouseExit(KeyEquivField& field);
    void ClrClear_Action();

private:
    void setField(int i, std::int64_t code);

    QWidget* keyboard_ = nullptr;
    std::array<KeyEquivField*, kKeys> efT_{};
    QPushButton* ClrClear_ = nullptr;
    QFrame* keySelect_ = nullptr;

    std::vector<std::int64_t> keyAscii;
    std::int64_t keyIdx = -1;
};
