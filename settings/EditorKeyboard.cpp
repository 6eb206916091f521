#include "settings/EditorKeyboard.h"

#include "engine/KeyTable.h"
#include "face/Resources.h"

#include <cstdint>

namespace Tarvo {

const QImage* editorKeyboardPicture() { return Resources::KxNxN(); }

// The editor draws the face's keyboard area (design rows 440 to 1400) at a quarter size.
QRect editorFieldRect(int keyIndex) {
    if (keyIndex < 0 || keyIndex >= kKeyCount) return {};
    const KeyRow& key = kKeyTable[static_cast<std::size_t>(keyIndex)];
    const auto left = static_cast<int>(0.25 * key.oX);
    const std::int64_t bottom = std::int64_t{key.oY} - kKeyboardTop + key.oH;
    const auto top = static_cast<int>(static_cast<double>(bottom * 240) / 960.0 - 15.0);
    const auto width = static_cast<int>(0.25 * key.oW);
    return {left, top, width, 20};
}

} // namespace Tarvo
