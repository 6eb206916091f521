#pragma once
// Recording fakes of the engine's service interfaces. Every call lands in one
// ordered event list so a test can assert on the exact sequence across
// services (a tape row, then a sound, then a box ...).

#include "engine/Services.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TarvoTest {

struct Event {
    enum class Kind { TapeRow, Sound, Speech, StopBox, FaceUpdate, FaceKeyboards, FaceKeyImgs };
    Kind kind;
    std::string a; // key text / sound file / spoken text / box title / drawn line
    std::string b; // display text / box message
    std::int64_t volume = 0;
    bool operator==(const Event&) const = default;
};

class Recorder : public Tarvo::FaceServices, public Tarvo::TapeServices, public Tarvo::PlatformServices {
public:
    void UpdateDisplay() override;
    void RepaintKeyboards() override;
    void UpdKeyImgs() override;
    void PrintKey(const std::string& keyText, const std::string& displayText) override;
    void PlaySound(const std::string& file, std::int64_t volume) override;
    void Speak(const std::string& text) override;
    void ShowStopBox(const std::string& title, const std::string& message) override;

    // Makes this recorder every service the engine reaches.
    void Install();
    void Clear() { events.clear(); }

    std::vector<Event> events;

    // Convenience views of the event list.
    std::vector<std::pair<std::string, std::string>> TapeRows() const;
    std::vector<std::string> Sounds() const;
    std::vector<std::string> Spoken() const;
    std::vector<std::pair<std::string, std::string>> Boxes() const;
};

} // namespace TarvoTest
