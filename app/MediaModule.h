#pragma once
// Sound and speech live in a library of their own, tarvo_media beside the executable,
// opened on the first sound or spoken word: the start then links none of the multimedia,
// speech and network modules. A library that cannot be opened is silence.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Tarvo {

class Voice;

class MediaModule {
public:
    virtual ~MediaModule() = default;
    // Resources::playSound of the library's sound store.
    virtual void playSound(const QString& folder, int generation, const std::string& file,
                           std::int64_t volume) = 0;
    // The system voice, made on its first use; it calls ready when it is ready for the next
    // text and failed when it fails. Never null; unusable when the platform has no voice.
    virtual std::unique_ptr<Voice> systemVoice(std::function<void()> ready, std::function<void()> failed) = 0;
};

// The library's module, opened on the first call; nullptr when it cannot be opened.
MediaModule* mediaModule();

} // namespace Tarvo

// The library's one entry point.
extern "C" Tarvo::MediaModule* tarvoMediaModule();
