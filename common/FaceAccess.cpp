/*
 * Hands out the installed face, or a static one whose calls all do nothing.
 */
#include "common/FaceAccess.h"

namespace Tarvo {

namespace {
FaceAccess* installed = nullptr;
} // namespace

FaceAccess& faceAccess() {
    static FaceAccess none;
    return installed ? *installed : none;
}

void setFaceAccess(FaceAccess* face) { installed = face; }

} // namespace Tarvo
