#include "settings/KeyEquivContainer.h"

#include "engine/Global_Methods.h"
#include "engine/KeyFrame.h"
#include "engine/KeyNames.h"
#include "engine/KeyTable.h"
#include "engine/Settings_Vars.h"
#include "common/FaceAccess.h"
#include "common/HandlerGuard.h"
#include "common/KeyEventCode.h"
#include "common/PanelLook.h"
#include "common/ShellServices.h"
#include "settings/EditorKeyboard.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

namespace {

std::string editorName(std::int64_t code) { return Tarvo::keyName(code, Tarvo::KeyNameStyle::Editor); }

// Shift only picks the character; these make a shortcut.
bool isCombination(const QKeyEvent& event) {
    return (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
}

// F1 to F35, once per press: a held key repeats.
bool isFunctionKey(const QKeyEvent& event) {
    return !event.isAutoRepeat() && event.key() >= Qt::Key_F1 && event.key() <= Qt::Key_F35;
}

// The face's keyboard picture at a quarter of its design size (600 x 240), whatever the
// picture's own size. A missing picture leaves the canvas cleared; the resources report it.
class EditorCanvas : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        Tarvo::guardHandler([this] {
            QPainter painter(this);
            painter.fillRect(rect(), palette().window());
            // Stretched with smoothing when made: a plain scaled draw drops whole rows of the
            // thin label strokes.
            const QImage picture = Tarvo::editorKeyboardPicture();
            if (!picture.isNull()) painter.drawImage(0, 0, picture);
        });
    }
};

} // namespace

KeyEquivField::KeyEquivField(int keyIndex, KeyEquivContainer* editor, QWidget* parent)
    : QLineEdit(parent), keyIndex_(keyIndex), editor_(editor) {
    setObjectName(QStringLiteral("efT%1").arg(keyIndex));
    // By the key's cap, as the picture beneath shows it; described by the key's function.
    if (const Tarvo::KeyRow* key = Tarvo::keyByIndex(keyIndex)) {
        setAccessibleName(QStringLiteral("Key equivalent for ") + QString::fromUtf8(key->label));
        setAccessibleDescription(
            QString::fromUtf8(Tarvo::kKeyWords[static_cast<std::size_t>(keyIndex)].name));
    }
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    QFont f = font();
    f.setPixelSize(14);
    f.setBold(true);
    setFont(f);
    QPalette colours = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Text, QColor(0x01, 0x01, 0x01));
        colours.setColor(group, QPalette::Base, QColor(0xFF, 0xFF, 0xA9));
    }
    setPalette(colours);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // Only the editor writes the text: no typing, paste, drop, input-method text or menu.
    setReadOnly(true);
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    resize(45, 20);
}

// Before any shortcut: a plain or shifted key is the field's to capture, even one a shortcut
// uses; a combination goes to the menus (QLineEdit would keep Ctrl+C, Ctrl+V and the like).
bool KeyEquivField::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        event->setAccepted(!isCombination(*static_cast<QKeyEvent*>(event)));
        return true;
    }
    return QLineEdit::event(event);
}

void KeyEquivField::keyPressEvent(QKeyEvent* event) {
    event->accept();
    Tarvo::guardHandler([this, event] { editor_->efT_KeyDown(*this, *event); });
}

void KeyEquivField::mousePressEvent(QMouseEvent* event) {
    Tarvo::guardHandler([this] { editor_->efT_MouseDown(*this); });
    QLineEdit::mousePressEvent(event);
}

void KeyEquivField::enterEvent(QEnterEvent* event) {
    editor_->efT_MouseEnter(*this);
    QLineEdit::enterEvent(event);
}

void KeyEquivField::leaveEvent(QEvent* event) {
    editor_->efT_MouseExit(*this);
    QLineEdit::leaveEvent(event);
}

KeyEquivContainer::KeyEquivContainer(QWidget* parent) : QWidget(parent) {
    setFixedSize(600, 280);
    setFocusPolicy(Qt::NoFocus);
    Tarvo::fillWith(this, Tarvo::kPanelGrey);

    keyboard_ = new EditorCanvas(this);
    keyboard_->setObjectName(QStringLiteral("keyboard"));
    keyboard_->setGeometry(0, 0, 600, 240);
    keyboard_->setFocusPolicy(Qt::NoFocus);

    // Above the canvas and beneath every field, so a selected field shows a red rim.
    keySelect_ = Tarvo::makeRimmedPane(this, "keySelect", Qt::red, Qt::red);
    keySelect_->setFocusPolicy(Qt::NoFocus);
    keySelect_->setAttribute(Qt::WA_TransparentForMouseEvents);
    keySelect_->hide();

    ClrClear_ = new QPushButton(QStringLiteral("Clear Key"), this);
    ClrClear_->setObjectName(QStringLiteral("ClrClear"));
    ClrClear_->setGeometry(250, 250, 100, 20);
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPixelSize(12); // pixels, like the window's other sizes
    ClrClear_->setFont(verdana);
    ClrClear_->setToolTip(QStringLiteral("Clears the selected key equivalence"));
    ClrClear_->setAutoDefault(false);
    connect(ClrClear_, &QPushButton::clicked, this,
            [this] { Tarvo::guardHandler([this] { ClrClear_Action(); }); });

    for (int i = 0; i < kKeys; ++i) efT_[static_cast<std::size_t>(i)] = new KeyEquivField(i, this, this);

    // ENTER's field, Clear Key, the field of the tab key, then the rest in KeyIndex order.
    QWidget* previous = efT(30);
    const auto chain = [&previous](QWidget* next) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    };
    chain(ClrClear_);
    chain(efT(28));
    for (int i = 0; i < kKeys; ++i)
        if (i != 28 && i != 30) chain(efT(i));
}

