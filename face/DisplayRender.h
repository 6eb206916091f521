#pragma once
// The display line as a strip of character pictures, one cell per character, in
// design units: nDigits x 100 + 80 wide, 138 high, transparent wherever no
// character is drawn. The display canvas scales it to the window.

#include "engine/Settings_Vars.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <string_view>

namespace Tarvo {

// Strip height in design units; the cells take the top 120, separators reach 8 below.
inline constexpr int kStripHeight = 138;

// nDigits is brought into the setting's range first, so a wild count from a file draws a
// sane strip. Cells of 80 with a gap of 20 after each but the last.
inline int stripWidth(std::int64_t nDigits) {
    return static_cast<int>(Settings_Vars::digitsInRange(nDigits)) * 100 + 80;
}

// Draws text with the character pictures of the resources folder: "0".."9", "-", "E",
// "I", "N", "P", "R", "U", "o", "r" by their own pictures, "." and "," in the gap
// before the next cell, every other character a blank cell. A sign or blank in the
// first position takes no gap after it. A missing picture leaves its place empty;
// characters past the right edge are cut off.
QImage renderDisplayLine(std::string_view text, std::int64_t nDigits);
// What the strip of text shows, as a reader would say it: the characters that have a picture
// (others are blank cells), without leading, trailing or repeated blanks. " 001-  42 11"
// shows "001- 42 11", "+12.00    " shows "12.00".
QString displayedText(std::string_view text);
// The same into strip, drawing over its pixels when it has the strip's size and format.
void renderDisplayLine(QImage& strip, std::string_view text, std::int64_t nDigits);

} // namespace Tarvo
