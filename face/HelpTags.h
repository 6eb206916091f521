#pragma once
// The help tag of each key: the name of the computer key that types it, by the
// keyboard-equivalents table. Walked in the table's own order with no clearing
// pass: an entry without a name or a key leaves the tag as it was, and of two
// names for one key the later wins.

#include "engine/KeyTable.h"
#include "engine/Settings_Vars.h"

#include <array>
#include <optional>
#include <string>

namespace Tarvo {

// The tag each key gets; nothing for a key no named entry points to.
std::array<std::optional<std::string>, kKeyCount> KeyHelpTags(const Settings_Vars::KeyEquivTable& table);

} // namespace Tarvo
