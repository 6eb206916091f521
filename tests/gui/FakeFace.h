#pragma once
// A stand-in face for the key driver: the 39 key codes of the key table, real
// run and pause timers wired to the driver, and one journal in which the face's
// drawing and the platform's sounds, speech, tape rows and boxes appear in order.

#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/KeyTable.h"
#include "engine/Settings_Vars.h"
#include "face/KeyDriver.h"
#include "tests/support/FakeServices.h"
#include "tests/support/FreshState.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace TarvoTest {

class JournalRecorder : public Recorder {
public:
    explicit JournalRecorder(std::vector<std::string>& journal) : log(journal) {}
    void PrintKey(const std::string& keyText, const std::string& displayText) override {
        Recorder::PrintKey(keyText, displayText);
        log.push_back("tape " + keyText);
    }
    void PlaySound(const std::string& file, std::int64_t volume) override {
        Recorder::PlaySound(file, volume);
        log.push_back("sound " + file);
    }
    void Speak(const std::string& text) override {
        Recorder::Speak(text);
        log.push_back("say " + text);
    }
    void ShowStopBox(const std::string& title, const std::string& message) override {
        Recorder::ShowStopBox(title, message);
        log.push_back("box " + message);
        if (whileBoxOpen) whileBoxOpen();
    }
    std::function<void()> whileBoxOpen; // what the box's event loop lets through
    std::vector<std::string>& log;
};

class FakeFace : public Tarvo::FaceControls {
public:
    explicit FakeFace(std::vector<std::string>& journal) : log(journal), driver(*this) {
        runTimer.setInterval(100);
        pauseTimer.setInterval(2000);
        pauseTimer.setSingleShot(true);
        QObject::connect(&runTimer, &QTimer::timeout, &driver, &Tarvo::KeyDriver::RSTimer_Action);
        QObject::connect(&pauseTimer, &QTimer::timeout, &driver, &Tarvo::KeyDriver::PSETimer_Action);
    }
    std::optional<std::int64_t> keyCode(int index) const override {
        const Tarvo::KeyRow* row = Tarvo::keyByIndex(index);
        if (row == nullptr) return std::nullopt;
        return row->code;
    }
    void drawKey(int index, bool down) override {
        keyDown[static_cast<std::size_t>(index)] = down;
        log.push_back((down ? "down " : "up ") + std::to_string(index));
    }
    void DspNumber(const std::string& line) override { log.push_back("draw " + line); }
    void UpdateDisplay() override { log.push_back("update"); }
    bool displayVisible() const override { return visible; }
    void setDisplayVisible(bool v) override { visible = v; }
    void startRunTimer() override {
        runTimer.start();
        log.push_back("run timer on");
    }
    void stopRunTimer() override {
        runTimer.stop();
        log.push_back("run timer off");
    }
    void startPauseTimer() override {
        pauseTimer.start();
        log.push_back("pause timer on");
    }
    void stopPauseTimer() override { pauseTimer.stop(); }

    std::vector<std::string>& log;
    std::array<bool, Tarvo::kKeyCount> keyDown{};
    bool visible = true;
    QTimer runTimer;
    QTimer pauseTimer;
    Tarvo::KeyDriver driver;
};

// Fresh state, printing on, and the journal recorder installed as the platform and emptied.
inline void startWithJournal(JournalRecorder& rec) {
    RestoreProcessStart();
    rec.Install();
    Settings_Vars::InitSettings();
    Calculator::InitMemory();
    Global_Variables::bPrint = true;
    rec.log.clear();
    rec.Clear();
}

// startWithJournal around a stand-in face.
class FakeFaceTest : public ::testing::Test {
protected:
    void SetUp() override { startWithJournal(rec); }
    void TearDown() override { RestoreProcessStart(); }

    std::vector<std::string> log;
    JournalRecorder rec{log};
    FakeFace face{log};
};

} // namespace TarvoTest
