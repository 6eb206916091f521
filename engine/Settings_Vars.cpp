#include "engine/Settings_Vars.h"

#include "engine/Global_Variables.h"

#include <algorithm>

namespace Settings_Vars {

void KeyEquivTable::Set(std::int64_t charCode, std::int64_t keyIndex) {
    for (auto& entry : entries_) {
        if (entry.first == charCode) {
            entry.second = keyIndex;
            return;
        }
    }
    entries_.emplace_back(charCode, keyIndex);
}

bool KeyEquivTable::Remove(std::int64_t charCode) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [charCode](const auto& e) { return e.first == charCode; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

const std::int64_t* KeyEquivTable::Find(std::int64_t charCode) const {
    for (const auto& entry : entries_) {
        if (entry.first == charCode) return &entry.second;
    }
    return nullptr;
}

namespace {
// Default character for each KeyIndex 0..38, in KeyIndex order.
constexpr std::int64_t kDefaultChars[39] = {
    48,  49,  50,  51,  52,  53,  54,  55, 56, 57, // digits
    47,  97,  98,  99,  100, 118, 95,  42,         // / a b c d v _ *
    116, 71,  83,  67,  84,  69,  45,              // t G S C T E -
    82,  66,  68,  9,   8,   13,  43,              // R B D tab backspace CR +
    113, 102, 103, 115, 114, 46,  122,             // q f g s r . z
};
} // namespace

void InitSettings() {
    Global_Variables::angMode = "DEG";
    bClickSnd = true;
    bEffSnd = true;
    bFast = false;
    bHilight = true;
    bOnKeyQuit = false;
    bPrgIns = true;
    bSpeak = false;
    decSep = ".";
    fixMode = "FIX";
    iClickVol = 100;
    iDspBrth = 9;
    iEffVol = 50;
    nDecs = 2;
    nDigits = 10;
    thSep = ",";
    Global_Variables::bWinTape = false;
    Global_Variables::bWinMem = false;
    keyAsciiEquiv = KeyEquivTable{};
    for (std::int64_t index = 0; index < 39; ++index) keyAsciiEquiv.Set(kDefaultChars[index], index);
}

} // namespace Settings_Vars
