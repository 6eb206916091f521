#include "settings/EditorKeyboard.h"

#include "common/Layout.h"
#include "face/DrawnPictures.h"
#include "face/Resources.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace Tarvo {

namespace {

// The capitals of the printed "CLEAR" (the 36-unit bold label font) reach this far above and
// below the bracket's line.
constexpr int kClearCapsHalf = 14;

// Rows of the quarter-size picture that the word "CLEAR" takes, first and past the last.
std::pair<int, int> clearWordRows() {
    const int line = keyByCode(kClearFirstCode)->oY - kClearLineRise - kKeyboardTop;
    return {static_cast<int>(std::floor((line - kClearCapsHalf) / 4.0)),
            static_cast<int>(std::ceil((line + kClearCapsHalf) / 4.0))};
}

} // namespace

QImage editorKeyboardPicture() {
    static QImage kept;
    static int keptGeneration = -1;
    const int generation = Resources::folderGeneration();
    if (kept.isNull() || keptGeneration != generation) {
        kept = drawnPicture({"KxNxN", PictureKind::Editor}, kEditorPictureSize);
        keptGeneration = generation;
    }
    return kept;
}

// The editor draws the face's keyboard area (design rows kKeyboardTop to kFaceHeight) at a quarter size.
QRect editorFieldRect(int keyIndex) {
    if (keyIndex < 0 || keyIndex >= kKeyCount) return {};
    const KeyRow& key = kKeyTable[static_cast<std::size_t>(keyIndex)];
    const auto left = static_cast<int>(0.25 * key.oX);
    const std::int64_t bottom = std::int64_t{key.oY} - kKeyboardTop + key.oH;
    const auto top = static_cast<int>(static_cast<double>(bottom * 240) / kKeyboardHeight - 15.0);
    const auto width = static_cast<int>(0.25 * key.oW);
    QRect field(left, top, width, 20);
    // The fields of the row above the clearing keys would reach down over the printed word
    // "CLEAR": that whole row ends just above it, so the row stays in line.
    const auto [wordTop, wordEnd] = clearWordRows();
    if (field.top() < wordEnd && field.bottom() >= wordTop) field.moveBottom(wordTop - 1);
    return field;
}

} // namespace Tarvo
