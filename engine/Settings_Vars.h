#pragma once
// The user's settings. Writers keep values in range; readers that size anything from them still
// clamp (a calculator file sets some unchecked). kSettingRows is the one list of the settings the
// files carry: the state file, calculator files, InitSettings and the settings window read it.

#include "engine/Global_Variables.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Settings_Vars {

// Character code -> KeyIndex, in insertion order (the settings file writes it in that order).
class KeyEquivTable {
public:
    void Set(std::int64_t charCode, std::int64_t keyIndex);
    bool Remove(std::int64_t charCode);
    const std::int64_t* Find(std::int64_t charCode) const;
    std::size_t size() const { return entries_.size(); }
    const std::vector<std::pair<std::int64_t, std::int64_t>>& Entries() const { return entries_; }
    void clear() { entries_.clear(); }

private:
    std::vector<std::pair<std::int64_t, std::int64_t>> entries_;
};

// The state before InitSettings runs, not the factory values: nDecs and iEffVol differ on purpose.
inline bool bClickSnd = true;
inline bool bEffSnd = true;
inline bool bFast = false;
inline bool bHilight = true;
inline bool bOnKeyQuit = false;
inline bool bPrgIns = true;
inline bool bSpeak = false;
inline bool bTrace = false;
inline std::string decSep = ".";
inline std::string fixMode = "FIX";
inline std::int64_t iClickVol = 100;
inline std::int64_t iDspBrth = 9;
inline std::int64_t iEffVol = 9;
inline KeyEquivTable keyAsciiEquiv; // empty until InitSettings
inline std::int64_t nDecs = 4;
inline std::int64_t nDigits = 10;
inline std::string thSep = ",";

// Where a setting's value lives.
using SettingValue = std::variant<bool*, std::string*, std::int64_t*, double*, KeyEquivTable*>;

struct KeepValue {};   // InitSettings leaves the value as it is
struct DefaultKeys {}; // the 39 default keyboard equivalents
using FactoryValue = std::variant<KeepValue, bool, std::int64_t, std::string_view, DefaultKeys>;

// A settings-window popup's items: words split at '|' (a flag's two, trueItem the one meaning true;
// a text's choices in order), or the numbers first..last, item n standing for the value n * scale.
struct PopupItems {
    std::string_view words{};
    int trueItem = 0;
    std::int64_t first = 0;
    std::int64_t last = -1;
    std::int64_t scale = 1;
};

struct SettingRow {
    std::string_view name{}; // the member name in "Settings.txt" and in a calculator file's "SETT"
    SettingValue value{};
    FactoryValue factory{};
    std::int64_t low = 0; // an integer read from a file is held to low..high
    std::int64_t high = 0;
    std::string_view choices{}; // a text read is one of these ('|'), any other the first; empty: any
    PopupItems popup{};         // no words and no numbers: no popup
    bool inCalculatorFile = false;
};

// In the order "Settings.txt" writes them.
// clang-format off
inline constexpr SettingRow kSettingRows[] = {
    {.name = "ANGL", .value = &Global_Variables::angMode, .factory = "DEG", .inCalculatorFile = true},
    {.name = "BCLK", .value = &bClickSnd, .factory = true, .popup = {.words = "ON|OFF"}},
    {.name = "BEFX", .value = &bEffSnd, .factory = true, .popup = {.words = "ON|OFF"}},
    {.name = "FAST", .value = &bFast, .factory = false, .popup = {.words = "Normal|Fast", .trueItem = 1}},
    {.name = "HIGH", .value = &bHilight, .factory = true, .popup = {.words = "ON|OFF"}},
    {.name = "ONKEY", .value = &bOnKeyQuit, .factory = false,
     .popup = {.words = "Calculator OFF|Quit Application", .trueItem = 1}},
    {.name = "PRGIN", .value = &bPrgIns, .factory = true, .popup = {.words = "Insert|Replace"}},
    {.name = "SPEAK", .value = &bSpeak, .factory = false, .popup = {.words = "ON|OFF"}},
    {.name = "TRACE", .value = &bTrace, .factory = KeepValue{}},
    {.name = "DSEP", .value = &decSep, .factory = ".", .choices = ".|,", .popup = {.words = "Dot|Comma"}},
    {.name = "FIXM", .value = &fixMode, .factory = "FIX", .choices = "FIX|SCI|ENG|ALL",
     .popup = {.words = "FIX|SCI|ENG|ALL"}, .inCalculatorFile = true},
    {.name = "VCLK", .value = &iClickVol, .factory = 100, .low = 0, .high = 100,
     .popup = {.first = 0, .last = 10, .scale = 10}},
    {.name = "BRGH", .value = &iDspBrth, .factory = 9, .low = 0, .high = 9, .popup = {.first = 1, .last = 9}},
    {.name = "VEFX", .value = &iEffVol, .factory = 50, .low = 0, .high = 100,
     .popup = {.first = 0, .last = 10, .scale = 10}},
    {.name = "DECS", .value = &nDecs, .factory = 2, .low = 0, .high = 15, .popup = {.first = 0, .last = 15},
     .inCalculatorFile = true},
    {.name = "NDIG", .value = &nDigits, .factory = 10, .low = 10, .high = 16, .popup = {.first = 10, .last = 16},
     .inCalculatorFile = true},
    {.name = "WScale", .value = &Global_Variables::scrScale, .factory = KeepValue{}},
    {.name = "WTape", .value = &Global_Variables::bWinTape, .factory = false},
    {.name = "WStkFin", .value = &Global_Variables::bWinMem, .factory = false},
    {.name = "KEQU", .value = &keyAsciiEquiv, .factory = DefaultKeys{}},
};
// clang-format on

// Visits a SettingValue or FactoryValue with one lambda per kind.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// g++ deduces an aggregate's arguments by itself; clang 14 (the fuzzers' compiler) needs the guide.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The row of a name, found while compiling: a misspelt name does not build.
consteval const SettingRow& Setting(std::string_view name) {
    for (const SettingRow& row : kSettingRows)
        if (row.name == name) return row;
    throw "no such setting";
}

// Factory settings and the 39 default keyboard equivalents; bTrace is kept.
void InitSettings();

// An integer held to its range; a text outside its choices becomes the first.
void CheckSetting(const SettingRow& row);
// The thousands separator that goes with decSep.
void MatchThousandsSep();

// The popup item showing the value, -1 for none; a text outside its choices becomes the first.
int ItemOf(const SettingRow& row);
// Sets the value popup item i (>= 0) stands for.
void SetFromItem(const SettingRow& row, int i);

constexpr std::int64_t inRange(const SettingRow& row, std::int64_t value) {
    return std::clamp(value, row.low, row.high);
}

// Every count of cells, digits, blanks or nines is made from these (10 to 16, 0 to 15), never from
// the raw values, which a calculator file may set unchecked; digitsInRange for a count handed in.
inline std::int64_t digitsInRange(std::int64_t count) { return inRange(Setting("NDIG"), count); }
inline std::int64_t nDigitsInRange() { return digitsInRange(nDigits); }
inline std::int64_t nDecsInRange() { return inRange(Setting("DECS"), nDecs); }

} // namespace Settings_Vars
