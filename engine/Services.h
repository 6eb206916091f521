#pragma once
// The engine's ways out: the face, the paper tape and the platform. The memory view is only held
// here (Global_Variables::objMem) so that the face, a layer below, can refresh it. Until the Qt layer
// installs real implementations (and in engine tests) every service is a silent no-op, so the engine
// runs bare in a test or a tool. What other windows ask of the face is common/FaceAccess.h.

#include <cstdint>
#include <string>

namespace Tarvo {

class FaceServices {
public:
    virtual ~FaceServices() = default;
    // Annunciators, brightness, keys, then the display line unless a program runs.
    virtual void UpdateDisplay() {}
    // Invalidate the normal and the f-highlighted keyboard pictures.
    virtual void RepaintKeyboards() {}
    // Cut the key pictures again (USER pictures follow Calculator::bUser).
    virtual void UpdKeyImgs() {}
};

// What the engine asks of the paper tape. Callers test Global_Variables::bPrint first.
class TapeServices {
public:
    virtual ~TapeServices() = default;
    virtual void PrintKey(const std::string& /*keyText*/, const std::string& /*displayText*/) {}
};

// The memory view, refreshed by the face after each display refresh while it is shown.
class MemoryServices {
public:
    virtual ~MemoryServices() = default;
    // Rewrite every cell and box from the calculator state.
    virtual void UpdValues() {}
};

// Sound, speech and the modal stop box. Failures inside are silence, never errors.
class PlatformServices {
public:
    virtual ~PlatformServices() = default;
    // file: "Click.wav" ...; volume 0 to 100.
    virtual void PlaySound(const std::string& /*file*/, std::int64_t /*volume*/) {}
    virtual void Speak(const std::string& /*text*/) {}
    // Modal box with the stop icon and an "Ok" button; returns when dismissed.
    virtual void ShowStopBox(const std::string& /*title*/, const std::string& /*message*/) {}
};

// Shared do-nothing instances, so a service pointer is never null.
FaceServices& NullFace();
TapeServices& NullTape();
MemoryServices& NullMemory();
PlatformServices& NullPlatform();

} // namespace Tarvo
