#pragma once
// What the keyboard-equivalents editor takes from the face: its keyboard picture and,
// from each key's design rectangle, where that key's field lies on the editor's
// quarter-size copy of the picture.

#include <QImage>
#include <QRect>

namespace Tarvo {

// The face's KxNxN picture stretched to 600 x 240, as the generator made it ready, else made
// from the keyboard; kept once found. A null picture while the keyboard is missing.
QImage editorKeyboardPicture();

// The field of KeyIndex 0..38 on the 600 x 240 picture: left and width a quarter of the
// key's, top 15 above the key's lower edge, 20 high; each cut toward zero. The row above the
// clearing keys sits higher, clear of the printed word "CLEAR".
QRect editorFieldRect(int keyIndex);

} // namespace Tarvo