void KeyEquivContainer::Event_Open() {
    // The parent takes the focus: no field has it, so a key typed before a click assigns nothing.
    if (parentWidget() != nullptr) parentWidget()->setFocus(Qt::OtherFocusReason);
    for (int i = 0; i < kKeys; ++i) {
        efT(i)->setGeometry(Tarvo::editorFieldRect(i));
        efT(i)->clear();
    }
    BuildCurrentEquiv();
}

void KeyEquivContainer::setField(int i, std::int64_t code) {
    keyAscii[static_cast<std::size_t>(i)] = code;
    efT(i)->setText(code >= 0 ? QString::fromStdString(editorName(code)) : QString());
}

// Entries whose code has no name or whose KeyIndex lies outside 0..38 are skipped; of two
// codes on one key the later in the table's order is shown.
void KeyEquivContainer::BuildCurrentEquiv() {
    keyAscii.assign(kKeys, -1);
    for (int i = 0; i < kKeys; ++i) efT(i)->clear();
    for (const auto& [code, index] : Settings_Vars::keyAsciiEquiv.Entries()) {
        if (editorName(code).empty() || index < 0 || index >= kKeys) continue;
        setField(static_cast<int>(index), code);
    }
}

// The table is replaced before any field or tag is touched, so typed keys follow the
// fields even if a redraw fails part-way.
void KeyEquivContainer::UpdKeyEquiv() {
    Settings_Vars::KeyEquivTable table;
    for (int i = 0; i < kKeys; ++i)
        if (const std::int64_t code = keyAscii[static_cast<std::size_t>(i)]; code >= 0) table.Set(code, i);
    Settings_Vars::keyAsciiEquiv = std::move(table);
    for (int i = 0; i < kKeys; ++i) {
        const std::int64_t code = keyAscii[static_cast<std::size_t>(i)];
        setField(i, code);
        Tarvo::faceAccess().SetKeyHelpTag(i, code >= 0 ? editorName(code) : std::string());
    }
}

// The key goes to the field that received it, whatever field was clicked last.
void KeyEquivContainer::efT_KeyDown(KeyEquivField& field, const QKeyEvent& event) {
    if (isCombination(event)) return; // a shortcut left without an item (Ctrl+A)
    if (keyAscii.size() != static_cast<std::size_t>(kKeys)) return; // not opened yet
    const int code = Tarvo::keyEventCode(event);
    if (code < 0) {
        // A function key looks like a key to capture, so its refusal is said; Shift and
        // the arrows (nothing typed) change nothing silently.
        if (isFunctionKey(event)) Tarvo::shell().plainBox(QStringLiteral("Key not allowed "));
        return;
    }
    if (code == 32) {
        Tarvo::PostError("The Space Key is not allowed.",
                         "It is used for spoken feedback, if it is enabled.");
        Global_Methods::ShowErrorMessage();
        return;
    }
    if (editorName(code).empty()) return Tarvo::shell().plainBox(QStringLiteral("Key not allowed "));
    for (auto& assigned : keyAscii)
        if (assigned == code) assigned = -1;
    keyAscii[static_cast<std::size_t>(field.keyIndex())] = code;
    UpdKeyEquiv();
}

void KeyEquivContainer::efT_MouseDown(KeyEquivField& field) {
    keyIdx = field.keyIndex();
    field.setFocus(Qt::MouseFocusReason);
    field.selectAll();
    keySelect_->setGeometry(field.geometry().adjusted(-2, -2, 2, 2));
    keySelect_->show();
}

void KeyEquivContainer::efT_MouseEnter(KeyEquivField& field) { field.setCursor(Qt::PointingHandCursor); }

void KeyEquivContainer::efT_MouseExit(KeyEquivField& field) { field.setCursor(Qt::ArrowCursor); }

// Removes only the code the field shows; the face's help tag keeps the old name until the
// next accepted key rebuilds every tag.
void KeyEquivContainer::ClrClear_Action() {
    if (keyIdx < 0 || keyIdx >= kKeys || keyAscii.size() != static_cast<std::size_t>(kKeys)) return;
    const std::int64_t code = keyAscii[static_cast<std::size_t>(keyIdx)];
    efT(static_cast<int>(keyIdx))->clear();
    keyAscii[static_cast<std::size_t>(keyIdx)] = -1;
    if (code >= 0) Settings_Vars::keyAsciiEquiv.Remove(code);
}
