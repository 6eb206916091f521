#pragma once
// The face owns its KeyDriver, which does the key dispatch and run timers' work through the
// face's controls; this class guards the handlers and draws.

#include "common/FaceAccess.h"
#include "engine/Services.h"
#include "face/DisplayPanel.h"
#include "face/ImgCanvas.h"
#include "face/KbdKeyMaster.h"
#include "face/KeyDriver.h"
#include "face/KeyboardCanvas.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

class CalcContainer : public QWidget, public Tarvo::FaceServices, public Tarvo::FaceAccess {
    Q_OBJECT
public:
    // The one face of the process, created on the first call and installed as
    // Global_Variables::objCalc, so the engine's memory reset redraws it.
    static CalcContainer* getInstance();

    // Public for tests, which build faces of their own; the program uses getInstance.
    explicit CalcContainer(QWidget* parent = nullptr);
    ~CalcContainer() override;

    Tarvo::BackFrame* backFrame() const { return backFrame_; }
    Tarvo::CustLabel* lblSequence() const { return lblSequence_; }
    Tarvo::CustLabel* lblPrgm() const { return lblPrgm_; }
    Tarvo::CustLabel* lblG() const { return lblG_; }
    Tarvo::CustLabel* lblF() const { return lblF_; }
    Tarvo::CustLabel* lblAngle() const { return lblAngle_; }
    Tarvo::DisplayCanvas* Display() const { return Display_; }
    Tarvo::KeyboardCanvas* kbdNormal() const { return kbdNormal_; }
    Tarvo::KeyboardCanvas* kbdFon() const { return kbdFon_; }
    // The key of a KeyIndex; nullptr outside 0..38 (a settings file can carry one).
    KbdKeyMaster* Key(std::int64_t i) const;
    QTimer* PSETimer() const { return PSETimer_; }
    QTimer* RSTimer() const { return RSTimer_; }
    Tarvo::CustLabel* lblUser() const { return lblUser_; }

    // Once, after the main window has embedded the face and before its first layout
    // (an embedded widget gets no open event of its own). Virtual, as kbdDown and kbdUp
    // are, so tests of the main window can stand in for the face.
    virtual void Event_Open();
    // Never from a paint or resize event of the face.
    virtual void UpdateLayout();

    void DspNumber(const std::string& text);
    // The display strip last drawn; null before the first.
    const QImage& dspPic() const { return Display_->strip(); }

    void UpdateDisplay() override;
    void RepaintKeyboards() override;
    void UpdKeyImgs() override;
    // For the settings window, its key-equivalents editor and the memory view.
    void ShowDisplayLine(const std::string& line) override { DspNumber(line); }
    void RepaintBackFrame() override;
    void SetKeyHelpTag(int keyIndex, const std::string& text) override;

    // The key dispatch and run timers; app/ connects its help, settings, quit and power signals.
    Tarvo::KeyDriver& driver() { return driver_; }
    virtual void kbdDown(int index);
    virtual void kbdUp(int index);
    bool Key_MouseDown(int index);
    void Key_MouseUp(int index);

    void RSTimer_Action();
    void PSETimer_Action();
    // A run from the label the key dispatch moved to.
    void PrgStart();
    // Each key's help tag names the typed key that presses it.
    void UpdHelpTagKeyEq();

private:
    // What the key driver may touch of this face: its keys, display and two timers.
    class DriverControls : public Tarvo::FaceControls {
    public:
        explicit DriverControls(CalcContainer& face) : face_(face) {}
        std::optional<std::int64_t> keyCode(int index) const override;
        void drawKey(int index, bool down) override;
        void DspNumber(const std::string& line) override { face_.DspNumber(line); }
        void UpdateDisplay() override { face_.UpdateDisplay(); }
        bool displayVisible() const override;
        void setDisplayVisible(bool visible) override;
        void startRunTimer() override;
        void stopRunTimer() override;
        void startPauseTimer() override;
        void stopPauseTimer() override;

    private:
        CalcContainer& face_;
    };

    void createControls();
    // The frame repainted, the display as wide as the digit count asks.
    void refreshFrame();
    void preparePictures();
    void showEvent(QShowEvent* event) override;
    std::array<Tarvo::CustLabel*, 6> annunciators() const {
        return {lblUser_, lblF_, lblG_, lblAngle_, lblSequence_, lblPrgm_};
    }

    Tarvo::BackFrame* backFrame_ = nullptr;
    Tarvo::CustLabel* lblSequence_ = nullptr;
    Tarvo::CustLabel* lblPrgm_ = nullptr;
    Tarvo::CustLabel* lblG_ = nullptr;
    Tarvo::CustLabel* lblF_ = nullptr;
    Tarvo::CustLabel* lblAngle_ = nullptr;
    Tarvo::DisplayCanvas* Display_ = nullptr;
    Tarvo::KeyboardCanvas* kbdNormal_ = nullptr;
    Tarvo::KeyboardCanvas* kbdFon_ = nullptr;
    std::array<KbdKeyMaster*, 39> keys_{};
    QTimer* PSETimer_ = nullptr;
    QTimer* RSTimer_ = nullptr;
    Tarvo::CustLabel* lblUser_ = nullptr;
    // The key words a listening reader was last told of (Tarvo::keyWordsLayer).
    int keyWordsAnnounced_ = 0;
    DriverControls controls_{*this};
    Tarvo::KeyDriver driver_{controls_};
};
