/*
 * Builds the list of named codes once and maps each code to the name shown for it: codes 33 to 126
 * print as their own character, while the control codes and DEL get fixed words or arrows.
 */
#include "engine/KeyNames.h"

namespace Tarvo {

const std::array<std::int64_t, 102>& namedKeyCodes() {
    // Seven control codes plus 33..127 (95 codes) fill all 102 slots exactly.
    static const std::array<std::int64_t, 102> codes = [] {
        std::array<std::int64_t, 102> c{};
        std::size_t n = 0;
        for (std::int64_t code : {8, 9, 10, 12, 13, 27, 32}) c[n++] = code;
        for (std::int64_t code = 33; code <= 127; ++code) c[n++] = code;
        return c;
    }();
    return codes;
}

std::string keyName(std::int64_t code, KeyNameStyle style) {
    const bool tag = style == KeyNameStyle::HelpTag;
    switch (code) {
    case 8: return "\u2190";
    case 9: return tag ? "Tab" : "TAB";
    case 10: return "LF";
    case 12: return "FF";
    case 13: return "\u2B90";
    case 27: return "ESC";
    case 32: return tag ? "space" : "SPACE";
    case 127: return "DEL";
    default: break;
    }
    if (code >= 33 && code <= 126) return std::string(1, static_cast<char>(code));
    return {};
}

} // namespace Tarvo
