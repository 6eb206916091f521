#include "engine/Global_Methods.h"

#include "engine/Global_Variables.h"
#include "engine/KeyFrame.h"
#include "engine/Settings_Vars.h"

#include <algorithm>
#include <array>

namespace Global_Methods {
namespace {

enum class SoundSwitch { Clicks, Effects, Always };

struct SoundRow {
    const char* file;
    SoundSwitch onlyWhile;
};

// Rows 0 to 6 by SoundNumber; the last row takes every other number.
constexpr std::array<SoundRow, 8> kSounds = {{
    {"Click.wav", SoundSwitch::Clicks},
    {"ClickUp.wav", SoundSwitch::Clicks},
    {"Glass.wav", SoundSwitch::Effects},
    {"RunStop.wav", SoundSwitch::Effects},
    {"StaplerDown.wav", SoundSwitch::Effects},
    {"Swift.wav", SoundSwitch::Effects},
    {"TypeReturn.wav", SoundSwitch::Effects},
    {"Error.wav", SoundSwitch::Always},
}};

const SoundRow& soundRow(std::int64_t n) {
    return n >= 0 && n < 7 ? kSounds[static_cast<std::size_t>(n)] : kSounds.back();
}

} // namespace

// A sound that cannot be loaded or played is silence: nothing escapes to the
// caller, which may be in the middle of a key function.
void PlaySound(std::int64_t n) {
    const SoundRow& row = soundRow(n);
    if (row.onlyWhile == SoundSwitch::Clicks && !Settings_Vars::bClickSnd) return;
    if (row.onlyWhile == SoundSwitch::Effects && !Settings_Vars::bEffSnd) return;
    const std::int64_t volume =
        row.onlyWhile == SoundSwitch::Clicks ? Settings_Vars::iClickVol : Settings_Vars::iEffVol;
    try {
        Global_Variables::platform->PlaySound(row.file, std::clamp<std::int64_t>(volume, 0, 100));
    } catch (...) {
    }
}

// The texts stay after the box: a later report that only sets the flag shows them again.
void ShowErrorMessage() {
    const std::string text = Global_Variables::errTitle + "\n" + Global_Variables::errMsg;
    Tarvo::PrintRow(Global_Variables::errTitle, "");
    if (Settings_Vars::bSpeak) Global_Variables::platform->Speak(text);
    Global_Variables::platform->ShowStopBox("", text);
    Global_Variables::bError = false;
}

} // namespace Global_Methods
