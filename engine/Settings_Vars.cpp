/*
 * Keeps the settings that the rows of kSettingRows describe. InitSettings writes each row's
 * factory value through the row's pointer, CheckSetting pulls a value read from a file back into
 * its range or choices, and ItemOf and SetFromItem translate between a value and its
 * settings-window popup item. Choice lists and popup words are '|'-separated texts that wordAt and
 * wordIndex walk in place.
 */
#include "engine/Settings_Vars.h"

#include "engine/Global_Variables.h"

#include <algorithm>
#include <iterator>

namespace Settings_Vars {

// A known code keeps its place and takes the new key index; a new code goes to the end, so the
// order stays that of first insertion.
void KeyEquivTable::Set(std::int64_t charCode, std::int64_t keyIndex) {
    const auto known = std::find_if(entries_.begin(), entries_.end(),
                                    [charCode](const auto& e) { return e.first == charCode; });
    if (known != entries_.end()) known->second = keyIndex;
    else entries_.emplace_back(charCode, keyIndex);
}

bool KeyEquivTable::Remove(std::int64_t charCode) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [charCode](const auto& e) { return e.first == charCode; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

// The pointer points into the vector, so it holds only until an entry is added or removed.
const std::int64_t* KeyEquivTable::Find(std::int64_t charCode) const {
    for (const auto& entry : entries_)
        if (entry.first == charCode) return &entry.second;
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

// Piece i of the '|'-separated words; empty past the last.
std::string_view wordAt(std::string_view words, int i) {
    // Each pass drops one word and its bar; running out of bars first means i is past the last
    // word, e.g. wordAt("Dot|Comma", 2) is empty.
    for (; i > 0; --i) {
        const std::size_t bar = words.find('|');
        if (bar == std::string_view::npos) return {};
        words.remove_prefix(bar + 1);
    }
    return words.substr(0, words.find('|'));
}

// The place of text among the '|'-separated words, -1 when absent.
int wordIndex(std::string_view words, std::string_view text) {
    // The last word has no bar after it, so substr(0, npos) takes the rest; e.g. "ENG" in
    // "FIX|SCI|ENG|ALL" is 2, and an empty list matches only an empty text.
    for (int i = 0;; ++i) {
        const std::size_t bar = words.find('|');
        if (words.substr(0, bar) == text) return i;
        if (bar == std::string_view::npos) return -1;
        words.remove_prefix(bar + 1);
    }
}

// Each factory value has the kind of the value it sets, so setFactory never meets another.
constexpr bool factoryFits(const SettingRow& row) {
    const FactoryValue& f = row.factory;
    const SettingValue& v = row.value;
    return std::holds_alternative<KeepValue>(f) ||
           (std::holds_alternative<bool>(f) && std::holds_alternative<bool*>(v)) ||
           (std::holds_alternative<std::int64_t>(f) && std::holds_alternative<std::int64_t*>(v)) ||
           (std::holds_alternative<std::string_view>(f) && std::holds_alternative<std::string*>(v)) ||
           (std::holds_alternative<DefaultKeys>(f) && std::holds_alternative<KeyEquivTable*>(v));
}
// Checked while compiling, so the std::get calls in setFactory cannot meet a row whose factory and
// value kinds differ; a double value passes only with KeepValue.
static_assert(std::all_of(std::begin(kSettingRows), std::end(kSettingRows), factoryFits));

void setFactory(const SettingRow& row) {
    std::visit(Overloaded{
                   [](KeepValue) {},
                   [&](bool b) { *std::get<bool*>(row.value) = b; },
                   [&](std::int64_t i) { *std::get<std::int64_t*>(row.value) = i; },
                   [&](std::string_view s) { *std::get<std::string*>(row.value) = s; },
                   [&](DefaultKeys) {
                       // Starts from an empty table; the 39 characters are distinct, so the table
                       // ends with 39 entries in KeyIndex order.
                       KeyEquivTable& keys = *std::get<KeyEquivTable*>(row.value);
                       keys = KeyEquivTable{};
                       for (std::int64_t index = 0; index < 39; ++index)
                           keys.Set(kDefaultChars[index], index);
                   },
               },
               row.factory);
}

} // namespace

void InitSettings() {
    for (const SettingRow& row : kSettingRows) setFactory(row);
    MatchThousandsSep();
}

void CheckSetting(const SettingRow& row) {
    // Booleans, doubles and the key table are left alone; e.g. VCLK read as 150 becomes 100, and a
    // text row without choices, such as ANGL, keeps any text.
    if (auto* const* integer = std::get_if<std::int64_t*>(&row.value)) {
        **integer = inRange(row, **integer);
    } else if (auto* const* text = std::get_if<std::string*>(&row.value)) {
        if (!row.choices.empty() && wordIndex(row.choices, **text) < 0) **text = wordAt(row.choices, 0);
    }
}

void MatchThousandsSep() { thSep = decSep == "." ? "," : "."; }

int ItemOf(const SettingRow& row) {
    const PopupItems& items = row.popup;
    if (auto* const* flag = std::get_if<bool*>(&row.value))
        return **flag ? items.trueItem : 1 - items.trueItem;
    if (auto* const* integer = std::get_if<std::int64_t*>(&row.value)) {
        const std::int64_t value = **integer;
        // A row without numbers has last -1, so every value gives -1. Division truncates: VCLK 75
        // shows item 7, and BRGH 0 (first 1) gives -1.
        if (value < items.first * items.scale || value > items.last * items.scale) return -1;
        return static_cast<int>(value / items.scale - items.first);
    }
    if (auto* const* text = std::get_if<std::string*>(&row.value)) {
        // Rewrites a text outside its choices before the lookup; max turns a not-found into item
        // 0.
        CheckSetting(row);
        return std::max(0, wordIndex(row.choices, **text));
    }
    return -1;
}

void SetFromItem(const SettingRow& row, int i) {
    const PopupItems& items = row.popup;
    // No range check: integer item i sets (first + i) * scale, e.g. VCLK item 7 gives 70 and BRGH
    // item 0 gives 1; a text item past the last word sets an empty text.
    if (auto* const* flag = std::get_if<bool*>(&row.value)) **flag = i == items.trueItem;
    else if (auto* const* integer = std::get_if<std::int64_t*>(&row.value))
        **integer = (items.first + i) * items.scale;
    else if (auto* const* text = std::get_if<std::string*>(&row.value)) **text = wordAt(row.choices, i);
}

} // namespace Settings_Vars
