/*
 * Gives each CalcContainer one KeyDriver, built on the first call to keyDriver and kept inside a
 * QObject child of the face that is found again by its object name. That binding implements
 * FaceControls by reaching the face's keys, display and two timers through the face's public
 * accessors. The face's key and timer handlers look the binding up and forward to its driver.
 * Because the face is the binding's Qt parent, the binding and its driver are deleted with the
 * face.
 */
#include "face/CalcDispatch.h"

#include "engine/Settings_Vars.h"
#include "face/CalcContainer.h"
#include "face/HelpTags.h"

namespace Tarvo {
namespace {

// What the driver may touch of the face; lives as the face's child, with the driver.
class FaceBinding : public QObject, public FaceControls {
public:
    // face_ is declared before driver_, so it is already set when the driver is built from this
    // binding.
    explicit FaceBinding(CalcContainer& face) : QObject(&face), face_(face), driver_(*this) {
        // keyDriver searches for this name, so renaming it here alone would make every call build
        // a new binding.
        setObjectName(QStringLiteral("KeyDriverBinding"));
    }
    KeyDriver& driver() { return driver_; }

    std::optional<std::int64_t> keyCode(int index) const override {
        if (const KbdKeyMaster* key = face_.Key(index)) return key->Code;
        return std::nullopt;
    }
    void drawKey(int index, bool down) override {
        if (KbdKeyMaster* key = face_.Key(index)) {
            key->down = down;
            key->repaint();
        }
    }
    void DspNumber(const std::string& line) override { face_.DspNumber(line); }
    void UpdateDisplay() override { face_.UpdateDisplay(); }
    // Hidden, not invisible: a face not yet on screen still blinks.
    bool displayVisible() const override { return !face_.Display()->isHidden(); }
    void setDisplayVisible(bool visible) override { face_.Display()->setVisible(visible); }
    void startRunTimer() override {
        // The run timer is made repeating each time it starts, while the pause timer below fires
        // once.
        face_.RSTimer()->setSingleShot(false);
        face_.RSTimer()->start();
    }
    void stopRunTimer() override { face_.RSTimer()->stop(); }
    void startPauseTimer() override {
        face_.PSETimer()->setSingleShot(true);
        face_.PSETimer()->start();
    }
    void stopPauseTimer() override { face_.PSETimer()->stop(); }

private:
    CalcContainer& face_;
    KeyDriver driver_;
};

} // namespace

KeyDriver& keyDriver(CalcContainer& face) {
    // Only direct children are searched, and a child of that name that is not a FaceBinding casts
    // to null, so a new binding is made.
    auto* binding = dynamic_cast<FaceBinding*>(
        face.findChild<QObject*>(QStringLiteral("KeyDriverBinding"), Qt::FindDirectChildrenOnly));
    if (binding == nullptr) binding = new FaceBinding(face);
    return binding->driver();
}

} // namespace Tarvo

void CalcContainer::kbdDown(int index) { Tarvo::keyDriver(*this).kbdDown(index); }

void CalcContainer::kbdUp(int index) { Tarvo::keyDriver(*this).kbdUp(index); }

void CalcContainer::PrgStart() { Tarvo::keyDriver(*this).PrgStart(); }

void CalcContainer::RSTimer_Action() { Tarvo::keyDriver(*this).RSTimer_Action(); }

void CalcContainer::PSETimer_Action() { Tarvo::keyDriver(*this).PSETimer_Action(); }

void CalcContainer::UpdHelpTagKeyEq() {
    const auto tags = Tarvo::KeyHelpTags(Settings_Vars::keyAsciiEquiv);
    for (int i = 0; i < Tarvo::kKeyCount; ++i)
        if (const auto& tag = tags[static_cast<std::size_t>(i)]) SetKeyHelpTag(i, *tag);
}
