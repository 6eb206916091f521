#pragma once
// Helpers for tests of number texts and display lines: the format settings of
// a table row, and expected lines written with "·" for a blank cell (so the
// count of blanks can be read), which Cells turns into the real text.

#include "engine/Settings_Vars.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace TarvoTest {

inline std::string Cells(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 2) == "\xC2\xB7") {
            out += ' ';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// One case of a number text or a number line: the format settings, the value
// and the text expected.
struct FormatRow {
    const char* rule;
    const char* mode;
    std::int64_t decs;
    std::int64_t digits;
    const char* decSep;
    double value;
    const char* expected;
};

// The row's format; the group separator follows the decimal one as the settings window sets it.
inline void UseFormat(const FormatRow& row) {
    Settings_Vars::fixMode = row.mode;
    Settings_Vars::nDecs = row.decs;
    Settings_Vars::nDigits = row.digits;
    Settings_Vars::decSep = row.decSep;
    Settings_Vars::thSep = std::string_view(row.decSep) == "." ? "," : ".";
}

} // namespace TarvoTest
