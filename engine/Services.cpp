#include "engine/Services.h"

namespace Tarvo {

FaceServices& NullFace() {
    static FaceServices s;
    return s;
}
TapeServices& NullTape() {
    static TapeServices s;
    return s;
}
MemoryServices& NullMemory() {
    static MemoryServices s;
    return s;
}
PlatformServices& NullPlatform() {
    static PlatformServices s;
    return s;
}

} // namespace Tarvo
