/*
 * Records every call the engine makes to its face, tape and platform services as one Event added
 * to the end of a single list, so a test sees the order of calls across services. Install makes
 * the engine's global service pointers reach this recorder. The query methods then pick the events
 * of one kind out of that list, in call order.
 */
#include "tests/support/FakeServices.h"

#include "engine/Global_Variables.h"

namespace TarvoTest {

using K = Event::Kind;

// Face calls carry only their kind, with empty texts and volume 0, so an expected Event compares
// equal by kind alone.
void Recorder::UpdateDisplay() { events.push_back({K::FaceUpdate, {}, {}, 0}); }
void Recorder::RepaintKeyboards() { events.push_back({K::FaceKeyboards, {}, {}, 0}); }
void Recorder::UpdKeyImgs() { events.push_back({K::FaceKeyImgs, {}, {}, 0}); }
void Recorder::PrintKey(const std::string& keyText, const std::string& displayText) {
    events.push_back({K::TapeRow, keyText, displayText, 0});
}
void Recorder::PlaySound(const std::string& file, std::int64_t volume) {
    events.push_back({K::Sound, file, {}, volume});
}
void Recorder::Speak(const std::string& text) { events.push_back({K::Speech, text, {}, 0}); }
void Recorder::ShowStopBox(const std::string& title, const std::string& message) {
    events.push_back({K::StopBox, title, message, 0});
}

// objMem is left as it was, so memory calls never reach the recorder.
void Recorder::Install() {
    Global_Variables::objCalc = this;
    Global_Variables::objTape = this;
    Global_Variables::platform = this;
}

std::vector<std::pair<std::string, std::string>> Recorder::TapeRows() const {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& e : events)
        if (e.kind == K::TapeRow) rows.emplace_back(e.a, e.b);
    return rows;
}

std::vector<std::string> Recorder::Sounds() const {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e.kind == K::Sound) out.push_back(e.a);
    return out;
}

std::vector<std::string> Recorder::Spoken() const {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e.kind == K::Speech) out.push_back(e.a);
    return out;
}

std::vector<std::pair<std::string, std::string>> Recorder::Boxes() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : events)
        if (e.kind == K::StopBox) out.emplace_back(e.a, e.b);
    return out;
}

} // namespace TarvoTest
