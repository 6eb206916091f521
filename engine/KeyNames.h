#pragma once
// Names of the computer keys that type a character code: the face's help tags and the
// key-equivalents editor show them. The two differ only in Tab and the space bar.

#include <array>
#include <cstdint>
#include <string>

namespace Tarvo {

enum class KeyNameStyle { HelpTag, Editor };

// The 102 named codes, in the order the editor adds them: 8, 9, 10, 12, 13, 27, 32, 33..126, 127.
const std::array<std::int64_t, 102>& namedKeyCodes();

// UTF-8 name of a code; empty for a code that has no name (0..7, 11, 14..26, 28..31, >127, <0).
std::string keyName(std::int64_t code, KeyNameStyle style);

} // namespace Tarvo
