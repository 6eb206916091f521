#pragma once
// What a screen reader finds on the face: each key a push button named by its function in
// words (kKeyWords beside the key table), described by its f and g functions and pressed
// through its action as by the mouse; the display a static text of what it shows; each
// annunciator its shown text. The face installs the factory before it makes its controls.

#include <QString>

#include <array>

class KbdKeyMaster;

namespace Tarvo {

// Makes the face's interfaces for Qt; installing twice is once.
void installFaceAccessibility();

// A key's name now: the function of the pending f or g where the key has one, else its
// primary function (in USER mode the swapped one). Empty outside 0..38.
QString spokenKeyName(int keyIndex);
// Its f and g functions: "f: Factorial; g: Statistic mean"; empty for a key without them.
QString spokenKeyDescription(int keyIndex);

// Which words the keys speak, by the pending shift and USER mode.
int keyWordsLayer();
// After a redraw: when the layer differs from `announced`, tells a listening reader that
// every key's name, description and state changed, and keeps the new layer there.
void announceKeyWords(const std::array<KbdKeyMaster*, 39>& keys, int& announced);

} // namespace Tarvo
