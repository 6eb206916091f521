#pragma once
// Stand-ins for the three panels the main window places. They are the real panel types, so
// the window takes them as it takes the application's, but each notes the window's calls in
// one log ("faceOpen", "tapeOpen", "memoryOpen", "faceLayout", "memoryLayout <width>") instead
// of opening or laying out, and the face notes its keys instead of pressing them.

#include "face/CalcContainer.h"
#include "memoryview/MemoryContainer.h"
#include "tape/TapeContainer.h"

#include <string>
#include <vector>

namespace TarvoTest {

struct KeyCall {
    bool down;
    int index;
    bool operator==(const KeyCall&) const = default;
};

struct PanelLog {
    std::vector<std::string> calls;
    std::vector<KeyCall> keys;
};

inline void note(PanelLog* log, const std::string& call) {
    if (log) log->calls.push_back(call);
}

class StandInFace : public CalcContainer {
public:
    explicit StandInFace(PanelLog* log = nullptr) : log_(log) {}
    void Event_Open() override { note(log_, "faceOpen"); }
    void UpdateLayout() override { note(log_, "faceLayout"); }
    void kbdDown(int index) override {
        if (log_) log_->keys.push_back({true, index});
    }
    void kbdUp(int index) override {
        if (log_) log_->keys.push_back({false, index});
    }

private:
    PanelLog* log_;
};

class StandInTape : public TapeContainer {
public:
    explicit StandInTape(PanelLog* log = nullptr) : log_(log) {}
    void Event_Open() override { note(log_, "tapeOpen"); }

private:
    PanelLog* log_;
};

class StandInMemory : public MemoryContainer {
public:
    explicit StandInMemory(PanelLog* log = nullptr) : log_(log) {}
    void Event_Open() override { note(log_, "memoryOpen"); }
    void UpdLayout() override { note(log_, "memoryLayout " + std::to_string(width())); }

private:
    PanelLog* log_;
};

} // namespace TarvoTest
