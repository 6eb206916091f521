#pragma once
// What the windows beside the face ask of it, which the engine never does: the settings
// window redraws the display line and its frame, its key editor retags the keys, the memory
// view shows the program line it moved to. Start-up (app/) installs the face; until then,
// and in a test that installs none, every call does nothing.

#include <string>

namespace Tarvo {

class FaceAccess {
public:
    virtual ~FaceAccess() = default;
    // Draw a DisplayLine on the display at once.
    virtual void ShowDisplayLine(const std::string& line) { (void)line; }
    // Repaint the display frame: its fill follows colorDsp, its width nDigits.
    virtual void RepaintBackFrame() {}
    // Help tag of the face key at KeyIndex 0..38 (empty for none); other indexes are ignored.
    virtual void SetKeyHelpTag(int keyIndex, const std::string& text) {
        (void)keyIndex;
        (void)text;
    }
};

// The installed face, or one that does nothing.
FaceAccess& faceAccess();
// nullptr puts the one that does nothing back.
void setFaceAccess(FaceAccess* face);

} // namespace Tarvo
