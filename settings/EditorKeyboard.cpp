#include "settings/EditorKeyboard.h"

#include <cstdint>

namespace Tarvo {

const QPixmap& editorKeyboardPicture() {
    static const QPixmap none;
    return none;
}

namespace {
struct DesignRect {
    std::int64_t oX, oY, oW, oH;
};

DesignRect designRect(int keyIndex) {
    static constexpr int kColumn[39] = {7, 7, 8, 9, 7, 8, 9, 7, 8, 9, 10, 1, 2, 3, 4, 5, 6, 10,
                                        1, 2, 3, 4, 5, 6, 10, 1, 2, 3, 4, 5, 6, 10, 1, 2, 3, 4, 5, 8, 9};
    static constexpr int kRow[39] = {4, 3, 3, 3, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2,
                                     2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
    const std::int64_t column = kColumn[keyIndex];
    const std::int64_t row = kRow[keyIndex];
    return {50 + 235 * (column - 1), 510 + 230 * (row - 1), 185, keyIndex == 30 ? 370 : 140};
}
} // namespace

QRect editorFieldRect(int keyIndex) {
    const DesignRect key = designRect(keyIndex);
    const auto left = static_cast<int>(0.25 * static_cast<double>(key.oX));
    const std::int64_t bottom = (key.oY - 440) + key.oH;
    const auto top = static_cast<int>(static_cast<double>(bottom * 240) / 960.0 - 15.0);
    const auto width = static_cast<int>(0.25 * static_cast<double>(key.oW));
    return {left, top, width, 20};
}

} // namespace Tarvo
