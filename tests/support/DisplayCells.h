#pragma once
// Expected display lines are written with "·" for a blank cell, so the count
// of blanks can be read; Cells turns them into the real text.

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

} // namespace TarvoTest
