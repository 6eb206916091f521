/*
 * Starts from an array of empty tags; entries whose code has no help-tag name, or whose index
 * names no key, are skipped.
 */
#include "face/HelpTags.h"

#include "engine/KeyNames.h"

namespace Tarvo {

std::array<std::optional<std::string>, kKeyCount> KeyHelpTags(const Settings_Vars::KeyEquivTable& table) {
    std::array<std::optional<std::string>, kKeyCount> tags;
    for (const auto& [code, index] : table.Entries()) {
        std::string name = keyName(code, KeyNameStyle::HelpTag);
        if (name.empty() || keyByIndex(index) == nullptr) continue;
        tags[static_cast<std::size_t>(index)] = std::move(name);
    }
    return tags;
}

} // namespace Tarvo
