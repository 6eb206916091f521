#pragma once
// engine/KeyDispatch.h decides what a key does; this does the face's part around it. It
// reaches the face only through FaceControls, so a test double can stand in.

#include "engine/KeyDispatch.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <string>

namespace Tarvo {

class FaceControls {
public:
    virtual ~FaceControls() = default;
    // The KeyCode of the key with this KeyIndex; nothing outside 0..38.
    virtual std::optional<std::int64_t> keyCode(int index) const = 0;
    virtual void drawKey(int index, bool down) = 0;
    virtual void DspNumber(const std::string& line) = 0;
    virtual void UpdateDisplay() = 0;
    virtual bool displayVisible() const = 0;
    virtual void setDisplayVisible(bool visible) = 0;
    // The run timer: repeating at 100 ms, restarted; and off.
    virtual void startRunTimer() = 0;
    virtual void stopRunTimer() = 0;
    // The pause timer: single shot, 2000 ms; and off.
    virtual void startPauseTimer() = 0;
    virtual void stopPauseTimer() = 0;
};

class KeyDriver : public QObject {
    Q_OBJECT
public:
    // Steps one call of the engine's fast run may take, and the time a chain of
    // them may hold the event loop before it hands back (ms).
    static constexpr std::int64_t kSliceSteps = 256;
    static constexpr std::int64_t kSliceMs = 8;

    explicit KeyDriver(FaceControls& face, QObject* parent = nullptr);

    void kbdDown(int index);
    void kbdUp(int index);
    void PrgStart();
    void RSTimer_Action();
    void PSETimer_Action();

    // One slice of a fast run; the chain's own timer calls it, tests may too.
    void runSlice();
    bool chainPending() const { return chain_.isActive(); }

    // Marks a handler that may open a modal box: ticks and slices that arrive
    // meanwhile (from the box's event loop) leave their work to the next tick.
    class HandlerScope {
    public:
        explicit HandlerScope(KeyDriver& d) : d_(d) { ++d_.handlerDepth_; }
        ~HandlerScope() { --d_.handlerDepth_; }
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

    private:
        KeyDriver& d_;
    };

signals:
    // f ON, g ON, ON while ON quits, and ON switching the power (menus follow).
    void helpRequested();
    void settingsRequested();
    void quitRequested();
    void powerChanged(bool on);

private:
    void afterPress(int index, FaceStep step);
    void completeOnRelease();
    void stopRun();
    void pauseIfAsked();

    FaceControls& face_;
    QTimer chain_;
    int handlerDepth_ = 0;
};

} // namespace Tarvo
