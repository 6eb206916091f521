/*
 * Hands out one shared do-nothing instance per service type, each built on first use as the
 * function-local static in silent.
 */
#include "engine/Services.h"

namespace Tarvo {
namespace {

template <class Service>
Service& silent() {
    static Service s;
    return s;
}

} // namespace

FaceServices& NullFace() { return silent<FaceServices>(); }
TapeServices& NullTape() { return silent<TapeServices>(); }
MemoryServices& NullMemory() { return silent<MemoryServices>(); }
PlatformServices& NullPlatform() { return silent<PlatformServices>(); }

} // namespace Tarvo
