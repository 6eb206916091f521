#pragma once
// The generator's painters, one per kind of resource. Each returns the finished
// picture or sound for a name of common/ResourceTable.h.

#include "LabelFont.h"

#include <QByteArray>
#include <QImage>

#include <string_view>

namespace Tarvo::ResGen {

// Display characters: 80 x 120 cells and 20 x 36 separators; null for another name.
QImage drawDisplayGlyph(std::string_view name);
// The display frame, the back frame's size (common/Layout.h).
QImage drawDisplayFrame();
// Tool-button background pills, 60 x 60: "buBlack" or "buGreen".
QImage drawButton(std::string_view name);
// The six keyboards "KxNxN" ... "KxUxG", kFaceWidth x kKeyboardHeight; null for another name.
QImage drawKeyboard(std::string_view name);
// The program's icon, size x size pixels.
QImage drawIcon(int size);
// A whole WAV file (16-bit PCM mono) of a sound name; empty for another name.
QByteArray synthesizeSound(std::string_view name);

} // namespace Tarvo::ResGen
